/* global db */
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { homeMitDaten, modellServer, startApp } from './harness.mjs';

describe('record assistants in the real window', () => {
  let modell;
  // Each request gets `antwort.daten` as the model's JSON.
  const antwort = { daten: {} };
  before(async () => { modell = await modellServer(() => JSON.stringify(antwort.daten)); });
  after(() => modell.server.close());

  it('completes the open processor and assessment and keeps what they added across a restart', async () => {
    const { home } = homeMitDaten({
      meta: { llm_provider: 'ollama', llm_endpoint: `${modell.basis}/api/chat` },
      firma: { name: 'Muster GmbH' },
      avs: [{ id: 'av-0001', name: 'Lohnbüro AG', notiz: 'Vertrag liegt vor.' }],
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohnabrechnung', status: 'aktiv' }],
      dsfa: [{ id: 'dsfa-0001', titel: 'DSFA Lohn', verarbeitung_id: 'v-0001', wizard_step: 1 }],
    });
    antwort.daten = { gegenstand: 'Lohn- und Gehaltsabrechnung', art_zweck: 'Abrechnung der Vergütung', dauer: 'unbefristet', drittland: 'nein', pruefrechte: 'Prüfung vor Ort' };
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="adv"]');
      await app.click('#content .row-link[data-id="av-0001"]');
      await app.click('.card h3 #kiaAnkerAv + #kiaBtn_avvertrag');
      await app.type('#kiaEingabe', 'Das Lohnbüro rechnet die Gehälter unserer 40 Beschäftigten ab.');
      await app.click('#kiaErzeugen');
      await app.element('[data-kia-feld="dauer"]');
      await app.click('[data-kia-feld="dauer"]');
      await app.click('#kiaUebernehmen');
      await app.audited('KI-Assistent: Pflichtinhalte nach Art. 28 als Entwurf ergänzt');
      await app.waitText('.editor-head h2', /KI-Entwurf/);
      const notiz = await app.run(() => document.querySelector('textarea[data-ak="notiz"]').value);
      assert.match(notiz, /^Vertrag liegt vor\.\n\nKI-Entwurf vom \d{4}-\d{2}-\d{2}, fachlich zu prüfen:\n\nGegenstand des Vertrages \(Art\. 28 Abs\. 3 Satz 1\):\nLohn- und Gehaltsabrechnung/);
      assert.ok(!notiz.includes('unbefristet'), 'the unticked row is left out');

      antwort.daten = { risiko_1_beschreibung: 'Offenlegung der Gehälter an Unbefugte', risiko_1_w: '3', risiko_1_s: '4', abhilfemassnahmen: 'm-verschl-ruhe' };
      await app.click('[data-modul="dsfa"]');
      await app.click('#content .row-link[data-id="dsfa-0001"]');
      await app.click('#kiaBtn_dsfavorschlag');
      await app.click('#kiaErzeugen');
      await app.element('[data-kia-feld="risiko_1_beschreibung"]');
      await app.click('#kiaUebernehmen');
      await app.audited('KI-Assistent: Risiken und Begründung nach Art. 35 als Entwurf ergänzt');
      await app.click('[data-aktion="dsfa.schritt"][data-schritt="5"]');
      await app.waitText('#content .dsfa-risiko', /Offenlegung der Gehälter an Unbefugte/);
      assert.equal(await app.text('#content .dsfa-risiko .dsfa-score'), '12');
      await app.screenshot('ki-dsfa-risiken');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      const [a, d] = await app.run(() => [db.avs[0], db.dsfa[0]]);
      assert.match(a.notiz, /KI-Entwurf vom .*Lohn- und Gehaltsabrechnung/s);
      assert.deepEqual([a.pruefrechte, a.ki_entwurf], ['Prüfung vor Ort', true]);
      assert.deepEqual(d.risiken.map((r) => [r.beschreibung, r.w_vor, r.s_vor]), [['Offenlegung der Gehälter an Unbefugte', 3, 4]]);
      assert.deepEqual(d.massnahmen, ['m-verschl-ruhe']);
    } finally {
      await app.stop();
    }
  });
});
