/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, systemSprache, until } from './harness.mjs';

const kacheln = (app) => app.run(() => [...document.querySelectorAll('.tile-value')].map((t) => t.textContent));

describe('employees and requests in the real window', () => {
  // Whatever the system language, the date fields read and write TT.MM.JJJJ.
  for (const sprache of ['en_US.UTF-8', 'de_DE.UTF-8']) {
    it(`shows and takes dates as TT.MM.JJJJ under ${sprache}`, async () => {
      const { home } = homeMitDaten({ firma: { name: 'Datum GmbH' }, mitarbeiter: [{ id: 'ma-0001', vorname: 'Tom', name: 'Kögl', eintritt_am: '2025-03-01' }] });
      const app = await startApp({ home, env: systemSprache(sprache) });
      try {
        await app.started();
        await app.click('[data-modul="mitarbeiter"]');
        await app.click('[data-aktion="ma.bearbeiten"]');
        await app.element('#f_eintritt');
        assert.deepEqual(await app.run(() => [document.querySelector('#f_eintritt').value, document.querySelector('#f_austritt').value]), ['01.03.2025', '']);
        await app.type('#f_eintritt', '31.02.2026');
        await app.waitText('label:has(#f_eintritt) [data-datum-fehler]', /^Den 31\.02\.2026 gibt es nicht/);
        assert.equal(await app.run(() => db.mitarbeiter[0].eintritt_am), '2025-03-01');
        await app.type('#f_eintritt', '02.01.2026');
        assert.equal(await app.run(() => db.mitarbeiter[0].eintritt_am), '2026-01-02');
        // The calendar opens on the field's month; the day picked is stored.
        await app.click('label:has(#f_eintritt) .datum-knopf');
        await app.click('#kalenderDialog [data-iso="2026-01-15"]');
        await app.waitFor(() => db.mitarbeiter[0].eintritt_am === '2026-01-15', 'the picked day in the record');
        assert.equal(await app.run(() => document.querySelector('#f_eintritt').value), '15.01.2026');
        await app.screenshot(`datumsfeld-${sprache}`);
      } finally {
        await app.stop();
      }
    });
  }

  it('keeps an employee with a training and a request handled in five steps across a restart', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Personal GmbH', anschrift: { ort: 'Kiel' } },
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Kundenkonto', zweck: 'Vertrag' }],
    });
    let app = await startApp({ home });
    const heute = await app.run(() => window.today());
    try {
      await app.started();
      await app.click('[data-modul="mitarbeiter"]');
      await app.click('#btnNeuerMitarbeiter');
      await app.type('#f_vorname', 'Erika');
      await app.type('#f_name', 'Muster');
      await app.type('#f_unterschrieben', heute);
      await app.click('#btnMaSpeichern');
      await app.saved();
      await app.click('[data-tab="schulungen"]');
      await app.click('#btnNeueSchulung');
      await app.type('#s_thema', 'DSGVO-Grundschulung');
      await app.click('[data-liste="teilnehmer_ids"][value="ma-0001"]');
      await app.click('#btnSchulungSpeichern');
      await app.saved();
      assert.deepEqual(await kacheln(app), ['1', '0', '0', '1']);
      await app.click('[data-tab="kalender"]');
      const naechste = await app.run(() => window.datumDeutsch(window.addMonthsIso(window.today(), 12)));
      await app.waitText('#content tbody', new RegExp(`Erika Muster.*${naechste}.*Fällig in \\d+ Tag`));

      await app.click('[data-modul="auskunft"]');
      await app.click('#btnNeueAnfrage');
      await app.saved();
      await app.type('#a_name', 'Max Muster');
      await app.type('#a_beschr', 'Bitte um Auskunft.');
      await app.click('[data-aktion="anfr.schritt"][data-schritt="2"]');
      await app.click('#a_ident');
      await app.click('[data-aktion="anfr.schritt"][data-schritt="3"]');
      await app.type('#a_art', 'auskunft');
      await app.click('[data-aktion="anfr.schritt"][data-schritt="4"]');
      await app.click('[data-liste="verarbeitungen_ids"][value="v-0001"]');
      await app.click('[data-aktion="anfr.schritt"][data-schritt="5"]');
      await app.type('#a_status', 'beantwortet');
      await app.type('#a_beantwortet', heute);
      // Each button saves, writes and redraws the step: the second waits for the first's audit entry.
      for (const [knopf, endung, notiz] of [['#btnAntwortDocx', 'docx', 'Auskunftsantwort exportiert'], ['#btnAntwortPdf', 'pdf', 'Auskunftsantwort exportiert (PDF)']]) {
        await app.click(knopf);
        await until(() => existsSync(path.join(dataDir, 'exports', `Auskunftsantwort_ba-0001_${heute}.${endung}`)), `the answer letter as ${endung}`);
        await app.audited(notiz, `the audit entry ${notiz}`);
      }
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="mitarbeiter"]');
      assert.deepEqual(await kacheln(app), ['1', '0', '0', '1']);
      await app.click('[data-modul="auskunft"]');
      assert.deepEqual(await kacheln(app), ['1', '0', '0', '0']);
      await app.click('[data-aktion="anfr.bearbeiten"][data-id="ba-0001"]');
      assert.equal(await app.run(() => document.querySelector('.step.active').dataset.schritt), '5');
      const anfrage = await app.run(() => ({ ...db.auskunftsanfragen[0], historie: undefined }));
      assert.deepEqual([anfrage.absender.name, anfrage.identifiziert, anfrage.verarbeitungen_ids, anfrage.status], ['Max Muster', true, ['v-0001'], 'beantwortet']);
    } finally {
      await app.stop();
    }
  });
});
