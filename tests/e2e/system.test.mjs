/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { APP, privaterBus, startApp, until } from './harness.mjs';

// Points an application at a shared data directory and restarts its page on it.
async function useFolder(app, folder, editor) {
  await app.started();
  await app.run((name) => window.sysSetEditorName(name), editor);
  await app.useDataDir(folder);
}

describe('one program per user', () => {
  it('brings the open window forward at a second start instead of opening another', async () => {
    const bus = privaterBus({ mitSchluesselbund: false });
    const app = await startApp({ env: bus.env });
    try {
      await app.started();
      // The page titles its window once it has drawn.
      const fenster = await until(() => {
        const offen = app.windows();
        return offen.length === 1 && offen[0].title === 'Kalvera Privanto — Dashboard' && offen;
      }, 'the one window with its page title');
      // The launcher clicked once more, in the same session.
      const zweiter = spawnSync(APP, [], {
        env: { ...process.env, HOME: app.home, NO_AT_BRIDGE: '1', ...bus.env },
        encoding: 'utf8',
        timeout: 60000,
      });
      assert.equal(zweiter.status, 0, zweiter.stderr);
      await until(() => app.output().includes('Kalvera Privanto läuft bereits: das vorhandene Fenster wird gezeigt.'), 'the first program to be asked');
      assert.deepEqual(app.windows(), fenster);
      assert.equal(await app.run(() => typeof window.PRIVANTO_START), 'object', 'the first page goes on');
    } finally {
      await app.stop();
      bus.stop();
    }
  });
});

describe('two workstations on one shared folder', () => {
  it('warns the second, refuses its saves and hands over on request', async () => {
    const shared = mkdtempSync(path.join(tmpdir(), 'privanto-shared-'));
    const first = await startApp();
    const second = await startApp();
    try {
      await useFolder(first, shared, 'Anna Erste');
      assert.equal(await first.run(() => window.SYS_LOCK.held), true);
      await first.run(() => window.saveDb('Stand von Anna'));
      const saved = readFileSync(path.join(shared, 'privanto-data.json'), 'utf8');

      await useFolder(second, shared, 'Bert Zweiter');
      const banner = await second.run(() => document.getElementById('sysLockBanner')?.textContent);
      assert.match(banner, /Diese Datenbank wird gerade von Anna Erste bearbeitet/);
      await second.run(() => window.saveDb('Versuch von Bert'));
      assert.equal(readFileSync(path.join(shared, 'privanto-data.json'), 'utf8'), saved, 'a read-only save writes nothing');
      await second.screenshot('nur-lesen');

      // Nor does a restore or a backup from the read-only workstation.
      const backup = JSON.parse((await first.invoke('db_backup', { dir: shared, today: '2026-12-01' })).value);
      assert.equal(backup.created, true);
      await second.run(() => window.sysRestoreFlow('privanto-backup-2026-12-01.json'));
      assert.match(await second.text('#toast'), /^Nur-Lese-Modus: Wiederherstellung ist nicht möglich\. Anna Erste bearbeitet/);
      assert.equal(readdirSync(path.join(shared, 'backups')).some((n) => n.startsWith('privanto-prerestore-')), false);

      // Anna keeps working; Bert's view is older than the file now.
      await first.run(async () => {
        db.firma.name = 'Später GmbH';
        await window.saveDb('Firma geändert');
      });

      // The first workstation's next beat comes after the takeover (a beat running at the very
      // moment of a takeover may overwrite it; the taker then learns so at its own next beat).
      await first.run(() => window.sysHeartbeatStoppen());
      await second.click('#sysLockBanner button');
      await second.confirm('Übernehmen');
      await second.waitText('#toast', /^Sie haben die Bearbeitung übernommen\.$/);
      assert.equal(await second.run(() => db.firma.name), 'Später GmbH', 'taking over reads the file afresh');
      // Anna's next save comes before her heartbeat and must not overwrite Bert's file.
      await second.run(() => window.saveDb('Stand von Bert'));
      const bert = readFileSync(path.join(shared, 'privanto-data.json'), 'utf8');
      assert.equal(await first.run(() => window.saveDb('Spät von Anna')), false);
      assert.equal(readFileSync(path.join(shared, 'privanto-data.json'), 'utf8'), bert);
      await first.run(() => {
        window.SYS_LOCK.heartbeatMs = 300;
        window.sysHeartbeatStarten();
      });
      await until(() => first.run(() => window.SYS_LOCK.readOnly), 'the first workstation to turn read-only');
      assert.match(await first.run(() => document.getElementById('sysLockBanner').textContent), /von Bert Zweiter bearbeitet/);
      assert.equal(await second.run(() => window.SYS_LOCK.held), true);
      assert.equal(JSON.parse(readFileSync(path.join(shared, 'privanto-data.lock'), 'utf8')).owner, 'Bert Zweiter');
    } finally {
      await first.stop();
      await second.stop();
    }
  });

  it('takes over the stale lock of a crashed workstation at start', async () => {
    const shared = mkdtempSync(path.join(tmpdir(), 'privanto-shared-'));
    const stale = Date.now() - 125_000;
    writeFileSync(path.join(shared, 'privanto-data.lock'), JSON.stringify({ owner: 'Abgestürzt', clientId: 'alt', since: stale, beat: stale }));
    const app = await startApp();
    try {
      await useFolder(app, shared, 'Carla');
      assert.deepEqual(await app.run(() => [window.SYS_LOCK.held, !!document.getElementById('sysLockBanner')]), [true, false]);
      assert.equal(JSON.parse(readFileSync(path.join(shared, 'privanto-data.lock'), 'utf8')).owner, 'Carla');
    } finally {
      await app.stop();
    }
  });
});

describe('backups and updates from the settings page', () => {
  it('takes a backup once a day and restores it with a safety copy', async () => {
    const app = await startApp();
    try {
      await app.started();
      await app.run(async () => {
        db.firma.name = 'Alt GmbH';
        await window.saveDb('Firma angelegt');
        window.go('einstellungen');
      });
      // The start made no backup (there was no data file yet); the first click makes one.
      for (const notice of [/^Sicherung angelegt\.$/, /^Für heute besteht bereits eine Sicherung\.$/]) {
        await app.run(() => { document.getElementById('toast').textContent = ''; });
        await app.click('#sysJetztSichern');
        await app.waitText('#toast', notice);
      }

      await app.run(async () => {
        db.firma.name = 'Neu GmbH';
        await window.saveDb('Firma geändert');
        window.go('einstellungen');
        window.vorDerWiederherstellung = true;
      });
      await app.click('#sysPanel tbody button');
      await app.confirm('Wiederherstellen');
      // The page reloads itself: the marker is gone once the new page runs.
      await app.waitFor(() => window.vorDerWiederherstellung === undefined && typeof window.PRIVANTO_START === 'object', 'the page to reload after the restore')
        .catch(async (e) => { throw new Error(`${e.message}; notice: ${await app.text('#toast')}`); });
      await app.started();
      assert.equal(await app.run(() => db.firma.name), 'Alt GmbH');
      const safety = readdirSync(path.join(app.dataDir, 'backups')).filter((n) => n.startsWith('privanto-prerestore-'));
      assert.equal(safety.length, 1);
      assert.equal(JSON.parse(readFileSync(path.join(app.dataDir, 'backups', safety[0]), 'utf8')).firma.name, 'Neu GmbH');
    } finally {
      await app.stop();
    }
  });

  it('checks for updates through the allow-listed client', async () => {
    const server = createServer((request, response) => {
      response.setHeader('Content-Type', 'application/json');
      response.end(JSON.stringify({ version: '2026.5.1', notes: 'Neue Berichte', url: 'https://www.kalvera.de/downloads/privanto/2026.5.1.zip' }));
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const url = `http://127.0.0.1:${server.address().port}/erlaubt/latest-version.json`;
    const app = await startApp();
    try {
      await app.started();
      const shown = await app.run(async (address) => {
        window.go('einstellungen');
        while (!document.getElementById('sysUpdateErgebnis')) await new Promise((r) => requestAnimationFrame(r));
        const box = document.getElementById('sysUpdateErgebnis');
        const result = await window.sysUpdatePruefen(box, address);
        return { result, text: box.textContent };
      }, url);
      assert.deepEqual(shown.result, { version: '2026.5.1', neuer: true });
      assert.match(shown.text, /Version 2026\.5\.1 ist verfügbar\. Sie verwenden 2026\.4\.5\.Neue Berichte/);
      await app.screenshot('update');
    } finally {
      await app.stop();
      server.close();
    }
  });
});

