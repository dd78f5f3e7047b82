/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { homeMitDaten, startApp } from './harness.mjs';

const ILLEGZ = ['tom_zutr_01', 'tom_zutr_02', 'tom_zug_01', 'tom_zug_03', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02', 'tom_zugr_04', 'tom_wg_01', 'tom_wg_02'];
const ersteZeile = '#risikoTabelle tbody tr:first-child';

async function registerOeffnen(app) {
  await app.click('[data-modul="risiko_tom"]');
  await app.click('[data-aktion="tom.tab"][data-tab="register"]');
  await app.element('#btnRisikoVorschlag');
}

describe('risk register in the real window', () => {
  it('seeds the register, rates a risk against its measures and keeps it across a restart', async () => {
    const { home } = homeMitDaten({
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Videoüberwachung Eingang', status: 'aktiv' }, { id: 'v-0002', bezeichnung: 'Lohnabrechnung', status: 'aktiv' }],
    });
    let app = await startApp({ home });
    try {
      await app.started();
      await registerOeffnen(app);
      await app.click('#btnRisikoVorschlag');
      await app.audited('Risiko-Register vorbefüllt (7 Vorschläge)', 'the proposal');
      assert.deepEqual(await app.run(() => db.risiko_register.map((e) => e.risiko_key)),
        ['risk_illegz', 'risk_ungewmod', 'risk_datenverl', 'risk_ueberw', 'risk_geoprofil', 'risk_arbeitspl', 'risk_finverl']);
      await app.type(`${ersteZeile} [data-feld="wahrscheinlichkeit"]`, '5');
      await app.waitText(ersteZeile, /Brutto 20.*Netto 20.*Wirksamkeit 0%/);

      await app.click('[data-aktion="tom.tab"][data-tab="tom"]');
      for (const key of ILLEGZ) await app.type(`[data-tom="${key}"][data-field="status"]`, 'vollstaendig');
      await app.click('#btnTomSpeichern');
      await app.waitFor(() => db.audit_log.at(-1).action.startsWith('TOM-Katalog aktualisiert'), 'the measures saved');
      await app.click('[data-aktion="tom.tab"][data-tab="register"]');
      await app.waitText(ersteZeile, /Brutto 20.*Netto 10.*Wirksamkeit 100%/);
      await app.click('#btnRisikoSpeichern');
      await app.audited('Risiko-Register aktualisiert (7 Positionen)', 'the register saved');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await registerOeffnen(app);
      await app.waitText(ersteZeile, /Illegaler Zugriff.*Brutto 20.*Netto 10.*Wirksamkeit 100%/);
      assert.equal(await app.run((sel) => document.querySelector(sel).value, `${ersteZeile} [data-feld="wahrscheinlichkeit"]`), '5');
      await app.click('[data-aktion="tom.tab"][data-tab="matrix"]');
      await app.element('#risikoMatrix');
      const matrix = await app.run(() => ({ zeilen: document.querySelectorAll('#risikoMatrix tbody tr').length, text: document.getElementById('risikoMatrix').textContent }));
      assert.equal(matrix.zeilen, 17);
      assert.match(matrix.text, /Illegaler Zugriff auf personenbezogene Daten \(Vertraulichkeit\)Vertraulichkeit100%/);
      assert.doesNotMatch(matrix.text, /risk_|tom_|verfuegbarkeit/);
    } finally {
      await app.stop();
    }
  });
});
