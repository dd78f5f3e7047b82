// Values from a data file or a client snapshot that are no text where text belongs: every page
// draws them as empty, none throws.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage } from './harness.mjs';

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

describe('keys every object inherits', () => {
  const GEERBT = ['__proto__', 'constructor', 'prototype'];

  it('as answers, overrides, ratings and request types change no prototype and break no figure', async () => {
    const roh = (name) => `{"firma":{"name":"Feind GmbH"},"meta":{"product_edition":"master"},
      "selbstcheck":{"antworten":{"${name}":"ja","sc-01":"${name}","sc-02":"ja"}},
      "toms":{"${name}":{"status":"vollstaendig"}},"loeschregeln_overrides":{"${name}":{"jahre":3}},
      "klassifizierungen":{"${name}":{"schutzklasse":9}},"auskunftsanfragen":[{"id":"ba-0001","art":"${name}","status":"neu"}],
      "master_config":{"mandanten":[{"id":"k1","name":"Kunde"}]},
      "master_snapshots":{"k1":{"firma":{"name":"Kunde"},"selbstcheck":{"antworten":{"a":"${name}","b":"ja","${name}":"nein"}}}}}`;
    for (const name of GEERBT) {
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': roh(name) } }) });
      const fehler = [];
      page.window.addEventListener('error', (e) => fehler.push(e.message));
      assert.equal(page.get('typeof db.auskunftsanfragen[0].art'), 'string', `${name}: the request type stays text`);
      for (const modul of ['master_dashboard', 'berichte', 'risiko_tom', 'loeschkonzept', 'klassifizierung']) {
        page.get('go')(modul);
        assert.doesNotMatch(page.text('#content'), /NaN|Aktion fehlgeschlagen|function|\[object/, `${name}: ${modul}`);
      }
      assert.match(page.text('#content'), /\S/);
      assert.equal(page.json('selbstcheckReifegrad().offen'), page.json('SELBSTCHECK_FRAGEN.length') - 2, `${name}: two questions are answered`);
      assert.equal(page.get('Object.getPrototypeOf(db.master_snapshots) === Object.prototype'), true);
      assert.deepEqual(fehler, [], name);
      page.close();
    }
  });

  it('as a client id are refused with a message, and the snapshot map keeps its prototype', async () => {
    for (const name of GEERBT) {
      const daten = { meta: { product_edition: 'master' }, master_config: { mandanten: [{ id: name, name: 'Falle' }] } };
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(daten) } }) });
      page.get('masterImportDialog')();
      const feld = page.document.getElementById('masterDatei');
      Object.defineProperty(feld, 'files', { value: [new page.window.File([JSON.stringify({ firma: { name: 'Kunde' } })], 'privanto-data.json')] });
      feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
      await bis(() => !page.document.getElementById('masterImportieren').disabled, 'the preview');
      page.document.getElementById('masterImportieren').click();
      await bis(() => /kein Snapshot speichern/.test(page.text('#masterVorschau')), `${name}: the refusal`);
      assert.match(page.text('#masterVorschau'), new RegExp(`Kennung „${name}“, unter der sich kein Snapshot speichern lässt`));
      assert.equal(page.get('Object.getPrototypeOf(db.master_snapshots) === Object.prototype'), true, name);
      assert.deepEqual(page.json('Object.keys(db.master_snapshots)'), [], name);
      assert.ok(!page.host.calls.some((c) => c.cmd === 'save_db'), `${name}: nothing is saved`);

      // Nor can such an id be given to a new client.
      const meldungen = [];
      page.window.alert = (text) => meldungen.push(text);
      page.get('masterNeuDialog')();
      await bis(() => page.document.getElementById('masterNeuId'), 'the new-client dialog');
      page.document.getElementById('masterNeuId').value = name;
      page.document.getElementById('masterNeuName').value = 'Neu';
      page.document.getElementById('masterNeuSpeichern').click();
      await bis(() => meldungen.length > 0, 'the refusal of the id');
      assert.match(meldungen[0], /reserviertes Wort/);
      page.close();
    }
  });
});
