'use strict';
/* global emptyDb, toast */
// Offers: APP_VERSION, SCHEMA_VERSION, AUDIT_MAX, db, currentModule, currentEditor, dirty,
//   DESKTOP_HOST, START_STOERUNG, zweistellig, zeichenfolge, datumText, today, nowIso, nowStamp,
//   ortszeit, datumDeutsch, esc, istObjekt, firmenName, GEERBTE_NAMEN, eigen, leer, gefuellt, alsText,
//   fehlerText, SPAETE_NAMEN, spaet, hookVorhanden, hookAufrufen, BROWSER_FALLBACK,
//   browserFallback, hostObjekt, invoke, hostHttpGet, BROWSER_ANFRAGEN, hostModellAnfrage,
//   hostHttpAbbrechen, linkOeffnen, ordnerWaehlen, BIBLIOTHEKEN, bibliothekLaeuft, skriptLaden,
//   stilLaden, bibliothekLaden, dbDirArg.
/* ------------------------------------------------------------------ Constants and state */
// The frame's state and the helpers every piece uses: dates, escaping, emptiness, the names of
// later scripts, and the one door to the host.

const APP_VERSION = '2026.4.5';
const SCHEMA_VERSION = '1.0.0';
const AUDIT_MAX = 500;

let db = emptyDb();
let currentModule = 'dashboard';
let currentEditor = null;
let dirty = false;
const DESKTOP_HOST = typeof window.__HOST__ !== 'undefined' || typeof window.__HOST_INTERNALS__ !== 'undefined';

// What start-up found wrong with the data file, shown above every page. While
// `speichernGesperrt` holds a reason, no save may replace the file on disk.
// What went wrong at start: the notice, why saves are refused, whether the data file was empty
// (then only a save the user asks for replaces it), the backup to offer, a failed daily backup.
const START_STOERUNG = { meldung: '', speichernGesperrt: '', leereDatei: false, sicherung: '', sicherungFehler: '' };

/* ------------------------------------------------------------------ Dates and text */

function zweistellig(n) {
  return String(n).padStart(2, '0');
}

/**
 * The order of two texts by their characters, for sorting ISO dates and ids: much cheaper than
 * `localeCompare`, which a list of thousands would pay for at every drawing.
 */
function zeichenfolge(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

/** A local date as YYYY-MM-DD. */
function datumText(d) {
  return `${d.getFullYear()}-${zweistellig(d.getMonth() + 1)}-${zweistellig(d.getDate())}`;
}

function today() {
  return datumText(new Date());
}

function nowIso() {
  return new Date().toISOString();
}

function nowStamp() {
  return nowIso().replace(/[:.]/g, '-').replace('Z', '');
}

// A stored UTC time stamp as local date and time ("TT.MM.JJJJ HH:MM"); other text as it is.
function ortszeit(ts) {
  const d = new Date(String(ts || ''));
  if (!ts || Number.isNaN(d.getTime())) return String(ts || '');
  return `${zweistellig(d.getDate())}.${zweistellig(d.getMonth() + 1)}.${d.getFullYear()} ${zweistellig(d.getHours())}:${zweistellig(d.getMinutes())}`;
}

/**
 * A stored date or instant as German text: "TT.MM.JJJJ" for a calendar date, with the local time
 * ("TT.MM.JJJJ, HH:MM Uhr") for an instant; other text as it is.
 */
function datumDeutsch(wert) {
  const text = alsText(wert).trim();
  const tag = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (tag) return `${tag[3]}.${tag[2]}.${tag[1]}`;
  const d = /^\d{4}-\d{2}-\d{2}T/.test(text) ? new Date(text) : null;
  if (!d || Number.isNaN(d.getTime())) return text;
  return `${zweistellig(d.getDate())}.${zweistellig(d.getMonth() + 1)}.${d.getFullYear()}, ${zweistellig(d.getHours())}:${zweistellig(d.getMinutes())} Uhr`;
}

function esc(s) {
  if (s === null || s === undefined) return '';
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

function istObjekt(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/** The company's name as typed, trimmed; "" when none is set. */
function firmenName() {
  return db && istObjekt(db.firma) && typeof db.firma.name === 'string' ? db.firma.name.trim() : '';
}

// Names every object inherits: as keys from outside (a data file, a snapshot) they would reach
// the object's prototype instead of an entry.
const GEERBTE_NAMEN = ['__proto__', 'constructor', 'prototype'];

/** The entry of `obj` under a key that comes from outside; only its own entries count. */
function eigen(obj, key) {
  return obj !== null && typeof obj === 'object' && Object.hasOwn(obj, key) ? obj[key] : undefined;
}

/** Nothing given: missing, false, blank text, an empty list or an object without keys. */
function leer(v) {
  if (v === undefined || v === null || v === false) return true;
  if (typeof v === 'string') return v.trim() === '';
  if (Array.isArray(v)) return v.length === 0;
  if (istObjekt(v)) return Object.keys(v).length === 0;
  return false;
}

function gefuellt(v) {
  return !leer(v);
}

/** A stored value as text: a text as it is, a number written out, anything else empty. */
function alsText(v) {
  return typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '';
}

function fehlerText(e) {
  if (typeof e === 'string') return e;
  return e && e.message ? e.message : String(e);
}

/* ------------------------------------------------------------------ Names of later scripts */

/**
 * Every name the frame looks up at the moment of use, because a later script defines it,
 * with the area that brings it. Lookups of a name not listed here throw: an area that lands
 * under other names is found by the page tests, not by a user whose button stays grey.
 */
const SPAETE_NAMEN = {
  sysDirArg: 'System', sysInit: 'System', sysDataDir: 'System', sysVorSchreiben: 'System', renderEinstellungen: 'System',
  ablageRenderPanel: 'Ablage', ablageOeffnen: 'Ablage', instRenderPanel: 'Beispieldaten',
  openVorlagenPicker: 'Vorlagen', applyVvzVorlage: 'Vorlagen', vvzWerkzeugKnoepfe: 'Vorlagen-Import', renderVorlagen: 'Word-Vorlagen',
  renderDsfaList: 'DSFA', renderDsfaEditor: 'DSFA', dsfaAusVerarbeitung: 'DSFA',
  renderAdv: 'Auftragsverarbeiter', renderAvEditor: 'Auftragsverarbeiter',
  LOESCHREGEL_KATALOG: 'Löschkonzept', loeschregelEffective: 'Löschkonzept', renderLoeschkonzept: 'Löschkonzept', vorrangTiaAnonymEnsureSchema: 'Löschkonzept',
  loeschregelEffectiveMitVorrang: 'Löschkonzept', loeschKonfliktRadar: 'Löschkonzept', renderLoeschTabKonflikt: 'Löschkonzept',
  renderVvzTabAnonymisierung: 'Anonymisierung', renderAvTabTia: 'TIA', richGueltigesHtml: 'Rich-Text',
  renderRisikoTomTabRisiko: 'Risiko-Register', renderRisikoTomTabMatrix: 'Risiko-Register',
  writePdfFromDocxParts: 'PDF',
  renderLeitlinien: 'Leitlinien', leitlinienHinweiseEnsureSchema: 'Leitlinien', renderHinweise: 'Hinweise',
  renderMitarbeiter: 'Mitarbeiter', renderMitarbeiterEditor: 'Mitarbeiter', renderSchulungEditor: 'Mitarbeiter', personenEreignisseEnsureSchema: 'Mitarbeiter',
  anfrageOffen: 'Betroffenenrechte', anfrageWirksameFrist: 'Betroffenenrechte', tabelleAnfragen: 'Betroffenenrechte',
  tabelleVorfaelle: 'Vorfälle', tabelleMitarbeiter: 'Mitarbeiter',
  vorfallOffen: 'Vorfälle', vorfallGemeldet: 'Vorfälle', vorfallCountdown: 'Vorfälle',
  mitLetztenSchulungen: 'Mitarbeiter', mitarbeiterAktiv: 'Mitarbeiter', maName: 'Mitarbeiter', naechsteSchulung: 'Mitarbeiter', verpflichtungOffen: 'Mitarbeiter',
  renderAuskunft: 'Betroffenenrechte', renderAnfrageEditor: 'Betroffenenrechte', BETROFFENENRECHTE_ARTEN: 'Betroffenenrechte', exportAuskunftsantwort: 'Betroffenenrechte',
  renderVorfaelle: 'Vorfälle', renderVorfallEditor: 'Vorfälle', exportMeldungArt33: 'Vorfälle', exportInfoArt34: 'Vorfälle', renderBerichte: 'Berichte', dsbMeldungEnsureSchema: 'Selbstcheck-Historie',
  archiveSelbstcheck: 'Selbstcheck-Historie', renderSelbstcheckHistorieSVG: 'Selbstcheck-Historie', renderOrgaTabDsbMeldung: 'DSB-Meldung',
  appendLlmSettings: 'KI',
  detectMasterMode: 'Master', renderMasterSidebar: 'Master', appendMasterSettings: 'Master', renderMasterDashboard: 'Master', renderMasterView: 'Master',
};

/** A function of a later script, or undefined while that script is not there. */
function spaet(name) {
  if (!(name in SPAETE_NAMEN)) throw new Error(`${name} steht nicht in SPAETE_NAMEN`);
  const fn = window[name];
  return typeof fn === 'function' ? fn : undefined;
}

function hookVorhanden(name) {
  return spaet(name) !== undefined;
}

// Calls a page-wide function of a later script when it exists.
function hookAufrufen(name, ...args) {
  const fn = spaet(name);
  return fn ? fn(...args) : undefined;
}

/* ------------------------------------------------------------------ The door to the host */

// Without the host (a plain browser) the page keeps its data in memory only.
const BROWSER_FALLBACK = { gespeichert: null };

function browserFallback(cmd, args) {
  switch (cmd) {
    case 'load_db': return BROWSER_FALLBACK.gespeichert;
    case 'save_db': BROWSER_FALLBACK.gespeichert = args.data; return undefined;
    case 'os_user': return 'dev-user';
    case 'new_uuid': return crypto.randomUUID();
    case 'base_path': return '(Browser-Fallback)';
    case 'db_backup': case 'take_backup': return '{"created":false,"reason":"browser"}';
    case 'db_list_backups': return '{"daily":[],"prerestore":[]}';
    case 'db_restore': throw new Error('Wiederherstellung nur in der Desktop-Fassung');
    case 'read_lock': return null;
    case 'write_lock': case 'clear_lock': case 'open_path': return undefined;
    case 'write_export': return '(Browser: kein Export)';
    default:
      // The command's name only: arguments may hold a secret (secret_set) or a whole data file.
      console.warn('Kein Host für', cmd);
      return null;
  }
}

// The bridge objects of the window shell; nothing else in the page touches them.
function hostObjekt() {
  return window.__HOST__ || null;
}

/** The only way the page calls host commands. */
function invoke(cmd, args) {
  const argumente = args || {};
  if (DESKTOP_HOST) {
    const host = window.__HOST__ && window.__HOST__.core ? window.__HOST__.core : window.__HOST_INTERNALS__;
    return host.invoke(cmd, argumente);
  }
  return new Promise((resolve) => resolve(browserFallback(cmd, argumente)));
}

/**
 * GET through the host's allow-listed HTTP client, else the engine's fetch. Resolves
 * { status, text() } as either gives it.
 */
function hostHttpGet(url) {
  const host = hostObjekt();
  if (host && host.http && typeof host.http.fetch === 'function') return host.http.fetch(url, { method: 'GET' });
  return window.fetch(url, { method: 'GET' });
}

// Requests a browser runs, by ticket, so that they too can be called off.
const BROWSER_ANFRAGEN = new Map();

/**
 * One request to a model server, a POST with a JSON body or a GET: through the host in the
 * desktop window (it sends no Origin, which such servers refuse), else the engine's fetch.
 * Resolves { status, body }; rejects when no answer came. `ticket` names it for
 * `hostHttpAbbrechen`.
 */
async function hostModellAnfrage(url, { method = 'POST', headers = {}, body = '', ticket = '' } = {}) {
  const host = hostObjekt();
  if (host && host.http && typeof host.http.model === 'function') return host.http.model(url, { method, headers, body, ticket });
  const abbruch = new AbortController();
  if (ticket) BROWSER_ANFRAGEN.set(ticket, abbruch);
  try {
    const antwort = await window.fetch(url, { method, headers, body: method === 'GET' ? undefined : body, signal: abbruch.signal });
    return { status: antwort.status, body: await antwort.text() };
  } finally {
    if (BROWSER_ANFRAGEN.get(ticket) === abbruch) BROWSER_ANFRAGEN.delete(ticket);
  }
}

/** Calls off the model request of that ticket: its connection closes, its answer never comes. */
function hostHttpAbbrechen(ticket) {
  const host = hostObjekt();
  if (host && host.http && typeof host.http.cancel === 'function') return host.http.cancel(ticket).catch(() => undefined);
  const abbruch = BROWSER_ANFRAGEN.get(ticket);
  if (abbruch) abbruch.abort();
  return Promise.resolve();
}

/** Opens a web address in the system browser; a failure is a red notice naming the address. */
function linkOeffnen(url) {
  const fehler = () => toast(`Link konnte nicht geöffnet werden: ${url}`, true);
  try {
    const host = hostObjekt();
    if (host && host.opener) host.opener.openUrl(url).catch(fehler);
    else window.open(url, '_blank', 'noopener');
  } catch {
    fehler();
  }
}

/** The host's folder dialog: the chosen path, or null when cancelled; rejects without host. */
function ordnerWaehlen(titel) {
  const host = hostObjekt();
  if (!host || !host.dialog || typeof host.dialog.open !== 'function') {
    return Promise.reject(new Error('Ordnerauswahl steht nur in der Desktop-Fassung zur Verfügung.'));
  }
  return host.dialog.open({ directory: true, multiple: false, title: titel });
}

/* ------------------------------------------------------------------ Libraries on first use */

// The document libraries are embedded like every asset but loaded only when a document is
// made: a window that makes none never holds them. Each entry: its scripts in order, and the
// global that shows it is there.
const BIBLIOTHEKEN = {
  jszip: { skripte: ['vendor/jszip.min.js'], global: 'JSZip' },
  jspdf: { skripte: ['vendor/jspdf.umd.min.js'], global: 'jspdf' },
  purify: { skripte: ['vendor/purify.min.js'], global: 'DOMPurify' },
  quill: { skripte: ['vendor/quill.js'], global: 'Quill', stile: ['vendor/quill.snow.css'] },
};
const bibliothekLaeuft = {};

function skriptLaden(src) {
  return new Promise((resolve, reject) => {
    const el = document.createElement('script');
    el.src = src;
    el.onload = () => resolve();
    el.onerror = () => reject(new Error(`Die Programmbibliothek ${src} konnte nicht geladen werden.`));
    document.head.append(el);
  });
}

// A library's style sheet, once.
function stilLaden(href) {
  if (document.querySelector(`link[href="${href}"]`)) return;
  const el = document.createElement('link');
  el.rel = 'stylesheet';
  el.href = href;
  document.head.append(el);
}

/** Loads a library once (later calls share the first load); resolves when it can be used. */
function bibliothekLaden(name) {
  const b = BIBLIOTHEKEN[name];
  for (const href of b.stile || []) stilLaden(href);
  if (window[b.global]) return Promise.resolve();
  if (!bibliothekLaeuft[name]) {
    bibliothekLaeuft[name] = b.skripte.reduce((kette, src) => kette.then(() => skriptLaden(src)), Promise.resolve())
      .catch((e) => {
        delete bibliothekLaeuft[name];
        throw e;
      });
  }
  return bibliothekLaeuft[name];
}

function dbDirArg(extra) {
  if (hookVorhanden('sysDirArg')) return hookAufrufen('sysDirArg', extra);
  return extra || {};
}
