'use strict';
/* global RISIKO_KATEGORIEN, TOM_KATALOG, SCHUTZKLASSEN, KLASSIFIZIERUNGS_KATALOG, TOM_KATEGORIEN, TOM_PRINZIPIEN, TOM_STATUS, VVZ_RECHTSGRUNDLAGEN, VVZ_DATENKATEGORIEN, VVZ_BETROFFENE, VVZ_EMPFAENGER_KATEGORIEN, getSetPath, setPath */
// Provided by later scripts when they are present:
/* global BETROFFENENRECHTE_ARTEN, sysDataDir, vvzVorlageAnwenden, vorlagenPickerOeffnen,
   LOESCHREGELN_KATALOG, loeschregelEffective, anonymRenderTab, dsfaAusVerarbeitung */
// The frame: database schema and migrations, persistence and start-up, navigation, the
// dashboard and the notices.

/* ------------------------------------------------------------------ Constants and state */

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
const START_STOERUNG = { meldung: '', speichernGesperrt: '' };

/* ------------------------------------------------------------------ Small helpers */

function today() {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

function nowIso() {
  return new Date().toISOString();
}

function nowStamp() {
  return nowIso().replace(/[:.]/g, '-').replace('Z', '');
}

function esc(s) {
  if (s === null || s === undefined) return '';
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

// Calls a page-wide function of a later script when it exists.
function hookAufrufen(name, ...args) {
  const fn = window[name];
  return typeof fn === 'function' ? fn(...args) : undefined;
}

function hookVorhanden(name) {
  return typeof window[name] === 'function';
}

/* ------------------------------------------------------------------ Schema (emptyDb, completion) */

function emptyMeta() {
  return {
    schema_version: SCHEMA_VERSION,
    app_version: APP_VERSION,
    last_modified: nowIso(),
    last_modified_by: '',
    kunden_id: '',
    dsb_ready: false,
    product_edition: 'standalone',
  };
}

function emptyFirma() {
  return {
    name: '', rechtsform: '', hrb: '', amtsgericht: '', ust_id: '', steuernummer: '', branche: '',
    mitarbeiter_anzahl: 0,
    anschrift: { strasse: '', plz: '', ort: '', bundesland: '', land: 'DE' },
    kontakt: { telefon: '', email: '', web: '' },
    verantwortlicher: { name: '', funktion: 'Geschäftsführer', email: '', telefon: '' },
    dsb: { typ: 'extern', name: '', ansprechpartner: '', anschrift: '', email: '', telefon: '', bestellung_am: '', fachkunde_nachweis: '' },
    aufsichtsbehoerde: { name: '', anschrift: '', telefon: '', email: '', web: '' },
    aufsichtsbehoerde_id: '',
    aufsichtsbehoerde_override: null,
    dsb_meldung_status: 'offen',
    weitere_rollen: [],
  };
}

function emptySelbstcheck() {
  return { antworten: {}, letzte_pruefung: '', notiz: '' };
}

/** A new database; every call returns fresh objects. */
function emptyDb() {
  return {
    loeschregeln_vorrang: {},
    meta: emptyMeta(),
    firma: emptyFirma(),
    verarbeitungen: [],
    datenkategorien: [],
    risikoanalysen: [],
    'tom_maßnahmen': [],
    adv_vertraege: [],
    datenschutzhinweise: [],
    einwilligungen: [],
    auskunftsanfragen: [],
    dsfa: [],
    vorfaelle: [],
    loeschregeln: [],
    mitarbeiter: [],
    schulungen: [],
    verpflichtungen: [],
    leitlinien: [],
    jahresberichte: [],
    selbstchecks: [],
    audit_log: [],
    klassifizierungen: {},
    toms: {},
    risiko_register: [],
    avs: [],
    loeschregeln_overrides: {},
    selbstcheck: emptySelbstcheck(),
  };
}

/**
 * Completes a parsed data file: missing meta, customer id and company, and every missing
 * top-level key. Present keys are never replaced. Throws when `daten` is not an object.
 */
async function dbVervollstaendigen(daten, neueUuid) {
  if (!daten || typeof daten !== 'object' || Array.isArray(daten)) {
    throw new Error('Die Datendatei enthält kein Objekt');
  }
  if (!daten.meta || typeof daten.meta !== 'object') daten.meta = emptyMeta();
  if (!daten.meta.kunden_id) daten.meta.kunden_id = await neueUuid();
  if (!daten.firma) daten.firma = emptyFirma();
  const vorlage = emptyDb();
  for (const key of Object.keys(vorlage)) {
    if (daten[key] === undefined) daten[key] = vorlage[key];
  }
  return daten;
}

/* ------------------------------------------------------------------ Record migrations */

function istObjekt(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function leer(v) {
  return v === undefined || v === null || String(v).trim() === '';
}

function jedesObjekt(liste, fn) {
  if (!Array.isArray(liste)) return;
  for (const eintrag of liste) if (istObjekt(eintrag)) fn(eintrag);
}

function migriereVerarbeitungen() {
  jedesObjekt(db.verarbeitungen, (v) => {
    if (leer(v.zweck_beschreibung) && !leer(v.zweck)) v.zweck_beschreibung = v.zweck;
    if (leer(v.rechtsgrundlage_erlaeuterung) && !leer(v.rechtsgrundlage_text)) v.rechtsgrundlage_erlaeuterung = v.rechtsgrundlage_text;
    if (leer(v.loeschfrist_text) && !leer(v.aufbewahrung)) v.loeschfrist_text = v.aufbewahrung;
    if (leer(v.empfaenger_bemerkung) && Array.isArray(v.empfaenger) && v.empfaenger.length > 0) {
      v.empfaenger_bemerkung = v.empfaenger.join(', ');
    }
  });
}

const ALTE_ANFRAGE_ARTEN = {
  auskunft_art15: 'auskunft',
  berichtigung_art16: 'berichtigung',
  loeschung_art17: 'loeschung',
  einschraenkung_art18: 'einschraenkung',
  uebertragbarkeit_art20: 'uebertragbarkeit',
  widerspruch_art21: 'widerspruch',
};

function migriereAnfragen() {
  // The request-type catalogue belongs to a later script; it is read now, not at load time.
  const katalog = typeof BETROFFENENRECHTE_ARTEN !== 'undefined' && Array.isArray(BETROFFENENRECHTE_ARTEN)
    ? BETROFFENENRECHTE_ARTEN.map((a) => a.key) : [];
  jedesObjekt(db.auskunftsanfragen, (a) => {
    if (!leer(a.art) && !katalog.includes(a.art)) {
      const neu = ALTE_ANFRAGE_ARTEN[a.art] || String(a.art).replace(/_art\d+$/, '');
      if (katalog.includes(neu)) a.art = neu;
    }
    if (!Array.isArray(a.verarbeitungen_ids)) a.verarbeitungen_ids = Array.isArray(a.verarbeitungen) ? a.verarbeitungen.slice() : [];
    if (!istObjekt(a.absender)) a.absender = {};
    if (leer(a.absender.name) && !leer(a.betroffener)) a.absender.name = a.betroffener;
    if (leer(a.absender.anschrift) && !leer(a.kontakt)) a.absender.anschrift = a.kontakt;
    if (leer(a.eingang_datum) && !leer(a.eingegangen_am)) a.eingang_datum = a.eingegangen_am;
  });
}

function migriereVorfaelle() {
  jedesObjekt(db.vorfaelle, (v) => {
    if (leer(v.beschreibung) && !leer(v.titel)) v.beschreibung = v.titel;
    if (leer(v.ursache) && !leer(v.typ)) v.ursache = v.typ;
    if (!Array.isArray(v.betroffen_verarbeitungen_ids)) v.betroffen_verarbeitungen_ids = [];
    if (!Array.isArray(v.schaden_kategorien)) v.schaden_kategorien = [];
  });
}

function migriereDsfa() {
  jedesObjekt(db.dsfa, (d) => {
    if (!istObjekt(d.schwellwert)) {
      d.schwellwert = {
        kriterien: Array.isArray(d.schwellwert_kriterien) ? d.schwellwert_kriterien : [],
        ergebnis: d.schwellwert_ueberschritten ? 'pflicht' : '',
      };
    }
    if (!Array.isArray(d.schwellwert.kriterien)) d.schwellwert.kriterien = [];
    if (!istObjekt(d.beschreibung)) {
      d.beschreibung = { zweck: '', datenfluss: '', betroffene: '', daten: '', empfaenger: '', speicherdauer: '' };
    }
    if (!istObjekt(d.notwendigkeit)) {
      d.notwendigkeit = { rechtsgrundlage: '', zweckbindung: '', minimierung: '', transparenz: '', betroffenenrechte: '' };
    }
    if (!Array.isArray(d.risiken)) d.risiken = [];
    if (!Array.isArray(d.massnahmen)) d.massnahmen = Array.isArray(d.massnahmen_ids) ? d.massnahmen_ids : [];
    if (!istObjekt(d.freigabe)) d.freigabe = {};
    if (leer(d.freigabe.pruefer_dsb)) d.freigabe.pruefer_dsb = { name: '', am: d.dsb_konsultiert_am || '' };
    if (leer(d.freigabe.pruefer_gf)) d.freigabe.pruefer_gf = { name: '', am: d.geschaeftsfuehrung_freigabe_am || '' };
  });
}

function migriereAltschemata() {
  migriereVerarbeitungen();
  migriereAnfragen();
  migriereVorfaelle();
  migriereDsfa();
}

// Each step only adds what is missing; one that throws is reported and the next one still runs.
function schritteAusfuehren(schritte) {
  for (const [name, schritt] of schritte) {
    try {
      schritt();
    } catch (e) {
      console.warn(`Schritt ${name} fehlgeschlagen:`, e);
    }
  }
}

/** The schema steps of the later scripts (when present), then the record migrations. */
function schemaKette() {
  schritteAusfuehren([
    ...['personenEreignisseEnsureSchema', 'leitlinienHinweiseEnsureSchema', 'dsbMeldungEnsureSchema', 'vorrangTiaAnonymEnsureSchema']
      .filter(hookVorhanden).map((name) => [name, () => hookAufrufen(name)]),
    ['migriereAltschemata', migriereAltschemata],
  ]);
}

/* ------------------------------------------------------------------ Record ids */

/**
 * The next id of a collection: prefix, "-" and a number of at least four digits, one above
 * both the largest number present and the highest ever handed out (kept per prefix in
 * `db.meta.id_hoechststand`), so that a deleted record's id never comes back while other
 * records may still point at it. Ids of another form (a draft's "v_…") count as 0.
 */
function neueId(prefix, sammlung) {
  const muster = new RegExp(`^${prefix.replace(/[^A-Za-z0-9]/g, '\\$&')}-(\\d+)$`);
  let hoechste = 0;
  for (const eintrag of Array.isArray(sammlung) ? sammlung : []) {
    const treffer = istObjekt(eintrag) ? muster.exec(String(eintrag.id || '')) : null;
    if (treffer) hoechste = Math.max(hoechste, Number(treffer[1]));
  }
  if (!istObjekt(db.meta.id_hoechststand)) db.meta.id_hoechststand = {};
  const marke = Number(db.meta.id_hoechststand[prefix]);
  if (Number.isFinite(marke)) hoechste = Math.max(hoechste, marke);
  const n = hoechste + 1;
  db.meta.id_hoechststand[prefix] = n;
  return `${prefix}-${String(n).padStart(4, '0')}`;
}

/* ------------------------------------------------------------------ Host calls */

// Without the host (a plain browser) the page keeps its data in memory only.
const BROWSER_FALLBACK = { gespeichert: null };

function browserFallback(cmd, args) {
  switch (cmd) {
    case 'load_db': return BROWSER_FALLBACK.gespeichert;
    case 'save_db': BROWSER_FALLBACK.gespeichert = args.data; return undefined;
    case 'os_user': return 'dev-user';
    case 'new_uuid': return crypto.randomUUID();
    case 'base_path': return '(Browser-Fallback)';
    case 'db_backup': return '{"created":false,"reason":"browser"}';
    case 'db_list_backups': return '{"daily":[],"prerestore":[]}';
    case 'db_restore': throw new Error('Wiederherstellung nur in der Desktop-Fassung');
    case 'read_lock': return null;
    case 'write_lock': case 'clear_lock': case 'open_path': return undefined;
    case 'write_export': return '(Browser: kein Export)';
    default:
      console.warn('Kein Host für', cmd, args);
      return null;
  }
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

function dbDirArg(extra) {
  if (hookVorhanden('sysDirArg')) return hookAufrufen('sysDirArg', extra);
  return extra || {};
}

/* ------------------------------------------------------------------ Loading and saving */

function fehlerText(e) {
  if (typeof e === 'string') return e;
  return e && e.message ? e.message : String(e);
}

/** Loads the data file into `db`, or starts a new database when there is none. */
async function loadDb() {
  const raw = await invoke('load_db', dbDirArg());
  const neueUuid = () => invoke('new_uuid');
  if (typeof raw === 'string' && raw !== '') {
    try {
      db = await dbVervollstaendigen(JSON.parse(raw), neueUuid);
      return;
    } catch (e) {
      console.warn('DB parse', e);
      // The engine's parser speaks English; the notice says in German which file is affected.
      const grund = e instanceof SyntaxError
        ? `die Datei privanto-data.json enthält kein gültiges JSON; technische Angabe: ${e.message}` : fehlerText(e);
      await unlesbareDateiSichern(grund);
    }
    db = emptyDb();
    db.meta.kunden_id = await neueUuid();
    return;
  }
  db = emptyDb();
  db.meta.kunden_id = await neueUuid();
  db.meta.last_modified_by = (await invoke('os_user')) || '';
}

// An unreadable data file is kept as a copy before the page works on an empty database; when
// no copy can be made, the page does not save at all.
async function unlesbareDateiSichern(fehler) {
  const grund = fehlerText(fehler);
  if (!DESKTOP_HOST) {
    START_STOERUNG.meldung = `Die Datendatei war nicht lesbar (${grund}). Es wurde mit einer leeren Datenbank begonnen.`;
    return;
  }
  try {
    const kopie = await invoke('db_keep_unreadable', dbDirArg({ ts: nowStamp() }));
    START_STOERUNG.meldung = `Die Datendatei war nicht lesbar (${grund}). Sie wurde unverändert gesichert als ${kopie}. Es wurde mit einer leeren Datenbank begonnen.`;
  } catch (e) {
    START_STOERUNG.speichernGesperrt = 'Nicht gespeichert: Die unlesbare Datendatei wird nicht überschrieben.';
    START_STOERUNG.meldung = `Die Datendatei ist nicht lesbar (${grund}), und es konnte keine Sicherungskopie angelegt werden (${fehlerText(e)}). `
      + 'Damit die Datei nicht verloren geht, wird nichts gespeichert (Nur-Lese-Modus).';
  }
}

/** One-time chain after loading; no step stops the start-up. */
async function initNachLaden() {
  try {
    schemaKette();
  } catch (e) {
    console.warn('Schema-Kette fehlgeschlagen:', e);
  }
  try {
    if (hookVorhanden('detectMasterMode') && hookAufrufen('detectMasterMode')) currentModule = 'master_dashboard';
  } catch (e) {
    console.warn('Master-Erkennung fehlgeschlagen:', e);
  }
  try {
    await invoke('db_backup', dbDirArg({ today: today() }));
  } catch (e) {
    // The daily backup never stops the start-up; the settings page shows the backups.
    console.warn('Tagessicherung fehlgeschlagen:', e);
  }
  try {
    if (hookVorhanden('sysInit')) await hookAufrufen('sysInit');
  } catch (e) {
    console.warn('Mehrplatz-Sperre nicht verfügbar:', e);
  }
}

function auditEintragen(notiz) {
  if (typeof notiz !== 'string' || notiz === '') return;
  if (!Array.isArray(db.audit_log)) db.audit_log = [];
  db.audit_log.push({ ts: nowIso(), user: db.meta.last_modified_by, action: notiz });
  if (db.audit_log.length > AUDIT_MAX) db.audit_log.splice(0, db.audit_log.length - AUDIT_MAX);
}

// Saves reach the host in the order they were made: each one waits for the one before.
let letzteSpeicherung = Promise.resolve();

/**
 * Writes the whole database with an optional audit note. With `still`, a successful save
 * shows no notice (an export's audit entry: its own notice names the file).
 */
function saveDb(actionNote, { still = false } = {}) {
  const lauf = letzteSpeicherung.then(() => saveDbJetzt(actionNote, still));
  letzteSpeicherung = lauf.catch(() => undefined);
  return lauf;
}

// The read-only notice: what was refused, then who holds the data file when that is known.
function nurLeseMeldung(was) {
  const sperre = window.SYS_LOCK;
  const wer = sperre && sperre.ownerName && sperre.ownerName !== 'einem anderen Nutzer'
    ? sperre.ownerName : 'Ein anderer Nutzer';
  return `Nur-Lese-Modus: ${was} ${wer} bearbeitet die Datei gerade.`;
}

/**
 * Whether this workstation may write the shared data file now. Looks at the lock file first
 * (another workstation may have taken over since the last heartbeat); a refusal is shown as a
 * red notice naming `was`, and nothing may be written.
 */
async function schreibenErlaubt(was) {
  if (hookVorhanden('sysVorSchreiben')) await hookAufrufen('sysVorSchreiben');
  const sperre = window.SYS_LOCK;
  if (sperre && sperre.readOnly) {
    toast(nurLeseMeldung(was), true);
    return false;
  }
  return true;
}

// Resolves true when the file was written, false when a read-only state refused the write.
async function saveDbJetzt(actionNote, still) {
  db.meta.last_modified = nowIso();
  const user = await invoke('os_user').catch(() => '');
  if (user) db.meta.last_modified_by = user;
  db.meta.app_version = APP_VERSION;
  auditEintragen(actionNote);
  if (!(await schreibenErlaubt('Änderung wurde nicht gespeichert.'))) return false;
  if (START_STOERUNG.speichernGesperrt) {
    toast(START_STOERUNG.speichernGesperrt, true);
    return false;
  }
  await invoke('save_db', dbDirArg({ data: JSON.stringify(db, null, 2) }));
  dirty = false;
  ungespeichertAnzeigen();
  if (!still) toast('Gespeichert');
  return true;
}

/* ------------------------------------------------------------------ Unsaved changes */

// The top bar says when edits are not saved yet; editors only set `dirty`, so the mark is
// brought up to date after every input and every redraw.
function ungespeichertAnzeigen() {
  const mark = document.getElementById('ungespeichert');
  if (mark) mark.hidden = !dirty;
}

const SCHLIESSEN_WAHL = [
  ['speichern', 'Speichern und schließen', 'btn btn-primary'],
  ['verwerfen', 'Verwerfen und schließen', 'btn btn-danger'],
  ['abbrechen', 'Abbrechen', 'btn'],
];

// Asks what becomes of unsaved changes; resolves "speichern", "verwerfen" or "abbrechen".
function schliessenFragen() {
  const alt = document.getElementById('schliessenDialog');
  if (alt) alt.remove();
  const huelle = document.createElement('div');
  huelle.id = 'schliessenDialog';
  huelle.className = 'modal-backdrop';
  huelle.innerHTML = '<div class="modal" role="dialog" aria-modal="true" aria-labelledby="schliessenTitel">'
    + '<h3 id="schliessenTitel">Ungespeicherte Änderungen</h3>'
    + '<p>Es gibt Änderungen, die noch nicht gespeichert sind. Sollen sie vor dem Schließen gespeichert werden?</p>'
    + `<div class="row modal-actions">${SCHLIESSEN_WAHL.map(([wahl, text, klasse]) => `<button type="button" class="${klasse}" data-wahl="${wahl}">${text}</button>`).join('')}</div></div>`;
  document.body.append(huelle);
  return new Promise((resolve) => {
    const fertig = (wahl) => {
      huelle.remove();
      resolve(wahl);
    };
    huelle.addEventListener('click', (e) => {
      const knopf = e.target instanceof Element ? e.target.closest('[data-wahl]') : null;
      if (knopf) fertig(knopf.dataset.wahl);
    });
    huelle.addEventListener('keydown', (e) => { if (e.key === 'Escape') fertig('abbrechen'); });
    huelle.querySelector('[data-wahl="speichern"]').focus();
  });
}

/**
 * Asked by the window before it closes: "schliessen" or "bleiben". Unsaved changes are saved,
 * discarded or kept open as the user chooses; a save that fails keeps the window open.
 */
async function vorDemSchliessen() {
  if (!dirty) return 'schliessen';
  const wahl = await schliessenFragen();
  if (wahl === 'verwerfen') return 'schliessen';
  if (wahl !== 'speichern') return 'bleiben';
  try {
    return (await saveDb('Manuelle Speicherung')) ? 'schliessen' : 'bleiben';
  } catch (e) {
    toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true);
    return 'bleiben';
  }
}
window.PRIVANTO_SCHLIESSEN = vorDemSchliessen;

function manuellSpeichern() {
  saveDb('Manuelle Speicherung').catch((e) => toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true));
}

/* ------------------------------------------------------------------ Navigation */

const MODULES = [
  { key: 'dashboard', nr: '0', label: 'Dashboard', group: 'start' },
  { key: 'organisation', nr: '1', label: 'Organisation', group: 'kern' },
  { key: 'leitlinien', nr: '2', label: 'Leitlinien', group: 'kern' },
  { key: 'mitarbeiter', nr: '3', label: 'Mitarbeiter & Schulung', group: 'kern' },
  { key: 'verarbeitungen', nr: '4', label: 'Verarbeitungsverzeichnis', group: 'kern' },
  { key: 'klassifizierung', nr: '5', label: 'Klassifizierung', group: 'kern' },
  { key: 'risiko_tom', nr: '6', label: 'Risiko & TOM', group: 'kern' },
  { key: 'adv', nr: '7', label: 'ADV', group: 'kern' },
  { key: 'hinweise', nr: '8', label: 'Hinweise & Einwilligung', group: 'kern' },
  { key: 'auskunft', nr: '9', label: 'Betroffenenrechte', group: 'kern' },
  { key: 'dsfa', nr: '10', label: 'DSFA', group: 'kern' },
  { key: 'vorfaelle', nr: '11', label: 'Vorfälle', group: 'kern' },
  { key: 'loeschkonzept', nr: '12', label: 'Löschkonzept', group: 'kern' },
  { key: 'berichte', nr: '13', label: 'Berichte & Selbstcheck', group: 'kern' },
  { key: 'vorlagen', nr: 'V', label: 'Vorlagen', group: 'tools' },
  { key: 'einstellungen', nr: 'E', label: 'Einstellungen', group: 'tools' },
];

function modulLabel(key) {
  const m = MODULES.find((x) => x.key === key);
  return m ? m.label : key;
}

function risikoKategorieLabel(key) {
  const k = RISIKO_KATEGORIEN.find((x) => x.key === key);
  return k ? k.label : key;
}

function go(mod) {
  currentModule = mod;
  currentEditor = null;
  render();
}

function nichtLeer(v) {
  if (Array.isArray(v)) return v.length > 0;
  if (istObjekt(v)) return Object.keys(v).length > 0;
  return false;
}

/** Whether a module shows its completion mark in the sidebar. */
function moduleHasData(key) {
  const f = db.firma || {};
  switch (key) {
    case 'organisation': return !leer(f.name);
    case 'mitarbeiter': return nichtLeer(db.mitarbeiter);
    case 'verarbeitungen': return nichtLeer(db.verarbeitungen);
    case 'klassifizierung': return nichtLeer(db.klassifizierungen) || nichtLeer(db.datenkategorien);
    case 'risiko_tom': return nichtLeer(db.toms) || nichtLeer(db.risiko_register) || nichtLeer(db['tom_maßnahmen']) || nichtLeer(db.risikoanalysen);
    case 'adv': return nichtLeer(db.avs) || nichtLeer(db.adv_vertraege);
    case 'auskunft': return nichtLeer(db.auskunftsanfragen);
    case 'dsfa': return nichtLeer(db.dsfa);
    case 'vorfaelle': return nichtLeer(db.vorfaelle);
    case 'loeschkonzept':
      return nichtLeer(db.loeschregeln) || nichtLeer(db.loeschregeln_vorrang) || nichtLeer(db.loeschregeln_overrides)
        || (Array.isArray(db.verarbeitungen) && db.verarbeitungen.some((v) => v && nichtLeer(v.loeschregel_keys)));
    case 'berichte': return nichtLeer(db.jahresberichte) || nichtLeer(db.selbstcheck && db.selbstcheck.antworten);
    default: return false;
  }
}

/* ------------------------------------------------------------------ Dashboard figures */

// A value counts as filled when it is a text with a non-blank character, or otherwise truthy.
function gefuellt(v) {
  if (typeof v === 'string') return v.trim() !== '';
  return Boolean(v);
}

// The first present alternative decides: a non-empty text, a list test that holds, true.
function ersteAlternative(...werte) {
  for (const w of werte) {
    if (Array.isArray(w) ? w.length > 0 : gefuellt(w)) return true;
  }
  return false;
}

function liste(v) {
  return Array.isArray(v) ? v.filter((x) => x && typeof x === 'object') : [];
}

function verarbeitungVollstaendig(v) {
  return gefuellt(v.bezeichnung)
    && ersteAlternative(v.zweck, v.zweck_html)
    && ersteAlternative(v.rechtsgrundlage_keys, v.rechtsgrundlage_text, v.rechtsgrundlage_key)
    && nichtLeer(v.betroffene)
    && nichtLeer(v.datenkategorien_keys)
    && ersteAlternative(v.loeschfrist_text, v.loeschregel_keys, v.aufbewahrung);
}

// Older files store the flag as text: "nein", "false" and the empty text mean no, as false does.
function dsfaPflichtig(v) {
  const wert = v ? v.dsfa_erforderlich : false;
  if (typeof wert === 'string') return !['nein', 'false', ''].includes(wert.trim().toLowerCase());
  return Boolean(wert);
}

function fortschritt(key, label, erledigt, gesamt, was) {
  return { key, label, ziel: key, erledigt, gesamt, was, prozent: gesamt === 0 ? null : Math.round((100 * erledigt) / gesamt) };
}

/** The eight progress items of the dashboard. */
function dashFortschritt() {
  const f = db.firma || {};
  const get = (o, k) => (o && typeof o === 'object' ? o[k] : undefined);
  const stammdaten = [f.name, get(f.anschrift, 'ort'), get(f.verantwortlicher, 'name'), get(f.dsb, 'name'), get(f.dsb, 'email'), get(f.aufsichtsbehoerde, 'name')];
  const ll = istObjekt(f.leitlinien) ? f.leitlinien : {};
  const aktiv = (l) => Array.isArray(l) && l.some((x) => x && x.aktiv);
  const leitlinie = [ll.version, ll.freigabe_gf_am, ll.preambel, aktiv(ll.ziele), aktiv(ll.grundsaetze), nichtLeer(ll.verantwortlichkeiten)];
  const verarbeitungen = liste(db.verarbeitungen);
  const avs = liste(db.avs);
  const toms = istObjekt(db.toms) ? db.toms : {};
  const tomGesamt = typeof TOM_KATALOG !== 'undefined' && Array.isArray(TOM_KATALOG) ? TOM_KATALOG.length : 0;
  const mitarbeiter = liste(db.mitarbeiter);
  const verpflichtungen = liste(db.verpflichtungen);
  const pflichtig = verarbeitungen.filter(dsfaPflichtig);
  const dsfa = liste(db.dsfa);
  const zaehle = (l, fn) => l.filter(fn).length;
  return [
    fortschritt('organisation', 'Stammdaten & DSB', zaehle(stammdaten, gefuellt), 6,
      'Firma, Anschrift, Verantwortlicher, Datenschutzbeauftragter, Aufsichtsbehörde'),
    fortschritt('leitlinien', 'Leitlinie', zaehle(leitlinie, gefuellt), 6,
      'Version, Freigabe, Präambel, Ziele, Grundsätze, Verantwortlichkeiten'),
    fortschritt('verarbeitungen', 'Verarbeitungsverzeichnis', zaehle(verarbeitungen, verarbeitungVollstaendig), verarbeitungen.length,
      'Verarbeitungen mit allen Pflichtangaben nach Art. 30 Abs. 1'),
    fortschritt('adv', 'Auftragsverarbeitung', zaehle(avs, (a) => gefuellt(a.name) && a.dpa_vorhanden !== false), avs.length,
      'Auftragsverarbeiter mit Vereinbarung nach Art. 28'),
    // Only the catalogue's measures count: keys of removed or foreign measures would push past 100 %.
    fortschritt('risiko_tom', 'Technische & organisatorische Maßnahmen', tomGesamt ? zaehle(TOM_KATALOG, (m) => toms[m.key] && gefuellt(toms[m.key].status)) : 0, tomGesamt,
      'bewertete Maßnahmen aus dem Katalog nach Art. 32'),
    fortschritt('mitarbeiter', 'Verpflichtung auf das Datengeheimnis',
      zaehle(mitarbeiter, (m) => gefuellt(get(m.verpflichtung, 'unterschrieben_am')) || gefuellt(m.verpflichtung_datenschutz_datum)
        || verpflichtungen.some((v) => v.mitarbeiter_id === m.id)),
      mitarbeiter.length, 'Beschäftigte mit dokumentierter Verpflichtung nach Art. 32 Abs. 4'),
    fortschritt('loeschkonzept', 'Löschfristen',
      zaehle(verarbeitungen, (v) => nichtLeer(v.loeschregel_keys) || gefuellt(v.loeschfrist_text) || gefuellt(v.aufbewahrung)),
      verarbeitungen.length, 'Verarbeitungen mit hinterlegter Löschfrist oder Löschregel'),
    fortschritt('dsfa', 'Datenschutz-Folgenabschätzungen',
      zaehle(pflichtig, (v) => dsfa.some((d) => d.verarbeitung_id === v.id && d.status === 'freigegeben')),
      pflichtig.length, 'freigegebene DSFA zu den als pflichtig gekennzeichneten Verarbeitungen'),
  ];
}

// The date twelve calendar months before `jetzt`, as YYYY-MM-DD.
function vorZwoelfMonaten(jetzt) {
  const d = new Date(jetzt.getFullYear() - 1, jetzt.getMonth(), jetzt.getDate());
  // 29 February of a leap year has no counterpart; Date rolls over to 1 March.
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** The four key figures of the dashboard. */
function dashKennzahlen(jetzt = new Date()) {
  const grenze = vorZwoelfMonaten(jetzt);
  const verarbeitungen = liste(db.verarbeitungen);
  return {
    aktiv: verarbeitungen.filter((v) => v.status === 'aktiv').length,
    ungeprueft: verarbeitungen.filter((v) => leer(v['geprüft_am']) || String(v['geprüft_am']).slice(0, 10) < grenze).length,
    offeneDsfa: liste(db.dsfa).filter((d) => d.status !== 'freigegeben').length,
    offeneVorfaelle: liste(db.vorfaelle).filter((v) => v.status !== 'geschlossen').length,
  };
}

/* ------------------------------------------------------------------ Drawing */

function renderDsbBadge() {
  const badge = document.getElementById('dsbBadge');
  badge.innerHTML = db.meta && db.meta.dsb_ready
    ? '<span class="dot released"></span>DSB-freigegeben'
    : '<span class="dot draft"></span>Entwurf';
}

function sidebarItem(m) {
  const klassen = ['sb-item'];
  if (m.key === currentModule) klassen.push('active');
  if (moduleHasData(m.key)) klassen.push('done');
  return `<button type="button" class="${klassen.join(' ')}" data-modul="${esc(m.key)}">`
    + `<span class="sb-nr">${esc(m.nr)}</span><span class="sb-label">${esc(m.label)}</span></button>`;
}

function renderSidebar() {
  const sidebar = document.getElementById('sidebar');
  if (hookVorhanden('detectMasterMode') && hookVorhanden('renderMasterSidebar') && hookAufrufen('detectMasterMode')) {
    hookAufrufen('renderMasterSidebar', sidebar);
    return;
  }
  const gruppe = (g) => MODULES.filter((m) => m.group === g).map(sidebarItem).join('');
  const firma = db.firma && !leer(db.firma.name) ? db.firma.name : '(Firma nicht gesetzt)';
  sidebar.innerHTML = `<div class="sb-head"><div class="sb-maker">Kalvera</div><div class="sb-version">Privanto v${esc(APP_VERSION)}</div></div>`
    + `<div class="sb-firma"><div class="sb-firma-name">${esc(firma)}</div><div class="sb-firma-id">${esc(String(db.meta.kunden_id || '').slice(0, 8))}</div></div>`
    + gruppe('start')
    + `<div class="sb-title">Module</div>${gruppe('kern')}`
    + `<div class="sb-title">Werkzeuge</div>${gruppe('tools')}`;
  sidebar.querySelectorAll('[data-modul]').forEach((el) => {
    el.addEventListener('click', () => go(el.dataset.modul));
  });
}

function kachel(titel, wert, unterzeile, klasse) {
  return `<div class="tile"><div class="tile-title">${esc(titel)}</div>`
    + `<div class="tile-value ${wert > 0 ? klasse : ''}">${esc(wert)}</div><div class="tile-sub">${esc(unterzeile)}</div></div>`;
}

function fortschrittFarbe(prozent) {
  if (prozent === null) return '#cbd5e1';
  if (prozent >= 90) return 'var(--brand)';
  if (prozent >= 50) return '#f59e0b';
  return '#dc2626';
}

function fortschrittZeile(item) {
  const wert = item.prozent === null
    ? 'noch nichts erfasst'
    : `${item.erledigt} von ${item.gesamt} · ${item.prozent}\u00a0%`;
  return `<button type="button" class="progress-row" data-ziel="${esc(item.ziel)}" title="${esc(item.was)}">`
    + `<div class="progress-top"><span class="progress-label">${esc(item.label)}</span><span class="progress-value">${esc(wert)}</span></div>`
    + `<div class="bar"><div class="bar-fill" style="width:${item.prozent || 0}%;background:${fortschrittFarbe(item.prozent)}"></div></div>`
    + `<div class="progress-was">${esc(item.was)}</div></button>`;
}

// A stored UTC time stamp as local date and time (YYYY-MM-DD HH:MM:SS); other text as it is.
function ortszeit(ts) {
  const d = new Date(String(ts || ''));
  if (!ts || Number.isNaN(d.getTime())) return String(ts || '');
  const zwei = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${zwei(d.getMonth() + 1)}-${zwei(d.getDate())} ${zwei(d.getHours())}:${zwei(d.getMinutes())}:${zwei(d.getSeconds())}`;
}

function letzteAktivitaeten() {
  // Entries that are no objects (a hand-edited file) are passed over.
  const log = Array.isArray(db.audit_log) ? db.audit_log.filter(istObjekt) : [];
  if (log.length === 0) return '<p class="note">Noch keine Aktivitäten aufgezeichnet.</p>';
  const zeilen = log.slice(-5).reverse().map((e) => `<tr><td class="mono">${esc(ortszeit(e.ts))}</td>`
    + `<td>${esc(e.user || '-')}</td><td>${esc(e.action)}</td></tr>`).join('');
  return `<div class="table-wrap"><table class="tbl"><thead><tr><th>Zeit</th><th>Benutzer</th><th>Aktion</th></tr></thead><tbody>${zeilen}</tbody></table></div>`;
}

function renderDashboard(c) {
  const k = dashKennzahlen();
  const willkommen = leer(db.firma && db.firma.name)
    ? '<div class="card card-welcome"><h3>Willkommen im Kalvera Privanto</h3>'
      + '<p>Bevor Sie loslegen, hinterlegen Sie bitte die Stammdaten Ihrer Firma und Ihres Datenschutzbeauftragten.</p>'
      + '<button type="button" class="btn btn-primary" id="btnFirmaEinrichten">Firma einrichten</button></div>'
    : '';
  c.innerHTML = '<div class="page-head"><h2>Dashboard</h2><p>Übersicht über Ihren Datenschutz-Stand.</p></div>'
    + willkommen
    + '<div class="tiles">'
    + kachel('Aktive Verarbeitungen', k.aktiv, 'Art. 30 DSGVO', 'val-ok')
    + kachel('Ungeprüft > 12 Monate', k.ungeprueft, 'Jährliche Prüfung offen', 'val-warn')
    + kachel('Offene DSFAs', k.offeneDsfa, 'Entwurf oder Prüfung', 'val-warn')
    + kachel('Offene Vorfälle', k.offeneVorfaelle, 'Art. 33/34 DSGVO', 'val-crit')
    + '</div>'
    + '<div class="card"><h3>Fortschritt je Bereich</h3>'
    + '<p class="note">Die Werte zeigen, wie vollständig die Angaben im jeweiligen Bereich sind – nicht, ob sie fachlich tragen. '
    + 'Das bleibt Sache der Prüfung durch Sie oder Ihren Datenschutzbeauftragten.</p>'
    + dashFortschritt().map(fortschrittZeile).join('')
    + '</div>'
    + '<div class="card"><h3>Freigabe für DSB-Master</h3>'
    + `<label class="check-row"><input type="checkbox" id="dsbReady"${db.meta.dsb_ready ? ' checked' : ''}>`
    + '<span>Diese Datei ist konsistent und kann vom DSB read-only aggregiert werden</span></label>'
    + '<p class="note">Wenn dieser Schalter aktiv ist, zieht die künftige DSB-Master-Edition Ihre <code>privanto-data.json</code> in ihre Übersicht ein. '
    + 'Der Schalter ändert nichts an Ihrer lokalen Datei.</p></div>'
    + `<div class="card"><h3>Letzte Aktivitäten</h3>${letzteAktivitaeten()}</div>`;

  const einrichten = c.querySelector('#btnFirmaEinrichten');
  if (einrichten) einrichten.addEventListener('click', () => go('organisation'));
  c.querySelectorAll('[data-ziel]').forEach((el) => el.addEventListener('click', () => go(el.dataset.ziel)));
  c.querySelector('#dsbReady').addEventListener('change', (e) => {
    db.meta.dsb_ready = e.target.checked;
    saveDb(db.meta.dsb_ready ? 'DSB-Freigabe aktiviert' : 'DSB-Freigabe zurückgezogen')
      .catch((err) => toast(`Speichern fehlgeschlagen: ${fehlerText(err)}`, true))
      .finally(render);
  });
}

function renderFolgt(c) {
  c.innerHTML = `<div class="page-head"><h2>${esc(modulLabel(currentModule))}</h2></div>`
    + '<div class="card placeholder"><p>Dieses Modul folgt in Kürze.</p></div>';
}

// Module pages and record editors by key; later scripts provide the functions named here.
const SEITEN = {
  dashboard: 'renderDashboard',
  organisation: 'renderOrganisation',
  verarbeitungen: 'renderVerarbeitungen',
  dsfa: 'renderDsfa',
  vorlagen: 'renderVorlagen',
  einstellungen: 'renderEinstellungen',
  klassifizierung: 'renderKlassifizierung',
  risiko_tom: 'renderRisikoTom',
  adv: 'renderAdv',
  loeschkonzept: 'renderLoeschkonzept',
  mitarbeiter: 'renderMitarbeiter',
  auskunft: 'renderAuskunft',
  vorfaelle: 'renderVorfaelle',
  berichte: 'renderBerichte',
  leitlinien: 'renderLeitlinien',
  hinweise: 'renderHinweise',
  master_dashboard: 'renderMasterDashboard',
  master_view: 'renderMasterView',
};

const EDITOREN = {
  dsfa: 'renderDsfaEditor',
  verarbeitung: 'renderVerarbeitungEditor',
  av: 'renderAvEditor',
  mitarbeiter: 'renderMitarbeiterEditor',
  schulung: 'renderSchulungEditor',
  anfrage: 'renderAnfrageEditor',
  vorfall: 'renderVorfallEditor',
};

function renderStoerung(c) {
  if (!START_STOERUNG.meldung) return;
  const hinweis = document.createElement('div');
  hinweis.className = 'alert alert-error';
  hinweis.setAttribute('role', 'alert');
  hinweis.textContent = START_STOERUNG.meldung;
  c.prepend(hinweis);
}

// Counts redraws: a page that draws after a host call checks that it is still on screen.
let renderLauf = 0;

// A new page starts at the top; back from an editor, a list is where the user left it.
const listenScrollStand = {};
let letzteAnsicht = '';

function ansichtSchluessel() {
  return currentEditor ? `${currentModule}/${currentEditor.type}/${currentEditor.id}` : currentModule;
}

function scrollStandMerken(flaeche, neu) {
  if (neu !== letzteAnsicht && letzteAnsicht && !letzteAnsicht.includes('/')) listenScrollStand[letzteAnsicht] = flaeche.scrollTop;
}

function scrollStandSetzen(flaeche, neu) {
  if (neu === letzteAnsicht) return;
  const zurueck = !currentEditor && letzteAnsicht.startsWith(`${currentModule}/`);
  flaeche.scrollTop = zurueck ? (listenScrollStand[currentModule] || 0) : 0;
  letzteAnsicht = neu;
}

function seiteNochAktuell(lauf) {
  return lauf === renderLauf;
}

/** Redraws the frame and the current page from `currentModule`, `currentEditor` and `db`. */
function render() {
  renderLauf += 1;
  const flaeche = document.querySelector('.main') || document.documentElement;
  const ansicht = ansichtSchluessel();
  scrollStandMerken(flaeche, ansicht);
  const modul = MODULES.find((m) => m.key === currentModule);
  document.getElementById('pageTitle').textContent = modul ? modul.label : '';
  renderDsbBadge();
  renderSidebar();
  const c = document.getElementById('content');
  c.innerHTML = '';
  if (currentEditor) {
    const editor = window[EDITOREN[currentEditor.type]];
    if (typeof editor === 'function') editor(c, currentEditor.id);
    else renderFolgt(c);
  } else {
    const seite = window[SEITEN[currentModule]];
    if (typeof seite === 'function') seite(c);
    else renderFolgt(c);
  }
  renderStoerung(c);
  ungespeichertAnzeigen();
  scrollStandSetzen(flaeche, ansicht);
}

let toastTimer = null;

/** A short notice at the bottom right; red when `error` is true. Each stays its full time. */
function toast(msg, error) {
  const el = document.getElementById('toast');
  if (!el) return;
  el.textContent = msg;
  el.className = error ? 'toast show error' : 'toast show';
  // An earlier notice's timer must not take the new one away early.
  if (toastTimer) clearTimeout(toastTimer);
  toastTimer = setTimeout(() => el.classList.remove('show'), 2500);
}

/* ------------------------------------------------------------------ Shared form helpers */

function karte(titel, inhalt) {
  return `<div class="card"><h3>${esc(titel)}</h3>${inhalt}</div>`;
}

/**
 * One labelled form control as markup. `attr` and `pfad` bind it (see feldBinden); `optionen`
 * makes a select of [value, label] pairs, `zeilen` a text area, `typ` "checkbox" a check box.
 */
function formFeld({ label, attr = '', pfad = '', wert, typ = 'text', placeholder = '', maxlength = 0, optionen = null, zeilen = 0, hinweis = '', hinweisKlasse = '', id = '' }) {
  const bindung = attr ? ` ${attr}="${esc(pfad)}"` : '';
  const idAttr = id ? ` id="${esc(id)}"` : '';
  const text = wert === undefined || wert === null ? '' : wert;
  let control;
  if (optionen) {
    const gewaehlt = String(text);
    const liste = optionen.some(([v]) => String(v) === gewaehlt) || gewaehlt === '' ? optionen : [...optionen, [gewaehlt, gewaehlt]];
    control = `<select${idAttr}${bindung}>${liste.map(([v, l]) => `<option value="${esc(v)}"${String(v) === gewaehlt ? ' selected' : ''}>${esc(l)}</option>`).join('')}</select>`;
  } else if (typ === 'checkbox') {
    return `<label class="check-row"><input type="checkbox"${idAttr}${bindung}${text ? ' checked' : ''}><span>${esc(label)}</span></label>`;
  } else if (zeilen) {
    control = `<textarea rows="${zeilen}"${idAttr}${bindung}${placeholder ? ` placeholder="${esc(placeholder)}"` : ''}>${esc(text)}</textarea>`;
  } else {
    control = `<input type="${esc(typ)}"${idAttr}${bindung} value="${esc(text)}"${placeholder ? ` placeholder="${esc(placeholder)}"` : ''}${maxlength ? ` maxlength="${maxlength}"` : ''}>`;
  }
  const unten = hinweis ? `<span class="field-hint ${esc(hinweisKlasse)}">${esc(hinweis)}</span>` : '';
  return `<label class="field">${esc(label)}${control}${unten}</label>`;
}

/**
 * Writes every bound control of `container` back into `ziel` on each edit and marks the
 * database dirty; nothing is saved. Number fields give numbers when `zahlen` is set, else text.
 */
function feldBinden(container, attr, ziel, nachher, { zahlen = false } = {}) {
  container.querySelectorAll(`[${attr}]`).forEach((el) => {
    const pfad = el.getAttribute(attr);
    const auswahl = el.tagName === 'SELECT' || el.type === 'checkbox';
    el.addEventListener(auswahl ? 'change' : 'input', () => {
      let wert = el.value;
      if (el.type === 'checkbox') wert = el.checked;
      else if (el.type === 'number' && zahlen) wert = el.value === '' ? 0 : Number(el.value);
      setPath(ziel, pfad, wert);
      dirty = true;
      if (nachher) nachher(pfad, wert);
    });
  });
}

/**
 * Saves with an audit note and reports a failure as a red notice instead of rejecting; true
 * only when the file was written.
 */
async function saveDbMitMeldung(notiz) {
  try {
    return await saveDb(notiz);
  } catch (e) {
    toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true);
    return false;
  }
}

/** Opens a web address in the system browser. */
function linkExternOeffnen(url) {
  const host = window.__HOST__;
  const fehler = () => toast(`Link konnte nicht geöffnet werden: ${url}`, true);
  if (host && host.opener) host.opener.openUrl(url).catch(fehler);
  else window.open(url, '_blank', 'noopener');
}

/* ------------------------------------------------------------------ Records of processing */

const vvzFilter = { search: '', status: '', kategorie: '' };
let vvzEditorTab = 'grunddaten';

const VVZ_TABS = [
  ['grunddaten', 'Grunddaten'], ['zwecke', 'Zweck & Rechtsgrundlage'], ['betroffene', 'Betroffene & Daten'],
  ['empfaenger', 'Empfänger & Drittland'], ['sicherheit', 'Löschfrist & TOMs'], ['status', 'DSFA-Bezug & Status'],
  ['anonymisierung', 'Anonymisierung ★'],
];

function nextVvzId() {
  return neueId('v', db.verarbeitungen);
}

function emptyVerarbeitung() {
  return {
    id: nextVvzId(), nummer: '', bezeichnung: '', kategorie: '', status: 'entwurf', verantwortlicher_intern: '', fachbereich: '',
    zweck: '', zweck_beschreibung: '', rechtsgrundlage_keys: [], rechtsgrundlage_erlaeuterung: '', betroffene: [],
    datenkategorien_keys: [], besondere_kategorien_bemerkung: '', empfaenger_kategorien: [], empfaenger_bemerkung: '',
    drittland: false, drittland_laender: '', drittland_garantien: '', loeschfrist_regel_id: null, loeschfrist_text: '',
    tom_massnahmen_ids: [], tom_bemerkung: '', dsfa_erforderlich: false, dsfa_id: null, dsfa_schwellwert_note: '',
    av_ids: [], loeschregel_keys: [], erstellt_am: today(), 'geprüft_am': '', 'geprüft_von': '',
  };
}

function vvzSensibel(v) {
  const keys = Array.isArray(v.datenkategorien_keys) ? v.datenkategorien_keys : [];
  return keys.some((k) => VVZ_DATENKATEGORIEN.some((d) => d.key === k && d.sensibel));
}

function vvzName(v) {
  return String(v.bezeichnung || '').trim() || v.id;
}

/** The records the list shows for the current filter. */
function vvzGefiltert(filter = vvzFilter) {
  const suche = String(filter.search || '').toLowerCase();
  return liste(db.verarbeitungen).filter((v) => (!filter.status || v.status === filter.status)
    && (!filter.kategorie || v.kategorie === filter.kategorie)
    && (!suche || [v.bezeichnung, v.zweck, v.verantwortlicher_intern, v.fachbereich].map((t) => t || '').join(' ').toLowerCase().includes(suche)));
}

function vvzKategorien() {
  return [...new Set(liste(db.verarbeitungen).map((v) => v.kategorie).filter((k) => typeof k === 'string' && k !== ''))].sort();
}

// The legal-basis column: the first two bases, shortened to their article.
function vvzRechtsgrundlageKurz(v) {
  const keys = Array.isArray(v.rechtsgrundlage_keys) ? v.rechtsgrundlage_keys.slice(0, 2) : [];
  const texte = keys.map((k) => {
    const r = VVZ_RECHTSGRUNDLAGEN.find((x) => x.key === k);
    return r ? r.label.replace(/^Art\. /, '').replace(/ DSGVO.*$/, '') : k;
  });
  return texte.length ? texte.join(', ') : '—';
}

function vvzStatusTag(status, leerText = '—') {
  // No status at all is grey, like an archived record; drafts and review states are orange.
  const klasse = status === 'aktiv' ? 'green' : !status || status === 'archiviert' ? '' : 'orange';
  return `<span class="tag ${klasse}">${esc(status || leerText)}</span>`;
}

function vvzOeffnen(id, tab) {
  if (tab) vvzEditorTab = tab;
  currentModule = 'verarbeitungen';
  currentEditor = { type: 'verarbeitung', id };
  render();
}

async function vvzEinfuegen(v, notiz) {
  db.verarbeitungen.push(v);
  await saveDbMitMeldung(notiz);
  vvzOeffnen(v.id, 'grunddaten');
}

function neueVerarbeitung() {
  const v = emptyVerarbeitung();
  return vvzEinfuegen(v, `Verarbeitung angelegt: ${v.id}`);
}

function neueVerarbeitungAusVorlage(vorlageKey) {
  if (typeof vvzVorlageAnwenden !== 'function') {
    window.alert('Vorlagen-Katalog nicht geladen.');
    return undefined;
  }
  const v = emptyVerarbeitung();
  vvzVorlageAnwenden(v, vorlageKey);
  return vvzEinfuegen(v, `Verarbeitung aus Vorlage angelegt: ${v.bezeichnung || v.id}`);
}
window.neueVerarbeitungAusVorlage = neueVerarbeitungAusVorlage;

/** A copy with a new id and name, as a fresh draft; references and texts stay the same. */
function vvzKopie(original) {
  const kopie = JSON.parse(JSON.stringify(original));
  kopie.id = nextVvzId();
  kopie.bezeichnung = `${original.bezeichnung || 'Verarbeitung'} (Kopie)`;
  kopie.status = 'entwurf';
  kopie.erstellt_am = today();
  kopie['geprüft_am'] = '';
  kopie['geprüft_von'] = '';
  return kopie;
}

function duplicateVerarbeitung(id) {
  const original = liste(db.verarbeitungen).find((v) => v.id === id);
  if (!original) return undefined;
  const kopie = vvzKopie(original);
  return vvzEinfuegen(kopie, `Verarbeitung dupliziert: ${kopie.bezeichnung}`);
}

async function vvzLoeschen(id, frage) {
  const v = liste(db.verarbeitungen).find((x) => x.id === id);
  if (!v || !window.confirm(frage)) return;
  db.verarbeitungen.splice(db.verarbeitungen.indexOf(v), 1);
  await saveDbMitMeldung(`Verarbeitung gelöscht: ${vvzName(v)}`);
  currentEditor = null;
  render();
}

function vvzBerichtKnopf(id, text) {
  return `<button type="button" class="btn" id="${id}"${liste(db.verarbeitungen).length > 0 ? '' : ' disabled'}>${text}</button>`;
}

function renderVerarbeitungen(c) {
  const alle = liste(db.verarbeitungen);
  const treffer = vvzGefiltert();
  const firma = db.firma && String(db.firma.name || '').trim() ? db.firma.name : '(Firma nicht gesetzt)';
  const statusOptionen = [['', '— alle —'], ['entwurf', 'Entwurf'], ['aktiv', 'Aktiv'], ['archiviert', 'Archiviert']];
  const kategorieOptionen = [['', '— alle —'], ...vvzKategorien().map((k) => [k, k])];
  let tabelle;
  if (alle.length === 0) {
    tabelle = '<div class="empty"><h4>Noch keine Verarbeitung erfasst</h4><p class="note">Legen Sie Ihre erste Verarbeitung an — z.B. Personalverwaltung, Kundenverwaltung, Newsletter-Versand, Webseite (Server-Logs).</p></div>';
  } else if (treffer.length === 0) {
    tabelle = '<div class="empty"><h4>Kein Treffer im Filter</h4><p class="note">Filter zurücksetzen oder neue Verarbeitung anlegen.</p></div>';
  } else {
    const zeilen = treffer.map((v) => `<tr class="clickable${v.status === 'archiviert' ? ' archived' : ''}" data-id="${esc(v.id)}">`
      + `<td class="mono">${esc(v.nummer || v.id)}</td>`
      + `<td><b>${esc(v.bezeichnung || '(ohne Titel)')}</b>${v.kategorie ? `<div class="note">${esc(v.kategorie)}</div>` : ''}</td>`
      + `<td>${esc(vvzRechtsgrundlageKurz(v))}</td><td>${vvzStatusTag(v.status)}</td>`
      + `<td>${dsfaPflichtig(v) ? '<span class="tag red">Pflicht</span>' : 'nein'}</td>`
      + `<td>${esc(v['geprüft_am'] || '—')}</td>`
      + `<td class="actions"><button type="button" class="btn btn-small" title="Duplizieren" data-dup="${esc(v.id)}">⧉</button>`
      + `<button type="button" class="btn btn-small btn-danger" title="Löschen" data-del="${esc(v.id)}">✕</button></td></tr>`).join('');
    tabelle = '<div class="table-wrap"><table class="tbl"><thead><tr><th>Nr.</th><th>Bezeichnung</th><th>Rechtsgrundlage</th><th>Status</th><th>DSFA</th><th>Zuletzt geprüft</th><th></th></tr></thead>'
      + `<tbody>${zeilen}</tbody></table></div>`;
  }
  c.innerHTML = '<div class="page-head"><h2>Verarbeitungsverzeichnis</h2>'
    + `<p>Nach Art. 30 DSGVO. Alle Verarbeitungen personenbezogener Daten müssen hier dokumentiert sein. Verantwortlicher: ${esc(firma)}</p></div>`
    + `<div class="card"><div class="card-head"><h3>Alle Verarbeitungen (${alle.length})</h3><div class="row">`
    + '<button type="button" class="btn btn-primary" id="btnNeueVerarbeitung">Neue Verarbeitung</button>'
    + `<button type="button" class="btn" id="btnAusVorlage"${typeof vorlagenPickerOeffnen === 'function' ? '' : ' disabled title="folgt"'}>📋 Aus Vorlage anlegen</button>`
    + vvzBerichtKnopf('btnVvzDocx', '📄 Word (DOCX)') + vvzBerichtKnopf('btnVvzPdf', '📕 PDF')
    + '</div></div><div class="filter-row">'
    + formFeld({ label: 'Suche (Bezeichnung, Zweck, Verantwortlicher)', wert: vvzFilter.search, id: 'vvzSuche' })
    + formFeld({ label: 'Status', wert: vvzFilter.status, optionen: statusOptionen, id: 'vvzStatus' })
    + formFeld({ label: 'Kategorie', wert: vvzFilter.kategorie, optionen: kategorieOptionen, id: 'vvzKategorie' })
    + `</div>${tabelle}</div>`;

  c.querySelector('#btnNeueVerarbeitung').addEventListener('click', neueVerarbeitung);
  c.querySelector('#btnAusVorlage').addEventListener('click', () => vorlagenPickerOeffnen());
  const berichtFehler = (e) => toast(`Export fehlgeschlagen: ${fehlerText(e)}`, true);
  c.querySelector('#btnVvzDocx').addEventListener('click', () => exportVvzReport().catch(berichtFehler));
  c.querySelector('#btnVvzPdf').addEventListener('click', () => alsPdf(exportVvzReport).catch(berichtFehler));
  const suche = c.querySelector('#vvzSuche');
  suche.addEventListener('input', () => {
    vvzFilter.search = suche.value;
    render();
    // Keep typing in the redrawn field.
    const neu = document.getElementById('vvzSuche');
    neu.focus();
    neu.setSelectionRange(neu.value.length, neu.value.length);
  });
  c.querySelector('#vvzStatus').addEventListener('change', (e) => { vvzFilter.status = e.target.value; render(); });
  c.querySelector('#vvzKategorie').addEventListener('change', (e) => { vvzFilter.kategorie = e.target.value; render(); });
  c.querySelectorAll('tr[data-id]').forEach((tr) => tr.addEventListener('click', (e) => {
    if (e.target.closest('button')) return;
    vvzOeffnen(tr.dataset.id);
  }));
  c.querySelectorAll('[data-dup]').forEach((b) => b.addEventListener('click', () => duplicateVerarbeitung(b.dataset.dup)));
  c.querySelectorAll('[data-del]').forEach((b) => b.addEventListener('click', () => {
    const v = liste(db.verarbeitungen).find((x) => x.id === b.dataset.del);
    if (v) vvzLoeschen(v.id, `Verarbeitung "${vvzName(v)}" wirklich löschen?`);
  }));
}

function vvzAuswahlListe(v, feld, eintraege, klasse) {
  const gewaehlt = Array.isArray(v[feld]) ? v[feld] : [];
  return `<div class="${klasse}">${eintraege.map(({ wert, label, zusatz = '' }) => `<label class="${klasse === 'chips' ? 'chip' : 'check-row'}${gewaehlt.includes(wert) ? ' on' : ''}">`
    + `<input type="checkbox" data-liste="${esc(feld)}" value="${esc(wert)}"${gewaehlt.includes(wert) ? ' checked' : ''}><span>${esc(label)}</span>${zusatz}</label>`).join('')}</div>`;
}

function vvzTabInhalt(v) {
  const k = (label, pfad, opt = {}) => formFeld({ label, attr: 'data-vk', pfad, wert: getSetPath(v, pfad), ...opt });
  const sensibel = vvzSensibel(v);
  switch (vvzEditorTab) {
    case 'grunddaten':
      return karte('Grunddaten', `<div class="form-grid">${k('Interne Nummer', 'nummer', { placeholder: 'V-2026-001' })}${k('Kategorie / Cluster', 'kategorie')}`
        + `${k('Status', 'status', { optionen: [['entwurf', 'Entwurf'], ['aktiv', 'Aktiv'], ['archiviert', 'Archiviert']] })}${k('Bezeichnung der Verarbeitung *', 'bezeichnung')}`
        + `${k('Verantwortlicher intern (Name/Abteilung)', 'verantwortlicher_intern')}${k('Fachbereich', 'fachbereich')}</div>`);
    case 'zwecke':
      return karte('Zweck der Verarbeitung (Art. 30 Abs. 1 lit. b)', k('Kurzbeschreibung Zweck *', 'zweck') + k('Detaillierte Zweckbeschreibung', 'zweck_beschreibung', { zeilen: 4 }))
        + karte('Rechtsgrundlage (Art. 6 / 9 DSGVO)', vvzAuswahlListe(v, 'rechtsgrundlage_keys', VVZ_RECHTSGRUNDLAGEN.map((r) => ({ wert: r.key, label: r.label })), 'checks')
          + k('Erläuterung Rechtsgrundlage', 'rechtsgrundlage_erlaeuterung', { zeilen: 3 }));
    case 'betroffene':
      return karte('Kategorien betroffener Personen (Art. 30 Abs. 1 lit. c)', vvzAuswahlListe(v, 'betroffene', VVZ_BETROFFENE.map((b) => ({ wert: b, label: b })), 'chips'))
        + karte('Datenkategorien (Art. 30 Abs. 1 lit. c)', vvzAuswahlListe(v, 'datenkategorien_keys', VVZ_DATENKATEGORIEN.map((d) => ({ wert: d.key, label: d.label, zusatz: d.sensibel ? ' <span class="tag red">Art. 9/10</span>' : '' })), 'checks')
          + (sensibel ? '<div class="alert alert-error"><b>Sensible Datenkategorien nach Art. 9 / 10 DSGVO enthalten.</b> Bitte prüfen Sie im Modul DSFA mit der Schwellwertanalyse, ob eine Datenschutz-Folgenabschätzung nötig ist.</div>' : '')
          + k('Bemerkung zu besonderen Kategorien (Art. 9/10)', 'besondere_kategorien_bemerkung', { zeilen: 3 }));
    case 'empfaenger':
      return karte('Empfängerkategorien (Art. 30 Abs. 1 lit. d)', vvzAuswahlListe(v, 'empfaenger_kategorien', VVZ_EMPFAENGER_KATEGORIEN.map((e) => ({ wert: e, label: e })), 'chips')
          + k('Konkrete Empfänger / Bemerkung', 'empfaenger_bemerkung', { zeilen: 3 }))
        + karte('Drittlandsübermittlung (Art. 30 Abs. 1 lit. e, Kap. V)', k('Datenübermittlung in Länder außerhalb EU/EWR erfolgt', 'drittland', { typ: 'checkbox' })
          + `<div class="form-grid">${k('Betroffene Drittländer', 'drittland_laender')}${k('Garantien / Rechtsgrundlage', 'drittland_garantien')}</div>`);
    case 'sicherheit':
      return vvzTabSicherheit(v, k);
    case 'status':
      return vvzTabStatus(v, k, sensibel);
    default:
      return typeof anonymRenderTab === 'function'
        ? '<div id="vvzAnonymTab"></div>'
        : karte('Anonymisierung', '<p class="note">Der Nachweis der Anonymisierung folgt in Kürze.</p>');
  }
}

function vvzChips(eintraege, attr, leerText) {
  if (!eintraege.length) return `<p class="note">${esc(leerText)}</p>`;
  return `<div class="chips">${eintraege.map(([key, text]) => `<button type="button" class="chip on" ${attr}="${esc(key)}" title="Entfernen">${esc(text)} ✕</button>`).join('')}</div>`;
}

function vvzTabSicherheit(v, k) {
  const regelKatalog = typeof LOESCHREGELN_KATALOG !== 'undefined' && Array.isArray(LOESCHREGELN_KATALOG) ? LOESCHREGELN_KATALOG : [];
  const effektiv = (r) => (typeof loeschregelEffective === 'function' ? loeschregelEffective(r.key) || r : r);
  const regelKeys = Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys : [];
  const regelChips = regelKeys.map((key) => regelKatalog.find((r) => r.key === key)).filter(Boolean)
    .map((r) => { const e = effektiv(r); return [r.key, `${e.datenart} (${e.jahre} J)`]; });
  const freieRegeln = regelKatalog.filter((r) => !regelKeys.includes(r.key)).map((r) => [r.key, `${r.datenart} (${r.jahre} J)`]);
  const avs = liste(db.avs);
  const avIds = Array.isArray(v.av_ids) ? v.av_ids : [];
  const avChips = avIds.map((id) => avs.find((a) => a.id === id)).filter(Boolean)
    .map((a) => [a.id, `${a.name || a.id}${a.drittland ? ' (Drittland)' : ''}`]);
  const freieAvs = avs.filter((a) => !avIds.includes(a.id)).map((a) => [a.id, a.name || a.id]);
  return karte('Löschfristen (Art. 30 Abs. 1 lit. f)', '<span id="kiaAnkerLoeschfrist"></span>'
      + vvzChips(regelChips, 'data-regel-weg', 'Noch keine Regel zugewiesen.')
      + `<div class="row">${formFeld({ label: '', wert: '', optionen: [['', '— Regel zuweisen —'], ...freieRegeln], id: 'vvzRegelWahl' })}`
      + '<button type="button" class="btn" id="btnRegelHinzu">Hinzufügen</button><button type="button" class="btn" id="btnLoeschkatalog">Katalog öffnen</button></div>'
      + k('Löschfrist (Freitext-Fallback, optional)', 'loeschfrist_text'))
    + karte('Auftragsverarbeiter (Art. 28 DSGVO)', vvzChips(avChips, 'data-av-weg', 'Kein AV zugeordnet.')
      + `<div class="row">${formFeld({ label: '', wert: '', optionen: [['', '— AV zuweisen —'], ...freieAvs], id: 'vvzAvWahl' })}`
      + '<button type="button" class="btn" id="btnAvHinzu">Hinzufügen</button><button type="button" class="btn" id="btnAvRegister">Register öffnen</button></div>')
    + karte('Technisch-organisatorische Maßnahmen (Art. 30 Abs. 1 lit. g / Art. 32)', k('TOM-Bezug (Text)', 'tom_bemerkung', { zeilen: 3 }));
}

function vvzTabStatus(v, k, sensibel) {
  const dsfa = v.dsfa_id ? liste(db.dsfa).find((d) => d.id === v.dsfa_id) : null;
  let verknuepfung = '';
  if (dsfa) {
    verknuepfung = `<p>Verknüpfte DSFA: <b>${esc(dsfa.titel || dsfa.id)}</b> · Status: ${esc(dsfa.status || '—')} `
      + `<button type="button" class="btn btn-small" id="btnDsfaOeffnen">Öffnen</button></p>`;
  } else if (dsfaPflichtig(v)) {
    const moeglich = typeof dsfaAusVerarbeitung === 'function';
    verknuepfung = `<button type="button" class="btn" id="btnDsfaErstellen"${moeglich ? '' : ' disabled title="folgt"'}>DSFA aus dieser Verarbeitung erstellen</button>`;
  }
  return karte('Datenschutz-Folgenabschätzung (DSFA)', (sensibel ? '<div class="alert alert-warn"><b>Verarbeitung enthält sensible Datenkategorien (Art. 9 / 10 DSGVO).</b> Führen Sie die Schwellwertanalyse im Modul DSFA durch.</div>' : '')
      + k('DSFA nach Art. 35 DSGVO erforderlich', 'dsfa_erforderlich', { typ: 'checkbox', wert: dsfaPflichtig(v) })
      + k('Begründung Schwellwertanalyse (Kurz)', 'dsfa_schwellwert_note', { zeilen: 2 }) + verknuepfung)
    + karte('Prüfstatus & Historie', `<div class="form-grid">${k('Erstellt am', 'erstellt_am', { typ: 'date' })}${k('Geprüft am', 'geprüft_am', { typ: 'date' })}`
      + `${k('Geprüft von', 'geprüft_von')}</div><p class="note">Empfehlung: Jährliche Prüfung durch DSB.</p>`);
}

function renderVerarbeitungEditor(c, id) {
  const v = liste(db.verarbeitungen).find((x) => x.id === id);
  if (!v) {
    c.innerHTML = '<div class="card"><p>Verarbeitung nicht gefunden.</p><button type="button" class="btn" id="btnVvzZurueck">Zurück</button></div>';
    c.querySelector('#btnVvzZurueck').addEventListener('click', () => go('verarbeitungen'));
    return;
  }
  const tabs = VVZ_TABS.map(([key, label]) => `<button type="button" class="tab${key === vvzEditorTab ? ' active' : ''}" data-tab="${key}">${esc(label)}</button>`).join('');
  c.innerHTML = '<div class="editor-head"><button type="button" class="btn btn-small" id="btnVvzListe">← Zurück zur Liste</button>'
    + `<div><h2>${esc(v.bezeichnung || '(neue Verarbeitung)')} ${vvzStatusTag(v.status, 'ohne Status')}</h2>`
    + `<div class="note mono">${esc(v.id)}${v.nummer ? ` · Nr. ${esc(v.nummer)}` : ''}</div></div></div>`
    + `<div class="tabs">${tabs}</div>${vvzTabInhalt(v)}`
    + '<div class="form-footer"><button type="button" class="btn btn-danger" id="btnVvzLoeschen">Verarbeitung löschen</button><span class="spacer"></span>'
    + '<button type="button" class="btn" id="btnVvzGeprueft">Als geprüft markieren</button><button type="button" class="btn btn-primary" id="btnVvzSpeichern">Speichern</button></div>';

  const anonym = c.querySelector('#vvzAnonymTab');
  if (anonym) anonymRenderTab(anonym, v);
  c.querySelector('#btnVvzListe').addEventListener('click', () => go('verarbeitungen'));
  c.querySelectorAll('[data-tab]').forEach((b) => b.addEventListener('click', () => { vvzEditorTab = b.dataset.tab; render(); }));
  feldBinden(c, 'data-vk', v, null, { zahlen: true });
  c.querySelectorAll('[data-liste]').forEach((box) => box.addEventListener('change', () => {
    const feld = box.dataset.liste;
    if (!Array.isArray(v[feld])) v[feld] = [];
    const i = v[feld].indexOf(box.value);
    if (box.checked && i < 0) v[feld].push(box.value);
    if (!box.checked && i >= 0) v[feld].splice(i, 1);
    box.closest('label').classList.toggle('on', box.checked);
    dirty = true;
  }));
  const listeAendern = (feld, fn) => { if (!Array.isArray(v[feld])) v[feld] = []; fn(v[feld]); dirty = true; render(); };
  c.querySelectorAll('[data-regel-weg]').forEach((b) => b.addEventListener('click', () => listeAendern('loeschregel_keys', (l) => l.splice(l.indexOf(b.dataset.regelWeg), 1))));
  c.querySelectorAll('[data-av-weg]').forEach((b) => b.addEventListener('click', () => listeAendern('av_ids', (l) => l.splice(l.indexOf(b.dataset.avWeg), 1))));
  const hinzu = (knopf, wahl, feld) => {
    const k = c.querySelector(knopf);
    if (k) k.addEventListener('click', () => { const w = c.querySelector(wahl).value; if (w) listeAendern(feld, (l) => l.push(w)); });
  };
  hinzu('#btnRegelHinzu', '#vvzRegelWahl', 'loeschregel_keys');
  hinzu('#btnAvHinzu', '#vvzAvWahl', 'av_ids');
  const weiter = (knopf, modul) => { const k = c.querySelector(knopf); if (k) k.addEventListener('click', () => go(modul)); };
  weiter('#btnLoeschkatalog', 'loeschkonzept');
  weiter('#btnAvRegister', 'adv');
  const dsfaOeffnen = c.querySelector('#btnDsfaOeffnen');
  if (dsfaOeffnen) dsfaOeffnen.addEventListener('click', () => { currentModule = 'dsfa'; currentEditor = { type: 'dsfa', id: v.dsfa_id }; render(); });
  const dsfaErstellen = c.querySelector('#btnDsfaErstellen');
  if (dsfaErstellen && typeof dsfaAusVerarbeitung === 'function') dsfaErstellen.addEventListener('click', () => dsfaAusVerarbeitung(v.id));
  c.querySelector('#btnVvzLoeschen').addEventListener('click', () => vvzLoeschen(v.id, 'Verarbeitung wirklich löschen?'));
  c.querySelector('#btnVvzGeprueft').addEventListener('click', async () => {
    const f = db.firma || {};
    v['geprüft_am'] = today();
    v['geprüft_von'] = (f.dsb && f.dsb.email) || (f.verantwortlicher && f.verantwortlicher.email) || '';
    await saveDbMitMeldung(`Verarbeitung geprüft: ${vvzName(v)}`);
    render();
  });
  c.querySelector('#btnVvzSpeichern').addEventListener('click', async () => {
    await saveDbMitMeldung(`Verarbeitung geändert: ${vvzName(v)}`);
    render();
  });
}

/* ------------------------------------------------------------------ Classification */

function schutzklasse(stufe) {
  return SCHUTZKLASSEN.find((k) => k.stufe === stufe) || SCHUTZKLASSEN[0];
}

function klassifizierungen() {
  if (!istObjekt(db.klassifizierungen)) db.klassifizierungen = {};
  return db.klassifizierungen;
}

// An override outside the classes 1 to 5 (a hand-edited or imported file) is ignored: the
// catalogue's class applies and `ungueltig` asks for a check.
function effectiveKlassifizierung(entry) {
  const o = klassifizierungen()[entry.key];
  const gesetzt = o && o.schutzklasse !== undefined && o.schutzklasse !== null && o.schutzklasse !== '';
  const wert = gesetzt ? Number(o.schutzklasse) : NaN;
  const gueltig = Number.isInteger(wert) && wert >= 1 && wert <= 5;
  return {
    stufe: gueltig ? wert : entry.vor,
    override: Boolean(o),
    ungueltig: Boolean(gesetzt && !gueltig),
    begruendung: (o && o.begruendung) || '',
    'letzt_geprüft': (o && o['letzt_geprüft']) || '',
  };
}

function klassifizierungAggregate(record) {
  const keys = Array.isArray(record && record.datenkategorien_keys) ? record.datenkategorien_keys : [];
  const beitraege = [];
  let max = 0;
  for (const entry of KLASSIFIZIERUNGS_KATALOG) {
    if (!entry.vvzKey || !keys.includes(entry.vvzKey)) continue;
    const stufe = effectiveKlassifizierung(entry).stufe;
    beitraege.push([entry, stufe]);
    if (stufe > max) max = stufe;
  }
  return { max, beitraege };
}

function klasseTag(stufe, text = `SK ${stufe}`, titel = '') {
  const k = schutzklasse(stufe);
  return `<span class="tag" style="background:${k.farbe};color:${k.textcol}"${titel ? ` title="${esc(titel)}"` : ''}>${esc(text)}</span>`;
}

function klassifizierungKlasseSetzen(key, stufe) {
  const entry = KLASSIFIZIERUNGS_KATALOG.find((e) => e.key === key);
  const alle = klassifizierungen();
  if (!alle[key]) alle[key] = {};
  const o = alle[key];
  if (stufe === entry.vor) {
    if (!String(o.begruendung || '').trim()) delete alle[key];
    else o.schutzklasse = stufe;
  } else {
    o.schutzklasse = stufe;
    o['letzt_geprüft'] = today();
  }
  dirty = true;
}

function klassifizierungBegruendungSetzen(key, text) {
  const entry = KLASSIFIZIERUNGS_KATALOG.find((e) => e.key === key);
  const alle = klassifizierungen();
  if (!alle[key]) alle[key] = { schutzklasse: entry.vor };
  alle[key].begruendung = text;
  alle[key]['letzt_geprüft'] = today();
  dirty = true;
}

function renderKlassifizierung(c) {
  const overrides = Object.keys(klassifizierungen()).length;
  const besondere = KLASSIFIZIERUNGS_KATALOG.filter((e) => e.art === 'art9' || e.art === 'art10').length;
  const hoch = KLASSIFIZIERUNGS_KATALOG.filter((e) => effectiveKlassifizierung(e).stufe >= 4).length;
  const definitionen = SCHUTZKLASSEN.map((k) => `<div class="list-row"><div>${klasseTag(k.stufe, `SK ${k.stufe} — ${k.label}`)}</div><div class="note grow">${esc(k.beschreibung)}</div></div>`).join('');
  const zeilen = KLASSIFIZIERUNGS_KATALOG.map((e) => {
    const eff = effectiveKlassifizierung(e);
    const badge = { art9: '<span class="tag red">Art. 9</span>', art10: '<span class="tag red">Art. 10</span>', art8: '<span class="tag orange">Art. 8 Kinder</span>' }[e.art] || '';
    const untypisch = (e.art === 'art9' || e.art === 'art10') && eff.stufe < 3;
    const pruefen = eff.ungueltig
      ? ' <span class="tag red" title="Gespeicherte Schutzklasse außerhalb 1–5: es gilt der Katalogwert">Prüfen</span>'
      : untypisch ? ' <span class="tag red" title="Art. 9/10 mit Schutzklasse &lt; 3 ist untypisch">Prüfen</span>' : '';
    const optionen = SCHUTZKLASSEN.map((k) => `<option value="${k.stufe}"${k.stufe === eff.stufe ? ' selected' : ''}>${k.stufe} — ${esc(k.label)}</option>`).join('');
    return `<tr><td>${esc(e.label)} ${badge}${pruefen}</td>`
      + `<td>${e.vvzKey ? `<span class="mono" title="Verknüpft mit VVZ-Kategorie">${esc(e.vvzKey)}</span>` : '—'}</td>`
      + `<td><select data-field="schutzklasse" data-key="${esc(e.key)}">${optionen}</select></td>`
      + `<td>${klasseTag(eff.stufe)} ${eff.override ? '<span class="tag" title="Manueller Override gegenüber Katalog">override</span>' : '<span class="note">Katalog</span>'}</td>`
      + `<td><input type="text" data-field="begruendung" data-key="${esc(e.key)}" value="${esc(eff.begruendung)}" placeholder="optionale Begründung"></td></tr>`;
  }).join('');
  const verarbeitungen = liste(db.verarbeitungen);
  const aggregate = verarbeitungen.length === 0
    ? '<p class="note">Noch keine Verarbeitungen im VVZ hinterlegt.</p>'
    : '<div class="table-wrap"><table class="tbl"><thead><tr><th>Verarbeitung</th><th>VVZ-ID</th><th>Max. SK</th><th>Beitragende Kategorien</th></tr></thead><tbody>'
      + verarbeitungen.map((v) => {
        const a = klassifizierungAggregate(v);
        const beitraege = a.beitraege.length
          ? a.beitraege.map(([e, n]) => `<span class="tag" title="SK ${n}">${esc(e.label)} (${n})</span>`).join(' ')
          : '<span class="note">keine klassifizierten Kategorien zugeordnet</span>';
        return `<tr><td><b>${esc(v.bezeichnung || '(ohne Name)')}</b></td><td class="mono">${esc(v.id)}</td><td>${klasseTag(a.max || 1, `SK ${a.max || 1}`)}</td><td>${beitraege}</td></tr>`;
      }).join('') + '</tbody></table></div>';
  c.innerHTML = '<div class="page-head"><h2>Klassifizierung & Schutzklassen</h2></div><div class="tiles">'
    + kachel('Datenkategorien', KLASSIFIZIERUNGS_KATALOG.length, 'im Katalog', '')
    + kachel('Firmen-Overrides', overrides, 'vom Standard abweichend', 'val-ok')
    + kachel('Art. 9/10-Daten', besondere, 'besondere Kategorien', 'val-warn')
    + kachel('SK 4/5', hoch, 'streng vertraulich / existenzbedrohend', 'val-crit') + '</div>'
    + karte('Schutzklassen-Definition', definitionen)
    + '<div class="card"><div class="card-head"><h3>Datenkategorien & Schutzklassen</h3><div class="row">'
    + '<button type="button" class="btn" id="btnKlassReset" title="Alle Overrides entfernen">Auf Katalog zurücksetzen</button>'
    + '<button type="button" class="btn btn-primary" id="btnKlassSpeichern">Speichern</button></div></div>'
    + '<div class="table-wrap"><table class="tbl"><thead><tr><th>Datenkategorie</th><th>VVZ-Verknüpfung</th><th>Schutzklasse</th><th>Status</th><th>Begründung</th></tr></thead>'
    + `<tbody>${zeilen}</tbody></table></div></div>`
    + karte('Aggregate pro Verarbeitung', '<p class="note">Höchste Schutzklasse aller in einer Verarbeitung enthaltenen Datenkategorien — für die TOM-Auswahl entscheidend.</p>' + aggregate);

  c.querySelectorAll('select[data-field="schutzklasse"]').forEach((el) => el.addEventListener('change', () => {
    klassifizierungKlasseSetzen(el.dataset.key, parseInt(el.value, 10));
    render();
  }));
  c.querySelectorAll('input[data-field="begruendung"]').forEach((el) => el.addEventListener('input', () => klassifizierungBegruendungSetzen(el.dataset.key, el.value)));
  c.querySelector('#btnKlassSpeichern').addEventListener('click', async () => {
    await saveDbMitMeldung(`Klassifizierung aktualisiert (${Object.keys(klassifizierungen()).length} Overrides)`);
    render();
  });
  c.querySelector('#btnKlassReset').addEventListener('click', async () => {
    if (!window.confirm('Alle Klassifizierungs-Overrides entfernen und auf Katalog-Werte zurücksetzen?')) return;
    db.klassifizierungen = {};
    await saveDbMitMeldung('Klassifizierungs-Overrides zurückgesetzt');
    render();
  });
}

/* ------------------------------------------------------------------ Technical and organisational measures */

let risikoTomTab = 'tom';

function toms() {
  if (!istObjekt(db.toms)) db.toms = {};
  return db.toms;
}

function tomEffective(key) {
  const t = toms()[key];
  if (!t || typeof t !== 'object') return { status: 'nicht', score: 0, verantwortlicher: '', notiz: '', 'geprüft_am': '' };
  const status = t.status || 'nicht';
  const s = TOM_STATUS.find((x) => x.key === status);
  return { status, score: s ? s.score : 0, verantwortlicher: t.verantwortlicher || '', notiz: t.notiz || '', 'geprüft_am': t['geprüft_am'] || '' };
}

function tomReifegrad(massnahmen) {
  const bewertet = massnahmen.map((m) => tomEffective(m.key)).filter((e) => e.status !== 'na');
  if (bewertet.length === 0) return { done: 0, total: 0, pct: 0 };
  const done = bewertet.reduce((summe, e) => summe + e.score, 0);
  const total = 2 * bewertet.length;
  return { done, total, pct: Math.round((done / total) * 100) };
}

function tomKategorieScore(categoryKey) {
  return tomReifegrad(TOM_KATALOG.filter((m) => m.kategorie === categoryKey));
}

function tomGesamtScore() {
  return tomReifegrad(TOM_KATALOG);
}

function tomKumulierteSchutzklasse() {
  const { total, pct } = tomGesamtScore();
  if (total === 0) return 0;
  if (pct >= 90) return 5;
  if (pct >= 75) return 4;
  if (pct >= 60) return 3;
  if (pct >= 40) return 2;
  if (pct >= 20) return 1;
  return 0;
}

function tomBenoetigteSchutzklasse() {
  return liste(db.verarbeitungen).reduce((max, v) => Math.max(max, klassifizierungAggregate(v).max), 0);
}

function tomFeldSetzen(key, feld, wert) {
  const alle = toms();
  if (!istObjekt(alle[key])) alle[key] = { status: 'nicht' };
  alle[key][feld] = wert;
  alle[key]['geprüft_am'] = today();
  dirty = true;
}

function renderRisikoTomTabTom(c) {
  const karten = TOM_KATEGORIEN.map((kat) => {
    const score = tomKategorieScore(kat.key);
    const zeilen = TOM_KATALOG.filter((m) => m.kategorie === kat.key).map((m) => {
      const e = tomEffective(m.key);
      const s = TOM_STATUS.find((x) => x.key === e.status);
      const optionen = TOM_STATUS.map((x) => `<option value="${x.key}"${x.key === e.status ? ' selected' : ''}>${esc(x.label)}</option>`).join('')
        + (s ? '' : `<option value="${esc(e.status)}" selected>${esc(e.status)}</option>`);
      const tag = s ? `<span class="tag tag-small" style="background:${s.farbe};color:${s.textcol}">${esc(s.label)}</span>` : `<span class="tag tag-small">${esc(e.status)}</span>`;
      return `<tr><td><b>${esc(m.name)}</b><div class="note small">${esc(m.text)}</div></td>`
        + `<td><select data-tom="${m.key}" data-field="status">${optionen}</select>${tag}</td>`
        + `<td><input type="text" data-tom="${m.key}" data-field="verantwortlicher" value="${esc(e.verantwortlicher)}" placeholder="Verantwortlicher"></td>`
        + `<td><input type="text" data-tom="${m.key}" data-field="notiz" value="${esc(e.notiz)}" placeholder="Notiz / Nachweis"></td></tr>`;
    }).join('');
    return `<div class="card"><div class="card-head"><h3>${esc(kat.label)} <span class="pill">${esc(TOM_PRINZIPIEN[kat.art])}</span></h3>`
      + `<span class="pill" title="Reifegrad">${score.pct}% (${score.done}/${score.total})</span></div>`
      + '<div class="table-wrap"><table class="tbl tbl-tom"><thead><tr><th>Maßnahme</th><th>Status</th><th>Verantwortlicher</th><th>Notiz</th></tr></thead>'
      + `<tbody>${zeilen}</tbody></table></div></div>`;
  }).join('');
  c.innerHTML = karten + '<div class="form-footer"><span id="kiaAnkerTom"></span><span class="spacer"></span>'
    + '<button type="button" class="btn" id="btnTomReset" title="Alle TOM auf Nicht umgesetzt zurücksetzen">Zurücksetzen</button>'
    + '<button type="button" class="btn btn-primary" id="btnTomSpeichern">TOM-Katalog speichern</button></div>';
  c.querySelectorAll('select[data-tom]').forEach((el) => el.addEventListener('change', () => {
    tomFeldSetzen(el.dataset.tom, 'status', el.value);
    render();
  }));
  c.querySelectorAll('input[data-tom]').forEach((el) => el.addEventListener('input', () => tomFeldSetzen(el.dataset.tom, el.dataset.field, el.value)));
  c.querySelector('#btnTomSpeichern').addEventListener('click', async () => {
    const n = Object.keys(toms()).length;
    if (await saveDbMitMeldung(`TOM-Katalog aktualisiert (${n} Einträge)`)) toast(`TOM gespeichert (${n})`);
  });
  c.querySelector('#btnTomReset').addEventListener('click', async () => {
    if (!window.confirm("Alle TOM-Zustände auf 'Nicht umgesetzt' zurücksetzen?")) return;
    db.toms = {};
    await saveDbMitMeldung('TOM-Katalog zurückgesetzt');
    render();
  });
}

function skKachel(titel, stufe, unterzeile, klasse) {
  return `<div class="tile"><div class="tile-title">${esc(titel)}</div><div class="tile-value ${klasse}">${klasseTag(stufe || 1, stufe ? String(stufe) : '-')}</div>`
    + `<div class="tile-sub">${esc(unterzeile)}</div></div>`;
}

function renderRisikoTom(c) {
  const benoetigt = tomBenoetigteSchutzklasse();
  const erreicht = tomKumulierteSchutzklasse();
  const reife = tomGesamtScore();
  const register = liste(db.risiko_register).length;
  const reifeKlasse = reife.pct >= 75 ? 'val-ok' : reife.pct >= 40 ? 'val-warn' : 'val-crit';
  const erreichtKlasse = erreicht === 0 ? 'val-crit' : erreicht < benoetigt ? 'val-warn' : 'val-ok';
  const tabs = [['tom', 'TOM-Katalog'], ['register', 'Risiko-Register'], ['matrix', 'TOM ↔ Risiko']]
    .map(([key, label]) => `<button type="button" class="tab${key === risikoTomTab ? ' active' : ''}" data-tab="${key}">${esc(label)}</button>`).join('');
  c.innerHTML = '<div class="page-head"><h2>Risiko & Technisch-Organisatorische Maßnahmen</h2></div><div class="tiles">'
    + skKachel('Benötigte SK', benoetigt, 'Max. aus VVZ (Modul 5)', benoetigt ? 'val-warn' : '')
    + skKachel('Erreichte SK', erreicht, 'Aus TOM-Reifegrad', erreichtKlasse)
    + `<div class="tile"><div class="tile-title">TOM-Reifegrad</div><div class="tile-value ${reifeKlasse}">${reife.pct}%</div><div class="tile-sub">${reife.done} / ${reife.total} Punkte</div></div>`
    + `<div class="tile"><div class="tile-title">Risiko-Register</div><div class="tile-value ${register === 0 ? 'val-warn' : ''}">${register}</div><div class="tile-sub">bewertete Risiko-Positionen</div></div></div>`
    + (benoetigt > erreicht ? `<div class="card card-warn"><h3>Warnung: TOM-Reifegrad unter Anforderung</h3><p>Ihre Verarbeitungen benötigen Schutzklasse ${benoetigt}, Ihr TOM-Reifegrad entspricht aktuell nur Schutzklasse ${erreicht}. Bitte erhöhen Sie die Umsetzung der TOM-Maßnahmen.</p></div>` : '')
    + `<div class="tabs">${tabs}</div><div id="risikoTomInhalt"></div>`;
  c.querySelectorAll('[data-tab]').forEach((b) => b.addEventListener('click', () => { risikoTomTab = b.dataset.tab; render(); }));
  const inhalt = c.querySelector('#risikoTomInhalt');
  const andere = { register: 'renderRisikoRegisterTab', matrix: 'renderRisikoMatrixTab' }[risikoTomTab];
  if (!andere) renderRisikoTomTabTom(inhalt);
  else if (typeof window[andere] === 'function') window[andere](inhalt);
  else inhalt.innerHTML = karte(risikoTomTab === 'register' ? 'Risiko-Register' : 'TOM ↔ Risiko', '<p class="note">Dieser Bereich folgt in Kürze.</p>');
}

/* ------------------------------------------------------------------ TOM report */

function skText(stufe) {
  return stufe ? `SK ${stufe} — ${schutzklasse(stufe).label}` : 'SK —';
}

function tomBerichtTeile(firma, stand) {
  const reife = tomGesamtScore();
  const erreicht = tomKumulierteSchutzklasse();
  const benoetigt = tomBenoetigteSchutzklasse();
  const luecke = benoetigt - erreicht;
  const teile = [
    ...berichtKopf('TOM-Bericht nach Art. 32 DSGVO', firma, stand),
    h2('Zusammenfassung'),
    kv('Reifegrad global', `${reife.pct} % (${reife.done}/${reife.total} Punkte)`),
    kv('Kumulierte Schutzklasse', skText(erreicht)), kv('Benötigte Schutzklasse', skText(benoetigt)),
    kv('Delta', luecke > 0 ? `Handlungsbedarf: +${luecke} Stufe(n)` : 'Anforderung erfüllt'), p(''),
  ];
  const abschnitte = [
    ['vertraulichkeit', '1. Vertraulichkeit (Art. 32 Abs. 1 lit. b DSGVO)'], ['integritaet', '2. Integrität (Art. 32 Abs. 1 lit. b DSGVO)'],
    ['verfuegbarkeit', '3. Verfügbarkeit und Belastbarkeit (Art. 32 Abs. 1 lit. b/c DSGVO)'], ['pruefverfahren', '4. Verfahren zur regelmäßigen Überprüfung (Art. 32 Abs. 1 lit. d DSGVO)'],
  ];
  for (const [art, titel] of abschnitte) {
    teile.push(h2(titel));
    for (const kat of TOM_KATEGORIEN.filter((k) => k.art === art)) {
      const s = tomKategorieScore(kat.key);
      teile.push(h3(`${kat.label}  —  Reifegrad ${s.pct}% (${s.done}/${s.total})`));
      for (const m of TOM_KATALOG.filter((x) => x.kategorie === kat.key)) {
        const e = tomEffective(m.key);
        const status = TOM_STATUS.find((x) => x.key === e.status);
        teile.push(p(`• [${status ? status.label : e.status}] ${m.name}`));
        for (const zeile of [m.text, e.verantwortlicher && `Verantwortlich: ${e.verantwortlicher}`, e.notiz && `Notiz: ${e.notiz}`, e['geprüft_am'] && `Zuletzt geprüft: ${e['geprüft_am']}`]) {
          if (zeile) teile.push(p(`   ${zeile}`, false, 18));
        }
      }
      teile.push(p(''));
    }
  }
  return teile;
}

async function exportTomBericht() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return;
  await writeDocx(tomBerichtTeile(firma, today()), `TOM-Bericht-Art32_${dateiSubjekt(firma.name)}_${today()}.docx`, 'TOM-Bericht exportiert');
}

/* ------------------------------------------------------------------ Documents: DOCX writer */

const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const R_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const WP_NS = 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing';
const XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const DOCX_MIME = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
// "pdf" while a PDF button's export runs, null otherwise.
window.__exportFormat = null;

// Characters XML 1.0 forbids: one of them makes a file Word and LibreOffice refuse to open.
// Lone surrogates (half of a pair) are as bad.
// eslint-disable-next-line no-control-regex -- finding control characters is the point
const XML_VERBOTEN = /[\u0000-\u0008\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/**
 * Text escaped for document XML. Forbidden characters are dropped; a vertical tab or a form
 * feed (what a paste from a word processor brings for a manual line or page break) becomes a
 * line break, which `wRun` writes as one.
 */
function xmlEsc(s) {
  if (s === null || s === undefined) return '';
  // eslint-disable-next-line no-control-regex -- vertical tab and form feed
  return String(s).replace(/[\u000b\u000c]/g, '\n').replace(XML_VERBOTEN, '')
    .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&apos;');
}

// One run per line: a line break in the text is a break in the document, as Word shows it.
function wRun(text, bold, size) {
  const props = (bold ? '<w:b/>' : '') + (size ? `<w:sz w:val="${Number(size)}"/>` : '');
  const rPr = props ? `<w:rPr>${props}</w:rPr>` : '';
  return xmlEsc(text).split(/\r\n|[\r\n]/)
    .map((zeile) => `<w:r>${rPr}<w:t xml:space="preserve">${zeile}</w:t></w:r>`)
    .join(`<w:r>${rPr}<w:br/></w:r>`);
}

function p(text, bold, size) {
  return `<w:p>${wRun(text, bold, size)}</w:p>`;
}

function h1(text) { return p(text, true, 32); }
function h2(text) { return p(text, true, 24); }
function h3(text) { return p(text, true, 20); }

function kv(key, value) {
  return `<w:p>${wRun(`${key}: `, true)}${wRun(value)}</w:p>`;
}

// Plain paragraphs until the rich-text fields arrive, which replace this function.
function pRichSafe(source, bold, size) {
  return p(source, bold, size);
}

function arrayBufferToBase64(bytes) {
  const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let binaer = '';
  // Chunks keep String.fromCharCode below the engine's argument limit.
  for (let i = 0; i < u8.length; i += 0x8000) binaer += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000));
  return btoa(binaer);
}

/** A subject for file names: runs of anything but ASCII letters, digits, _ and - become one "_". */
function dateiSubjekt(text, ersatz = 'Firma') {
  const t = String(text || '').trim();
  return t ? t.replace(/[^A-Za-z0-9_-]+/g, '_') : ersatz;
}

function docxDocumentXml(parts) {
  return `${XML_DECL}<w:document xmlns:w="${W_NS}"><w:body>${parts.join('')}`
    + '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
    + '</w:body></w:document>';
}

function docxContentTypes() {
  return `${XML_DECL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">`
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
    + '</Types>';
}

function docxPackageRels() {
  return `${XML_DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
    + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
    + '</Relationships>';
}

// The export logo as { mime, ext, base64, ratio } when the branding offers a PNG or JPEG data URL.
function exportLogo() {
  const branding = window.BRANDING;
  const logo = branding && typeof branding.getForExport === 'function' ? (branding.getForExport() || {}).logo : null;
  const m = /^data:(image\/(png|jpe?g));base64,/i.exec(String(logo || ''));
  if (!m) return null;
  const base64 = String(logo).slice(String(logo).indexOf(',') + 1);
  if (!base64) return null;
  const ext = /jpe?g/i.test(m[2]) ? 'jpeg' : 'png';
  const bild = branding.logoBild;
  const ratio = bild && bild.naturalWidth && bild.naturalHeight ? bild.naturalWidth / bild.naturalHeight : null;
  return { ext, base64, ratio };
}

function docxLogoEinbetten(zip, documentXml, contentTypesXml) {
  try {
    const logo = exportLogo();
    if (!logo) return { docXml: documentXml, contentTypes: contentTypesXml };
    const breiteMm = Math.min(55, Math.max(10, Math.round(14 * (logo.ratio || 2.8))));
    const cx = breiteMm * 36000;
    const cy = 14 * 36000;
    const absatz = '<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:drawing>'
      + `<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="${cx}" cy="${cy}"/><wp:docPr id="1" name="Kundenlogo"/>`
      + '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
      + '<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id="1" name="Kundenlogo"/><pic:cNvPicPr/></pic:nvPicPr>'
      + '<pic:blipFill><a:blip r:embed="rIdKundenlogo"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
      + `<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>`
      + '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>';
    let docXml = documentXml;
    const start = /<w:document\b[^>]*>/.exec(docXml)[0];
    if (!/xmlns:r=/.test(start)) docXml = docXml.replace(start, start.replace(/>$/, ` xmlns:r="${R_NS}" xmlns:wp="${WP_NS}">`));
    docXml = docXml.replace('<w:body>', `<w:body>${absatz}`);
    const typ = `<Default Extension="${logo.ext}" ContentType="image/${logo.ext}"/>`;
    const contentTypes = contentTypesXml.includes(`Extension="${logo.ext}"`) ? contentTypesXml : contentTypesXml.replace('</Types>', `${typ}</Types>`);
    zip.file('word/_rels/document.xml.rels', `${XML_DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
      + `<Relationship Id="rIdKundenlogo" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.${logo.ext}"/></Relationships>`);
    zip.file(`word/media/image1.${logo.ext}`, logo.base64, { base64: true });
    return { docXml, contentTypes };
  } catch (e) {
    // A logo never prevents an export.
    console.warn('Logo nicht eingebettet:', e);
    return { docXml: documentXml, contentTypes: contentTypesXml };
  }
}

/** The Word package of a fragment list, as bytes. */
async function docxPaket(parts) {
  const zip = new window.JSZip();
  const { docXml, contentTypes } = docxLogoEinbetten(zip, docxDocumentXml(parts), docxContentTypes());
  zip.file('[Content_Types].xml', contentTypes);
  zip.file('_rels/.rels', docxPackageRels());
  zip.file('word/document.xml', docXml);
  return zip.generateAsync({ type: 'uint8array', compression: 'STORE' });
}

function browserDownload(bytes, name, mime) {
  const url = URL.createObjectURL(new Blob([bytes], { type: mime }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 5000);
}

// Writes the bytes into "exports" of the chosen data directory and opens the file.
/**
 * Writes an export into the data directory's "exports" folder and opens it. Resolves the path,
 * or null after a red notice with the host's reason when nothing was written.
 */
async function exportSchreibenUndOeffnen(bytes, name, meldung) {
  let pfad;
  try {
    pfad = await invoke('write_export', dbDirArg({ subdir: 'exports', name, b64: arrayBufferToBase64(bytes) }));
  } catch (e) {
    toast(`Export fehlgeschlagen: ${fehlerText(e)}`, true);
    return null;
  }
  toast(meldung);
  try {
    await invoke('open_path', { path: pfad });
  } catch (e) {
    // The file is written; a missing viewer is no failure of the export.
    console.warn('Datei konnte nicht geöffnet werden:', e);
  }
  return pfad;
}

// The audit save of an export shows no notice of its own: the notice naming the file stays.
async function exportAuditEintrag(actionNote, fileName) {
  if (window.SYS_LOCK && window.SYS_LOCK.readOnly) {
    toast(`${actionNote || 'Export'}: Bericht erzeugt; Archiv-Eintrag wegen Schreibsperre nicht gespeichert.`);
    return;
  }
  await saveDb(actionNote || `Export: ${fileName}`, { still: true });
}

function pdfVerfuegbar() {
  return typeof window.writePdfFromDocxParts === 'function';
}

async function writeDocx(parts, fileName, actionNote) {
  if (window.__exportFormat === 'pdf' && pdfVerfuegbar()) {
    await window.writePdfFromDocxParts(parts, fileName, actionNote);
    return;
  }
  const bytes = await docxPaket(parts);
  if (DESKTOP_HOST) {
    if (!(await exportSchreibenUndOeffnen(bytes, fileName, `${actionNote || 'Export'}: ${fileName}`))) return;
  } else {
    browserDownload(bytes, fileName, DOCX_MIME);
  }
  await exportAuditEintrag(actionNote, fileName);
}

async function pdfStattDocx(parts, docxFileName, note) {
  if (window.__exportFormat !== 'pdf') return false;
  if (!pdfVerfuegbar()) {
    toast('PDF-Erzeugung ist nicht verfügbar.', true);
    return true;
  }
  const name = `${String(docxFileName || 'Export.docx').replace(/\.docx$/i, '')}.pdf`;
  await window.writePdfFromDocxParts(parts, name, note);
  return true;
}

/** Runs an export with the format switch set to PDF for exactly this call. */
async function alsPdf(exportFn) {
  window.__exportFormat = 'pdf';
  try {
    return await exportFn();
  } finally {
    window.__exportFormat = null;
  }
}

/* ------------------------------------------------------------------ Report heads */

/** "Street, postcode town" with empty parts dropped. */
function adresseZeile(strasse, plz, ort) {
  return [strasse, `${plz || ''} ${ort || ''}`.trim()].filter((t) => t && String(t).trim()).join(', ');
}

/** The company when it has a name; otherwise the report's notice and null. */
function firmaFuerBericht(meldung) {
  const firma = db.firma || {};
  if (String(firma.name || '').trim()) return firma;
  toast(meldung, true);
  return null;
}

/** Title, company, address, representative, officer and date line that every report opens with. */
function berichtKopf(titel, firma, stand) {
  const a = firma.anschrift || {};
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  return [
    h1(titel),
    p(firma.name, true, 24),
    p(adresseZeile(a.strasse, a.plz, a.ort)),
    p(`Verantwortlicher: ${vo.name || '—'} (${vo.funktion || ''})`),
    p(`Datenschutzbeauftragter: ${dsb.name || '—'} · ${dsb.email || '—'}`),
    p(`Stand: ${stand} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16),
    p(''),
  ];
}

/* ------------------------------------------------------------------ Record of processing report */

function vvzLabel(katalog, key) {
  const eintrag = katalog.find((x) => x.key === key);
  return eintrag ? eintrag.label : key;
}

const HTML_ZEILEN = new Set(['P', 'DIV', 'LI', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'TR', 'BLOCKQUOTE', 'PRE']);

/**
 * Stored rich text as plain text: paragraphs and list items become lines, tags are dropped
 * (never their content). The parsed document runs no script and loads nothing.
 */
function htmlAlsText(html) {
  const dokument = new DOMParser().parseFromString(String(html), 'text/html');
  const zeilen = [''];
  const gehe = (knoten) => {
    for (const kind of knoten.childNodes) {
      if (kind.nodeType === 3) zeilen[zeilen.length - 1] += kind.nodeValue;
      else if (kind.nodeName === 'BR') zeilen.push('');
      else if (kind.nodeType === 1 && !['SCRIPT', 'STYLE'].includes(kind.nodeName)) {
        const block = HTML_ZEILEN.has(kind.nodeName);
        if (block && zeilen[zeilen.length - 1] !== '') zeilen.push('');
        gehe(kind);
        if (block) zeilen.push('');
      }
    }
  };
  gehe(dokument.body);
  return zeilen.map((z) => z.replace(/\s+/g, ' ').trim()).filter((z) => z !== '').join('\n');
}

// A rich-text field's text for a report: its markup as plain text, else the plain field.
function vvzReich(html, text) {
  return String(html || '').trim() ? htmlAlsText(html) : text;
}

/** The fragments of the Art. 30 record for the records that are not archived. */
function vvzBerichtTeile(verarbeitungen, firma, stand) {
  const teile = berichtKopf('Verarbeitungsverzeichnis nach Art. 30 DSGVO', firma, stand);
  verarbeitungen.forEach((v, i) => {
    const listeVon = (x) => (Array.isArray(x) ? x : []);
    teile.push(h2(`${i + 1}. ${String(v.bezeichnung || '').trim() || v.id}`),
      kv('Interne Nummer', v.nummer || v.id), kv('Kategorie', v.kategorie || '—'), kv('Status', v.status),
      kv('Verantwortlich intern', v.verantwortlicher_intern || '—'), kv('Fachbereich', v.fachbereich || '—'), p(''),
      h3('Zweck'), pRichSafe(vvzReich(v.zweck_html, v.zweck) || '—'));
    // The migration fills the description from the purpose: the same text is printed once.
    const beschreibung = vvzReich(v.zweck_beschreibung_html, v.zweck_beschreibung);
    const zweck = vvzReich(v.zweck_html, v.zweck);
    if (beschreibung && String(beschreibung).trim() !== String(zweck || '').trim()) teile.push(pRichSafe(beschreibung));
    teile.push(h3('Rechtsgrundlage'), ...listeVon(v.rechtsgrundlage_keys).map((k) => p(`• ${vvzLabel(VVZ_RECHTSGRUNDLAGEN, k)}`)));
    const erlaeuterung = vvzReich(v.rechtsgrundlage_erlaeuterung_html, v.rechtsgrundlage_erlaeuterung);
    if (erlaeuterung) teile.push(pRichSafe(erlaeuterung));
    teile.push(h3('Betroffene Personen'), p(listeVon(v.betroffene).join(', ') || '—'),
      h3('Datenkategorien'), ...listeVon(v.datenkategorien_keys).map((k) => p(`• ${vvzLabel(VVZ_DATENKATEGORIEN, k)}`)));
    const bemerkung = vvzReich(v.besondere_kategorien_bemerkung_html, v.besondere_kategorien_bemerkung);
    if (bemerkung) teile.push(pRichSafe(v.besondere_kategorien_bemerkung_html ? bemerkung : `Bemerkung: ${bemerkung}`));
    teile.push(h3('Empfänger'), p(listeVon(v.empfaenger_kategorien).join(', ') || '—'));
    const empfaenger = vvzReich(v.empfaenger_bemerkung_html, v.empfaenger_bemerkung);
    if (empfaenger) teile.push(pRichSafe(empfaenger));
    teile.push(h3('Drittlandsübermittlung'),
      p(v.drittland === true ? `Ja — Länder: ${v.drittland_laender || '—'} · Garantien: ${v.drittland_garantien || '—'}` : 'Nein'),
      h3('Löschfrist'), p(v.loeschfrist_text || '—'),
      h3('Technisch-organisatorische Maßnahmen'), p(v.tom_bemerkung || 'Siehe globales TOM-Konzept.'),
      h3('DSFA'),
      p(dsfaPflichtig(v) ? `DSFA erforderlich${v.dsfa_id ? ` (verknüpft: ${v.dsfa_id})` : ''}` : `Nicht erforderlich${v.dsfa_schwellwert_note ? `: ${v.dsfa_schwellwert_note}` : ''}`),
      kv('Erstellt am', v.erstellt_am || '—'),
      kv('Zuletzt geprüft', `${v['geprüft_am'] || '—'}${v['geprüft_von'] ? ` von ${v['geprüft_von']}` : ''}`),
      p(''), p('—————', false, 16), p(''));
  });
  return teile;
}

async function exportVvzReport() {
  const firma = firmaFuerBericht('Bitte zuerst die Firma-Stammdaten in Modul Organisation ausfüllen.');
  if (!firma) return;
  const offen = liste(db.verarbeitungen).filter((v) => v.status !== 'archiviert');
  if (offen.length === 0) {
    toast('Keine aktiven Verarbeitungen im VVZ.', true);
    return;
  }
  const teile = vvzBerichtTeile(offen, firma, today());
  const name = `Verarbeitungsverzeichnis_${dateiSubjekt(firma.name)}_${today()}.docx`;
  if (await pdfStattDocx(teile, name, 'VVZ als PDF exportiert')) return;
  const bytes = await docxPaket(teile);
  if (DESKTOP_HOST) await exportSchreibenUndOeffnen(bytes, name, `VVZ exportiert: ${name}`);
  else browserDownload(bytes, name, DOCX_MIME);
}

/* ------------------------------------------------------------------ Start-up */

function ladeFehlerZeigen(e) {
  const c = document.getElementById('content');
  const ordner = (typeof sysDataDir === 'function' && sysDataDir()) || 'Standard-Datenverzeichnis (Dokumente/Kalvera Privanto)';
  c.innerHTML = '<div class="alert alert-error" role="alert"><h3>Die Daten konnten nicht geladen werden</h3>'
    + `<p>Datenverzeichnis: <code>${esc(ordner)}</code></p><p>Fehler: <code>${esc(fehlerText(e))}</code></p>`
    + '<p>Es wurde nichts gespeichert. Bitte stellen Sie den Zugriff auf das Verzeichnis wieder her '
    + '(zum Beispiel die Netzwerkverbindung) und starten Sie Kalvera Privanto neu.</p></div>';
  START_STOERUNG.speichernGesperrt = 'Nicht gespeichert: Die Daten konnten beim Start nicht geladen werden.';
}

async function boot() {
  document.getElementById('btnSave').addEventListener('click', manuellSpeichern);
  document.addEventListener('keydown', (e) => {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 's' || e.key === 'S')) {
      e.preventDefault();
      manuellSpeichern();
    }
  });
  // Field listeners set `dirty` before the event reaches the document.
  for (const art of ['input', 'change']) document.addEventListener(art, ungespeichertAnzeigen);
  // The page's scripts are deferred: this one runs before the later ones, and DOMContentLoaded
  // only fires once all of them have run. Loading earlier would miss the chosen data
  // directory (sysDirArg) and read the default folder, while saves go to the chosen one.
  if (document.readyState !== 'complete') {
    await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
  }
  try {
    await loadDb();
  } catch (e) {
    console.warn('Laden fehlgeschlagen:', e);
    ladeFehlerZeigen(e);
    return;
  }
  await initNachLaden();
  render();
  // A user-timing mark: diagnostics and benchmarks read the start-up time from it.
  if (typeof performance.mark === 'function') performance.mark('privanto-bereit');
}

window.PRIVANTO_START = boot();
