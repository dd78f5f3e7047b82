'use strict';
/* global tabellenKnoepfe, beispielTag, addMonthsIso, aktionenAnmelden, alsText, anfrageGesetzlicheFrist, ANREDEN, bestaetigen,
   currentEditor: writable, datumDeutsch, datumText, daysBetween, db, dirty: writable,
   entwurfAnlegen, exportFehler, exportFromTemplate, feldWert, fmtDate, formFeld, getSetPath, html,
   istObjekt, kachel, kalenderTag, karte, leer, liste, listenSeite, listeUmschalten, mitAnrede,
   neueId, personenEreignisseEnsureSchema, render, saveDbMitMeldung, setPath, statusTag, suchIndex,
   tabelleNeuZeichnen, tabLeiste, TEMPLATES_INDEX, toast, today, vvzName, weitereTreffer,
   zeichenfolge */
// Offers: MA_SUCHFELDER, maSuchtreffer, maName, neuerMitarbeiter, neueSchulung, mitarbeiterAktiv,
//   spaetereSchulung, letzteSchulungen, schulungRechnungen, schulungGemerkt, mitLetztenSchulungen,
//   letzteSchulungFuerMa, maIntervall, naechsteSchulung, schulungFaellig, verpflichtungOffen,
//   maSchulungTag, maTabelle, schulungenNeuesteZuerst, maTabSchulungen, schulungsKalender,
//   maTabKalender, renderMitarbeiter, mitarbeiterSeite, renderMitarbeiterEditor, teilnehmerSuche,
//   teilnehmerAuswahl, renderSchulungEditor, PERSONEN_EDITOREN, PERSONEN_ZAHLEN,
//   personenSatzImEditor, personenFeld, verpflichtungErzeugen, maEditorSchliessen,
//   listenSatzAktionen.
// Employees with their commitment to confidentiality, and the trainings they took part in.

/* ------------------------------------------------------------------ Employees and trainings */

window._maTab = window._maTab || 'mitarbeiter';
// Surname, first name, position and department, lower-cased once per drawing of the page.
const MA_SUCHFELDER = ['name', 'vorname', 'position', 'abteilung'];
let maSuchtreffer = suchIndex(MA_SUCHFELDER);
window._maFilter = window._maFilter || '';

function maName(ma) {
  return `${ma.vorname || ''} ${ma.name || ''}`.trim();
}

/**
 * Appends an employee with the defaults and returns it; the caller saves. Ids still listed as
 * training participants count as taken, so that nobody inherits a deleted colleague's trainings.
 */
function neuerMitarbeiter() {
  const teilnehmer = liste(db.schulungen).flatMap((s) => (Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids : []));
  const ma = {
    id: neueId('ma', [...liste(db.mitarbeiter), ...teilnehmer.map((id) => ({ id }))]), name: '', vorname: '', position: '', abteilung: '', eintritt_am: today(),
    austritt_am: '', email: '', verpflichtung: { unterschrieben_am: '', vorlage: 'Mitarbeiterverpflichtung', nachweis: '' },
    schulungsintervall_monate: 12, berechtigt_fuer_verarbeitungen: [], notiz: '', aktiv: true,
  };
  db.mitarbeiter.push(ma);
  return ma;
}

function neueSchulung() {
  const s = { id: neueId('sch', db.schulungen), datum: today(), thema: '', teilnehmer_ids: [], dauer_stunden: 1, trainer: '', nachweis: '', notiz: '' };
  db.schulungen.push(s);
  return s;
}

/** Employees still with the company: not set inactive and without exit date (a future one too). */
function mitarbeiterAktiv() {
  return liste(db.mitarbeiter).filter((ma) => ma.aktiv !== false && leer(ma.austritt_am));
}

// Whether training `s` is later than `bisher`: a date beats none, a tie keeps the first stored.
function spaetereSchulung(s, bisher) {
  return !bisher || Boolean(alsText(s.datum) && (!alsText(bisher.datum) || alsText(s.datum) > alsText(bisher.datum)));
}

// While a page of this module is drawn, the last training of every employee, found in one
// pass; otherwise null, and each question scans the trainings.
let letzteSchulungen = null;
// While a page is drawn, each due date and day count worked out once: thousands of employees
// share a few training dates.
let schulungRechnungen = null;

function schulungGemerkt(schluessel, rechnen) {
  if (!schulungRechnungen) return rechnen();
  if (!schulungRechnungen.has(schluessel)) schulungRechnungen.set(schluessel, rechnen());
  return schulungRechnungen.get(schluessel);
}

function mitLetztenSchulungen(zeichnen) {
  letzteSchulungen = new Map();
  schulungRechnungen = new Map();
  for (const s of liste(db.schulungen)) {
    for (const id of Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids : []) {
      if (spaetereSchulung(s, letzteSchulungen.get(id))) letzteSchulungen.set(id, s);
    }
  }
  try {
    return zeichnen();
  } finally {
    letzteSchulungen = null;
    schulungRechnungen = null;
  }
}

/** The training with the latest date that lists the employee; the first stored wins a tie. */
function letzteSchulungFuerMa(id) {
  if (letzteSchulungen) return letzteSchulungen.get(id) || null;
  let letzte = null;
  for (const s of liste(db.schulungen)) {
    if (Array.isArray(s.teilnehmer_ids) && s.teilnehmer_ids.includes(id) && spaetereSchulung(s, letzte)) letzte = s;
  }
  return letzte;
}

function maIntervall(ma) {
  const monate = parseInt(ma.schulungsintervall_monate, 10);
  return Number.isFinite(monate) && monate > 0 ? monate : 12;
}

/** The date of the next training: the last one plus the employee's interval; "" when never trained. */
function naechsteSchulung(ma) {
  const letzte = letzteSchulungFuerMa(ma.id);
  if (!letzte) return '';
  const monate = maIntervall(ma);
  return schulungGemerkt(`naechste|${alsText(letzte.datum)}|${monate}`, () => (kalenderTag(letzte.datum) ? addMonthsIso(letzte.datum, monate) : ''));
}

/**
 * The training status on the local calendar day of `jetzt`: due from the due date on, so the
 * day before reads "Fällig in 1 Tag(en)" and the due date "Fällig in 0 Tag(en)".
 */
function schulungFaellig(ma, jetzt = new Date(), faelligAm = naechsteSchulung(ma)) {
  if (!faelligAm) return { faellig: true, warum: 'Noch nie geschult', tage_ueber: null };
  const heute = datumText(jetzt);
  const tage = schulungGemerkt(`tage|${heute}|${faelligAm}`, () => daysBetween(heute, faelligAm));
  return { faellig: tage <= 0, warum: tage < 0 ? `Überfällig seit ${-tage} Tag(en)` : `Fällig in ${tage} Tag(en)`, tage_ueber: tage };
}

function verpflichtungOffen(ma) {
  return !istObjekt(ma.verpflichtung) || leer(ma.verpflichtung.unterschrieben_am);
}

function maSchulungTag(ma, jetzt) {
  const st = schulungFaellig(ma, jetzt);
  return st.faellig ? statusTag(st.warum, 'yellow') : statusTag(`OK (${st.warum})`, 'green');
}

function maTabelle() {
  const alle = liste(db.mitarbeiter);
  if (alle.length === 0) {
    return html`<div class="empty"><h4>Noch keine Mitarbeiter</h4><p class="note">Legen Sie Mitarbeiter an, um Verpflichtungen und Schulungen zu verwalten.</p></div>`;
  }
  const suche = alsText(window._maFilter).toLowerCase();
  const treffer = alle.filter((ma) => !suche || maSuchtreffer(ma, suche));
  const jetzt = new Date();
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Name</th><th class="neben">Position</th><th class="neben">Abteilung</th><th>Eintritt</th><th>Verpflichtung</th><th>Schulung</th><th>Berechtigt</th><th></th></tr></thead>
    <tbody>${listenSeite('maWeitere', treffer).map((ma) => html`<tr>
      <td><b>${maName(ma) || '—'}</b>${beispielTag(ma)}${!leer(ma.austritt_am) && html` ${statusTag(`ausgetreten ${datumDeutsch(ma.austritt_am)}`)}`}</td>
      <td class="neben">${ma.position || '—'}</td><td class="neben">${ma.abteilung || '—'}</td><td class="nowrap">${datumDeutsch(ma.eintritt_am) || '—'}</td>
      <td>${verpflichtungOffen(ma) ? statusTag('offen', 'red') : statusTag(datumDeutsch(ma.verpflichtung.unterschrieben_am), 'green')}</td>
      <td>${maSchulungTag(ma, jetzt)}</td>
      <td>${Array.isArray(ma.berechtigt_fuer_verarbeitungen) ? ma.berechtigt_fuer_verarbeitungen.length : 0}</td>
      <td class="actions"><button type="button" class="btn btn-small" data-id="${ma.id}" data-aktion="ma.bearbeiten">Bearbeiten</button><button type="button" class="btn btn-small" title="Verpflichtungserklärung als DOCX" data-id="${ma.id}" data-aktion="ma.verpflichtung">Verpflichtung</button></td></tr>`)}</tbody></table></div>
    ${weitereTreffer('maWeitere', treffer.length)}`;
}

function schulungenNeuesteZuerst(schulungen) {
  return [...schulungen].sort((a, b) => zeichenfolge(alsText(b.datum), alsText(a.datum)));
}

function maTabSchulungen() {
  const alle = liste(db.schulungen);
  const inhalt = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine Schulungen</h4><p class="note">Dokumentieren Sie Schulungen für Mitarbeiter mit Datum, Thema und Teilnehmerliste.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datum</th><th>Thema</th><th>Teilnehmer</th><th>Dauer</th><th>Trainer</th><th>Nachweis</th><th></th></tr></thead>
      <tbody>${listenSeite('schulWeitere', schulungenNeuesteZuerst(alle)).map((s) => html`<tr><td>${fmtDate(s.datum)}</td><td>${s.thema || '—'}${beispielTag(s)}</td><td>${Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids.length : 0}</td>
        <td>${s.dauer_stunden ?? 0} h</td><td>${s.trainer || '—'}</td><td>${s.nachweis || '—'}</td>
        <td class="actions"><button type="button" class="btn btn-small" data-id="${s.id}" data-aktion="schul.bearbeiten">Bearbeiten</button></td></tr>`)}</tbody></table></div>
      ${weitereTreffer('schulWeitere', alle.length, '')}`;
  return karte('Schulungshistorie', inhalt, { kopf: html`<button type="button" class="btn btn-primary" id="btnNeueSchulung" data-aktion="schul.neu">Neue Schulung</button>` });
}

/** Active employees by next due date; never trained last. */
function schulungsKalender(jetzt = new Date()) {
  const zeilen = mitarbeiterAktiv().map((ma) => {
    const naechste = naechsteSchulung(ma);
    return { ma, letzte: letzteSchulungFuerMa(ma.id), naechste, status: schulungFaellig(ma, jetzt, naechste) };
  });
  // The never trained come last.
  return zeilen.sort((a, b) => (!a.naechste) - (!b.naechste) || zeichenfolge(a.naechste, b.naechste));
}

function maTabKalender() {
  const kalender = schulungsKalender();
  const zeilen = listenSeite('kalWeitere', kalender).map(({ ma, letzte, naechste, status }) => {
    const farbe = status.tage_ueber === null || status.tage_ueber < 0 ? 'red' : status.tage_ueber <= 30 ? 'yellow' : 'green';
    return html`<tr><td>${maName(ma) || ma.id}</td><td>${ma.position || '—'}</td>
      <td>${letzte ? [datumDeutsch(letzte.datum), letzte.thema].filter((t) => !leer(t)).join(' · ') : 'nie'}</td><td>${fmtDate(naechste)}</td><td>${statusTag(status.warum, farbe)}</td></tr>`;
  });
  return karte('Schulungs-Fälligkeit — chronologisch', html`<p class="note">Sortiert nach nächster Fälligkeit. Rot = überfällig, Gelb = fällig in ≤ 30 Tagen, Grün = OK.</p>
    <div class="table-wrap"><table class="tbl"><thead><tr><th>Mitarbeiter</th><th>Position</th><th>Letzte Schulung</th><th>Nächste Fälligkeit</th><th>Status</th></tr></thead><tbody>${zeilen}</tbody></table></div>
    ${weitereTreffer('kalWeitere', kalender.length, '')}`);
}

function renderMitarbeiter(c) {
  personenEreignisseEnsureSchema();
  maSuchtreffer = suchIndex(MA_SUCHFELDER);
  mitLetztenSchulungen(() => mitarbeiterSeite(c));
}

function mitarbeiterSeite(c) {
  const aktiv = mitarbeiterAktiv();
  const offen = aktiv.filter(verpflichtungOffen).length;
  const jetzt = new Date();
  const faellig = aktiv.filter((ma) => schulungFaellig(ma, jetzt).faellig).length;
  const tabs = [['mitarbeiter', `Mitarbeiter (${db.mitarbeiter.length})`], ['schulungen', `Schulungen (${db.schulungen.length})`], ['kalender', 'Fälligkeits-Kalender']];
  let inhalt;
  if (window._maTab === 'schulungen') inhalt = maTabSchulungen();
  else if (window._maTab === 'kalender') inhalt = maTabKalender();
  else {
    inhalt = karte('Mitarbeiterliste', html`<div class="filter-row">${formFeld({ label: '', id: 'maFilter', wert: window._maFilter, placeholder: 'Filter: Name, Position, Abteilung…', eingabe: 'ma.filter' })}</div>
      <div id="maTabelle">${maTabelle()}</div>`, { kopf: html`<div class="row"><button type="button" class="btn btn-primary" id="btnNeuerMitarbeiter" data-aktion="ma.neu">Neuer Mitarbeiter</button>
        ${tabellenKnoepfe('mitarbeiter', 'btnMitarbeiter', { aus: liste(db.mitarbeiter).length === 0 })}</div>` });
  }
  c.innerHTML = String(html`<div class="page-head"><h2>Mitarbeiter & Schulung</h2>
    <p>Modul 3 — Verpflichtung auf Vertraulichkeit (Art. 5 Abs. 1 lit. f, Art. 29 und Art. 32 Abs. 4 DSGVO) und regelmäßige Schulung nach Art. 39 Abs. 1 lit. b DSGVO.</p></div>
    ${(offen > 0 || faellig > 0) && html`<div class="card card-warn"><h3>Handlungsbedarf</h3>
      ${offen > 0 && html`<p><b>${offen}</b> Mitarbeiter ohne unterschriebene Verpflichtung</p>`}${faellig > 0 && html`<p><b>${faellig}</b> Schulung fällig oder überfällig</p>`}</div>`}
    <div class="tiles">
      ${kachel({ titel: 'Aktive Mitarbeiter', wert: aktiv.length, unter: 'Ohne Austritt' })}
      ${kachel({ titel: 'Verpflichtung offen', wert: offen, unter: 'Art. 29, 32 Abs. 4 DSGVO', klasse: 'val-warn' })}
      ${kachel({ titel: 'Schulung fällig', wert: faellig, unter: 'Art. 39 DSGVO', klasse: 'val-warn' })}
      ${kachel({ titel: 'Schulungen gesamt', wert: db.schulungen.length, unter: 'Historie' })}</div>
    ${tabLeiste(tabs, window._maTab, 'ma.tab')}${inhalt}`);
}

function renderMitarbeiterEditor(c, id) {
  personenEreignisseEnsureSchema();
  const ma = liste(db.mitarbeiter).find((x) => x.id === id);
  if (!ma) {
    c.innerHTML = String(html`<div class="card"><p>Mitarbeiter nicht gefunden.</p><button type="button" class="btn" data-aktion="ma.schliessen">Zurück</button></div>`);
    return;
  }
  const feld = personenFeld(ma);
  const berechtigt = Array.isArray(ma.berechtigt_fuer_verarbeitungen) ? ma.berechtigt_fuer_verarbeitungen : [];
  const verarbeitungen = liste(db.verarbeitungen);
  const schulungen = schulungenNeuesteZuerst(liste(db.schulungen).filter((s) => Array.isArray(s.teilnehmer_ids) && s.teilnehmer_ids.includes(ma.id)));
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" data-aktion="ma.schliessen">← Zurück zur Liste</button>
    <div><h2>${maName(ma) || '(neuer Mitarbeiter)'}${beispielTag(ma)}</h2><div class="note mono">${ma.id}</div></div></div>
    ${karte('Stammdaten', html`<div class="form-grid">${feld('Anrede', 'f_anrede', 'anrede', { optionen: ANREDEN })}${feld('Vorname', 'f_vorname', 'vorname')}${feld('Nachname', 'f_name', 'name')}
      ${feld('Position / Funktion', 'f_position', 'position')}${feld('Abteilung', 'f_abteilung', 'abteilung')}${feld('E-Mail', 'f_email', 'email', { typ: 'email' })}
      ${feld('Eintrittsdatum', 'f_eintritt', 'eintritt_am', { typ: 'date' })}${feld('Austrittsdatum (leer = aktiv)', 'f_austritt', 'austritt_am', { typ: 'date' })}
      ${feld('Schulungsintervall (Monate)', 'f_intervall', 'schulungsintervall_monate', { typ: 'number', min: 1, max: 60 })}</div>`)}
    ${karte('Verpflichtung auf das Datengeheimnis', html`<p class="note">Nach Art. 5 Abs. 1 lit. f, Art. 29 und Art. 32 Abs. 4 DSGVO. Die Vorlage „Mitarbeiterverpflichtung“ finden Sie unter „Vorlagen“.</p>
      <div class="form-grid">${feld('Unterschrieben am', 'f_unterschrieben', 'verpflichtung.unterschrieben_am', { typ: 'date' })}${feld('Nachweis / Ablage-Ref', 'f_nachweis', 'verpflichtung.nachweis', { placeholder: 'z.B. Ordner 3.Mitarbeiterverpflichtungen' })}</div>
      <button type="button" class="btn" data-id="${ma.id}" data-aktion="ma.verpflichtung">Verpflichtungserklärung als DOCX erzeugen</button>`)}
    ${karte('Berechtigt für Verarbeitungen (VVZ-Verknüpfung)', html`<p class="note">Auswahl bestimmt, welche Verarbeitungen der Mitarbeiter bearbeiten darf.</p>
      ${verarbeitungen.length === 0 ? html`<p class="note">Noch keine Verarbeitungen im VVZ. Erst Modul 4 füllen.</p>`
        : html`<div class="scroll-box">${verarbeitungen.map((vv) => html`<label class="check-row"><input type="checkbox" data-liste="berechtigt_fuer_verarbeitungen" data-eingabe="pers.listeWahl" value="${vv.id}"${berechtigt.includes(vv.id) ? ' checked' : ''}><span>${vvzName(vv)}</span></label>`)}</div>`}`)}
    ${karte('Schulungshistorie', schulungen.length === 0 ? html`<p class="note">Noch keine Schulungen für diesen Mitarbeiter dokumentiert.</p>`
      : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datum</th><th>Thema</th><th>Dauer</th><th>Trainer</th></tr></thead>
        <tbody>${schulungen.map((s) => html`<tr><td>${fmtDate(s.datum)}</td><td>${s.thema || '—'}</td><td>${s.dauer_stunden ?? 0} h</td><td>${s.trainer || '—'}</td></tr>`)}</tbody></table></div>`)}
    ${karte('Notiz', feld('Notiz zu diesem Mitarbeiter', 'f_notiz', 'notiz', { zeilen: 4 }))}
    <div class="form-footer"><button type="button" class="btn btn-danger" data-id="${ma.id}" data-aktion="ma.loeschen">Löschen</button><span class="spacer"></span>
    <button type="button" class="btn btn-primary" id="btnMaSpeichern" data-id="${ma.id}" data-aktion="ma.speichern">Speichern</button></div>`);
}

// What the training editor's participant search holds, and for which training.
const teilnehmerSuche = { fuer: '', text: '' };

/**
 * The participants to tick: those chosen first, then the other active employees, both narrowed
 * by the search and drawn a page at a time, so that a large company is not thousands of boxes.
 */
function teilnehmerAuswahl(s) {
  const teilnehmer = Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids : [];
  const suche = teilnehmerSuche.text.trim().toLowerCase();
  const passend = mitarbeiterAktiv().filter((ma) => !suche || maSuchtreffer(ma, suche));
  const zeilen = [...passend.filter((ma) => teilnehmer.includes(ma.id)), ...passend.filter((ma) => !teilnehmer.includes(ma.id))];
  const gewaehlt = html`<p class="note" id="teilnehmerZahl">${teilnehmer.length} Teilnehmer gewählt</p>`;
  if (zeilen.length === 0) return html`${gewaehlt}<p class="note">Kein aktiver Mitarbeiter passt zur Suche.</p>`;
  return html`${gewaehlt}<div class="scroll-box">${listenSeite('teilnehmerWeitere', zeilen).map((ma) => html`<label class="check-row"><input type="checkbox" data-liste="teilnehmer_ids" data-eingabe="pers.listeWahl" value="${ma.id}"${teilnehmer.includes(ma.id) ? ' checked' : ''}><span>${maName(ma) || ma.id} <span class="note">${ma.position}</span></span></label>`)}</div>
    ${weitereTreffer('teilnehmerWeitere', zeilen.length, ' (Suche eingrenzen)')}`;
}

function renderSchulungEditor(c, id) {
  personenEreignisseEnsureSchema();
  const s = liste(db.schulungen).find((x) => x.id === id);
  if (!s) {
    c.innerHTML = String(html`<div class="card"><p>Schulung nicht gefunden.</p><button type="button" class="btn" data-aktion="ma.schliessen">Zurück</button></div>`);
    return;
  }
  if (teilnehmerSuche.fuer !== s.id) Object.assign(teilnehmerSuche, { fuer: s.id, text: '' });
  maSuchtreffer = suchIndex(MA_SUCHFELDER);
  const feld = personenFeld(s);
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" data-aktion="ma.schliessen">← Zurück zur Liste</button>
    <div><h2>Schulung ${s.id}${beispielTag(s)}</h2></div></div>
    ${karte('Grunddaten', html`<div class="form-grid">${feld('Datum', 's_datum', 'datum', { typ: 'date' })}${feld('Thema', 's_thema', 'thema', { placeholder: 'z.B. DSGVO-Grundschulung, Phishing-Awareness' })}
      ${feld('Dauer (Stunden)', 's_dauer', 'dauer_stunden', { typ: 'number', min: 0 })}${feld('Trainer / Referent', 's_trainer', 'trainer')}
      ${feld('Nachweis / Zertifikat', 's_nachweis', 'nachweis', { placeholder: 'z.B. Ordner 4.Schulung/Zertifikat_2026-07.pdf' })}</div>${feld('Notiz', 's_notiz', 'notiz', { zeilen: 3 })}`)}
    ${karte('Teilnehmer', mitarbeiterAktiv().length === 0 ? html`<p class="note">Keine aktiven Mitarbeiter im System.</p>`
      : html`${formFeld({ label: 'Teilnehmer suchen', id: 's_suche', wert: teilnehmerSuche.text, placeholder: 'Name, Position, Abteilung…', eingabe: 'schul.suche' })}
        <div id="teilnehmerAuswahl">${teilnehmerAuswahl(s)}</div>`)}
    <div class="form-footer"><button type="button" class="btn btn-danger" data-id="${s.id}" data-aktion="schul.loeschen">Löschen</button><span class="spacer"></span>
    <button type="button" class="btn btn-primary" id="btnSchulungSpeichern" data-id="${s.id}" data-aktion="schul.speichern">Speichern</button></div>`);
  document.getElementById('s_dauer').step = '0.5';
}

// Every field of an editor of this script is bound to its path in the record the editor shows:
// an input goes into the record at once, so that closing the window knows of it.
const PERSONEN_EDITOREN = {
  mitarbeiter: () => db.mitarbeiter,
  schulung: () => db.schulungen,
  anfrage: () => db.auskunftsanfragen,
  vorfall: () => db.vorfaelle,
};

// Numbers that must make sense: an interval of whole months (else the usual twelve), a count of
// people.
const PERSONEN_ZAHLEN = {
  schulungsintervall_monate: (n) => (Number.isInteger(n) && n > 0 ? n : 12),
  anzahl_betroffene: (n) => (Number.isFinite(n) && n > 0 ? Math.trunc(n) : 0),
};

function personenSatzImEditor() {
  const sammlung = currentEditor && PERSONEN_EDITOREN[currentEditor.type];
  return sammlung ? liste(sammlung()).find((x) => x.id === currentEditor.id) || null : null;
}

/** The field maker of an editor showing `satz`: label, element id, the value's path, options. */
function personenFeld(satz) {
  return (label, id, pfad, opt = {}) => formFeld({ label, id, attr: 'data-pfad', pfad, eingabe: 'pers.feld', wert: getSetPath(satz, pfad), ...opt });
}

aktionenAnmelden('pers', {
  feld(el) {
    const satz = personenSatzImEditor();
    if (!satz) return;
    const { pfad } = el.dataset;
    const wert = feldWert(el, { zahlen: true });
    if (typeof wert === 'number') setPath(satz, pfad, pfad in PERSONEN_ZAHLEN ? PERSONEN_ZAHLEN[pfad](wert) : wert);
    else setPath(satz, pfad, el.tagName === 'INPUT' && typeof wert === 'string' ? wert.trim() : wert);
    // The legal deadline of a request follows its date of receipt.
    if (currentEditor.type === 'anfrage' && pfad === 'eingegangen_am') satz.frist_bis = anfrageGesetzlicheFrist(satz.eingegangen_am);
    dirty = true;
  },
  listeWahl(el) {
    const satz = personenSatzImEditor();
    if (!satz) return;
    listeUmschalten(satz, el.dataset.liste, el);
    const zahl = el.dataset.liste === 'teilnehmer_ids' && document.getElementById('teilnehmerZahl');
    if (zahl) zahl.textContent = `${satz.teilnehmer_ids.length} Teilnehmer gewählt`;
  },
});

// The commitment letter of an employee as stored, from the Word template.
function verpflichtungErzeugen(ma) {
  const vorlage = TEMPLATES_INDEX.find((t) => t.id === 'mitarbeiterverpflichtung');
  if (!vorlage) {
    toast('Vorlage nicht gefunden', true);
    return Promise.resolve();
  }
  return exportFromTemplate(vorlage, { mitarbeiter_name: maName(ma) || 'MITARBEITER', mitarbeiter_anrede_name: mitAnrede(ma.anrede, maName(ma)) || 'MITARBEITER' }, maName(ma));
}

function maEditorSchliessen() {
  currentEditor = null;
  render();
}


/**
 * The actions of a list of records edited one at a time: create, open, save and delete; `name`
 * is what the audit notes call one of them.
 */
function listenSatzAktionen({ typ, sammlung, anlegen, name, loeschFrage }) {
  const finden = (el) => liste(sammlung()).find((x) => x.id === el.dataset.id);
  return {
    neu() {
      personenEreignisseEnsureSchema();
      const satz = anlegen();
      entwurfAnlegen(sammlung(), satz, `${name} angelegt: ${satz.id}`);
      currentEditor = { type: typ, id: satz.id };
      render();
    },
    bearbeiten(el) {
      currentEditor = { type: typ, id: el.dataset.id };
      render();
    },
    async speichern(el) {
      const satz = finden(el);
      if (satz && (await saveDbMitMeldung(`${name} gespeichert: ${satz.id}`))) maEditorSchliessen();
    },
    async loeschen(el) {
      const i = liste(sammlung()).findIndex((x) => x.id === el.dataset.id);
      if (i < 0 || !(await bestaetigen(loeschFrage, 'Löschen'))) return;
      const [satz] = sammlung().splice(i, 1);
      await saveDbMitMeldung(`${name} gelöscht: ${satz.id}`);
      maEditorSchliessen();
    },
  };
}

aktionenAnmelden('ma', {
  tab(el) {
    window._maTab = el.dataset.tab;
    render();
  },
  // Only the list is drawn anew; the filter field keeps its caret.
  filter(el) {
    window._maFilter = el.value;
    tabelleNeuZeichnen('maTabelle', () => mitLetztenSchulungen(maTabelle));
  },
  verpflichtung(el) {
    const ma = liste(db.mitarbeiter).find((x) => x.id === el.dataset.id);
    return ma ? verpflichtungErzeugen(ma).catch(exportFehler) : undefined;
  },
  schliessen: () => maEditorSchliessen(),
  ...listenSatzAktionen({
    typ: 'mitarbeiter', sammlung: () => db.mitarbeiter, anlegen: neuerMitarbeiter, name: 'Mitarbeiter',
    loeschFrage: 'Mitarbeiter wirklich löschen? Zugeordnete Schulungen bleiben erhalten.',
  }),
});

aktionenAnmelden('schul', {
  ...listenSatzAktionen({
    typ: 'schulung', sammlung: () => db.schulungen, anlegen: neueSchulung, name: 'Schulung', loeschFrage: 'Schulung wirklich löschen?',
  }),
  // The search redraws only the participants; it is no edit of the training.
  suche(el) {
    const satz = personenSatzImEditor();
    teilnehmerSuche.text = el.value;
    if (satz) tabelleNeuZeichnen('teilnehmerAuswahl', () => teilnehmerAuswahl(satz));
  },
});
