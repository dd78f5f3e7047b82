'use strict';
/* global alsText, vvzName, exportFehler, TEMPLATES_INDEX, VVZ_DATENKATEGORIEN, VVZ_RECHTSGRUNDLAGEN, aktionenAnmelden, alsPdf, dokumentAusEditor, loeschFristText, personMitFunktion,
   currentEditor: writable, currentModule: writable, datumText, db, dirty: writable,
   effectiveAufsichtsbehoerde, exportFromTemplate, fehlerText, firmaFuerBericht, formFeld, h1, h2, hookAufrufen, modulLabel, zweistellig,
   APP_VERSION, dateiSubjekt, tomGesamtScore, h3, html, istObjekt, kachel, karte, kiEntwurfTag, schrittLeiste, kv, leer, liste, neueId, nowIso, p, render, roh,
   saveDbMitMeldung, statusTag, suchIndex, tabLeiste, toast, today, vvzLabel, weitereTreffer, writeDocx, ZEILEN_JE_SEITE */
// Offers: personenEreignisseEnsureSchema, TAG_MS, NUR_DATUM, kalenderTag, isoTag, addDaysIso,
//   addMonthsIso, daysBetween, fmtDate, MA_SUCHFELDER, maSuchtreffer, maName, neuerMitarbeiter,
//   neueSchulung, mitarbeiterAktiv, spaetereSchulung, letzteSchulungen, mitLetztenSchulungen,
//   letzteSchulungFuerMa, maIntervall, naechsteSchulung, schulungFaellig, verpflichtungOffen,
//   maSchulungTag, maTabelle, schulungenNeuesteZuerst, maTabSchulungen, schulungsKalender,
//   maTabKalender, renderMitarbeiter, mitarbeiterSeite, renderMitarbeiterEditor,
//   renderSchulungEditor, wertVon, maUebernehmen, schulungUebernehmen, PERSONEN_EDITOREN,
//   verpflichtungErzeugen, maEditorSchliessen, BETROFFENENRECHTE_ARTEN, ANFRAGE_STATUS,
//   ANFRAGE_SCHRITTE, anfrageStatusMeta, anfrageArt, anfrageOffen, anfrageGesetzlicheFrist,
//   neueAnfrage, anfrageWirksameFrist, anfrageFrist, anfrageFristTag, anfrageStatusTag,
//   renderAuskunft, anfrageSchrittInhalt, anfrageSchritt, renderAnfrageEditor,
//   anfrageSchrittUebernehmen, anfrageImEditor, vvzRechtsgrundlageText, anfrageAntwortTeile,
//   exportAuskunftsantwort, schrittEditorAktionen, VORFALL_URSACHEN, VORFALL_SCHADEN,
//   VORFALL_STATUS, VORFALL_MELDUNG_AUFSICHT, VORFALL_MELDUNG_BETROFFENE, VORFALL_SCHRITTE,
//   STUNDE_MS, vorfallStatusMeta, vorfallOffen, zeitpunkt, lokalerZeitwert, vorfallCountdown,
//   vorfallGemeldet, vorfallGemeldetText, vorfallVerspaetet, fmtZeitpunkt, vorfallStunden,
//   vorfallAmpelTag, neuerVorfall, vorfaelleSortiert, vorfallEntdecktTag, renderVorfaelle,
//   vorfallSchrittInhalt, renderVorfallEditor, vorfallSchrittUebernehmen, vorfallImEditor,
//   vorfallFirmaAngaben, vorfallMeldungTeile, vorfallInfoTeile, exportMeldungArt33,
//   exportInfoArt34, vorfallDokument, SELBSTCHECK_ANTWORTEN, SELBSTCHECK_ABSCHNITTE,
//   SELBSTCHECK_FRAGEN, selbstcheckAntworten, selbstcheckWertung, selbstcheckReifegrad,
//   selbstcheckModul, selbstcheckAmpel, renderSelbstcheck, BERICHTE_TABS, renderBerichte, imJahr,
//   anfrageEingang, jahresberichtDaten, JB_SCHWERE, jahresberichtFeststellungen,
//   jahresberichtVorjahr, jbDelta, jbVergleich, jbJahr, renderJahresbericht, jahresberichtTeile,
//   exportJahresbericht.
// People and events: employees with their commitment and trainings, the requests of data
// subjects with their deadline, and personal data breaches with their 72-hour clock.

/* ------------------------------------------------------------------ Schema */

/** Adds the collections of this script where a data file lacks them; replaces nothing. */
function personenEreignisseEnsureSchema() {
  for (const name of ['mitarbeiter', 'schulungen', 'auskunftsanfragen', 'vorfaelle', 'jahresberichte']) {
    if (db[name] === undefined || db[name] === null) db[name] = [];
  }
  if (db.selbstcheck === undefined || db.selbstcheck === null) db.selbstcheck = { antworten: {}, letzte_pruefung: '', notiz: '' };
}

/* ------------------------------------------------------------------ Calendar dates */
// A date text (YYYY-MM-DD) is a calendar date. It is computed as UTC midnight, so that neither
// the time zone nor a change of summer time moves it; only timestamps have a local date.

const TAG_MS = 86400000;
const NUR_DATUM = /^\d{4}-\d{2}-\d{2}$/;

function kalenderTag(wert) {
  const text = alsText(wert).trim();
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (m) {
    const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
    return d.getUTCMonth() === Number(m[2]) - 1 && d.getUTCDate() === Number(m[3]) ? d : null;
  }
  if (!/^\d{4}-\d{2}-\d{2}T/.test(text)) return null;
  const zeitpunkt = new Date(text);
  return Number.isNaN(zeitpunkt.getTime()) ? null : kalenderTag(datumText(zeitpunkt));
}

function isoTag(d) {
  return `${d.getUTCFullYear()}-${String(d.getUTCMonth() + 1).padStart(2, '0')}-${String(d.getUTCDate()).padStart(2, '0')}`;
}

/** The date `tage` calendar days after `datum`; "" for an empty or invalid date. */
function addDaysIso(datum, tage) {
  const d = kalenderTag(datum);
  if (!d || !Number.isFinite(Number(tage))) return '';
  d.setUTCDate(d.getUTCDate() + Number(tage));
  return isoTag(d);
}

/**
 * The date `monate` calendar months after `datum`; a day the target month lacks becomes its
 * last day (31 January + 1 month = 28 February, 29 in a leap year).
 */
function addMonthsIso(datum, monate) {
  const d = kalenderTag(datum);
  if (!d || !Number.isFinite(Number(monate))) return '';
  const jahr = d.getUTCFullYear();
  const monat = d.getUTCMonth() + Number(monate);
  const letzter = new Date(Date.UTC(jahr, monat + 1, 0)).getUTCDate();
  return isoTag(new Date(Date.UTC(jahr, monat, Math.min(d.getUTCDate(), letzter))));
}

/** Whole days from `a` to `b`; null when either is empty or invalid. */
function daysBetween(a, b) {
  const von = kalenderTag(a);
  const bis = kalenderTag(b);
  return von && bis ? Math.floor((bis - von) / TAG_MS) : null;
}

/** DD.MM.YYYY: a date text as itself, a timestamp by its local date; "—" when empty. */
function fmtDate(wert) {
  const text = alsText(wert).trim();
  if (text === '') return '—';
  const d = kalenderTag(text);
  if (!d) return text;
  return `${String(d.getUTCDate()).padStart(2, '0')}.${String(d.getUTCMonth() + 1).padStart(2, '0')}.${d.getUTCFullYear()}`;
}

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

function mitLetztenSchulungen(zeichnen) {
  letzteSchulungen = new Map();
  for (const s of liste(db.schulungen)) {
    for (const id of Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids : []) {
      if (spaetereSchulung(s, letzteSchulungen.get(id))) letzteSchulungen.set(id, s);
    }
  }
  try {
    return zeichnen();
  } finally {
    letzteSchulungen = null;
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
  return letzte && kalenderTag(letzte.datum) ? addMonthsIso(letzte.datum, maIntervall(ma)) : '';
}

/**
 * The training status on the local calendar day of `jetzt`: due from the due date on, so the
 * day before reads "Fällig in 1 Tag(en)" and the due date "Fällig in 0 Tag(en)".
 */
function schulungFaellig(ma, jetzt = new Date()) {
  const faelligAm = naechsteSchulung(ma);
  if (!faelligAm) return { faellig: true, warum: 'Noch nie geschult', tage_ueber: null };
  const tage = daysBetween(datumText(jetzt), faelligAm);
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
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Name</th><th>Position</th><th>Abteilung</th><th>Eintritt</th><th>Verpflichtung</th><th>Schulung</th><th>Berechtigt</th><th></th></tr></thead>
    <tbody>${treffer.slice(0, ZEILEN_JE_SEITE).map((ma) => html`<tr>
      <td><b>${maName(ma) || '—'}</b>${!leer(ma.austritt_am) && html` ${statusTag(`ausgetreten ${ma.austritt_am}`)}`}</td>
      <td>${ma.position || '—'}</td><td>${ma.abteilung || '—'}</td><td>${ma.eintritt_am || '—'}</td>
      <td>${verpflichtungOffen(ma) ? statusTag('offen', 'red') : statusTag(ma.verpflichtung.unterschrieben_am, 'green')}</td>
      <td>${maSchulungTag(ma, jetzt)}</td>
      <td>${Array.isArray(ma.berechtigt_fuer_verarbeitungen) ? ma.berechtigt_fuer_verarbeitungen.length : 0}</td>
      <td class="actions"><button type="button" class="btn btn-small" data-id="${ma.id}" data-aktion="ma.bearbeiten">Bearbeiten</button><button type="button" class="btn btn-small" title="Verpflichtungserklärung als DOCX" data-id="${ma.id}" data-aktion="ma.verpflichtung">Verpflichtung</button></td></tr>`)}</tbody></table></div>
    ${weitereTreffer('maWeitere', treffer.length)}`;
}

function schulungenNeuesteZuerst(schulungen) {
  return [...schulungen].sort((a, b) => alsText(b.datum).localeCompare(alsText(a.datum)));
}

function maTabSchulungen() {
  const alle = liste(db.schulungen);
  const inhalt = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine Schulungen</h4><p class="note">Dokumentieren Sie Schulungen für Mitarbeiter mit Datum, Thema und Teilnehmerliste.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datum</th><th>Thema</th><th>Teilnehmer</th><th>Dauer</th><th>Trainer</th><th>Nachweis</th><th></th></tr></thead>
      <tbody>${schulungenNeuesteZuerst(alle).map((s) => html`<tr><td>${s.datum || '—'}</td><td>${s.thema || '—'}</td><td>${Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids.length : 0}</td>
        <td>${s.dauer_stunden ?? 0} h</td><td>${s.trainer || '—'}</td><td>${s.nachweis || '—'}</td>
        <td class="actions"><button type="button" class="btn btn-small" data-id="${s.id}" data-aktion="ma.schulungBearbeiten">Bearbeiten</button></td></tr>`)}</tbody></table></div>`;
  return karte('Schulungshistorie', inhalt, { kopf: html`<button type="button" class="btn btn-primary" id="btnNeueSchulung" data-aktion="ma.schulungNeu">Neue Schulung</button>` });
}

/** Active employees by next due date; never trained last. */
function schulungsKalender(jetzt = new Date()) {
  return mitarbeiterAktiv().map((ma) => ({ ma, letzte: letzteSchulungFuerMa(ma.id), naechste: naechsteSchulung(ma), status: schulungFaellig(ma, jetzt) }))
    .sort((a, b) => (!a.naechste) - (!b.naechste) || a.naechste.localeCompare(b.naechste));
}

function maTabKalender() {
  const zeilen = schulungsKalender().map(({ ma, letzte, naechste, status }) => {
    const farbe = status.tage_ueber === null || status.tage_ueber < 0 ? 'red' : status.tage_ueber <= 30 ? 'yellow' : 'green';
    return html`<tr><td>${maName(ma) || ma.id}</td><td>${ma.position || '—'}</td>
      <td>${letzte ? [letzte.datum, letzte.thema].filter((t) => !leer(t)).join(' · ') : 'nie'}</td><td>${naechste || '—'}</td><td>${statusTag(status.warum, farbe)}</td></tr>`;
  });
  return karte('Schulungs-Fälligkeit — chronologisch', html`<p class="note">Sortiert nach nächster Fälligkeit. Rot = überfällig, Gelb = fällig in ≤ 30 Tagen, Grün = OK.</p>
    <div class="table-wrap"><table class="tbl"><thead><tr><th>Mitarbeiter</th><th>Position</th><th>Letzte Schulung</th><th>Nächste Fälligkeit</th><th>Status</th></tr></thead><tbody>${zeilen}</tbody></table></div>`);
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
      <div id="maTabelle">${maTabelle()}</div>`, { kopf: html`<button type="button" class="btn btn-primary" id="btnNeuerMitarbeiter" data-aktion="ma.neu">Neuer Mitarbeiter</button>` });
  }
  c.innerHTML = String(html`<div class="page-head"><h2>Mitarbeiter & Schulung</h2>
    <p>Modul 3 — Verpflichtung auf das Datengeheimnis (§ 53 BDSG, Art. 5 DSGVO) und regelmäßige Schulung nach Art. 39 Abs. 1 lit. b DSGVO.</p></div>
    ${(offen > 0 || faellig > 0) && html`<div class="card card-warn"><h3>Handlungsbedarf</h3>
      ${offen > 0 && html`<p><b>${offen}</b> Mitarbeiter ohne unterschriebene Verpflichtung</p>`}${faellig > 0 && html`<p><b>${faellig}</b> Schulung fällig oder überfällig</p>`}</div>`}
    <div class="tiles">
      ${kachel({ titel: 'Aktive Mitarbeiter', wert: aktiv.length, unter: 'Ohne Austritt' })}
      ${kachel({ titel: 'Verpflichtung offen', wert: offen, unter: '§ 53 BDSG', klasse: 'val-warn' })}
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
  const v = istObjekt(ma.verpflichtung) ? ma.verpflichtung : {};
  const feld = (label, fid, wert, opt = {}) => formFeld({ label, id: fid, wert, ...opt });
  const berechtigt = Array.isArray(ma.berechtigt_fuer_verarbeitungen) ? ma.berechtigt_fuer_verarbeitungen : [];
  const verarbeitungen = liste(db.verarbeitungen);
  const schulungen = schulungenNeuesteZuerst(liste(db.schulungen).filter((s) => Array.isArray(s.teilnehmer_ids) && s.teilnehmer_ids.includes(ma.id)));
  c.innerHTML = String(html`<div data-live="pers.live"><div class="editor-head"><button type="button" class="btn btn-small" data-aktion="ma.schliessen">← Zurück zur Liste</button>
    <div><h2>${maName(ma) || '(neuer Mitarbeiter)'}</h2><div class="note mono">${ma.id}</div></div></div>
    ${karte('Stammdaten', html`<div class="form-grid">${feld('Vorname', 'f_vorname', ma.vorname)}${feld('Nachname', 'f_name', ma.name)}
      ${feld('Position / Funktion', 'f_position', ma.position)}${feld('Abteilung', 'f_abteilung', ma.abteilung)}${feld('E-Mail', 'f_email', ma.email, { typ: 'email' })}
      ${feld('Eintrittsdatum', 'f_eintritt', ma.eintritt_am, { typ: 'date' })}${feld('Austrittsdatum (leer = aktiv)', 'f_austritt', ma.austritt_am, { typ: 'date' })}
      ${feld('Schulungsintervall (Monate)', 'f_intervall', ma.schulungsintervall_monate, { typ: 'number', min: 1, max: 60 })}</div>`)}
    ${karte('Verpflichtung auf das Datengeheimnis', html`<p class="note">Nach § 53 BDSG und Art. 5 Abs. 1 lit. f DSGVO. Die Vorlage „Mitarbeiterverpflichtung“ finden Sie unter „Vorlagen“.</p>
      <div class="form-grid">${feld('Unterschrieben am', 'f_unterschrieben', v.unterschrieben_am, { typ: 'date' })}${feld('Nachweis / Ablage-Ref', 'f_nachweis', v.nachweis, { placeholder: 'z.B. Ordner 3.Mitarbeiterverpflichtungen' })}</div>
      <button type="button" class="btn" data-id="${ma.id}" data-aktion="ma.verpflichtung">Verpflichtungserklärung als DOCX erzeugen</button>`)}
    ${karte('Berechtigt für Verarbeitungen (VVZ-Verknüpfung)', html`<p class="note">Auswahl bestimmt, welche Verarbeitungen der Mitarbeiter bearbeiten darf.</p>
      ${verarbeitungen.length === 0 ? html`<p class="note">Noch keine Verarbeitungen im VVZ. Erst Modul 4 füllen.</p>`
        : html`<div class="scroll-box">${verarbeitungen.map((vv) => html`<label class="check-row"><input type="checkbox" data-berechtigt value="${vv.id}"${berechtigt.includes(vv.id) ? ' checked' : ''}><span>${vvzName(vv)}</span></label>`)}</div>`}`)}
    ${karte('Schulungshistorie', schulungen.length === 0 ? html`<p class="note">Noch keine Schulungen für diesen Mitarbeiter dokumentiert.</p>`
      : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datum</th><th>Thema</th><th>Dauer</th><th>Trainer</th></tr></thead>
        <tbody>${schulungen.map((s) => html`<tr><td>${s.datum || '—'}</td><td>${s.thema || '—'}</td><td>${s.dauer_stunden ?? 0} h</td><td>${s.trainer || '—'}</td></tr>`)}</tbody></table></div>`)}
    ${karte('Notiz', feld('', 'f_notiz', ma.notiz, { zeilen: 4 }))}
    <div class="form-footer"><button type="button" class="btn btn-danger" data-id="${ma.id}" data-aktion="ma.loeschen">Löschen</button><span class="spacer"></span>
    <button type="button" class="btn btn-primary" id="btnMaSpeichern" data-id="${ma.id}" data-aktion="ma.speichern">Speichern</button></div></div>`);
}

function renderSchulungEditor(c, id) {
  personenEreignisseEnsureSchema();
  const s = liste(db.schulungen).find((x) => x.id === id);
  if (!s) {
    c.innerHTML = String(html`<div class="card"><p>Schulung nicht gefunden.</p><button type="button" class="btn" data-aktion="ma.schliessen">Zurück</button></div>`);
    return;
  }
  const teilnehmer = Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids : [];
  const aktiv = mitarbeiterAktiv();
  const feld = (label, fid, wert, opt = {}) => formFeld({ label, id: fid, wert, ...opt });
  c.innerHTML = String(html`<div data-live="pers.live"><div class="editor-head"><button type="button" class="btn btn-small" data-aktion="ma.schliessen">← Zurück zur Liste</button>
    <div><h2>Schulung ${s.id}</h2></div></div>
    ${karte('Grunddaten', html`<div class="form-grid">${feld('Datum', 's_datum', s.datum, { typ: 'date' })}${feld('Thema', 's_thema', s.thema, { placeholder: 'z.B. DSGVO-Grundschulung, Phishing-Awareness' })}
      ${feld('Dauer (Stunden)', 's_dauer', s.dauer_stunden, { typ: 'number', min: 0 })}${feld('Trainer / Referent', 's_trainer', s.trainer)}
      ${feld('Nachweis / Zertifikat', 's_nachweis', s.nachweis, { placeholder: 'z.B. Ordner 4.Schulung/Zertifikat_2026-07.pdf' })}</div>${feld('Notiz', 's_notiz', s.notiz, { zeilen: 3 })}`)}
    ${karte('Teilnehmer', aktiv.length === 0 ? html`<p class="note">Keine aktiven Mitarbeiter im System.</p>`
      : html`<div class="scroll-box">${aktiv.map((ma) => html`<label class="check-row"><input type="checkbox" data-teilnehmer value="${ma.id}"${teilnehmer.includes(ma.id) ? ' checked' : ''}><span>${maName(ma) || ma.id} <span class="note">${ma.position}</span></span></label>`)}</div>`)}
    <div class="form-footer"><button type="button" class="btn btn-danger" data-id="${s.id}" data-aktion="ma.schulungLoeschen">Löschen</button><span class="spacer"></span>
    <button type="button" class="btn btn-primary" id="btnSchulungSpeichern" data-id="${s.id}" data-aktion="ma.schulungSpeichern">Speichern</button></div></div>`);
  document.getElementById('s_dauer').step = '0.5';
}

function wertVon(id) {
  const el = document.getElementById(id);
  return el ? el.value : '';
}

/** Copies the employee editor's fields into the employee as they are typed; nothing is saved. */
function maUebernehmen(ma) {
  if (!document.getElementById('f_vorname')) return;
  for (const [feld, id] of [['vorname', 'f_vorname'], ['name', 'f_name'], ['position', 'f_position'], ['abteilung', 'f_abteilung'], ['email', 'f_email'], ['eintritt_am', 'f_eintritt'], ['austritt_am', 'f_austritt']]) {
    ma[feld] = wertVon(id).trim();
  }
  const intervall = parseInt(wertVon('f_intervall'), 10);
  ma.schulungsintervall_monate = Number.isFinite(intervall) && intervall > 0 ? intervall : 12;
  if (!istObjekt(ma.verpflichtung)) ma.verpflichtung = { vorlage: 'Mitarbeiterverpflichtung' };
  ma.verpflichtung.unterschrieben_am = wertVon('f_unterschrieben').trim();
  ma.verpflichtung.nachweis = wertVon('f_nachweis').trim();
  const angeboten = [...document.querySelectorAll('[data-berechtigt]')];
  if (angeboten.length) ma.berechtigt_fuer_verarbeitungen = angeboten.filter((b) => b.checked).map((b) => b.value);
  ma.notiz = wertVon('f_notiz');
  dirty = true;
}

/** Copies the training editor's fields into the training as they are typed; nothing is saved. */
function schulungUebernehmen(s) {
  if (!document.getElementById('s_datum')) return;
  s.datum = wertVon('s_datum');
  s.thema = wertVon('s_thema').trim();
  s.trainer = wertVon('s_trainer').trim();
  s.nachweis = wertVon('s_nachweis').trim();
  const dauer = parseFloat(wertVon('s_dauer'));
  s.dauer_stunden = Number.isFinite(dauer) ? dauer : 0;
  s.notiz = wertVon('s_notiz');
  // Participants who are no longer offered (left, inactive, deleted) stay recorded.
  const boxen = [...document.querySelectorAll('[data-teilnehmer]')];
  const angeboten = new Set(boxen.map((b) => b.value));
  const bisher = Array.isArray(s.teilnehmer_ids) ? s.teilnehmer_ids : [];
  s.teilnehmer_ids = [...boxen.filter((b) => b.checked).map((b) => b.value), ...bisher.filter((tid) => !angeboten.has(tid))];
  dirty = true;
}

// Every input in an editor of this script goes into its record at once, so that closing the
// window knows of it and nothing typed waits for a button.
const PERSONEN_EDITOREN = {
  mitarbeiter: [() => db.mitarbeiter, maUebernehmen],
  schulung: [() => db.schulungen, schulungUebernehmen],
  anfrage: [() => db.auskunftsanfragen, anfrageSchrittUebernehmen],
  vorfall: [() => db.vorfaelle, vorfallSchrittUebernehmen],
};

aktionenAnmelden('pers', {
  live() {
    const editor = currentEditor && PERSONEN_EDITOREN[currentEditor.type];
    if (!editor) return;
    const satz = liste(editor[0]()).find((x) => x.id === currentEditor.id);
    if (satz) editor[1](satz);
  },
});

// The commitment letter of an employee as stored, from the Word template.
function verpflichtungErzeugen(ma) {
  const vorlage = TEMPLATES_INDEX.find((t) => t.id === 'mitarbeiterverpflichtung');
  if (!vorlage) {
    toast('Vorlage nicht gefunden', true);
    return Promise.resolve();
  }
  return exportFromTemplate(vorlage, { mitarbeiter_name: maName(ma) || 'MITARBEITER' });
}

function maEditorSchliessen() {
  currentEditor = null;
  render();
}


aktionenAnmelden('ma', {
  tab(el) {
    window._maTab = el.dataset.tab;
    render();
  },
  // Only the list is drawn anew; the filter field keeps its caret.
  filter(el) {
    window._maFilter = el.value;
    const tabelle = document.getElementById('maTabelle');
    if (tabelle) tabelle.innerHTML = String(mitLetztenSchulungen(maTabelle));
  },
  async neu() {
    personenEreignisseEnsureSchema();
    const ma = neuerMitarbeiter();
    await saveDbMitMeldung(`Mitarbeiter angelegt: ${ma.id}`);
    currentEditor = { type: 'mitarbeiter', id: ma.id };
    render();
  },
  bearbeiten(el) {
    currentEditor = { type: 'mitarbeiter', id: el.dataset.id };
    render();
  },
  verpflichtung(el) {
    const ma = liste(db.mitarbeiter).find((x) => x.id === el.dataset.id);
    return ma ? verpflichtungErzeugen(ma).catch(exportFehler) : undefined;
  },
  schliessen: () => maEditorSchliessen(),
  async speichern(el) {
    const ma = liste(db.mitarbeiter).find((x) => x.id === el.dataset.id);
    if (!ma) return;
    if (await saveDbMitMeldung(`Mitarbeiter gespeichert: ${ma.id}`)) maEditorSchliessen();
  },
  async loeschen(el) {
    const i = liste(db.mitarbeiter).findIndex((x) => x.id === el.dataset.id);
    if (i < 0 || !window.confirm('Mitarbeiter wirklich löschen? Zugeordnete Schulungen bleiben erhalten.')) return;
    const [ma] = db.mitarbeiter.splice(i, 1);
    await saveDbMitMeldung(`Mitarbeiter gelöscht: ${ma.id}`);
    maEditorSchliessen();
  },
  async schulungNeu() {
    personenEreignisseEnsureSchema();
    const s = neueSchulung();
    await saveDbMitMeldung(`Schulung angelegt: ${s.id}`);
    currentEditor = { type: 'schulung', id: s.id };
    render();
  },
  schulungBearbeiten(el) {
    currentEditor = { type: 'schulung', id: el.dataset.id };
    render();
  },
  async schulungSpeichern(el) {
    const s = liste(db.schulungen).find((x) => x.id === el.dataset.id);
    if (!s) return;
    if (await saveDbMitMeldung(`Schulung gespeichert: ${s.id}`)) maEditorSchliessen();
  },
  async schulungLoeschen(el) {
    const i = liste(db.schulungen).findIndex((x) => x.id === el.dataset.id);
    if (i < 0 || !window.confirm('Schulung wirklich löschen?')) return;
    const [s] = db.schulungen.splice(i, 1);
    await saveDbMitMeldung(`Schulung gelöscht: ${s.id}`);
    maEditorSchliessen();
  },
});

/* ------------------------------------------------------------------ Data subject requests */

const BETROFFENENRECHTE_ARTEN = [
  { key: 'auskunft', artikel: 'Art. 15', label: 'Auskunft', beschreibung: 'Recht auf Bestätigung, welche personenbezogenen Daten verarbeitet werden, inkl. Kopie der Daten.' },
  { key: 'berichtigung', artikel: 'Art. 16', label: 'Berichtigung', beschreibung: 'Recht auf unverzügliche Berichtigung unrichtiger sowie Vervollständigung unvollständiger Daten.' },
  { key: 'loeschung', artikel: 'Art. 17', label: 'Löschung', beschreibung: '„Recht auf Vergessenwerden“ — Löschung, wenn Zweck weggefallen, Einwilligung widerrufen oder unrechtmäßig verarbeitet.' },
  { key: 'einschraenkung', artikel: 'Art. 18', label: 'Einschränkung', beschreibung: 'Sperrung der Verarbeitung bei Streit über Richtigkeit oder Rechtmäßigkeit.' },
  { key: 'uebertragbarkeit', artikel: 'Art. 20', label: 'Datenübertragbarkeit', beschreibung: 'Herausgabe der Daten in einem strukturierten, gängigen, maschinenlesbaren Format.' },
  { key: 'widerspruch', artikel: 'Art. 21', label: 'Widerspruch', beschreibung: 'Widerspruch gegen Verarbeitung auf Grundlage berechtigter Interessen oder für Direktwerbung.' },
];

// Badge colours by the tag classes of the style sheet (the catalogue's background and text).
const ANFRAGE_STATUS = [
  { key: 'neu', label: 'Neu / eingegangen', bg: '#dbeafe', fg: '#1e3a8a', klasse: 'blue' },
  { key: 'in_bearbeitung', label: 'In Bearbeitung', bg: '#fef3c7', fg: '#92400e', klasse: 'yellow' },
  { key: 'beantwortet', label: 'Beantwortet', bg: '#d1fae5', fg: '#065f46', klasse: 'green' },
  { key: 'abgelehnt', label: 'Abgelehnt', bg: '#fecaca', fg: '#991b1b', klasse: 'red' },
  { key: 'verlaengert', label: 'Frist verlängert (3 Monate)', bg: '#fde68a', fg: '#78350f', klasse: 'amber' },
];

const ANFRAGE_SCHRITTE = ['Anfrage erfassen', 'Identifikation', 'Recht klassifizieren', 'Verarbeitungen zuordnen', 'Antwort & Frist'];

function anfrageStatusMeta(key) {
  return ANFRAGE_STATUS.find((s) => s.key === key) || { key, label: key || '—', bg: '#e5e7eb', fg: '#374151', klasse: '' };
}

function anfrageArt(key) {
  return BETROFFENENRECHTE_ARTEN.find((a) => a.key === key) || { key, artikel: '?', label: key || '—', beschreibung: '' };
}

function anfrageOffen(a) {
  return a.status !== 'beantwortet' && a.status !== 'abgelehnt';
}

/** The statutory deadline: one month after receipt (Art. 12 Abs. 3 DSGVO). */
function anfrageGesetzlicheFrist(eingang) {
  return addMonthsIso(eingang, 1);
}

function neueAnfrage() {
  const eingang = today();
  const a = {
    id: neueId('ba', db.auskunftsanfragen), eingegangen_am: eingang, absender: { name: '', email: '', anschrift: '' }, identifiziert: false,
    art: 'auskunft', beschreibung: '', verarbeitungen_ids: [], status: 'neu', frist_bis: anfrageGesetzlicheFrist(eingang),
    frist_verlaengert_bis: '', frist_verlaengert_grund: '', beantwortet_am: '', ablehnung_grund: '', notiz: '',
    historie: [{ ts: nowIso(), aktion: 'Anfrage angelegt' }],
  };
  db.auskunftsanfragen.push(a);
  return a;
}

/**
 * The deadline that counts: an extension as entered, but never beyond three months after
 * receipt (Art. 12 Abs. 3 Satz 2 DSGVO); `begrenzt` says when the limit applied, `ohneEingang`
 * that an extension was ignored for want of a receipt date.
 */
function anfrageWirksameFrist(a) {
  const eingang = a.eingegangen_am || a.eingang_datum;
  const verlaengert = kalenderTag(a.frist_verlaengert_bis) ? a.frist_verlaengert_bis : '';
  const ohneVerlaengerung = kalenderTag(a.frist_bis) ? a.frist_bis : '';
  if (!verlaengert) return { datum: ohneVerlaengerung, begrenzt: false };
  // The three months run from receipt: without it no extension can be checked, so none counts.
  if (!kalenderTag(eingang)) return { datum: ohneVerlaengerung, begrenzt: false, ohneEingang: true };
  const grenze = addMonthsIso(eingang, 3);
  if (grenze && verlaengert > grenze) return { datum: grenze, begrenzt: true };
  return { datum: verlaengert, begrenzt: false };
}

function anfrageFrist(a, jetzt = new Date()) {
  const { datum } = anfrageWirksameFrist(a);
  if (!datum) return { tage_verbleibend: null, kritisch: false, abgelaufen: false };
  const tage = daysBetween(datumText(jetzt), datum);
  return { tage_verbleibend: tage, kritisch: tage < 5 && ['neu', 'in_bearbeitung', 'verlaengert'].includes(a.status), abgelaufen: tage < 0 };
}

function anfrageFristTag(a, jetzt) {
  const f = anfrageFrist(a, jetzt);
  if (f.tage_verbleibend === null) return statusTag('—');
  const text = f.tage_verbleibend < 0 ? `überfällig ${-f.tage_verbleibend} Tage` : `${f.tage_verbleibend} Tage`;
  return statusTag(text, f.abgelaufen ? 'red' : f.kritisch ? 'yellow' : 'green');
}

function anfrageStatusTag(key) {
  const meta = anfrageStatusMeta(key);
  return statusTag(meta.label, meta.klasse);
}

function renderAuskunft(c) {
  personenEreignisseEnsureSchema();
  const alle = liste(db.auskunftsanfragen);
  const jetzt = new Date();
  const offen = alle.filter(anfrageOffen);
  const kritisch = offen.filter((a) => anfrageFrist(a, jetzt).kritisch).length;
  const abgelaufen = offen.filter((a) => anfrageFrist(a, jetzt).abgelaufen).length;
  const eingang = (a) => alsText(a.eingegangen_am) || alsText(a.eingang_datum);
  const sortiert = [...alle].sort((x, y) => eingang(y).localeCompare(eingang(x)));
  const tabelle = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine Anfragen</h4><p class="note">Erfassen Sie hier eingehende Auskunfts-, Berichtigungs-, Löschungs-, Einschränkungs-, Übertragungs- oder Widerspruchsanträge.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Eingang</th><th>Absender</th><th>Recht</th><th>Frist</th><th>Status</th><th></th></tr></thead>
      <tbody>${sortiert.slice(0, ZEILEN_JE_SEITE).map((a) => {
        const art = anfrageArt(a.art);
        const absender = istObjekt(a.absender) ? a.absender : {};
        return html`<tr><td class="nowrap">${eingang(a) || '—'}</td><td><b>${absender.name || '—'}</b>${absender.email && html`<div class="note small">${absender.email}</div>`}</td>
          <td>${statusTag(art.artikel, 'blue')} ${art.label}</td><td>${anfrageFristTag(a, jetzt)}</td><td>${anfrageStatusTag(a.status)}</td>
          <td class="actions"><button type="button" class="btn btn-small" data-id="${a.id}" data-aktion="anfr.bearbeiten">Bearbeiten</button></td></tr>`;
      })}</tbody></table></div>${sortiert.length > ZEILEN_JE_SEITE && html`<p class="note">… und ${sortiert.length - ZEILEN_JE_SEITE} weitere</p>`}`;
  c.innerHTML = String(html`<div class="page-head"><h2>Betroffenenrechte</h2>
    <p>Modul 9 — 6 Rechte nach Art. 15–21 DSGVO. Frist: 1 Monat (Art. 12 Abs. 3 DSGVO), Verlängerung auf 3 Monate möglich.</p></div>
    ${(kritisch > 0 || abgelaufen > 0) && html`<div class="alert alert-error"><b>Fristen-Alarm</b>
      ${abgelaufen > 0 && html`<div>${abgelaufen} Anfrage(n) mit abgelaufener Frist</div>`}${kritisch > 0 && html`<div>${kritisch} Anfrage(n) mit weniger als 5 Tagen Restfrist</div>`}</div>`}
    <div class="tiles">
      ${kachel({ titel: 'Anfragen gesamt', wert: alle.length, unter: 'Alle Zeiten' })}
      ${kachel({ titel: 'Offen', wert: offen.length, unter: 'In Bearbeitung', klasse: 'val-warn' })}
      ${kachel({ titel: 'Frist < 5 Tage', wert: kritisch, unter: 'Handeln!', klasse: 'val-crit' })}
      ${kachel({ titel: 'Frist abgelaufen', wert: abgelaufen, unter: 'Art. 12 Abs. 3', klasse: 'val-crit' })}</div>
    ${karte('Alle Anfragen', tabelle, { kopf: html`<button type="button" class="btn btn-primary" id="btnNeueAnfrage" data-aktion="anfr.neu">Neue Anfrage</button>` })}`);
}

function anfrageSchrittInhalt(a, schritt) {
  const feld = (label, fid, wert, opt = {}) => formFeld({ label, id: fid, wert, ...opt });
  const absender = istObjekt(a.absender) ? a.absender : {};
  switch (schritt) {
    case 2:
      return karte('2. Identifikation der antragstellenden Person', html`<p class="note">Vor einer Auskunft muss die Identität geprüft werden (Art. 12 Abs. 6 DSGVO). Zulässig: Ausweiskopie (Schwärzung erlaubt), Rückruf, Bestätigung über bekannte E-Mail.</p>
        <label class="check-row"><input type="checkbox" id="a_ident"${a.identifiziert ? ' checked' : ''}><span>Identität wurde geprüft und ist eindeutig</span></label>
        ${feld('Notiz zur Identifikation', 'a_identnotiz', a.identifikation_notiz, { zeilen: 3 })}`);
    case 3: {
      const art = anfrageArt(a.art);
      return karte('3. Recht klassifizieren', html`${feld('Betroffenenrecht', 'a_art', a.art, { optionen: BETROFFENENRECHTE_ARTEN.map((r) => [r.key, `${r.artikel} — ${r.label}`]) })}
        <p class="note">${art.beschreibung}</p>`);
    }
    case 4: {
      const gewaehlt = Array.isArray(a.verarbeitungen_ids) ? a.verarbeitungen_ids : [];
      const verarbeitungen = liste(db.verarbeitungen);
      return karte('4. Betroffene Verarbeitungen zuordnen', verarbeitungen.length === 0 ? html`<p class="note">Kein VVZ-Eintrag vorhanden.</p>`
        : html`<div class="scroll-box">${verarbeitungen.map((v) => html`<label class="check-row"><input type="checkbox" data-anfrage-vvz value="${v.id}"${gewaehlt.includes(v.id) ? ' checked' : ''}><span>${vvzName(v)} <span class="note">(${vvzRechtsgrundlageText(v) || '—'})</span></span></label>`)}</div>`);
    }
    case 5:
      return karte('5. Bearbeitung, Frist & Antwort', html`<div class="form-grid">${feld('Status', 'a_status', a.status, { optionen: ANFRAGE_STATUS.map((s) => [s.key, s.label]) })}
        ${feld('Beantwortet am', 'a_beantwortet', a.beantwortet_am, { typ: 'date' })}${feld('Frist verlängert bis (max. +2 Monate)', 'a_verlaengert', a.frist_verlaengert_bis, { typ: 'date' })}
        ${feld('Verlängerungsgrund', 'a_grund', a.frist_verlaengert_grund, { placeholder: 'z.B. Komplexität, Vielzahl von Anträgen' })}</div>
        ${feld('Bei Ablehnung — Begründung', 'a_ablgrund', a.ablehnung_grund, { zeilen: 3 })}${feld('Interne Notiz', 'a_notiz', a.notiz, { zeilen: 3 })}
        ${typeof a.antwort_entwurf === 'string' && feld('Antwortentwurf des KI-Assistenten', 'a_entwurf', a.antwort_entwurf, { zeilen: 10, hinweis: 'Vor dem Versand fachlich prüfen und freigeben.' })}`);
    default:
      return karte('1. Anfrage erfassen', html`<div class="form-grid">${feld('Eingegangen am', 'a_eingang', a.eingegangen_am, { typ: 'date' })}
        ${feld('Absender-Name', 'a_name', absender.name)}${feld('Absender-E-Mail', 'a_email', absender.email, { typ: 'email' })}${feld('Anschrift', 'a_anschrift', absender.anschrift)}</div>
        ${feld('Beschreibung des Antrags', 'a_beschr', a.beschreibung, { zeilen: 4, placeholder: 'Wörtlich, was der Betroffene möchte…' })}`);
  }
}

function anfrageSchritt(a) {
  const n = parseInt(a._wizard_step, 10);
  return n >= 1 && n <= 5 ? n : 1;
}

function renderAnfrageEditor(c, id) {
  personenEreignisseEnsureSchema();
  const a = liste(db.auskunftsanfragen).find((x) => x.id === id);
  if (!a) {
    c.innerHTML = String(html`<div class="card"><p>Anfrage nicht gefunden.</p><button type="button" class="btn" data-aktion="anfr.schliessen">Zurück</button></div>`);
    return;
  }
  const schritt = anfrageSchritt(a);
  const frist = anfrageFrist(a);
  const wirksam = anfrageWirksameFrist(a);
  const fristKarte = (wirksam.datum || wirksam.ohneEingang) && html`<div class="alert ${frist.abgelaufen ? 'alert-error' : frist.kritisch || !wirksam.datum ? 'alert-warn' : 'alert-ok'}" id="anfrageFrist">
    <b>Frist:</b> ${wirksam.datum ? html`${fmtDate(wirksam.datum)} — ${frist.tage_verbleibend < 0 ? `überfällig seit ${-frist.tage_verbleibend} Tag(en)` : `${frist.tage_verbleibend} Tag(e) verbleibend`}` : 'unbekannt'}
    ${wirksam.ohneEingang && html`<div class="note">Die eingetragene Verlängerung bis ${fmtDate(a.frist_verlaengert_bis)} zählt nicht: Ohne Eingangsdatum lässt sich die Höchstfrist von drei Monaten nach Eingang (Art. 12 Abs. 3 DSGVO) nicht prüfen. Bitte „Eingegangen am“ eintragen.</div>`}
    ${wirksam.begrenzt && html`<div class="note">Die eingetragene Verlängerung bis ${fmtDate(a.frist_verlaengert_bis)} liegt über der Höchstfrist von drei Monaten nach Eingang (Art. 12 Abs. 3 DSGVO); es gilt der ${fmtDate(wirksam.datum)}.</div>`}</div>`;
  const leiste = schrittLeiste(ANFRAGE_SCHRITTE, schritt, 'anfr.schritt');
  c.innerHTML = String(html`<div data-live="pers.live"><div class="editor-head"><button type="button" class="btn btn-small" data-aktion="anfr.schliessen">← Zurück zur Liste</button>
    <div><h2>Anfrage ${a.id} ${anfrageStatusTag(a.status)}${kiEntwurfTag(a)}</h2></div></div>
    ${fristKarte}${leiste}${anfrageSchrittInhalt(a, schritt)}
    <div class="form-footer"><button type="button" class="btn" data-schritt="${schritt - 1}" data-aktion="anfr.schritt"${schritt === 1 ? ' disabled' : ''}>← Zurück</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnAnfrageSpeichern" data-aktion="anfr.speichern">Speichern</button>
    ${schritt < 5 ? html`<button type="button" class="btn btn-primary" data-schritt="${schritt + 1}" data-aktion="anfr.schritt">Weiter →</button>`
      : html`<button type="button" class="btn btn-primary" id="btnAntwortDocx" data-aktion="anfr.docx">📄 Antwort (DOCX)</button><button type="button" class="btn" id="btnAntwortPdf" data-aktion="anfr.pdf">📕 PDF</button>`}</div></div>`);
}

/** Copies the fields of the step on screen into the request; nothing is saved. */
function anfrageSchrittUebernehmen(a) {
  const da = (id) => document.getElementById(id) !== null;
  switch (anfrageSchritt(a)) {
    case 1:
      if (!da('a_eingang')) return;
      a.eingegangen_am = wertVon('a_eingang');
      if (!istObjekt(a.absender)) a.absender = {};
      a.absender.name = wertVon('a_name').trim();
      a.absender.email = wertVon('a_email').trim();
      a.absender.anschrift = wertVon('a_anschrift').trim();
      a.beschreibung = wertVon('a_beschr');
      a.frist_bis = anfrageGesetzlicheFrist(a.eingegangen_am);
      break;
    case 2:
      if (!da('a_ident')) return;
      a.identifiziert = document.getElementById('a_ident').checked;
      a.identifikation_notiz = wertVon('a_identnotiz');
      break;
    case 3:
      if (da('a_art')) a.art = wertVon('a_art');
      break;
    case 4:
      if (document.querySelector('[data-anfrage-vvz]')) a.verarbeitungen_ids = [...document.querySelectorAll('[data-anfrage-vvz]')].filter((b) => b.checked).map((b) => b.value);
      break;
    default:
      if (!da('a_status')) return;
      a.status = wertVon('a_status');
      a.beantwortet_am = wertVon('a_beantwortet');
      a.frist_verlaengert_bis = wertVon('a_verlaengert');
      a.frist_verlaengert_grund = wertVon('a_grund');
      a.ablehnung_grund = wertVon('a_ablgrund');
      a.notiz = wertVon('a_notiz');
      if (da('a_entwurf')) a.antwort_entwurf = wertVon('a_entwurf');
  }
  dirty = true;
}

function anfrageImEditor() {
  return currentEditor && currentEditor.type === 'anfrage' ? liste(db.auskunftsanfragen).find((x) => x.id === currentEditor.id) || null : null;
}

// The legal basis of a processing record as text: its own text, else its catalogue bases.
function vvzRechtsgrundlageText(v) {
  if (!leer(v.rechtsgrundlage)) return alsText(v.rechtsgrundlage);
  const keys = Array.isArray(v.rechtsgrundlage_keys) ? v.rechtsgrundlage_keys : [];
  return keys.map((k) => vvzLabel(VVZ_RECHTSGRUNDLAGEN, k)).join('; ');
}

function anfrageAntwortTeile(a, firma) {
  const ad = firma.anschrift || {};
  const adresse = [ad.strasse, `${ad.plz || ''} ${ad.ort || ''}`.trim()].filter((t) => !leer(t)).join(', ');
  const kontakt = firma.kontakt || {};
  const absender = istObjekt(a.absender) ? a.absender : {};
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  const art = anfrageArt(a.art);
  const behoerde = effectiveAufsichtsbehoerde();
  const behoerdeName = (behoerde && behoerde.name) || (firma.aufsichtsbehoerde && firma.aufsichtsbehoerde.name) || 'des zuständigen Bundeslandes';
  const verknuepft = (Array.isArray(a.verarbeitungen_ids) ? a.verarbeitungen_ids : [])
    .map((id) => liste(db.verarbeitungen).find((v) => v.id === id)).filter(Boolean);
  const teile = [
    p(firma.name, true, 20), p(adresse, false, 18), p(`Telefon: ${kontakt.telefon || '—'} · E-Mail: ${kontakt.email || '—'}`, false, 16), p(''),
    p(absender.name || 'Antragstellende Person', true, 20), p(absender.anschrift || '—', false, 18), p(absender.email || '', false, 18), p(''),
    p(`Ort, Datum: ${ad.ort || '—'}, ${today()}`, false, 18), p(''),
    h2(`Antwort auf Ihren Antrag nach ${art.artikel} DSGVO`),
    p('Sehr geehrte Damen und Herren,'),
    p(`wir bestätigen den Eingang Ihres Antrags vom ${fmtDate(a.eingegangen_am || a.eingang_datum)} und beantworten diesen wie folgt.`), p(''),
    h3('1. Verantwortlicher'),
    p(`${[firma.name, adresse].filter((t) => !leer(t)).join(', ')}${leer(vo.name) ? '' : `, vertreten durch ${personMitFunktion(vo)}`}`),
    h3('2. Datenschutzbeauftragter'),
    p(`${dsb.name || '—'}${leer(dsb.email) ? '' : ` · ${dsb.email}`}${leer(dsb.telefon) ? '' : ` · ${dsb.telefon}`}`),
    h3('3. Zusammenfassung Ihres Antrags'),
    p(leer(a.beschreibung) ? '(keine Beschreibung erfasst)' : a.beschreibung),
    h3('4. Betroffene Verarbeitungen'),
  ];
  if (verknuepft.length === 0) teile.push(p('Nach Prüfung liegen zu Ihrer Person keine Daten in unseren Verzeichnissen vor, die den Antrag betreffen.'));
  for (const v of verknuepft) {
    const zeilen = [
      ['Zweck der Verarbeitung', v.zweck],
      ['Rechtsgrundlage', vvzRechtsgrundlageText(v)],
      ['Datenkategorien', (Array.isArray(v.datenkategorien_keys) ? v.datenkategorien_keys : []).map((k) => vvzLabel(VVZ_DATENKATEGORIEN, k)).join(', ')],
      ['Empfänger', [...(Array.isArray(v.empfaenger_kategorien) ? v.empfaenger_kategorien : []), v.empfaenger_bemerkung].filter((t) => !leer(t)).join(', ')],
      ['Speicherdauer', loeschFristText(v)],
      ['Drittland-Übermittlung', v.drittland === true ? `Ja${leer(v.drittland_laender) ? '' : ` (${v.drittland_laender})`}` : ''],
    ];
    teile.push(p(`• ${vvzName(v)}`, true, 20), ...zeilen.filter(([, wert]) => !leer(wert)).map(([k, wert]) => kv(k, wert)), p(''));
  }
  teile.push(h3('5. Ihre Rechte'),
    p(`Ihnen stehen die Rechte nach Art. 15–22 DSGVO zu: Auskunft, Berichtigung, Löschung, Einschränkung, Datenübertragbarkeit, Widerspruch sowie ein Beschwerderecht bei der Aufsichtsbehörde ${behoerdeName}.`));
  if (a.status === 'abgelehnt' && !leer(a.ablehnung_grund)) teile.push(h3('6. Ablehnung'), p(`Ihr Antrag wird aus folgendem Grund abgelehnt: ${a.ablehnung_grund}`));
  teile.push(p(''), p('Mit freundlichen Grüßen'), p(''), p(vo.name || firma.name), p(vo.funktion || ''));
  return teile;
}

/** The Art. 15 answer letter of a request as a Word document (or PDF while that switch is set). */
async function exportAuskunftsantwort(a) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !a) return false;
  return writeDocx(anfrageAntwortTeile(a, firma), `Auskunftsantwort_${a.id}_${today()}.docx`, 'Auskunftsantwort exportiert');
}

TEMPLATES_INDEX.push({
  id: 'auskunftsantwort', kind: 'generator', label: 'Auskunftsantwort (Art. 15 DSGVO)',
  beschreibung: 'Antwortschreiben auf einen Auskunftsantrag mit Angaben zu Zweck, Kategorien, Empfängern, Speicherdauer, Rechtsgrundlage und Rechten — pro Anfrage aus Modul 9.',
  filenameHint: 'Auskunftsantwort', requireModule: 'organisation', generator: 'auskunftsantwort',
});

/**
 * The actions every step editor of this script shares: create, open, close, step and save.
 * What is typed is in the record already (the editor's live input), so neither stepping nor
 * saving reads the form.
 */
function schrittEditorAktionen({ modul, typ, anlegen, angelegt, imEditor, gespeichert }) {
  return {
    async neu() {
      personenEreignisseEnsureSchema();
      const satz = anlegen();
      await saveDbMitMeldung(`${angelegt}: ${satz.id}`);
      currentModule = modul;
      currentEditor = { type: typ, id: satz.id };
      render();
    },
    bearbeiten(el) {
      currentEditor = { type: typ, id: el.dataset.id };
      render();
    },
    schliessen() {
      currentEditor = null;
      render();
    },
    schritt(el) {
      const satz = imEditor();
      if (!satz) return;
      satz._wizard_step = Math.min(5, Math.max(1, Number(el.dataset.schritt)));
      render();
    },
    async speichern() {
      const satz = imEditor();
      if (!satz) return;
      await saveDbMitMeldung(`${gespeichert}: ${satz.id}`);
      render();
    },
  };
}

aktionenAnmelden('anfr', {
  ...schrittEditorAktionen({
    modul: 'auskunft', typ: 'anfrage', anlegen: neueAnfrage, angelegt: 'Betroffenenanfrage angelegt',
    imEditor: anfrageImEditor, gespeichert: 'Anfrage gespeichert',
  }),
  async docx() {
    const a = anfrageImEditor();
    await dokumentAusEditor(`Anfrage gespeichert vor Export: ${a.id}`, () => exportAuskunftsantwort(a).catch(exportFehler));
    render();
  },
  async pdf() {
    const a = anfrageImEditor();
    await dokumentAusEditor(`Anfrage gespeichert vor PDF-Export: ${a.id}`, () => alsPdf(() => exportAuskunftsantwort(a)).catch(exportFehler));
    render();
  },
});

/* ------------------------------------------------------------------ Incidents */

const VORFALL_URSACHEN = [
  { key: 'cyber', label: 'Cyber-Angriff / Hacking' }, { key: 'malware', label: 'Malware / Ransomware' },
  { key: 'phishing', label: 'Phishing / Social Engineering' }, { key: 'fehlbedienung', label: 'Fehlbedienung / Menschliches Versagen' },
  { key: 'diebstahl', label: 'Diebstahl (physisch)' }, { key: 'verlust', label: 'Verlust (Notebook, USB-Stick, Unterlagen)' },
  { key: 'insider', label: 'Insider-Vorfall / Missbrauch' }, { key: 'physisch', label: 'Physische Beschädigung / Feuer / Wasser' },
  { key: 'fehlversand', label: 'Fehlversand E-Mail / Post / Fax' }, { key: 'systemausfall', label: 'Systemausfall / Softwarefehler' },
  { key: 'sonstige', label: 'Sonstige' },
];

const VORFALL_SCHADEN = [
  { key: 'vertraulichkeit', label: 'Verletzung der Vertraulichkeit (unbefugte Offenlegung)' },
  { key: 'integritaet', label: 'Verletzung der Integrität (unbefugte Änderung)' },
  { key: 'verfuegbarkeit', label: 'Verletzung der Verfügbarkeit (Verlust, Zerstörung)' },
];

const VORFALL_STATUS = [
  { key: 'entdeckt', label: 'Entdeckt', bg: '#fecaca', fg: '#991b1b', klasse: 'red' },
  { key: 'in_bearbeitung', label: 'In Bearbeitung', bg: '#fef3c7', fg: '#92400e', klasse: 'yellow' },
  { key: 'gemeldet', label: 'Gemeldet', bg: '#dbeafe', fg: '#1e3a8a', klasse: 'blue' },
  { key: 'geschlossen', label: 'Geschlossen', bg: '#d1fae5', fg: '#065f46', klasse: 'green' },
];

// The decisions on notifying the authority and the data subjects, as the editor offers them.
const VORFALL_MELDUNG_AUFSICHT = [['unbekannt', 'noch offen'], ['ja', 'ja'], ['nein', 'nein'], ['nicht_erforderlich', 'nicht erforderlich (Ausnahme Art. 33 Abs. 1)']];
const VORFALL_MELDUNG_BETROFFENE = [['unbekannt', 'noch offen'], ['ja', 'ja'], ['nein', 'nein'], ['nicht_erforderlich', 'nicht erforderlich (kein hohes Risiko)']];

const VORFALL_SCHRITTE = ['Grunddaten & Zeit', 'Ursache & Beschreibung', 'Betroffene Verarbeitungen', 'Risikobewertung Art. 34', 'Meldung & Maßnahmen'];
const STUNDE_MS = 3600000;

function vorfallStatusMeta(key) {
  return VORFALL_STATUS.find((s) => s.key === key) || { key, label: key || '—', bg: '#e5e7eb', fg: '#374151', klasse: '' };
}

function vorfallOffen(v) {
  return v.status !== 'geschlossen';
}

/**
 * A date-time as milliseconds: a text with zone (the UTC default) as that instant, a local
 * "YYYY-MM-DDTHH:MM" of the editor as this workstation's local time, a plain date (an
 * assistant's draft) as midnight UTC of that day; null when unreadable.
 */
function zeitpunkt(wert) {
  const text = alsText(wert).trim();
  if (NUR_DATUM.test(text)) return kalenderTag(text)?.getTime() ?? null;
  const lokal = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text);
  if (lokal) {
    const [, j, m, t, h, mi, s] = lokal.map(Number);
    const d = new Date(j, m - 1, t, h, mi, s || 0);
    return Number.isNaN(d.getTime()) ? null : d.getTime();
  }
  if (!/^\d{4}-\d{2}-\d{2}T[\d:.]+(Z|[+-]\d{2}:?\d{2})$/.test(text)) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

/** The instant as the value of a date-time field in local time ("YYYY-MM-DDTHH:MM"), or "". */
function lokalerZeitwert(wert) {
  const ms = zeitpunkt(wert);
  if (ms === null) return '';
  const d = new Date(ms);
  return `${datumText(d)}T${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** The 72-hour clock from the time of knowledge, else the discovery, in real hours. */
function vorfallCountdown(v, jetzt = new Date()) {
  const startText = leer(v.kenntnis_gf_am) ? v.entdeckt_am : v.kenntnis_gf_am;
  const start = zeitpunkt(startText);
  if (start === null) return { stunden_verbleibend: null, ampel: null, deadline: null, ueberzogen: false };
  const frist = start + 72 * STUNDE_MS;
  const stunden = (frist - jetzt.getTime()) / STUNDE_MS;
  return { stunden_verbleibend: stunden, ampel: stunden > 48 ? 'gruen' : stunden > 12 ? 'gelb' : 'rot', deadline: new Date(frist).toISOString(), ueberzogen: stunden < 0 };
}

/**
 * Once the authority was notified the clock stops: null while not, else the hours it took (when
 * the notification has a time), the day, and whether it came within the 72 hours. A plain date
 * is in time when it is not after the deadline's day.
 */
function vorfallGemeldet(v) {
  const uhr = vorfallCountdown(v);
  const gemeldet = zeitpunkt(v.gemeldet_am);
  if (gemeldet === null || uhr.deadline === null) return null;
  const frist = Date.parse(uhr.deadline);
  if (NUR_DATUM.test(alsText(v.gemeldet_am).trim())) {
    const tag = alsText(v.gemeldet_am).trim();
    return { stunden: null, tag, rechtzeitig: tag <= datumText(new Date(frist)) };
  }
  const stunden = (gemeldet - (frist - 72 * STUNDE_MS)) / STUNDE_MS;
  return { stunden, tag: datumText(new Date(gemeldet)), rechtzeitig: gemeldet <= frist };
}

function vorfallGemeldetText(g) {
  return g.stunden === null ? `gemeldet am ${fmtDate(g.tag)}` : `gemeldet nach ${vorfallStunden(Math.max(0, g.stunden))} h`;
}

/** Whether the notification comes after the 72 hours: as made, or, while not made, as of now. */
function vorfallVerspaetet(v, jetzt = new Date()) {
  const gemeldet = vorfallGemeldet(v);
  if (gemeldet) return !gemeldet.rechtzeitig;
  return vorfallCountdown(v, jetzt).ueberzogen;
}

/** An instant as "TT.MM.JJJJ, HH:MM Uhr" in local time; "—" when there is none. */
function fmtZeitpunkt(wert) {
  const ms = zeitpunkt(wert);
  if (ms === null) return fmtDate(wert);
  const d = new Date(ms);
  if (NUR_DATUM.test(alsText(wert).trim())) return fmtDate(wert);
  return `${fmtDate(datumText(d))}, ${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')} Uhr`;
}

// Whole hours, halves upwards; overdue hours as a positive number.
function vorfallStunden(stunden) {
  return Math.abs(Math.round(stunden));
}

function vorfallAmpelTag(v, jetzt) {
  if (!vorfallOffen(v)) return statusTag('abgeschlossen');
  const gemeldet = vorfallGemeldet(v);
  if (gemeldet) return statusTag(vorfallGemeldetText(gemeldet), gemeldet.rechtzeitig ? 'green' : 'red');
  const uhr = vorfallCountdown(v, jetzt);
  if (uhr.stunden_verbleibend === null) return statusTag('—');
  const farbe = { gruen: 'green', gelb: 'yellow', rot: 'red' }[uhr.ampel];
  return statusTag(uhr.ueberzogen ? `überzogen ${vorfallStunden(uhr.stunden_verbleibend)} h` : `${vorfallStunden(uhr.stunden_verbleibend)} h`, farbe);
}

function neuerVorfall() {
  const jetzt = nowIso();
  const v = {
    id: neueId('vf', db.vorfaelle), entdeckt_am: jetzt, kenntnis_gf_am: '', gemeldet_am: '', art: '', ursache: 'sonstige', beschreibung: '',
    betroffen_verarbeitungen_ids: [], anzahl_betroffene: 0, schaden_kategorien: [], art34_hohes_risiko: false, meldung_aufsicht: 'unbekannt',
    meldung_betroffene: 'unbekannt', massnahmen: '', nachweise: [], status: 'entdeckt', notiz: '', historie: [{ ts: jetzt, aktion: 'Vorfall erfasst' }],
  };
  db.vorfaelle.push(v);
  return v;
}

/** Incidents by the instant of discovery, newest first; those without a readable one last. */
function vorfaelleSortiert() {
  const wann = (v) => zeitpunkt(v.entdeckt_am);
  return [...liste(db.vorfaelle)].sort((a, b) => (wann(a) === null) - (wann(b) === null) || (wann(b) || 0) - (wann(a) || 0));
}

function vorfallEntdecktTag(v) {
  if (NUR_DATUM.test(alsText(v.entdeckt_am))) return v.entdeckt_am;
  const ms = zeitpunkt(v.entdeckt_am);
  return ms === null ? (alsText(v.entdeckt_am) || '—') : datumText(new Date(ms));
}

function renderVorfaelle(c) {
  personenEreignisseEnsureSchema();
  const alle = liste(db.vorfaelle);
  const jetzt = new Date();
  const offen = alle.filter(vorfallOffen);
  const ampel = (v) => vorfallCountdown(v, jetzt).ampel;
  const rot = offen.filter((v) => ampel(v) === 'rot').length;
  const gelb = offen.filter((v) => ampel(v) === 'gelb').length;
  const tabelle = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine Vorfälle</h4><p class="note">Erfassen Sie hier Datenschutzverletzungen — auch beinahe-Vorfälle sind sinnvoll zu dokumentieren.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Entdeckt</th><th>Kurzbeschreibung</th><th>72h-Ampel</th><th>Meldung §33</th><th>Info §34</th><th>Status</th><th></th></tr></thead>
      <tbody>${vorfaelleSortiert().slice(0, ZEILEN_JE_SEITE).map((v) => {
        const meta = vorfallStatusMeta(v.status);
        return html`<tr data-id="${v.id}"><td class="nowrap">${vorfallEntdecktTag(v)}</td><td><b>${alsText(v.beschreibung).slice(0, 80) || '—'}</b></td><td>${vorfallAmpelTag(v, jetzt)}</td>
          <td>${v.meldung_aufsicht || '—'}</td><td>${v.meldung_betroffene || '—'}</td><td>${statusTag(meta.label, meta.klasse)}</td>
          <td class="actions"><button type="button" class="btn btn-small" data-id="${v.id}" data-aktion="vorf.bearbeiten">Bearbeiten</button></td></tr>`;
      })}</tbody></table></div>${alle.length > ZEILEN_JE_SEITE && html`<p class="note">… und ${alle.length - ZEILEN_JE_SEITE} weitere</p>`}`;
  c.innerHTML = String(html`<div class="page-head"><h2>Datenschutz-Vorfälle</h2>
    <p>Modul 11 — Meldepflicht nach Art. 33 DSGVO (72 Stunden an Aufsichtsbehörde) und ggf. Art. 34 DSGVO (Benachrichtigung Betroffener bei hohem Risiko).</p></div>
    ${(rot > 0 || gelb > 0) && html`<div class="alert alert-error" id="vorfallAlarm"><b>72h-Frist</b>
      ${rot > 0 && html`<div>🔴 <b>${rot}</b> Vorfall(e) rot — weniger als 12 h Restfrist oder überzogen</div>`}${gelb > 0 && html`<div>🟡 <b>${gelb}</b> Vorfall(e) gelb — 12 bis 48 h Restfrist</div>`}</div>`}
    <div class="tiles">
      ${kachel({ titel: 'Vorfälle gesamt', wert: alle.length, unter: 'Alle Zeiten' })}
      ${kachel({ titel: 'Offen', wert: offen.length, unter: 'In Bearbeitung', klasse: 'val-warn' })}
      ${kachel({ titel: '72h rot', wert: rot, unter: '< 12 h / überzogen', klasse: 'val-crit' })}
      ${kachel({ titel: 'An Aufsicht gemeldet', wert: alle.filter((v) => v.meldung_aufsicht === 'ja').length, unter: 'Art. 33 erfüllt' })}</div>
    ${karte('Alle Vorfälle', tabelle, { kopf: html`<button type="button" class="btn btn-primary" id="btnNeuerVorfall" data-aktion="vorf.neu">Neuer Vorfall</button>` })}`);
}

function vorfallSchrittInhalt(v, schritt) {
  const feld = (label, fid, wert, opt = {}) => formFeld({ label, id: fid, wert, ...opt });
  const haken = (attr, key, label, an) => html`<label class="check-row"><input type="checkbox" ${roh(attr)} value="${key}"${an ? ' checked' : ''}><span>${label}</span></label>`;
  switch (schritt) {
    case 2: {
      const schaden = Array.isArray(v.schaden_kategorien) ? v.schaden_kategorien : [];
      return karte('2. Ursache & Beschreibung', html`${feld('Ursachenkategorie', 'v_ursache', v.ursache, { optionen: VORFALL_URSACHEN.map((u) => [u.key, u.label]) })}
        ${feld('Beschreibung der Verletzung', 'v_beschr', v.beschreibung, { zeilen: 4, placeholder: 'Was ist genau passiert? Welche Systeme? Wie wurde es entdeckt?' })}
        <h4 class="check-group">Schutzziel-Verletzung</h4>${VORFALL_SCHADEN.map((s) => haken('data-schaden', s.key, s.label, schaden.includes(s.key)))}`);
    }
    case 3: {
      const gewaehlt = Array.isArray(v.betroffen_verarbeitungen_ids) ? v.betroffen_verarbeitungen_ids : [];
      const verarbeitungen = liste(db.verarbeitungen);
      return karte('3. Betroffene Verarbeitungen & Datenumfang', html`<div class="form-grid">${feld('Anzahl betroffener Personen (Schätzung)', 'v_anzahl', v.anzahl_betroffene, { typ: 'number', min: 0 })}</div>
        ${feld('Datenkategorien (Freitext, falls nicht über VVZ zugeordnet)', 'v_datenfrei', v.datenkategorien_frei, { zeilen: 3 })}
        <h4 class="check-group">Zuordnung zum VVZ</h4>${verarbeitungen.length === 0 ? html`<p class="note">Kein VVZ-Eintrag vorhanden.</p>`
          : html`<div class="scroll-box">${verarbeitungen.map((vv) => haken('data-vorfall-vvz', vv.id, vvzName(vv), gewaehlt.includes(vv.id)))}</div>`}`);
    }
    case 4:
      return karte('4. Risikobewertung nach Art. 34 DSGVO', html`<p class="note">Nur bei <b>hohem Risiko</b> für die Rechte und Freiheiten müssen die Betroffenen benachrichtigt werden. Kriterien: Art der Verletzung, Sensibilität der Daten (Art. 9/10), Identifizierbarkeit, Schwere der Folgen.</p>
        <label class="check-row"><input type="checkbox" id="v_risiko"${v.art34_hohes_risiko === true ? ' checked' : ''}><span>Hohes Risiko festgestellt — Betroffene sind zu benachrichtigen</span></label>
        ${feld('Begründung der Risikobewertung', 'v_risbew', v.risiko_bewertung, { zeilen: 4 })}`);
    case 5:
      return karte('5. Meldung & Gegenmaßnahmen', html`<div class="form-grid">${feld('Meldung an Aufsichtsbehörde', 'v_aufsicht', v.meldung_aufsicht, { optionen: VORFALL_MELDUNG_AUFSICHT })}
        ${feld('Gemeldet am', 'v_gemeldet', v.gemeldet_am, { typ: 'date' })}${feld('Information an Betroffene', 'v_betroffene', v.meldung_betroffene, { optionen: VORFALL_MELDUNG_BETROFFENE })}</div>
        ${(vorfallVerspaetet(v) || !leer(v.gruende_verspaetung)) && html`${feld('Gründe für die verspätete Meldung', 'v_verspaetung', v.gruende_verspaetung, { zeilen: 3 })}
          ${leer(v.gruende_verspaetung) && html`<div class="alert alert-warn" id="vorfallVerspaetungHinweis">Die Meldung erfolgt nach Ablauf der 72 Stunden: Nach Art. 33 Abs. 1 Satz 2 DSGVO sind ihr die Gründe für die Verzögerung beizufügen.</div>`}`}
        ${feld('Ergriffene und geplante Maßnahmen', 'v_massn', v.massnahmen, { zeilen: 4 })}${feld('Interne Notiz', 'v_notiz', v.notiz, { zeilen: 3 })}`);
    default:
      return karte('1. Grunddaten & Zeit', html`<div class="form-grid">${feld('Entdeckt am (Datum & Uhrzeit)', 'v_entdeckt', lokalerZeitwert(v.entdeckt_am), { typ: 'datetime-local' })}
        ${feld('Kenntnis der Geschäftsführung / Meldeverantwortlicher', 'v_kenntnis', lokalerZeitwert(v.kenntnis_gf_am), { typ: 'datetime-local' })}
        ${feld('Status', 'v_status', v.status, { optionen: VORFALL_STATUS.map((s) => [s.key, s.label]) })}${feld('Vorfall-Art (kurz)', 'v_art', v.art, { placeholder: 'z.B. Fehlversand E-Mail, Ransomware, Notebook-Verlust' })}</div>
        <p class="note">Die 72 h-Frist läuft ab dem Zeitpunkt, an dem die Verantwortlichen Kenntnis erlangen (Art. 33 Abs. 1 DSGVO).</p>`);
  }
}

function renderVorfallEditor(c, id) {
  personenEreignisseEnsureSchema();
  const v = liste(db.vorfaelle).find((x) => x.id === id);
  if (!v) {
    c.innerHTML = String(html`<div class="card"><p>Vorfall nicht gefunden.</p><button type="button" class="btn" data-aktion="vorf.schliessen">Zurück</button></div>`);
    return;
  }
  const schritt = anfrageSchritt(v);
  const uhr = vorfallCountdown(v);
  const meta = vorfallStatusMeta(v.status);
  const gemeldet = vorfallGemeldet(v);
  const uhrKarte = gemeldet ? html`<div class="alert uhr-${gemeldet.rechtzeitig ? 'gruen' : 'rot'}" id="vorfallUhr"><b>Meldung an die Aufsichtsbehörde (Art. 33 DSGVO):</b> ${vorfallGemeldetText(gemeldet)} — ${gemeldet.rechtzeitig ? 'innerhalb der 72 Stunden' : 'nach Ablauf der 72 Stunden (Gründe der Verzögerung angeben)'}</div>`
    : uhr.stunden_verbleibend !== null && html`<div class="alert uhr-${uhr.ampel}" id="vorfallUhr"><b>72h-Countdown (Art. 33 DSGVO):</b> ${uhr.ueberzogen ? `Frist überzogen um ${vorfallStunden(uhr.stunden_verbleibend)} Stunden — Ausnahmegrund dokumentieren!`
      : `Noch ${vorfallStunden(uhr.stunden_verbleibend)} Stunden bis zur Meldepflicht (Deadline ${fmtDate(uhr.deadline)})`}</div>`;
  const knopf = (id_, aktion, text, primaer = false) => html`<button type="button" class="btn${primaer ? ' btn-primary' : ''}" id="${id_}" data-aktion="${aktion}">${text}</button>`;
  const dokumente = html`${knopf('btnMeldungDocx', 'vorf.meldungDocx', '📄 Meldung Art. 33 (DOCX)', true)}${knopf('btnMeldungPdf', 'vorf.meldungPdf', '📕 PDF')}
    ${v.art34_hohes_risiko === true && html`${knopf('btnInfoDocx', 'vorf.infoDocx', '📄 Info Art. 34 (DOCX)')}${knopf('btnInfoPdf', 'vorf.infoPdf', '📕 PDF')}`}`;
  c.innerHTML = String(html`<div data-live="pers.live"><div class="editor-head"><button type="button" class="btn btn-small" data-aktion="vorf.schliessen">← Zurück zur Liste</button>
    <div><h2>Vorfall ${v.id} ${statusTag(meta.label, meta.klasse)}${kiEntwurfTag(v)}</h2></div></div>
    ${uhrKarte}${schrittLeiste(VORFALL_SCHRITTE, schritt, 'vorf.schritt')}
    ${vorfallSchrittInhalt(v, schritt)}
    <div class="form-footer"><button type="button" class="btn" data-schritt="${schritt - 1}" data-aktion="vorf.schritt"${schritt === 1 ? ' disabled' : ''}>← Zurück</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnVorfallSpeichern" data-aktion="vorf.speichern">Speichern</button>
    ${schritt < 5 ? html`<button type="button" class="btn btn-primary" data-schritt="${schritt + 1}" data-aktion="vorf.schritt">Weiter →</button>` : dokumente}</div></div>`);
}

/** Copies the fields of the step on screen into the incident; nothing is saved. */
function vorfallSchrittUebernehmen(v) {
  const da = (id) => document.getElementById(id) !== null;
  const markiert = (attr) => [...document.querySelectorAll(`[${attr}]`)].filter((b) => b.checked).map((b) => b.value);
  // A date-time shown unchanged keeps its stored text (and with it seconds and zone).
  const zeit = (id, bisher) => {
    const neu = wertVon(id);
    return neu === lokalerZeitwert(bisher) ? alsText(bisher) : neu;
  };
  switch (anfrageSchritt(v)) {
    case 1:
      if (!da('v_entdeckt')) return;
      v.entdeckt_am = zeit('v_entdeckt', v.entdeckt_am);
      v.kenntnis_gf_am = zeit('v_kenntnis', v.kenntnis_gf_am);
      v.status = wertVon('v_status');
      v.art = wertVon('v_art').trim();
      break;
    case 2:
      if (!da('v_ursache')) return;
      v.ursache = wertVon('v_ursache');
      v.beschreibung = wertVon('v_beschr');
      v.schaden_kategorien = markiert('data-schaden');
      break;
    case 3: {
      if (!da('v_anzahl')) return;
      if (document.querySelector('[data-vorfall-vvz]')) v.betroffen_verarbeitungen_ids = markiert('data-vorfall-vvz');
      const anzahl = parseInt(wertVon('v_anzahl'), 10);
      v.anzahl_betroffene = Number.isFinite(anzahl) ? anzahl : 0;
      v.datenkategorien_frei = wertVon('v_datenfrei');
      break;
    }
    case 4:
      if (!da('v_risiko')) return;
      v.art34_hohes_risiko = document.getElementById('v_risiko').checked;
      v.risiko_bewertung = wertVon('v_risbew');
      break;
    default:
      if (!da('v_aufsicht')) return;
      v.meldung_aufsicht = wertVon('v_aufsicht');
      v.gemeldet_am = wertVon('v_gemeldet');
      v.meldung_betroffene = wertVon('v_betroffene');
      v.massnahmen = wertVon('v_massn');
      v.notiz = wertVon('v_notiz');
      if (document.getElementById('v_verspaetung')) v.gruende_verspaetung = wertVon('v_verspaetung');
  }
  dirty = true;
}

function vorfallImEditor() {
  return currentEditor && currentEditor.type === 'vorfall' ? liste(db.vorfaelle).find((x) => x.id === currentEditor.id) || null : null;
}

// The company's contact people and address, as both documents write them.
function vorfallFirmaAngaben(firma) {
  const ad = firma.anschrift || {};
  return {
    adresse: [ad.strasse, `${ad.plz || ''} ${ad.ort || ''}`.trim()].filter((t) => !leer(t)).join(', '),
    ort: ad.ort, kontakt: firma.kontakt || {}, vo: firma.verantwortlicher || {}, dsb: firma.dsb || {},
  };
}

function vorfallMeldungTeile(v, firma) {
  const { adresse, kontakt, vo, dsb } = vorfallFirmaAngaben(firma);
  const behoerde = effectiveAufsichtsbehoerde();
  const alt = firma.aufsichtsbehoerde || {};
  const bName = (behoerde && behoerde.name) || alt.name || 'die zuständige Aufsichtsbehörde';
  const ba = (behoerde && behoerde.anschrift) || {};
  const bAdresse = (behoerde && behoerde.anschrift_freitext) || [ba.strasse, `${ba.plz || ''} ${ba.ort || ''}`.trim()].filter((t) => !leer(t)).join(', ') || alt.anschrift || '';
  const bk = (behoerde && behoerde.kontakt) || {};
  const bKontakt = [bk.tel && `Tel.: ${bk.tel}`, bk.fax && `Fax: ${bk.fax}`, bk.email && `E-Mail: ${bk.email}`].filter(Boolean).join(' · ');
  const ursache = VORFALL_URSACHEN.find((u) => u.key === v.ursache);
  const schaden = (Array.isArray(v.schaden_kategorien) ? v.schaden_kategorien : []).map((k) => vvzLabel(VORFALL_SCHADEN, k));
  const verarbeitungen = (Array.isArray(v.betroffen_verarbeitungen_ids) ? v.betroffen_verarbeitungen_ids : [])
    .map((id) => liste(db.verarbeitungen).find((x) => x.id === id)).filter(Boolean);
  const teile = [
    h1('Meldung einer Verletzung des Schutzes personenbezogener Daten'), p('nach Art. 33 DSGVO / § 65 BDSG', false, 20), p(''),
    kv('Vorgang / Aktenzeichen', v.id), kv('Meldung an', bName),
    leer(bAdresse) ? p('') : kv('Anschrift Behörde', bAdresse), leer(bKontakt) ? p('') : kv('Kontakt Behörde', bKontakt),
    kv('Datum der Meldung', today()), p(''),
    h2('1. Verantwortlicher'), kv('Name', firma.name), kv('Anschrift', adresse), kv('Vertreten durch', personMitFunktion(vo)),
    kv('Kontakt', `${kontakt.telefon || '—'} · ${kontakt.email || '—'}`),
    h2('2. Datenschutzbeauftragter'), kv('Name', dsb.name || '—'), kv('Kontakt', `${dsb.email || '—'} · ${dsb.telefon || '—'}`),
    h2('3. Beschreibung der Verletzung des Schutzes personenbezogener Daten'),
    kv('Art des Vorfalls', v.art || '—'), kv('Ursachenkategorie', ursache ? ursache.label : v.ursache || '—'), kv('Verletzung von Schutzzielen', schaden.length ? schaden.join('; ') : '—'),
    p(leer(v.beschreibung) ? '(keine Beschreibung)' : v.beschreibung),
    kv('Entdeckt am', fmtZeitpunkt(v.entdeckt_am)), kv('Kenntnis Verantwortlicher am', fmtZeitpunkt(v.kenntnis_gf_am)),
    h2('4. Kategorien und ungefähre Zahl der betroffenen Personen'),
    kv('Anzahl betroffene Personen (Schätzung)', String(Number(v.anzahl_betroffene) || 0)), kv('Datenkategorien (Freitext)', v.datenkategorien_frei || '—'),
    h3('Betroffene Verarbeitungen aus dem VVZ'),
  ];
  if (verarbeitungen.length === 0) teile.push(p('(keine Zuordnung)'));
  for (const vv of verarbeitungen) {
    const kategorien = (Array.isArray(vv.datenkategorien_keys) ? vv.datenkategorien_keys : []).map((k) => vvzLabel(VVZ_DATENKATEGORIEN, k));
    teile.push(p(`• ${vvzName(vv)}`));
    if (!leer(vv.zweck)) teile.push(p(`   Zweck: ${vv.zweck}`, false, 18));
    if (kategorien.length) teile.push(p(`   Datenkategorien: ${kategorien.join(', ')}`, false, 18));
  }
  teile.push(
    h2('5. Wahrscheinliche Folgen der Verletzung'), p(leer(v.risiko_bewertung) ? '(noch nicht bewertet)' : v.risiko_bewertung),
    h2('6. Ergriffene und vorgeschlagene Maßnahmen'), p(leer(v.massnahmen) ? '(keine dokumentiert)' : v.massnahmen),
    h2('7. Meldung an Betroffene (Art. 34 DSGVO)'), kv('Hohes Risiko für Betroffene?', v.art34_hohes_risiko === true ? 'ja' : 'nein'),
    kv('Information an Betroffene', v.meldung_betroffene || 'unbekannt'),
  );
  if (vorfallVerspaetet(v) || !leer(v.gruende_verspaetung)) {
    teile.push(h2('8. Gründe für die verspätete Meldung (Art. 33 Abs. 1 Satz 2 DSGVO)'),
      p(leer(v.gruende_verspaetung) ? '(Die Gründe werden nachgereicht.)' : alsText(v.gruende_verspaetung)));
  }
  teile.push(
    p(''), p('Diese Meldung erfolgt in Erfüllung der Meldepflicht nach Art. 33 Abs. 1 DSGVO. Weitere Informationen werden nach Abschluss der internen Untersuchung nachgereicht.', false, 18),
    p(''), p(vo.name || firma.name), p(vo.funktion || ''),
  );
  return teile;
}

function vorfallInfoTeile(v, firma) {
  const { adresse, ort, kontakt, vo, dsb } = vorfallFirmaAngaben(firma);
  return [
    p(firma.name, true, 20), p(adresse, false, 18), p(`Kontakt: ${kontakt.telefon || '—'} · ${kontakt.email || '—'}`, false, 16), p(''),
    p(`Ort, Datum: ${ort || '—'}, ${today()}`, false, 18), p(''),
    h2('Wichtige Information zu einem Datenschutz-Vorfall'), p('Sehr geehrte Damen und Herren,'),
    p('gemäß Art. 34 DSGVO müssen wir Sie über einen Vorfall informieren, der voraussichtlich ein hohes Risiko für Ihre Rechte und Freiheiten zur Folge hat.'),
    h3('1. Was ist passiert?'), p(leer(v.beschreibung) ? '(Klartext-Beschreibung wird ergänzt.)' : v.beschreibung),
    h3('2. Wahrscheinliche Folgen'), p(leer(v.risiko_bewertung) ? '(Folgen werden aktuell bewertet.)' : v.risiko_bewertung),
    h3('3. Ergriffene Maßnahmen zur Eindämmung'), p(leer(v.massnahmen) ? '(Maßnahmen werden umgehend eingeleitet.)' : v.massnahmen),
    h3('4. Was Sie selbst tun können'),
    p('Wir empfehlen, die folgenden Maßnahmen zu ergreifen: Passwörter ändern, Konto-Aktivitäten prüfen, ggf. Kartensperrung veranlassen. Bei Nachfragen wenden Sie sich bitte an unseren Datenschutzbeauftragten (Kontaktdaten unten).'),
    h3('5. Ansprechpartner für Rückfragen'),
    kv('Datenschutzbeauftragter', [dsb.name || '—', dsb.email || '—', dsb.telefon || '—'].join(' · ')),
    kv('Verantwortlicher', [vo.name || '', vo.email || '', vo.funktion || ''].join(' · ')),
    p(''), p('Wir bitten Sie, den Vorfall mit der gebotenen Ernsthaftigkeit zu behandeln, und entschuldigen uns für die Unannehmlichkeiten.'),
    p(''), p('Mit freundlichen Grüßen'), p(''), p(vo.name || firma.name), p(vo.funktion || ''),
  ];
}

/** The notification of a breach to the authority (Art. 33) as Word or PDF. */
async function exportMeldungArt33(v) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !v) return false;
  return writeDocx(vorfallMeldungTeile(v, firma), `Meldung-Art33_${v.id}_${today()}.docx`, 'Meldung Art. 33 exportiert');
}

/** The letter to the data subjects (Art. 34) as Word or PDF. */
async function exportInfoArt34(v) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !v) return false;
  return writeDocx(vorfallInfoTeile(v, firma), `Info-Art34_${v.id}_${today()}.docx`, 'Info Art. 34 exportiert');
}

TEMPLATES_INDEX.push(
  {
    id: 'meldung-art33', kind: 'generator', label: 'Meldung Datenschutzverletzung (Art. 33 DSGVO)', generator: 'meldung-art33',
    beschreibung: 'Meldung an die Aufsichtsbehörde nach dem Muster des DSK-Kurzpapiers Nr. 18 mit Beschreibung der Verletzung, Kategorien, Folgen und Gegenmaßnahmen — pro Vorfall aus Modul 11.',
    filenameHint: 'Meldung-Art33', requireModule: 'organisation',
  },
  {
    id: 'info-art34', kind: 'generator', label: 'Information an Betroffene (Art. 34 DSGVO)', generator: 'info-art34',
    beschreibung: 'Benachrichtigung der betroffenen Personen bei hohem Risiko — Klartext, Folgen, empfohlene Schutzmaßnahmen und Ansprechpartner — pro Vorfall aus Modul 11.',
    filenameHint: 'Info-Art34', requireModule: 'organisation',
  },
);

// Saves the incident, then writes a document; with `pdf` as PDF.
async function vorfallDokument(erzeugen, pdf) {
  const v = vorfallImEditor();
  await dokumentAusEditor(`${pdf ? 'Vorfall vor PDF-Export gespeichert' : 'Vorfall vor Export gespeichert'}: ${v.id}`,
    () => (pdf ? alsPdf(() => erzeugen(v)) : erzeugen(v)).catch(exportFehler));
  render();
}

aktionenAnmelden('vorf', {
  ...schrittEditorAktionen({
    modul: 'vorfaelle', typ: 'vorfall', anlegen: neuerVorfall, angelegt: 'Vorfall angelegt',
    imEditor: vorfallImEditor, gespeichert: 'Vorfall gespeichert',
  }),
  meldungDocx: () => vorfallDokument(exportMeldungArt33, false),
  meldungPdf: () => vorfallDokument(exportMeldungArt33, true),
  infoDocx: () => vorfallDokument(exportInfoArt34, false),
  infoPdf: () => vorfallDokument(exportInfoArt34, true),
});

/* ------------------------------------------------------------------ Maturity self-check */

const SELBSTCHECK_ANTWORTEN = [
  { key: 'ja', label: 'Ja', score: 1, bg: '#d1fae5', fg: '#065f46' },
  { key: 'teilweise', label: 'Teilweise', score: 0.5, bg: '#fef3c7', fg: '#92400e' },
  { key: 'nein', label: 'Nein', score: 0, bg: '#fecaca', fg: '#991b1b' },
  { key: 'na', label: 'N/A', score: null, bg: '#e5e7eb', fg: '#374151' },
];

const SELBSTCHECK_ABSCHNITTE = [
  ['Struktur und Verantwortlichkeit im Unternehmen', [
    ['leitlinien', 'Gibt es das Bewusstsein im Unternehmen, dass Datenschutz Chefsache ist, beispielsweise durch eine schriftliche Erklärung der Geschäftsführung?'],
    ['leitlinien', 'Vorhandensein einer Datenschutzleitlinie'],
    ['leitlinien', 'Beschreibung der Datenschutzziele'],
    ['organisation', 'Regelung der Verantwortlichkeiten'],
    ['mitarbeiter', 'Bewusstsein über Datenschutzrisiken (Schulung, Verpflichtung)'],
    ['mitarbeiter', 'Transparenz über Zielkonflikte (z.B. zwischen Marketing und Rechtsabteilung)'],
    ['organisation', 'Verfügt Ihr Unternehmen über einen betrieblichen Datenschutzbeauftragten?'],
    ['organisation', 'Wenn kein DSB: ist die Begründung dokumentiert (z.B. < 9 Beschäftigte, keine Kernaktivität)?'],
    ['organisation', 'Wenn DSB bestellt: ist geklärt, wann er von wem einzubeziehen ist?'],
    ['organisation', 'Wenn DSB bestellt: ist er gem. Art. 37 Abs. 7 DSGVO der zuständigen Aufsichtsbehörde gemeldet?'],
  ]],
  ['Verzeichnis der Verarbeitungstätigkeiten', [
    ['verarbeitungen', 'Haben Sie ein Verzeichnis Ihrer Verarbeitungstätigkeiten gem. Art. 30 DSGVO?'],
    ['verarbeitungen', 'Wenn nein: ist begründet und dokumentiert, warum kein VVZ geführt wird?'],
    ['verarbeitungen', 'Ist sichergestellt, dass Datenschutz bei neuen oder geänderten Verarbeitungen berücksichtigt wird (Privacy by Design)?'],
    ['adv', 'Haben Sie Auftragsverarbeiter (externe Dienstleister) eingebunden?'],
    ['adv', 'Wenn ja: haben Sie eine Übersicht aller Auftragsverarbeiter (AV-Verzeichnis)?'],
    ['adv', 'Haben Sie mit allen Auftragsverarbeitern die erforderlichen ADV-Verträge nach Art. 28 DSGVO geschlossen?'],
  ]],
  ['Information der Betroffenen', [
    ['hinweise', 'Haben Sie Ihre Datenschutzhinweise/-erklärungen erstellt und aktuell auf Ihren Kontaktpunkten (Web, Formulare) veröffentlicht?'],
    ['hinweise', 'Wenn nein: ist begründet und dokumentiert, warum keine Datenschutzhinweise erforderlich sind?'],
    ['hinweise', 'Enthalten die Hinweise die Kontaktdaten des DSB?'],
    ['hinweise', 'Enthalten die Hinweise die Rechtsgrundlage(n) für die Verarbeitung?'],
    ['hinweise', 'Bei Art.-6-Abs.-1-lit.-f-Verarbeitung: sind die berechtigten Interessen benannt?'],
    ['adv', 'Bei Drittland-Übermittlung: sind die geeigneten Garantien (SCC, Angemessenheitsbeschluss) benannt?'],
    ['loeschkonzept', 'Ist die Speicherdauer bzw. sind die Kriterien für die Speicherdauer angegeben?'],
    ['hinweise', 'Sind die Rechte der Betroffenen (Auskunft, Berichtigung, Löschung, Einschränkung, Übertragbarkeit, Widerspruch) benannt?'],
    ['hinweise', 'Bei einwilligungsbasierter Verarbeitung: ist auf das Widerrufsrecht hingewiesen?'],
    ['hinweise', 'Ist auf das Beschwerderecht bei der Aufsichtsbehörde hingewiesen?'],
    ['hinweise', 'Ist angegeben, ob die Datenbereitstellung gesetzlich/vertraglich erforderlich ist und was passiert, wenn nicht bereitgestellt?'],
    ['hinweise', 'Sofern einschlägig: gibt es Hinweise zur automatisierten Entscheidungsfindung / Profiling?'],
    ['hinweise', 'Sofern Daten nicht direkt bei Betroffenen erhoben: ist die Datenquelle angegeben?'],
  ]],
  ['Einwilligungen und Betroffenenrechte', [
    ['hinweise', 'Haben Sie Ihre Werbe-Einwilligungserklärungen an die Anforderungen der DSGVO angepasst (Opt-in, granular, widerrufbar)?'],
    ['auskunft', 'Haben Sie ein Verfahren, um Auskunftsanträge fristgerecht (Art. 12 DSGVO — 1 Monat) zu bearbeiten?'],
    ['auskunft', 'Haben Sie ein Verfahren zur Bearbeitung von Anträgen auf Datenübertragbarkeit (Art. 20 DSGVO)?'],
    ['hinweise', 'Können Sie das Vorliegen und den Umfang jeder Einwilligung nachweisen (Rechenschaftspflicht Art. 7 Abs. 1 DSGVO)?'],
  ]],
  ['Verantwortlichkeit und Umgang mit Risiken', [
    ['verarbeitungen', 'Gibt es für jede Verarbeitungstätigkeit dokumentierte Angaben zur Rechtmäßigkeit (Rechtsgrundlage)?'],
    ['hinweise', 'Haben Sie geprüft, ob bestehende Einwilligungen weiterhin den DSGVO-Anforderungen entsprechen?'],
    ['dashboard', 'Ist ein Datenschutz-Managementsystem (DSMS) etabliert, um die Rechenschaftspflicht (Art. 5 Abs. 2 DSGVO) zu erfüllen?'],
    ['risiko_tom', 'Sind Prozesse zur Überprüfung der Sicherheit der Verarbeitung an DSGVO-Anforderungen angepasst?'],
    ['risiko_tom', 'Bestehen Checklisten zur Auswahl technisch-organisatorischer Maßnahmen (TOM nach Art. 32 DSGVO)?'],
    ['risiko_tom', 'Ist ein System zur regelmäßigen Überprüfung, Bewertung und Verbesserung der TOM eingerichtet?'],
    ['risiko_tom', 'Werden Schutzmaßnahmen wie Pseudonymisierung und Verschlüsselung eingesetzt (Art. 32 Abs. 1 lit. a DSGVO)?'],
    ['dsfa', 'Wurde geprüft, ob für einzelne Verarbeitungen eine Datenschutz-Folgenabschätzung (DSFA) erforderlich ist?'],
    ['dsfa', 'Existiert eine Methode zur Bestimmung der Notwendigkeit einer DSFA (Schwellwertanalyse)?'],
    ['dsfa', 'Existiert eine Methode zur Durchführung einer DSFA (Risiko-Bewertungsmatrix)?'],
  ]],
  ['Datenschutzverletzungen', [
    ['vorfaelle', 'Ist sichergestellt, dass Meldungen von Verletzungen fristgerecht (72h — Art. 33 DSGVO) an die Aufsichtsbehörde erfolgen können?'],
    ['vorfaelle', 'Ist sichergestellt, dass Datenschutzverletzungen intern erkannt und dokumentiert werden?'],
    ['vorfaelle', 'Ist ein Prozess für den Umgang mit potentiellen Verletzungen definiert (Sofortmaßnahmen, Eskalation)?'],
    ['organisation', 'Ist festgelegt, wer wann und wie mit der Aufsichtsbehörde kommuniziert?'],
    ['vorfaelle', 'Wurden Betroffene bei hohem Risiko gem. Art. 34 DSGVO informiert (falls einschlägig)?'],
  ]],
];

/** The 48 questions in catalogue order: id sc-01 … sc-48, section, question, module closing the gap. */
const SELBSTCHECK_FRAGEN = SELBSTCHECK_ABSCHNITTE.flatMap(([section, fragen]) => fragen.map(([refModul, frage]) => ({ section, frage, refModul })))
  .map((f, i) => ({ id: `sc-${zweistellig(i + 1)}`, ...f }));

function selbstcheckAntworten() {
  personenEreignisseEnsureSchema();
  if (!istObjekt(db.selbstcheck.antworten)) db.selbstcheck.antworten = {};
  return db.selbstcheck.antworten;
}

// Score over the rated questions among `fragen` (answered, not N/A); an unknown key scores 0.
function selbstcheckWertung(fragen, antworten) {
  const bewertet = fragen.filter((f) => !leer(antworten[f.id]) && antworten[f.id] !== 'na');
  const score = bewertet.reduce((summe, f) => {
    const a = SELBSTCHECK_ANTWORTEN.find((x) => x.key === antworten[f.id]);
    return summe + (a && typeof a.score === 'number' ? a.score : 0);
  }, 0);
  return { score, max: bewertet.length, pct: bewertet.length ? Math.round((100 * score) / bewertet.length) : 0 };
}

/** The current maturity: score, rated questions, percentage and unanswered questions. */
function selbstcheckReifegrad() {
  const antworten = selbstcheckAntworten();
  const beantwortet = Object.values(antworten).filter((a) => !leer(a)).length;
  return { ...selbstcheckWertung(SELBSTCHECK_FRAGEN, antworten), offen: SELBSTCHECK_FRAGEN.length - beantwortet };
}

function selbstcheckModul(f) {
  return f.refModul ? modulLabel(f.refModul) : '—';
}

function selbstcheckAmpel(pct) {
  return pct >= 80 ? 'green' : pct >= 50 ? 'yellow' : 'red';
}

function renderSelbstcheck(el) {
  const antworten = selbstcheckAntworten();
  const r = selbstcheckReifegrad();
  const abschnitte = SELBSTCHECK_ABSCHNITTE.map(([section]) => section);
  const knopf = (f, a) => html`<button type="button" class="btn btn-small sc-knopf${antworten[f.id] === a.key ? ` sc-${a.key}` : ''}" data-frage="${f.id}" data-wert="${a.key}" data-aktion="sc.antwort">${a.label}</button>`;
  const fragebogen = abschnitte.map((section) => html`<h4 class="sc-abschnitt">${section}</h4>${SELBSTCHECK_FRAGEN.filter((f) => f.section === section).map((f) => html`<div class="sc-frage" data-frage-zeile="${f.id}">
    <div><b>${f.id.slice(3)}.</b> ${f.frage}<div class="note small">→ Referenz-Modul: <b>${selbstcheckModul(f)}</b></div></div>
    <div class="row nowrap">${SELBSTCHECK_ANTWORTEN.map((a) => knopf(f, a))}</div></div>`)}`);
  const luecken = SELBSTCHECK_FRAGEN.filter((f) => antworten[f.id] === 'nein');
  const teilweise = SELBSTCHECK_FRAGEN.filter((f) => antworten[f.id] === 'teilweise');
  const punkt = (f) => html`<li>${f.frage} → Modul <b>${selbstcheckModul(f)}</b></li>`;
  const empfehlungen = luecken.length + teilweise.length === 0
    ? html`<p class="note">Keine offenen Punkte — sehr gut oder Fragebogen noch nicht ausgefüllt.</p>`
    : html`${luecken.length > 0 && html`<h4>Klare Lücken (${luecken.length})</h4><ul>${luecken.map(punkt)}</ul>`}${teilweise.length > 0 && html`<h4>Teilweise umgesetzt (${teilweise.length})</h4><ul>${teilweise.map(punkt)}</ul>`}`;
  el.innerHTML = String(html`${karte('Reifegrad-Übersicht', html`<div class="sc-uebersicht"><span class="tag sc-badge ${selbstcheckAmpel(r.pct)}" id="scProzent">${r.pct} %</span>
      <div><div><b>${r.score.toFixed(1)}</b> von ${r.max} bewerteten Fragen (max. 1,0 pro Frage)</div><div>${r.offen} von ${SELBSTCHECK_FRAGEN.length} Fragen unbeantwortet</div>
      <div>Letzte Prüfung: ${fmtDate(db.selbstcheck.letzte_pruefung)}</div></div></div>
      <div class="row"><button type="button" class="btn btn-primary" id="btnScAbschliessen" data-aktion="sc.abschliessen">Selbstcheck abschließen und Datum setzen</button>
      <button type="button" class="btn" id="btnScArchivieren" data-aktion="sc.archivieren">Prüfung archivieren (Snapshot)</button>
      <button type="button" class="btn btn-danger" id="btnScZuruecksetzen" data-aktion="sc.archivierenZuruecksetzen">Archivieren + Antworten zurücksetzen</button></div>`, { id: 'scUebersicht' })}
    ${karte('Verlauf der letzten Prüfungen', html`<p class="note">Die letzten 12 archivierten Snapshots werden als Line-Chart dargestellt. Gesamt-Score als schwarze Linie, jede Section in eigener Farbe.</p>
      ${hookAufrufen('renderSelbstcheckHistorieSVG') || ''}`, { id: 'scVerlauf' })}
    ${karte(`Fragebogen (${SELBSTCHECK_FRAGEN.length} Fragen)`, html`<p class="note">Antworten werden sofort gespeichert. Ja = 1,0 · Teilweise = 0,5 · Nein = 0,0 · N/A wird aus der Berechnung ausgenommen.</p>${fragebogen}`)}
    ${karte('Handlungsempfehlungen', empfehlungen, { id: 'scEmpfehlungen' })}`);
}

const BERICHTE_TABS = [['selbstcheck', 'Selbstcheck'], ['jahresbericht', 'Jahresbericht']];

function renderBerichte(c) {
  personenEreignisseEnsureSchema();
  const tab = BERICHTE_TABS.some(([key]) => key === window._berTab) ? window._berTab : 'selbstcheck';
  c.innerHTML = String(html`<div class="page-head"><h2>Berichte & Selbstcheck</h2>
    <p>Modul 13 — DSGVO-Reifegrad-Selbstcheck (48 Fragen) und Datenschutz-Jahresbericht mit Kennzahlen aus allen Modulen.</p></div>
    ${tabLeiste(BERICHTE_TABS, tab, 'sc.tab')}<div id="berichteInhalt"></div>`);
  const inhalt = c.querySelector('#berichteInhalt');
  if (tab === 'selbstcheck') renderSelbstcheck(inhalt);
  else renderJahresbericht(inhalt);
}

aktionenAnmelden('sc', {
  tab(el) {
    window._berTab = el.dataset.tab;
    render();
  },
  async antwort(el) {
    selbstcheckAntworten()[el.dataset.frage] = el.dataset.wert;
    await saveDbMitMeldung(`Selbstcheck: ${el.dataset.frage}=${el.dataset.wert}`);
    render();
  },
  async abschliessen() {
    selbstcheckAntworten();
    db.selbstcheck.letzte_pruefung = today();
    await saveDbMitMeldung(`Selbstcheck abgeschlossen: Reifegrad ${selbstcheckReifegrad().pct} %`);
    render();
  },
  archivieren: () => hookAufrufen('archiveSelbstcheck', { reset: false }),
  archivierenZuruecksetzen() {
    if (window.confirm('Snapshot archivieren und alle Antworten löschen?')) return hookAufrufen('archiveSelbstcheck', { reset: true });
    return undefined;
  },
});

/* ------------------------------------------------------------------ Annual report */

/**
 * Whether a date lies in the year: a date text by its year, an instant (an incident's UTC
 * time stamp) by the local date this workstation shows for it, so that a breach found at
 * 00:30 on New Year's Day in Germany counts in the new year.
 */
function imJahr(wert, jahr) {
  const text = alsText(wert).trim();
  const tag = /T/.test(text) ? kalenderTag(text) : null;
  return (tag ? isoTag(tag) : text).startsWith(`${jahr}`);
}

function anfrageEingang(a) {
  return a.eingegangen_am || a.eingang_datum || '';
}

/** The key figures of a report year, computed afresh. */
function jahresberichtDaten(jahr) {
  personenEreignisseEnsureSchema();
  const verarbeitungen = liste(db.verarbeitungen);
  const dsfa = liste(db.dsfa);
  const anfragen = liste(db.auskunftsanfragen).filter((a) => imJahr(anfrageEingang(a), jahr));
  const beantwortet = anfragen.filter((a) => !leer(a.beantwortet_am));
  // Pairs whose days cannot be computed are left out, not counted as answered on the day.
  const tage = beantwortet.map((a) => daysBetween(anfrageEingang(a), a.beantwortet_am)).filter((t) => t !== null);
  const vorfaelle = liste(db.vorfaelle).filter((v) => imJahr(v.entdeckt_am, jahr));
  const schulungen = liste(db.schulungen).filter((x) => imJahr(x.datum, jahr));
  const aktiv = mitarbeiterAktiv();
  const tom = tomGesamtScore();
  return {
    jahr: Number(jahr), verarb: verarbeitungen.length, verarbAktiv: verarbeitungen.filter((v) => v.status === 'aktiv').length,
    dsfaAll: dsfa.length, dsfaJahr: dsfa.filter((d) => imJahr(d.erstellt_am, jahr)).length,
    anfragen: anfragen.length, anfBeantw: beantwortet.length, bearbTageAvg: tage.length ? Math.floor(tage.reduce((x, y) => x + y, 0) / tage.length + 0.5) : 0,
    vorfaelle: vorfaelle.length, vorfGemeldet: vorfaelle.filter((v) => v.meldung_aufsicht === 'ja').length,
    schulungen: schulungen.length, teilnGesamt: schulungen.reduce((summe, x) => summe + (Array.isArray(x.teilnehmer_ids) ? x.teilnehmer_ids.length : 0), 0),
    maAktiv: aktiv.length, maVerpflichtet: aktiv.filter((ma) => !verpflichtungOffen(ma)).length,
    maGeschult: mitLetztenSchulungen(() => aktiv.filter((ma) => !schulungFaellig(ma).faellig).length),
    loeschRegeln: verarbeitungen.reduce((summe, v) => summe + (Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys.length : 0), 0),
    tomPct: tom.total > 0 ? tom.pct : null, advCount: liste(db.avs).length, reifegrad: selbstcheckReifegrad(),
    listen: { anfragen, vorfaelle, schulungen },
  };
}

const JB_SCHWERE = ['hoch', 'mittel', 'niedrig'];

/** The findings of a year by fixed rules, highest severity first, in rule order within one. */
function jahresberichtFeststellungen(k) {
  const f = [];
  const neu = (schwere, thema, befund, empfehlung, norm) => f.push({ schwere, thema, befund, empfehlung, norm });
  const offen = k.anfragen - k.anfBeantw;
  if (offen > 0) {
    neu('hoch', 'Betroffenenanfragen', `${offen} von ${k.anfragen} ${k.anfragen === 1 ? 'Anfrage' : 'Anfragen'} ${offen === 1 ? 'ist' : 'sind'} nicht als beantwortet dokumentiert.`,
      'Offene Vorgänge abschließen und die Beantwortung im System nachtragen.', 'Art. 12 Abs. 3 DSGVO');
  }
  if (k.anfBeantw > 0 && k.bearbTageAvg > 30) {
    neu('hoch', 'Bearbeitungsdauer', `Die durchschnittliche Bearbeitungsdauer beträgt ${k.bearbTageAvg} Tage und überschreitet die Monatsfrist.`,
      'Ablauf zur Bearbeitung von Betroffenenanfragen strukturieren, Zuständigkeit und Fristüberwachung festlegen.', 'Art. 12 Abs. 3 DSGVO');
  } else if (k.anfBeantw > 0 && k.bearbTageAvg > 21) {
    neu('mittel', 'Bearbeitungsdauer', `Die durchschnittliche Bearbeitungsdauer beträgt ${k.bearbTageAvg} Tage und liegt nahe an der Monatsfrist.`,
      'Puffer schaffen, damit die Frist auch bei komplexen Anfragen sicher eingehalten wird.', 'Art. 12 Abs. 3 DSGVO');
  }
  if (k.vorfaelle > 0 && k.vorfGemeldet === 0) {
    neu('mittel', 'Meldepflicht', `${k.vorfaelle}${k.vorfaelle === 1 ? ' Vorfall dokumentiert, dieser wurde nicht' : ' Vorfälle dokumentiert, davon keiner'} an die Aufsichtsbehörde gemeldet.`,
      'Für jeden Vorfall die Meldeentscheidung samt Begründung dokumentieren — auch wenn nicht gemeldet wurde.', 'Art. 33 Abs. 1 und Abs. 5 DSGVO');
  }
  if (k.tomPct !== null && k.tomPct < 80) {
    const hoch = k.tomPct < 60;
    neu(hoch ? 'hoch' : 'mittel', 'TOM-Reifegrad', `Der Umsetzungsgrad der technischen und organisatorischen Maßnahmen liegt bei ${k.tomPct} Prozent.`,
      hoch ? 'Die nicht umgesetzten Maßnahmen priorisieren und mit Terminen und Verantwortlichen versehen.' : 'Verbleibende Lücken im kommenden Berichtsjahr schließen.', 'Art. 32 DSGVO');
  }
  if (k.reifegrad.pct < 60) {
    neu('hoch', 'Reifegrad', `Der Selbstcheck weist einen Reifegrad von ${k.reifegrad.pct} Prozent aus.`, 'Die im Selbstcheck offenen Punkte als Maßnahmenplan für das Folgejahr festschreiben.', 'Art. 24 Abs. 1 DSGVO');
  }
  if (k.reifegrad.offen > 0) {
    neu('niedrig', 'Reifegrad', `${k.reifegrad.offen} Frage(n) im Selbstcheck sind unbeantwortet.`, 'Selbstcheck vollständig ausfüllen, damit die Bewertung belastbar wird.', 'Art. 24 Abs. 1 DSGVO');
  }
  const pruefung = db.selbstcheck && db.selbstcheck.letzte_pruefung;
  const seit = leer(pruefung) ? null : daysBetween(pruefung, today());
  if (leer(pruefung)) {
    neu('mittel', 'Wirksamkeitsprüfung', 'Es ist keine Überprüfung des Datenschutzmanagements dokumentiert.', 'Mindestens jährlich eine Überprüfung durchführen und das Datum festhalten.', 'Art. 24 Abs. 1 Satz 2 DSGVO');
  } else if (seit !== null && seit > 365) {
    neu('mittel', 'Wirksamkeitsprüfung', `Die letzte dokumentierte Überprüfung liegt ${seit} Tage zurück.`, 'Überprüfung wiederholen und turnusmäßig terminieren.', 'Art. 24 Abs. 1 Satz 2 DSGVO');
  }
  if (k.schulungen === 0) {
    neu('hoch', 'Schulung', 'Im Berichtsjahr ist keine Datenschutzschulung dokumentiert.', 'Jährliche Sensibilisierung einplanen und die Teilnahme nachweisbar dokumentieren.', 'Art. 39 Abs. 1 lit. a und b DSGVO');
  } else if (k.maAktiv > 0 && k.teilnGesamt < 0.8 * k.maAktiv) {
    neu('mittel', 'Schulungsquote', `${k.teilnGesamt} Teilnahmen bei ${k.maAktiv} aktiven Beschäftigten.`, 'Nicht geschulte Beschäftigte gezielt nachschulen.', 'Art. 39 Abs. 1 lit. b DSGVO');
  }
  const aktiv = liste(db.verarbeitungen).filter((v) => v.status === 'aktiv');
  const ohneRegel = aktiv.filter((v) => !Array.isArray(v.loeschregel_keys) || v.loeschregel_keys.length === 0).length;
  if (ohneRegel > 0) {
    neu('mittel', 'Löschkonzept', `${ohneRegel} ${ohneRegel === 1 ? 'aktive Verarbeitung' : 'aktive Verarbeitungen'} ohne zugeordnete Löschregel.`, 'Für jede Verarbeitung eine Aufbewahrungs- und Löschfrist festlegen.', 'Art. 5 Abs. 1 lit. e, Art. 17 DSGVO');
  }
  const mitDsfa = new Set(liste(db.dsfa).map((d) => d.verarbeitung_id));
  const ohneDsfa = aktiv.filter((v) => (v.dsfa_erforderlich === true || v.dsfa_erforderlich === 'ja') && !mitDsfa.has(v.id)).length;
  if (ohneDsfa > 0) {
    neu('hoch', 'Folgenabschätzung', `${ohneDsfa}${ohneDsfa === 1 ? ' Verarbeitung ist' : ' Verarbeitungen sind'} als DSFA-pflichtig markiert, ohne dass eine DSFA vorliegt.`,
      'Für diese Verarbeitungen eine Datenschutz-Folgenabschätzung durchführen.', 'Art. 35 DSGVO');
  }
  if (k.advCount === 0 && k.verarbAktiv > 0) {
    neu('mittel', 'Auftragsverarbeitung', 'Es sind keine Auftragsverarbeiter erfasst.', 'Prüfen, ob externe Dienstleister eingesetzt werden, und Verträge nach Art. 28 dokumentieren.', 'Art. 28 Abs. 3 DSGVO');
  }
  return JB_SCHWERE.flatMap((schwere) => f.filter((x) => x.schwere === schwere));
}

/** The comparison snapshot: of the earlier years the latest, and of its snapshots the first stored. */
function jahresberichtVorjahr(jahr) {
  const frueher = liste(db.jahresberichte).filter((s) => Number(s.jahr) < Number(jahr));
  if (frueher.length === 0) return null;
  const letztes = Math.max(...frueher.map((s) => Number(s.jahr)));
  return frueher.find((s) => Number(s.jahr) === letztes);
}

/** The development of a figure against the year before, in words. */
// A change of a percentage is in percentage points; the year before is given as it was.
function jbDelta(neu, alt, prozent = false, mehrIstBesser = null) {
  if (alt === undefined || alt === null || alt === '' || typeof neu !== 'number' || typeof alt !== 'number' || Number.isNaN(neu) || Number.isNaN(alt)) return 'kein Vorjahreswert';
  const differenz = neu - alt;
  const vorjahr = `(Vorjahr ${alt}${prozent ? ' %' : ''})`;
  if (differenz === 0) return `unverändert ${vorjahr}`;
  const urteil = mehrIstBesser === null ? '' : (differenz > 0) === mehrIstBesser ? ' — Verbesserung' : ' — Verschlechterung';
  return `${differenz > 0 ? '+' : ''}${differenz}${prozent ? ' Prozentpunkte' : ''} ${vorjahr}${urteil}`;
}

/** The six compared figures: label, new value, snapshot field, judgement, maturity figure. */
function jbVergleich(k) {
  return [
    ['Aktive Verarbeitungen', k.verarbAktiv, 'verarb', null, false], ['Betroffenenanfragen', k.anfragen, 'anfragen', null, false],
    ['Vorfälle', k.vorfaelle, 'vorfaelle', false, false], ['Schulungen', k.schulungen, 'schulungen', true, false],
    ['Selbstcheck-Reifegrad', k.reifegrad.pct, 'reifegrad_pct', true, true], ['TOM-Reifegrad', k.tomPct, 'tom_pct', true, true],
  ];
}

function jbJahr() {
  const jahr = parseInt(window._berJahr, 10);
  return Number.isFinite(jahr) ? jahr : new Date().getFullYear();
}

function renderJahresbericht(el) {
  const jahr = jbJahr();
  const k = jahresberichtDaten(jahr);
  const befunde = jahresberichtFeststellungen(k);
  const vorjahr = jahresberichtVorjahr(jahr);
  const farbe = { hoch: 'red', mittel: 'yellow', niedrig: '' };
  const r = k.reifegrad;
  const tabelle = befunde.length === 0 ? html`<p class="note">Keine Feststellungen aus den vorhandenen Daten.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="jbBefunde"><thead><tr><th>Priorität</th><th>Thema</th><th>Feststellung</th><th>Norm</th></tr></thead><tbody>${befunde.map((b) => html`<tr>
      <td>${statusTag(b.schwere, farbe[b.schwere])}</td><td>${b.thema}</td><td>${b.befund}<div class="note small">${b.empfehlung}</div></td><td class="nowrap">${b.norm}</td></tr>`)}</tbody></table></div>`;
  const vergleich = !vorjahr ? html`<p class="note">Kein Bericht eines früheren Jahres vorhanden. Dieser Bericht bildet die Ausgangsbasis.</p>`
    : html`<p>Vergleich mit dem Bericht für ${vorjahr.jahr}.</p><div class="table-wrap"><table class="tbl" id="jbVergleich"><thead><tr><th>Kennzahl</th><th>${jahr}</th><th>Entwicklung</th></tr></thead><tbody>
      ${jbVergleich(k).map(([label, wert, feld, besser, prozent]) => html`<tr><td>${label}</td><td>${wert === null ? '—' : `${wert}${prozent ? ' %' : ''}`}</td><td>${jbDelta(wert, vorjahr[feld], prozent, besser)}</td></tr>`)}</tbody></table></div>`;
  const snapshots = [...liste(db.jahresberichte)].reverse();
  const historie = snapshots.length === 0 ? html`<p class="note">Noch keine Snapshots gespeichert. Nach einem Export wird der Snapshot automatisch abgelegt.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="jbSnapshots"><thead><tr><th>Jahr</th><th>Erstellt</th><th>Verarbeitungen</th><th>Vorfälle</th><th>Reifegrad</th></tr></thead><tbody>${snapshots.map((s) => html`<tr>
      <td>${s.jahr}</td><td>${fmtDate(s.erstellt_am)}</td><td>${s.verarb || 0}</td><td>${s.vorfaelle || 0}</td><td>${s.reifegrad_pct || 0} %</td></tr>`)}</tbody></table></div>`;
  el.innerHTML = String(html`${karte('Jahresbericht — Vorschau', html`<div class="row"><label class="field jb-jahr">Jahr:<input type="number" id="jbJahr" min="2018" max="2099" value="${jahr}" data-eingabe="jb.jahr" data-nach-aenderung></label>
      <button type="button" class="btn btn-primary" id="btnJbDocx" data-aktion="jb.docx">📄 DOCX</button><button type="button" class="btn" id="btnJbPdf" data-aktion="jb.pdf">📕 PDF</button></div>`)}
    <div class="tiles" id="jbKacheln">
      ${kachel({ titel: 'Verarbeitungen aktiv', wert: k.verarbAktiv, unter: `von ${k.verarb} gesamt` })}
      ${kachel({ titel: 'DSFAs im Jahr', wert: k.dsfaJahr, unter: `gesamt ${k.dsfaAll}` })}
      ${kachel({ titel: 'TOM-Reifegrad', wert: k.tomPct === null ? '—' : `${k.tomPct} %`, unter: 'Art. 32 DSGVO' })}
      ${kachel({ titel: 'Betroffenenanfragen', wert: k.anfragen, unter: `Ø Bearbeitung ${k.bearbTageAvg} Tage` })}
      ${kachel({ titel: 'Vorfälle', wert: k.vorfaelle, unter: `${k.vorfGemeldet} gemeldet` })}
      ${kachel({ titel: 'Schulungen', wert: k.schulungen, unter: `${k.teilnGesamt} Teilnehmer` })}
      ${kachel({ titel: 'Mitarbeiter aktiv', wert: k.maAktiv, unter: `${k.maVerpflichtet} verpflichtet · ${k.maGeschult} geschult` })}
      ${kachel({ titel: 'Selbstcheck-Reifegrad', wert: r.max ? `${r.pct} %` : '—', unter: r.max ? `${r.max} ${r.max === 1 ? 'bewertete Frage' : 'bewertete Fragen'}` : 'noch nichts erfasst' })}</div>
    ${karte('Feststellungen und Empfehlungen', html`<p class="note">Regelbasiert aus den dokumentierten Daten abgeleitet — ohne KI, damit der Bericht reproduzierbar bleibt. Erscheint als Abschnitt 9 im Export.</p>${tabelle}`)}
    ${karte('Entwicklung gegenüber dem Vorjahr', vergleich)}
    ${karte('Historische Snapshots', historie)}`);
}

function jahresberichtTeile(jahr, k, befunde, vorjahr, firma) {
  const ad = firma.anschrift || {};
  const adresse = [ad.strasse, `${ad.plz || ''} ${ad.ort || ''}`.trim()].filter((t) => !leer(t)).join(', ');
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  const r = k.reifegrad;
  const stufe = { hoch: 'Hoch', mittel: 'Mittel', niedrig: 'Niedrig' };
  const teile = [
    h1(`Datenschutzbericht ${jahr}`), p(firma.name, true, 24), p(adresse, false, 18),
    p(`Verantwortlicher: ${personMitFunktion(vo)}`), p(`Datenschutzbeauftragter: ${dsb.name || '—'} · ${dsb.email || '—'}`),
    p(`Berichtszeitraum: 01.01.${jahr} bis 31.12.${jahr}`, false, 18), p(`Erstellt am: ${today()}`, false, 16), p(''),
    h2('1. Allgemeines'),
    p(`Dieser Datenschutzbericht dokumentiert die im Berichtsjahr ${jahr} durchgeführten Maßnahmen des Datenschutz-Managementsystems (DSMS) und die relevanten Kennzahlen. Grundlage ist das im Kalvera Privanto geführte Verzeichnis der Verarbeitungstätigkeiten sowie die dokumentierten Vorfälle, Anfragen und Schulungen.`),
    p('Der Bericht dient der Unterrichtung der Geschäftsleitung über den Stand des Datenschutzes und dokumentiert zugleich die Überwachungstätigkeit der oder des Datenschutzbeauftragten nach Art. 39 DSGVO. Die Feststellungen in Abschnitt 9 sind aus den im System dokumentierten Daten abgeleitet und ersetzen keine rechtliche Einzelfallprüfung.'),
    h2('2. Tätigkeit der oder des Datenschutzbeauftragten (Art. 39 DSGVO)'),
    p(`Benannte Person: ${dsb.name || '—'}${leer(dsb.ansprechpartner) ? '' : ` (Ansprechpartner: ${dsb.ansprechpartner})`}`),
    p(`Erreichbarkeit: ${dsb.email || '—'}${leer(dsb.anschrift) ? '' : ` · ${dsb.anschrift}`}`),
    p(`Nachweis der Fachkunde: ${leer(dsb.fachkunde_nachweis) ? 'nicht dokumentiert' : dsb.fachkunde_nachweis}`), p(''),
    p(`• Unterrichtung und Beratung (lit. a): Beratung der verantwortlichen Stelle und der Beschäftigten zu den Pflichten aus der Verordnung, insbesondere im Rahmen der im Berichtsjahr erfassten ${k.verarbAktiv} aktiven Verarbeitungstätigkeiten.`),
    p(`• Überwachung der Einhaltung (lit. b): laufende Prüfung des Verarbeitungsverzeichnisses, der technischen und organisatorischen Maßnahmen sowie der Auftragsverarbeitungsverhältnisse; Sensibilisierung und Schulung der Beschäftigten (${k.schulungen} Schulung(en) mit ${k.teilnGesamt} Teilnahmen).`),
    p(`• Beratung zur Folgenabschätzung (lit. c): Begleitung von ${k.dsfaJahr} Datenschutz-Folgenabschätzung(en) im Berichtsjahr sowie Prüfung der Schwellwerte bei neuen Verarbeitungen.`),
    p(`• Zusammenarbeit mit der Aufsichtsbehörde (lit. d): ${k.vorfGemeldet > 0 ? `${k.vorfGemeldet} Meldung(en) nach Art. 33 DSGVO.` : 'Im Berichtsjahr bestand kein Anlass zur Meldung nach Art. 33 DSGVO.'}`),
    p(`• Anlaufstelle für betroffene Personen (lit. e): Bearbeitung von ${k.anfragen} Anfrage(n) betroffener Personen, davon ${k.anfBeantw} abgeschlossen.`),
    h2('3. Kennzahlen im Überblick'),
    kv('Aktive Verarbeitungen (Art. 30 DSGVO)', `${k.verarbAktiv} (von ${k.verarb} insgesamt)`), kv('Datenschutz-Folgenabschätzungen', `${k.dsfaJahr} im Berichtsjahr / ${k.dsfaAll} gesamt`),
    kv('TOM-Reifegrad', k.tomPct === null ? '—' : `${k.tomPct} %`), kv('Auftragsverarbeiter', String(k.advCount)), kv('Löschregeln zugeordnet', String(k.loeschRegeln)),
    kv('Mitarbeiter aktiv', String(k.maAktiv)), kv('Schulungen im Jahr', `${k.schulungen} (mit ${k.teilnGesamt} Teilnahmen)`),
    kv('Betroffenenanfragen', `${k.anfragen} (Ø Bearbeitung ${k.bearbTageAvg} Tage)`), kv('Datenschutz-Vorfälle', `${k.vorfaelle} (davon ${k.vorfGemeldet} an Aufsicht gemeldet)`),
    h2('4. Entwicklung gegenüber dem Vorjahr'),
  ];
  if (!vorjahr) {
    teile.push(p('Für einen Vergleich liegt kein Bericht eines früheren Jahres vor. Dieser Bericht bildet die Ausgangsbasis; ab dem nächsten Berichtsjahr wird die Entwicklung an dieser Stelle ausgewiesen.'));
  } else {
    teile.push(p(`Vergleichsgrundlage ist der Bericht für ${vorjahr.jahr}, erstellt am ${fmtDate(vorjahr.erstellt_am)}.`));
    for (const [label, wert, feld, besser, prozent] of jbVergleich(k)) {
      teile.push(kv(label, `${wert === null ? '—' : `${wert}${prozent ? ' %' : ''}`} — ${jbDelta(wert, vorjahr[feld], prozent, besser)}`));
    }
  }
  teile.push(h2('5. Selbstcheck-Reifegrad'), kv('Bewertung', `${r.pct} % (${r.score.toFixed(1)} von ${r.max} bewerteten Fragen)`), kv('Offene Fragen', String(r.offen)),
    kv('Letzte Prüfung', leer(db.selbstcheck.letzte_pruefung) ? '—' : fmtDate(db.selbstcheck.letzte_pruefung)),
    h2('6. Betroffenenanfragen im Berichtsjahr'));
  if (k.listen.anfragen.length === 0) teile.push(p('Keine Anfragen im Berichtsjahr.'));
  for (const a of k.listen.anfragen) {
    const art = anfrageArt(a.art);
    teile.push(p(`• ${fmtDate(anfrageEingang(a))} — ${art.artikel} ${art.label} — Status: ${anfrageStatusMeta(a.status).label}`));
  }
  teile.push(h2('7. Vorfälle im Berichtsjahr'));
  if (k.listen.vorfaelle.length === 0) teile.push(p('Keine Vorfälle im Berichtsjahr.'));
  for (const v of k.listen.vorfaelle) {
    const ursache = VORFALL_URSACHEN.find((u) => u.key === v.ursache);
    teile.push(p(`• ${fmtDate(v.entdeckt_am)} — ${v.art || (ursache ? ursache.label : v.ursache) || '—'} — Meldung §33: ${v.meldung_aufsicht || '—'} — Info §34: ${v.meldung_betroffene || '—'}`));
  }
  teile.push(h2('8. Schulungen im Berichtsjahr'));
  if (k.listen.schulungen.length === 0) teile.push(p('Keine Schulungen dokumentiert.'));
  for (const x of k.listen.schulungen) {
    teile.push(p(`• ${fmtDate(x.datum)} — ${x.thema || '—'} (${Array.isArray(x.teilnehmer_ids) ? x.teilnehmer_ids.length : 0} Teilnehmer, Trainer ${x.trainer || '—'})`));
  }
  teile.push(h2('9. Feststellungen und Empfehlungen'));
  if (befunde.length === 0) {
    teile.push(p('Aus den im System dokumentierten Daten ergeben sich für das Berichtsjahr keine Feststellungen. Das entbindet nicht von der laufenden Überprüfung, da nur dokumentierte Sachverhalte ausgewertet werden können.'));
  } else {
    teile.push(p(`Es wurden ${befunde.length} Feststellung(en) getroffen, davon ${befunde.filter((b) => b.schwere === 'hoch').length} mit hoher Priorität. Die Ableitung erfolgt regelbasiert aus den dokumentierten Daten.`), p(''));
    befunde.forEach((b, i) => teile.push(p(`${i + 1}. [${stufe[b.schwere]}] ${b.thema} — ${b.norm}`, true), p(`Feststellung: ${b.befund}`), p(`Empfehlung: ${b.empfehlung}`), p('')));
  }
  teile.push(h2('10. Ausblick'));
  const punkte = (schwere) => befunde.filter((b) => b.schwere === schwere).map((b) => p(`• ${b.thema}: ${b.empfehlung}`));
  const [hoch, mittel] = [punkte('hoch'), punkte('mittel')];
  if (hoch.length) {
    teile.push(p('Für das kommende Berichtsjahr werden vorrangig die folgenden Handlungsfelder bearbeitet:'), ...hoch);
    if (mittel.length) teile.push(p(''), p('Nachrangig, aber im Jahresverlauf einzuplanen:'), ...mittel);
  } else if (mittel.length) {
    teile.push(p('Für das kommende Berichtsjahr sind die folgenden Handlungsfelder eingeplant:'), ...mittel);
  } else {
    teile.push(p('Aus dem Berichtsjahr ergeben sich keine vorrangigen Handlungsfelder. Schwerpunkt im kommenden Jahr ist die Aufrechterhaltung des erreichten Standes: turnusmäßige Überprüfung der Verarbeitungstätigkeiten, Auffrischung der Sensibilisierung und Kontrolle der Auftragsverarbeitungsverhältnisse.'));
  }
  teile.push(p(''), p(`Ort, Datum: ${ad.ort || ''}, ${today()}`), p(''), p(`${'_'.repeat(31)}${' '.repeat(10)}${'_'.repeat(31)}`),
    p(`${dsb.name || 'Datenschutzbeauftragte(r)'}${' '.repeat(25)}${vo.name || 'Verantwortlicher'}`), p(''), p(`Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16));
  return teile;
}

/**
 * Writes the annual report (Word, or PDF while that switch is set) and keeps its snapshot for
 * later comparisons. The snapshot is kept only when a file was written: a report that was never
 * made must not become next year's baseline.
 */
async function exportJahresbericht(jahr) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return false;
  const k = jahresberichtDaten(jahr);
  const befunde = jahresberichtFeststellungen(k);
  const teile = jahresberichtTeile(jahr, k, befunde, jahresberichtVorjahr(jahr), firma);
  const snapshot = {
    jahr: Number(jahr), erstellt_am: today(), verarb: k.verarbAktiv, dsfa: k.dsfaJahr, anfragen: k.anfragen, vorfaelle: k.vorfaelle,
    schulungen: k.schulungen, ma_aktiv: k.maAktiv, reifegrad_pct: k.reifegrad.pct, tom_pct: k.tomPct,
  };
  db.jahresberichte.push(snapshot);
  let geschrieben = false;
  try {
    geschrieben = await writeDocx(teile, `Datenschutzbericht_${jahr}_${dateiSubjekt(firma.name)}.docx`, `Jahresbericht ${jahr} exportiert`);
  } finally {
    if (!geschrieben) {
      const i = db.jahresberichte.indexOf(snapshot);
      if (i >= 0) db.jahresberichte.splice(i, 1);
    }
  }
  return geschrieben;
}

TEMPLATES_INDEX.push({
  id: 'jahresbericht', kind: 'generator', label: 'Datenschutzbericht (Jahresbericht)', generator: 'jahresbericht',
  beschreibung: 'Aggregierter Jahresbericht mit Kennzahlen aus allen Modulen — Verarbeitungen, DSFAs, TOM-Reifegrad, Anfragen, Vorfälle, Schulungen — mit Selbstcheck-Reifegrad — aus Modul 13.',
  filenameHint: 'Datenschutzbericht', requireModule: 'organisation',
});

aktionenAnmelden('jb', {
  jahr(el) {
    window._berJahr = el.value;
    render();
  },
  async docx() {
    await exportJahresbericht(jbJahr()).catch(exportFehler);
    render();
  },
  async pdf() {
    await alsPdf(() => exportJahresbericht(jbJahr())).catch(exportFehler);
    render();
  },
});
