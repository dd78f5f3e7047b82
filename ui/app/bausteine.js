'use strict';
/* global datumAusText, datumDeutsch, datumFeldPruefen, dirty: writable, esc, fehlerText, render,
   saveDb, schreibSperre, START_STOERUNG, tabelle, toast, zeitAusText, zeitDeutsch */
// Offers: Markup, roh, markupTeil, html, FESTE_TEILE, festeTeile, karte, auswahlOptionen, formFeld,
//   dateiFeld, getSetPath, setPath, listeUmschalten, tabelleNeuZeichnen, zeilenLink, kachel, tabLeiste,
//   statusTag, schrittLeiste, sicherungAngebot, kiEntwurfTag, beispielTag, dialogAusloeser, dialogZeigen,
//   dialogEinzeilig, dialogFokusHalten, dialogSchliessen, dialogFrage, bestaetigen,
//   ZEILEN_JE_SEITE, listenSeiten, listenSeite, weitereTreffer, suchIndex, AKTIONEN,
//   aktionenAnmelden, aktionFinden, laufendeAktionen, aktionAusfuehren, knopfBeschaeftigt,
//   LANGE_ARBEIT_MS, langeArbeiten, langeArbeit, fortschrittZeigen, feldWert, beiKlick, beiEingabe,
//   seitenEreignisseAnmelden, fokusMerken, fokusWiederherstellen, dokumentAusEditor, exportFehler,
//   saveDbMitMeldung.
/* ------------------------------------------------------------------ Building blocks of a page */
// A module page is markup from `html` and these blocks, plus an action table: a control names
// its action in `data-aktion` (clicks) or `data-eingabe` (typing, choosing), as "bereich.name",
// and one listener on the page runs it. A redraw rebuilds markup only.

/** Markup that is already built and safe: inserted into `html` as it is. */
class Markup {
  constructor(text) {
    this.text = text;
  }

  toString() {
    return this.text;
  }
}

/** Marks text as markup built elsewhere (the caller vouches that it is escaped). */
function roh(text) {
  return new Markup(String(text));
}

function markupTeil(wert) {
  if (wert instanceof Markup) return wert.text;
  if (Array.isArray(wert)) return wert.map(markupTeil).join('');
  // Empty for the conditions of a template: ${bedingung && html`…`}.
  if (wert === null || wert === undefined || wert === false) return '';
  // An object from outside (a data file, a snapshot) where text belongs is no text: nothing.
  if (typeof wert === 'object') return '';
  return esc(wert);
}

/**
 * The tagged template of every page: each inserted value is escaped as text, except Markup
 * (from `html` itself, the blocks below or `roh`); arrays are joined; null, undefined and
 * false insert nothing. Line breaks in the template itself, with their indentation, are left
 * out.
 */
function html(teile, ...werte) {
  const fest = festeTeile(teile);
  let text = fest[0];
  werte.forEach((wert, i) => {
    text += markupTeil(wert) + fest[i + 1];
  });
  return new Markup(text);
}

// A template may span lines for reading; a line break and the indentation after it are not
// part of the markup (they would become text between the elements).
const FESTE_TEILE = new WeakMap();

function festeTeile(teile) {
  let fest = FESTE_TEILE.get(teile);
  if (!fest) {
    fest = teile.map((t) => t.replace(/\n\s*/g, ''));
    FESTE_TEILE.set(teile, fest);
  }
  return fest;
}

function karte(titel, inhalt, { kopf = null, klasse = '', id = '' } = {}) {
  const titelZeile = kopf ? html`<div class="card-head"><h3>${titel}</h3>${kopf}</div>` : html`<h3>${titel}</h3>`;
  return html`<div class="card${klasse ? ` ${klasse}` : ''}"${id ? html` id="${id}"` : ''}>${titelZeile}${inhalt}</div>`;
}

/** The options of a select; a stored value missing from the list is kept as its own option. */
function auswahlOptionen(optionen, gewaehlt) {
  const wert = gewaehlt === undefined || gewaehlt === null ? '' : String(gewaehlt);
  const alle = optionen.some(([v]) => String(v) === wert) || wert === '' ? optionen : [...optionen, [wert, wert]];
  return alle.map(([v, label]) => html`<option value="${v}"${String(v) === wert ? ' selected' : ''}>${label}</option>`);
}

/**
 * One labelled form control. `attr`/`pfad` name the record path it edits (for example
 * data-vk="zweck"), `eingabe` the field action that takes its input (as it is typed, or with
 * `nachAenderung` when the field is left); `optionen` makes a select of [value, label] pairs,
 * `zeilen` a text area (with `reich`, one with the formatting editor), `typ` "checkbox" a check box.
 */
function formFeld({ label, attr = '', pfad = '', eingabe = '', live = '', nachAenderung = false, nurLesen = false, wert, typ = 'text', placeholder = '', maxlength = 0, min = null, max = null, optionen = null, zeilen = 0, hinweis = '', hinweisKlasse = '', id = '', beschriftung = '', reich = false }) {
  const merkmale = roh([
    id ? ` id="${esc(id)}"` : '',
    attr ? ` ${attr}="${esc(pfad)}"` : '',
    eingabe ? ` data-eingabe="${esc(eingabe)}"` : '',
    live ? ` data-live="${esc(live)}"` : '',
    nachAenderung ? ' data-nach-aenderung' : '',
    nurLesen ? ' readonly' : '',
    // A field without a visible label (in a table row, beside a button) still needs a name.
    beschriftung ? ` aria-label="${esc(beschriftung)}"` : '',
    // A text area whose documents keep formatting gets the formatting editor.
    reich ? ' data-wysiwyg="1"' : '',
  ].join(''));
  const text = wert === undefined || wert === null ? '' : wert;
  if (typ === 'checkbox') {
    return html`<label class="check-row"><input type="checkbox"${merkmale}${text ? ' checked' : ''}><span>${label}</span></label>`;
  }
  let control;
  if (optionen) control = html`<select${merkmale}>${auswahlOptionen(optionen, text)}</select>`;
  else if (zeilen) control = html`<textarea rows="${zeilen}"${merkmale}${placeholder && html` placeholder="${placeholder}"`}>${text}</textarea>`;
  else if (typ === 'date') {
    // A text field, not the engine's date input, whose format follows the system's language. The
    // calendar button is for the mouse; the keyboard opens the calendar with Alt+↓.
    const feld = html`<input type="text" data-datum inputmode="numeric" autocomplete="off" maxlength="10" placeholder="TT.MM.JJJJ" aria-keyshortcuts="Alt+ArrowDown"${merkmale} value="${datumDeutsch(text)}">`;
    control = nurLesen ? feld : html`<span class="datum-feld">${feld}<button type="button" class="datum-knopf" data-aktion="datum.kalender" tabindex="-1" aria-hidden="true" title="Kalender (Alt+↓)"></button></span>`;
  } else if (typ === 'datetime-local') {
    control = html`<input type="text" data-datum="zeit" autocomplete="off" maxlength="20" placeholder="TT.MM.JJJJ HH:MM"${merkmale} value="${zeitDeutsch(text)}">`;
  } else control = html`<input type="${typ}"${merkmale} value="${text}"${placeholder && html` placeholder="${placeholder}"`}${maxlength > 0 && html` maxlength="${maxlength}"`}${min !== null && html` min="${min}"`}${max !== null && html` max="${max}"`}>`;
  const fehler = (typ === 'date' || typ === 'datetime-local') && html`<span class="field-hint field-error" data-datum-fehler role="alert" hidden></span>`;
  const unten = html`${hinweis && html`<span class="field-hint ${hinweisKlasse}">${hinweis}</span>`}${fehler}`;
  return html`<label class="field">${label}${control}${unten}</label>`;
}

/**
 * A file field under its label, shown as a button of the page: the engine's own control would
 * speak the system's language. `eingabe` is the action that takes the chosen file.
 */
function dateiFeld({ label, id, accept, eingabe, knopf = 'Datei wählen …', hinweis = '' }) {
  return html`<div class="field"><span id="${id}Label">${label}</span>
    <label class="btn datei-knopf">${knopf}<input type="file" id="${id}" class="datei-eingabe" accept="${accept}" aria-labelledby="${id}Label" data-eingabe="${eingabe}" data-nach-aenderung></label>
    ${hinweis && html`<span class="field-hint">${hinweis}</span>`}</div>`;
}

/** The value under a dotted path such as "dsb.kontakt.email"; undefined where a step is missing. */
function getSetPath(obj, path) {
  return String(path).split('.').reduce((o, k) => (o !== null && o !== undefined ? o[k] : undefined), obj);
}

/** Sets the value under a dotted path, making the objects on the way where they are missing. */
function setPath(obj, path, value) {
  const teile = String(path).split('.');
  let o = obj;
  for (const k of teile.slice(0, -1)) {
    if (o[k] === null || typeof o[k] !== 'object') o[k] = {};
    o = o[k];
  }
  o[teile[teile.length - 1]] = value;
}

/**
 * Ticks the value of check box `el` into or out of the list under `feld` of `satz` (made where
 * missing), keeping every other value, also those no longer offered; marks the data unsaved.
 */
function listeUmschalten(satz, feld, el) {
  if (!Array.isArray(satz[feld])) satz[feld] = [];
  const i = satz[feld].indexOf(el.value);
  if (el.checked && i < 0) satz[feld].push(el.value);
  if (!el.checked && i >= 0) satz[feld].splice(i, 1);
  const label = el.closest('label');
  if (label) label.classList.toggle('on', el.checked);
  dirty = true;
}

/** Draws only the table under `id` anew, so that the search field keeps its caret; else the page. */
function tabelleNeuZeichnen(id, inhalt) {
  const tabelle = document.getElementById(id);
  if (tabelle) tabelle.innerHTML = String(inhalt());
  else render();
}

/**
 * The name in a register row as a button with the row's action, so that Tab reaches the record
 * and Enter opens it; `daten` become its data attributes ({ id: 'v-0001' } → data-id).
 */
function zeilenLink(inhalt, aktion, daten) {
  const merkmale = roh(Object.entries(daten).map(([k, v]) => ` data-${k}="${esc(v)}"`).join(''));
  return html`<button type="button" class="row-link" data-aktion="${aktion}"${merkmale}>${inhalt}</button>`;
}

/** A key figure; `klasse` colours the value (only when it is above 0, unless `immer`). */
function kachel({ titel, wert, unter, klasse = '', immer = false }) {
  const farbe = immer || (typeof wert === 'number' && wert > 0) ? klasse : '';
  return html`<div class="tile"><div class="tile-title">${titel}</div><div class="tile-value ${farbe}">${wert}</div><div class="tile-sub">${unter}</div></div>`;
}

/** A row of tabs; a click runs `aktion` with the tab's key in data-tab. */
function tabLeiste(tabs, aktiv, aktion) {
  return html`<div class="tabs">${tabs.map(([key, label]) => html`<button type="button" class="tab${key === aktiv ? ' active' : ''}" data-tab="${key}" data-aktion="${aktion}">${label}</button>`)}</div>`;
}

/** A status tag: green, orange, red or (anything else) grey. */
function statusTag(text, farbe = '', titel = '') {
  return html`<span class="tag ${farbe}"${titel && html` title="${titel}"`}>${text}</span>`;
}

/**
 * The step bar of a wizard: earlier steps done (followed by `erledigt`, when given), the current
 * one active; a click runs `aktion` with the step's number in data-schritt. Without `nummern`
 * the names carry their numbers themselves.
 */
function schrittLeiste(namen, schritt, aktion, { erledigt = '', nummern = true } = {}) {
  return html`<div class="steps">${namen.map((name, i) => {
    const fertig = i + 1 < schritt;
    return html`<button type="button" class="step${i + 1 === schritt ? ' active' : fertig ? ' done' : ''}" data-schritt="${i + 1}" data-aktion="${aktion}">${nummern && `${i + 1}. `}${name}${fertig && erledigt}</button>`;
  })}</div>`;
}

/** The offer to restore a backup, under a start notice; nothing when there is none. */
function sicherungAngebot(name) {
  if (!name) return '';
  return html`<p class="row"><button type="button" class="btn btn-small" data-aktion="sys.wiederherstellen" data-name="${name}">Neueste Sicherung wiederherstellen (${name})</button></p>`;
}

/** The mark of a record the language-model assistant drafted, or nothing. */
function kiEntwurfTag(satz) {
  return satz && satz.ki_entwurf === true && html` ${statusTag('KI-Entwurf', 'orange', 'Vom KI-Assistenten entworfen — fachlich prüfen')}`;
}

/** The grey tag of a sample record, beside its name in lists and editors. */
function beispielTag(satz) {
  return satz && satz.beispiel === true && html` ${statusTag('Beispiel', '', 'Beispieldatensatz — lässt sich unter Einstellungen › Beispieldaten entfernen')}`;
}

/* ------------------------------------------------------------------ Dialogs */

// The control that had the focus when each open dialog came up, to give it back on closing.
const dialogAusloeser = new Map();

/**
 * Opens a modal dialog under `id` (replacing one open under it): a heading, the content and a
 * row of buttons. Escape runs `schliessen`, which by default takes the dialog away, and so does
 * a click beside the dialog with `daneben`; Tab stays inside the dialog, and closing gives the
 * focus back to the control that opened it.
 */
function dialogZeigen(id, titel, inhalt, knoepfe, { klasse = '', schliessen = () => dialogSchliessen(id), daneben = false } = {}) {
  const ausloeser = dialogAusloeser.has(id) ? dialogAusloeser.get(id) : document.activeElement;
  dialogSchliessen(id);
  dialogAusloeser.set(id, ausloeser);
  const huelle = document.createElement('div');
  huelle.id = id;
  huelle.className = 'modal-backdrop';
  huelle.innerHTML = String(html`<div class="modal${klasse ? ` ${klasse}` : ''}" role="dialog" aria-modal="true" aria-labelledby="${id}Titel"><h3 id="${id}Titel">${titel}</h3>${inhalt}
    <div class="row modal-actions">${knoepfe}</div></div>`);
  huelle.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') schliessen();
    else if (e.key === 'Tab') dialogFokusHalten(huelle, e);
    else if (e.key === 'Enter' && dialogEinzeilig(e.target)) {
      // Enter in a one-line field confirms, as the dialog's main button does.
      const haupt = huelle.querySelector('.modal-actions .btn-primary:not([disabled])');
      if (haupt) {
        e.preventDefault();
        haupt.click();
      }
    }
  });
  // A press beside the dialog leaves the focus inside it.
  huelle.addEventListener('mousedown', (e) => {
    if (e.target === huelle) e.preventDefault();
  });
  if (daneben) {
    huelle.addEventListener('click', (e) => {
      if (e.target === huelle) schliessen();
    });
  }
  document.body.append(huelle);
  const erstes = huelle.querySelector('input, select, textarea');
  if (erstes) erstes.focus();
  return huelle;
}

function dialogEinzeilig(el) {
  return el instanceof Element && el.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'submit', 'file'].includes(el.type);
}

// Tab from the last control goes to the first, Shift+Tab from the first to the last.
function dialogFokusHalten(huelle, e) {
  const teile = [...huelle.querySelectorAll('button, input, select, textarea, a[href]')].filter((el) => !el.disabled);
  if (teile.length === 0) return;
  const [erstes, letztes] = [teile[0], teile[teile.length - 1]];
  if (e.shiftKey ? document.activeElement === erstes : document.activeElement === letztes) {
    e.preventDefault();
    (e.shiftKey ? letztes : erstes).focus();
  }
}

function dialogSchliessen(id) {
  const alt = document.getElementById(id);
  if (alt) alt.remove();
  const ausloeser = dialogAusloeser.get(id);
  dialogAusloeser.delete(id);
  if (alt && ausloeser && ausloeser.isConnected && typeof ausloeser.focus === 'function') ausloeser.focus();
}

/**
 * A dialog that asks: resolves the `data-wahl` of the button chosen, or "abbrechen" on Escape
 * and on a click beside it.
 */
function dialogFrage(id, titel, inhalt, knoepfe, { klasse = '' } = {}) {
  return new Promise((resolve) => {
    const fertig = (wahl) => {
      dialogSchliessen(id);
      resolve(wahl);
    };
    const huelle = dialogZeigen(id, titel, inhalt, knoepfe, { klasse, schliessen: () => fertig('abbrechen'), daneben: true });
    huelle.addEventListener('click', (e) => {
      const knopf = e.target instanceof Element ? e.target.closest('[data-wahl]') : null;
      if (knopf) fertig(knopf.dataset.wahl);
    });
  });
}

/**
 * Asks before a step that changes or removes data, with buttons that name it ("Löschen",
 * "Abbrechen"); resolves true only for the step. "Abbrechen" has the focus, so that Enter alone
 * changes nothing. A blank line in `frage` starts a new paragraph.
 */
async function bestaetigen(frage, ja, { titel = 'Bitte bestätigen', gefahr = true } = {}) {
  const absaetze = String(frage).split(/\n\s*\n/).map((a) => html`<p>${a.trim()}</p>`);
  const antwort = dialogFrage('bestaetigenDialog', titel, html`${absaetze}`,
    html`<button type="button" class="btn" data-wahl="abbrechen">Abbrechen</button><button type="button" class="btn ${gefahr ? 'btn-danger' : 'btn-primary'}" data-wahl="ja">${ja}</button>`);
  const abbrechen = document.querySelector('#bestaetigenDialog [data-wahl="abbrechen"]');
  if (abbrechen) abbrechen.focus();
  return (await antwort) === 'ja';
}

/* ------------------------------------------------------------------ Lists filtered per keystroke */

// Such lists draw at most this many rows: the engine lays out a row of a list page in about a
// millisecond, and a page should be drawn within about a tenth of a second.
const ZEILEN_JE_SEITE = 50;

// The page each long list shows, by the id of the line under it, with the number of rows it
// was for: a list whose number changed (a search, a filter, a new record) starts on page one.
// A list outside the page's content (in a dialog) is drawn again by its own `neuZeichnen`.
const listenSeiten = new Map();

/**
 * The rows of the list whose line under it is `id` that its current page shows; a list whose
 * rows carry many form controls draws fewer of them (`groesse`).
 */
function listenSeite(id, zeilen, { neuZeichnen = null, groesse = ZEILEN_JE_SEITE } = {}) {
  const stand = listenSeiten.get(id);
  const letzte = Math.max(0, Math.ceil(zeilen.length / groesse) - 1);
  const seite = stand && stand.anzahl === zeilen.length ? Math.min(stand.seite, letzte) : 0;
  listenSeiten.set(id, { seite, anzahl: zeilen.length, neuZeichnen, groesse });
  return zeilen.slice(seite * groesse, (seite + 1) * groesse);
}

/**
 * The line under a list drawn by pages (see `listenSeite`): the rows not drawn and the buttons
 * to the pages before and after; nothing while the list fits on one page.
 */
function weitereTreffer(id, anzahl, rat = ' (Suche oder Filter eingrenzen)') {
  const { seite, groesse } = listenSeiten.get(id) || { seite: 0, groesse: ZEILEN_JE_SEITE };
  if (anzahl <= groesse) return '';
  const von = seite * groesse + 1;
  const bis = Math.min(anzahl, von + groesse - 1);
  const knopf = (schritt, text, aus) => html`<button type="button" class="btn btn-small" data-aktion="liste.blaettern" data-liste="${id}" data-schritt="${schritt}"${aus && html` disabled`}>${text}</button>`;
  return html`<div class="row listen-fuss"><p class="note" id="${id}">… und ${anzahl - (bis - von + 1)} weitere${rat}</p>
    <span class="spacer"></span><span class="note">Einträge ${von}–${bis} von ${anzahl}</span>
    ${knopf(-1, '‹ Vorherige', seite === 0)}${knopf(1, 'Nächste ›', bis >= anzahl)}</div>`;
}

/**
 * A search over `felder` of records: the lower-case text of a record is made on first use and
 * kept for the records of this drawing of the page, so that typing only compares strings. A
 * list page makes a new one each time it is drawn as a whole, which is after every edit.
 */
function suchIndex(felder) {
  const texte = new WeakMap();
  return (eintrag, suche) => {
    let text = texte.get(eintrag);
    if (text === undefined) {
      text = felder.map((f) => eintrag[f] || '').join(' ').toLowerCase();
      texte.set(eintrag, text);
    }
    return text.includes(suche);
  };
}

/* ------------------------------------------------------------------ Actions */

const AKTIONEN = {};

/** Registers a module's actions under `bereich`: data-aktion="bereich.name" runs `tabelle.name(el, event)`. */
function aktionenAnmelden(bereich, tabelle) {
  AKTIONEN[bereich] = Object.assign(AKTIONEN[bereich] || {}, tabelle);
}

function aktionFinden(el, merkmal) {
  const [bereich, name] = String(el.getAttribute(merkmal) || '').split('.');
  const tabelle = AKTIONEN[bereich];
  return tabelle && typeof tabelle[name] === 'function' ? tabelle[name] : null;
}

// The buttons under a list drawn by pages.
aktionenAnmelden('liste', {
  blaettern(el) {
    const id = el.dataset.liste;
    const { schritt } = el.dataset;
    const stand = listenSeiten.get(id);
    if (!stand) return;
    stand.seite = Math.max(0, stand.seite + Number(schritt));
    (stand.neuZeichnen || render)();
    // The focus stays on the button pressed, or goes to the other one at the first or last page.
    const knoepfe = [...document.querySelectorAll(`[data-aktion="liste.blaettern"][data-liste="${id}"]`)];
    const ziel = knoepfe.find((k) => k.dataset.schritt === schritt && !k.disabled) || knoepfe.find((k) => !k.disabled);
    if (ziel) ziel.focus();
  },
});

// Runs at once (so that `dirty` is set before the event goes on); a failure, also a later one
// of an async action, is a red notice. A button whose work goes on (a document, a save, a
// question) is busy until it ends: a second click would start the work twice.
// How many actions' work still runs; the page is at rest when none does and its saves are done.
let laufendeAktionen = 0;

function aktionAusfuehren(fn, el, event) {
  const fehler = (e) => toast(`Aktion fehlgeschlagen: ${fehlerText(e)}`, true);
  try {
    const ergebnis = fn(el, event);
    if (ergebnis && typeof ergebnis.then === 'function') {
      const knopf = el.tagName === 'BUTTON' ? el : null;
      if (knopf) knopfBeschaeftigt(knopf, true);
      laufendeAktionen += 1;
      ergebnis.catch(fehler).finally(() => {
        laufendeAktionen -= 1;
        if (knopf) knopfBeschaeftigt(knopf, false);
      });
    }
  } catch (e) {
    fehler(e);
  }
}

// Busy, not disabled: a disabled button would lose the focus, which a dialog it opened
// gives back to it when it closes.
function knopfBeschaeftigt(knopf, beschaeftigt) {
  if (beschaeftigt) {
    knopf.setAttribute('aria-busy', 'true');
    knopf.setAttribute('aria-disabled', 'true');
  } else {
    knopf.removeAttribute('aria-busy');
    knopf.removeAttribute('aria-disabled');
  }
  langeArbeit(knopf, beschaeftigt);
}

// Work that goes on for more than a second says so at the bottom of the window, with a moving
// bar, since a button's own mark is easily missed. Not while a dialog is open: then the work is
// a question the user answers. `langeArbeiten` holds each busy button's timer and whether it
// is shown.
const LANGE_ARBEIT_MS = 1000;
const langeArbeiten = new Map();

function langeArbeit(knopf, beschaeftigt) {
  const bisher = langeArbeiten.get(knopf);
  if (bisher) clearTimeout(bisher.timer);
  langeArbeiten.delete(knopf);
  if (beschaeftigt) {
    const lauf = { sichtbar: false };
    lauf.timer = setTimeout(() => {
      lauf.timer = null;
      lauf.sichtbar = !document.querySelector('.modal-backdrop');
      if (lauf.sichtbar) fortschrittZeigen();
    }, LANGE_ARBEIT_MS);
    langeArbeiten.set(knopf, lauf);
  } else if (bisher && bisher.sichtbar) {
    fortschrittZeigen();
  }
}

function fortschrittZeigen() {
  const el = document.getElementById('fortschritt');
  if (!el) return;
  const sichtbar = [...langeArbeiten].filter(([, lauf]) => lauf.sichtbar).map(([knopf]) => knopf);
  el.hidden = sichtbar.length === 0;
  const name = sichtbar.length ? (sichtbar.at(-1).getAttribute('aria-label') || sichtbar.at(-1).textContent).trim() : '';
  el.querySelector('.fortschritt-text').textContent = name ? `„${name}“ läuft … bitte warten` : '';
}

/** A field's value: checked for a check box, the ISO date of a date field, a number for number fields when `zahlen`. */
function feldWert(el, { zahlen = false } = {}) {
  if (el.type === 'checkbox') return el.checked;
  if (el.dataset.datum === 'zeit') return zeitAusText(el.value).wert;
  if (el.hasAttribute('data-datum')) return datumAusText(el.value).iso;
  if (el.type === 'number' && zahlen) return el.value === '' ? 0 : Number(el.value);
  return el.value;
}

function beiKlick(event) {
  const el = event.target instanceof Element ? event.target.closest('[data-aktion]') : null;
  if (!el || el.disabled || el.getAttribute('aria-busy') === 'true') return;
  const fn = aktionFinden(el, 'data-aktion');
  if (fn) aktionAusfuehren(fn, el, event);
}

// Text is taken as it is typed (or when the field is left, with data-nach-aenderung); selects
// and check boxes when they change. A field's data-live action runs at every input, so that the
// record holds what is typed at once, also where the field saves only when it is left.
function beiEingabe(event) {
  const live = event.type === 'input' && event.target instanceof Element ? event.target.closest('[data-live]') : null;
  const liveFn = live && aktionFinden(live, 'data-live');
  if (liveFn) aktionAusfuehren(liveFn, live, event);
  const el = event.target instanceof Element ? event.target.closest('[data-eingabe]') : null;
  if (!el) return;
  if (el.hasAttribute('data-datum')) {
    const datumFn = datumFeldPruefen(el, event.type === 'change') && aktionFinden(el, 'data-eingabe');
    if (datumFn) aktionAusfuehren(datumFn, el, event);
    return;
  }
  const text = el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' && el.type !== 'checkbox' && el.type !== 'radio');
  const sofort = text && !el.hasAttribute('data-nach-aenderung');
  if ((event.type === 'input') !== sofort) return;
  const fn = aktionFinden(el, 'data-eingabe');
  if (fn) aktionAusfuehren(fn, el, event);
}

/** The one set of listeners of a page area: clicks and input reach the action tables. */
function seitenEreignisseAnmelden(bereich) {
  bereich.addEventListener('click', beiKlick);
  bereich.addEventListener('input', beiEingabe);
  bereich.addEventListener('change', beiEingabe);
}

/* ------------------------------------------------------------------ Focus across a redraw */

// The field being typed in, described by what identifies it in the markup.
function fokusMerken(bereich) {
  const el = document.activeElement;
  if (!el || !bereich.contains(el) || !['INPUT', 'TEXTAREA', 'SELECT'].includes(el.tagName)) return null;
  // The assistant's mark is set after drawing: a field drawn anew has not got it yet.
  const merkmale = [...el.attributes].filter((a) => a.name === 'id' || (a.name.startsWith('data-') && a.name !== 'data-ki-done') || a.name === 'name');
  if (merkmale.length === 0) return null;
  const selektor = el.tagName.toLowerCase() + merkmale.map((a) => `[${a.name}="${a.value.replace(/["\\]/g, '\\$&')}"]`).join('');
  let auswahl = null;
  try {
    auswahl = [el.selectionStart, el.selectionEnd, el.selectionDirection];
  } catch {
    // Fields without a caret (number, date, select) keep only the focus.
  }
  return { selektor, auswahl };
}

function fokusWiederherstellen(bereich, fokus) {
  if (!fokus) return;
  const el = bereich.querySelector(fokus.selektor);
  if (!el) return;
  el.focus();
  if (fokus.auswahl && fokus.auswahl[0] !== null && typeof el.setSelectionRange === 'function') {
    try {
      el.setSelectionRange(...fokus.auswahl);
    } catch {
      // See fokusMerken.
    }
  }
}

/* ------------------------------------------------------------------ Saving from a page */

/**
 * Saves with an audit note and reports a failure as a red notice instead of rejecting; true
 * only when the file was written.
 */
/**
 * A document from an editor: saves what is on screen under `notiz`, then runs `schreiben`
 * (which resolves whether a file was written). Where this workstation may not write the data
 * file, nothing is saved and the document is still written from the screen. A failed save
 * writes no document: it would show what the file does not hold.
 */
async function dokumentAusEditor(notiz, schreiben) {
  const nurLesen = (await schreibSperre('')) || START_STOERUNG.speichernGesperrt || START_STOERUNG.leereDatei;
  if (!nurLesen && !(await saveDbMitMeldung(notiz))) return false;
  const geschrieben = await schreiben();
  if (nurLesen && geschrieben) toast('Nur-Lese-Modus: Dokument geschrieben, Änderungen nicht gespeichert.');
  return geschrieben;
}

/** The notice of an export that failed; the catch handler of every document button. */
function exportFehler(e) {
  toast(`Export fehlgeschlagen: ${fehlerText(e)}`, true);
}

/** Saves as saveDb does; a failure is a red notice here. Resolves whether the file was written. */
async function saveDbMitMeldung(notiz, optionen) {
  try {
    return await saveDb(notiz, optionen);
  } catch (e) {
    toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true);
    return false;
  }
}
