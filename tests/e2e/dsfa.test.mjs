/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

describe('impact assessments in the real window', () => {
  it('runs an assessment from a record to approval, exports it and counts it after a restart', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Lager GmbH', dsb: { name: 'Dana DSB', email: 'dsb@lager.de' } },
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Videoüberwachung Lager', status: 'aktiv', dsfa_erforderlich: true }],
    });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('tr[data-id="v-0001"]');
      await app.click('[data-aktion="vvz.tab"][data-tab="status"]');
      await app.click('#btnDsfaErstellen');
      await app.waitText('.editor-head h2', /^DSFA: Videoüberwachung Lager/);
      await app.saved();
      const id = await app.run(() => db.verarbeitungen[0].dsfa_id);
      assert.match(id, /^dsfa-\d+$/);

      await app.click('.step[data-schritt="2"]');
      await app.click('[data-kriterium="monitoring"]');
      await app.waitText('#dsfaErgebnis', /^Keine DSFA-Pflicht .* 1 von 9/);
      await app.click('[data-kriterium="grosse_menge"]');
      await app.waitText('#dsfaErgebnis', /^DSFA-Pflicht erkannt — 2 von 9 Kriterien treffen zu\.$/);

      await app.click('.step[data-schritt="5"]');
      await app.click('#btnRisikoNeu');
      await app.element('[data-risiko-feld="w_vor"]');
      await app.type('[data-risiko-feld="beschreibung"]', 'Verhaltenskontrolle der Beschäftigten');
      await app.type('[data-risiko-feld="w_vor"]', '4');
      await app.type('[data-risiko-feld="s_vor"]', '4');
      await app.waitText('.dsfa-score.ampel-4', /^16$/);

      await app.click('.step[data-schritt="6"]');
      await app.click('[data-massnahme="m-rollen"]');
      await app.click('[data-massnahme="m-loeschkonzept"]');
      await app.type('[data-dk="freigabe.pruefer_dsb.name"]', 'Dana DSB');
      await app.type('[data-dk="status"]', 'freigegeben');
      await app.waitText('.editor-head h2', /Freigegeben/);
      await app.click('#btnDsfaSpeichern');
      await app.audited('DSFA gespeichert', 'the save');

      const heute = await app.run(() => window.today());
      const name = `DSFA_Videoueberwachung_Lager_${heute}`;
      await app.click('#btnDsfaDocx');
      await until(() => existsSync(path.join(dataDir, 'exports', `${name}.docx`)), 'the Word report');
      await app.waitText('#toast', /^DSFA-Report exportiert: /);
      await app.click('#btnDsfaPdf');
      await until(() => existsSync(path.join(dataDir, 'exports', `${name}.pdf`)), 'the PDF report');
      await app.audited('DSFA-Report exportiert (PDF)', 'the PDF audit entry');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.waitText('.progress-row[data-ziel="dsfa"] .progress-value', /^1 von 1 · 100\s%$/);
      await app.click('[data-modul="dsfa"]');
      await app.waitText('#content .tbl', /DSFA: Videoüberwachung Lager.*Videoüberwachung Lager · .*Freigegeben/);
      const d = await app.run(() => db.dsfa[0]);
      assert.deepEqual([d.schwellwert.ergebnis, d.risiken[0].w_vor * d.risiken[0].s_vor, d.massnahmen, d.freigabe.pruefer_dsb.name],
        ['pflicht', 16, ['m-rollen', 'm-loeschkonzept'], 'Dana DSB']);
    } finally {
      await app.stop();
    }
  });
});
