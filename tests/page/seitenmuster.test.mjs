import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fakeHost, loadPage, scriptPieces, SCRIPTS } from './harness.mjs';

const UI = path.resolve(import.meta.dirname, '../../ui');
// Every source of the page's program: a script, or each piece of a script kept in pieces.
const QUELLEN = SCRIPTS.flatMap((script) => scriptPieces(script) || [script]).map((n) => [n, readFileSync(path.join(UI, n), 'utf8')]);

// The areas that have landed. An area that lands adds itself here; its names must then be
// defined, under exactly the names the frame looks up.
const GEBAUT = ['System', 'DSFA', 'Master', 'Risiko-Register', 'Berichte', 'Selbstcheck-Historie', 'DSB-Meldung', 'PDF', 'Auftragsverarbeiter', 'Löschkonzept', 'Word-Vorlagen', 'Mitarbeiter', 'Betroffenenrechte', 'Vorfälle', 'KI', 'Leitlinien', 'Hinweise', 'Vorlagen', 'Vorlagen-Import', 'Anonymisierung', 'TIA', 'Ablage', 'Rich-Text', 'Beispieldaten'];

describe('names of later scripts', () => {
  it('every name the frame looks up late is on the table', () => {
    const gefunden = new Map();
    const muster = [
      /\b(?:spaet|hookVorhanden|hookAufrufen)\('([A-Za-z_$][\w$]*)'/g,
      /typeof ([A-Za-z_$][\w$]*) [!=]== '(?:undefined|function)'/g,
    ];
    for (const [datei, text] of QUELLEN) {
      // Names the file declares itself are no late lookups.
      const eigene = new Set([...text.matchAll(/\b(?:const|let|var|function) ([A-Za-z_$][\w$]*)/g)].map((m) => m[1]));
      for (const m of muster) {
        for (const [, name] of text.matchAll(m)) if (!eigene.has(name)) gefunden.set(name, datei);
      }
    }
    return loadPage({ host: fakeHost() }).then((page) => {
      const tabelle = page.json('SPAETE_NAMEN');
      for (const [name, datei] of gefunden) {
        assert.ok(name in tabelle, `${name} (${datei}) is looked up late but not on SPAETE_NAMEN`);
      }
      // Pages and editors of the router: the frame's own are defined, the others are on the table.
      for (const name of [...Object.values(page.json('SEITEN')), ...Object.values(page.json('EDITOREN'))]) {
        const eigen = page.get(`typeof ${name}`) === 'function';
        assert.ok(eigen || name in tabelle, `router name ${name}`);
      }
      page.close();
    });
  });

  it('a name is defined exactly when its area has landed', async () => {
    const page = await loadPage({ host: fakeHost() });
    for (const [name, teil] of Object.entries(page.json('SPAETE_NAMEN'))) {
      const definiert = page.get(`typeof ${name}`) !== 'undefined';
      if (GEBAUT.includes(teil)) assert.ok(definiert, `${name} of ${teil} is missing: landed under another name?`);
      else assert.ok(!definiert, `${name} of ${teil} is defined: add ${teil} to GEBAUT`);
    }
    assert.throws(() => page.get('hookVorhanden')('vorlagenPickerOeffnen'), /steht nicht in SPAETE_NAMEN/);
    page.close();
  });

  it('lists every piece of a script kept in pieces once, and keeps no script beside its pieces', () => {
    assert.ok(SCRIPTS.includes('app.js'));
    for (const script of SCRIPTS) {
      const liste = scriptPieces(script);
      if (!liste) continue;
      const ordner = script.replace(/\.js$/, '');
      assert.deepEqual([...liste].sort(), readdirSync(path.join(UI, ordner)).filter((n) => n.endsWith('.js')).map((n) => `${ordner}/${n}`).sort(), `${script}: every piece is listed once`);
      assert.ok(!existsSync(path.join(UI, script)), `${script} is kept only as its pieces`);
    }
  });
});

describe('the markup template', () => {
  it('escapes every inserted value unless it is markup', async () => {
    const page = await loadPage({ host: fakeHost() });
    const html = page.get('html');
    const roh = page.get('roh');
    const faelle = [
      ['<b>fett</b>', '&lt;b&gt;fett&lt;/b&gt;'],
      ['"Zitat" & \'Apostroph\'', '&quot;Zitat&quot; &amp; &#39;Apostroph&#39;'],
      [0, '0'], [42.5, '42.5'], [null, ''], [undefined, ''], [false, ''], [true, 'true'],
      [['<i>', 'a'], '&lt;i&gt;a'],
      [[html`<i>${'x'}</i>`, '<u>'], '<i>x</i>&lt;u&gt;'],
      [roh('<br>'), '<br>'],
      [html`<a title="${'"x"'}">`, '<a title="&quot;x&quot;">'],
    ];
    for (const [wert, erwartet] of faelle) {
      assert.equal(String(html`<p>${wert}</p>`), `<p>${erwartet}</p>`, JSON.stringify(String(wert)));
    }
    assert.equal(String(html`<div>
      <span>${'a'}</span>
    </div>`), '<div><span>a</span></div>', 'line breaks of the template itself are no text');
    page.close();
  });
});

describe('actions and focus', () => {
  it('runs a control\'s action from the one listener and keeps the caret of the field typed in', async () => {
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn' }, { id: 'v-0002', bezeichnung: 'Kunden' }] }) } }) });
    page.get('go')('verarbeitungen');
    const suche = page.document.getElementById('vvzSuche');
    suche.focus();
    suche.value = 'loh';
    suche.setSelectionRange(2, 2);
    suche.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    assert.equal(page.document.getElementById('vvzSuche'), suche, 'the search field stays while the table is drawn anew');
    assert.equal(page.document.querySelectorAll('#content tbody tr').length, 1);

    // A whole redraw of the same page keeps the field being typed in, its value and caret.
    page.get('render')();
    const neu = page.document.getElementById('vvzSuche');
    assert.notEqual(neu, suche);
    assert.equal(page.document.activeElement, neu);
    assert.deepEqual([neu.value, neu.selectionStart, neu.selectionEnd], ['loh', 2, 2]);

    // A redraw binds nothing: the same click still works after many redraws.
    for (let i = 0; i < 5; i++) page.get('render')();
    page.document.querySelector('[data-dup="v-0001"]').click();
    await page.get('letzteSpeicherung');
    assert.equal(page.db().verarbeitungen.length, 3);
    page.close();
  });
});

describe('a search that keeps up', () => {
  it('draws at most a page of matching rows and says how many more there are', async () => {
    const verarbeitungen = Array.from({ length: 250 }, (_, i) => ({ id: `v-${String(i + 1).padStart(4, '0')}`, bezeichnung: i % 2 ? `Kunden ${i}` : `Lohn ${i}` }));
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify({ verarbeitungen }) } }) });
    page.get('go')('verarbeitungen');
    const N = page.get('ZEILEN_JE_SEITE');
    const nr = (n) => `v-${String(n).padStart(4, '0')}`;
    assert.equal(page.document.querySelectorAll('#content tbody tr').length, N);
    assert.equal(page.text('#vvzWeitere'), `… und ${250 - N} weitere (Suche oder Filter eingrenzen)`);
    // The pages after it, up to the last record; the buttons say where the end is.
    const ids = () => [...page.document.querySelectorAll('#content tbody tr')].map((tr) => tr.dataset.id);
    const blaettern = (schritt) => page.document.querySelector(`[data-aktion="liste.blaettern"][data-schritt="${schritt}"]`);
    assert.equal(blaettern(-1).disabled, true);
    blaettern(1).click();
    assert.deepEqual([ids()[0], ids().at(-1), ids().length], [nr(N + 1), nr(2 * N), N]);
    assert.match(page.text('.listen-fuss'), new RegExp(`Einträge ${N + 1}–${2 * N} von 250`));
    assert.equal(page.document.activeElement, blaettern(1), 'the focus stays on the button');
    while (!blaettern(1).disabled) blaettern(1).click();
    const letzteErste = Math.floor(249 / N) * N + 1;
    assert.deepEqual([ids()[0], ids().at(-1)], [nr(letzteErste), 'v-0250'], 'the last page reaches the last record');
    assert.equal(page.document.activeElement, blaettern(-1), 'at the end the focus goes to the other button');
    assert.equal(page.text('#vvzWeitere'), `… und ${letzteErste - 1} weitere (Suche oder Filter eingrenzen)`);
    const tippen = (text) => {
      const suche = page.document.getElementById('vvzSuche');
      suche.value = text;
      suche.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    };
    tippen('lohn');
    assert.equal(page.document.querySelectorAll('#content tbody tr').length, N);
    assert.equal(ids()[0], 'v-0001', 'a new search starts on the first page');
    assert.equal(page.text('#vvzWeitere'), `… und ${125 - N} weitere (Suche oder Filter eingrenzen)`);
    tippen('lohn 24');
    assert.deepEqual([...page.document.querySelectorAll('#content tbody tr')].map((tr) => tr.dataset.id), ['v-0025', 'v-0241', 'v-0243', 'v-0245', 'v-0247', 'v-0249']);
    assert.equal(page.document.getElementById('vvzWeitere'), null);
    // A record edited since is found by its new name once the page is drawn again.
    page.window.eval("db.verarbeitungen[1].bezeichnung = 'Lohn neu'");
    page.get('render')();
    tippen('lohn neu');
    assert.deepEqual([...page.document.querySelectorAll('#content tbody tr')].map((tr) => tr.dataset.id), ['v-0002']);
    page.close();
  });
});

describe('what each piece offers', () => {
  // The names a source declares at its top level, in order.
  const deklariert = (text) => [...text.matchAll(/^(?:async\s+)?(?:function\s*\*?\s*([A-Za-z_$][\w$]*)|(?:const|let|var|class)\s+([A-Za-z_$][\w$]*))/gm)]
    .map((m) => m[1] || m[2]);
  // The names of its "// Offers:" line and the "//   " lines that go on from it.
  const angeboten = (text) => {
    const zeilen = text.split('\n');
    const start = zeilen.findIndex((z) => z.startsWith('// Offers:'));
    if (start < 0) return null;
    let ende = start + 1;
    while (ende < zeilen.length && zeilen[ende].startsWith('//   ')) ende += 1;
    return zeilen.slice(start, ende).map((z) => z.replace(/^\/\/ Offers:|^\/\/ {3}/, '')).join(',')
      .split(',').map((n) => n.trim().replace(/\.$/, '')).filter(Boolean);
  };

  it('names every top-level name of its piece, and no name is offered twice across the page', () => {
    const wo = new Map();
    for (const [datei, text] of QUELLEN) {
      const liste = angeboten(text);
      assert.ok(liste, `${datei} has an "// Offers:" line`);
      const eigene = deklariert(text);
      assert.deepEqual(eigene.filter((n) => !liste.includes(n)), [], `${datei}: declared but not offered`);
      assert.deepEqual(liste.filter((n) => !eigene.includes(n)), [], `${datei}: offered but not declared`);
      for (const name of liste) {
        assert.ok(!wo.has(name), `${name} is offered by ${wo.get(name)} and ${datei}`);
        wo.set(name, datei);
      }
    }
  });
});

// Every long list: its module, how it is shown, the id of the line under it, and its rows.
describe('long lists', () => {
  const n = (i) => String(i + 1).padStart(4, '0');
  const viele = (f) => Array.from({ length: 150 }, (_, i) => f(i));
  const DATEN = {
    verarbeitungen: viele((i) => ({ id: `v-${n(i)}`, bezeichnung: `Verarbeitung ${i}` })),
    avs: viele((i) => ({ id: `av-${n(i)}`, name: `AV ${i}` })),
    mitarbeiter: viele((i) => ({ id: `ma-${n(i)}`, vorname: 'Kim', name: `Muster ${i}` })),
    schulungen: viele((i) => ({ id: `sch-${n(i)}`, datum: '2026-05-04', thema: `Thema ${i}`, teilnehmer_ids: [] })),
    auskunftsanfragen: viele((i) => ({ id: `ba-${n(i)}`, art: 'auskunft', status: 'neu', eingegangen_am: '2026-12-01', absender: { name: `Person ${i}` } })),
    vorfaelle: viele((i) => ({ id: `vf-${n(i)}`, entdeckt_am: '2026-12-01T08:00:00.000Z', status: 'entdeckt', beschreibung: `Vorfall ${i}` })),
    risiko_register: viele(() => ({ risiko_key: 'risk_disk', verarbeitung_id: '', wahrscheinlichkeit: 2, auswirkung: 3 })),
  };
  const LISTEN = [
    ['records', 'verarbeitungen', '', 'vvzWeitere'],
    ['processors', 'adv', '', 'avWeitere'],
    ['employees', 'mitarbeiter', "window._maTab = 'mitarbeiter'", 'maWeitere'],
    ['trainings', 'mitarbeiter', "window._maTab = 'schulungen'", 'schulWeitere'],
    ['due calendar', 'mitarbeiter', "window._maTab = 'kalender'", 'kalWeitere'],
    ['requests', 'auskunft', '', 'anfrWeitere'],
    ['incidents', 'vorfaelle', '', 'vorfWeitere'],
    ['risk register', 'risiko_tom', "risikoTomTab = 'register'", 'risikoWeitere'],
    ['classification per record', 'klassifizierung', '', 'klassWeitere'],
  ];

  for (const [was, modul, zeigen, id] of LISTEN) {
    it(`draw a page of rows and reach the last one: ${was}`, async () => {
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } }) });
      if (zeigen) page.window.eval(zeigen);
      page.get('go')(modul);
      const fuss = () => page.document.getElementById(id).closest('.listen-fuss');
      const zeilen = () => fuss().previousElementSibling.querySelectorAll('tbody tr').length;
      // A list of rows full of controls may draw a smaller page than the shared one.
      const { groesse } = page.get('listenSeiten').get(id);
      assert.ok(groesse >= 20 && groesse <= page.get('ZEILEN_JE_SEITE'), `page size ${groesse}`);
      assert.equal(zeilen(), groesse, 'the first page');
      assert.equal(page.text(`#${id}`).startsWith(`… und ${150 - groesse} weitere`), true);
      const letzte = Math.ceil(150 / groesse) - 1;
      for (let i = 0; i < letzte; i++) fuss().querySelector('[data-schritt="1"]').click();
      assert.equal(zeilen(), 150 - letzte * groesse, 'the last page');
      assert.match(fuss().textContent, new RegExp(`Einträge ${letzte * groesse + 1}–150 von 150`));
      assert.equal(fuss().querySelector('[data-schritt="1"]').disabled, true, 'no page after the last');
      assert.ok(page.document.querySelectorAll('#content input, #content select, #content button, #content textarea').length < 2000, 'fewer than 2,000 controls');
      page.close();
    });
  }
});
