import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, gespeichert, loadPage, ruhe } from './harness.mjs';
import { absaetze, libreOfficeText, pdfText } from './dokumente-lesen.mjs';

const FIRMA = {
  name: 'Nordlicht & Co. KG', anschrift: { strasse: 'Hafenweg 3', plz: '20457', ort: 'Hamburg' }, kontakt: { email: 'info@nordlicht.de', telefon: '040 123', web: 'nordlicht.de' },
  dsb: { typ: 'extern', name: 'Dr. Dana Schutz', email: 'dsb@schutz.de', telefon: '040 999', bestellung_am: '2025-02-01' },
  aufsichtsbehoerde: { name: 'HmbBfDI', anschrift: 'Ludwig-Erhard-Str. 22, 20459 Hamburg', web: 'datenschutz-hamburg.de' },
};

const seite = (daten, opt = {}) => loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(daten) }, fail: opt.fail }), vendor: opt.vendor || false });

function oeffnen(page, modul, tab) {
  if (tab) page.set('hinweiseTab', tab);
  page.get('go')(modul);
}

// Changes a field as a user does: typing (input) and then leaving it (change).
function aendern(page, el, wert) {
  if (el.type === 'checkbox') el.checked = wert;
  else el.value = wert;
  for (const art of ['input', 'change']) el.dispatchEvent(new page.window.Event(art, { bubbles: true }));
}

const letzteAktion = (page) => gespeichert(page).audit_log.at(-1).action;

// The paragraphs of document parts as plain text.
const ueberschriften = (zeilen, muster = /^\d+\. /) => zeilen.filter((z) => muster.test(z));

async function exportDatei(page, praefix) {
  await bis(() => Object.keys(page.host.files).some((n) => n.startsWith(`exports/${praefix}`)), 'the document in exports/');
  const name = Object.keys(page.host.files).find((n) => n.startsWith(`exports/${praefix}`));
  assert.ok(name, `${praefix} was written`);
  return { name, bytes: page.host.files[name] };
}

describe('schema of guideline and notices', () => {
  it('keeps older list layouts under their own keys, tells the user on the page, and changes nothing on a second run', async () => {
    const altLeitlinien = [{ titel: 'Alte Leitlinie', text: 'Von 2019' }];
    const altHinweise = [{ titel: 'Impressum-Hinweis' }];
    const page = await seite({ firma: { name: 'X', leitlinien: altLeitlinien }, datenschutzhinweise: altHinweise, einwilligungen: { alt: true }, cookie_config: 'aus' });
    const db = page.db();
    assert.deepEqual(db.firma.leitlinien_alt, altLeitlinien);
    assert.deepEqual(db.datenschutzhinweise_alt, altHinweise);
    assert.deepEqual(db.einwilligungen_alt, { alt: true });
    assert.equal(db.cookie_config_alt, 'aus');
    assert.equal(db.firma.leitlinien.version, '1.0');
    assert.deepEqual(db.datenschutzhinweise.bausteine, {});
    assert.deepEqual(db.einwilligungen, []);
    assert.deepEqual([db.cookie_config.banner_titel, db.cookie_config.kategorien, db.cookie_config.vendoren], ['Cookie-Einstellungen', [], []]);

    page.get('leitlinienHinweiseEnsureSchema')();
    assert.deepEqual(page.db(), db, 'a second run changes nothing');

    oeffnen(page, 'leitlinien');
    assert.match(page.text('.altinhalt'), /unverändert unter „firma\.leitlinien_alt" aufbewahrt/);
    page.document.querySelector('.altinhalt [data-aktion="leit.altinhaltAus"]').click();
    assert.equal(page.document.querySelector('.altinhalt'), null, 'dismissed');
    oeffnen(page, 'hinweise');
    assert.equal(page.document.querySelectorAll('.altinhalt').length, 3, 'notices, consents and cookie settings');

    // The kept values reach the file with the next save; an earlier kept value is not overwritten.
    await page.get('saveDb')('Test');
    assert.deepEqual(gespeichert(page).firma.leitlinien_alt, altLeitlinien);
    page.close();

    const zweite = await seite({ firma: { name: 'X', leitlinien: ['neu'], leitlinien_alt: ['frueher'] }, datenschutzhinweise: [] });
    assert.deepEqual(zweite.json('[db.firma.leitlinien_alt, db.firma.leitlinien_alt_2]'), [['frueher'], ['neu']]);
    assert.equal(zweite.get('db.datenschutzhinweise_alt'), undefined, 'an empty list holds nothing to keep');
    assert.equal(zweite.json('ALTINHALT_GESICHERT').length, 1);
    zweite.close();
  });
});

describe('guideline page', () => {
  it('shows goals and principles ticked unless stored inactive, and counts only stored active ones', async () => {
    const faelle = [
      ['nothing stored', undefined, true],
      ['stored false', { key: 'integritaet', aktiv: false }, false],
      ['stored without aktiv', { key: 'integritaet', text_custom: 'eigen' }, true],
      ['stored true', { key: 'integritaet', aktiv: true }, true],
    ];
    for (const [was, eintrag, angehakt] of faelle) {
      const page = await seite({ firma: { name: 'X', leitlinien: { ziele: eintrag ? [eintrag] : [], grundsaetze: eintrag ? [{ ...eintrag, key: 'gs_richtigkeit' }] : [] } } });
      oeffnen(page, 'leitlinien');
      assert.equal(page.document.querySelector('input[data-ziel="integritaet"]').checked, angehakt, was);
      assert.equal(page.document.querySelector('input[data-grundsatz="gs_richtigkeit"]').checked, angehakt, was);
      assert.equal(page.document.querySelector('input[data-ziel="vertraulichkeit"]').checked, true, `${was}: the others`);
      const k = page.json('leitKennzahlen()');
      assert.deepEqual([k.ziele, k.grundsaetze], eintrag && eintrag.aktiv === true ? [1, 1] : [0, 0], was);
      page.close();
    }
  });

  it('draws the key figures and the approval of a fresh guideline and an expired one', async () => {
    const page = await seite({ firma: { name: 'X' } });
    oeffnen(page, 'leitlinien');
    const werte = () => [...page.document.querySelectorAll('#leitKennzahlen .tile-value')].map((t) => t.textContent);
    assert.deepEqual(werte(), ['0/12', '0/7', '0', '—']);
    assert.equal(page.text('#leitFreigabe'), 'Noch nicht freigegeben');
    assert.match(page.text('#leitKeineZuordnung'), /^Noch keine Zuordnung\./);
    const heute = page.get('today')();
    const gestern = page.get('addDaysIso')(heute, -1);
    for (const [datum, klasse] of [[gestern, 'val-crit'], [heute, 'val-ok']]) {
      aendern(page, page.document.getElementById('leitGueltig'), datum);
      await ruhe(page);
      assert.ok(page.document.querySelectorAll('#leitKennzahlen .tile-value')[3].classList.contains(klasse), `${datum}: ${klasse}`);
    }
    aendern(page, page.document.getElementById('leitFreigDatum'), '2026-03-01');
    await ruhe(page);
    assert.equal(page.text('#leitFreigabe'), 'Freigegeben am 01.03.2026');
    aendern(page, page.document.getElementById('leitFreigName'), 'Eva Chef');
    await ruhe(page);
    assert.equal(page.text('#leitFreigabe'), 'Freigegeben am 01.03.2026 durch Eva Chef');
    assert.equal(letzteAktion(page), 'Leitlinien-Grunddaten aktualisiert');
    assert.deepEqual(gespeichert(page).firma.leitlinien, {
      version: '1.0', gueltig_bis: heute, letzte_pruefung: '', freigabe_gf_am: '2026-03-01', freigabe_gf_name: 'Eva Chef', preambel: '',
      ziele: [], grundsaetze: [], verantwortlichkeiten: [],
    });
    page.close();
  });

  it('stores all goals or principles at their first change and keeps entries of unknown keys', async () => {
    const fremd = { key: 'nachhaltigkeit', aktiv: true, text_custom: 'aus einer anderen Version' };
    const page = await seite({ firma: { name: 'X', leitlinien: { ziele: [fremd] } } });
    oeffnen(page, 'leitlinien');
    const zielPunkt = () => page.json('dashFortschritt()')[1].erledigt;
    assert.equal(zielPunkt(), 1, 'the unknown active goal');
    page.document.getElementById('btnZieleKeine').click();
    await ruhe(page);
    let ziele = gespeichert(page).firma.leitlinien.ziele;
    assert.equal(ziele.length, 13);
    assert.ok(ziele.slice(0, 12).every((z) => z.aktiv === false && z.text_custom === ''));
    assert.deepEqual(ziele.map((z) => z.key).slice(0, 3), ['vertraulichkeit', 'integritaet', 'verfuegbarkeit']);
    assert.deepEqual(ziele[12], fremd);
    assert.equal(letzteAktion(page), 'Datenschutzziele aktualisiert');
    assert.equal(page.get('moduleHasData')('leitlinien'), true, 'the unknown goal is stored active');
    page.window.eval('db.firma.leitlinien.ziele.pop()');
    assert.equal(zielPunkt(), 0, 'twelve inactive goals do not meet the goal point');
    assert.equal(page.get('moduleHasData')('leitlinien'), false);

    aendern(page, page.document.querySelector('input[data-ziel="transparenz"]'), true);
    await ruhe(page);
    aendern(page, page.document.querySelector('#leitZiele textarea[data-key="transparenz"]'), 'Wir informieren klar.');
    await ruhe(page);
    ziele = gespeichert(page).firma.leitlinien.ziele;
    assert.deepEqual(ziele[3], { key: 'transparenz', aktiv: true, text_custom: 'Wir informieren klar.' });
    assert.ok(page.document.querySelector('#leitZiele textarea[data-key="transparenz"]').closest('details').open, 'a custom text stays in view');
    assert.equal(page.text('#leitKennzahlen .tile-value'), '1/12');

    page.document.getElementById('btnGrundsaetzeAlle').click();
    await ruhe(page);
    const grundsaetze = gespeichert(page).firma.leitlinien.grundsaetze;
    assert.deepEqual(grundsaetze.map((g) => [g.key.startsWith('gs_'), g.aktiv]), Array(7).fill([true, true]));
    assert.equal(letzteAktion(page), 'Grundsätze aktualisiert');
    assert.equal(page.document.querySelectorAll('textarea[data-key^="gs_"]').length, 7);
    page.close();
  });

  it('adds, edits and deletes an assignment through its dialog, in catalogue order, and keeps nothing of a cancelled or failed one', async () => {
    const page = await seite({ firma: { name: 'X' } });
    oeffnen(page, 'leitlinien');
    const dialog = () => page.document.getElementById('leitDialog');
    page.document.getElementById('btnRolleZuweisen').click();
    assert.equal(page.text('#leitDialogTitel'), 'Verantwortlichkeit hinzufügen');
    assert.equal(dialog().querySelector('#lvRolle').value, 'gf');
    dialog().querySelector('[data-aktion="leit.dialogZu"]').click();
    assert.equal(dialog(), null);

    page.document.getElementById('btnRolleZuweisen').click();
    dialog().querySelector('#lvRolle').value = 'it';
    dialog().querySelector('#lvName').value = '  Ida Admin ';
    dialog().querySelector('#lvFunktion').value = ' IT-Leiterin ';
    for (const b of ['tom', 'vvz']) dialog().querySelector(`input[data-bereich="${b}"]`).checked = true;
    dialog().querySelector('#lvSpeichern').click();
    await ruhe(page);
    assert.equal(dialog(), null);
    assert.deepEqual(gespeichert(page).firma.leitlinien.verantwortlichkeiten, [{ rolle_key: 'it', name: 'Ida Admin', funktion: 'IT-Leiterin', verantwortet_fuer: ['vvz', 'tom'] }]);
    assert.equal(letzteAktion(page), 'Verantwortlichkeit hinzugefügt');
    const zeile = [...page.document.querySelectorAll('#leitVerantw tbody td')].map((td) => td.textContent);
    assert.deepEqual(zeile.slice(0, 3), ['IT / Systemadministration', 'Ida AdminIT-Leiterin', 'Verarbeitungsverzeichnis führen und aktualisieren Technische und organisatorische Maßnahmen umsetzen ']);

    page.document.querySelector('[data-aktion="leit.verantwBearbeiten"]').click();
    assert.equal(page.text('#leitDialogTitel'), 'Verantwortlichkeit bearbeiten');
    dialog().querySelector('input[data-bereich="vvz"]').checked = false;
    dialog().querySelector('#lvSpeichern').click();
    await ruhe(page);
    assert.deepEqual(gespeichert(page).firma.leitlinien.verantwortlichkeiten[0].verantwortet_fuer, ['tom']);
    assert.equal(letzteAktion(page), 'Verantwortlichkeit geändert');

    page.host.fail.save_db = 'Datenträger voll';
    page.document.getElementById('btnRolleZuweisen').click();
    dialog().querySelector('#lvSpeichern').click();
    await ruhe(page);
    assert.ok(dialog(), 'the dialog stays open after a failed save');
    assert.equal(page.json('db.firma.leitlinien.verantwortlichkeiten').length, 1, 'the new assignment is taken back');
    assert.match(page.text('#toast'), /Datenträger voll/);
    delete page.host.fail.save_db;
    dialog().querySelector('[data-aktion="leit.dialogZu"]').click();

    page.antworten('ja');
    page.document.querySelector('[data-aktion="leit.verantwLoeschen"]').click();
    await ruhe(page);
    assert.deepEqual(gespeichert(page).firma.leitlinien.verantwortlichkeiten, []);
    assert.equal(letzteAktion(page), 'Verantwortlichkeit gelöscht');
    page.close();
  });
});

describe('guideline document', () => {
  it('names the kind of officer, or that there is none', async () => {
    const page = await seite({ firma: { ...FIRMA } });
    const firma = page.get('db').firma;
    for (const [typ, text] of [['extern', 'Typ: Extern bestellt'], ['intern', 'Typ: Intern benannt'], ['keiner', 'Typ: Kein Datenschutzbeauftragter benannt']]) {
      firma.dsb.typ = typ;
      assert.ok(absaetze(page.get('leitlinieTeile')(firma)).includes(text), typ);
    }
    page.close();
  });

  it('prints nothing for the empty parts of an address', async () => {
    const page = await seite({ firma: { name: 'Leer', anschrift: { strasse: '', plz: '', ort: '' }, kontakt: { email: '', telefon: '0341 1' } } });
    const firma = page.get('db').firma;
    const zeilen = [...absaetze(page.get('leitlinieTeile')(firma)), ...absaetze(page.get('infoTeile')('bewerber', firma))];
    assert.deepEqual(zeilen.filter((z) => /,\s*,|,\s*$|^\s*·|·\s*$/.test(z)), []);
    assert.ok(zeilen.includes('Leer'));
    page.close();
  });

  it('says no goal is activated and lists all seven principles while nothing is stored', async () => {
    const page = await seite({ firma: { ...FIRMA, leitlinien: { version: '', preambel: '' } } });
    const heute = page.get('today')();
    const stand = heute.split('-').reverse().join('.');
    const zeilen = absaetze(page.get('leitlinieTeile')(page.get('db').firma));
    assert.equal(zeilen[3], '');
    assert.equal(zeilen[4], `Version: 1.0 · Stand: ${stand}`);
    assert.ok(!zeilen.some((z) => z.startsWith('Freigegeben am')));
    assert.ok(zeilen.includes('Es sind noch keine Datenschutzziele festgelegt.'));
    const abschnitt3 = zeilen.slice(zeilen.indexOf('3. Grundsätze der Verarbeitung nach Art. 5 DSGVO') + 1, zeilen.indexOf('4. Verantwortlichkeiten'));
    assert.equal(abschnitt3.length, 14, 'seven titles with their catalogue texts');
    assert.ok(zeilen.some((z) => z.startsWith('Diese Datenschutzleitlinie legt die Grundsätze und Ziele des Unternehmens Nordlicht & Co. KG')));
    assert.ok(zeilen.includes(`Diese Leitlinie ist ab dem ${stand} wirksam. Sie wird mindestens jährlich auf Aktualität überprüft. Änderungen werden im Änderungsprotokoll dokumentiert.`));
    page.close();
  });

  it('writes the eleven steps with stored goals, custom texts, roles and officer, read back by LibreOffice', async () => {
    const ziele = [
      { key: 'sicherheit', aktiv: true, text_custom: '' },
      { key: 'vertraulichkeit', aktiv: true, text_custom: '   ' },
      { key: 'integritaet', aktiv: false, text_custom: 'nicht drucken' },
      { key: 'unbekannt', aktiv: true, text_custom: 'fremd' },
    ];
    const ll = {
      version: '2.1', gueltig_bis: '2027-06-30', freigabe_gf_am: '2026-03-01', freigabe_gf_name: '', preambel: 'Gilt für alle Standorte.',
      ziele, grundsaetze: [{ key: 'gs_zweckbindung', aktiv: true, text_custom: 'Nur für festgelegte Zwecke.' }],
      verantwortlichkeiten: [{ rolle_key: 'dsb', name: 'Dana', funktion: 'extern', verantwortet_fuer: ['vvz', 'dsfa'] }, { rolle_key: 'chef', name: '', verantwortet_fuer: [] }],
    };
    const page = await seite({ firma: { ...FIRMA, leitlinien: ll } }, { vendor: true });
    assert.equal(await page.get('exportLeitlinie')(), true);
    const heute = page.get('today')();
    const stand = heute.split('-').reverse().join('.');
    const { name, bytes } = await exportDatei(page, 'Datenschutzleitlinie_');
    assert.equal(name, `exports/Datenschutzleitlinie_Nordlicht_Co_KG_${heute}.docx`);
    const zeilen = libreOfficeText(bytes).split('\n').map((z) => z.trim()).filter(Boolean);
    const erwartet = [
      'Datenschutzleitlinie', 'Nordlicht & Co. KG', 'Hafenweg 3, 20457 Hamburg', `Version: 2.1 · Stand: ${stand} · Gültig bis: 30.06.2027`, 'Freigegeben am 01.03.2026',
      '1. Geltungsbereich und Handhabung', 'Gilt für alle Standorte.',
      '2. Datenschutzziele', 'Sicherheit der Verarbeitung', 'Angemessene technische und organisatorische Maßnahmen gewährleisten ein dem Risiko angemessenes Schutzniveau. Der Stand der Technik wird berücksichtigt (Art. 32 DSGVO).',
      'Vertraulichkeit', 'Personenbezogene Daten werden nur befugten Personen zugänglich gemacht. Der Zugriff wird technisch und organisatorisch eingeschränkt.',
      '3. Grundsätze der Verarbeitung nach Art. 5 DSGVO', 'Zweckbindung', 'Nur für festgelegte Zwecke.',
      '4. Verantwortlichkeiten', 'Datenschutzbeauftragter: Dana (extern)', 'Verantwortet: Verarbeitungsverzeichnis führen und aktualisieren; Datenschutz-Folgenabschätzungen durchführen', 'chef: —',
      '5. Datenschutzbeauftragter', 'Name: Dr. Dana Schutz', 'Kontakt: dsb@schutz.de · 040 999', 'Typ: Extern bestellt', 'Bestellung seit: 01.02.2025',
      '6. Aufsichtsbehörde', 'Zuständige Aufsichtsbehörde: HmbBfDI', 'Anschrift: Ludwig-Erhard-Str. 22, 20459 Hamburg', 'Web: datenschutz-hamburg.de',
      '7. Wirksamkeit und Überprüfung', 'Diese Leitlinie ist ab dem 01.03.2026 wirksam. Sie wird mindestens jährlich, spätestens jedoch am 30.06.2027, auf Aktualität überprüft. Änderungen werden im Änderungsprotokoll dokumentiert.',
      `Erstellt mit Kalvera Privanto v${page.get('APP_VERSION')}`,
    ];
    assert.deepEqual(zeilen, erwartet);
    assert.equal(page.db().audit_log.at(-1).action, 'Datenschutzleitlinie exportiert');
    page.close();
  });

  it('refuses without a company name and writes nothing', async () => {
    const page = await seite({ firma: { name: '  ' } });
    assert.equal(await page.get('exportLeitlinie')(), false);
    assert.equal(page.text('#toast'), 'Bitte zuerst Firma-Stammdaten setzen.');
    assert.ok(!page.host.calls.some((c) => c.cmd === 'write_export'));
    page.close();
  });
});

describe('text placeholders', () => {
  it('replaces exact tokens in one pass and leaves others as written', async () => {
    const page = await seite({});
    const ersetzen = page.get('hinweisPlatzhalterErsetzen');
    const faelle = [
      ['{{firma.name}} und wieder {{firma.name}}', FIRMA, 'Nordlicht & Co. KG und wieder Nordlicht & Co. KG'],
      ['{{ firma.name }} bleibt', FIRMA, '{{ firma.name }} bleibt'],
      ['Fax: {{firma.fax}}', FIRMA, 'Fax: {{firma.fax}}'],
      ['{{firma.name}}, {{firma.strasse}}, {{firma.plz}} {{firma.ort}}.', { name: 'A', anschrift: { plz: '1', ort: 'B' } }, 'A, , 1 B.'],
      ['Kontakt: {{dsb.name}}', { dsb: { name: '{{firma.name}}' }, name: 'Echt' }, 'Kontakt: {{firma.name}}'],
      ['{{aufsicht.email}} / {{firma.web}} / {{dsb.telefon}}', { aufsichtsbehoerde: { email: 'a@b.de' }, kontakt: { web: 'w.de' }, dsb: 'kein Objekt' }, 'a@b.de / w.de / '],
    ];
    for (const [text, firma, erwartet] of faelle) assert.equal(ersetzen(text, firma), erwartet, text);
    page.close();
  });
});

describe('notices tab', () => {
  it('counts 12 of 14 blocks on a fresh database and stores every block with the first choice', async () => {
    const page = await seite({ firma: { name: 'X' } });
    oeffnen(page, 'hinweise', 'hinweise');
    assert.equal(page.text('#hwKennzahlen .tile-value'), '12/14');
    assert.deepEqual([...page.document.querySelectorAll('.hw-sektion > summary')].map((s) => s.textContent),
      ['Allgemeine Hinweise (3)', 'Datenerfassung (2)', 'Ihre Rechte (3)', 'Sicherheit (1)', 'Server / Log (1)', 'Formulare (1)', 'Cookies (1)', 'Bewerbung (1)', 'Kunden / Vertrag (1)']);
    assert.equal(page.get('moduleHasData')('hinweise'), false);
    aendern(page, page.document.querySelector('input[data-baustein="hb_ssl"]'), false);
    await ruhe(page);
    const h = gespeichert(page).datenschutzhinweise;
    assert.equal(Object.keys(h.bausteine).length, 14);
    assert.deepEqual(h.bausteine.hb_ssl, { aktiv: false, text_custom: '' });
    assert.equal(h.bausteine.hb_bewerber.aktiv, false);
    assert.equal(h.letzte_aktualisierung, page.get('today')());
    assert.equal(letzteAktion(page), 'Datenschutzhinweise-Bausteine aktualisiert');
    assert.equal(page.text('#hwKennzahlen .tile-value'), '11/14');
    assert.equal(page.get('moduleHasData')('hinweise'), true);

    aendern(page, page.document.querySelector('input[data-baustein="hb_bewerber"]'), true);
    await ruhe(page);
    page.document.getElementById('btnNurStandard').click();
    await ruhe(page);
    assert.equal(page.text('#hwKennzahlen .tile-value'), '12/14');

    aendern(page, page.document.getElementById('hwIntro'), 'Willkommen bei {{firma.name}}.');
    await ruhe(page);
    assert.equal(gespeichert(page).datenschutzhinweise.website_intro, 'Willkommen bei {{firma.name}}.');
    assert.equal(letzteAktion(page), 'Datenschutzhinweise-Freitext aktualisiert');
    page.close();
  });
});

describe('privacy statement, applicant and customer information', () => {
  it('numbers the sections of active blocks and adds the cookie section only with cookies or a vendor', async () => {
    const mitCookie = (kategorien, vendoren = []) => ({ ...{ banner_text: 'Banner!' }, kategorien, vendoren, historie: [] });
    const notwendig = { key: 'notwendig', label: 'Technisch notwendig', notwendig: true, beschreibung: 'Nötig.', cookies: [] };
    const analyse = { key: 'analyse', label: 'Analyse / Statistik', notwendig: false, beschreibung: 'Statistik.', cookies: [] };
    const faelle = [
      ['fresh', undefined, ['1. Allgemeine Hinweise', '2. Datenerfassung', '3. Ihre Rechte', '4. Sicherheit', '5. Server / Log', '6. Formulare', '7. Cookies'], []],
      ['necessary with cookies', mitCookie([{ ...notwendig, cookies: [{ name: 'sid', zweck: 'Sitzung', laufzeit: '', anbieter: 'eigen' }] }, analyse]),
        ['7. Cookies', '8. Cookies auf dieser Website'], ['Banner!', 'Technisch notwendig', 'Nötig.', '· sid — Sitzung · Anbieter: eigen']],
      ['a vendor only', mitCookie([notwendig, analyse], [{ name: 'Matomo', kategorie_key: 'analyse', land: '', datenschutz_url: 'https://matomo.org/privacy' }, { name: 'X', kategorie_key: 'weg', land: 'US' }]),
        ['8. Cookies auf dieser Website'], ['Technisch notwendig', 'Drittanbieter', '· Matomo (Analyse / Statistik, Sitz —) — https://matomo.org/privacy', '· X (weg, Sitz US)']],
    ];
    for (const [was, cookieConfig, nummern, zeilen] of faelle) {
      const page = await seite({ firma: FIRMA, ...(cookieConfig ? { cookie_config: cookieConfig } : {}) });
      const text = absaetze(page.get('datenschutzerklaerungTeile')(page.get('db').firma));
      const h2 = ueberschriften(text);
      for (const n of nummern) assert.ok(h2.includes(n), `${was}: ${n}`);
      assert.equal(h2.some((z) => z.includes('Cookies auf dieser Website')), cookieConfig !== undefined, was);
      for (const z of zeilen) assert.ok(text.includes(z), `${was}: ${z}`);
      assert.ok(!text.includes('Analyse / Statistik'), `${was}: a category without cookies is not listed`);
      page.close();
    }
  });

  it('keeps the applicant headings 1, 2, 3, 5, 6 without the applicant notice and adds 4 with it', async () => {
    for (const [hinweis, nummern] of [['', ['1', '2', '3', '5', '6']], ['Bewerbungen an {{firma.email}}.', ['1', '2', '3', '4', '5', '6']]]) {
      const page = await seite({ firma: FIRMA, datenschutzhinweise: { bewerber_hinweis: hinweis, bausteine: {} } });
      const text = absaetze(page.get('infoTeile')('bewerber', page.get('db').firma));
      assert.deepEqual(ueberschriften(text).map((z) => z.split('.')[0]), nummern);
      if (hinweis) assert.ok(text.includes('Bewerbungen an info@nordlicht.de.'));
      page.close();
    }
  });

  it('writes the three documents read back by LibreOffice, and the privacy statement as PDF', async () => {
    const page = await seite({
      firma: FIRMA,
      datenschutzhinweise: { website_intro: 'Kurz: {{firma.name}}.', kunden_hinweis: 'Kundenservice: {{firma.telefon}}', bausteine: { hb_ssl: { aktiv: false }, hb_dsb_kontakt: { aktiv: true, text_custom: 'DSB: {{dsb.name}}' } }, version: '' },
    }, { vendor: true });
    const heute = page.get('today')();
    const stand = heute.split('-').reverse().join('.');
    const lesen = async (fn, praefix) => {
      assert.equal(await page.get(fn)(), true, fn);
      const { name, bytes } = await exportDatei(page, praefix);
      delete page.host.files[name];
      return { name, zeilen: libreOfficeText(bytes).split('\n').map((z) => z.trim()).filter(Boolean) };
    };
    const dse = await lesen('exportDatenschutzerklaerung', 'Datenschutzerklaerung_');
    assert.equal(dse.name, `exports/Datenschutzerklaerung_Nordlicht_Co_KG_${heute}.docx`);
    assert.deepEqual(dse.zeilen.slice(0, 8), ['Datenschutzerklärung', 'Nordlicht & Co. KG', `Stand: ${stand} · Version 1.0`, 'Kurz: Nordlicht & Co. KG.', '1. Allgemeine Hinweise', 'Datenschutz-Überblick',
      'Die folgenden Hinweise geben einen einfachen Überblick darüber, was mit Ihren personenbezogenen Daten passiert, wenn Sie unsere Website besuchen. Personenbezogene Daten sind alle Daten, mit denen Sie persönlich identifiziert werden können.', 'Verantwortliche Stelle']);
    assert.ok(dse.zeilen.includes('Die verantwortliche Stelle für die Datenverarbeitung auf dieser Website ist: Nordlicht & Co. KG, Hafenweg 3, 20457 Hamburg. Verantwortliche Stelle ist die natürliche oder juristische Person, die allein oder gemeinsam mit anderen über die Zwecke und Mittel der Verarbeitung personenbezogener Daten entscheidet.'));
    assert.ok(dse.zeilen.includes('DSB: Dr. Dana Schutz'));
    assert.ok(dse.zeilen.includes('Sie haben das Recht, Beschwerde bei einer Datenschutz-Aufsichtsbehörde einzureichen: HmbBfDI, Ludwig-Erhard-Str. 22, 20459 Hamburg, datenschutz-hamburg.de.'));
    assert.deepEqual(ueberschriften(dse.zeilen), ['1. Allgemeine Hinweise', '2. Datenerfassung', '3. Ihre Rechte', '4. Server / Log', '5. Formulare', '6. Cookies']);
    assert.equal(dse.zeilen.at(-1), `Erstellt mit Kalvera Privanto v${page.get('APP_VERSION')}`);
    assert.equal(page.db().audit_log.at(-1).action, 'Datenschutzerklärung exportiert');

    const bewerber = await lesen('exportBewerberInfo', 'Bewerber-Informationen_');
    assert.deepEqual(bewerber.zeilen.slice(0, 10), ['Datenschutzhinweise für Bewerber', 'Nordlicht & Co. KG', `Stand: ${stand}`, '1. Verantwortliche Stelle', 'Nordlicht & Co. KG, Hafenweg 3, 20457 Hamburg',
      'Kontakt: info@nordlicht.de · 040 123', '2. Datenschutzbeauftragter', 'Sie erreichen unseren Datenschutzbeauftragten unter dsb@schutz.de · 040 999', '3. Zweck und Rechtsgrundlage',
      'Wir verarbeiten die von Ihnen im Bewerbungsverfahren übermittelten Daten ausschließlich zum Zweck der Auswahl und Durchführung des Bewerbungsverfahrens. Rechtsgrundlage ist § 26 Abs. 1 BDSG i.V.m. Art. 6 Abs. 1 lit. b DSGVO.']);
    assert.deepEqual(ueberschriften(bewerber.zeilen), ['1. Verantwortliche Stelle', '2. Datenschutzbeauftragter', '3. Zweck und Rechtsgrundlage', '5. Speicherdauer', '6. Ihre Rechte']);
    assert.ok(bewerber.zeilen.some((z) => z.endsWith('Weiterhin steht Ihnen ein Beschwerderecht bei der Aufsichtsbehörde zu.')));
    assert.equal(page.db().audit_log.at(-1).action, 'Bewerber-Info exportiert');

    const kunden = await lesen('exportKundenInfo', 'Kunden-Informationen_');
    assert.ok(!kunden.zeilen.some((z) => z.startsWith('Kontakt:')), 'no contact line for customers');
    assert.deepEqual(ueberschriften(kunden.zeilen), ['1. Verantwortliche Stelle', '2. Datenschutzbeauftragter', '3. Zwecke und Rechtsgrundlagen', '4. Ergänzende Hinweise', '5. Speicherdauer', '6. Ihre Rechte']);
    assert.ok(kunden.zeilen.includes('Kundenservice: 040 123'));
    assert.ok(kunden.zeilen.includes('Ihre Daten werden nach Ablauf der handels- und steuerrechtlichen Aufbewahrungsfristen (6 bzw. 10 Jahre) gelöscht. Für die Zeit danach werden die Daten in einem eingeschränkten Zugriff aufbewahrt.'));
    assert.ok(kunden.zeilen.some((z) => z.endsWith('Sie haben zudem ein Beschwerderecht bei der Aufsichtsbehörde.')));
    assert.equal(page.db().audit_log.at(-1).action, 'Kunden-Info exportiert');

    assert.equal(await page.get('alsPdf')(page.get('exportDatenschutzerklaerung')), true);
    const pdf = await exportDatei(page, 'Datenschutzerklaerung_');
    assert.ok(pdf.name.endsWith('.pdf'));
    const text = pdfText(pdf.bytes).text;
    for (const z of ['Datenschutzerklärung', '6. Cookies', 'Hafenweg 3, 20457 Hamburg.', 'DSB: Dr. Dana Schutz']) assert.ok(text.includes(z), z);
    assert.equal(page.db().audit_log.at(-1).action, 'Datenschutzerklärung exportiert (PDF)');
    page.close();
  });

  it('refuses each document without a company name', async () => {
    const page = await seite({ firma: { name: '' }, einwilligungen: [{ id: 'e1', titel: 'T', text: 'x' }] });
    for (const [fn, arg, meldung] of [
      ['exportDatenschutzerklaerung', undefined, 'Bitte zuerst Firma-Stammdaten setzen.'], ['exportBewerberInfo', undefined, 'Bitte zuerst Firma-Stammdaten setzen.'],
      ['exportKundenInfo', undefined, 'Bitte zuerst Firma-Stammdaten setzen.'], ['exportEinwilligung', 'db.einwilligungen[0]', 'Fehler beim Export.'],
    ]) {
      assert.equal(await page.get(fn)(arg ? page.get(arg) : undefined), false, fn);
      assert.equal(page.text('#toast'), meldung, fn);
    }
    assert.ok(!page.host.calls.some((c) => c.cmd === 'write_export'));
    page.close();
  });
});

describe('consents', () => {
  it('takes a consent from the catalogue, edits one through the dialog and deletes it', async () => {
    const page = await seite({ firma: FIRMA });
    oeffnen(page, 'hinweise', 'einwilligungen');
    assert.match(page.text('#hwKeineEinwilligung'), /^Noch keine Einwilligung\./);
    page.document.querySelector('[data-typ="ew_foto_video"]').click();
    await ruhe(page);
    let e = gespeichert(page).einwilligungen[0];
    assert.deepEqual({ ...e, id: undefined }, {
      id: undefined, art: 'ew_foto_video', titel: 'Einwilligung Foto- und Videoaufnahmen', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO, § 22 KUG',
      text: 'Ich willige ein, dass anlässlich der Veranstaltung Foto- und Videoaufnahmen von mir angefertigt und für Zwecke der Öffentlichkeitsarbeit (Webseite, Social Media, Printmedien) verwendet werden. Die Einwilligung kann ich mit Wirkung für die Zukunft jederzeit widerrufen.',
      widerruf_hinweis: 'Diese Einwilligung kann jederzeit ohne Angabe von Gründen mit Wirkung für die Zukunft widerrufen werden. Der Widerruf lässt die Rechtmäßigkeit der bis dahin erfolgten Verarbeitung unberührt.',
      aktiv: true, letzte_aenderung: page.get('today')(),
    });
    assert.match(e.id, /^[0-9a-f-]{36}$/);
    assert.equal(letzteAktion(page), 'Einwilligung aus Katalog übernommen');
    const zellen = [...page.document.querySelectorAll('#hwEinwilligungen tbody td')].map((td) => td.textContent);
    assert.equal(zellen[0], `Einwilligung Foto- und Videoaufnahmen${e.text.slice(0, 90)}...`);
    assert.deepEqual(zellen.slice(1, 4), ['Einwilligung Foto- und Videoaufnahmen', 'Art. 6 Abs. 1 lit. a DSGVO, § 22 KUG', 'aktiv']);

    page.document.getElementById('btnNeueEinwilligung').click();
    await ruhe(page);
    const dialog = page.document.getElementById('hwDialog');
    assert.equal(page.text('#hwDialogTitel'), 'Neue Einwilligung');
    assert.deepEqual(['#eArt', '#eRg', '#eWid'].map((s) => dialog.querySelector(s).value), ['ew_newsletter', 'Art. 6 Abs. 1 lit. a DSGVO', '']);
    assert.equal(dialog.querySelector('#eAktiv').checked, true);
    dialog.querySelector('#eTitel').value = 'Gesundheitsdaten Praxis';
    aendern(page, dialog.querySelector('#eArt'), 'ew_gesundheitsdaten');
    assert.equal(dialog.querySelector('#eTitel').value, 'Gesundheitsdaten Praxis', 'a typed title stays');
    assert.equal(dialog.querySelector('#eRg').value, 'Art. 9 Abs. 2 lit. a DSGVO');
    assert.match(dialog.querySelector('#eText').value, /^Ich willige ausdrücklich in die Verarbeitung meiner Gesundheitsdaten/);
    dialog.querySelector('#eAktiv').checked = false;
    dialog.querySelector('#eSpeichern').click();
    await ruhe(page);
    assert.equal(page.document.getElementById('hwDialog'), null);
    e = gespeichert(page).einwilligungen[1];
    assert.deepEqual([e.art, e.titel, e.aktiv, e.widerruf_hinweis], ['ew_gesundheitsdaten', 'Gesundheitsdaten Praxis', false, '']);
    assert.equal(letzteAktion(page), 'Einwilligung angelegt');
    assert.equal(page.document.querySelectorAll('#hwEinwilligungen tbody tr')[1].querySelectorAll('td')[3].textContent, 'inaktiv');

    page.document.querySelectorAll('[data-aktion="hinw.einwBearbeiten"]')[1].click();
    await ruhe(page);
    page.document.querySelector('#hwDialog #eTitel').value = '  Praxis  ';
    page.document.querySelector('#hwDialog #eSpeichern').click();
    await ruhe(page);
    assert.deepEqual(gespeichert(page).einwilligungen.map((x) => [x.id, x.titel]), [[gespeichert(page).einwilligungen[0].id, 'Einwilligung Foto- und Videoaufnahmen'], [e.id, 'Praxis']]);
    assert.equal(letzteAktion(page), 'Einwilligung geändert');

    page.antworten('ja');
    page.document.querySelector('[data-aktion="hinw.einwLoeschen"]').click();
    await ruhe(page);
    assert.deepEqual(gespeichert(page).einwilligungen.map((x) => x.titel), ['Praxis']);
    assert.equal(letzteAktion(page), 'Einwilligung gelöscht');
    page.close();
  });

  it('writes the consent form with the short withdrawal notice when none is set', async () => {
    const consent = { id: 'e-1', art: 'ew_newsletter', titel: 'Newsletter März', text: 'Ja, Newsletter von {{firma.name}}.', rechtsgrundlage: '', widerruf_hinweis: '' };
    const page = await seite({ firma: FIRMA, einwilligungen: [consent] }, { vendor: true });
    assert.equal(await page.get('exportEinwilligung')(page.get('db').einwilligungen[0]), true);
    const { name, bytes } = await exportDatei(page, 'Einwilligung_');
    assert.equal(name, `exports/Einwilligung_Newsletter_Maerz_${page.get('today')()}.docx`);
    const zeilen = libreOfficeText(bytes).split('\n').map((z) => z.trim()).filter(Boolean);
    assert.deepEqual(zeilen, [
      'Einwilligungserklärung', 'Newsletter März', 'Verantwortliche Stelle: Nordlicht & Co. KG', 'Anschrift: Hafenweg 3, 20457 Hamburg', 'Kontakt: info@nordlicht.de · 040 123',
      'Rechtsgrundlage: Art. 6 Abs. 1 lit. a DSGVO', 'Einwilligung', 'Ja, Newsletter von Nordlicht & Co. KG.', 'Widerruf',
      'Diese Einwilligung kann jederzeit ohne Angabe von Gründen mit Wirkung für die Zukunft widerrufen werden.',
      `Ort, Datum: ${'_'.repeat(28)}`, `Unterschrift: ${'_'.repeat(28)}`, `Erstellt mit Kalvera Privanto v${page.get('APP_VERSION')}`,
    ]);
    assert.equal(page.db().audit_log.at(-1).action, 'Einwilligung exportiert: Newsletter März');
    page.close();
  });
});

describe('cookie banner', () => {
  it('fills the categories when the tab is first drawn and saves them with the next save', async () => {
    const page = await seite({ firma: { name: 'X' } });
    oeffnen(page, 'hinweise', 'cookie');
    assert.deepEqual(page.json('db.cookie_config.kategorien').map((k) => [k.key, k.aktiv, k.cookies.length]), [['notwendig', true, 0], ['funktional', false, 0], ['analyse', false, 0], ['marketing', false, 0]]);
    assert.equal(gespeichert(page).cookie_config, undefined, 'not yet on disk');
    assert.equal(page.document.querySelectorAll('#hwKategorien .leit-eintrag.aktiv').length, 1);
    assert.match(page.text('#hwKategorien .leit-eintrag'), /Cookies \(0\): — keine erfasst —/);
    aendern(page, page.document.getElementById('cbText'), 'Neuer Bannertext');
    await ruhe(page);
    assert.equal(letzteAktion(page), 'Cookie-Banner-Grunddaten aktualisiert');
    assert.deepEqual([gespeichert(page).cookie_config.banner_text, gespeichert(page).cookie_config.kategorien.length], ['Neuer Bannertext', 4]);
    page.close();
  });

  it('keeps typed rows while rows come and go, drops rows without a name, and reloads only missing categories', async () => {
    const kategorien = [{ key: 'notwendig', label: 'Technisch notwendig', notwendig: true, beschreibung: 'Eigene Beschreibung', aktiv: true, cookies: [] }];
    const page = await seite({ firma: { name: 'X' }, cookie_config: { kategorien, vendoren: [], historie: [] } });
    oeffnen(page, 'hinweise', 'cookie');
    page.document.querySelector('[data-aktion="hinw.katBearbeiten"]').click();
    const dialog = page.document.getElementById('hwDialog');
    assert.equal(page.text('#hwDialogTitel'), 'Cookie-Kategorie: Technisch notwendig');
    const zeilen = () => [...dialog.querySelectorAll('#kCookies tbody tr')];
    for (let i = 0; i < 3; i++) dialog.querySelector('#kCookieNeu').click();
    zeilen()[0].querySelector('[data-cookie="name"]').value = ' sid ';
    zeilen()[0].querySelector('[data-cookie="zweck"]').value = 'Sitzung';
    zeilen()[1].querySelector('[data-cookie="name"]').value = 'weg';
    zeilen()[2].querySelector('[data-cookie="zweck"]').value = 'ohne Namen';
    zeilen()[1].querySelector('[data-aktion="hinw.cookieWeg"]').click();
    assert.deepEqual(zeilen().map((z) => z.querySelector('[data-cookie="zweck"]').value), ['Sitzung', 'ohne Namen']);
    assert.equal(page.text('#kCookiesTitel'), 'Einzelne Cookies (2)');
    dialog.querySelector('#kBeschr').value = 'Noch eigener';
    dialog.querySelector('#kSpeichern').click();
    await ruhe(page);
    let kat = gespeichert(page).cookie_config.kategorien;
    assert.deepEqual(kat[0].cookies, [{ name: 'sid', zweck: 'Sitzung', laufzeit: '', anbieter: '' }]);
    assert.equal(kat[0].beschreibung, 'Noch eigener');
    assert.equal(letzteAktion(page), 'Cookie-Kategorie aktualisiert');
    assert.match(page.text('#hwKategorien'), /Cookies \(1\): sid/);

    page.antworten('ja');
    page.document.getElementById('btnKatalogNeu').click();
    await bis(() => page.fragen.length === 1 && !page.document.getElementById('bestaetigenDialog'), 'the question');
    await ruhe(page);
    assert.equal(page.fragen[0], 'Katalog neu laden? Eigene Beschreibungen bleiben erhalten.');
    kat = gespeichert(page).cookie_config.kategorien;
    assert.deepEqual(kat.map((k) => k.key), ['notwendig', 'funktional', 'analyse', 'marketing']);
    assert.equal(kat[0].beschreibung, 'Noch eigener');
    assert.equal(kat[0].cookies.length, 1);
    assert.equal(letzteAktion(page), 'Cookie-Kategorien-Katalog neu geladen');
    page.close();
  });

  it('adds and deletes vendors, links only web addresses and shows every stored value as text', async () => {
    const boese = '<img src=x onerror="window.__boese=1">';
    const page = await seite({
      firma: { name: 'X' },
      cookie_config: {
        kategorien: [], vendoren: [{ name: boese, kategorie_key: 'analyse', land: boese, datenschutz_url: 'javascript:window.__boese=1' }],
        historie: [{ ts: '2026-05-01T10:00:00Z', version: boese, entscheidung: { analyse: true, marketing: false } }],
      },
    });
    const geoeffnet = [];
    page.window.open = (url) => geoeffnet.push(url);
    oeffnen(page, 'hinweise', 'cookie');
    assert.equal(page.document.querySelector('#hwVendoren img, #hwHistorie img'), null);
    assert.equal(page.text('#hwVendoren tbody td'), boese);
    assert.equal(page.document.querySelector('#hwVendoren a'), null, 'no link for a javascript: address');
    assert.equal(page.text('#hwVendoren .hw-url'), 'javascript:window.__boese=1');
    assert.deepEqual([...page.document.querySelectorAll('#hwHistorie td')].map((td) => td.textContent), ['01.05.2026 10:00', boese, 'analyse: ✓ · marketing: ✗']);

    page.document.getElementById('btnVendorNeu').click();
    const dialog = page.document.getElementById('hwDialog');
    assert.deepEqual([dialog.querySelector('#vKat').value, dialog.querySelector('#vLand').value], ['analyse', 'DE']);
    dialog.querySelector('#vSpeichern').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Bitte den Namen des Anbieters angeben.');
    dialog.querySelector('#vName').value = ' Matomo ';
    dialog.querySelector('#vUrl').value = 'https://matomo.org/privacy-policy/';
    dialog.querySelector('#vSpeichern').click();
    await ruhe(page);
    assert.deepEqual(gespeichert(page).cookie_config.vendoren[1], { name: 'Matomo', kategorie_key: 'analyse', land: 'DE', datenschutz_url: 'https://matomo.org/privacy-policy/' });
    assert.equal(letzteAktion(page), 'Anbieter angelegt');
    assert.deepEqual([...page.document.querySelectorAll('#hwVendoren tbody tr')[1].querySelectorAll('td')].slice(0, 3).map((td) => td.textContent), ['Matomo', 'Analyse / Statistik', 'DE']);
    const link = page.document.querySelector('#hwVendoren a');
    const klick = new page.window.MouseEvent('click', { bubbles: true, cancelable: true });
    link.dispatchEvent(klick);
    assert.ok(klick.defaultPrevented, 'the page does not follow the link itself');
    assert.deepEqual(geoeffnet, ['https://matomo.org/privacy-policy/']);
    assert.equal(page.get('moduleHasData')('hinweise'), true);

    page.antworten('ja');
    page.document.querySelector('[data-aktion="hinw.vendorLoeschen"]').click();
    await ruhe(page);
    assert.deepEqual(gespeichert(page).cookie_config.vendoren.map((v) => v.name), ['Matomo']);
    assert.equal(letzteAktion(page), 'Anbieter gelöscht');
    assert.equal(page.window.__boese, undefined);
    page.close();
  });
});
