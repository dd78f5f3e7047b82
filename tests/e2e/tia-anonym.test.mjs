/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

describe('transfer assessment and anonymisation evidence in the real window', () => {
  it('fills both tabs, writes both reports as Word and PDF and finds every value after a restart', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Labor Nord GmbH' },
      avs: [{ id: 'av-0001', name: 'Cloud Inc.' }],
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Assay-Entwicklung', status: 'aktiv' }],
    });
    let app = await startApp({ home });
    const stamp = await app.run(() => window.today());
    const exportiert = (name) => until(() => existsSync(path.join(dataDir, 'exports', name)), name);
    try {
      await app.started();
      await app.click('[data-modul="adv"]');
      await app.click('#content .row-link[data-id="av-0001"]');
      await app.click('[data-tab="tia"]');
      await app.type('[data-tia="empfaenger_land"]', 'US');
      await app.audited('TIA aktualisiert: Cloud Inc.');
      await app.click('#btnTiaWeiter');
      await app.click('[data-gesetz="fisa_702"]');
      await app.audited('TIA US-Zugriff aktualisiert: Cloud Inc.');
      await app.click('#btnTiaWeiter');
      await app.click('[data-eingabe="tia.massnahme"][value="vm_benachrichtigung"]');
      await app.audited('TIA Zusatzmaßnahme aktualisiert: Cloud Inc.');
      await app.click('#btnTiaWeiter');
      await app.type('[data-tia="ergebnis"]', 'zusatzmassnahmen_erforderlich');
      await app.waitText('#tiaErgebnisTag', /^Zusatzmaßnahmen erforderlich$/);
      await app.click('#btnTiaZwoelfMonate');
      await app.audited('TIA Wiedervorlage 12 Monate: Cloud Inc.');
      await app.waitText('.tia-fuss', /1[12] Monat\(e\) offen/);
      await app.screenshot('tia-schritt-4');
      await app.click('#btnTiaBericht');
      await exportiert(`TIA-Cloud_Inc_${stamp}.docx`);
      await app.click('#btnTiaBerichtPdf');
      await exportiert(`TIA-Cloud_Inc_${stamp}.pdf`);

      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#content .row-link[data-id="v-0001"]');
      await app.click('[data-tab="anonymisierung"]');
      await app.click('[data-anon="aktiv"]');
      await app.element('[data-anon="herkunft_kategorie"]');
      await app.type('[data-anon="herkunft_kategorie"]', 'bioproben');
      await app.type('[data-anon="reidentifikations_risiko"]', 'gering');
      await app.element('#vvzAnonymTab .card-danger');
      await app.type('[data-anon="verfahren_notiz"]', 'k = 5, Generalisierung des Alters');
      await app.click('[data-eingabe="anon.kriterium"][value="inferenz"]');
      await app.audited('Re-Ident-Kriterium aktualisiert: inferenz');
      await app.screenshot('anonymisierung');
      await app.click('#btnAnonymNachweis');
      await exportiert(`Anonymisierungs-Nachweis_Assay-Entwicklung_${stamp}.docx`);
      await app.click('#btnAnonymNachweisPdf');
      await exportiert(`Anonymisierungs-Nachweis_Assay-Entwicklung_${stamp}.pdf`);
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      const tia = await app.run(() => db.avs[0].tia);
      assert.deepEqual([tia.empfaenger_land, tia.zugriffsbefugnisse_behoerden.fisa702, tia.zusatzmassnahmen, tia.ergebnis],
        ['US', true, ['vm_benachrichtigung'], 'zusatzmassnahmen_erforderlich']);
      assert.match(tia.wiedervorlage_datum, /^\d{4}-\d{2}-\d{2}$/);
      const an = await app.run(() => db.verarbeitungen[0].anonymisierung);
      assert.deepEqual([an.aktiv, an.herkunft_kategorie, an.reidentifikations_risiko, an.verfahren_notiz, an.reid_kriterien_erledigt],
        [true, 'bioproben', 'gering', 'k = 5, Generalisierung des Alters', ['inferenz']]);
    } finally {
      await app.stop();
    }
  });
});
