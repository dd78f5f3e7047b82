'use strict';
/* global alsText, APP_VERSION, bausteinAktiv, bausteinText, cookieConfig, cookieKategorieLabel,
   cookieListe, dateiSubjekt, db, dialogFeldWert, dialogZeigen, EINWILLIGUNGS_TYPEN, erstelltMit,
   firmaAdresse, firmaFuerBericht, firmaKontaktZeile, formFeld, h1, h2, h3, HINWEIS_BAUSTEINE,
   HINWEIS_SEKTIONEN, hinweise, hinweisPlatzhalterErsetzen, html, invoke, istObjekt, kv, leer,
   leitlinienHinweiseEnsureSchema, p, toast, today, writeDocx */
// Offers: einwilligungDialog, cookieKatEntwurf, COOKIE_SPALTEN, cookieKatZeilen, cookieKatZeichnen,
//   cookieKatAusFormular, cookieKatDialog, cookieVendorDialog, hinwDialogWert, hinweisKopf,
//   datenschutzerklaerungTeile, INFO_ARTEN, infoTeile, einwilligungTeile,
//   exportDatenschutzerklaerung, infoExport, exportBewerberInfo, exportKundenInfo,
//   exportEinwilligung.
// The dialogs of the notices page and the documents made from it.

/* ------------------------------------------------------------------ Notices: dialogs */

/** The consent dialog: a new consent (no index) gets its id when the dialog opens. */
async function einwilligungDialog(index) {
  leitlinienHinweiseEnsureSchema();
  const neu = !Number.isInteger(index) || !istObjekt(db.einwilligungen[index]);
  const e = neu
    ? { id: String(await invoke('new_uuid')), art: 'ew_newsletter', titel: '', text: '', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO', widerruf_hinweis: '', aktiv: true }
    : db.einwilligungen[index];
  dialogZeigen('hwDialog', neu ? 'Neue Einwilligung' : 'Einwilligung bearbeiten', html`
    ${formFeld({ label: 'Typ', id: 'eArt', wert: alsText(e.art), optionen: EINWILLIGUNGS_TYPEN.map((t) => [t.key, t.titel]), eingabe: 'hinw.einwTyp' })}
    ${formFeld({ label: 'Titel', id: 'eTitel', wert: alsText(e.titel) })}
    ${formFeld({ label: 'Rechtsgrundlage', id: 'eRg', wert: alsText(e.rechtsgrundlage) })}
    ${formFeld({ label: 'Text der Einwilligung', id: 'eText', wert: alsText(e.text), zeilen: 6 })}
    ${formFeld({ label: 'Widerrufs-Hinweis', id: 'eWid', wert: alsText(e.widerruf_hinweis), zeilen: 3 })}
    ${formFeld({ label: 'Aktiv', id: 'eAktiv', typ: 'checkbox', wert: e.aktiv !== false })}`,
  html`<button type="button" class="btn" data-aktion="hinw.dialogZu">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="eSpeichern" data-id="${alsText(e.id)}" data-index="${neu ? '' : index}" data-aktion="hinw.einwSpeichern">Speichern</button>`, { klasse: 'modal-breit' });
}

// The category dialog's copy, so that rows keep what was typed when rows come and go.
let cookieKatEntwurf = null;

const COOKIE_SPALTEN = [['name', 'Name'], ['zweck', 'Zweck'], ['laufzeit', 'Laufzeit'], ['anbieter', 'Anbieter']];

function cookieKatZeilen() {
  return cookieKatEntwurf.cookies.map((ck, i) => html`<tr data-zeile="${i}">
    ${COOKIE_SPALTEN.map(([f, label]) => html`<td><input type="text" data-cookie="${f}" value="${alsText(ck[f])}" aria-label="${label}"></td>`)}
    <td><button type="button" class="btn btn-small btn-danger" data-zeile="${i}" data-aktion="hinw.cookieWeg" aria-label="Cookie entfernen">×</button></td></tr>`);
}

function cookieKatZeichnen() {
  const dialog = document.getElementById('hwDialog');
  if (!dialog) return;
  dialog.querySelector('#kCookiesTitel').textContent = `Einzelne Cookies (${cookieKatEntwurf.cookies.length})`;
  dialog.querySelector('#kCookies tbody').innerHTML = String(html`${cookieKatZeilen()}`);
}

// What is typed in the rows, into the copy.
function cookieKatAusFormular() {
  const dialog = document.getElementById('hwDialog');
  if (!dialog || !cookieKatEntwurf) return;
  cookieKatEntwurf.beschreibung = dialog.querySelector('#kBeschr').value;
  cookieKatEntwurf.cookies = [...dialog.querySelectorAll('#kCookies tbody tr')].map((tr) => {
    const zeile = {};
    for (const el of tr.querySelectorAll('input[data-cookie]')) zeile[el.dataset.cookie] = el.value;
    return zeile;
  });
}

/** The dialog of one cookie category; it works on a copy. */
function cookieKatDialog(index) {
  const cc = cookieConfig();
  const k = cc.kategorien[index];
  if (!istObjekt(k)) return;
  cookieKatEntwurf = { index, beschreibung: alsText(k.beschreibung), cookies: cookieListe(k).map((ck) => ({ ...ck })) };
  dialogZeigen('hwDialog', `Cookie-Kategorie: ${alsText(k.label) || alsText(k.key)}`, html`
    ${formFeld({ label: 'Beschreibung', id: 'kBeschr', wert: cookieKatEntwurf.beschreibung, zeilen: 4 })}
    <h4 id="kCookiesTitel"></h4>
    <div class="table-wrap"><table class="tbl" id="kCookies"><thead><tr>${COOKIE_SPALTEN.map(([, label]) => html`<th>${label}</th>`)}<th></th></tr></thead><tbody></tbody></table></div>
    <button type="button" class="btn btn-small" id="kCookieNeu" data-aktion="hinw.cookieNeu">+ Cookie hinzufügen</button>`,
  html`<button type="button" class="btn" data-aktion="hinw.dialogZu">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="kSpeichern" data-aktion="hinw.katSpeichern">Speichern</button>`, { klasse: 'modal-breit' });
  cookieKatZeichnen();
}

function cookieVendorDialog() {
  const cc = cookieConfig();
  const optionen = cc.kategorien.filter(istObjekt).map((k) => [alsText(k.key), alsText(k.label) || alsText(k.key)]);
  dialogZeigen('hwDialog', 'Anbieter hinzufügen', html`
    ${formFeld({ label: 'Anbieter', id: 'vName' })}
    ${formFeld({ label: 'Kategorie', id: 'vKat', wert: optionen.some(([k]) => k === 'analyse') ? 'analyse' : '', optionen })}
    ${formFeld({ label: 'Sitz (Land)', id: 'vLand', wert: 'DE' })}
    ${formFeld({ label: 'Datenschutz-URL', id: 'vUrl', typ: 'url' })}`,
  html`<button type="button" class="btn" data-aktion="hinw.dialogZu">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="vSpeichern" data-aktion="hinw.vendorSpeichern">Speichern</button>`);
}

const hinwDialogWert = (id) => dialogFeldWert('hwDialog', id);

/* ------------------------------------------------------------------ Notices: documents */

function hinweisKopf(titel, firma, extra) {
  return [h1(titel), p(alsText(firma.name), true, 24), p(extra, false, 18), p('')];
}

/** The website privacy statement as document parts. */
function datenschutzerklaerungTeile(firma, heute = today()) {
  const h = hinweise();
  const cc = cookieConfig();
  const ersetzen = (text) => hinweisPlatzhalterErsetzen(text, firma);
  const teile = hinweisKopf('Datenschutzerklärung', firma, `Stand: ${heute} · Version ${alsText(h.version) || '1.0'}`);
  if (!leer(h.website_intro)) teile.push(p(ersetzen(h.website_intro)), p(''));
  let nr = 0;
  for (const sektion of HINWEIS_SEKTIONEN) {
    const aktiv = HINWEIS_BAUSTEINE.filter((b) => b.sektion === sektion && bausteinAktiv(b, h.bausteine));
    if (aktiv.length === 0) continue;
    nr += 1;
    teile.push(h2(`${nr}. ${sektion}`));
    for (const b of aktiv) teile.push(h3(b.titel), p(ersetzen(bausteinText(b, h.bausteine))));
  }
  const kategorien = cc.kategorien.filter(istObjekt);
  const vendoren = cc.vendoren.filter(istObjekt);
  if (kategorien.some((k) => cookieListe(k).length > 0) || vendoren.length > 0) {
    teile.push(h2(`${nr + 1}. Cookies auf dieser Website`), p(alsText(cc.banner_text)));
    for (const k of kategorien.filter((x) => x.notwendig === true || cookieListe(x).length > 0)) {
      teile.push(h3(alsText(k.label) || alsText(k.key)), p(alsText(k.beschreibung)));
      for (const ck of cookieListe(k)) {
        const mehr = [['zweck', ' — '], ['laufzeit', ' (Laufzeit: ', ')'], ['anbieter', ' · Anbieter: ']]
          .map(([f, vor, nach = '']) => (leer(ck[f]) ? '' : `${vor}${alsText(ck[f])}${nach}`)).join('');
        teile.push(p(`· ${alsText(ck.name)}${mehr}`));
      }
    }
    if (vendoren.length > 0) {
      teile.push(h3('Drittanbieter'));
      for (const v of vendoren) {
        teile.push(p(`· ${alsText(v.name)} (${cookieKategorieLabel(v.kategorie_key, cc)}, Sitz ${alsText(v.land) || '—'})${leer(v.datenschutz_url) ? '' : ` — ${alsText(v.datenschutz_url)}`}`));
      }
    }
  }
  teile.push(...erstelltMit());
  return teile;
}

// Applicant and customer information share their frame; these are their differences.
const INFO_ARTEN = {
  bewerber: {
    titel: 'Datenschutzhinweise für Bewerber', hinweis: 'bewerber_hinweis', kontakt: true, datei: 'Bewerber-Informationen', notiz: 'Bewerber-Info exportiert',
    zweck: ['3. Zweck und Rechtsgrundlage', 'Wir verarbeiten die von Ihnen im Bewerbungsverfahren übermittelten Daten ausschließlich zum Zweck der Auswahl und Durchführung des Bewerbungsverfahrens. Rechtsgrundlage ist § 26 Abs. 1 BDSG i.V.m. Art. 6 Abs. 1 lit. b DSGVO.'],
    dauer: 'Nach Abschluss des Bewerbungsverfahrens werden Ihre Daten spätestens nach 6 Monaten gelöscht. Sofern Sie in eine längere Speicherung eingewilligt haben, werden Ihre Daten für die Dauer der Einwilligung aufbewahrt.',
    beschwerde: 'Weiterhin steht Ihnen ein Beschwerderecht bei der Aufsichtsbehörde zu.',
  },
  kunden: {
    titel: 'Datenschutzhinweise für Kunden', hinweis: 'kunden_hinweis', kontakt: false, datei: 'Kunden-Informationen', notiz: 'Kunden-Info exportiert',
    zweck: ['3. Zwecke und Rechtsgrundlagen', 'Wir verarbeiten Ihre personenbezogenen Daten zur Durchführung des Vertrags (Art. 6 Abs. 1 lit. b DSGVO), zur Erfüllung gesetzlicher Pflichten insbesondere aus HGB und AO (Art. 6 Abs. 1 lit. c DSGVO) sowie zur Wahrung berechtigter Interessen (Art. 6 Abs. 1 lit. f DSGVO).'],
    dauer: 'Ihre Daten werden nach Ablauf der handels- und steuerrechtlichen Aufbewahrungsfristen (6 bzw. 10 Jahre) gelöscht. Für die Zeit danach werden die Daten in einem eingeschränkten Zugriff aufbewahrt.',
    beschwerde: 'Sie haben zudem ein Beschwerderecht bei der Aufsichtsbehörde.',
  },
};

/** The applicant or customer information as document parts. */
function infoTeile(art, firma, heute = today()) {
  const a = INFO_ARTEN[art];
  const h = hinweise();
  const dsb = istObjekt(firma.dsb) ? firma.dsb : {};
  const teile = hinweisKopf(a.titel, firma, `Stand: ${heute}`);
  teile.push(h2('1. Verantwortliche Stelle'), p([alsText(firma.name), firmaAdresse(firma)].filter((t) => t.trim() !== '').join(', ')));
  if (a.kontakt) teile.push(p(`Kontakt: ${firmaKontaktZeile(firma.kontakt)}`));
  teile.push(h2('2. Datenschutzbeauftragter'),
    p(`Sie erreichen unseren Datenschutzbeauftragten unter ${alsText(dsb.email) || '—'}${leer(dsb.telefon) ? '' : ` · ${alsText(dsb.telefon)}`}`),
    h2(a.zweck[0]), p(a.zweck[1]));
  // Without the notice the numbering keeps its gap, so a section keeps its number in every edition.
  if (!leer(h[a.hinweis])) teile.push(h2('4. Ergänzende Hinweise'), p(hinweisPlatzhalterErsetzen(h[a.hinweis], firma)));
  teile.push(h2('5. Speicherdauer'), p(a.dauer), h2('6. Ihre Rechte'),
    p(`Sie haben das Recht auf Auskunft (Art. 15 DSGVO), Berichtigung (Art. 16), Löschung (Art. 17), Einschränkung (Art. 18), Datenübertragbarkeit (Art. 20) und Widerspruch (Art. 21). ${a.beschwerde}`),
    ...erstelltMit());
  return teile;
}

/** The consent form as document parts. */
function einwilligungTeile(e, firma) {
  const ersetzen = (text) => hinweisPlatzhalterErsetzen(text, firma);
  return [
    h1('Einwilligungserklärung'), p(alsText(e.titel) || 'Einwilligung', true, 24), p(''),
    kv('Verantwortliche Stelle', alsText(firma.name)), kv('Anschrift', firmaAdresse(firma)), kv('Kontakt', firmaKontaktZeile(firma.kontakt)),
    kv('Rechtsgrundlage', alsText(e.rechtsgrundlage) || 'Art. 6 Abs. 1 lit. a DSGVO'), p(''),
    h2('Einwilligung'), p(ersetzen(e.text)), p(''),
    h2('Widerruf'), p(leer(e.widerruf_hinweis) ? 'Diese Einwilligung kann jederzeit ohne Angabe von Gründen mit Wirkung für die Zukunft widerrufen werden.' : ersetzen(e.widerruf_hinweis)),
    p(''), p(''),
    kv('Ort, Datum', '_'.repeat(28)), p(''), kv('Unterschrift', '_'.repeat(28)), p(''), p(`Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16),
  ];
}

/** Each writer resolves whether a file was written (Word, or PDF while that switch is set). */
async function exportDatenschutzerklaerung() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return false;
  return writeDocx(datenschutzerklaerungTeile(firma), `Datenschutzerklaerung_${dateiSubjekt(firma.name)}_${today()}.docx`, 'Datenschutzerklärung exportiert');
}

async function infoExport(art) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return false;
  const a = INFO_ARTEN[art];
  return writeDocx(infoTeile(art, firma), `${a.datei}_${dateiSubjekt(firma.name)}_${today()}.docx`, a.notiz);
}

function exportBewerberInfo() {
  return infoExport('bewerber');
}

function exportKundenInfo() {
  return infoExport('kunden');
}

async function exportEinwilligung(consent) {
  const firma = istObjekt(db.firma) ? db.firma : {};
  if (leer(firma.name) || !istObjekt(consent)) {
    toast('Fehler beim Export.', true);
    return false;
  }
  const titel = alsText(consent.titel);
  return writeDocx(einwilligungTeile(consent, firma), `Einwilligung_${dateiSubjekt(titel, 'Einwilligung')}_${today()}.docx`, `Einwilligung exportiert: ${titel}`);
}
