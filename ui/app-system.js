'use strict';
/* global APP_VERSION, DESKTOP_HOST, aktionenAnmelden, currentEditor: writable, datumText, db,
   dirty: writable, fehlerText, formFeld, hookAufrufen, hostHttpGet, html, invoke, istObjekt, karte,
   ladeFehlerZeigen, linkOeffnen, loadDb, ordnerWaehlen, render, renderLauf, schemaKette,
   schreibenErlaubt, seiteNochAktuell, toast, today, ungespeichertKlaeren, zweistellig */
// Offers: SYS_KEY_DIR, SYS_KEY_EDITOR, SYS_UPDATE_URL, SYS_UPDATE_FALLBACK, SYS_UPDATE_SITE,
//   sysLesen, sysSchreiben, sysDataDir, sysSetDataDir, sysEditorName, sysSetEditorName, sysDirArg,
//   sysNeuLaden, sysHeute, sysZeitstempel, sysSemverCmp, sysSichereUrl, sysFmtGroesse, SYS_LOCK,
//   sysGestartet, sysLockAktiv, sysLockEintrag, sysLockFrisch, sysFremdeSperre, sysLockSchreiben,
//   sysHeartbeatStoppen, sysHeartbeatStarten, sysHeartbeat, sysNurLesen, sysLockNehmen,
//   sysLockAnfordern, sysLockFreigeben, sysUhrzeit, sysBannerVerbergen, sysBannerZeigen,
//   sysBannerHoeheMerken, sysVorSchreiben, sysDatenNeuEinlesen, sysUebernehmen, sysInit,
//   sysBackupTaeglich, sysBackupListe, sysRestoreFlow, sysVersionsdatei, sysDownloadAdresse,
//   sysUpdatePruefen, renderEinstellungen, SYS_ORDNER_WECHSEL, sysOrdnerWaehlen, sysAufStandard,
//   sysSpeicherortKarte, sysMehrbenutzerKarte, sysBackupTabelle, sysSicherungKarte,
//   sysAktualisierungKarte, sysRenderPanel.
// System functions: data directory, the advisory multi-user lock, backups and the update
// check, and the settings page that shows them.

/* ------------------------------------------------------------------ Workstation settings */

const SYS_KEY_DIR = 'privanto_datadir';
const SYS_KEY_EDITOR = 'privanto_editor';

// The vendor's addresses; the host's HTTP allow-list is built from these two lines.
const SYS_UPDATE_URL = 'https://www.kalvera.de/downloads/privanto/latest-version.json';
const SYS_UPDATE_FALLBACK = 'https://www.kalvera.de/software/privanto.html';
const SYS_UPDATE_SITE = 'www.kalvera.de';

function sysLesen(key) {
  try {
    return window.localStorage.getItem(key) || '';
  } catch {
    return '';
  }
}

function sysSchreiben(key, wert) {
  try {
    window.localStorage.setItem(key, wert);
  } catch {
    // A local storage that refuses writes keeps the previous setting.
  }
}

function sysDataDir() { return sysLesen(SYS_KEY_DIR); }
function sysSetDataDir(v) { sysSchreiben(SYS_KEY_DIR, v || ''); }
function sysEditorName() { return sysLesen(SYS_KEY_EDITOR); }
function sysSetEditorName(v) { sysSchreiben(SYS_KEY_EDITOR, v || ''); }

function sysDirArg(extra) {
  const args = Object.assign({}, extra || {});
  const dir = sysDataDir();
  if (dir) args.dir = dir;
  return args;
}

// Reloads the page after `ms`; the only way the page re-reads the data file.
function sysNeuLaden(ms) {
  setTimeout(() => window.location.reload(), ms);
}

/* ------------------------------------------------------------------ Small pure helpers */

// The page's local date (today()) and its time stamp (the date, "_" and the local time).
function sysHeute() {
  return today();
}

function sysZeitstempel() {
  const d = new Date();
  return `${datumText(d)}_${zweistellig(d.getHours())}-${zweistellig(d.getMinutes())}-${zweistellig(d.getSeconds())}`;
}

function sysSemverCmp(a, b) {
  const teile = (v) => String(v === undefined || v === null ? '' : v).trim().split('.').map((t) => {
    const n = parseInt(t, 10);
    return Number.isNaN(n) ? 0 : n;
  });
  const x = teile(a);
  const y = teile(b);
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    const d = (x[i] || 0) - (y[i] || 0);
    if (d !== 0) return d > 0 ? 1 : -1;
  }
  return 0;
}

function sysSichereUrl(url) {
  try {
    const u = new URL(String(url));
    return u.protocol === 'https:' ? u.href : SYS_UPDATE_FALLBACK;
  } catch {
    return SYS_UPDATE_FALLBACK;
  }
}

function sysFmtGroesse(b) {
  const n = Number(b) || 0;
  if (n < 1024) return `${n} B`;
  if (n < 1048576) return `${(n / 1024).toFixed(1).replace('.', ',')} KB`;
  return `${(n / 1048576).toFixed(2).replace('.', ',')} MB`;
}

/* ------------------------------------------------------------------ Multi-user lock */

const SYS_LOCK = {
  heartbeatMs: 30000,
  staleMs: 120000,
  clientId: Date.now().toString(36) + Math.random().toString(36).slice(2, 8),
  since: 0,
  timer: null,
  held: false,
  readOnly: false,
  ownerName: '',
  osUser: '',
};
window.SYS_LOCK = SYS_LOCK;

let sysGestartet = false;

// The lock guards every folder, the default one too: a second program on the same folder
// (another workstation, or a second start without a session bus) only reads.
function sysLockAktiv() {
  return DESKTOP_HOST;
}

function sysLockEintrag() {
  return {
    owner: sysEditorName() || SYS_LOCK.osUser || 'Unbekannt',
    clientId: SYS_LOCK.clientId,
    since: SYS_LOCK.since || Date.now(),
    beat: Date.now(),
  };
}

/** Whether a lock record still has a heartbeat younger than two minutes. */
function sysLockFrisch(eintrag, jetzt = Date.now()) {
  if (!eintrag || typeof eintrag !== 'object') return false;
  return jetzt - (Number(eintrag.beat) || 0) < SYS_LOCK.staleMs;
}

// Another program's fresh record, or null. Unreadable locks count as none, and so does the lock
// of a program on this machine that has ended (it crashed: nobody holds the file any more).
async function sysFremdeSperre() {
  let eintrag;
  try {
    const text = await invoke('read_lock', sysDirArg());
    eintrag = text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
  if (!sysLockFrisch(eintrag) || eintrag.clientId === SYS_LOCK.clientId) return null;
  const beendet = await invoke('instance_gone', { id: String(eintrag.clientId || '') }).catch(() => false);
  return beendet === true ? null : eintrag;
}

async function sysLockSchreiben() {
  try {
    await invoke('write_lock', sysDirArg({ data: JSON.stringify(sysLockEintrag()) }));
  } catch (e) {
    // The lock only informs; a lock file that cannot be written never blocks the work.
    console.warn('Sperrdatei nicht schreibbar:', e);
  }
}

function sysHeartbeatStoppen() {
  if (SYS_LOCK.timer) clearTimeout(SYS_LOCK.timer);
  SYS_LOCK.timer = null;
}

// Each beat schedules the next with the current interval, so a shortened interval takes effect.
function sysHeartbeatStarten() {
  sysHeartbeatStoppen();
  SYS_LOCK.timer = setTimeout(sysHeartbeat, SYS_LOCK.heartbeatMs);
}

async function sysHeartbeat() {
  SYS_LOCK.timer = null;
  if (!SYS_LOCK.held) return;
  const fremd = await sysFremdeSperre();
  if (fremd) {
    sysNurLesen(fremd);
    return;
  }
  await sysLockSchreiben();
  if (SYS_LOCK.held) sysHeartbeatStarten();
}

function sysNurLesen(eintrag) {
  sysHeartbeatStoppen();
  SYS_LOCK.held = false;
  SYS_LOCK.readOnly = true;
  SYS_LOCK.ownerName = typeof eintrag.owner === 'string' && eintrag.owner.trim() ? eintrag.owner : 'einem anderen Nutzer';
  sysBannerZeigen(eintrag);
}

async function sysLockNehmen() {
  SYS_LOCK.held = true;
  SYS_LOCK.readOnly = false;
  SYS_LOCK.ownerName = '';
  SYS_LOCK.since = Date.now();
  await sysLockSchreiben();
  sysHeartbeatStarten();
  sysBannerVerbergen();
}

async function sysLockAnfordern() {
  if (!sysLockAktiv()) return;
  try {
    SYS_LOCK.osUser = (await invoke('os_user')) || '';
  } catch {
    // Without the user name the lock shows the editor name or "Unbekannt".
  }
  const fremd = await sysFremdeSperre();
  if (fremd) sysNurLesen(fremd);
  else await sysLockNehmen();
}

async function sysLockFreigeben() {
  if (!SYS_LOCK.held) return;
  SYS_LOCK.held = false;
  sysHeartbeatStoppen();
  try {
    await invoke('clear_lock', sysDirArg());
  } catch {
    // A lock that stays simply ages and is orphaned after two minutes.
  }
}

function sysUhrzeit(ms) {
  const d = new Date(ms);
  return `${zweistellig(d.getHours())}:${zweistellig(d.getMinutes())}`;
}

function sysBannerVerbergen() {
  const banner = document.getElementById('sysLockBanner');
  if (banner) banner.remove();
  sysBannerHoeheMerken();
}

function sysBannerZeigen(eintrag) {
  sysBannerVerbergen();
  // A time that cannot be read (another program's lock file) is left out rather than shown as NaN.
  const seitMs = Number(eintrag.since);
  const seit = eintrag.since && Number.isFinite(new Date(seitMs).getTime()) ? ` bearbeitet (seit ${sysUhrzeit(seitMs)} Uhr)` : ' bearbeitet';
  const banner = document.createElement('div');
  banner.id = 'sysLockBanner';
  banner.className = 'lock-banner';
  banner.setAttribute('role', 'alert');
  banner.innerHTML = String(html`<span>⚠ Diese Datenbank wird gerade von <b>${SYS_LOCK.ownerName}</b>${seit}. Sie sind im <b>Nur-Lese-Modus</b> — Änderungen werden nicht in die gemeinsame Datei geschrieben.</span>
    <button type="button" class="btn btn-small" data-aktion="sys.uebernehmen">Bearbeitung übernehmen</button>`);
  const spalte = document.querySelector('.main') || document.body;
  spalte.prepend(banner);
  sysBannerHoeheMerken();
}

// The top bar sticks below the banner, whose height depends on how its text wraps.
function sysBannerHoeheMerken() {
  const banner = document.getElementById('sysLockBanner');
  document.documentElement.style.setProperty('--banner-hoehe', banner ? `${banner.offsetHeight}px` : '0px');
}
window.addEventListener('resize', sysBannerHoeheMerken);

// Before a write of the data file: a workstation that took over since our last heartbeat
// makes this page read-only at once, not only at the next beat.
async function sysVorSchreiben() {
  if (!sysLockAktiv() || !SYS_LOCK.held) return;
  const fremd = await sysFremdeSperre();
  if (fremd) sysNurLesen(fremd);
}

// What this page showed while it was read-only may be older than the file: the other
// workstation kept saving. Taking over therefore starts from the file as it is now.
async function sysDatenNeuEinlesen() {
  try {
    await loadDb();
  } catch (e) {
    ladeFehlerZeigen(e);
    return false;
  }
  try {
    schemaKette();
  } catch (e) {
    console.warn('Schema-Kette fehlgeschlagen:', e);
  }
  currentEditor = null;
  dirty = false;
  render();
  return true;
}

async function sysUebernehmen() {
  const wer = SYS_LOCK.ownerName && SYS_LOCK.ownerName !== 'einem anderen Nutzer' ? SYS_LOCK.ownerName : 'Der andere Nutzer';
  const frage = `Bearbeitung übernehmen?\n\n${wer} verliert dadurch die Schreibberechtigung. `
    + 'Dessen ungespeicherte Änderungen gehen verloren. Nur übernehmen, wenn abgesprochen.';
  if (!window.confirm(frage)) return;
  await sysLockNehmen();
  if (await sysDatenNeuEinlesen()) toast('Sie haben die Bearbeitung übernommen.');
}

async function sysInit() {
  if (sysGestartet) return;
  sysGestartet = true;
  // The program's own id: a reloaded page (or a restarted web process) knows its own lock.
  try {
    const id = await invoke('instance_id');
    if (typeof id === 'string' && id) SYS_LOCK.clientId = id;
  } catch {
    // The page's random id serves as before.
  }
  try {
    SYS_LOCK.osUser = (await invoke('os_user')) || '';
  } catch {
    // See sysLockAnfordern.
  }
  await sysLockAnfordern();
  window.addEventListener('pagehide', sysLockFreigeben);
  window.addEventListener('beforeunload', sysLockFreigeben);
}

/* ------------------------------------------------------------------ Backups */

// The host's answer, or { fehler } with the reason the backup failed.
async function sysBackupTaeglich() {
  try {
    return JSON.parse(await invoke('db_backup', sysDirArg({ today: sysHeute() })));
  } catch (e) {
    return { fehler: fehlerText(e) || 'unbekannter Fehler' };
  }
}

async function sysBackupListe() {
  try {
    const liste = JSON.parse(await invoke('db_list_backups', sysDirArg()));
    return {
      daily: Array.isArray(liste.daily) ? liste.daily : [],
      prerestore: Array.isArray(liste.prerestore) ? liste.prerestore : [],
    };
  } catch {
    return { daily: [], prerestore: [] };
  }
}

async function sysRestoreFlow(name) {
  const frage = `Sicherung „${name}" wiederherstellen?\n\nDer aktuelle Stand wird vorher automatisch als Sicherung abgelegt, `
    + 'geht also nicht verloren. Nach der Wiederherstellung wird die Anwendung neu geladen.';
  if (!(await schreibenErlaubt('Wiederherstellung ist nicht möglich.'))) return;
  if (!window.confirm(frage)) return;
  if (!(await ungespeichertKlaeren({ frage: 'Es gibt Änderungen, die noch nicht gespeichert sind. Sollen sie vor der Wiederherstellung gespeichert werden? Dann sind sie in der Sicherung des aktuellen Stands enthalten.', weiter: 'wiederherstellen' }))) return;
  try {
    await invoke('db_restore', sysDirArg({ name, ts: sysZeitstempel() }));
  } catch (e) {
    toast(`Wiederherstellung fehlgeschlagen: ${fehlerText(e)}`, true);
    return;
  }
  toast('Wiederhergestellt. Die Anwendung wird neu geladen …');
  sysNeuLaden(900);
}

/* ------------------------------------------------------------------ Update check */

// The published version file, through the host's allow-listed client when there is one.
async function sysVersionsdatei(url) {
  const antwort = await hostHttpGet(url);
  if (!antwort) throw new Error('keine Antwort');
  // An error page is no version file, even when its body happens to parse.
  const status = Number(antwort.status);
  if (Number.isFinite(status) && (status < 200 || status > 299)) {
    throw new Error(`Update-Server antwortet mit HTTP ${status}.`);
  }
  let datei;
  if (antwort.data && typeof antwort.data === 'object') {
    datei = antwort.data;
  } else if (typeof antwort.text === 'function' || typeof antwort.json === 'function') {
    try {
      datei = typeof antwort.text === 'function' ? JSON.parse(await antwort.text()) : await antwort.json();
    } catch {
      throw new Error('Die Antwort des Update-Servers ist keine lesbare Versionsdatei (kein JSON).');
    }
  } else {
    throw new Error('unbekannte Antwortform');
  }
  if (!istObjekt(datei)) {
    throw new Error('Die Antwort des Update-Servers ist keine Versionsdatei (kein JSON-Objekt).');
  }
  return datei;
}

// The download address of the last answer, for its button.
let sysDownloadAdresse = SYS_UPDATE_FALLBACK;

async function sysUpdatePruefen(ziel, url = SYS_UPDATE_URL) {
  const box = ziel || document.getElementById('sysUpdateErgebnis');
  const zeigen = (markup) => { if (box) box.innerHTML = String(markup); };
  zeigen(html`<p class="note">Suche nach Aktualisierungen …</p>`);
  try {
    const datei = await sysVersionsdatei(url);
    const neu = String(datei.version || '').trim();
    if (!neu) throw new Error('Antwort ohne Versionsangabe');
    const vergleich = sysSemverCmp(neu, APP_VERSION);
    if (vergleich > 0) {
      sysDownloadAdresse = sysSichereUrl(datei.url);
      zeigen(html`<div class="update-box"><p><b>Version ${neu} ist verfügbar.</b> Sie verwenden ${APP_VERSION}.</p>
        ${datei.notes && html`<p class="update-notes">${String(datei.notes).slice(0, 400)}</p>`}
        <button type="button" class="btn btn-primary" data-aktion="sys.download">Download öffnen</button>
        <p class="note">Die portable Fassung wird einfach ersetzt. Ihre Daten liegen getrennt davon im Datenordner und bleiben erhalten.</p></div>`);
    } else if (vergleich === 0) {
      zeigen(html`<p class="update-ok">Sie verwenden die aktuelle Version ${APP_VERSION}.</p>`);
    } else {
      zeigen(html`<p>Ihre Version ${APP_VERSION} ist neuer als die veröffentlichte (${neu}). Vermutlich eine Vorabfassung.</p>`);
    }
    return { version: neu, neuer: vergleich > 0 };
  } catch (e) {
    const grund = fehlerText(e) || 'unbekannter Fehler';
    zeigen(html`<p class="update-fehler">Prüfung nicht möglich: ${grund}</p>
      <p class="note">Ohne Internetverbindung ist das normal. Die Produktseite lässt sich auch direkt aufrufen: <code>${SYS_UPDATE_FALLBACK}</code></p>`);
    return null;
  }
}

/* ------------------------------------------------------------------ Settings page */

async function renderEinstellungen(c) {
  c.innerHTML = String(html`<div class="page-head"><h2>Einstellungen</h2></div>
    <div class="card"><div id="settingsBranding"></div></div>
    <div id="ablagePanel"></div><div id="instPanel"></div><div id="sysPanel"></div>`);
  for (const [panel, id] of [['ablageRenderPanel', 'ablagePanel'], ['instRenderPanel', 'instPanel']]) {
    hookAufrufen(panel, document.getElementById(id));
  }
  const lauf = renderLauf;
  await sysRenderPanel(document.getElementById('sysPanel'));
  // The user may have moved on while the host answered: then this page is no longer shown.
  if (!seiteNochAktuell(lauf)) return;
  const meta = db.meta || {};
  const feld = (label, wert) => formFeld({ label, wert: wert || '', nurLesen: true });
  c.insertAdjacentHTML('beforeend', String(karte('Metadaten', html`<div class="form-grid">
    ${feld('Kunden-ID (nicht änderbar)', meta.kunden_id)}${feld('Schema-Version', meta.schema_version)}
    ${feld('App-Version', meta.app_version)}${feld('Zuletzt geändert', meta.last_modified)}</div>`)));
  hookAufrufen('appendMasterSettings', c);
  hookAufrufen('appendLlmSettings', c);
}

// Unsaved changes belong to the folder the page has open: they are saved there or discarded.
const SYS_ORDNER_WECHSEL = { frage: 'Es gibt Änderungen, die noch nicht gespeichert sind. Sollen sie vor dem Wechsel im bisherigen Ordner gespeichert werden?', weiter: 'wechseln' };

async function sysOrdnerWaehlen() {
  let ordner;
  try {
    ordner = await ordnerWaehlen('Ordner für die Datenbank wählen');
  } catch (e) {
    toast(fehlerText(e) === 'Ordnerauswahl steht nur in der Desktop-Fassung zur Verfügung.' ? fehlerText(e) : `Ordnerauswahl fehlgeschlagen: ${fehlerText(e)}`, true);
    return;
  }
  if (!ordner) return;
  const frage = `Speicherort umstellen auf:\n${ordner}\n\nDie vorhandenen Daten werden NICHT automatisch verschoben. `
    + 'Liegt dort noch keine privanto-data.json, startet die Anwendung mit einem leeren Bestand. '
    + 'Kopieren Sie die Datei bei Bedarf vorher selbst dorthin.\n\nUmstellen und neu laden?';
  if (!window.confirm(frage)) return;
  if (!(await ungespeichertKlaeren(SYS_ORDNER_WECHSEL))) return;
  await sysLockFreigeben();
  sysSetDataDir(ordner);
  toast('Speicherort umgestellt. Die Anwendung wird neu geladen …');
  sysNeuLaden(900);
}

async function sysAufStandard() {
  if (!window.confirm('Auf den Standard-Ordner zurückstellen? Die Anwendung wird danach neu geladen.')) return;
  if (!(await ungespeichertKlaeren(SYS_ORDNER_WECHSEL))) return;
  await sysLockFreigeben();
  sysSetDataDir('');
  sysNeuLaden(600);
}

function sysSpeicherortKarte(pfad) {
  return karte('Datenbank-Speicherort', html`<p class="mono path">${pfad || '(unbekannt)'}</p>
    <p class="note">Hier liegen <code>privanto-data.json</code>, der Ordner <code>backups\</code> und <code>exports\</code>.</p>
    <div class="row"><button type="button" class="btn" data-aktion="sys.ordnerWaehlen">Anderen Ordner wählen</button>
    <button type="button" class="btn" data-aktion="sys.ordnerOeffnen" data-pfad="${pfad}">Ordner öffnen</button>
    ${sysDataDir() && html`<button type="button" class="btn" data-aktion="sys.aufStandard">Auf Standard zurücksetzen</button>`}</div>
    <p class="note">Für den gemeinsamen Zugriff mehrerer Personen legen Sie den Ordner auf ein Netzlaufwerk oder in einen synchronisierten Ordner. <b>Die Daten werden beim Wechsel nicht automatisch verschoben</b> — kopieren Sie privanto-data.json selbst, wenn der Bestand mitkommen soll.</p>`);
}

function sysMehrbenutzerKarte(sperre) {
  if (!sysLockAktiv()) {
    return karte('Mehrbenutzerbetrieb', html`<p class="note">Die Sperre steht nur in der Desktop-Fassung zur Verfügung.</p>`);
  }
  const zustand = SYS_LOCK.held ? 'Sie bearbeiten' : SYS_LOCK.readOnly ? 'Nur-Lese-Modus' : 'frei';
  const lage = sperre
    ? html`<p class="val-warn">Aktuell in Bearbeitung durch ${sperre.owner || 'unbekannt'}.</p>`
    : html`<p class="val-ok">Derzeit bearbeitet niemand sonst diese Datenbank.</p>`;
  return karte('Mehrbenutzerbetrieb', html`<div class="form-grid">
    ${formFeld({ label: 'Ihr Name (erscheint bei anderen Nutzern)', wert: sysEditorName(), placeholder: 'z. B. Anna Schmidt', id: 'sysEditorName', eingabe: 'sys.name', nachAenderung: true })}
    ${formFeld({ label: 'Aktueller Zustand', wert: zustand, nurLesen: true })}</div>${lage}
    <p class="note">Die Sperre ist beratend: Sie warnt, blockiert aber nicht technisch. Stürzt eine Anwendung ab, gilt die Sperre nach zwei Minuten ohne Lebenszeichen als verwaist und kann übernommen werden.</p>`);
}

// File names come from disk: they are text, never markup (the template escapes them).
function sysBackupTabelle(eintraege) {
  const zeilen = eintraege.map((e) => html`<tr><td><code>${String(e.name)}</code></td><td>${sysFmtGroesse(e.size)}</td>
    <td><button type="button" class="btn btn-small" data-aktion="sys.wiederherstellen" data-name="${String(e.name)}">Wiederherstellen</button></td></tr>`);
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datei</th><th>Größe</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>`;
}

function sysSicherungKarte(listen) {
  return karte('Sicherung und Wiederherstellung', html`<p class="note">Beim ersten Start des Tages wird automatisch eine Kopie abgelegt (maximal 14, danach fällt die älteste weg). Alles bleibt lokal — es findet <b>kein Hochladen</b> statt.</p>
    <button type="button" class="btn" id="sysJetztSichern" data-aktion="sys.jetztSichern">Jetzt sichern</button>
    <h4 class="sub-head">Tages-Sicherungen</h4>
    ${listen.daily.length ? sysBackupTabelle(listen.daily) : html`<p class="note">Noch keine vorhanden.</p>`}
    ${listen.prerestore.length > 0 && html`<h4 class="sub-head">Vor Wiederherstellung gesichert</h4>${sysBackupTabelle(listen.prerestore)}`}`);
}

function sysAktualisierungKarte() {
  return karte('Aktualisierungen', html`<p>Installierte Fassung: <b>${APP_VERSION}</b>. Die Prüfung ruft eine Versionsdatei auf <code>${SYS_UPDATE_SITE}</code> ab. Dabei werden keine Daten aus der Anwendung übertragen.</p>
    <button type="button" class="btn" data-aktion="sys.updatePruefen">Nach Aktualisierung suchen</button>
    <div class="update-result" id="sysUpdateErgebnis"></div>`);
}

async function sysRenderPanel(host) {
  if (!host) return;
  let pfad = '';
  try {
    pfad = (await invoke('base_path', sysDirArg())) || '';
  } catch {
    // Shown as "(unbekannt)".
  }
  const listen = await sysBackupListe();
  const sperre = sysLockAktiv() ? await sysFremdeSperre() : null;
  host.innerHTML = String(html`${sysSpeicherortKarte(pfad)}${sysMehrbenutzerKarte(sperre)}${sysSicherungKarte(listen)}${sysAktualisierungKarte()}`);
}

aktionenAnmelden('sys', {
  uebernehmen: () => sysUebernehmen(),
  download: () => linkOeffnen(sysDownloadAdresse),
  updatePruefen: () => sysUpdatePruefen(document.getElementById('sysUpdateErgebnis')),
  ordnerWaehlen: () => sysOrdnerWaehlen(),
  ordnerOeffnen: (el) => invoke('open_path', { path: el.dataset.pfad }).catch(() => toast('Ordner konnte nicht geöffnet werden.', true)),
  aufStandard: () => sysAufStandard(),
  async name(el) {
    sysSetEditorName(el.value.trim());
    if (SYS_LOCK.held) await sysLockSchreiben();
    toast('Name gespeichert.');
  },
  async jetztSichern() {
    if (!(await schreibenErlaubt('Sicherung wurde nicht angelegt.'))) return;
    const r = await sysBackupTaeglich();
    if (r.fehler) toast(`Sicherung nicht möglich: ${r.fehler}`, true);
    else if (r.created) toast('Sicherung angelegt.');
    else if (r.reason === 'no-data') toast('Sicherung nicht möglich: Es gibt noch keine gespeicherte Datendatei.', true);
    else toast('Für heute besteht bereits eine Sicherung.');
    await sysRenderPanel(document.getElementById('sysPanel'));
  },
  wiederherstellen: (el) => sysRestoreFlow(el.dataset.name),
});
