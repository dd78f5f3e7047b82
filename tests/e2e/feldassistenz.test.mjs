/* global db */
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { homeMitDaten, modellServer, modellWaehlen, startApp } from './harness.mjs';

describe('field assistance in the real window', () => {
  let modell;
  before(async () => { modell = await modellServer(() => 'Abrechnung der Löhne und Gehälter der Beschäftigten.'); });
  after(() => modell.server.close());

  it('proposes a purpose from the form, takes the edited text into the record and keeps it across a restart', async () => {
    const { home } = homeMitDaten({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohnabrechnung', zweck: 'Vergütung der Beschäftigten', status: 'aktiv' }] });
    let app = await startApp({ home });
    try {
      await app.started();
      await modellWaehlen(app, modell.basis);

      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#content .row-link[data-id="v-0001"]');
      await app.click('[data-tab="zwecke"]');
      await app.click('[data-ki-btn="vvz_zweck_praezisieren"]');
      await app.waitFor(() => document.getElementById('kiUebernehmen')?.disabled === false, 'the proposal');
      assert.equal(modell.gesehen.length, 1);
      const frage = modell.gesehen[0].messages.at(-1).content;
      assert.match(frage, /^Aktueller Inhalt des Feldes:\n/);
      assert.match(frage, /Kontext aus dem Formular:\n- Kurzbeschreibung Zweck \*: Vergütung der Beschäftigten/);
      await app.screenshot('feldassistenz-vorschlag');
      await app.type('#kiAntwort', 'Abrechnung der Löhne und Gehälter, geprüft durch die Personalabteilung.');
      await app.click('#kiUebernehmen');
      await app.waitText('#toast', /^KI-Vorschlag übernommen\.$/);
      await app.waitFor(() => !document.getElementById('ungespeichert').hidden, 'the unsaved mark');
      await app.click('#btnVvzSpeichern');
      await app.saved();
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      assert.equal(await app.run(() => db.verarbeitungen[0].zweck_beschreibung), 'Abrechnung der Löhne und Gehälter, geprüft durch die Personalabteilung.');
    } finally {
      await app.stop();
    }
  });
});
