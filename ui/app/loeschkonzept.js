'use strict';
/* global tabellenKnoepfe, aktionenAnmelden, alsPdf, db, exportFehler, exportLoeschkonzeptReport, formFeld, gefuellt,
   hookAufrufen, hookVorhanden, html, istObjekt, kachel, karte, liste, LOESCH_TRIGGER,
   LOESCH_VERFAHREN, loeschMitKatalog: writable, LOESCHREGEL_KATALOG, overrideSpeichern, render,
   saveDbMitMeldung, spaet, statusTag, tabLeiste, toast, vvzName, vvzOeffnen, zeilenLink */
// Offers: LOESCH_NACH_KEY, loeschTab, loeschFilter, loeschEditorKey, LOESCH_TABS, loeschOverrides,
//   loeschregelEffective, loeschregelMitVorrang, loeschKeys, loeschFristText, loeschJahreOptionen,
//   loeschGefiltert, renderLoeschRegelEditor, loeschKatalogTitel, loeschKatalogTabelle,
//   renderLoeschTabKatalog, loeschFaellige, loeschPlan, LOESCH_PLAN_ZEILEN, loeschPlanAlle,
//   loeschPlanAbschnitt, renderLoeschTabPlan, loeschVerwendungNachRegel, renderLoeschTabVerwendung,
//   renderLoeschkonzept, loeschOverrideAusFormular.
/* ------------------------------------------------------------------ Deletion concept */

const LOESCH_NACH_KEY = new Map(LOESCHREGEL_KATALOG.map((r) => [r.key, r]));

// The chosen tab, the catalogue filter and the rule whose override editor is open live while the
// program runs; none of them is stored.
let loeschTab = 'katalog';
const loeschFilter = { search: '', jahre: '' };
let loeschEditorKey = null;

const LOESCH_TABS = [
  ['katalog', `Katalog (${LOESCHREGEL_KATALOG.length})`], ['plan', 'Löschplan pro Jahr'],
  ['verwendung', 'Verwendung in VVZ'], ['konflikt', 'Konfliktradar'],
];

/** The company's overrides by rule key; created when the data file has none. */
function loeschOverrides() {
  if (db.loeschregeln_overrides === undefined || db.loeschregeln_overrides === null) db.loeschregeln_overrides = {};
  return istObjekt(db.loeschregeln_overrides) ? db.loeschregeln_overrides : {};
}

/** A catalogue rule with the company's override applied, or null for an unknown key. */
function loeschregelEffective(key) {
  const regel = LOESCH_NACH_KEY.get(key);
  if (!regel) return null;
  const ov = loeschOverrides()[key];
  if (!istObjekt(ov)) return { ...regel, notiz: '', override: false };
  // 0 years is a value; only a missing or empty entry falls back to the catalogue.
  const gesetzt = (wert) => wert !== undefined && wert !== null && wert !== '';
  return {
    ...regel,
    jahre: gesetzt(ov.jahre) ? Number(ov.jahre) : regel.jahre,
    verfahren: gefuellt(ov.verfahren) ? ov.verfahren : regel.verfahren,
    trigger: gefuellt(ov.trigger) ? ov.trigger : regel.trigger,
    rechtsgrundlage: gefuellt(ov.rechtsgrundlage) ? ov.rechtsgrundlage : regel.rechtsgrundlage,
    notiz: gefuellt(ov.notiz) ? ov.notiz : '',
    override: true,
  };
}

// The rule with regulatory precedence where that script is there, else the effective rule.
function loeschregelMitVorrang(key) {
  const mitVorrang = spaet('loeschregelEffectiveMitVorrang');
  return mitVorrang ? mitVorrang(key) : loeschregelEffective(key);
}

function loeschKeys(v) {
  return Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys : [];
}

/**
 * A record's storage period in one line, as a letter to a data subject gives it: the linked
 * rules with their periods and legal bases, then the free text; "" when there is neither.
 */
function loeschFristText(v) {
  const regeln = loeschKeys(v).map(loeschregelMitVorrang).filter(Boolean)
    .map((r) => `${r.datenart}: ${r.jahre} Jahre (${r.rechtsgrundlage})`);
  const frei = String(v.loeschfrist_text || '').trim();
  return [...regeln, ...(frei ? [frei] : [])].join('; ');
}

/** "— alle Jahre —" and one option per number of years present, largest first. */
function loeschJahreOptionen(regeln) {
  const anzahl = new Map();
  for (const r of regeln) anzahl.set(r.jahre, (anzahl.get(r.jahre) || 0) + 1);
  return [['', '— alle Jahre —'], ...[...anzahl].sort((a, b) => b[0] - a[0]).map(([j, n]) => [String(j), `${j} Jahre (${n})`])];
}

function loeschGefiltert(regeln, filter = loeschFilter) {
  const suche = String(filter.search || '').toLowerCase();
  return regeln.filter((r) => (filter.jahre === '' || String(r.jahre) === filter.jahre)
    && (!suche || `${r.datenart} ${r.rechtsgrundlage}`.toLowerCase().includes(suche)));
}

function renderLoeschRegelEditor(key) {
  const regel = LOESCH_NACH_KEY.get(key);
  if (!regel) return '';
  const ov = istObjekt(loeschOverrides()[key]) ? loeschOverrides()[key] : {};
  return karte(html`Eigene Festlegung: ${regel.datenart} <span class="note mono">${regel.key}</span>`, html`
    <p class="note">Standard-Wert: ${regel.jahre} Jahre, Verfahren ${regel.verfahren}, Trigger ${regel.trigger}, Rechtsgrundlage ${regel.rechtsgrundlage}. Leer lassen = Katalog-Standard.</p>
    <div class="form-grid">
      ${formFeld({ label: 'Jahre (eigene Festlegung)', id: 'ovJahre', typ: 'number', min: 1, max: 30, placeholder: String(regel.jahre), wert: ov.jahre })}
      ${formFeld({ label: 'Verfahren', id: 'ovVerfahren', wert: ov.verfahren || '', optionen: [['', `— Standard: ${regel.verfahren} —`], ...LOESCH_VERFAHREN.map((e) => [e.key, e.label])] })}
      ${formFeld({ label: 'Trigger', id: 'ovTrigger', wert: ov.trigger || '', optionen: [['', `— Standard: ${regel.trigger} —`], ...LOESCH_TRIGGER.map((e) => [e.key, e.label])] })}</div>
    ${formFeld({ label: 'Interne Notiz', id: 'ovNotiz', zeilen: 3, wert: ov.notiz || '', placeholder: 'Warum weicht die Regel ab? Kundenspezifische Vertragsklausel, Branchenvorgabe, ...' })}
    <div class="row"><span class="grow"></span><button type="button" class="btn btn-danger" id="btnOverrideEntfernen" data-key="${key}" data-aktion="loesch.overrideEntfernen">Eigene Festlegung entfernen</button>
    <button type="button" class="btn btn-primary" id="btnOverrideSpeichern" data-key="${key}" data-aktion="loesch.overrideSpeichern">Eigene Festlegung speichern</button></div>`, { id: 'loeschRegelEditor' });
}

function loeschKatalogTitel(anzahl) {
  return `Regel-Katalog (${anzahl} von ${LOESCHREGEL_KATALOG.length})`;
}

function loeschKatalogTabelle(treffer) {
  if (treffer.length === 0) return html`<div class="empty"><h4>Kein Treffer im Filter</h4><p class="note">Suche oder Jahre-Auswahl anpassen.</p></div>`;
  const trigger = (key) => (LOESCH_TRIGGER.find((t) => t.key === key) || { label: key }).label;
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datenart</th><th>Jahre</th><th>Verfahren</th><th>Trigger</th><th>Rechtsgrundlage</th><th>Vorrang</th><th>Eigene Festlegung</th></tr></thead>
    <tbody>${treffer.map((r) => html`<tr class="clickable" data-key="${r.key}" data-aktion="loesch.regel">
      <td>${zeilenLink(r.datenart, 'loesch.regel', { key: r.key })}</td><td>${r.jahre}</td><td class="mono">${r.verfahren}</td><td>${trigger(r.trigger)}</td>
      <td><span class="note small">${r.rechtsgrundlage}</span></td>
      <td>${r.vorrang ? statusTag(`★ ${r.vorrang.regulatorik}`, 'orange') : '—'}</td>
      <td>${r.override ? statusTag('override', 'green') : '—'}</td></tr>`)}</tbody></table></div>`;
}

// The catalogue with its filter, and beneath it the override editor of the chosen rule.
function renderLoeschTabKatalog() {
  const regeln = LOESCHREGEL_KATALOG.map((r) => loeschregelMitVorrang(r.key));
  const treffer = loeschGefiltert(regeln);
  return html`<div class="card"><h3 id="loeschKatalogTitel">${loeschKatalogTitel(treffer.length)}</h3><div class="filter-row">
      ${formFeld({ label: 'Suche', id: 'loeschSuche', wert: loeschFilter.search, placeholder: 'Suche Datenart oder Rechtsgrundlage', eingabe: 'loesch.filter', attr: 'data-filter', pfad: 'search' })}
      ${formFeld({ label: 'Jahre', id: 'loeschJahre', wert: loeschFilter.jahre, optionen: loeschJahreOptionen(regeln), eingabe: 'loesch.filter', attr: 'data-filter', pfad: 'jahre' })}</div>
    <div id="loeschKatalog">${loeschKatalogTabelle(treffer)}</div></div>
    <div id="loeschEditor">${loeschEditorKey && renderLoeschRegelEditor(loeschEditorKey)}</div>`;
}

/**
 * The deletion plan for the years C−1 … C+2 of `jahr` (C): per year the links of records to
 * known rules whose due year D (creation year + years with overrides) lies in [Y−1, Y].
 */
/**
 * Every linked rule of every record with the year its data falls due for deletion: the year the
 * record was created (`jahr` when it has none) plus the rule's years.
 */
function loeschFaellige(jahr = new Date().getFullYear()) {
  const faellige = [];
  for (const v of liste(db.verarbeitungen)) {
    const erstellt = parseInt(String(v.erstellt_am || '').slice(0, 4), 10);
    const start = Number.isFinite(erstellt) ? erstellt : jahr;
    for (const key of loeschKeys(v)) {
      const regel = loeschregelEffective(key);
      if (regel) faellige.push({ v, regel, start, faellig: start + regel.jahre });
    }
  }
  return faellige;
}

function loeschPlan(jahr = new Date().getFullYear()) {
  const faellige = loeschFaellige(jahr);
  return [jahr - 1, jahr, jahr + 1, jahr + 2].map((y) => ({ jahr: y, zeilen: faellige.filter((z) => z.faellig >= y - 1 && z.faellig <= y) }));
}

// A plan year shows this many rows until the user asks for all of them: a large register
// would otherwise draw thousands of rows at once.
const LOESCH_PLAN_ZEILEN = 25;
const loeschPlanAlle = new Set();

function loeschPlanAbschnitt({ jahr, zeilen }) {
  const gezeigt = loeschPlanAlle.has(jahr) ? zeilen : zeilen.slice(0, LOESCH_PLAN_ZEILEN);
  const weitere = zeilen.length - gezeigt.length;
  return html`<h4 class="check-group">Ende ${jahr} fällig (${zeilen.length})</h4>
    ${zeilen.length === 0 ? html`<p class="note">Keine Regel wird in diesem Zeitraum fällig.</p>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Verarbeitung</th><th>Datenart</th><th>Aufbewahrung</th><th>Start</th><th>Löschung ab</th><th>Verfahren</th></tr></thead>
      <tbody>${gezeigt.map((z) => html`<tr><td>${vvzName(z.v)}</td><td>${z.regel.datenart}</td><td>${z.regel.jahre} Jahre</td><td>${z.start}</td><td><b>${z.faellig}</b></td><td class="mono">${z.regel.verfahren}</td></tr>`)}</tbody></table></div>
      ${weitere > 0 && html`<p class="note">… und ${weitere} weitere <button type="button" class="btn btn-small" data-jahr="${jahr}" data-aktion="loesch.planAlle">Alle anzeigen</button></p>`}`}`;
}

function renderLoeschTabPlan() {
  return karte('Löschplan nach Jahr', html`<p class="note">Zeigt für die kommenden Jahre, welche Verarbeitungen aufgrund ihrer verknüpften Löschregeln auslaufen. Grundlage: das Erstellungsdatum der Verarbeitung plus die Aufbewahrungsjahre der Regel.</p>${loeschPlan().map(loeschPlanAbschnitt)}`);
}

/** Linked keys in the order of first use, each with the records that link it. */
function loeschVerwendungNachRegel() {
  const nachRegel = new Map();
  for (const v of liste(db.verarbeitungen)) {
    for (const key of new Set(loeschKeys(v))) {
      if (!nachRegel.has(key)) nachRegel.set(key, []);
      nachRegel.get(key).push(v);
    }
  }
  return nachRegel;
}

function renderLoeschTabVerwendung() {
  const verarbeitungen = liste(db.verarbeitungen);
  const regelText = (key) => {
    const r = loeschregelEffective(key);
    return r ? `${r.datenart} (${r.jahre} J)` : key;
  };
  const nachVerarbeitung = verarbeitungen.length === 0 ? html`<p class="note">Noch keine Verarbeitungen im VVZ.</p>`
    : verarbeitungen.map((v) => html`<div class="list-row clickable" data-id="${v.id}" data-aktion="loesch.oeffnen" title="Öffnet die Verarbeitung im Tab „Löschfrist & TOMs“">
      <div><b>${vvzName(v)}</b><div>${loeschKeys(v).length === 0 ? html`<span class="note">Keine Löschregeln zugewiesen — Freitext-Fallback aktiv.</span>`
      : html`<div class="chips">${loeschKeys(v).map((key) => statusTag(regelText(key), 'green'))}</div>`}</div></div></div>`);
  const nachRegel = [...loeschVerwendungNachRegel()];
  const regeln = nachRegel.length === 0
    ? html`<p class="note">Noch keine Regeln zugewiesen. Regeln weisen Sie im Verarbeitungsverzeichnis (Modul 4) im Tab „Löschfrist & TOMs“ einer Verarbeitung zu.</p>`
    : nachRegel.map(([key, nutzer]) => html`<div class="list-row"><div><b>${(LOESCH_NACH_KEY.get(key) || { datenart: key }).datenart}</b>
      <div class="chips">${nutzer.map((v) => html`<button type="button" class="chip" data-id="${v.id}" data-aktion="loesch.oeffnen" title="Zur Verarbeitung springen">${vvzName(v)}</button>`)}</div></div></div>`);
  return html`${karte('Verwendung nach Verarbeitung', nachVerarbeitung)}${karte('Verwendung nach Regel', regeln)}`;
}

function renderLoeschkonzept(c) {
  const overrides = Object.keys(loeschOverrides()).length;
  const verarbeitungen = liste(db.verarbeitungen);
  const links = verarbeitungen.reduce((summe, v) => summe + loeschKeys(v).length, 0);
  const genutzt = new Set(verarbeitungen.flatMap(loeschKeys)).size;
  let inhalt;
  if (loeschTab === 'plan') inhalt = renderLoeschTabPlan();
  else if (loeschTab === 'verwendung') inhalt = renderLoeschTabVerwendung();
  else if (loeschTab === 'konflikt') {
    inhalt = hookVorhanden('renderLoeschTabKonflikt') ? hookAufrufen('renderLoeschTabKonflikt')
      : karte('Konfliktradar', html`<p class="note">Der Konfliktradar folgt in Kürze.</p>`);
  } else inhalt = renderLoeschTabKatalog();
  c.innerHTML = String(html`<div class="page-head"><h2>Löschkonzept</h2>
    <p>${LOESCHREGEL_KATALOG.length} Löschregeln nach HGB, AO, BGB und Branchenpraxis. Die Firma kann Jahre, Verfahren und Trigger je Regel abweichend festlegen; die Regeln werden je Verarbeitung im Verarbeitungsverzeichnis verknüpft.</p></div>
    <div class="tiles">
      ${kachel({ titel: 'Katalog-Regeln', wert: LOESCHREGEL_KATALOG.length, unter: 'HGB/AO/BGB/branchenüblich' })}
      ${kachel({ titel: 'Eigene Festlegungen', wert: overrides, unter: 'kundenspezifisch angepasst', klasse: 'val-ok' })}
      ${kachel({ titel: 'VVZ-Verknüpfungen', wert: links, unter: 'Regel-Zuweisungen in Verarbeitungen', klasse: links > 0 ? 'val-ok' : 'val-warn', immer: true })}
      ${kachel({ titel: 'Genutzte Regeln', wert: genutzt, unter: `von ${LOESCHREGEL_KATALOG.length}` })}</div>
    <div class="tabs-row">${tabLeiste(LOESCH_TABS, loeschTab, 'loesch.tab')}
      <div class="row"><button type="button" class="btn" id="btnLoeschDocx" data-aktion="loesch.word">📄 Löschkonzept (DOCX)</button>
      <button type="button" class="btn" id="btnLoeschPdf" data-aktion="loesch.pdf">📕 PDF</button>
      ${tabellenKnoepfe('loeschplan', 'btnLoeschplan')}
      <label class="check-row"><input type="checkbox" id="loeschMitKatalog" data-eingabe="loesch.mitKatalog"${loeschMitKatalog ? ' checked' : ''}><span>Gesamtkatalog als Anhang</span></label></div></div>
    ${inhalt}`);
}

/**
 * The override the form describes: only what is set. A stored legal basis, which the form does
 * not show, is kept; null when nothing is left.
 */
function loeschOverrideAusFormular({ jahre, verfahren, trigger, notiz }, alt) {
  const neu = {};
  if (String(jahre).trim() !== '') neu.jahre = Number(jahre);
  if (verfahren) neu.verfahren = verfahren;
  if (trigger) neu.trigger = trigger;
  if (String(notiz).trim() !== '') neu.notiz = notiz;
  if (istObjekt(alt) && gefuellt(alt.rechtsgrundlage)) neu.rechtsgrundlage = alt.rechtsgrundlage;
  return Object.keys(neu).length ? neu : null;
}


aktionenAnmelden('loesch', {
  tab(el) {
    loeschTab = el.dataset.tab;
    render();
  },
  mitKatalog: (el) => { loeschMitKatalog = el.checked; },
  word: () => exportLoeschkonzeptReport().catch(exportFehler),
  pdf: () => alsPdf(exportLoeschkonzeptReport).catch(exportFehler),
  // Only the table is drawn anew, and an open override editor closes.
  filter(el) {
    loeschFilter[el.dataset.filter] = el.value;
    loeschEditorKey = null;
    const katalog = document.getElementById('loeschKatalog');
    if (!katalog) {
      render();
      return;
    }
    const treffer = loeschGefiltert(LOESCHREGEL_KATALOG.map((r) => loeschregelMitVorrang(r.key)));
    katalog.innerHTML = String(loeschKatalogTabelle(treffer));
    document.getElementById('loeschKatalogTitel').textContent = loeschKatalogTitel(treffer.length);
    document.getElementById('loeschEditor').textContent = '';
  },
  planAlle(el) {
    loeschPlanAlle.add(Number(el.dataset.jahr));
    render();
  },
  regel(el) {
    loeschEditorKey = el.dataset.key;
    render();
    const editor = document.getElementById('loeschRegelEditor');
    if (editor && editor.scrollIntoView) editor.scrollIntoView({ block: 'nearest' });
  },
  async overrideSpeichern(el) {
    const key = el.dataset.key;
    const regel = LOESCH_NACH_KEY.get(key);
    const wert = (id) => document.getElementById(id).value;
    const overrides = loeschOverrides();
    const neu = loeschOverrideAusFormular({ jahre: wert('ovJahre'), verfahren: wert('ovVerfahren'), trigger: wert('ovTrigger'), notiz: wert('ovNotiz') }, overrides[key]);
    if (neu) overrides[key] = neu;
    else delete overrides[key];
    await saveDbMitMeldung(`Löschregel eigens festgelegt: ${regel.datenart}`);
    render();
  },
  async overrideEntfernen(el) {
    const key = el.dataset.key;
    delete loeschOverrides()[key];
    await saveDbMitMeldung(`Eigene Festlegung der Löschregel entfernt: ${LOESCH_NACH_KEY.get(key).datenart}`);
    render();
  },
  oeffnen(el) {
    if (liste(db.verarbeitungen).some((v) => v.id === el.dataset.id)) vvzOeffnen(el.dataset.id, 'sicherheit');
    else toast('Diese Verarbeitung ist nicht mehr im Verzeichnis vorhanden.', true);
  },
});
