'use strict';
/* global exportFehler, adresseZeile, dirty: writable, APP_VERSION, COOKIE_KATEGORIEN, EINWILLIGUNGS_TYPEN, HINWEIS_BAUSTEINE, LEITLINIEN_BEREICHE, LEITLINIEN_GRUNDSAETZE,
   LEITLINIEN_ROLLEN, LEITLINIEN_ZIELE, aktionenAnmelden, alsPdf, alsText, dateiSubjekt, db, dialogSchliessen, dialogZeigen,
   fehlerText, firmaFuerBericht, fmtDate, formFeld, gefuellt, h1, h2, h3, html, invoke, istObjekt, kachel, karte, kv, leer, linkOeffnen, p,
   render, saveDbMitMeldung, tabLeiste, toast, today, writeDocx */
// Offers: leereLeitlinie, leereHinweise, leereCookieConfig, ALTINHALT_GESICHERT, altlayoutErsetzen,
//   alsListe, leitlinienHinweiseEnsureSchema, altinhaltHinweis, katalogEintrag, katalogLabel,
//   leitEintragAktiv, leitEintrag, leitAktivGespeichert, leitlinie, leitKennzahlen, firmaAdresse,
//   firmaKontaktZeile, erstelltMit, dialogFeldWert, leitZeile, leitVerantwTabelle,
//   renderLeitlinien, leitListeAusSeite, leitAlleSetzen, leitZieleSpeichern,
//   leitGrundsaetzeSpeichern, leitVerantwDialog, leitVerantwSpeichern, leitTextOderKatalog,
//   leitlinieTeile, exportLeitlinie, hinweisPlatzhalterWerte, hinweisPlatzhalterErsetzen,
//   HINWEIS_SEKTIONEN, hinweise, cookieConfig, bausteinAktiv, bausteinText, cookieKategorieLabel,
//   cookieListe, einwilligungsTypTitel, webAdresse, cookieKategorieAusKatalog, hinweiseTab,
//   HINWEISE_TABS, renderHinweise, renderHinweiseTab, renderEinwilligungenTab, renderCookieTab,
//   einwilligungDialog, cookieKatEntwurf, COOKIE_SPALTEN, cookieKatZeilen, cookieKatZeichnen,
//   cookieKatAusFormular, cookieKatDialog, cookieVendorDialog, hinwDialogWert, hinweisKopf,
//   datenschutzerklaerungTeile, INFO_ARTEN, infoTeile, einwilligungTeile,
//   exportDatenschutzerklaerung, infoExport, exportBewerberInfo, exportKundenInfo,
//   exportEinwilligung, WIDERRUF_STANDARD, bausteineAusSeite, bausteineSpeichern, listeAendern,
//   indexIn, hinwExport, hinwPdf.
// The company's data protection guideline (goals, principles of Art. 5 DSGVO, who is
// responsible for what) and the transparency module: the website privacy statement from text
// blocks, notices for applicants and customers, consent forms and the cookie banner.

/* ------------------------------------------------------------------ Schema */

function leereLeitlinie() {
  return {
    version: '1.0', gueltig_bis: '', letzte_pruefung: '', freigabe_gf_am: '', freigabe_gf_name: '', preambel: '',
    ziele: [], grundsaetze: [], verantwortlichkeiten: [],
  };
}

function leereHinweise() {
  return { website_intro: '', bewerber_hinweis: '', kunden_hinweis: '', bausteine: {}, letzte_aktualisierung: '', version: '1.0' };
}

function leereCookieConfig() {
  return {
    banner_titel: 'Cookie-Einstellungen',
    banner_text: 'Wir verwenden Cookies, um unsere Website und unseren Service zu optimieren. Technisch notwendige Cookies werden ohne Einwilligung gesetzt. Für alle anderen Cookies bitten wir um Ihre Zustimmung.',
    link_datenschutz: '/datenschutz', link_impressum: '/impressum', kategorien: [], vendoren: [], historie: [],
  };
}

// What the last schema run kept of an older layout, shown on the module's page until dismissed.
const ALTINHALT_GESICHERT = [];

/**
 * Replaces a value of an older layout by `neu`. Content it held is kept unchanged beside it,
 * under the first free name of "<key>_alt", "<key>_alt_2", …; the module's page tells the user
 * where.
 */
function altlayoutErsetzen(objekt, key, neu, { bereich, was, pfad }) {
  const alt = objekt[key];
  if (gefuellt(alt)) {
    let name = `${key}_alt`;
    for (let n = 2; objekt[name] !== undefined; n += 1) name = `${key}_alt_${n}`;
    objekt[name] = alt;
    const text = `${was} lagen in der Datendatei noch im Format einer früheren Programmversion vor. Sie wurden unverändert unter „${pfad}${name}" aufbewahrt; hier beginnen sie neu.`;
    ALTINHALT_GESICHERT.push({ bereich, text });
  }
  objekt[key] = neu;
}

function alsListe(objekt, key) {
  if (!Array.isArray(objekt[key])) objekt[key] = [];
}

/** Brings the guideline, the notices, the consents and the cookie banner into their current form. */
function leitlinienHinweiseEnsureSchema() {
  if (istObjekt(db.firma)) {
    if (!istObjekt(db.firma.leitlinien)) {
      altlayoutErsetzen(db.firma, 'leitlinien', leereLeitlinie(), { bereich: 'leitlinien', was: 'Ältere Leitlinien-Einträge', pfad: 'firma.' });
    }
    for (const key of ['ziele', 'grundsaetze', 'verantwortlichkeiten']) alsListe(db.firma.leitlinien, key);
  }
  if (!istObjekt(db.datenschutzhinweise)) {
    altlayoutErsetzen(db, 'datenschutzhinweise', leereHinweise(), { bereich: 'hinweise', was: 'Ältere Datenschutzhinweise', pfad: '' });
  }
  if (!istObjekt(db.datenschutzhinweise.bausteine)) db.datenschutzhinweise.bausteine = {};
  if (!Array.isArray(db.einwilligungen)) {
    altlayoutErsetzen(db, 'einwilligungen', [], { bereich: 'hinweise', was: 'Ältere Einwilligungen', pfad: '' });
  }
  if (!istObjekt(db.cookie_config)) {
    altlayoutErsetzen(db, 'cookie_config', leereCookieConfig(), { bereich: 'hinweise', was: 'Ältere Cookie-Einstellungen', pfad: '' });
  }
  for (const key of ['kategorien', 'vendoren', 'historie']) alsListe(db.cookie_config, key);
}

function altinhaltHinweis(bereich) {
  return ALTINHALT_GESICHERT.map((e, i) => e.bereich === bereich && html`<div class="alert alert-warn altinhalt"><span>${e.text}</span>
    <button type="button" class="btn btn-small" data-index="${i}" data-aktion="leit.altinhaltAus">Ausblenden</button></div>`);
}

/* ------------------------------------------------------------------ Shared helpers */

function katalogEintrag(katalog, key) {
  return katalog.find((x) => x.key === key) || null;
}

function katalogLabel(katalog, key) {
  const e = katalogEintrag(katalog, key);
  return e ? e.label : alsText(key);
}

/** Ticked unless the stored entry for the key says `aktiv` false. */
function leitEintragAktiv(gespeichert, key) {
  const e = Array.isArray(gespeichert) ? gespeichert.find((x) => istObjekt(x) && x.key === key) : null;
  return !(e && e.aktiv === false);
}

function leitEintrag(gespeichert, key) {
  return (Array.isArray(gespeichert) ? gespeichert.find((x) => istObjekt(x) && x.key === key) : null) || {};
}

// Stored entries of the catalogue marked active; entries of unknown keys do not count.
function leitAktivGespeichert(gespeichert, katalog) {
  return (Array.isArray(gespeichert) ? gespeichert : [])
    .filter((x) => istObjekt(x) && x.aktiv === true && katalogEintrag(katalog, x.key));
}

function leitlinie() {
  leitlinienHinweiseEnsureSchema();
  return istObjekt(db.firma) ? db.firma.leitlinien : leereLeitlinie();
}

/** The key figures of the guideline page. */
function leitKennzahlen(ll = leitlinie(), heute = today()) {
  const gueltig = alsText(ll.gueltig_bis);
  return {
    ziele: leitAktivGespeichert(ll.ziele, LEITLINIEN_ZIELE).length,
    grundsaetze: leitAktivGespeichert(ll.grundsaetze, LEITLINIEN_GRUNDSAETZE).length,
    verantwortlichkeiten: ll.verantwortlichkeiten.length,
    gueltigBis: gueltig ? fmtDate(gueltig) : '—',
    abgelaufen: gueltig !== '' && gueltig < heute,
  };
}

function firmaAdresse(firma) {
  const a = istObjekt(firma.anschrift) ? firma.anschrift : {};
  return adresseZeile(alsText(a.strasse), alsText(a.plz), alsText(a.ort));
}

function firmaKontaktZeile(quelle) {
  const q = istObjekt(quelle) ? quelle : {};
  return [alsText(q.email), alsText(q.telefon)].filter((t) => t.trim() !== '').join(' · ');
}

function erstelltMit() {
  return [p(''), p(`Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16)];
}

// The value of a field of an open dialog: a check box gives whether it is ticked.
function dialogFeldWert(dialogId, id) {
  const el = document.querySelector(`#${dialogId} #${id}`);
  if (!el) return '';
  return el.type === 'checkbox' ? el.checked : el.value;
}


/* ------------------------------------------------------------------ Guideline page */

function leitZeile(art, eintrag, gespeichert, { aufklapp }) {
  const aktiv = leitEintragAktiv(gespeichert, eintrag.key);
  const eigen = alsText(leitEintrag(gespeichert, eintrag.key).text_custom);
  const aktion = art === 'ziel' ? 'leit.ziele' : 'leit.grundsaetze';
  return html`<div class="leit-eintrag${aktiv ? ' aktiv' : ''}">
    <label class="check-row"><input type="checkbox" data-${art}="${eintrag.key}" data-eingabe="${aktion}"${aktiv ? ' checked' : ''}><span><b>${eintrag.titel}</b></span></label>
    <p class="note">${art === 'ziel' ? 'Standardtext: ' : ''}${eintrag.text}</p>
    <details${eigen.trim() ? ' open' : ''}><summary>${aufklapp}</summary>
      <textarea rows="3" data-key="${eintrag.key}" data-eingabe="${aktion}" data-nach-aenderung placeholder="Optional: eigener Text, ersetzt den Standardtext im Export.">${eigen}</textarea></details></div>`;
}

function leitVerantwTabelle(ll) {
  if (ll.verantwortlichkeiten.length === 0) {
    return html`<p class="note" id="leitKeineZuordnung">Noch keine Zuordnung. Über „Rolle zuweisen" legen Sie die erste an.</p>`;
  }
  const zeilen = ll.verantwortlichkeiten.map((v, i) => {
    const e = istObjekt(v) ? v : {};
    const bereiche = Array.isArray(e.verantwortet_fuer) ? e.verantwortet_fuer : [];
    return html`<tr><td><b>${katalogLabel(LEITLINIEN_ROLLEN, e.rolle_key)}</b></td>
      <td>${alsText(e.name) || '—'}${!leer(e.funktion) && html`<div class="note">${alsText(e.funktion)}</div>`}</td>
      <td>${bereiche.map((b) => html`<span class="pill leit-bereich">${katalogLabel(LEITLINIEN_BEREICHE, b)}</span> `)}</td>
      <td class="actions knoepfe-stapel"><button type="button" class="btn btn-small" data-index="${i}" data-aktion="leit.verantwBearbeiten">Bearbeiten</button>
      <button type="button" class="btn btn-small btn-danger" data-index="${i}" data-aktion="leit.verantwLoeschen">Löschen</button></td></tr>`;
  });
  return html`<div class="table-wrap"><table class="tbl" id="leitVerantw"><thead><tr><th>Rolle</th><th>Name / Ansprechpartner</th><th>Verantwortungsbereiche</th><th></th></tr></thead>
    <tbody>${zeilen}</tbody></table></div>`;
}

/** The guideline page. */
function renderLeitlinien(c) {
  const ll = leitlinie();
  const k = leitKennzahlen(ll);
  const feld = (label, id, schluessel, opt = {}) => formFeld({ label, id, wert: alsText(ll[schluessel]), attr: 'data-lk', pfad: schluessel, live: 'leit.wert', eingabe: 'leit.grunddaten', nachAenderung: true, ...opt });
  const freigabe = leer(ll.freigabe_gf_am)
    ? html`<span class="pill" id="leitFreigabe">Noch nicht freigegeben</span>`
    : html`<span class="pill pill-ok" id="leitFreigabe">Freigegeben am ${fmtDate(ll.freigabe_gf_am)}${!leer(ll.freigabe_gf_name) && ` durch ${alsText(ll.freigabe_gf_name)}`}</span>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Leitlinien und Grundsätze</h2>
    <p>Datenschutzziele, Grundsätze nach Art. 5 DSGVO und Verantwortlichkeiten. Die Leitlinie ist Grundlage für alle nachgelagerten Module.</p></div>
    ${altinhaltHinweis('leitlinien')}
    <div class="tiles" id="leitKennzahlen">
      ${kachel({ titel: 'Datenschutzziele aktiv', wert: `${k.ziele}/12`, unter: 'Katalog' })}
      ${kachel({ titel: 'Grundsätze übernommen', wert: `${k.grundsaetze}/7`, unter: 'Art. 5 DSGVO' })}
      ${kachel({ titel: 'Verantwortlichkeiten', wert: String(k.verantwortlichkeiten), unter: 'Zuordnungen' })}
      ${kachel({ titel: 'Gültig bis', wert: k.gueltigBis, unter: k.abgelaufen ? 'abgelaufen' : 'Leitlinie', klasse: k.abgelaufen ? 'val-crit' : 'val-ok', immer: true })}</div>
    ${karte('Grunddaten und Freigabe', html`<div class="form-grid">${feld('Version', 'leitVersion', 'version')}${feld('Gültig bis', 'leitGueltig', 'gueltig_bis', { typ: 'date' })}
      ${feld('Letzte Prüfung', 'leitPruefung', 'letzte_pruefung', { typ: 'date' })}${feld('Freigabe GF am', 'leitFreigDatum', 'freigabe_gf_am', { typ: 'date' })}
      ${feld('Freigebende(r)', 'leitFreigName', 'freigabe_gf_name', { placeholder: 'Name der Geschäftsführung' })}</div>
      ${feld('Präambel / Geltungsbereich', 'leitPreambel', 'preambel', { zeilen: 4, placeholder: 'Diese Datenschutzleitlinie gilt für alle Mitarbeiter des Unternehmens ...' })}
      <div class="row">${freigabe}</div>`)}
    ${karte('Datenschutzziele (Katalog)', html`<p class="note">Wählen Sie die für Ihr Unternehmen relevanten Ziele aus. Sie können den Standardtext übernehmen oder individuell anpassen.</p>
      <div id="leitZiele">${LEITLINIEN_ZIELE.map((z) => leitZeile('ziel', z, ll.ziele, { aufklapp: 'Individuellen Text hinterlegen' }))}</div>`, {
      kopf: html`<div class="row"><button type="button" class="btn btn-small" id="btnZieleAlle" data-aktion="leit.zieleAlle">Alle aktivieren</button>
        <button type="button" class="btn btn-small" id="btnZieleKeine" data-aktion="leit.zieleKeine">Alle deaktivieren</button></div>`,
    })}
    ${karte('Datenschutzgrundsätze (Art. 5 DSGVO)', html`<div id="leitGrundsaetze">${LEITLINIEN_GRUNDSAETZE.map((g) => leitZeile('grundsatz', g, ll.grundsaetze, { aufklapp: 'Text individuell überschreiben' }))}</div>`, {
      kopf: html`<button type="button" class="btn btn-small" id="btnGrundsaetzeAlle" data-aktion="leit.grundsaetzeAlle">Alle 7 übernehmen</button>`,
    })}
    ${karte('Verantwortlichkeiten-Matrix', html`<p class="note">Wer verantwortet welchen Datenschutz-Bereich? Beispiel: GF verantwortet Gesamtsystem, DSB verantwortet VVZ und DSFA, IT verantwortet TOM.</p>
      ${leitVerantwTabelle(ll)}`, { kopf: html`<button type="button" class="btn btn-primary" id="btnRolleZuweisen" data-aktion="leit.verantwNeu">Rolle zuweisen</button>` })}
    ${karte('Export', html`<p class="note">Datenschutzleitlinie als DOCX erzeugen.</p>
      <div class="row"><button type="button" class="btn btn-primary" id="btnLeitlinieDocx" data-aktion="leit.docx">Datenschutzleitlinie exportieren</button>
      <button type="button" class="btn" id="btnLeitliniePdf" data-aktion="leit.pdf">📕 PDF</button></div>`)}`);
}

// One entry per catalogue row from the page's check boxes and text areas; stored entries of
// keys the catalogue does not know are kept after them.
function leitListeAusSeite(katalog, gespeichert, art) {
  const bereich = document.getElementById(art === 'ziel' ? 'leitZiele' : 'leitGrundsaetze');
  const neu = katalog.map((e) => {
    const box = bereich && bereich.querySelector(`input[data-${art}="${e.key}"]`);
    const text = bereich && bereich.querySelector(`textarea[data-key="${e.key}"]`);
    return { key: e.key, aktiv: box ? box.checked : leitEintragAktiv(gespeichert, e.key), text_custom: text ? text.value : alsText(leitEintrag(gespeichert, e.key).text_custom) };
  });
  const fremde = (Array.isArray(gespeichert) ? gespeichert : []).filter((x) => !(istObjekt(x) && katalogEintrag(katalog, x.key)));
  return [...neu, ...fremde];
}

function leitAlleSetzen(art, wert) {
  const bereich = document.getElementById(art === 'ziel' ? 'leitZiele' : 'leitGrundsaetze');
  if (bereich) for (const box of bereich.querySelectorAll(`input[data-${art}]`)) box.checked = wert;
}

async function leitZieleSpeichern() {
  const ll = leitlinie();
  ll.ziele = leitListeAusSeite(LEITLINIEN_ZIELE, ll.ziele, 'ziel');
  await saveDbMitMeldung('Datenschutzziele aktualisiert');
  render();
}

async function leitGrundsaetzeSpeichern() {
  const ll = leitlinie();
  ll.grundsaetze = leitListeAusSeite(LEITLINIEN_GRUNDSAETZE, ll.grundsaetze, 'grundsatz');
  await saveDbMitMeldung('Grundsätze aktualisiert');
  render();
}

/** The dialog to add (no index) or edit one assignment; the stored one changes only with "Speichern". */
function leitVerantwDialog(index) {
  const ll = leitlinie();
  const neu = !Number.isInteger(index) || !istObjekt(ll.verantwortlichkeiten[index]);
  const v = neu ? { rolle_key: 'gf', name: '', funktion: '', verantwortet_fuer: [] } : ll.verantwortlichkeiten[index];
  const bereiche = Array.isArray(v.verantwortet_fuer) ? v.verantwortet_fuer : [];
  dialogZeigen('leitDialog', neu ? 'Verantwortlichkeit hinzufügen' : 'Verantwortlichkeit bearbeiten', html`
    ${formFeld({ label: 'Rolle', id: 'lvRolle', wert: alsText(v.rolle_key), optionen: LEITLINIEN_ROLLEN.map((r) => [r.key, r.label]) })}
    ${formFeld({ label: 'Name / Ansprechpartner', id: 'lvName', wert: alsText(v.name) })}
    ${formFeld({ label: 'Funktion (optional)', id: 'lvFunktion', wert: alsText(v.funktion), placeholder: 'z. B. IT-Leiter, extern' })}
    <fieldset class="checks" id="lvBereiche"><legend>Verantwortet für</legend>
      ${LEITLINIEN_BEREICHE.map((b) => html`<label class="check-row"><input type="checkbox" data-bereich="${b.key}"${bereiche.includes(b.key) ? ' checked' : ''}><span>${b.label}</span></label>`)}</fieldset>`,
  html`<button type="button" class="btn" data-aktion="leit.dialogZu">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="lvSpeichern" data-index="${neu ? '' : index}" data-aktion="leit.verantwSpeichern">Speichern</button>`, { klasse: 'modal-breit' });
}

async function leitVerantwSpeichern(el) {
  const ll = leitlinie();
  const dialog = document.getElementById('leitDialog');
  if (!dialog) return;
  const wert = (id) => dialogFeldWert('leitDialog', id);
  const angehakt = new Set([...dialog.querySelectorAll('input[data-bereich]')].filter((b) => b.checked).map((b) => b.dataset.bereich));
  const eintrag = {
    rolle_key: wert('lvRolle'), name: wert('lvName').trim(), funktion: wert('lvFunktion').trim(),
    verantwortet_fuer: LEITLINIEN_BEREICHE.map((b) => b.key).filter((k) => angehakt.has(k)),
  };
  const index = el.dataset.index === '' ? -1 : Number(el.dataset.index);
  const neu = !(index >= 0 && index < ll.verantwortlichkeiten.length);
  const vorher = neu ? null : ll.verantwortlichkeiten[index];
  if (neu) ll.verantwortlichkeiten.push(eintrag);
  else ll.verantwortlichkeiten[index] = { ...(istObjekt(vorher) ? vorher : {}), ...eintrag };
  if (!(await saveDbMitMeldung(neu ? 'Verantwortlichkeit hinzugefügt' : 'Verantwortlichkeit geändert'))) {
    if (neu) ll.verantwortlichkeiten.pop();
    else ll.verantwortlichkeiten[index] = vorher;
    return;
  }
  dialogSchliessen('leitDialog');
  render();
}

/* ------------------------------------------------------------------ Guideline document */

function leitTextOderKatalog(eintrag, katalogZeile) {
  const eigen = alsText(eintrag.text_custom);
  return eigen.trim() ? eigen : katalogZeile.text;
}

/** The guideline as document parts, or null without a company name. */
function leitlinieTeile(firma, ll = leitlinie(), heute = today()) {
  const name = alsText(firma.name);
  const version = alsText(ll.version) || '1.0';
  const teile = [h1('Datenschutzleitlinie'), p(name, true, 24), p(firmaAdresse(firma), false, 18), p('')];
  teile.push(p(`Version: ${version} · Stand: ${heute}${leer(ll.gueltig_bis) ? '' : ` · Gültig bis: ${fmtDate(ll.gueltig_bis)}`}`, false, 18));
  if (!leer(ll.freigabe_gf_am)) {
    teile.push(p(`Freigegeben am ${fmtDate(ll.freigabe_gf_am)}${leer(ll.freigabe_gf_name) ? '' : ` durch ${alsText(ll.freigabe_gf_name)}`}`, false, 18));
  }
  teile.push(p(''), h2('1. Geltungsbereich und Handhabung'));
  teile.push(p(leer(ll.preambel)
    ? `Diese Datenschutzleitlinie legt die Grundsätze und Ziele des Unternehmens ${name} zum Datenschutz fest und gilt für alle Mitarbeiter des Unternehmens. Sie ist Grundlage für alle nachgelagerten Datenschutz-Regelungen wie Verarbeitungsverzeichnis, TOM, Löschkonzept und Betroffenenrechte-Prozesse.`
    : alsText(ll.preambel)));

  teile.push(h2('2. Datenschutzziele'));
  const ziele = leitAktivGespeichert(ll.ziele, LEITLINIEN_ZIELE);
  if (ziele.length === 0) teile.push(p('(Es sind noch keine Datenschutzziele aktiviert. Bitte im Modul 2 der Anwendung Ziele wählen.)'));
  for (const z of ziele) {
    const zeile = katalogEintrag(LEITLINIEN_ZIELE, z.key);
    teile.push(h3(zeile.titel), p(leitTextOderKatalog(z, zeile)));
  }

  teile.push(h2('3. Grundsätze der Verarbeitung nach Art. 5 DSGVO'));
  const grundsaetze = leitAktivGespeichert(ll.grundsaetze, LEITLINIEN_GRUNDSAETZE);
  for (const g of grundsaetze.length > 0 ? grundsaetze : LEITLINIEN_GRUNDSAETZE.map((x) => ({ key: x.key }))) {
    const zeile = katalogEintrag(LEITLINIEN_GRUNDSAETZE, g.key);
    teile.push(h3(zeile.titel), p(leitTextOderKatalog(g, zeile)));
  }

  teile.push(h2('4. Verantwortlichkeiten'));
  const zuordnungen = ll.verantwortlichkeiten.filter(istObjekt);
  if (zuordnungen.length === 0) teile.push(p('(Verantwortlichkeiten noch nicht dokumentiert.)'));
  for (const v of zuordnungen) {
    teile.push(kv(katalogLabel(LEITLINIEN_ROLLEN, v.rolle_key), `${alsText(v.name) || '—'}${leer(v.funktion) ? '' : ` (${alsText(v.funktion)})`}`));
    const bereiche = Array.isArray(v.verantwortet_fuer) ? v.verantwortet_fuer : [];
    if (bereiche.length > 0) teile.push(p(`Verantwortet: ${bereiche.map((b) => katalogLabel(LEITLINIEN_BEREICHE, b)).join('; ')}`));
  }

  const dsb = istObjekt(firma.dsb) ? firma.dsb : {};
  const typText = { extern: 'Extern bestellt', intern: 'Intern benannt', keiner: 'Kein Datenschutzbeauftragter benannt' };
  teile.push(h2('5. Datenschutzbeauftragter'), kv('Name', alsText(dsb.name) || '—'),
    kv('Kontakt', `${alsText(dsb.email) || '—'}${leer(dsb.telefon) ? '' : ` · ${alsText(dsb.telefon)}`}`));
  if (!leer(dsb.typ)) teile.push(kv('Typ', typText[dsb.typ] || alsText(dsb.typ)));
  if (!leer(dsb.bestellung_am)) teile.push(kv('Bestellung seit', fmtDate(dsb.bestellung_am)));

  const ab = istObjekt(firma.aufsichtsbehoerde) ? firma.aufsichtsbehoerde : {};
  teile.push(h2('6. Aufsichtsbehörde'), kv('Zuständige Aufsichtsbehörde', alsText(ab.name) || '(nicht gesetzt)'));
  if (!leer(ab.anschrift)) teile.push(kv('Anschrift', alsText(ab.anschrift)));
  if (!leer(ab.web)) teile.push(kv('Web', alsText(ab.web)));

  const start = leer(ll.freigabe_gf_am) ? heute : fmtDate(ll.freigabe_gf_am);
  const ende = leer(ll.gueltig_bis) ? '(bitte im System hinterlegen)' : fmtDate(ll.gueltig_bis);
  teile.push(h2('7. Wirksamkeit und Überprüfung'),
    p(`Diese Leitlinie ist ab dem ${start} wirksam. Sie wird mindestens jährlich, spätestens jedoch am ${ende}, auf Aktualität überprüft. Änderungen werden im Änderungsprotokoll dokumentiert.`),
    ...erstelltMit());
  return teile;
}

/** Writes the guideline (Word, or PDF while that switch is set); resolves whether it was written. */
async function exportLeitlinie() {
  leitlinienHinweiseEnsureSchema();
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return false;
  return writeDocx(leitlinieTeile(firma), `Datenschutzleitlinie_${dateiSubjekt(firma.name)}_${today()}.docx`, 'Datenschutzleitlinie exportiert');
}

aktionenAnmelden('leit', {
  // Each keystroke is in the guideline at once; leaving the field saves it.
  wert(el) {
    leitlinie()[el.dataset.lk] = el.value;
    dirty = true;
  },
  async grunddaten() {
    await saveDbMitMeldung('Leitlinien-Grunddaten aktualisiert');
    render();
  },
  ziele: leitZieleSpeichern,
  grundsaetze: leitGrundsaetzeSpeichern,
  zieleAlle() {
    leitAlleSetzen('ziel', true);
    return leitZieleSpeichern();
  },
  zieleKeine() {
    leitAlleSetzen('ziel', false);
    return leitZieleSpeichern();
  },
  grundsaetzeAlle() {
    leitAlleSetzen('grundsatz', true);
    return leitGrundsaetzeSpeichern();
  },
  verantwNeu: () => leitVerantwDialog(),
  verantwBearbeiten: (el) => leitVerantwDialog(Number(el.dataset.index)),
  verantwSpeichern: leitVerantwSpeichern,
  async verantwLoeschen(el) {
    const ll = leitlinie();
    const index = Number(el.dataset.index);
    if (!(index >= 0 && index < ll.verantwortlichkeiten.length) || !window.confirm('Zuordnung wirklich löschen?')) return;
    const [weg] = ll.verantwortlichkeiten.splice(index, 1);
    if (!(await saveDbMitMeldung('Verantwortlichkeit gelöscht'))) ll.verantwortlichkeiten.splice(index, 0, weg);
    render();
  },
  dialogZu: () => dialogSchliessen('leitDialog'),
  altinhaltAus(el) {
    ALTINHALT_GESICHERT.splice(Number(el.dataset.index), 1);
    render();
  },
  docx: () => exportLeitlinie().catch(exportFehler),
  pdf: () => alsPdf(exportLeitlinie).catch(exportFehler),
});

/* ------------------------------------------------------------------ Text placeholders */

// The company's values behind each placeholder of a notice or consent text.
function hinweisPlatzhalterWerte(firma) {
  const f = istObjekt(firma) ? firma : {};
  const teil = (objekt, key) => alsText(istObjekt(objekt) ? objekt[key] : undefined);
  return {
    '{{firma.name}}': alsText(f.name),
    '{{firma.strasse}}': teil(f.anschrift, 'strasse'), '{{firma.plz}}': teil(f.anschrift, 'plz'), '{{firma.ort}}': teil(f.anschrift, 'ort'),
    '{{firma.email}}': teil(f.kontakt, 'email'), '{{firma.telefon}}': teil(f.kontakt, 'telefon'), '{{firma.web}}': teil(f.kontakt, 'web'),
    '{{dsb.name}}': teil(f.dsb, 'name'), '{{dsb.email}}': teil(f.dsb, 'email'), '{{dsb.telefon}}': teil(f.dsb, 'telefon'),
    '{{aufsicht.name}}': teil(f.aufsichtsbehoerde, 'name'), '{{aufsicht.anschrift}}': teil(f.aufsichtsbehoerde, 'anschrift'),
    '{{aufsicht.web}}': teil(f.aufsichtsbehoerde, 'web'), '{{aufsicht.email}}': teil(f.aufsichtsbehoerde, 'email'),
  };
}

/**
 * Replaces the known placeholders of a text by the company's values, in one pass: a value that
 * itself reads like a placeholder stays as it is. Unknown tokens and tokens with blanks inside
 * the braces stay as written.
 */
function hinweisPlatzhalterErsetzen(text, firma = db.firma) {
  const werte = hinweisPlatzhalterWerte(firma);
  return alsText(text).replace(/\{\{[a-z]+\.[a-z]+\}\}/g, (token) => (Object.hasOwn(werte, token) ? werte[token] : token));
}

/* ------------------------------------------------------------------ Notices: state */

const HINWEIS_SEKTIONEN = [...new Set(HINWEIS_BAUSTEINE.map((b) => b.sektion))];

function hinweise() {
  leitlinienHinweiseEnsureSchema();
  return db.datenschutzhinweise;
}

function cookieConfig() {
  leitlinienHinweiseEnsureSchema();
  return db.cookie_config;
}

/** A block's stored choice, else its catalogue default. */
function bausteinAktiv(b, gespeichert = hinweise().bausteine) {
  const e = istObjekt(gespeichert) ? gespeichert[b.key] : undefined;
  return istObjekt(e) && Object.hasOwn(e, 'aktiv') ? e.aktiv === true : b.standard;
}

function bausteinText(b, gespeichert = hinweise().bausteine) {
  const e = istObjekt(gespeichert) ? gespeichert[b.key] : undefined;
  const eigen = istObjekt(e) ? alsText(e.text_custom) : '';
  return eigen.trim() ? eigen : b.text;
}

function cookieKategorieLabel(key, config = cookieConfig()) {
  const k = config.kategorien.find((x) => istObjekt(x) && x.key === key);
  return k ? alsText(k.label) : alsText(key);
}

function cookieListe(kategorie) {
  return Array.isArray(kategorie.cookies) ? kategorie.cookies.filter(istObjekt) : [];
}

function einwilligungsTypTitel(key) {
  const t = katalogEintrag(EINWILLIGUNGS_TYPEN, key);
  return t ? t.titel : alsText(key);
}

// A vendor's privacy address becomes a link only for web addresses.
function webAdresse(url) {
  try {
    return ['http:', 'https:'].includes(new URL(alsText(url)).protocol);
  } catch {
    return false;
  }
}

/** The cookie categories of the catalogue, each active when it is necessary, without cookies. */
function cookieKategorieAusKatalog(k) {
  return { key: k.key, label: k.label, notwendig: k.notwendig, beschreibung: k.beschreibung, aktiv: k.notwendig, cookies: [] };
}

/* ------------------------------------------------------------------ Notices: page */

let hinweiseTab = 'hinweise';

const HINWEISE_TABS = [['hinweise', 'Datenschutzhinweise'], ['einwilligungen', 'Einwilligungen'], ['cookie', 'Cookie-Banner']];

/** The module page with its three tabs. */
function renderHinweise(c) {
  leitlinienHinweiseEnsureSchema();
  const zeichnen = { hinweise: renderHinweiseTab, einwilligungen: renderEinwilligungenTab, cookie: renderCookieTab }[hinweiseTab] || renderHinweiseTab;
  c.innerHTML = String(html`<div class="page-head"><h2>Datenschutzhinweise, Einwilligungen & Cookie-Banner</h2>
    <p>Informationspflichten nach Art. 13 und 14 DSGVO, dokumentierbare Einwilligungen und die Konfiguration des Cookie-Banners der Website.</p></div>
    ${altinhaltHinweis('hinweise')}${tabLeiste(HINWEISE_TABS, hinweiseTab, 'hinw.tab')}<div id="hinweiseTab"></div>`);
  zeichnen(c.querySelector('#hinweiseTab'));
}

function renderHinweiseTab(body) {
  const h = hinweise();
  const aktiv = HINWEIS_BAUSTEINE.filter((b) => bausteinAktiv(b, h.bausteine)).length;
  const frei = (label, id, key, placeholder) => formFeld({ label, id, wert: alsText(h[key]), zeilen: 3, placeholder, attr: 'data-hk', pfad: key, live: 'hinw.wert', eingabe: 'hinw.freitext', nachAenderung: true });
  const gruppen = HINWEIS_SEKTIONEN.map((sektion) => {
    const bausteine = HINWEIS_BAUSTEINE.filter((b) => b.sektion === sektion);
    return html`<details class="hw-sektion" open><summary>${sektion} (${bausteine.length})</summary>${bausteine.map((b) => {
      const an = bausteinAktiv(b, h.bausteine);
      const e = istObjekt(h.bausteine[b.key]) ? h.bausteine[b.key] : {};
      const eigen = alsText(e.text_custom);
      return html`<div class="leit-eintrag${an ? ' aktiv' : ''}">
        <label class="check-row"><input type="checkbox" data-baustein="${b.key}" data-eingabe="hinw.bausteine"${an ? ' checked' : ''}><span><b>${b.titel}</b></span></label>
        <p class="note">${b.text}</p>
        <details${eigen.trim() ? ' open' : ''}><summary>Individuellen Text hinterlegen</summary>
          <textarea rows="3" data-baustein-text="${b.key}" data-eingabe="hinw.bausteinText" data-nach-aenderung>${eigen}</textarea></details></div>`;
    })}</details>`;
  });
  body.innerHTML = String(html`<div class="tiles" id="hwKennzahlen">
      ${kachel({ titel: 'Bausteine aktiv', wert: `${aktiv}/14`, unter: 'Website-Datenschutzerklärung' })}
      ${kachel({ titel: 'Letzte Aktualisierung', wert: leer(h.letzte_aktualisierung) ? '—' : fmtDate(h.letzte_aktualisierung), unter: 'Datenschutzhinweise' })}
      ${kachel({ titel: 'Version', wert: `v${alsText(h.version)}`, unter: 'Datenschutzerklärung' })}</div>
    ${karte('Freitext-Slots (kurze Hinweise)', html`<p class="note">Kurze textuelle Hinweise für bestimmte Bereiche. Werden in Templates für Bewerber-Info und Kunden-Info verwendet.</p>
      ${frei('Website-Einleitung (Datenschutz-Kurztext)', 'hwIntro', 'website_intro', 'Kurztext für die Datenschutz-Startseite ...')}
      ${frei('Bewerber-Hinweis', 'hwBewerber', 'bewerber_hinweis', 'Kurzer Hinweistext für Bewerbungsprozess')}
      ${frei('Kunden-Hinweis', 'hwKunde', 'kunden_hinweis', 'Kurzer Hinweistext an Kunden bei Vertragsabschluss')}`)}
    ${karte('Bausteine für Website-Datenschutzerklärung', html`<p class="note">Wählen Sie die für Ihre Website relevanten Bausteine. Standardtexte können individuell überschrieben werden.</p>
      <div id="hwBausteine">${gruppen}</div>`, { kopf: html`<button type="button" class="btn btn-small" id="btnNurStandard" data-aktion="hinw.nurStandard">Nur Standard aktivieren</button>` })}
    ${karte('Export', html`<p class="note">Website-Datenschutzerklärung, Bewerber-Info und Kunden-Info als DOCX-Dateien exportieren. Platzhalter ({{firma.name}}, {{dsb.email}}, ...) werden automatisch aus Modul 1 ersetzt.</p>
      <div class="row hw-export">
        <span><button type="button" class="btn btn-primary" id="btnDseDocx" data-aktion="hinw.dseDocx">Datenschutzerklärung Website</button><button type="button" class="btn" id="btnDsePdf" data-aktion="hinw.dsePdf">📕 PDF</button></span>
        <span><button type="button" class="btn" id="btnBewerberDocx" data-aktion="hinw.bewerberDocx">Bewerber-Informationen</button><button type="button" class="btn" id="btnBewerberPdf" data-aktion="hinw.bewerberPdf">📕 PDF</button></span>
        <span><button type="button" class="btn" id="btnKundenDocx" data-aktion="hinw.kundenDocx">Kunden-Informationen</button><button type="button" class="btn" id="btnKundenPdf" data-aktion="hinw.kundenPdf">📕 PDF</button></span></div>`)}`);
}

function renderEinwilligungenTab(body) {
  leitlinienHinweiseEnsureSchema();
  const liste = db.einwilligungen;
  const zeilen = liste.map((e, i) => {
    const x = istObjekt(e) ? e : {};
    return html`<tr><td><b>${alsText(x.titel) || '—'}</b><div class="note">${alsText(x.text).slice(0, 90)}...</div></td>
      <td>${einwilligungsTypTitel(x.art)}</td><td>${alsText(x.rechtsgrundlage) || '—'}</td>
      <td>${x.aktiv === false ? html`<span class="pill">inaktiv</span>` : html`<span class="pill pill-ok">aktiv</span>`}</td>
      <td class="nowrap">${fmtDate(x.letzte_aenderung)}</td>
      <td class="actions knoepfe-stapel"><button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.einwBearbeiten">Bearbeiten</button>
      <button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.einwDocx">Export</button><button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.einwPdf">📕 PDF</button>
      <button type="button" class="btn btn-small btn-danger" data-index="${i}" data-aktion="hinw.einwLoeschen">Löschen</button></td></tr>`;
  });
  const katalog = EINWILLIGUNGS_TYPEN.map((t) => html`<div class="leit-eintrag hw-muster"><div><b>${t.titel}</b><div class="note">${t.rechtsgrundlage}</div>
    <p class="note">${t.text_standard.slice(0, 150)}...</p></div>
    <button type="button" class="btn btn-small" data-typ="${t.key}" data-aktion="hinw.einwUebernehmen">Übernehmen</button></div>`);
  body.innerHTML = String(html`${karte(`Einwilligungserklärungen (${liste.length})`, html`<p class="note">Vorlagen für dokumentierbare Einwilligungen nach Art. 6 Abs. 1 lit. a bzw. Art. 9 Abs. 2 lit. a DSGVO. Jede Vorlage enthält einen Widerrufs-Hinweis.</p>
      ${liste.length === 0 ? html`<p class="note" id="hwKeineEinwilligung">Noch keine Einwilligung. Über „Neue Einwilligung" oder den Katalog unten legen Sie die erste an.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="hwEinwilligungen"><thead><tr><th>Titel</th><th>Art</th><th>Rechtsgrundlage</th><th>Aktiv</th><th>Letzte Änderung</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>`}`,
  { kopf: html`<button type="button" class="btn btn-primary" id="btnNeueEinwilligung" data-aktion="hinw.einwNeu">Neue Einwilligung</button>` })}
    ${karte('Katalog: Musterformulierungen', html`<p class="note">Standard-Muster aus dem Katalog. Ein Klick übernimmt die Vorlage direkt in Ihre aktiven Einwilligungen.</p><div id="hwKatalog">${katalog}</div>`)}`);
}

function renderCookieTab(body) {
  const cc = cookieConfig();
  // Filled here the first time; it reaches the disk with the next save.
  if (cc.kategorien.length === 0) cc.kategorien = COOKIE_KATEGORIEN.map(cookieKategorieAusKatalog);
  const banner = (label, id, key, opt = {}) => formFeld({ label, id, wert: alsText(cc[key]), attr: 'data-ck', pfad: key, live: 'hinw.bannerWert', eingabe: 'hinw.banner', nachAenderung: true, ...opt });
  const kategorien = cc.kategorien.map((k, i) => {
    const x = istObjekt(k) ? k : {};
    const cookies = cookieListe(x);
    return html`<div class="leit-eintrag hw-kategorie ${x.notwendig === true ? 'aktiv' : 'optional'}">
      <div class="card-head"><div><b>${alsText(x.label) || alsText(x.key)}</b> ${x.notwendig === true ? html`<span class="pill pill-ok">technisch notwendig</span>` : html`<span class="pill">optional (Einwilligung nötig)</span>`}</div>
        <button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.katBearbeiten">Bearbeiten</button></div>
      <p class="note">${alsText(x.beschreibung)}</p>
      <div class="note">Cookies (${cookies.length}): ${cookies.length === 0 ? '— keine erfasst —' : cookies.map((ck) => html`<span class="pill">${alsText(ck.name)}</span> `)}</div></div>`;
  });
  const vendoren = cc.vendoren.map((v, i) => {
    const x = istObjekt(v) ? v : {};
    const url = alsText(x.datenschutz_url);
    const link = leer(url) ? '—' : webAdresse(url)
      ? html`<a href="${url}" data-url="${url}" data-aktion="hinw.link" title="${url}">Link</a>` : html`<span class="hw-url">${url}</span>`;
    return html`<tr><td><b>${alsText(x.name)}</b></td><td>${cookieKategorieLabel(x.kategorie_key, cc)}</td><td>${alsText(x.land) || '—'}</td><td>${link}</td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" data-index="${i}" data-aktion="hinw.vendorLoeschen">Löschen</button></td></tr>`;
  });
  const historie = cc.historie.filter(istObjekt).slice(-100).map((e) => {
    const entscheidung = istObjekt(e.entscheidung) ? Object.entries(e.entscheidung).map(([k, ja]) => `${k}: ${ja === true ? '✓' : '✗'}`).join(' · ') : '';
    return html`<tr><td class="nowrap">${alsText(e.ts)}</td><td>${alsText(e.version)}</td><td>${entscheidung}</td></tr>`;
  });
  body.innerHTML = String(html`${karte('Banner-Grundeinstellungen', html`<div class="form-grid">${banner('Banner-Titel', 'cbTitel', 'banner_titel')}
      ${banner('Link Datenschutz', 'cbLinkDs', 'link_datenschutz')}${banner('Link Impressum', 'cbLinkImp', 'link_impressum')}</div>
      ${banner('Banner-Text', 'cbText', 'banner_text', { zeilen: 4 })}`)}
    ${karte('Cookie-Kategorien', html`<div id="hwKategorien">${kategorien}</div>`, { kopf: html`<button type="button" class="btn btn-small" id="btnKatalogNeu" data-aktion="hinw.katalogNeu">Katalog neu laden</button>` })}
    ${karte(`Vendoren / Drittanbieter (${cc.vendoren.length})`, cc.vendoren.length === 0 ? html`<p class="note" id="hwKeineVendoren">Noch keine Vendoren erfasst.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="hwVendoren"><thead><tr><th>Anbieter</th><th>Kategorie</th><th>Sitz</th><th>Datenschutz</th><th></th></tr></thead><tbody>${vendoren}</tbody></table></div>`,
  { kopf: html`<button type="button" class="btn btn-primary" id="btnVendorNeu" data-aktion="hinw.vendorNeu">Vendor hinzufügen</button>` })}
    ${karte(`Einwilligungs-Historie (${cc.historie.length})`, historie.length === 0 ? html`<p class="note">Noch keine Einträge.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="hwHistorie"><thead><tr><th>Zeitpunkt</th><th>Version</th><th>Entscheidung</th></tr></thead><tbody>${historie}</tbody></table></div>`)}`);
}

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
  dialogZeigen('hwDialog', 'Vendor hinzufügen', html`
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

/* ------------------------------------------------------------------ Notices: actions */

const WIDERRUF_STANDARD = 'Diese Einwilligung kann jederzeit ohne Angabe von Gründen mit Wirkung für die Zukunft widerrufen werden. Der Widerruf lässt die Rechtmäßigkeit der bis dahin erfolgten Verarbeitung unberührt.';

// Every block's entry from the page's check boxes and text areas.
function bausteineAusSeite() {
  const h = hinweise();
  const bereich = document.getElementById('hwBausteine');
  if (!bereich) return;
  for (const b of HINWEIS_BAUSTEINE) {
    const box = bereich.querySelector(`input[data-baustein="${b.key}"]`);
    const text = bereich.querySelector(`textarea[data-baustein-text="${b.key}"]`);
    if (!box || !text) continue;
    h.bausteine[b.key] = { ...(istObjekt(h.bausteine[b.key]) ? h.bausteine[b.key] : {}), aktiv: box.checked, text_custom: text.value };
  }
  h.letzte_aktualisierung = today();
}

async function bausteineSpeichern(neuZeichnen) {
  bausteineAusSeite();
  await saveDbMitMeldung('Datenschutzhinweise-Bausteine aktualisiert');
  if (neuZeichnen) render();
}

// A list entry is changed, saved and taken back when the save did not go through.
async function listeAendern(liste, aendern, notiz) {
  const vorher = liste.slice();
  aendern(liste);
  if (await saveDbMitMeldung(notiz)) return true;
  liste.splice(0, liste.length, ...vorher);
  return false;
}

function indexIn(liste, el) {
  const i = Number(el.dataset.index);
  return Number.isInteger(i) && i >= 0 && i < liste.length ? i : -1;
}

const hinwExport = (erzeugen) => () => erzeugen().catch(exportFehler);
const hinwPdf = (erzeugen) => () => alsPdf(erzeugen).catch(exportFehler);

aktionenAnmelden('hinw', {
  tab(el) {
    hinweiseTab = el.dataset.tab;
    render();
  },
  // Each keystroke is in the notices at once; leaving the field saves them.
  wert(el) {
    hinweise()[el.dataset.hk] = el.value;
    dirty = true;
  },
  async freitext() {
    hinweise().letzte_aktualisierung = today();
    await saveDbMitMeldung('Datenschutzhinweise-Freitext aktualisiert');
  },
  bannerWert(el) {
    cookieConfig()[el.dataset.ck] = el.value;
    dirty = true;
  },
  bausteine: () => bausteineSpeichern(true),
  bausteinText: () => bausteineSpeichern(false),
  nurStandard() {
    for (const b of HINWEIS_BAUSTEINE) {
      const box = document.querySelector(`#hwBausteine input[data-baustein="${b.key}"]`);
      if (box) box.checked = b.standard;
    }
    return bausteineSpeichern(true);
  },
  dseDocx: hinwExport(exportDatenschutzerklaerung),
  dsePdf: hinwPdf(exportDatenschutzerklaerung),
  bewerberDocx: hinwExport(exportBewerberInfo),
  bewerberPdf: hinwPdf(exportBewerberInfo),
  kundenDocx: hinwExport(exportKundenInfo),
  kundenPdf: hinwPdf(exportKundenInfo),

  einwNeu: () => einwilligungDialog(),
  einwBearbeiten: (el) => einwilligungDialog(Number(el.dataset.index)),
  // Another type fills an empty title and text and always brings its legal basis.
  einwTyp(el) {
    const t = katalogEintrag(EINWILLIGUNGS_TYPEN, el.value);
    const dialog = document.getElementById('hwDialog');
    if (!t || !dialog) return;
    const titel = dialog.querySelector('#eTitel');
    const text = dialog.querySelector('#eText');
    if (titel.value.trim() === '') titel.value = t.titel;
    if (text.value.trim() === '') text.value = t.text_standard;
    dialog.querySelector('#eRg').value = t.rechtsgrundlage;
  },
  async einwSpeichern(el) {
    const liste = db.einwilligungen;
    const index = el.dataset.index === '' ? -1 : indexIn(liste, el);
    const eintrag = {
      ...(index >= 0 && istObjekt(liste[index]) ? liste[index] : {}),
      id: el.dataset.id, art: hinwDialogWert('eArt'), titel: hinwDialogWert('eTitel').trim(), text: hinwDialogWert('eText').trim(),
      rechtsgrundlage: hinwDialogWert('eRg').trim(), widerruf_hinweis: hinwDialogWert('eWid').trim(), aktiv: hinwDialogWert('eAktiv'), letzte_aenderung: today(),
    };
    const ok = await listeAendern(liste, (l) => (index >= 0 ? l.splice(index, 1, eintrag) : l.push(eintrag)), index >= 0 ? 'Einwilligung geändert' : 'Einwilligung angelegt');
    if (!ok) return;
    dialogSchliessen('hwDialog');
    render();
  },
  async einwUebernehmen(el) {
    const t = katalogEintrag(EINWILLIGUNGS_TYPEN, el.dataset.typ);
    if (!t) return;
    const eintrag = {
      id: String(await invoke('new_uuid')), art: t.key, titel: t.titel, text: t.text_standard, rechtsgrundlage: t.rechtsgrundlage,
      widerruf_hinweis: WIDERRUF_STANDARD, aktiv: true, letzte_aenderung: today(),
    };
    await listeAendern(db.einwilligungen, (l) => l.push(eintrag), 'Einwilligung aus Katalog übernommen');
    render();
  },
  async einwLoeschen(el) {
    const index = indexIn(db.einwilligungen, el);
    if (index < 0 || !window.confirm('Einwilligung wirklich löschen?')) return;
    await listeAendern(db.einwilligungen, (l) => l.splice(index, 1), 'Einwilligung gelöscht');
    render();
  },
  einwDocx: (el) => exportEinwilligung(db.einwilligungen[indexIn(db.einwilligungen, el)]).catch(exportFehler),
  einwPdf: (el) => alsPdf(() => exportEinwilligung(db.einwilligungen[indexIn(db.einwilligungen, el)])).catch(exportFehler),

  async banner() {
    await saveDbMitMeldung('Cookie-Banner-Grunddaten aktualisiert');
  },
  async katalogNeu() {
    if (!window.confirm('Katalog neu laden? Custom-Beschreibungen bleiben erhalten.')) return;
    const cc = cookieConfig();
    const fehlend = COOKIE_KATEGORIEN.filter((k) => !cc.kategorien.some((x) => istObjekt(x) && x.key === k.key));
    await listeAendern(cc.kategorien, (l) => l.push(...fehlend.map(cookieKategorieAusKatalog)), 'Cookie-Kategorien-Katalog neu geladen');
    render();
  },
  katBearbeiten: (el) => cookieKatDialog(Number(el.dataset.index)),
  cookieNeu() {
    cookieKatAusFormular();
    cookieKatEntwurf.cookies.push({ name: '', zweck: '', laufzeit: '', anbieter: '' });
    cookieKatZeichnen();
  },
  cookieWeg(el) {
    cookieKatAusFormular();
    cookieKatEntwurf.cookies.splice(Number(el.dataset.zeile), 1);
    cookieKatZeichnen();
  },
  async katSpeichern() {
    cookieKatAusFormular();
    const cc = cookieConfig();
    const { index, beschreibung, cookies } = cookieKatEntwurf;
    if (!istObjekt(cc.kategorien[index])) return;
    const kategorie = {
      ...cc.kategorien[index], beschreibung,
      cookies: cookies.map((ck) => ({ name: alsText(ck.name).trim(), zweck: alsText(ck.zweck), laufzeit: alsText(ck.laufzeit), anbieter: alsText(ck.anbieter) }))
        .filter((ck) => ck.name !== ''),
    };
    if (!(await listeAendern(cc.kategorien, (l) => l.splice(index, 1, kategorie), 'Cookie-Kategorie aktualisiert'))) return;
    cookieKatEntwurf = null;
    dialogSchliessen('hwDialog');
    render();
  },
  vendorNeu: () => cookieVendorDialog(),
  async vendorSpeichern() {
    if (hinwDialogWert('vName').trim() === '') {
      toast('Bitte den Namen des Anbieters angeben.', true);
      return;
    }
    const vendor = {
      name: hinwDialogWert('vName').trim(), kategorie_key: hinwDialogWert('vKat'), land: hinwDialogWert('vLand').trim(), datenschutz_url: hinwDialogWert('vUrl').trim(),
    };
    if (!(await listeAendern(cookieConfig().vendoren, (l) => l.push(vendor), 'Vendor angelegt'))) return;
    dialogSchliessen('hwDialog');
    render();
  },
  async vendorLoeschen(el) {
    const cc = cookieConfig();
    const index = indexIn(cc.vendoren, el);
    if (index < 0 || !window.confirm('Vendor löschen?')) return;
    await listeAendern(cc.vendoren, (l) => l.splice(index, 1), 'Vendor gelöscht');
    render();
  },
  link(el, event) {
    event.preventDefault();
    if (webAdresse(el.dataset.url)) linkOeffnen(el.dataset.url);
  },
  dialogZu() {
    cookieKatEntwurf = null;
    dialogSchliessen('hwDialog');
  },
});
