/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { startApp } from './harness.mjs';

const RECORDS = [
  { name: 'Lohn- und Gehaltsabrechnung', zweck: 'Abrechnung der Vergütung', basis: 'art6_1c', betroffene: 'Mitarbeiter', daten: 'personaldaten', frist: '10 Jahre' },
  { name: 'Bewerbermanagement', zweck: 'Auswahl von Bewerbern', basis: 'bdsg_26', betroffene: 'Bewerber', daten: 'bewerbungsdaten', frist: '6 Monate' },
  { name: 'Newsletter-Versand', zweck: 'Information über Produkte', basis: 'art6_1a', betroffene: 'Newsletter-Abonnenten', daten: 'kontaktdaten', frist: 'bis Widerruf' },
];

describe('organisation and records of processing in the real window', () => {
  it('keeps the company and the records across a restart', async () => {
    let app = await startApp();
    const home = app.home;
    try {
      await app.started();
      await app.click('[data-modul="organisation"]');
      await app.type('[data-k="name"]', 'Müller & Söhne GmbH');
      await app.type('[data-k="anschrift.strasse"]', 'Hauptstraße 5');
      await app.type('[data-k="anschrift.plz"]', '80331');
      await app.type('[data-k="anschrift.ort"]', 'München');
      await app.type('#orgBundesland', 'BY');
      assert.match(await app.text('#orgBehoerdeVorschau'), /Bayerisches Landesamt für Datenschutzaufsicht \(BayLDA\)/);
      await app.type('[data-k="verantwortlicher.name"]', 'Eva Müller');
      await app.click('#btnOrgSpeichern');
      await app.saved();

      await app.click('[data-modul="verarbeitungen"]');
      for (const r of RECORDS) {
        await app.click('#btnNeueVerarbeitung');
        await app.type('[data-vk="bezeichnung"]', r.name);
        await app.type('[data-vk="status"]', 'aktiv');
        await app.click('[data-tab="zwecke"]');
        await app.type('[data-vk="zweck"]', r.zweck);
        await app.click(`[data-liste="rechtsgrundlage_keys"][value="${r.basis}"]`);
        await app.click('[data-tab="betroffene"]');
        await app.click(`[data-liste="betroffene"][value="${r.betroffene}"]`);
        await app.click(`[data-liste="datenkategorien_keys"][value="${r.daten}"]`);
        await app.click('[data-tab="sicherheit"]');
        await app.type('[data-vk="loeschfrist_text"]', r.frist);
        await app.click('#btnVvzSpeichern');
        await app.saved();
        await app.click('#btnVvzListe');
      }
      await app.click('[data-dup="v-0001"]');
      await app.element('#btnVvzListe');
      await app.saved();
      await app.screenshot('verarbeitung-editor');
      await app.click('#btnVvzListe');
      await app.click('[data-del="v-0002"]');
      await app.confirm('Löschen');
      await app.waitFor(() => !document.querySelector('[data-del="v-0002"]'), 'the record to leave the list');
      await app.saved();
      await app.screenshot('verarbeitungen-liste');

      const saved = JSON.parse(readFileSync(path.join(app.dataDir, 'privanto-data.json'), 'utf8'));
      assert.deepEqual(saved.verarbeitungen.map((v) => v.id), ['v-0001', 'v-0003', 'v-0004']);
      assert.equal(saved.firma.aufsichtsbehoerde_id, 'baylda-by');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      const progress = await app.text('[data-ziel="verarbeitungen"] .progress-value');
      assert.equal(progress, '3 von 3 · 100\u00a0%');
      const marks = await app.run(() => [...document.querySelectorAll('.sb-item.done')].map((b) => b.dataset.modul));
      assert.deepEqual(marks, ['organisation', 'verarbeitungen']);
      await app.click('[data-modul="verarbeitungen"]');
      const names = await app.run(() => [...document.querySelectorAll('#content tbody tr td:nth-child(2) .row-link')].map((b) => b.textContent));
      assert.deepEqual(names, ['Lohn- und Gehaltsabrechnung', 'Newsletter-Versand', 'Lohn- und Gehaltsabrechnung (Kopie)']);
      assert.equal(await app.run(() => db.firma.name), 'Müller & Söhne GmbH');
      assert.equal(await app.text('.sb-firma-name'), 'Müller & Söhne GmbH');
    } finally {
      await app.stop();
    }
  });

  it('creates records from a template, from an imported one and five at once; the imports last for the session', async () => {
    let app = await startApp();
    const home = app.home;
    const vorlagenDatei = path.join(home, 'eigene-vorlagen.json');
    writeFileSync(vorlagenDatei, `\uFEFF${JSON.stringify([{ key: 'eigen_labor', label: 'Laborbuch', branche: 'labor', vorlage: { zweck: 'Dokumentation der Versuche' } }])}`);
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#btnAusVorlage');
      await app.click('#vorlagenDialog [data-key="vvz_video"]');
      await app.waitText('#vorlagenDetail', /DSFA erforderlich\./);
      await app.screenshot('vorlagen-auswahl');
      await app.click('#vorlagenUebernehmen');
      await app.audited('Verarbeitung aus Vorlage angelegt: Videoüberwachung Betriebsgelände');
      await app.waitFor(() => document.querySelector('[data-vk="bezeichnung"]')?.value === 'Videoüberwachung Betriebsgelände', 'the editor of the new record');
      await app.waitText('#toast', /^Vorlage übernommen — im Editor anpassen\.$/);
      await app.click('[data-modul="verarbeitungen"]');
      await app.waitText('#content tbody tr[data-id="v-0001"]', /Pflicht/);

      await app.click('#btnVorlageImport');
      await app.element('#vorlagenDatei');
      await app.driver.findElement(By.css('#vorlagenDatei')).sendKeys(vorlagenDatei);
      await app.waitFor(() => [...document.querySelectorAll('#vorlagenDialog .vorlagen-spalte h4')].at(-1)?.textContent === 'Importiert (1)', 'the imported column');
      assert.equal(await app.text('#toast'), '1 Vorlage(n) importiert (sitzungslokal)');
      await app.click('#vorlagenDialog [data-key="eigen_labor"]');
      await app.click('#vorlagenUebernehmen');
      await app.audited('Verarbeitung aus Vorlage angelegt: Laborbuch');

      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#btnStandardVvz');
      await app.confirm('Anlegen');
      await app.audited('Bulk-Anlage: 5 Standard-Verarbeitungen angelegt');
      await app.waitText('#toast', /^Bulk-Anlage: 5 neu, 0 übersprungen$/);
      await app.waitFor(() => document.querySelectorAll('#content tbody tr').length === 7, 'seven rows');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      const saved = await app.run(() => db.verarbeitungen.map((v) => [v.id, v.vorlage_key]));
      assert.deepEqual(saved, [['v-0001', 'vvz_video'], ['v-0002', 'eigen_labor'], ['v-0003', 'vvz_beschaeftigte'], ['v-0004', 'vvz_bewerber'],
        ['v-0005', 'vvz_crm_b2b'], ['v-0006', 'vvz_newsletter'], ['v-0007', 'vvz_buchhaltung']]);
      assert.equal(await app.run(() => db.verarbeitungen[1].zweck), 'Dokumentation der Versuche');
      // eslint-disable-next-line no-undef
      assert.equal(await app.run(() => getVvzVorlageByKey('eigen_labor')), null, 'the import is gone');
    } finally {
      await app.stop();
    }
  });
});
