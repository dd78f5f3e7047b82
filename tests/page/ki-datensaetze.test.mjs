import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage, ruhe } from './harness.mjs';

const DATEN = {
  firma: { name: 'Muster GmbH' },
  avs: [{ id: 'av-0001', name: 'Lohnbüro AG', anschrift: 'Hafenweg 3, Hamburg', pruefrechte: 'Vor-Ort-Prüfung jährlich', drittland: true, drittland_laender: '',
    notiz: 'Alt', pruefpunkte: { pp_gegenstand: 'ok' } }],
  verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohnabrechnung', status: 'aktiv', zweck_beschreibung: 'Abrechnung der Vergütung',
    rechtsgrundlage_keys: ['art6_1b', 'bdsg_26'], datenkategorien_keys: ['stammdaten', 'zahlungsdaten'], betroffene: ['Mitarbeiter'],
    loeschregel_keys: ['lr_buchungsbelege', 'lr_gibt_es_nicht'], loeschfrist_text: '' }],
  dsfa: [{ id: 'dsfa-0001', titel: '', verarbeitung_id: 'v-0001', massnahmen: ['m-pseudo'], risiken: [], notwendigkeit: { rechtsgrundlage: 'Vertrag', zweckbindung: '', minimierung: '' } }],
};

async function seite({ modell, fail = {}, daten = DATEN } = {}) {
  const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify({ meta: { llm_provider: 'ollama' }, ...daten }) }, fail });
  const page = await loadPage({ host });
  const fragen = [];
  page.window.llmChat = async (frage) => {
    fragen.push(frage);
    return { text: JSON.stringify(await modell(frage)), error: null };
  };
  return { page, host, fragen };
}

function oeffnen(page, type, id, tab) {
  const modul = { av: 'adv', dsfa: 'dsfa', verarbeitung: 'verarbeitungen' }[type];
  page.window.eval(`currentModule = '${modul}'; currentEditor = { type: '${type}', id: '${id}' };${tab ? ` vvzEditorTab = '${tab}';` : ''} render()`);
}

// Asks for the proposal and waits for its rows; `abwaehlen` are unticked before taking over.
async function vorschlagen(page, knopf, { eingabe = '', abwaehlen = [], dialog = () => {} } = {}) {
  await bis(() => page.document.getElementById(knopf), knopf);
  page.document.getElementById(knopf).click();
  dialog();
  page.document.getElementById('kiaEingabe').value = eingabe;
  page.document.getElementById('kiaErzeugen').click();
  await bis(() => page.document.querySelector('[data-kia-feld], #kiaFehler'), 'the proposal');
  for (const key of abwaehlen) page.document.querySelector(`[data-kia-feld="${key}"]`).checked = false;
}

async function uebernehmen(page) {
  page.document.getElementById('kiaUebernehmen').click();
  await bis(() => !page.document.getElementById('kiaDialog') || !page.document.getElementById('kiaUebernahmeFehler').hidden, 'the take-over');
  await ruhe(page);
}

const gespeichert = (host) => JSON.parse(host.files['privanto-data.json']);

describe('the helpers of the record assistants', () => {
  it('append, build blocks, read scale values and find the open record', async () => {
    const { page } = await seite({ modell: () => ({}) });
    const anhaengen = page.get('kiaAnhaengen');
    assert.deepEqual([anhaengen(' Alt ', '  '), anhaengen('', ' Neu '), anhaengen('Alt', 'Neu')], ['Alt', 'Neu', 'Alt\n\nNeu']);
    const block = page.get('kiaBlockText');
    assert.equal(block('Kopf', [['A', ' eins '], ['B', '  '], ['C', 'drei']]), 'Kopf\n\nA:\neins\n\nC:\ndrei');
    assert.equal(block('Kopf', [['A', ''], ['B', undefined]]), '');
    const skala = page.get('kiaSkalenwert');
    assert.deepEqual(['4', '4 (hoch)', '0', '7', 'hoch', '2-3', '3 von 5', 4, ''].map(skala), [4, 4, 0, 5, 0, 0, 0, 4, 0]);
    const offen = page.get('kiaOffenerDatensatz');
    oeffnen(page, 'av', 'av-0001');
    assert.equal(offen('av', 'avs').name, 'Lohnbüro AG');
    assert.equal(offen('dsfa', 'dsfa'), null, 'another editor type');
    oeffnen(page, 'av', 'av-0099');
    assert.equal(offen('av', 'avs'), null, 'an id that is gone');
    page.close();
  });
});

describe('the three assistants', () => {
  it('tell the model the record, its catalogues and scales, and complete the record without overwriting', async () => {
    const antworten = {
      avvertrag: { gegenstand: 'Lohnabrechnung', art_zweck: 'Abrechnung', datenkategorien: ['Name', 'Bankverbindung'], betroffene: 'Beschäftigte', dauer: 'unbefristet',
        unterauftragsverarbeiter: '', drittland: 'nein', drittland_laender: 'USA', pruefrechte: 'Neu formulierte Prüfrechte', pflichtinhalte: '- lit. a Weisung' },
      dsfavorschlag: { risiko_1_beschreibung: 'Offenlegung der Gehälter', risiko_1_w: '4 (hoch)', risiko_1_s: '3', risiko_2_beschreibung: 'Fehlbuchung', risiko_2_w: '2-3', risiko_2_s: '7',
        risiko_3_beschreibung: '', abhilfemassnahmen: 'm-pseudo, m-pseudo; m-gibt-es-nicht', notwendigkeit_rechtsgrundlage: 'Art. 6 Abs. 1 lit. b', notwendigkeit_zweckbindung: 'Erforderlich', notwendigkeit_minimierung: '' },
      loeschfrist: { frist: '10 Jahre', startzeitpunkt: 'Ende des Jahres', rechtsgrundlage_aufbewahrung: '§ 147 Abs. 1 AO', begruendung: 'Buchungsbelege', loeschverfahren: 'Löschlauf', pruefhinweis: '' },
    };
    let laufend = 'avvertrag';
    const { page, host, fragen } = await seite({ modell: () => antworten[laufend] });
    const heute = page.get('today')();

    oeffnen(page, 'av', 'av-0001');
    await vorschlagen(page, 'kiaBtn_avvertrag', { eingabe: 'Das Lohnbüro rechnet unsere Gehälter ab.', abwaehlen: ['dauer'] });
    let frage = fragen.at(-1);
    assert.equal(frage.temperature, 0.2);
    for (const teil of ['Dienstleister und Leistung:\nDas Lohnbüro rechnet unsere Gehälter ab.\n\nVerantwortlicher: Muster GmbH',
      'Im Datensatz erfasster Auftragsverarbeiter: Lohnbüro AG\nAnschrift: Hafenweg 3, Hamburg', 'Diese Prüfpunkte führt das Programm für Art. 28 DSGVO:\n- ']) {
      assert.ok(frage.user.includes(teil), teil);
    }
    const kategorien = page.json('VVZ_DATENKATEGORIEN').slice(0, 40).map((k) => k.label).join(', ');
    assert.ok(frage.user.includes(`Verfügbare Datenkategorien (bevorzugt verwenden): ${kategorien}`));
    const punkte = page.json('ADV_PRUEFPUNKTE');
    for (const pp of punkte) assert.ok(frage.user.includes(`- ${pp.text}${pp.rechtsbezug && pp.rechtsbezug !== '—' ? ` [${pp.rechtsbezug}]` : ''}\n`), pp.key);
    await uebernehmen(page);
    let a = gespeichert(host).avs[0];
    assert.equal(a.notiz, `Alt\n\nKI-Entwurf vom ${heute}, fachlich zu prüfen:\n\nGegenstand des Vertrages (Art. 28 Abs. 3 Satz 1):\nLohnabrechnung\n\nArt und Zweck der Verarbeitung:\nAbrechnung\n\nArt der personenbezogenen Daten:\nName, Bankverbindung\n\nKategorien betroffener Personen:\nBeschäftigte\n\nPflichtinhalte nach Art. 28 Abs. 3 — am Vertragstext abzuarbeiten:\n- lit. a Weisung`);
    assert.deepEqual([a.pruefrechte, a.drittland, a.drittland_laender, a.pruefpunkte, a.ki_entwurf, a.ki_erzeugt_am],
      ['Vor-Ort-Prüfung jährlich', true, '', { pp_gegenstand: 'ok' }, true, heute], '"nein" leaves the flag as it was');
    assert.equal(gespeichert(host).audit_log.at(-1).action, 'KI-Assistent: Pflichtinhalte nach Art. 28 als Entwurf ergänzt');
    assert.equal(page.text('#toast'), 'Entwurf in die Notiz übernommen. Prüfpunkte nach Art. 28 bitte am Vertragstext setzen.');
    assert.match(page.text('.editor-head h2'), /KI-Entwurf/);

    antworten.avvertrag = { ...antworten.avvertrag, drittland: ' JA ', drittland_laender: 'USA' };
    await vorschlagen(page, 'kiaBtn_avvertrag', { eingabe: 'Das Lohnbüro rechnet unsere Gehälter ab.' });
    await uebernehmen(page);
    a = gespeichert(host).avs[0];
    assert.deepEqual([a.drittland, a.drittland_laender], [true, 'USA'], '"ja" fills the empty countries');

    laufend = 'dsfavorschlag';
    oeffnen(page, 'dsfa', 'dsfa-0001');
    await vorschlagen(page, 'kiaBtn_dsfavorschlag', {
      dialog() {
        assert.equal(page.document.getElementById('kiaAuswahl').value, 'v-0001', 'preselected with the assessment\'s record');
        assert.equal(page.document.querySelector('#kiaAuswahl option[value="v-0001"]').textContent, 'Lohnabrechnung (aktiv)');
      },
    });
    frage = fragen.at(-1);
    const skala = (name) => page.json(name).map((s) => `${s.n} = ${s.kurz}: ${s.text}`).join('\n');
    for (const teil of ['- Bezeichnung: Lohnabrechnung', '- Zweck: Abrechnung der Vergütung',
      '- Rechtsgrundlage: Art. 6 Abs. 1 lit. b DSGVO — Vertragserfüllung / vorvertragliche Maßnahmen; § 26 BDSG — Beschäftigungskontext',
      '- Datenkategorien: Stammdaten (Name, Anschrift, Geburtsdatum), Zahlungs- und Kontodaten', '- Betroffene: Mitarbeiter', '- Empfänger: (nicht erfasst)',
      '- Besondere Kategorien: (kein Vermerk)', `Eintrittswahrscheinlichkeit — verbindliche Skala:\n${skala('RISIKO_SKALA_WS')}`, `Schwere — verbindliche Skala:\n${skala('RISIKO_SKALA_AW')}`,
      'Maßnahmen-Katalog (nur diese Schlüssel sind zulässig):\nm-verschl-ruhe = Kryptografie: Verschlüsselung ruhender Daten (AES-256, at-rest).']) {
      assert.ok(frage.user.includes(teil), teil);
    }
    await uebernehmen(page);
    const d = gespeichert(host).dsfa[0];
    assert.equal(d.titel, 'DSFA: Lohnabrechnung');
    assert.deepEqual(d.risiken.map(({ id, ...rest }) => [/^r-ki-\d+-[12]$/.test(id), rest]), [
      [true, { beschreibung: 'Offenlegung der Gehälter', w_vor: 4, s_vor: 3, w_nach: 0, s_nach: 0, massnahmen_ids: [], ki_entwurf: true }],
      [true, { beschreibung: 'Fehlbuchung', w_vor: 0, s_vor: 5, w_nach: 0, s_nach: 0, massnahmen_ids: [], ki_entwurf: true }]]);
    assert.deepEqual(d.massnahmen, ['m-pseudo']);
    assert.deepEqual(d.notwendigkeit, { rechtsgrundlage: 'Vertrag\n\nArt. 6 Abs. 1 lit. b', zweckbindung: 'Erforderlich', minimierung: '' });
    assert.equal(page.text('#toast'), '2 Risiko(en) und 0 Maßnahme(n) übernommen. 1 unbekannte(r) Maßnahmenschlüssel verworfen. Bewertung nach Maßnahmen bitte selbst setzen.');

    laufend = 'loeschfrist';
    for (const lauf of [1, 2]) {
      oeffnen(page, 'verarbeitung', 'v-0001', 'sicherheit');
      await vorschlagen(page, 'kiaBtn_loeschfrist');
      if (lauf === 1) {
        assert.ok(fragen.at(-1).user.includes('Schon zugewiesene Regeln aus dem Löschkonzept (nicht widersprechen):\n- Buchungsbelege: 10 Jahre, Beginn Rechnungs-/Belegdatum, Grundlage § 147 AO / § 257 HGB (10 Jahre)\n'));
        assert.ok(!fragen.at(-1).user.includes('lr_gibt_es_nicht'));
      }
      await uebernehmen(page);
    }
    const v = gespeichert(host).verarbeitungen[0];
    const block = `KI-Entwurf vom ${heute}, fachlich zu prüfen:\n\nAufbewahrungsfrist:\n10 Jahre\n\nBeginn der Frist:\nEnde des Jahres\n\nRechtsgrundlage der Aufbewahrung:\n§ 147 Abs. 1 AO\n\nBegründung:\nBuchungsbelege\n\nLöschverfahren:\nLöschlauf`;
    assert.equal(v.loeschfrist_text, `${block}\n\n${block}`);
    assert.deepEqual(v.loeschregel_keys, ['lr_buchungsbelege', 'lr_gibt_es_nicht'], 'no rule assigned');
    page.close();
  });

  it('need an open record, at the start and at the take-over', async () => {
    const { page, host } = await seite({ modell: () => ({ frist: '10 Jahre' }) });
    for (const [fn, meldung] of [['kiaAvVertragEntwerfen', 'Bitte zuerst einen AV-Vertrag öffnen.'], ['kiaDsfaVorschlag', 'Bitte zuerst eine DSFA öffnen.'],
      ['kiaLoeschfristBegruenden', 'Bitte zuerst eine Verarbeitung öffnen.']]) {
      page.get(fn)();
      assert.equal(page.text('#toast'), meldung);
      assert.equal(page.document.getElementById('kiaDialog'), null);
    }
    oeffnen(page, 'verarbeitung', 'v-0001', 'sicherheit');
    await vorschlagen(page, 'kiaBtn_loeschfrist');
    page.window.eval("currentEditor = null; render()");
    await uebernehmen(page);
    assert.equal(page.text('#toast'), 'Die Verarbeitung ist nicht mehr geöffnet. Nichts übernommen.');
    assert.equal(host.calls.some((c) => c.cmd === 'save_db'), false);
    assert.equal(page.json('db.verarbeitungen[0].loeschfrist_text'), '');
    page.close();
  });

  it('put the record back as it was when the save is refused or fails, and keep the dialog open', async () => {
    for (const [wie, vorbereiten, grund] of [
      ['read-only', (page) => { page.window.SYS_LOCK = { readOnly: true, ownerName: 'Bert' }; }, /^Übernahme fehlgeschlagen: Nur-Lese-Modus: /],
      ['host fails', (page, host) => { host.fail.save_db = 'Datenträger voll'; }, /^Übernahme fehlgeschlagen: Datenträger voll$/],
    ]) {
      const { page, host } = await seite({ modell: () => ({ risiko_1_beschreibung: 'Offenlegung', risiko_1_w: '3', risiko_1_s: '3', abhilfemassnahmen: 'm-verschl-ruhe', notwendigkeit_zweckbindung: 'Neu' }) });
      oeffnen(page, 'dsfa', 'dsfa-0001');
      const vorher = page.json('db.dsfa[0]');
      await vorschlagen(page, 'kiaBtn_dsfavorschlag');
      vorbereiten(page, host);
      await uebernehmen(page);
      assert.deepEqual(page.json('db.dsfa[0]'), vorher, wie);
      assert.match(page.text('#kiaUebernahmeFehler'), grund, wie);
      assert.ok(page.document.getElementById('kiaDialog'), `${wie}: the dialog stays`);
      assert.ok(!(page.db().audit_log || []).some((e) => e.action.startsWith('KI-Assistent')), `${wie}: no audit entry`);
      page.close();
    }
  });
});
