// Values from a data file or a client snapshot that are no text where text belongs: every page
// draws them as empty, none throws.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { fakeHost, loadPage } from './harness.mjs';

const KEIN_TEXT = [{ toString: 1 }, { valueOf: 'x' }, ['2026-01-01'], true];

describe('values that are no text', () => {
  for (const wert of KEIN_TEXT) {
    it(`leave every page drawable: ${JSON.stringify(wert)}`, async () => {
      const daten = {
        firma: { name: 'Feind GmbH' },
        vorfaelle: [{ id: 'vf-0001', entdeckt_am: wert, kenntnis_gf_am: wert, gemeldet_am: wert, status: 'entdeckt' }],
        auskunftsanfragen: [{ id: 'ba-0001', eingegangen_am: wert, frist_bis: wert, frist_verlaengert_bis: wert, status: 'neu', absender: { name: 'Max' } }],
        mitarbeiter: [{ id: 'ma-0001', name: 'Alt', eintritt_am: wert, austritt_am: wert }],
      };
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(daten) } }) });
      const fehler = [];
      page.window.addEventListener('error', (e) => fehler.push(e.message));
      for (const [modul, editor] of [['dashboard'], ['vorfaelle'], ['vorfaelle', { type: 'vorfall', id: 'vf-0001' }], ['auskunft'],
        ['auskunft', { type: 'anfrage', id: 'ba-0001' }], ['mitarbeiter'], ['berichte']]) {
        page.get('go')(modul);
        if (editor) {
          page.set('currentEditor', editor);
          page.get('render')();
        }
        assert.doesNotMatch(page.text('#content'), /Aktion fehlgeschlagen|\[object Object\]/, `${modul}${editor ? ' editor' : ''}`);
        assert.ok(page.text('#content').length > 0, modul);
      }
      assert.deepEqual(fehler, []);
      page.close();
    });
  }
});
