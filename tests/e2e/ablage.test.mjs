/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startApp, until } from './harness.mjs';

describe('evidence folder in the real window', () => {
  it('creates and opens "dokumente" in the chosen data directory, from the settings and a processor', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'privanto-daten-'));
    const app = await startApp();
    try {
      await app.useDataDir(folder);
      await app.run(async () => {
        db.avs.push({ id: 'av-0001', name: 'Cloud AG' });
        await window.saveDb('Testdaten');
      });
      await app.click('[data-modul="einstellungen"]');
      await app.waitText('#ablageOrt', new RegExp(`^Speicherort: ${folder.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}/dokumente$`));
      await app.click('#btnAblageOeffnen');
      const ablage = path.join(folder, 'dokumente');
      await until(() => app.opened().includes(ablage), 'the folder in the opener');
      assert.match(readFileSync(path.join(ablage, '_LIESMICH.txt'), 'utf8'), /^Dateiablage des Kalvera Privantos\r\n={33}\r\n/);
      assert.equal(existsSync(path.join(app.home, 'Documents', 'Kalvera Privanto', 'dokumente')), false, 'not in the default folder');

      await app.click('[data-modul="adv"]');
      await app.click('#content .row-link[data-id="av-0001"]');
      await app.click('[data-tab="vertrag"]');
      await app.click('#btnAvAblage');
      await until(() => app.opened().filter((p) => p === ablage).length === 2, 'the folder opened again');

      // Nothing outside the data folder reaches the opener.
      const antwort = await app.invoke('open_path', { path: '/etc/passwd', dir: folder });
      assert.deepEqual([antwort.ok, antwort.error], [false, 'Der Pfad liegt außerhalb des Datenordners.']);
      assert.ok(!app.opened().includes('/etc/passwd'));
    } finally {
      await app.stop();
    }
  });
});
