'use strict';
/* global aktionenAnmelden, bestaetigen, db, eigen, fmtDate, hookAufrufen, html, istObjekt, karte,
   leer, modulLabel, personenEreignisseEnsureSchema, render, renderJahresbericht, saveDbMitMeldung,
   tabLeiste, today, zweistellig */
// Offers: SELBSTCHECK_ANTWORTEN, SELBSTCHECK_ABSCHNITTE, SELBSTCHECK_FRAGEN, selbstcheckAntworten,
//   selbstcheckWertung, selbstcheckReifegrad, selbstcheckModul, selbstcheckAmpel,
//   renderSelbstcheck, BERICHTE_TABS, renderBerichte.
// The maturity self-check: questions per area, answers and the overall maturity.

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
  const beantwortet = SELBSTCHECK_FRAGEN.filter((f) => !leer(eigen(antworten, f.id))).length;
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
    ${karte('Verlauf der letzten Prüfungen', html`<p class="note">Die letzten 12 archivierten Snapshots werden als Verlaufsdiagramm dargestellt: der Gesamtwert als schwarze Linie, jeder Abschnitt in eigener Farbe.</p>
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
  async archivierenZuruecksetzen() {
    if (!(await bestaetigen('Snapshot archivieren und alle Antworten löschen?', 'Archivieren und löschen', { titel: 'Selbstcheck zurücksetzen' }))) return undefined;
    return hookAufrufen('archiveSelbstcheck', { reset: true });
  },
});
