import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, fakeHost, klick, loadPage, ruhe } from './harness.mjs';

// A record with every mandatory item; cases take items out or put older fields in.
const VOLL = {
  status: 'aktiv', bezeichnung: 'Lohn', zweck_beschreibung: 'Abrechnung', rechtsgrundlage_keys: ['art6_1b'], betroffene: ['Mitarbeiter'],
  datenkategorien_keys: ['stammdaten'], empfaenger_bemerkung: 'Steuerbüro', loeschfrist_text: '10 Jahre',
};

async function seite(daten, meta = {}) {
  return loadPage({ host: fakeHost({ files: datei({ meta, ...daten }) }) });
}

const fehlend = (ergebnis) => Object.fromEntries(ergebnis.zeilen.map((z) => [z.id, z.fehlend]));

describe('completeness of the records', () => {
  it('lists the missing items of active records, with the older fields that still count', async () => {
    const faelle = [
      ['v-0001', {}, null],
      ['v-0002', { bezeichnung: ' ', nummer: '7' }, ['Bezeichnung (Art. 30 Abs. 1)']],
      ['v-0003', { bezeichnung: '' }, ['Bezeichnung (Art. 30 Abs. 1)']],
      ['v-0004', { zweck_beschreibung: '' }, ['Zweck (Art. 30 Abs. 1 lit. b)']],
      ['v-0005', { zweck_beschreibung: '', zweck: 'Alt' }, null],
      ['v-0006', { rechtsgrundlage_keys: [] }, ['Rechtsgrundlage (Art. 6 DSGVO)']],
      ['v-0007', { rechtsgrundlage_keys: 'art6_1b', rechtsgrundlage_text: 'Vertrag' }, null],
      ['v-0008', { betroffene: {} }, ['Betroffene (Art. 30 Abs. 1 lit. c)']],
      ['v-0009', { datenkategorien_keys: null }, ['Datenkategorien (Art. 30 Abs. 1 lit. c)']],
      ['v-0010', { empfaenger_bemerkung: '', empfaenger: 'Bank' }, null],
      ['v-0011', { empfaenger_bemerkung: 5 }, null],
      ['v-0012', { loeschfrist_text: '' }, ['Löschfrist (Art. 30 Abs. 1 lit. f)']],
      ['v-0013', { loeschfrist_text: '', aufbewahrung: '6 Monate' }, null],
      ['v-0014', { loeschfrist_text: '', loeschregel_keys: ['lr_buchungsbelege'] }, null],
    ];
    const verarbeitungen = [...faelle.map(([id, aenderung]) => ({ ...VOLL, id, ...aenderung })), { id: 'v-0099', status: 'entwurf' }];
    const page = await seite({ verarbeitungen });
    const ergebnis = page.get('kiaPruefungVvz')();
    const erwartet = Object.fromEntries(faelle.filter(([, , f]) => f).map(([id, , f]) => [id, f]));
    assert.deepEqual(JSON.parse(JSON.stringify(fehlend(ergebnis))), erwartet);
    assert.deepEqual([...ergebnis.zeilen.slice(0, 2).map((z) => z.objekt)], ['Verarbeitung 7', 'Verarbeitung v-0003']);
    assert.equal(ergebnis.geprueft, '14 aktive Verarbeitung(en)');
    assert.equal(ergebnis.fazit, '7 von 14 Verarbeitung(en) haben Lücken bei den Pflichtangaben.');
    page.close();

    for (const [daten, fazit] of [[[{ ...VOLL, id: 'v-0001' }], 'Alle aktiven Verarbeitungen enthalten die geprüften Pflichtangaben.'],
      [[{ id: 'v-0001', status: 'entwurf' }], 'Es sind keine aktiven Verarbeitungen erfasst. Ein Verzeichnis ist nach Art. 30 aber verpflichtend.']]) {
      const p = await seite({ verarbeitungen: daten });
      assert.equal(p.get('kiaPruefungVvz')().fazit, fazit);
      p.close();
    }
  });
});

describe('need for impact assessments', () => {
  it('finds the hints in words and marks, and counts records with an assessment as done', async () => {
    const faelle = [
      ['v-0001', { zweck_beschreibung: 'Jährliche Leistungsbewertung der Beschäftigten' }, ['systematische Bewertung oder Profiling (lit. a)']],
      ['v-0002', { bezeichnung: 'Videoüberwachung Lager' }, ['systematische Überwachung (lit. c)']],
      ['v-0003', { datenkategorien_keys: ['gesundheit'] }, ['besondere Datenkategorien nach Art. 9 oder 10 (lit. b)']],
      ['v-0004', { datenkategorien_keys: ['strafurteile'], zweck_beschreibung: '', zweck: 'Abrechnung' }, ['besondere Datenkategorien nach Art. 9 oder 10 (lit. b)']],
      ['v-0005', { besondere_kategorien_bemerkung: 'Keine' }, ['besondere Kategorien im Verzeichnis vermerkt (lit. b)']],
      ['v-0006', { dsfa_erforderlich: true }, ['im Verzeichnis als DSFA-pflichtig markiert']],
      ['v-0007', { dsfa_erforderlich: 'JA' }, ['im Verzeichnis als DSFA-pflichtig markiert']],
      ['v-0008', { dsfa_erforderlich: 'nein' }, null],
      ['v-0009', { zweck: 'Scoring der Kunden', zweck_beschreibung: '' }, ['systematische Bewertung oder Profiling (lit. a)']],
      ['v-0010', { zweck_beschreibung: 'Leistungsbewertung' }, ['DSFA liegt vor — Aktualität prüfen']],
    ];
    const verarbeitungen = faelle.map(([id, aenderung]) => ({ ...VOLL, id, zweck_beschreibung: 'Abrechnung', ...aenderung }));
    const page = await seite({ verarbeitungen, dsfa: [{ id: 'dsfa-0001', verarbeitung_id: 'v-0010' }] });
    const ergebnis = page.get('kiaPruefungDsfa')();
    assert.deepEqual(JSON.parse(JSON.stringify(fehlend(ergebnis))), Object.fromEntries(faelle.filter(([, , f]) => f).map(([id, , f]) => [id, f])));
    const erledigt = ergebnis.zeilen.find((z) => z.id === 'v-0010');
    assert.deepEqual([erledigt.anzahl, erledigt.erledigt], [0, true]);
    assert.equal(ergebnis.fazit, 'Bei 8 Verarbeitung(en) liegen Indizien für eine DSFA-Pflicht vor, ohne dass eine DSFA dokumentiert ist. Die Indizien sind Stichworte aus der Beschreibung und ersetzen keine Prüfung im Einzelfall.');
    page.close();

    const ohne = await seite({ verarbeitungen: [{ ...VOLL, id: 'v-0001' }] });
    assert.equal(ohne.get('kiaPruefungDsfa')().fazit, 'Es wurden keine Verarbeitungen ohne DSFA gefunden, die die Kriterien erkennbar erfuellen.');
    ohne.close();
  });
});

describe('gaps in the measures', () => {
  it('counts everything not complete or not applicable as open, up to 40 rows', async () => {
    const page = await seite({});
    const katalog = page.json('TOM_KATALOG');
    const alle = (status) => Object.fromEntries(katalog.map((m) => [m.key, { status }]));
    const faelle = [
      ['nothing rated', {}, 40, `${katalog.length} Maßnahme(n) sind nicht als umgesetzt dokumentiert (Reifegrad 0 Prozent). Angezeigt werden die ersten 40.`],
      ['all complete', alle('vollstaendig'), 0, 'Alle Maßnahmen des Katalogs sind als umgesetzt dokumentiert (Reifegrad 100 Prozent).'],
      ['all not applicable', alle('na'), 0, 'Alle Maßnahmen des Katalogs sind als umgesetzt dokumentiert.'],
      ['one open, one unknown', { ...alle('vollstaendig'), [katalog[0].key]: { status: 'teilweise' }, [katalog[1].key]: { status: 'seltsam' }, [katalog[2].key]: { status: 'na' } }, 2, null],
    ];
    for (const [was, toms, zeilen, fazit] of faelle) {
      page.set('db.toms', toms);
      const e = page.get('kiaPruefungTom')();
      assert.equal(e.zeilen.length, zeilen, was);
      if (fazit) assert.equal(e.fazit, fazit, was);
    }
    const e = page.get('kiaPruefungTom')();
    assert.deepEqual(JSON.parse(JSON.stringify(e.zeilen[0])), { objekt: katalog[0].name, id: katalog[0].key, fehlend: ['Zutrittskontrolle nicht vollständig als umgesetzt dokumentiert'], anzahl: 1 });
    assert.equal(e.geprueft, `${katalog.length} Maßnahme(n) im Katalog`);
    page.close();
  });
});

describe('the result dialog', () => {
  it('shows the checks without a model, the findings as text, and the classification only with one', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', status: 'aktiv', bezeichnung: '<img src=x onerror="window.__boese=1">' }] });
    page.get('go')('verarbeitungen');
    await bis(() => page.document.getElementById('kiaPruef_vvz'), 'the check button');
    assert.equal(page.document.getElementById('btnNeueVerarbeitung').nextElementSibling.id, 'kiaPruef_vvz');
    assert.equal(page.text('#kiaPruef_vvz'), '🔍 Verzeichnis prüfen');
    await klick(page, '#kiaPruef_vvz');
    assert.equal(page.text('#kiaPruefDialogTitel'), 'Vollständigkeit des Verarbeitungsverzeichnisses');
    assert.equal(page.text('#kiaPruefDialog .note'), 'Art. 30 DSGVO · geprüft: 1 aktive Verarbeitung(en)');
    assert.equal(page.document.querySelector('#kiaPruefDialog img'), null);
    assert.match(page.text('#kiaPruefDialog tbody td'), /^<img src=x/);
    assert.equal(page.document.getElementById('kiaEinordnen'), null, 'no classification without a model');
    await klick(page, '[data-aktion="kia.pruefSchliessen"]');
    assert.equal(page.document.getElementById('kiaPruefDialog'), null);

    for (const [modul, knopf] of [['dsfa', 'kiaPruef_dsfa'], ['risiko_tom', 'kiaPruef_tom']]) {
      page.get('go')(modul);
      await bis(() => page.document.getElementById(knopf), knopf);
      await klick(page, `#${knopf}`);
      assert.ok(page.document.getElementById('kiaPruefDialog'), modul);
      page.get('kiaPruefSchliessen')();
    }
    assert.equal(page.window.__boese, undefined);
    page.close();
  });

  it('draws a page of findings at a time and turns to the next inside the dialog', async () => {
    const verarbeitungen = Array.from({ length: 150 }, (_, i) => ({ id: `v-${String(i + 1).padStart(4, '0')}`, status: 'aktiv', bezeichnung: `V${i + 1}` }));
    const page = await seite({ verarbeitungen });
    page.get('kiaBereichspruefungOeffnen')('vvz');
    const zeilen = () => [...page.document.querySelectorAll('#kiaPruefTabelle tbody tr')].map((tr) => tr.cells[0].textContent);
    const N = page.get('ZEILEN_JE_SEITE');
    assert.equal(zeilen().length, N);
    assert.match(page.text('#kiaPruefTabelle'), new RegExp(`… und ${150 - N} weitere`));
    await klick(page, '#kiaPruefTabelle [data-schritt="1"]');
    assert.ok(page.document.getElementById('kiaPruefDialog'), 'the dialog stays');
    assert.deepEqual([zeilen()[0], zeilen().length], [`V${N + 1}`, Math.min(N, 150 - N)]);
    page.close();
  });

  it('asks the model to classify the findings and shows its answer as text', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', status: 'aktiv', bezeichnung: 'Lohn' }] }, { llm_provider: 'ollama' });
    const fragen = [];
    let antwort = { text: '<b>eins</b>\nzwei', tokens: 3, latency_ms: 4, error: null };
    page.window.llmChat = async (frage) => {
      fragen.push(frage);
      return typeof antwort === 'function' ? antwort() : antwort;
    };
    page.get('kiaBereichspruefungOeffnen')('vvz');
    await klick(page, '#kiaEinordnen');
    assert.equal(fragen[0].temperature, 0.3);
    assert.match(fragen[0].system, /^Du bist Datenschutzbeauftragter\. Du ordnest eine bereits durchgefuehrte, regelbasierte Pruefung fachlich ein\./);
    assert.equal(fragen[0].user, 'Pruefung: Vollständigkeit des Verarbeitungsverzeichnisses (Art. 30 DSGVO)\nErgebnis: 1 von 1 Verarbeitung(en) haben Lücken bei den Pflichtangaben.\n\n'
      + 'Befunde:\n- Lohn: Zweck (Art. 30 Abs. 1 lit. b); Rechtsgrundlage (Art. 6 DSGVO); Betroffene (Art. 30 Abs. 1 lit. c); Datenkategorien (Art. 30 Abs. 1 lit. c); Empfänger (Art. 30 Abs. 1 lit. d); Löschfrist (Art. 30 Abs. 1 lit. f)\n\n'
      + 'Ordne ein: Wie dringend ist das, in welcher Reihenfolge sollte vorgegangen werden, und welches Risiko besteht bei Untaetigkeit?');
    const box = page.document.querySelector('#kiaEinordnung .kia-einordnung p');
    assert.equal(box.textContent, '<b>eins</b>\nzwei');
    assert.equal(box.querySelector('b'), null);

    antwort = { text: '', error: 'Ollama HTTP 500' };
    await klick(page, '#kiaEinordnen');
    assert.equal(page.text('#kiaEinordnungFehler'), 'Einordnung nicht möglich: Ollama HTTP 500');

    let freigeben;
    antwort = () => new Promise((r) => { freigeben = r; });
    page.document.getElementById('kiaEinordnen').click();
    await bis(() => freigeben, 'the request');
    page.get('kiaPruefSchliessen')();
    freigeben({ text: 'zu spät', error: null });
    await ruhe(page);
    assert.equal(page.document.getElementById('kiaPruefDialog'), null);
    assert.equal(page.document.getElementById('kiaEinordnung'), null);
    page.close();
  });
});
