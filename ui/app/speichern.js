'use strict';
/* global APP_VERSION, AUDIT_MAX, currentModule: writable, db: writable, dbDirArg,
   dbVervollstaendigen, DESKTOP_HOST, dialogFrage, dirty: writable, emptyDb, entwurfBehalten,
   fehlerText, firmenName, hookAufrufen, hookVorhanden, html, invoke, istObjekt, liste, MODULES,
   nowIso, nowStamp, schemaKette, snapshotEintragBytes, snapshotsAbtrennen, snapshotsVerzoegern,
   START_STOERUNG, toast, today */
// Offers: neueId, ID_FORM, idHoechststandErgaenzen, erweiterungFehltGemeldet,
//   datenDateiErweiterung, datenLesen, TIEFE_GRENZE, verschachtelungsTiefe, neuesteSicherung,
//   loadDb, datenParsen, unlesbareDateiSichern, initNachLaden, auditEintragen, MANUELL,
//   letzteSpeicherung, saveDb, nurLeseMeldung, schreibSperre, schreibenErlaubt, SPEICHER_STUECK,
//   FREIGABE_NACH_MS, FREIGABE_LANGE_ARBEIT_MS, FREIGABE_NACHRICHT, FRAME_MS, freigabeWartende,
//   letzterFrame, frameBestellt, ereignisschleifeFreigeben, arbeitsTakt, datenSchreiben,
//   wertStuecke, datenStuecke, eingriffe, eingriffZaehlen, datenTeile, saveDbJetzt, datenStand,
//   datenGeaendert, ungespeichertAnzeigen, fensterTitel, fensterTitelSetzen, SCHLIESSEN_WAHL,
//   schliessenFragen, ungespeichertKlaeren, vorDemSchliessen, manuellSpeichern.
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

// An id's form: a prefix of letters, "-" and its number.
const ID_FORM = /^([A-Za-z]+)-(\d{1,16})$/;

/**
 * Raises each prefix's mark to the largest number among the ids anywhere in the database, the
 * records' own and those other records point at, so that a file written before the mark existed
 * never gets a deleted record's id again. Client snapshots and the audit log are other files'
 * and texts, not ids of this one. Only raises: running it twice changes nothing.
 */
function idHoechststandErgaenzen() {
  if (!istObjekt(db.meta.id_hoechststand)) db.meta.id_hoechststand = {};
  const marke = db.meta.id_hoechststand;
  const offen = Object.keys(db).filter((k) => k !== 'master_snapshots' && k !== 'audit_log' && k !== 'meta').map((k) => db[k]);
  while (offen.length) {
    const wert = offen.pop();
    if (typeof wert === 'string') {
      const treffer = wert.length <= 40 ? ID_FORM.exec(wert) : null;
      if (treffer) {
        const n = Number(treffer[2]);
        if (!(Number(marke[treffer[1]]) >= n)) marke[treffer[1]] = n;
      }
    } else if (wert && typeof wert === 'object') {
      for (const teil of Array.isArray(wert) ? wert : Object.values(wert)) offen.push(teil);
    }
  }
}

/* ------------------------------------------------------------------ Loading and saving */


// The desktop window's extension that reads and writes the data file through descriptors the
// host lends; without it the text goes through the command bridge, which the console says once.
let erweiterungFehltGemeldet = false;

function datenDateiErweiterung() {
  const erweiterung = DESKTOP_HOST ? window.__PRIVANTO_DATENDATEI__ : undefined;
  if (DESKTOP_HOST && !erweiterung && !erweiterungFehltGemeldet) {
    erweiterungFehltGemeldet = true;
    console.warn('Laden und Speichern über die Befehlsbrücke: die Datendatei-Erweiterung ist nicht geladen.');
  }
  return erweiterung;
}

/**
 * The data file without a byte order mark: its UTF-8 bytes through the extension, its text
 * through the bridge; null when there is none yet.
 */
function datenLesen() {
  const erweiterung = datenDateiErweiterung();
  return erweiterung ? erweiterung.laden(dbDirArg().dir || '') : invoke('load_db', dbDirArg());
}

// Deeper than this the engine cannot write a database back (JSON.stringify runs out of stack);
// no real data file comes near it.
const TIEFE_GRENZE = 2000;

/**
 * How deeply a parsed value nests its objects and lists (a value of neither counts 0). Walked
 * with two stacks and plain loops: it runs over every data file at start.
 */
function verschachtelungsTiefe(wert) {
  if (wert === null || typeof wert !== 'object') return 0;
  let hoechste = 0;
  const knoten = [wert];
  const ebenen = [1];
  const merken = (teil, ebene) => {
    if (teil !== null && typeof teil === 'object') {
      knoten.push(teil);
      ebenen.push(ebene);
    }
  };
  while (knoten.length) {
    const k = knoten.pop();
    const ebene = ebenen.pop();
    if (ebene > hoechste) hoechste = ebene;
    if (Array.isArray(k)) {
      for (let i = 0; i < k.length; i++) merken(k[i], ebene + 1);
    } else {
      for (const schluessel in k) merken(k[schluessel], ebene + 1);
    }
  }
  return hoechste;
}

// The newest daily backup's name, for a notice that offers it; "" when there is none.
async function neuesteSicherung() {
  try {
    const liste = JSON.parse(await invoke('db_list_backups', dbDirArg()));
    const taeglich = Array.isArray(liste.daily) ? liste.daily : [];
    return taeglich.length ? String(taeglich[taeglich.length - 1].name) : '';
  } catch {
    return '';
  }
}

/** Loads the data file into `db`, or starts a new database when there is none. */
async function loadDb() {
  // The host accepts only the folder the page names first; commands for any other are refused.
  if (DESKTOP_HOST) await invoke('data_dir_set', dbDirArg());
  const gelesen = await datenLesen();
  const bytes = typeof gelesen === 'string' ? new TextEncoder().encode(gelesen) : gelesen;
  const neueUuid = () => invoke('new_uuid');
  if (bytes && bytes.length === 0) {
    // An empty file is no new installation: something cut it off. It stays as it is until the
    // user saves on purpose.
    START_STOERUNG.leereDatei = true;
    START_STOERUNG.meldung = 'Die Datendatei privanto-data.json ist leer (0 Bytes). Es wurde mit einer leeren Datenbank begonnen; '
      + 'die Datei wird erst ersetzt, wenn Sie ausdrücklich „Speichern“ wählen. Eine frühere Sicherung können Sie unten wiederherstellen.';
    START_STOERUNG.sicherung = await neuesteSicherung();
  } else if (bytes) {
    try {
      const { daten, snapshots } = datenParsen(bytes);
      const zuTief = verschachtelungsTiefe(daten) > TIEFE_GRENZE;
      db = await dbVervollstaendigen(daten, neueUuid);
      if (snapshots.length) {
        if (!istObjekt(db.master_snapshots)) db.master_snapshots = {};
        snapshotsVerzoegern(db.master_snapshots, snapshots);
      }
      if (zuTief) {
        START_STOERUNG.speichernGesperrt = 'Nicht gespeichert: Die Datei ist zu tief verschachtelt, um gespeichert zu werden.';
        START_STOERUNG.meldung = `Die Datei ist zu tief verschachtelt, um gespeichert zu werden (mehr als ${TIEFE_GRENZE} Ebenen). `
          + 'Sie ist unverändert geblieben und wird nur gelesen (Nur-Lese-Modus). Eine frühere Sicherung können Sie unten wiederherstellen.';
        START_STOERUNG.sicherung = await neuesteSicherung();
      }
      return;
    } catch (e) {
      console.warn('DB parse', e);
      // The engine's parser speaks English; the notice says in German which file is affected.
      const grund = e instanceof SyntaxError
        ? `die Datei privanto-data.json enthält kein gültiges JSON; technische Angabe: ${e.message}` : fehlerText(e);
      await unlesbareDateiSichern(grund);
      START_STOERUNG.sicherung = await neuesteSicherung();
    }
  }
  db = emptyDb();
  db.meta.kunden_id = await neueUuid();
  if (!bytes || bytes.length === 0) db.meta.last_modified_by = (await invoke('os_user')) || '';
}

/**
 * The parsed data file and its client snapshots still unparsed (see snapshotsAbtrennen). A file
 * whose rest does not parse is parsed whole, so that its error is the file's own.
 */
function datenParsen(bytes) {
  const geteilt = snapshotsAbtrennen(bytes);
  if (geteilt) {
    try {
      return { daten: JSON.parse(geteilt.kopf), snapshots: geteilt.eintraege };
    } catch {
      // See below.
    }
  }
  return { daten: JSON.parse(new TextDecoder().decode(bytes)), snapshots: [] };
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
    // The daily backup never stops the start-up, but the user learns that there is none.
    START_STOERUNG.sicherungFehler = `Die tägliche Sicherung konnte nicht angelegt werden: ${fehlerText(e)}`;
  }
  try {
    if (hookVorhanden('sysInit')) await hookAufrufen('sysInit');
  } catch (e) {
    console.warn('Mehrplatz-Sperre nicht verfügbar:', e);
  }
}

function auditEintragen(notiz) {
  if (typeof notiz !== 'string' || notiz === '') return null;
  if (!Array.isArray(db.audit_log)) db.audit_log = [];
  const eintrag = { ts: nowIso(), user: db.meta.last_modified_by, action: notiz };
  db.audit_log.push(eintrag);
  if (db.audit_log.length > AUDIT_MAX) db.audit_log.splice(0, db.audit_log.length - AUDIT_MAX);
  return eintrag;
}

// The audit note of a save the user asked for (the button, Ctrl+S, the question on closing).
const MANUELL = 'Manuelle Speicherung';

// Saves reach the host in the order they were made: each one waits for the one before.
let letzteSpeicherung = Promise.resolve();

/**
 * Writes the whole database with an optional audit note. With `still`, a successful save
 * shows no notice (an export's audit entry: its own notice names the file). A refused write
 * (read-only, data file not loaded) is a red notice and resolves false; with `ablehnenWerfen`
 * it rejects with the reason instead, for callers that show it themselves. `freigabeNachMs`
 * is the beat of its work (arbeitsTakt): work the user waits for may yield less often.
 */
function saveDb(actionNote, { still = false, ablehnenWerfen = false, freigabeNachMs = FREIGABE_NACH_MS } = {}) {
  eingriffZaehlen();
  const lauf = letzteSpeicherung.then(() => saveDbJetzt(actionNote, still, ablehnenWerfen, freigabeNachMs));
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
 * Why this workstation may not write the shared data file now, or "". Looks at the lock file
 * first (another workstation may have taken over since the last heartbeat).
 */
async function schreibSperre(was) {
  if (hookVorhanden('sysVorSchreiben')) await hookAufrufen('sysVorSchreiben');
  const sperre = window.SYS_LOCK;
  return sperre && sperre.readOnly ? nurLeseMeldung(was) : '';
}

/** Whether the data file may be written now; a refusal is a red notice naming `was`. */
async function schreibenErlaubt(was) {
  const grund = await schreibSperre(was);
  if (grund) toast(grund, true);
  return !grund;
}

// Pieces of the data file's text that the page writes through the lent descriptor. Once the
// page has held the main thread for about a frame, it yields before the next piece, so that a
// large save neither freezes the window nor idles.
const SPEICHER_STUECK = 1 << 20;
const FREIGABE_NACH_MS = 8;
// Work the user waits for with a progress bar (spreadsheets in and out) yields less often: each
// frame the window draws between its pieces costs it a few milliseconds.
const FREIGABE_LANGE_ARBEIT_MS = 24;

// A turn of the event loop. A zero timeout is clamped to 4 ms and would idle. A message to the
// window itself comes back at once, but while messages keep coming this engine may leave a due
// frame undrawn; a MessageChannel's message travels through another process of the engine and
// back (half a millisecond, more when the machine is busy), and in that wait the frame is drawn.
// So the channel is taken only when a frame is due. The message says nothing: a copy from
// elsewhere could only end a pause early.
const FREIGABE_NACHRICHT = 'privanto-freigabe';
const FRAME_MS = 16;
const freigabeWartende = [];
let letzterFrame = 0;
let frameBestellt = false;

window.addEventListener('message', (e) => {
  if (e.data !== FREIGABE_NACHRICHT) return;
  const weiter = freigabeWartende.shift();
  if (weiter) weiter();
});

function ereignisschleifeFreigeben() {
  if (!frameBestellt) {
    frameBestellt = true;
    requestAnimationFrame(() => {
      frameBestellt = false;
      letzterFrame = performance.now();
    });
  }
  return new Promise((resolve) => {
    if (performance.now() - letzterFrame < FRAME_MS) {
      freigabeWartende.push(resolve);
      window.postMessage(FREIGABE_NACHRICHT, '*');
      return;
    }
    const kanal = new MessageChannel();
    kanal.port1.onmessage = () => {
      kanal.port1.close();
      resolve();
    };
    kanal.port2.postMessage(null);
  });
}

/**
 * The beat of long work on the main thread: `faellig()` says when the page has held it for
 * `nachMs` (about a frame), `freigeben()` then lets the window draw and starts the count anew.
 */
function arbeitsTakt(nachMs = FREIGABE_NACH_MS) {
  let seit = performance.now();
  return {
    faellig: () => performance.now() - seit >= nachMs,
    async freigeben() {
      await ereignisschleifeFreigeben();
      seit = performance.now();
    },
  };
}

/**
 * Writes the data file's complete new text, given as one string or as its parts in order (text,
 * or UTF-8 bytes in a Uint8Array). With
 * the data file extension of the desktop window the page writes it itself, in pieces, into the
 * temporary file the host lent; the host then checks and renames it. Without the extension it
 * goes through save_db. Small parts are gathered into pieces; a very large one is cut, never
 * joined whole.
 */
async function datenSchreiben(text, freigabeNachMs = FREIGABE_NACH_MS) {
  const teile = Array.isArray(text) ? text : [text];
  const seite = datenDateiErweiterung();
  if (!seite) {
    const dekodierer = new TextDecoder();
    await invoke('save_db', dbDirArg({ data: teile.map((t) => (typeof t === 'string' ? t : dekodierer.decode(t))).join('') }));
    return;
  }
  await seite.beginnen(dbDirArg().dir || '');
  try {
    // Small parts are gathered into pieces of a megabyte; each piece is encoded by the engine
    // into one buffer kept for the whole save (at most three bytes a unit) and is one write.
    const bytes = new Uint8Array(3 * SPEICHER_STUECK);
    const kodierer = new TextEncoder();
    const schreiben = (stueck) => seite.teil(bytes.subarray(0, kodierer.encodeInto(stueck, bytes).written));
    let puffer = '';
    const takt = arbeitsTakt(freigabeNachMs);
    for (const teil of teile) {
      if (typeof teil !== 'string') {
        if (puffer) schreiben(puffer);
        puffer = '';
        seite.teil(teil);
        if (takt.faellig()) await takt.freigeben();
        continue;
      }
      let start = 0;
      while (teil.length - start >= SPEICHER_STUECK - puffer.length) {
        let ende = start + SPEICHER_STUECK - puffer.length;
        // Never split a surrogate pair between two pieces.
        const letztes = teil.charCodeAt(ende - 1);
        if (ende < teil.length && letztes >= 0xd800 && letztes <= 0xdbff) ende -= 1;
        schreiben(puffer + teil.slice(start, ende));
        puffer = '';
        start = ende;
        if (takt.faellig()) await takt.freigeben();
      }
      puffer += start ? teil.slice(start) : teil;
    }
    if (puffer) schreiben(puffer);
  } catch (e) {
    seite.abbrechen();
    throw e;
  }
  await seite.abschliessen();
}

// One top-level value of the data file, indented as JSON.stringify(db, null, 2) would. The
// engine writes it inside an object under the same key, so that it stands at the same depth as
// in the whole file, and only the wrapper's ends are cut off. A list is written a run of
// elements at a time (the records), each run as long as takes the engine about a millisecond
// or two; the file's text is the same as in one go.
function* wertStuecke(schluessel, wert) {
  const kopf = `{\n  ${JSON.stringify(schluessel)}: `.length;
  if (!Array.isArray(wert) || wert.length === 0) {
    yield JSON.stringify({ [schluessel]: wert }, null, 2).slice(kopf, -2);
    return;
  }
  yield '[';
  let lauf = 8;
  let i = 0;
  while (i < wert.length) {
    const beginn = performance.now();
    // From '{\n  "key": [' to '\n  ]\n}': the run's elements with their line breaks.
    const text = JSON.stringify({ [schluessel]: wert.slice(i, i + lauf) }, null, 2).slice(kopf + 1, -6);
    const dauer = performance.now() - beginn;
    yield i ? `,${text}` : text;
    i += lauf;
    if (dauer < 1) lauf *= 2;
    else if (dauer > 4) lauf = Math.ceil(lauf / 2);
  }
  yield '\n  ]';
}

// The data file's text in steps: the database indented, with the client snapshots (if any) at
// its end, each as its UTF-8 bytes.
function* datenStuecke() {
  const snapshots = db.master_snapshots;
  const mitSnapshots = istObjekt(snapshots) && Object.keys(snapshots).length > 0;
  let erstes = true;
  yield '{';
  for (const schluessel of Object.keys(db)) {
    const wert = db[schluessel];
    // JSON leaves out what it cannot write: undefined and functions.
    if ((mitSnapshots && schluessel === 'master_snapshots') || wert === undefined || typeof wert === 'function') continue;
    yield `${erstes ? '' : ','}\n  ${JSON.stringify(schluessel)}: `;
    erstes = false;
    yield* wertStuecke(schluessel, wert);
  }
  if (mitSnapshots) {
    yield `${erstes ? '' : ','}\n  "master_snapshots": {`;
    erstes = false;
    let i = 0;
    for (const id of Object.keys(snapshots)) {
      yield `${i++ ? ',' : ''}\n    ${JSON.stringify(id)}: `;
      yield snapshotEintragBytes(snapshots, id);
    }
    yield '\n  }';
  }
  yield erstes ? '}' : '\n}';
}

// Counts the user's touches (keys, pointer, input) and requested saves: whatever may change the
// data while a save is under way.
let eingriffe = 0;

function eingriffZaehlen() {
  eingriffe += 1;
}

/**
 * The data file's text in parts, made between frames. When something may have changed the data
 * meanwhile, the text is made again at once, so that the file always holds one moment's data.
 */
async function datenTeile(freigabeNachMs = FREIGABE_NACH_MS) {
  const vorher = eingriffe;
  const takt = arbeitsTakt(freigabeNachMs);
  const teile = [];
  for (const stueck of datenStuecke()) {
    teile.push(stueck);
    if (takt.faellig()) {
      await takt.freigeben();
      if (eingriffe !== vorher) return [...datenStuecke()];
    }
  }
  return teile;
}

// Resolves true when the file was written, false when a read-only state refused the write. The
// audit entry is kept only when the file was written: a refused or failed save leaves no trace.
async function saveDbJetzt(actionNote, still, ablehnenWerfen, freigabeNachMs) {
  const grund = (await schreibSperre('Änderung wurde nicht gespeichert.')) || START_STOERUNG.speichernGesperrt
    || (START_STOERUNG.leereDatei && actionNote !== MANUELL
      ? 'Nicht gespeichert: Die Datendatei war beim Start leer und wird erst durch „Speichern“ ersetzt.' : '');
  if (grund) {
    if (ablehnenWerfen) throw new Error(grund);
    toast(grund, true);
    return false;
  }
  db.meta.last_modified = nowIso();
  const user = await invoke('os_user').catch(() => '');
  if (user) db.meta.last_modified_by = user;
  db.meta.app_version = APP_VERSION;
  entwurfBehalten();
  const eintrag = auditEintragen(actionNote);
  const vorher = eingriffe;
  try {
    await datenSchreiben(await datenTeile(freigabeNachMs), freigabeNachMs);
  } catch (e) {
    const i = eintrag ? db.audit_log.lastIndexOf(eintrag) : -1;
    if (i >= 0) db.audit_log.splice(i, 1);
    throw e;
  }
  START_STOERUNG.leereDatei = false;
  // What was typed or done while the file was written may not be in it: it stays unsaved.
  if (eingriffe === vorher) dirty = false;
  datenStand += 1;
  ungespeichertAnzeigen();
  if (!still) toast('Gespeichert');
  return true;
}

/* ------------------------------------------------------------------ Unsaved changes */

// Counts the changes of the data: every input in a field and every save. Figures kept for the
// pages hold while it stays the same; a redraw alone changes nothing.
let datenStand = 0;

function datenGeaendert() {
  datenStand += 1;
}

// The top bar says when edits are not saved yet; editors only set `dirty`, so the mark is
// brought up to date after every input and every redraw.
function ungespeichertAnzeigen() {
  const mark = document.getElementById('ungespeichert');
  if (mark) mark.hidden = !dirty;
  fensterTitelSetzen();
}

/** The window's title: product, module and company, led by "•" while edits are unsaved. */
function fensterTitel() {
  const modul = MODULES.find((m) => m.key === currentModule);
  return `${dirty ? '• ' : ''}${['Kalvera Privanto', modul && modul.label, firmenName()].filter(Boolean).join(' — ')}`;
}

// The shell shows the page's title on the window.
function fensterTitelSetzen() {
  const titel = fensterTitel();
  if (document.title !== titel) document.title = titel;
}

// What becomes of unsaved changes: the choice, the button's text and its class. `weiter` names
// what follows ("schließen", "wechseln", …).
const SCHLIESSEN_WAHL = (weiter) => [
  ['speichern', `Speichern und ${weiter}`, 'btn btn-primary'],
  ['verwerfen', `Verwerfen und ${weiter}`, 'btn btn-danger'],
  ['abbrechen', 'Abbrechen', 'btn'],
];

/** Asks what becomes of unsaved changes; resolves "speichern", "verwerfen" or "abbrechen". */
function schliessenFragen({ frage = 'Es gibt Änderungen, die noch nicht gespeichert sind. Sollen sie vor dem Schließen gespeichert werden?', weiter = 'schließen' } = {}) {
  const antwort = dialogFrage('schliessenDialog', 'Ungespeicherte Änderungen', html`<p>${frage}</p>`,
    SCHLIESSEN_WAHL(weiter).map(([wahl, text, klasse]) => html`<button type="button" class="${klasse}" data-wahl="${wahl}">${text}</button>`));
  document.querySelector('#schliessenDialog [data-wahl="speichern"]').focus();
  return antwort;
}

/**
 * Before the page's data goes away (the window closes, another folder is chosen, a backup is
 * restored): unsaved changes are saved or discarded as the user chooses. Resolves whether to go
 * on; a save that fails, or "Abbrechen", keeps everything as it is.
 */
async function ungespeichertKlaeren(optionen) {
  if (!dirty) return true;
  const wahl = await schliessenFragen(optionen);
  if (wahl === 'verwerfen') return true;
  if (wahl !== 'speichern') return false;
  try {
    return await saveDb(MANUELL);
  } catch (e) {
    toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true);
    return false;
  }
}

/** Asked by the window before it closes: "schliessen" or "bleiben". */
async function vorDemSchliessen() {
  return (await ungespeichertKlaeren()) ? 'schliessen' : 'bleiben';
}
window.PRIVANTO_SCHLIESSEN = vorDemSchliessen;

function manuellSpeichern() {
  saveDb(MANUELL).catch((e) => toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true));
}
