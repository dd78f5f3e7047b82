/* global db, erweiterungFehltGemeldet */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { APP, homeMitDaten, startApp, until } from './harness.mjs';

// The host's temporary files in a folder (each save writes one of its own).
const temporaere = (ordner) => readdirSync(ordner).filter((n) => /^\.privanto-.{6}\.tmp$/.test(n));

describe('loading through the lent descriptor', () => {
  it('reads a large data file with a byte order mark and letters of every width', async () => {
    const name = 'Łódź – Müller 😀 GmbH';
    const gespeichert = { meta: { schema_version: 1 }, firma: { name, notizen: 'äö😀—'.repeat(2_000_000) } };
    const { home } = homeMitDaten(Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(JSON.stringify(gespeichert))]));
    const app = await startApp({ home });
    try {
      await app.started();
      const geladen = await app.run(() => ({ name: db.firma.name, notizen: db.firma.notizen }));
      assert.equal(geladen.name, name);
      assert.equal(geladen.notizen, gespeichert.firma.notizen);
      assert.equal(await app.run(() => erweiterungFehltGemeldet), false, 'no fallback');
    } finally {
      await app.stop();
    }
  });

  it('keeps a file with a NUL byte as unreadable instead of loading what is before it', async () => {
    const { home } = homeMitDaten(Buffer.concat([Buffer.from('{"firma": {"name": "Vorne GmbH"}}'), Buffer.from([0]), Buffer.from('Rest')]));
    const app = await startApp({ home });
    try {
      await app.started();
      assert.notEqual(await app.run(() => db.firma.name), 'Vorne GmbH');
      const dir = path.join(home, 'Documents', 'Kalvera Privanto');
      await until(() => readdirSync(dir).some((f) => f.startsWith('privanto-data.unlesbar-')), 'the unreadable copy');
    } finally {
      await app.stop();
    }
  });
});

describe('saving through the lent descriptor', () => {
  it('writes a 30 MB database byte for byte as the page serialised it', async () => {
    const app = await startApp();
    try {
      await app.started();
      assert.equal(await app.run(() => typeof window.__PRIVANTO_DATENDATEI__), 'object');
      const seite = await app.run(async () => {
        // Letters of every width, a pair straddling each piece boundary included.
        db.firma.notizen = 'äö😀x—'.repeat(5_000_000);
        if (!(await window.saveDb('Große Speicherung'))) return null;
        const text = JSON.stringify(db, null, 2);
        const hash = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
        return { laenge: text.length, hash: [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, '0')).join('') };
      });
      assert.ok(seite, 'the save succeeded');
      const datei = readFileSync(path.join(app.dataDir, 'privanto-data.json'));
      assert.ok(datei.length > 30_000_000, `${datei.length} bytes`);
      assert.equal(createHash('sha256').update(datei).digest('hex'), seite.hash);
      assert.deepEqual(temporaere(app.dataDir), []);
    } finally {
      await app.stop();
    }
  });

  it('keeps the old file whole and leaves no temporary file when the web process dies', async () => {
    const app = await startApp();
    try {
      await app.started();
      await app.run(async () => {
        db.firma.name = 'Vorher GmbH';
        await window.saveDb('Stand');
      });
      const vorher = readFileSync(path.join(app.dataDir, 'privanto-data.json'));
      await app.run(async () => {
        await window.__PRIVANTO_DATENDATEI__.beginnen('');
        window.__PRIVANTO_DATENDATEI__.teil('{"firma": {"name": "Halb');
      });
      assert.equal(temporaere(app.dataDir).length, 1, 'the save is open');
      process.kill(app.webProcessPid(), 'SIGKILL');
      await until(() => temporaere(app.dataDir).length === 0, 'the temporary file to be removed');
      assert.ok(readFileSync(path.join(app.dataDir, 'privanto-data.json')).equals(vorher));
    } finally {
      await app.stop();
    }
  });

  it('falls back to the command bridge when the extension is not installed', async () => {
    const ohne = mkdtempSync(path.join(tmpdir(), 'privanto-ohne-'));
    const binary = path.join(ohne, 'privanto');
    copyFileSync(APP, binary);
    execFileSync('chmod', ['755', binary]);
    const { home } = homeMitDaten(JSON.stringify({ firma: { name: 'Geladen GmbH' } }));
    const app = await startApp({ binary, home });
    try {
      await app.started();
      assert.equal(await app.run(() => typeof window.__PRIVANTO_DATENDATEI__), 'undefined');
      assert.equal(await app.run(() => db.firma.name), 'Geladen GmbH');
      // The console said so while loading; the saves do not say it again.
      assert.equal(await app.run(() => erweiterungFehltGemeldet), true);
      const hinweise = await app.run(async () => {
        const gesehen = [];
        const warnen = console.warn;
        console.warn = (...teile) => { gesehen.push(teile.join(' ')); warnen(...teile); };
        db.firma.name = 'Brücke GmbH';
        await window.saveDb('Über die Brücke');
        await window.saveDb('Noch einmal');
        console.warn = warnen;
        return gesehen;
      });
      assert.deepEqual(hinweise, []);
      assert.equal(JSON.parse(readFileSync(path.join(app.dataDir, 'privanto-data.json'), 'utf8')).firma.name, 'Brücke GmbH');
    } finally {
      await app.stop();
    }
  });
});
