import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { startApp, until } from './harness.mjs';

describe('command bridge', () => {
  let app;
  before(async () => { app = await startApp(); });
  after(async () => { await app?.stop(); });

  it('saves and loads the exact text, large bodies included', async () => {
    // Four million UTF-16 units: four pieces of the bridge. (With fourteen million, passed in
    // through the driver's script call, the window's process died in WebKit's allocator in
    // full suite runs.)
    for (const text of ['{"firma": "Müller & Söhne – „Datenschutz“ 😀"}', 'ä😀x'.repeat(1_000_000)]) {
      const saved = await app.run((data) => window.__HOST__.core.invoke('save_db', { data }).then(
        () => window.__HOST__.core.invoke('load_db', {})).then((back) => back === data), text);
      assert.equal(saved, true);
      const onDisk = readFileSync(path.join(app.dataDir, 'privanto-data.json'));
      assert.ok(onDisk.equals(Buffer.from(text, 'utf8')), 'the data file holds the UTF-8 bytes');
    }
  });

  it('refuses text with half a surrogate pair rather than writing it short', async () => {
    await app.invoke('write_lock', { data: 'vorher' });
    const lock = path.join(app.dataDir, 'privanto-data.lock');
    const small = await app.run(() => window.__HOST__.core.invoke('write_lock', { data: 'a\ud83db' }).then(() => 'ok', (e) => e));
    assert.equal(small, 'Die Anfrage an den Host enthält ungültigen Text.');
    const large = await app.run(() => window.__HOST__.core.invoke('write_lock', { data: `${'a'.repeat(1 << 20)}\ud83db` }).then(() => 'ok', (e) => e));
    assert.equal(large, 'Ein Teilstück an den Host enthält ungültigen Text.');
    assert.equal(readFileSync(lock, 'utf8'), 'vorher');
    await app.invoke('clear_lock', {});
  });

  it('rejects with plain strings naming the command and argument', async () => {
    const cases = [
      ['gibt_es_nicht', {}, 'Unbekannter Befehl "gibt_es_nicht"'],
      ['save_db', {}, 'Befehl "save_db": Argument "data" fehlt'],
      ['db_restore', { name: '../privanto-data.json', ts: 'x' }, 'Ungueltiger Backup-Name'],
      ['write_export', { name: 'a.txt', b64: 'YQ==' }, 'Befehl "write_export": Argument "subdir" fehlt'],
    ];
    for (const [cmd, args, error] of cases) {
      assert.deepEqual(await app.invoke(cmd, args), { ok: false, error, type: 'string' }, cmd);
    }
    assert.equal(existsSync(path.join(app.dataDir, 'exports')), false);
  });

  it('answers each kind of result', async () => {
    assert.equal((await app.invoke('base_path', { dir: '   ' })).value, app.dataDir);
    assert.equal((await app.invoke('read_lock', {})).value, null);
    assert.match((await app.invoke('new_uuid')).value, /^[0-9a-f]{8}-[0-9a-f]{4}-4/);
    const backup = JSON.parse((await app.invoke('db_backup', { today: '2026-01-01' })).value);
    assert.equal(backup.created, true);
    const written = await app.invoke('write_export', { subdir: 'exports', name: 'a:b.txt', b64: 'SGFsbG8=' });
    assert.equal(written.value, path.join(app.dataDir, 'exports', 'a_b.txt'));
    assert.equal((await app.invoke('open_sibling', { name: 'gibt-es-nicht.pdf' })).value, false);
  });

  it('answers two thousand calls in flight at once, each with its own answer', async () => {
    // Replies are settled on the main loop while the worker runs the next commands.
    const antworten = await app.run(() => Promise.all(Array.from({ length: 2000 }, (_, i) => window.__HOST__.core.invoke('base_path', { dir: `   ${' '.repeat(i % 3)}` })
      .then((wert) => wert, (e) => `Fehler: ${e}`))));
    assert.equal(antworten.length, 2000);
    assert.deepEqual([...new Set(antworten)], [app.dataDir]);
    assert.equal(await app.run(() => typeof window.PRIVANTO_START), 'object', 'the page lives on');
  });

  it('opens paths in the data folder through the system opener', async () => {
    const bericht = `${app.dataDir}/exports/Bericht mit Leerzeichen.docx`;
    await app.invoke('open_path', { path: bericht });
    await until(() => app.opened().length > 0, 'the path to reach the system opener');
    assert.deepEqual(app.opened(), [bericht]);
  });
});
