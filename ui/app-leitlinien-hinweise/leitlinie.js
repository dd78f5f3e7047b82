'use strict';
/* global aktionenAnmelden, alsPdf, alsText, ALTINHALT_GESICHERT, altinhaltHinweis, bestaetigen,
   dateiSubjekt, dialogFeldWert, dialogSchliessen, dialogZeigen, dirty: writable, eigen,
   erstelltMit, exportFehler, feldWert, firmaAdresse, firmaFuerBericht, fmtDate, formFeld, h1, h2,
   h3, html, istObjekt, kachel, karte, katalogEintrag, katalogLabel, kv, leer, leitAktivGespeichert,
   leitEintrag, leitEintragAktiv, leitKennzahlen, leitlinie, LEITLINIEN_BEREICHE,
   LEITLINIEN_GRUNDSAETZE, LEITLINIEN_ROLLEN, LEITLINIEN_ZIELE, leitlinienHinweiseEnsureSchema, p,
   render, saveDbMitMeldung, today, writeDocx */
// Offers: leitZeile, leitVerantwTabelle, renderLeitlinien, leitListeAusSeite, leitAlleSetzen,
//   leitZieleSpeichern, leitGrundsaetzeSpeichern, leitVerantwDialog, leitVerantwSpeichern,
//   leitTextOderKatalog, leitlinieTeile, exportLeitlinie.
// The guideline: its page, its dialog and its Word document.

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
  if (ziele.length === 0) teile.push(p('Es sind noch keine Datenschutzziele festgelegt.'));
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
  const pruefung = leer(ll.gueltig_bis) ? 'mindestens jährlich' : `mindestens jährlich, spätestens jedoch am ${fmtDate(ll.gueltig_bis)},`;
  teile.push(h2('7. Wirksamkeit und Überprüfung'),
    p(`Diese Leitlinie ist ab dem ${start} wirksam. Sie wird ${pruefung} auf Aktualität überprüft. Änderungen werden im Änderungsprotokoll dokumentiert.`),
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
    leitlinie()[el.dataset.lk] = feldWert(el);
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
    if (!(index >= 0 && index < ll.verantwortlichkeiten.length) || !(await bestaetigen('Zuordnung wirklich löschen?', 'Löschen', { titel: 'Zuordnung löschen' }))) return;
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
