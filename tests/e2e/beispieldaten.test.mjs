/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from './harness.mjs';

describe('sample data in the real window', () => {
  it('loads the demo company, removes it again and keeps the user\'s own record across a restart', async () => {
    let app = await startApp();
    const { home, dataDir } = app;
    let firma;
    try {
      await app.started();
      await app.click('[data-modul="einstellungen"]');
      await app.click('#btnInstEinspielen');
      await app.confirm('Einspielen');
      await app.audited('Beispieldaten eingespielt');
      await app.waitText('#toast', /^Beispieldaten eingespielt: .*5 Verarbeitungstätigkeiten/);
      firma = await app.run(() => db.firma);

      await app.click('[data-modul="dashboard"]');
      await app.waitFor(() => getComputedStyle(document.getElementById('toast')).opacity === '0', 'the notice to go');
      await app.screenshot('beispieldaten-dashboard');
      const kachel = await app.run(() => [...document.querySelectorAll('.tile')].find((t) => /Offene Vorfälle/.test(t.textContent)).textContent);
      assert.match(kachel, /Offene Vorfälle\s*0/, 'the closed sample incident raises no alarm');
      await app.click('[data-modul="verarbeitungen"]');
      await app.waitText('#content', /Videoüberwachung Betriebsgelände/);
      assert.equal(await app.run(() => [...document.querySelectorAll('#content tbody tr .tag')].filter((t) => t.textContent === 'Beispiel').length), 5);
      await app.screenshot('beispieldaten-verzeichnis');

      await app.click('#btnNeueVerarbeitung');
      await app.type('[data-vk="bezeichnung"]', 'Eigene Zeiterfassung');
      await app.click('#btnVvzSpeichern');
      await app.saved();

      await app.click('[data-modul="einstellungen"]');
      await app.waitText('#instAnzahl', /^44 Beispiel-Datensätze sind derzeit im Bestand\.$/);
      await app.click('#btnInstEntfernen');
      await app.confirm('Entfernen');
      await app.audited('Beispieldaten entfernt');
      await app.waitText('#toast', /^44 Beispiel-Datensätze entfernt\.$/);
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      assert.deepEqual(await app.run(() => db.verarbeitungen.map((v) => v.bezeichnung)), ['Eigene Zeiterfassung']);
      assert.deepEqual(await app.run(() => db.firma), firma, 'the company as loaded');
      const datei = JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8'));
      assert.ok(!JSON.stringify(datei).includes('"beispiel":true'), 'no sample left in the file');
    } finally {
      await app.stop();
    }
  });
});
