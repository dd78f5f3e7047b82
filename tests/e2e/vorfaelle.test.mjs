/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, renameSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

const kacheln = (app) => app.run(() => [...document.querySelectorAll('.tile-value')].map((t) => t.textContent));

describe('incidents in the real window', () => {
  it('runs the clock, writes both documents and drops a closed incident from the alarm', async () => {
    const { home, dataDir } = homeMitDaten({ firma: { name: 'Vorfall GmbH', anschrift: { ort: 'Bonn' } } });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="vorfaelle"]');
      await app.click('#btnNeuerVorfall');
      await app.saved();
      // Knowledge 66 hours ago: 6 hours left, red.
      const kenntnis = await app.run(() => window.lokalerZeitwert(new Date(Date.now() - 66 * 3600000).toISOString()));
      await app.type('#v_kenntnis', kenntnis);
      await app.type('#v_art', 'Fehlversand');
      await app.click('#btnVorfallSpeichern');
      await app.saved();
      await app.waitText('#vorfallUhr', /Noch [56] Stunden bis zur Meldepflicht/);
      await app.click('[data-aktion="vorf.schritt"][data-schritt="2"]');
      await app.type('#v_beschr', 'E-Mail mit Kundenliste an falschen Verteiler.');
      await app.click('[data-aktion="vorf.schritt"][data-schritt="3"]');
      await app.type('#v_anzahl', '40');
      await app.click('[data-aktion="vorf.schritt"][data-schritt="4"]');
      await app.click('#v_risiko');
      await app.click('[data-aktion="vorf.schritt"][data-schritt="5"]');
      await app.type('#v_aufsicht', 'ja');
      const heute = await app.run(() => window.today());
      // Each button saves, writes and redraws the step: the next one is clicked once the audit
      // entry of the last one is there.
      for (const [knopf, name, notiz] of [
        ['#btnMeldungDocx', `Meldung-Art33_vf-0001_${heute}.docx`, 'Meldung Art. 33 exportiert'],
        ['#btnMeldungPdf', `Meldung-Art33_vf-0001_${heute}.pdf`, 'Meldung Art. 33 exportiert (PDF)'],
        ['#btnInfoDocx', `Info-Art34_vf-0001_${heute}.docx`, 'Info Art. 34 exportiert'],
        ['#btnInfoPdf', `Info-Art34_vf-0001_${heute}.pdf`, 'Info Art. 34 exportiert (PDF)'],
      ]) {
        await app.click(knopf);
        await until(() => existsSync(path.join(dataDir, 'exports', name)), name);
        await app.audited(notiz, `the audit entry ${notiz}`);
      }
      await app.click('[data-aktion="vorf.schliessen"]');
      assert.deepEqual(await kacheln(app), ['1', '1', '1', '1']);
      assert.match(await app.text('#vorfallAlarm'), /🔴 1 Vorfall\(e\) rot/);

      await app.click('[data-aktion="vorf.bearbeiten"][data-id="vf-0001"]');
      await app.click('.step[data-schritt="1"]');
      await app.type('#v_status', 'geschlossen');
      await app.click('#btnVorfallSpeichern');
      await app.saved();
      await app.click('[data-aktion="vorf.schliessen"]');
      assert.deepEqual(await kacheln(app), ['1', '0', '0', '1']);
      assert.equal(await app.text('#vorfallAlarm'), null);
      assert.equal(await app.text('tr[data-id="vf-0001"] .tag'), 'abgeschlossen');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="vorfaelle"]');
      assert.deepEqual(await kacheln(app), ['1', '0', '0', '1']);
      assert.equal(await app.text('tr[data-id="vf-0001"] .tag'), 'abgeschlossen');
      await app.click('[data-aktion="vorf.bearbeiten"][data-id="vf-0001"]');
      await app.waitText('#vorfallUhr', /Noch [56] Stunden|Frist überzogen/);
    } finally {
      await app.stop();
    }
  });

  it('writes the notification from the screen where the file is read-only, and says so when only the save failed', async () => {
    const shared = mkdtempSync(path.join(tmpdir(), 'privanto-shared-'));
    const datei = path.join(shared, 'privanto-data.json');
    writeFileSync(datei, JSON.stringify({
      firma: { name: 'Geteilt GmbH', anschrift: { ort: 'Köln' } },
      vorfaelle: [{ id: 'vf-0001', entdeckt_am: new Date().toISOString(), art: 'Fehlversand', status: 'entdeckt', _wizard_step: 5 }],
    }));
    const erster = await startApp();
    const zweiter = await startApp();
    const oeffnen = async (app) => {
      await app.click('[data-modul="vorfaelle"]');
      await app.click('[data-aktion="vorf.bearbeiten"][data-id="vf-0001"]');
    };
    try {
      await erster.useDataDir(shared);
      await zweiter.useDataDir(shared);
      assert.equal(await zweiter.run(() => window.SYS_LOCK.readOnly), true);
      const vorher = readFileSync(datei);
      await oeffnen(zweiter);
      await zweiter.type('#v_massn', 'Empfänger zur Löschung aufgefordert');
      await zweiter.click('#btnMeldungDocx');
      const heute = await zweiter.run(() => window.today());
      await until(() => existsSync(path.join(shared, 'exports', `Meldung-Art33_vf-0001_${heute}.docx`)), 'the notification');
      await zweiter.waitText('#toast', /^Nur-Lese-Modus: Dokument geschrieben, Änderungen nicht gespeichert\.$/);
      assert.ok(readFileSync(datei).equals(vorher), 'the read-only workstation changed nothing');

      // Someone put a link in the data file's place: the holder's annual report is written, the
      // save of its entry and snapshot is not.
      await erster.click('[data-modul="berichte"]');
      await erster.click('[data-aktion="sc.tab"][data-tab="jahresbericht"]');
      await erster.element('#btnJbDocx');
      copyFileSync(datei, `${datei}.kopie`);
      renameSync(datei, path.join(shared, 'beiseite.json'));
      symlinkSync(`${datei}.kopie`, datei);
      await erster.click('#btnJbDocx');
      const bericht = `Datenschutzbericht_${new Date().getFullYear()}_Geteilt_GmbH.docx`;
      await until(() => existsSync(path.join(shared, 'exports', bericht)), 'the annual report');
      const notiz = await erster.waitText('#toast', /^Dokument geschrieben: /);
      assert.match(notiz, new RegExp(`^Dokument geschrieben: ${bericht.replace(/\./g, '\\.')}\\. Der Protokolleintrag konnte nicht gespeichert werden: Die Datendatei „.*“ ist eine symbolische Verknüpfung`));
      assert.equal(await erster.run(() => document.getElementById('ungespeichert').hidden), false, 'the entry waits unsaved');
      assert.equal(await erster.run(() => db.jahresberichte.length), 1, 'the snapshot is kept');
      await erster.screenshot('dokument-geschrieben-speichern-fehlgeschlagen');
    } finally {
      await erster.stop();
      await zweiter.stop();
    }
  });
});
