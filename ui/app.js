'use strict';
/* global RISIKO_KATEGORIEN */
// Provided by later scripts when they are present:
/* global BETROFFENENRECHTE_ARTEN, TOM_KATALOG, sysDataDir */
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
      await unlesbareDateiSichern(e);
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

/** Writes the whole database with an optional audit note. */
function saveDb(actionNote) {
  const lauf = letzteSpeicherung.then(() => saveDbJetzt(actionNote));
  letzteSpeicherung = lauf.catch(() => undefined);
  return lauf;
}

async function saveDbJetzt(actionNote) {
  db.meta.last_modified = nowIso();
  const user = await invoke('os_user').catch(() => '');
  if (user) db.meta.last_modified_by = user;
  db.meta.app_version = APP_VERSION;
  auditEintragen(actionNote);
  const sperre = window.SYS_LOCK;
  if (sperre && sperre.readOnly) {
    toast('Nur-Lese-Modus: Änderung wurde nicht gespeichert. '
      + (sperre.ownerName ? `${sperre.ownerName} bearbeitet die Datei gerade.` : ''), true);
    return;
  }
  if (START_STOERUNG.speichernGesperrt) {
    toast(START_STOERUNG.speichernGesperrt, true);
    return;
  }
  await invoke('save_db', dbDirArg({ data: JSON.stringify(db, null, 2) }));
  dirty = false;
  toast('Gespeichert');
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

function dsfaPflichtig(v) {
  return v.dsfa_erforderlich === true || v.dsfa_erforderlich === 'ja';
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
    fortschritt('risiko_tom', 'Technische & organisatorische Maßnahmen', zaehle(Object.values(toms), (t) => t && gefuellt(t.status)), tomGesamt,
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

function letzteAktivitaeten() {
  const log = Array.isArray(db.audit_log) ? db.audit_log : [];
  if (log.length === 0) return '<p class="note">Noch keine Aktivitäten aufgezeichnet.</p>';
  const zeilen = log.slice(-5).reverse().map((e) => `<tr><td class="mono">${esc(String(e.ts || '').replace('T', ' ').slice(0, 19))}</td>`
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

/** Redraws the frame and the current page from `currentModule`, `currentEditor` and `db`. */
function render() {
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
}

/** A short notice at the bottom right; red when `error` is true. */
function toast(msg, error) {
  const el = document.getElementById('toast');
  if (!el) return;
  el.textContent = msg;
  el.className = error ? 'toast show error' : 'toast show';
  setTimeout(() => el.classList.remove('show'), 2500);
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
  document.getElementById('btnSave').addEventListener('click', () => {
    saveDb('Manuelle Speicherung').catch((e) => toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true));
  });
  if (document.readyState === 'loading') {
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
