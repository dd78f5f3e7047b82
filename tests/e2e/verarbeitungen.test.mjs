/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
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
});
