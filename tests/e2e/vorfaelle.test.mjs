import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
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
});
