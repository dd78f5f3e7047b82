import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';
import { datei, eingeben, fakeHost, gespeichert, klick, loadPage, ruhe } from './harness.mjs';

async function seite(daten, optionen = {}) {
  return loadPage({ host: fakeHost({ files: datei(daten) }), antwort: 'ja', ...optionen });
}

async function tiaTab(page, id = 'av-0001') {
  page.get('go')('adv');
  page.set('avEditorTab', 'tia');
  page.set('currentEditor', { type: 'av', id });
  page.get('render')();
  await ruhe(page);
}

async function anonymTab(page, id = 'v-0001') {
  page.get('go')('verarbeitungen');
  page.set('vvzEditorTab', 'anonymisierung');
  page.set('currentEditor', { type: 'verarbeitung', id });
  page.get('render')();
  await ruhe(page);
}

const text = (page, sel) => page.text(sel).replace(/\s+/g, ' ');
const aktionen = (page) => gespeichert(page).audit_log.map((e) => e.action);

describe('the shape of assessments and evidence', () => {
  it('completes what is missing and keeps what is there, once and for all', async () => {
    const page = await seite({
      avs: [{ id: 'av-0001' }, { id: 'av-0002', tia: { assessor: 'Eva', zusatzmassnahmen: 'x' } }, { id: 'av-0003', tia: 'kaputt' },
        { id: 'av-0004', tia: { zugriffsbefugnisse_behoerden: { fisa702: true }, ergebnis: 'unzulaessig' } }, 'kein Objekt'],
      verarbeitungen: [{ id: 'v-0001' }, { id: 'v-0002', anonymisierung: { aktiv: true, herkunft_kategorie: 'bioproben', nachweise: null } }],
    });
    const daten = page.db();
    const leerTia = page.get('emptyTia')();
    const [a1, a2, a3, a4, fremd] = daten.avs;
    assert.deepEqual(a1.tia, JSON.parse(JSON.stringify(leerTia)));
    assert.equal(a2.tia.assessor, 'Eva');
    assert.deepEqual(a2.tia.zugriffsbefugnisse_behoerden, { fisa702: false, eo12333: false, cloud_act: false, national_security_letters: false, fisc: false, sonstige: [] });
    assert.deepEqual(a2.tia.zusatzmassnahmen, []);
    assert.equal(a3.tia.assessor, '');
    assert.deepEqual([a4.tia.zugriffsbefugnisse_behoerden, a4.tia.ergebnis, a4.tia.wiedervorlage_datum], [{ fisa702: true }, 'unzulaessig', ''],
      'given flags stay as they are');
    assert.equal(fremd, 'kein Objekt');
    const [v1, v2] = daten.verarbeitungen;
    assert.deepEqual(v1.anonymisierung, JSON.parse(JSON.stringify(page.get('emptyAnonymisierung')())));
    assert.deepEqual([v2.anonymisierung.aktiv, v2.anonymisierung.herkunft_kategorie, v2.anonymisierung.nachweise, v2.anonymisierung.reid_kriterien_erledigt],
      [true, 'bioproben', [], []]);
    page.get('vorrangTiaAnonymEnsureSchema')();
    assert.deepEqual(page.db(), daten, 'twice is once');
    page.close();
  });
});

describe('the transfer impact assessment', () => {
  it('asks for the US laws of a US recipient and stores further laws as a list', async () => {
    const faelle = [['US', false, true], ['usa', false, true], ['us', false, true], ['DE', true, true], ['DE', false, false], ['', false, false]];
    for (const [land, usPerson, us] of faelle) {
      const page = await seite({ avs: [{ id: 'av-0001', name: 'Empfänger', tia: { empfaenger_land: land, empfaenger_ist_uspersonrelated: usPerson } }] });
      page.set('tiaSchritt', 2);
      await tiaTab(page);
      assert.equal(page.text('.tia-schritt h4'), us ? 'Schritt 2 — US-Behördenzugriffe' : 'Schritt 2 — Behördenzugriffe (Nicht-US)', `${land} ${usPerson}`);
      assert.equal(page.document.querySelectorAll('[data-eingabe="tia.usGesetz"]').length, us ? 5 : 0);
      page.close();
    }

    const page = await seite({ avs: [{ id: 'av-0001', name: 'Cloud Inc.', tia: { empfaenger_land: 'US' } }] });
    page.set('tiaSchritt', 2);
    await tiaTab(page);
    eingeben(page, '[data-gesetz="fisa_702"]', true);
    await ruhe(page);
    const feld = page.document.querySelector('[data-tia="zugriffsbefugnisse_behoerden.sonstige"]');
    for (const teil of ['Cyber', 'Cybersecurity Law CN, , SORM RU']) eingeben(page, '[data-tia="zugriffsbefugnisse_behoerden.sonstige"]', teil);
    assert.equal(page.get('dirty'), true, 'typing is in the record before the field is left');
    feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
    await ruhe(page);
    const tia = gespeichert(page).avs[0].tia;
    assert.deepEqual(tia.zugriffsbefugnisse_behoerden.sonstige, ['Cybersecurity Law CN', 'SORM RU']);
    assert.equal(tia.zugriffsbefugnisse_behoerden.fisa702, true);
    assert.deepEqual(aktionen(page), ['TIA US-Zugriff aktualisiert: Cloud Inc.', 'TIA aktualisiert: Cloud Inc.'], 'a typed text is one entry');
    page.close();
  });

  it('shows honest review and result tags and sets the review a year on', async () => {
    const page = await seite({ avs: [{ id: 'av-0001', name: 'A' }] });
    const jetzt = new page.window.Date(2026, 11, 16, 15, 30);
    const tag = (datum) => {
      const markup = String(page.get('tiaWiedervorlageTag')({ wiedervorlage_datum: datum }, jetzt));
      return markup ? page.window.document.createRange().createContextualFragment(markup).textContent : '';
    };
    const faelle = [['2027-02-14', '2 Monat(e) offen'], ['2026-12-26', '10 Tag(e) offen'], ['2026-12-16', '0 Tag(e) offen'], ['2026-12-15', 'überfällig'],
      ['', ''], ['2026-02-30', ''], ['demnächst', ''], ['2026-12-26T10:00', '']];
    for (const [datum, erwartet] of faelle) assert.equal(tag(datum), erwartet, datum);
    assert.equal(page.get('tiaMonateBisWiedervorlage')({ wiedervorlage_datum: '2026-12-26' }, jetzt), 0);
    assert.equal(page.get('tiaInZwoelfMonaten')(new page.window.Date(2028, 1, 29, 12)), '2029-03-01');

    const farbe = (ergebnis) => {
      const el = page.window.document.createRange().createContextualFragment(String(page.get('tiaErgebnisTag')({ ergebnis }))).querySelector('.tag');
      return [el.textContent, el.className];
    };
    assert.deepEqual(['transfer_zulaessig', 'zusatzmassnahmen_erforderlich', 'unzulaessig', ''].map(farbe), [
      ['Transfer zulässig', 'tag green'], ['Zusatzmaßnahmen erforderlich', 'tag orange'], ['Transfer unzulässig', 'tag red'], ['noch nicht bewertet', 'tag orange']]);

    page.set('tiaSchritt', 4);
    await tiaTab(page);
    eingeben(page, '[data-tia="ergebnis"]', 'unzulaessig');
    await ruhe(page);
    assert.equal(page.text('#tiaErgebnisTag'), 'Transfer unzulässig', 'the heading follows the result');
    await klick(page, '#btnTiaZwoelfMonate');
    const jahr = new Date();
    const erwartet = page.get('tiaInZwoelfMonaten')();
    assert.equal(gespeichert(page).avs[0].tia.wiedervorlage_datum, erwartet);
    assert.ok(erwartet.startsWith(String(jahr.getFullYear() + 1)));
    assert.match(text(page, '.tia-fuss'), /Wiedervorlage: \d\d\.\d\d\.\d{4} 1[12] Monat\(e\) offen/);
    assert.equal(aktionen(page).at(-1), 'TIA Wiedervorlage 12 Monate: A');
    page.close();
  });

  it('reads odd shapes from a hand-edited file as empty lists', async () => {
    const page = await seite({ avs: [{ id: 'av-0001', name: 'A', tia: { empfaenger_land: 'us', zugriffsbefugnisse_behoerden: { sonstige: 'SORM' }, zusatzmassnahmen: ['tm_pseudonymisierung', 7] } }] });
    for (const schritt of [1, 2, 3, 4]) {
      page.set('tiaSchritt', schritt);
      await tiaTab(page);
      assert.match(page.text('.tia-schritt h4'), new RegExp(`^Schritt ${schritt} `));
      if (schritt === 2) assert.equal(page.document.querySelector('[data-tia="zugriffsbefugnisse_behoerden.sonstige"]').value, '');
      if (schritt === 3) assert.equal(page.document.querySelector('[value="tm_pseudonymisierung"]').checked, true);
    }
    const teile = page.get('tiaBerichtTeile')(page.get('db').avs[0]).map(String).join('');
    assert.ok(!teile.includes('Sonstige Zugriffsnormen'));
    page.close();
  });
});

describe('the anonymisation evidence', () => {
  it('warns for special categories not safely anonymised, on the tab only while active', async () => {
    const faelle = [
      ['bioproben', 'gering', true, true, true],
      ['bioproben', 'ausgeschlossen', true, false, false],
      ['bioproben', '', true, false, false],
      ['kundendaten', 'hoch', true, false, false],
      ['bioproben', 'mittel', false, false, true],
      ['unbekannt', 'hoch', true, false, false],
    ];
    for (const [herkunft, risiko, aktiv, aufDemTab, imBericht] of faelle) {
      const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Studie', anonymisierung: { aktiv, herkunft_kategorie: herkunft, reidentifikations_risiko: risiko } }] });
      await anonymTab(page);
      const fall = `${herkunft} ${risiko} ${aktiv}`;
      assert.equal(page.document.querySelector('#vvzAnonymTab .card-danger') !== null, aufDemTab, fall);
      assert.equal(page.document.querySelector('[data-anon="herkunft_kategorie"]') !== null, aktiv, `${fall}: the form only while active`);
      const teile = page.get('anonymBerichtTeile')(page.get('db').verarbeitungen[0]).map(String).join('');
      assert.equal(teile.includes('Warnhinweis'), imBericht, fall);
      page.close();
    }
  });

  it('redraws on the fields that show parts, saves each edit once and copies with the record', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Studie' }] });
    await anonymTab(page);
    assert.equal(text(page, '#vvzAnonymTab h3'), 'Anonymisierungs-Nachweiskette nicht aktiv');
    eingeben(page, '[data-anon="aktiv"]', true);
    await ruhe(page);
    assert.equal(page.document.activeElement.dataset.anon, 'aktiv', 'the focus stays on the box');
    eingeben(page, '[data-anon="herkunft_kategorie"]', 'genetische_daten');
    eingeben(page, '[data-anon="reidentifikations_risiko"]', 'gering');
    await ruhe(page);
    assert.ok(page.document.querySelector('#vvzAnonymTab .card-danger'));
    for (const teil of ['Motiv', 'Motivated Intruder Test durch zwei Prüfer']) eingeben(page, '[data-anon="reid_bewertung_methodik"]', teil);
    page.document.querySelector('[data-anon="reid_bewertung_methodik"]').dispatchEvent(new page.window.Event('change', { bubbles: true }));
    eingeben(page, '[value="aussortierung"][data-eingabe="anon.kriterium"]', true);
    await ruhe(page);
    assert.deepEqual(aktionen(page), ['Anonymisierung aktualisiert: Studie', 'Anonymisierung aktualisiert: Studie', 'Anonymisierung aktualisiert: Studie',
      'Anonymisierung aktualisiert: Studie', 'Re-Ident-Kriterium aktualisiert: aussortierung']);
    const an = gespeichert(page).verarbeitungen[0].anonymisierung;
    assert.deepEqual([an.reid_bewertung_methodik, an.reid_kriterien_erledigt], ['Motivated Intruder Test durch zwei Prüfer', ['aussortierung']]);

    await page.get('duplicateVerarbeitung')('v-0001');
    await ruhe(page);
    const [original, kopie] = page.get('db').verarbeitungen;
    assert.deepEqual(JSON.parse(JSON.stringify(kopie.anonymisierung)), JSON.parse(JSON.stringify(original.anonymisierung)));
    kopie.anonymisierung.reid_kriterien_erledigt.push('inferenz');
    assert.deepEqual([...original.anonymisierung.reid_kriterien_erledigt], ['aussortierung'], 'the copy has its own evidence');
    page.close();
  });
});

describe('the two reports', () => {
  it('open in LibreOffice and poppler with labels, dashes for what is missing and no unknown measure', async () => {
    const daten = {
      firma: { name: 'Labor Nord GmbH', verantwortlicher: { name: 'Eva Groß' }, dsb: { name: 'Dr. Daten', email: 'dsb@labor.de' } },
      avs: [{ id: 'av-0001', name: 'Cloud Inc.', tia: {
        empfaenger_land: 'US', zugriffsbefugnisse_behoerden: { fisa702: true, cloud_act: true, sonstige: ['Cybersecurity Law CN', 'SORM RU'] },
        zusatzmassnahmen: ['tm_pseudonymisierung', 'gibt_es_nicht'], ergebnis: 'zusatzmassnahmen_erforderlich', wiedervorlage_datum: '2027-06-30',
        verschluesselung_ruhend: 'kunde_haelt_schluessel' } },
      { id: 'av-0002', name: 'Nur Unbekanntes', tia: { zusatzmassnahmen: ['weg_1', 'weg_2'] } }],
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Studie', anonymisierung: { aktiv: false, herkunft_kategorie: 'eigene_quelle', verfahren_typ: 'pseudonymisierung', reidentifikations_risiko: 'hoch', reid_kriterien_erledigt: 'kaputt' } }],
    };
    const page = await seite(daten, { vendor: true });
    const db = page.get('db');
    const datum = page.get('today')().split('-').reverse().join('.');
    assert.equal(await page.get('exportTiaBericht')(db.avs[0]), true);
    await page.get('alsPdf')(() => page.get('exportTiaBericht')(db.avs[0]));
    await page.get('exportTiaBericht')(db.avs[1]);
    await page.get('exportAnonymisierungsNachweis')(db.verarbeitungen[0]);
    await page.get('alsPdf')(() => page.get('exportAnonymisierungsNachweis')(db.verarbeitungen[0]));
    const stamp = page.get('today')();
    const datei = (name) => page.host.files[`exports/${name}`];

    const tia = libreOfficeText(datei(`TIA-Cloud_Inc_${stamp}.docx`));
    for (const zeile of ['Transfer Impact Assessment (TIA)', 'Labor Nord GmbH', 'Auftragsverarbeiter / Empfänger: Cloud Inc.', 'Empfänger-Land: Vereinigte Staaten (USA)',
      'Übermittlungsgrundlage: —', 'FISA §702: einschlägig', 'Executive Order 12333: nicht einschlägig / nicht geprüft', 'CLOUD Act: einschlägig',
      'Sonstige Zugriffsnormen: Cybersecurity Law CN, SORM RU', 'Verschlüsselung ruhend: Kunde hält Schlüssel (BYOK)', 'Pseudonymisierung mit Zuordnung im EWR',
      'Ergebnis: Zusatzmaßnahmen erforderlich', 'Wiedervorlage: 30.06.2027', `Stand: ${datum} · Erstellt mit Kalvera Privanto v2026.4.5`]) {
      assert.ok(tia.split('\n').includes(zeile), `TIA: ${zeile}\n${tia}`);
    }
    assert.ok(!tia.includes('gibt_es_nicht') && !tia.includes('Keine Zusatzmaßnahmen dokumentiert.'));
    assert.ok(libreOfficeText(datei(`TIA-Nur_Unbekanntes_${stamp}.docx`)).split('\n').includes('Keine Zusatzmaßnahmen dokumentiert.'));
    const tiaPdf = pdfText(datei(`TIA-Cloud_Inc_${stamp}.pdf`)).text.replace(/\s+/g, ' ');
    for (const teil of ['Transfer Impact Assessment (TIA)', 'Cybersecurity Law CN, SORM RU', 'Zusatzmaßnahmen erforderlich']) assert.ok(tiaPdf.includes(teil), `TIA PDF: ${teil}`);

    const nachweis = libreOfficeText(datei(`Anonymisierungs-Nachweis_Studie_${stamp}.docx`));
    for (const zeile of ['Nachweis der Anonymisierung / Pseudonymisierung', 'Verarbeitung: Studie', 'Verantwortlicher: Eva Groß', 'Datenschutzbeauftragter: Dr. Daten · dsb@labor.de',
      'Herkunfts-Kategorie: eigene_quelle', 'Art-9-Kategorie: nein', 'Verfahren-Typ: Pseudonymisierung', 'Restrisiko: hoch', 'WP29-Bewertung: —',
      '☐ Aussortierung (Singling out) — Kein Datensatz lässt sich einer einzelnen Person zuordnen oder von allen anderen unterscheiden.']) {
      assert.ok(nachweis.split('\n').includes(zeile), `Nachweis: ${zeile}\n${nachweis}`);
    }
    assert.ok(!nachweis.includes('Warnhinweis'), 'an unknown origin is no special category');
    assert.ok(pdfText(datei(`Anonymisierungs-Nachweis_Studie_${stamp}.pdf`)).text.includes('Nachweis der Anonymisierung'));
    assert.deepEqual(aktionen(page).filter((a) => a.includes('exportiert')), ['TIA-Bericht exportiert: Cloud Inc.', 'TIA-Bericht exportiert: Cloud Inc. (PDF)',
      'TIA-Bericht exportiert: Nur Unbekanntes', 'Anonymisierungs-Nachweis exportiert', 'Anonymisierungs-Nachweis exportiert (PDF)']);
    page.close();
  });

  it('records nothing when the file cannot be written', async () => {
    const host = fakeHost({ files: datei({ avs: [{ id: 'av-0001', name: 'A' }] }), fail: { write_export: 'Keine Berechtigung (os error 13)' } });
    const page = await loadPage({ host, vendor: true });
    await tiaTab(page);
    await klick(page, '#btnTiaBericht');
    assert.equal(page.text('#toast'), 'Export fehlgeschlagen: Keine Berechtigung (os error 13)');
    assert.ok(!(page.db().audit_log || []).some((e) => e.action.startsWith('TIA-Bericht')));
    page.close();
  });
});
