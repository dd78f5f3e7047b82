import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';
import { datei, eingeben, fakeHost, gespeichert, klick, loadPage } from './harness.mjs';

const seite = (daten, { vendor = false, before } = {}) => loadPage({ host: fakeHost({ files: datei(daten) }), vendor, before, antwort: 'ja' });

// Types into the fields as a user does: the value, then the events typing fires.
function setzen(page, werte) {
  for (const [id, wert] of Object.entries(werte)) {
    const el = page.document.getElementById(id);
    assert.ok(el, id);
    if (el.type === 'checkbox') el.checked = wert;
    else el.value = wert;
    for (const art of ['input', 'change']) el.dispatchEvent(new page.window.Event(art, { bubbles: true }));
  }
}


describe('employee and request ids', () => {
  it('count only their own form and never hand out a deleted number again', async () => {
    for (const [mitarbeiter, erwartet] of [[[{ id: 'ma-9999' }], 'ma-10000'], [[{ id: 'MA-7' }, { id: 'ma-x' }], 'ma-0001']]) {
      const page = await seite({ mitarbeiter });
      assert.equal(page.get('neuerMitarbeiter')().id, erwartet);
      page.close();
    }
    const page = await seite({ mitarbeiter: [{ id: 'ma-0001', name: 'A' }, { id: 'ma-0002', name: 'B' }], schulungen: [{ id: 'sch-0001', datum: '2026-12-01', teilnehmer_ids: ['ma-0002'] }] });
    page.get('go')('mitarbeiter');
    page.set('currentEditor', { type: 'mitarbeiter', id: 'ma-0002' });
    page.get('render')();
    await klick(page, '[data-aktion="ma.loeschen"]');
    page.get('go')('mitarbeiter');
    await klick(page, '#btnNeuerMitarbeiter');
    await page.get('saveDb')();
    const danach = gespeichert(page);
    assert.deepEqual(danach.mitarbeiter.map((m) => m.id), ['ma-0001', 'ma-0003']);
    assert.deepEqual(danach.schulungen[0].teilnehmer_ids, ['ma-0002'], 'the training keeps the deleted participant');
    assert.equal(page.get('schulungFaellig')(danach.mitarbeiter[1]).warum, 'Noch nie geschult', 'the newcomer inherits no training');
    assert.deepEqual(danach.audit_log.map((e) => e.action), ['Mitarbeiter gelöscht: ma-0002', 'Mitarbeiter angelegt: ma-0003']);
    page.close();
  });
});

describe('employee and training editors', () => {
  it('take the fields over, default the interval and keep participants that are not offered', async () => {
    const page = await seite({
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn' }, { id: 'v-0002' }],
      mitarbeiter: [{ id: 'ma-0001', vorname: 'Anna', name: 'Alt', austritt_am: '2026-06-30' }, { id: 'ma-0002', vorname: 'Ben', name: 'Neu', position: 'IT' }, { id: 'ma-0003', vorname: 'Cem', aktiv: false }],
      schulungen: [{ id: 'sch-0001', datum: '2025-05-01', teilnehmer_ids: ['ma-0001', 'ma-0009'], thema: 'Alt' }],
    });
    page.get('go')('mitarbeiter');
    await klick(page, '#btnNeuerMitarbeiter');
    setzen(page, { f_vorname: '  Dora ', f_name: 'Decker', f_intervall: '0', f_austritt: '2099-01-01', f_notiz: ' frei ' });
    page.document.querySelector('[data-liste="berechtigt_fuer_verarbeitungen"][value="v-0002"]').click();
    await klick(page, '#btnMaSpeichern');
    const dora = gespeichert(page).mitarbeiter[3];
    assert.deepEqual([dora.vorname, dora.name, dora.schulungsintervall_monate, dora.austritt_am, dora.notiz, dora.berechtigt_fuer_verarbeitungen, dora.verpflichtung.vorlage],
      ['Dora', 'Decker', 12, '2099-01-01', ' frei ', ['v-0002'], 'Mitarbeiterverpflichtung']);
    assert.equal(page.get('currentEditor'), null);
    // A future exit date already counts as gone: no tile counts her, no training offers her.
    assert.deepEqual(page.json('mitarbeiterAktiv().map((m) => m.id)'), ['ma-0002']);
    assert.match(page.text('#maTabelle'), /Dora Decker ausgetreten 01.01.2099/);
    const filter = page.document.getElementById('maFilter');
    filter.focus();
    filter.value = 'DECK';
    filter.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    assert.deepEqual([...page.document.querySelectorAll('#maTabelle tbody tr b')].map((b) => b.textContent), ['Dora Decker']);
    assert.equal(page.document.activeElement, filter, 'the filter keeps its focus');

    page.set('currentEditor', { type: 'schulung', id: 'sch-0001' });
    page.get('render')();
    assert.deepEqual([...page.document.querySelectorAll('[data-liste="teilnehmer_ids"]')].map((b) => b.value), ['ma-0002']);
    page.document.querySelector('[data-liste="teilnehmer_ids"][value="ma-0002"]').click();
    setzen(page, { s_dauer: '' });
    await klick(page, '#btnSchulungSpeichern');
    const schulung = gespeichert(page).schulungen[0];
    assert.deepEqual([[...schulung.teilnehmer_ids].sort(), schulung.dauer_stunden], [['ma-0001', 'ma-0002', 'ma-0009'], 0]);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Schulung gespeichert: sch-0001');

    page.set('_maTab', 'kalender');
    page.window._maTab = 'kalender';
    page.get('render')();
    assert.deepEqual([...page.document.querySelectorAll('#content tbody tr')].map((tr) => tr.cells[0].textContent), ['Ben Neu']);
    page.close();
  });

  it("offer a large company's participants a page at a time, chosen ones first, narrowed by a search", async () => {
    const mitarbeiter = Array.from({ length: 250 }, (_, i) => ({ id: `ma-${String(i + 1).padStart(4, '0')}`, vorname: 'Kim', name: `Muster ${i + 1}` }));
    const page = await seite({ mitarbeiter, schulungen: [{ id: 'sch-0001', datum: '2026-05-04', thema: 'Grundlagen', teilnehmer_ids: ['ma-0200', 'ma-0005'] }] });
    page.get('go')('mitarbeiter');
    page.set('currentEditor', { type: 'schulung', id: 'sch-0001' });
    page.get('render')();
    const boxen = () => [...page.document.querySelectorAll('#teilnehmerAuswahl input[type="checkbox"]')];
    const N = page.get('ZEILEN_JE_SEITE');
    assert.equal(boxen().length, N, 'one page of boxes');
    assert.deepEqual(boxen().slice(0, 3).map((b) => [b.value, b.checked]), [['ma-0005', true], ['ma-0200', true], ['ma-0001', false]]);
    assert.equal(page.text('#teilnehmerWeitere'), `… und ${250 - N} weitere (Suche eingrenzen)`);
    assert.equal(page.text('#teilnehmerZahl'), '2 Teilnehmer gewählt');

    eingeben(page, '#s_suche', 'muster 12');
    assert.deepEqual(boxen().map((b) => b.value), ['ma-0012', ...Array.from({ length: 10 }, (_, i) => `ma-0${120 + i}`)]);
    assert.equal(page.get('dirty'), false, 'a search is no edit');
    eingeben(page, '#teilnehmerAuswahl input[value="ma-0123"]', true);
    assert.deepEqual(page.json('db.schulungen[0].teilnehmer_ids'), ['ma-0200', 'ma-0005', 'ma-0123']);
    assert.equal(page.text('#teilnehmerZahl'), '3 Teilnehmer gewählt');
    assert.equal(page.get('dirty'), true);
    eingeben(page, '#s_suche', 'niemand');
    assert.match(page.text('#teilnehmerAuswahl'), /Kein aktiver Mitarbeiter passt zur Suche/);
    page.close();
  });

  it('keeps what was typed in a request step when stepping on, and moves the deadline with step 1', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Shop', rechtsgrundlage_keys: ['art6_1b'] }] });
    page.get('go')('auskunft');
    await klick(page, '#btnNeueAnfrage');
    const anfrage = () => page.db().auskunftsanfragen[0];
    assert.equal(anfrage().frist_bis, page.get('addMonthsIso')(page.get('today')(), 1));
    setzen(page, { a_eingang: '2026-01-31', a_name: ' Max ' });
    await klick(page, '[data-aktion="anfr.schritt"][data-schritt="2"]');
    setzen(page, { a_ident: true, a_identnotiz: 'Ausweis' });
    await klick(page, '[data-aktion="anfr.schritt"][data-schritt="3"]');
    assert.deepEqual([anfrage().eingegangen_am, anfrage().absender.name, anfrage().frist_bis, anfrage().identifiziert, anfrage().identifikation_notiz],
      ['2026-01-31', 'Max', '2026-02-28', true, 'Ausweis']);
    assert.equal(page.host.calls.filter((c) => c.cmd === 'save_db').length, 0, 'neither the new request nor stepping saves');
    await klick(page, '[data-aktion="anfr.schritt"][data-schritt="5"]');
    setzen(page, { a_verlaengert: '2026-04-15', a_status: 'verlaengert' });
    await klick(page, '#btnAnfrageSpeichern');
    assert.equal(gespeichert(page).auskunftsanfragen[0].frist_verlaengert_bis, '2026-04-15');
    assert.match(page.text('#anfrageFrist'), /^Frist: 15\.04\.2026/);
    // A typed extension beyond three months after receipt is kept, but the limit counts.
    setzen(page, { a_verlaengert: '2026-06-01' });
    await klick(page, '#btnAnfrageSpeichern');
    assert.match(page.text('#anfrageFrist'), /^Frist: 30\.04\.2026 .*Verlängerung bis 01\.06\.2026 liegt über der Höchstfrist/);
    await klick(page, '.step[data-schritt="1"]');
    setzen(page, { a_eingang: '2026-03-01' });
    await klick(page, '#btnAnfrageSpeichern');
    const a = gespeichert(page).auskunftsanfragen[0];
    assert.deepEqual([a.frist_bis, a.frist_verlaengert_bis, a._wizard_step], ['2026-04-01', '2026-06-01', 1]);
    assert.match(page.text('#anfrageFrist'), /^Frist: 01\.06\.2026/);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Anfrage gespeichert: ba-0001');
    page.close();
  });
});

describe('request deadlines', () => {
  it('count an extension only up to three months after receipt, and not at all without a receipt date', async () => {
    const page = await seite({});
    const wirksam = page.get('anfrageWirksameFrist');
    const faelle = [
      [{ eingegangen_am: '2026-01-10', frist_bis: '2026-02-10', frist_verlaengert_bis: '2026-03-20' }, { datum: '2026-03-20', begrenzt: false }],
      [{ eingegangen_am: '2026-01-10', frist_bis: '2026-02-10', frist_verlaengert_bis: '2026-06-30' }, { datum: '2026-04-10', begrenzt: true }],
      [{ eingegangen_am: '', frist_bis: '2026-02-10', frist_verlaengert_bis: '2026-06-30' }, { datum: '2026-02-10', begrenzt: false, ohneEingang: true }],
      [{ eingegangen_am: '', frist_bis: '', frist_verlaengert_bis: '2026-06-30' }, { datum: '', begrenzt: false, ohneEingang: true }],
      [{ eingegangen_am: '', frist_bis: '2026-02-10', frist_verlaengert_bis: '' }, { datum: '2026-02-10', begrenzt: false }],
    ];
    for (const [anfrage, erwartet] of faelle) assert.deepEqual(JSON.parse(JSON.stringify(wirksam(anfrage))), erwartet, JSON.stringify(anfrage));

    const ohne = await seite({ auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', status: 'verlaengert', eingegangen_am: '', frist_bis: '', frist_verlaengert_bis: '2026-06-30', absender: {} }] });
    ohne.get('go')('auskunft');
    ohne.set('currentEditor', { type: 'anfrage', id: 'ba-0001' });
    ohne.get('render')();
    assert.match(ohne.text('#anfrageFrist'), /^Frist: unbekannt.*Verlängerung bis 30\.06\.2026 zählt nicht: Ohne Eingangsdatum/s);
    assert.ok(ohne.document.getElementById('anfrageFrist').classList.contains('alert-warn'));
    ohne.close();
    page.close();
  });

  it('give the same figures from their cache as a fresh count after each kind of change', async () => {
    const page = await seite({});
    const frist = page.get('anfrageFrist');
    const a = { id: 'ba-0001', status: 'neu', eingegangen_am: '2026-12-01', frist_bis: '2027-01-01', frist_verlaengert_bis: '' };
    const frisch = (jetzt) => frist(JSON.parse(JSON.stringify(a)), jetzt);
    const heute = new Date(2026, 11, 16, 10);
    const aenderungen = [
      ['as it was', () => {}, heute],
      ['answered', () => { a.status = 'beantwortet'; }, heute],
      ['reopened', () => { a.status = 'in_bearbeitung'; }, heute],
      ['deadline moved', () => { a.frist_bis = '2026-12-18'; }, heute],
      ['answered when critical', () => { a.status = 'beantwortet'; }, heute],
      ['reopened when critical', () => { a.status = 'neu'; }, heute],
      ['extended', () => { a.frist_verlaengert_bis = '2027-02-01'; }, heute],
      ['receipt changed', () => { a.eingegangen_am = '2026-10-01'; }, heute],
      ['a later day', () => {}, new Date(2027, 0, 5, 10)],
      ['later the same day', () => {}, new Date(2027, 0, 5, 23)],
    ];
    for (const [was, aendern, jetzt] of aenderungen) {
      aendern();
      const zuerst = frist(a, jetzt);
      zuerst.kritisch = 'verändert';
      assert.deepEqual(frist(a, jetzt), frisch(jetzt), was);
    }
    page.close();
  });
});

describe('letters', () => {
  const FIRMA = {
    name: 'Shop & Co GmbH', anschrift: { strasse: 'Markt 1', plz: '04109', ort: 'Leipzig' }, kontakt: { telefon: '0341 1', email: 'info@shop.example' },
    verantwortlicher: { name: 'Eva Groß', funktion: 'Geschäftsführerin' }, dsb: { name: 'DSB Kanzlei', email: 'dsb@kanzlei.example' }, bundesland: 'SN',
  };
  const anfrage = (mehr) => ({ id: 'ba-0001', eingegangen_am: '2026-11-02', absender: { name: 'Max Muster', email: 'max@example.org', anschrift: 'Weg 2, 04103 Leipzig' }, art: 'auskunft', beschreibung: 'Welche Daten haben Sie?', verarbeitungen_ids: ['v-0002', 'v-0404', 'v-0001'], status: 'in_bearbeitung', ablehnung_grund: 'Offensichtlich unbegründet', ...mehr });
  const verarbeitungen = [
    { id: 'v-0001', bezeichnung: 'Newsletter', zweck: 'Werbung', rechtsgrundlage_keys: ['art6_1a'], datenkategorien_keys: ['kontaktdaten', 'eigene'], loeschfrist_text: 'bis Widerruf' },
    { id: 'v-0002', bezeichnung: 'Webshop', zweck: 'Bestellungen', drittland: true, drittland_laender: 'USA', empfaenger_kategorien: ['Versanddienstleister'], loeschregel_keys: ['lr_abrechnungsunterlagen', 'lr_gibt_es_nicht'] },
  ];

  it('write the answer letter in its order, skip dead links and refuse only when refused', async () => {
    const page = await seite({ firma: FIRMA, verarbeitungen, auskunftsanfragen: [anfrage()] }, { vendor: true });
    await page.get('exportAuskunftsantwort')(page.get('db').auskunftsanfragen[0]);
    const name = `exports/Auskunftsantwort_ba-0001_${page.get('today')()}`;
    const zeilen = libreOfficeText(page.host.files[`${name}.docx`]).split('\n').map((z) => z.trim()).filter(Boolean);
    const abrechnung = page.window.eval("loeschregelEffective('lr_abrechnungsunterlagen')");
    const reihe = ['Shop & Co GmbH', 'Max Muster', 'Antwort auf Ihren Antrag nach Art. 15 DSGVO', 'wir bestätigen den Eingang Ihres Antrags vom 02.11.2026 und beantworten diesen wie folgt.',
      '1. Verantwortlicher', 'Shop & Co GmbH, Markt 1, 04109 Leipzig, vertreten durch Eva Groß (Geschäftsführerin)', '2. Datenschutzbeauftragter', 'DSB Kanzlei · dsb@kanzlei.example',
      '3. Zusammenfassung Ihres Antrags', 'Welche Daten haben Sie?', '4. Betroffene Verarbeitungen', '• Webshop', 'Zweck der Verarbeitung: Bestellungen', 'Empfänger: Versanddienstleister',
      `Speicherdauer: Abrechnungsunterlagen: ${abrechnung.jahre} Jahre (${abrechnung.rechtsgrundlage})`, 'Drittland-Übermittlung: Ja (USA)', '• Newsletter', 'Zweck der Verarbeitung: Werbung', 'Datenkategorien: Kontaktdaten (Telefon, E-Mail), eigene', 'Speicherdauer: bis Widerruf', '5. Ihre Rechte', 'Mit freundlichen Grüßen', 'Eva Groß'];
    let bei = -1;
    for (const zeile of reihe) {
      const i = zeilen.indexOf(zeile, bei + 1);
      assert.ok(i > bei, `${zeile} after line ${bei}`);
      bei = i;
    }
    assert.ok(zeilen.some((z) => z.startsWith('Rechtsgrundlage: ')), 'the legal basis of the newsletter');
    assert.ok(!zeilen.includes('6. Ablehnung'), 'no refusal while the request is not refused');
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Auskunftsantwort exportiert');

    page.window.eval("Object.assign(db.auskunftsanfragen[0], { status: 'abgelehnt', verarbeitungen_ids: ['v-0404'] })");
    await page.get('alsPdf')(() => page.get('exportAuskunftsantwort')(page.get('db').auskunftsanfragen[0]));
    const pdf = pdfText(page.host.files[`${name}.pdf`]).text.replace(/\s+/g, ' ');
    assert.match(pdf, /Nach Prüfung liegen zu Ihrer Person keine Daten in unseren Verzeichnissen vor, die den Antrag betreffen\./);
    assert.match(pdf, /6\. Ablehnung Ihr Antrag wird aus folgendem Grund abgelehnt: Offensichtlich unbegründet/);
    page.close();
  });

  it('fills the commitment letter with the employee name', async () => {
    const page = await seite({ firma: FIRMA, mitarbeiter: [{ id: 'ma-0001', anrede: 'frau', vorname: 'Erika', name: 'Muster' }, { id: 'ma-0002' }] }, { vendor: true });
    page.get('go')('mitarbeiter');
    await page.get('verpflichtungErzeugen')(page.get('db').mitarbeiter[0]);
    const name = `exports/Mitarbeiterverpflichtung_Erika_Muster_Shop_Co_GmbH_${page.get('today')()}.docx`;
    assert.equal(page.text('#toast'), `Exportiert: ${name.slice('exports/'.length)}`);
    assert.match(libreOfficeText(page.host.files[name]), /\nFrau Erika Muster\n/);
    assert.match(libreOfficeText(page.host.files[name]), /Art\. 5 Abs\. 1 lit\. f, Art\. 29 und Art\. 32 Abs\. 4 DSGVO/);
    // A second letter of the same day beside the first; one without a name says so.
    page.get('db').mitarbeiter[0].anrede = 'neutral';
    await page.get('verpflichtungErzeugen')(page.get('db').mitarbeiter[0]);
    assert.match(libreOfficeText(page.host.files[name.replace('.docx', ' (2).docx')]), /\nErika Muster\n/);
    assert.match(libreOfficeText(page.host.files[name]), /\nFrau Erika Muster\n/, 'the first letter stays');
    await page.get('verpflichtungErzeugen')(page.get('db').mitarbeiter[1]);
    const ohneName = `exports/Mitarbeiterverpflichtung_Shop_Co_GmbH_${page.get('today')()}.docx`;
    assert.match(libreOfficeText(page.host.files[ohneName]), /\nMITARBEITER\n/);
    assert.doesNotMatch(libreOfficeText(page.host.files[ohneName]), /Frau \/ Herr/);
    page.close();
  });
});
