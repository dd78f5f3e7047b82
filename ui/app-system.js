'use strict';
/* global APP_VERSION, DESKTOP_HOST, db, toast, invoke, loadDb, schemaKette, render, ladeFehlerZeigen, schreibenErlaubt,
   renderLauf, seiteNochAktuell, currentEditor: writable, dirty: writable */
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

function sysZweistellig(n) {
  return String(n).padStart(2, '0');
}

function sysHeute() {
  const d = new Date();
  return `${d.getFullYear()}-${sysZweistellig(d.getMonth() + 1)}-${sysZweistellig(d.getDate())}`;
}

function sysZeitstempel() {
  const d = new Date();
  return `${sysHeute()}_${sysZweistellig(d.getHours())}-${sysZweistellig(d.getMinutes())}-${sysZweistellig(d.getSeconds())}`;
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

function sysLockAktiv() {
  return DESKTOP_HOST && sysDataDir().trim() !== '';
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

// Another workstation's fresh record, or null. Unreadable locks count as none.
async function sysFremdeSperre() {
  try {
    const text = await invoke('read_lock', sysDirArg());
    const eintrag = text ? JSON.parse(text) : null;
    return sysLockFrisch(eintrag) && eintrag.clientId !== SYS_LOCK.clientId ? eintrag : null;
  } catch {
    return null;
  }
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
  return `${sysZweistellig(d.getHours())}:${sysZweistellig(d.getMinutes())}`;
}

function sysBannerVerbergen() {
  const banner = document.getElementById('sysLockBanner');
  if (banner) banner.remove();
  sysBannerHoeheMerken();
}

function sysBannerZeigen(eintrag) {
  sysBannerVerbergen();
  const banner = document.createElement('div');
  banner.id = 'sysLockBanner';
  banner.className = 'lock-banner';
  banner.setAttribute('role', 'alert');
  const text = document.createElement('span');
  const fett = (t) => {
    const b = document.createElement('b');
    b.textContent = t;
    return b;
  };
  // A time that cannot be read (another program's lock file) is left out rather than shown as NaN.
  const seitMs = Number(eintrag.since);
  const seit = eintrag.since && Number.isFinite(new Date(seitMs).getTime()) ? ` bearbeitet (seit ${sysUhrzeit(seitMs)} Uhr)` : ' bearbeitet';
  text.append('⚠ Diese Datenbank wird gerade von ', fett(SYS_LOCK.ownerName), `${seit}. Sie sind im `,
    fett('Nur-Lese-Modus'), ' — Änderungen werden nicht in die gemeinsame Datei geschrieben.');
  const knopf = document.createElement('button');
  knopf.type = 'button';
  knopf.className = 'btn btn-small';
  knopf.textContent = 'Bearbeitung übernehmen';
  knopf.addEventListener('click', sysUebernehmen);
  banner.append(text, knopf);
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

async function sysBackupTaeglich() {
  try {
    return JSON.parse(await invoke('db_backup', sysDirArg({ today: sysHeute() })));
  } catch {
    return null;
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
  try {
    await invoke('db_restore', sysDirArg({ name, ts: sysZeitstempel() }));
  } catch (e) {
    toast(`Wiederherstellung fehlgeschlagen: ${typeof e === 'string' ? e : (e && e.message) || e}`, true);
    return;
  }
  toast('Wiederhergestellt. Die Anwendung wird neu geladen …');
  sysNeuLaden(900);
}

/* ------------------------------------------------------------------ Update check */

// The published version file, through the host's allow-listed client when there is one.
async function sysVersionsdatei(url) {
  const host = window.__HOST__;
  const antwort = host && host.http && typeof host.http.fetch === 'function'
    ? await host.http.fetch(url, { method: 'GET' })
    : await window.fetch(url, { method: 'GET' });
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
  if (datei === null || typeof datei !== 'object' || Array.isArray(datei)) {
    throw new Error('Die Antwort des Update-Servers ist keine Versionsdatei (kein JSON-Objekt).');
  }
  return datei;
}

function sysElement(tag, klasse, text) {
  const el = document.createElement(tag);
  if (klasse) el.className = klasse;
  if (text !== undefined) el.textContent = text;
  return el;
}

async function sysUpdatePruefen(ziel, url = SYS_UPDATE_URL) {
  const box = ziel || document.getElementById('sysUpdateErgebnis');
  const zeigen = (...kinder) => { if (box) box.replaceChildren(...kinder); };
  zeigen(sysElement('p', 'note', 'Suche nach Aktualisierungen …'));
  try {
    const datei = await sysVersionsdatei(url);
    const neu = String((datei && datei.version) || '').trim();
    if (!neu) throw new Error('Antwort ohne Versionsangabe');
    const vergleich = sysSemverCmp(neu, APP_VERSION);
    if (vergleich > 0) {
      const hinweis = sysElement('div', 'update-box');
      const zeile = sysElement('p');
      zeile.append(sysElement('b', '', `Version ${neu} ist verfügbar.`), ` Sie verwenden ${APP_VERSION}.`);
      hinweis.append(zeile);
      if (datei.notes) hinweis.append(sysElement('p', 'update-notes', String(datei.notes).slice(0, 400)));
      const knopf = sysElement('button', 'btn btn-primary', 'Download öffnen');
      knopf.type = 'button';
      knopf.addEventListener('click', () => sysLinkOeffnen(sysSichereUrl(datei.url)));
      hinweis.append(knopf, sysElement('p', 'note', 'Die portable Fassung wird einfach ersetzt. Ihre Daten liegen getrennt davon im Datenordner und bleiben erhalten.'));
      zeigen(hinweis);
    } else if (vergleich === 0) {
      zeigen(sysElement('p', 'update-ok', `Sie verwenden die aktuelle Version ${APP_VERSION}.`));
    } else {
      zeigen(sysElement('p', '', `Ihre Version ${APP_VERSION} ist neuer als die veröffentlichte (${neu}). Vermutlich eine Vorabfassung.`));
    }
    return { version: neu, neuer: vergleich > 0 };
  } catch (e) {
    const grund = (e && (e.message || (typeof e === 'string' ? e : ''))) || 'unbekannter Fehler';
    const hilfe = sysElement('p', 'note', 'Ohne Internetverbindung ist das normal. Die Produktseite lässt sich auch direkt aufrufen: ');
    hilfe.append(sysElement('code', '', SYS_UPDATE_FALLBACK));
    zeigen(sysElement('p', 'update-fehler', `Prüfung nicht möglich: ${grund}`), hilfe);
    return null;
  }
}

function sysLinkOeffnen(url) {
  try {
    const host = window.__HOST__;
    if (host && host.opener) {
      host.opener.openUrl(url).catch(() => toast(`Link konnte nicht geöffnet werden: ${url}`, true));
    } else {
      window.open(url, '_blank', 'noopener');
    }
  } catch {
    toast(`Link konnte nicht geöffnet werden: ${url}`, true);
  }
}

/* ------------------------------------------------------------------ Settings page */

function sysKarte(titel) {
  const karte = sysElement('div', 'card');
  karte.append(sysElement('h3', '', titel));
  return karte;
}

function sysKnopf(text, aktion, klasse = 'btn') {
  const knopf = sysElement('button', klasse, text);
  knopf.type = 'button';
  knopf.addEventListener('click', aktion);
  return knopf;
}

function sysFeld(label, wert, { readOnly = true, placeholder = '' } = {}) {
  const feld = sysElement('label', 'field', label);
  const input = document.createElement('input');
  input.type = 'text';
  input.value = wert;
  input.readOnly = readOnly;
  if (placeholder) input.placeholder = placeholder;
  feld.append(input);
  return { feld, input };
}

async function renderEinstellungen(c) {
  c.innerHTML = '<div class="page-head"><h2>Einstellungen</h2></div>'
    + '<div class="card"><div id="settingsBranding"></div></div>'
    + '<div id="ablagePanel"></div><div id="instPanel"></div><div id="sysPanel"></div>';
  for (const [panel, id] of [['ablageRenderPanel', 'ablagePanel'], ['instRenderPanel', 'instPanel']]) {
    if (typeof window[panel] === 'function') window[panel](document.getElementById(id));
  }
  const lauf = renderLauf;
  await sysRenderPanel(document.getElementById('sysPanel'));
  // The user may have moved on while the host answered: then this page is no longer shown.
  if (!seiteNochAktuell(lauf)) return;
  const meta = db.meta || {};
  const karte = sysKarte('Metadaten');
  const raster = sysElement('div', 'form-grid');
  raster.append(
    sysFeld('Kunden-ID (nicht änderbar)', meta.kunden_id || '').feld,
    sysFeld('Schema-Version', meta.schema_version || '').feld,
    sysFeld('App-Version', meta.app_version || '').feld,
    sysFeld('Zuletzt geändert', meta.last_modified || '').feld,
  );
  karte.append(raster);
  c.append(karte);
  if (typeof window.appendMasterSettings === 'function') window.appendMasterSettings(c);
}

function sysMono(text) {
  return sysElement('code', '', text);
}

async function sysOrdnerWaehlen() {
  const host = window.__HOST__;
  if (!host || !host.dialog || typeof host.dialog.open !== 'function') {
    toast('Ordnerauswahl steht nur in der Desktop-Fassung zur Verfügung.', true);
    return;
  }
  try {
    const ordner = await host.dialog.open({ directory: true, multiple: false, title: 'Ordner für die Datenbank wählen' });
    if (!ordner) return;
    const frage = `Speicherort umstellen auf:\n${ordner}\n\nDie vorhandenen Daten werden NICHT automatisch verschoben. `
      + 'Liegt dort noch keine privanto-data.json, startet die Anwendung mit einem leeren Bestand. '
      + 'Kopieren Sie die Datei bei Bedarf vorher selbst dorthin.\n\nUmstellen und neu laden?';
    if (!window.confirm(frage)) return;
    await sysLockFreigeben();
    sysSetDataDir(ordner);
    toast('Speicherort umgestellt. Die Anwendung wird neu geladen …');
    sysNeuLaden(900);
  } catch (e) {
    toast(`Ordnerauswahl fehlgeschlagen: ${(e && e.message) || e}`, true);
  }
}

async function sysAufStandard() {
  if (!window.confirm('Auf den Standard-Ordner zurückstellen? Die Anwendung wird danach neu geladen.')) return;
  await sysLockFreigeben();
  sysSetDataDir('');
  sysNeuLaden(600);
}

function sysSpeicherortKarte(pfad) {
  const karte = sysKarte('Datenbank-Speicherort');
  karte.append(sysElement('p', 'mono path', pfad || '(unbekannt)'));
  const hinweis = sysElement('p', 'note', 'Hier liegen ');
  hinweis.append(sysMono('privanto-data.json'), ', der Ordner ', sysMono('backups\\'), ' und ', sysMono('exports\\'), '.');
  const knoepfe = sysElement('div', 'row');
  knoepfe.append(
    sysKnopf('Anderen Ordner wählen', sysOrdnerWaehlen),
    sysKnopf('Ordner öffnen', () => invoke('open_path', { path: pfad }).catch(() => toast('Ordner konnte nicht geöffnet werden.', true))),
  );
  if (sysDataDir()) knoepfe.append(sysKnopf('Auf Standard zurücksetzen', sysAufStandard));
  const teilen = sysElement('p', 'note', 'Für den gemeinsamen Zugriff mehrerer Personen legen Sie den Ordner auf ein Netzlaufwerk oder in einen synchronisierten Ordner. ');
  teilen.append(sysElement('b', '', 'Die Daten werden beim Wechsel nicht automatisch verschoben'), ' — kopieren Sie privanto-data.json selbst, wenn der Bestand mitkommen soll.');
  karte.append(hinweis, knoepfe, teilen);
  return karte;
}

function sysMehrbenutzerKarte(sperre) {
  const karte = sysKarte('Mehrbenutzerbetrieb');
  if (!sysLockAktiv()) {
    karte.append(sysElement('p', 'note', 'Inaktiv. Die Sperre greift erst, wenn oben ein gemeinsamer Ordner eingestellt ist '
      + '(Netzlaufwerk oder synchronisierter Ordner). Im Einzelplatzbetrieb wird sie nicht benötigt.'));
    return karte;
  }
  const name = sysFeld('Ihr Name (erscheint bei anderen Nutzern)', sysEditorName(), { readOnly: false, placeholder: 'z. B. Anna Schmidt' });
  name.input.id = 'sysEditorName';
  name.input.addEventListener('change', async () => {
    sysSetEditorName(name.input.value.trim());
    if (SYS_LOCK.held) await sysLockSchreiben();
    toast('Name gespeichert.');
  });
  const zustand = SYS_LOCK.held ? 'Sie bearbeiten' : SYS_LOCK.readOnly ? 'Nur-Lese-Modus' : 'frei';
  const raster = sysElement('div', 'form-grid');
  raster.append(name.feld, sysFeld('Aktueller Zustand', zustand).feld);
  const lage = sperre
    ? sysElement('p', 'val-warn', `Aktuell in Bearbeitung durch ${sperre.owner || 'unbekannt'}.`)
    : sysElement('p', 'val-ok', 'Derzeit bearbeitet niemand sonst diese Datenbank.');
  karte.append(raster, lage, sysElement('p', 'note', 'Die Sperre ist beratend: Sie warnt, blockiert aber nicht technisch. '
    + 'Stürzt eine Anwendung ab, gilt die Sperre nach zwei Minuten ohne Lebenszeichen als verwaist und kann übernommen werden.'));
  return karte;
}

function sysBackupTabelle(eintraege) {
  const tabelle = sysElement('table', 'tbl');
  const kopf = tabelle.createTHead().insertRow();
  for (const titel of ['Datei', 'Größe', '']) kopf.append(sysElement('th', '', titel));
  const rumpf = tabelle.createTBody();
  for (const e of eintraege) {
    const zeile = rumpf.insertRow();
    zeile.insertCell().append(sysMono(String(e.name)));
    zeile.insertCell().textContent = sysFmtGroesse(e.size);
    zeile.insertCell().append(sysKnopf('Wiederherstellen', () => sysRestoreFlow(String(e.name)), 'btn btn-small'));
  }
  const huelle = sysElement('div', 'table-wrap');
  huelle.append(tabelle);
  return huelle;
}

function sysSicherungKarte(listen, neuZeichnen) {
  const karte = sysKarte('Sicherung und Wiederherstellung');
  const hinweis = sysElement('p', 'note', 'Beim ersten Start des Tages wird automatisch eine Kopie abgelegt (maximal 14, danach fällt die älteste weg). Alles bleibt lokal — es findet ');
  hinweis.append(sysElement('b', '', 'kein Hochladen'), ' statt.');
  const jetzt = sysKnopf('Jetzt sichern', async () => {
    if (!(await schreibenErlaubt('Sicherung wurde nicht angelegt.'))) return;
    const r = await sysBackupTaeglich();
    if (r && r.created) toast('Sicherung angelegt.');
    else if (!r || r.reason === 'no-data') toast('Sicherung nicht möglich.', true);
    else toast('Für heute besteht bereits eine Sicherung.');
    await neuZeichnen();
  });
  jetzt.id = 'sysJetztSichern';
  karte.append(hinweis, jetzt, sysElement('h4', 'sub-head', 'Tages-Sicherungen'));
  karte.append(listen.daily.length ? sysBackupTabelle(listen.daily) : sysElement('p', 'note', 'Noch keine vorhanden.'));
  if (listen.prerestore.length) {
    karte.append(sysElement('h4', 'sub-head', 'Vor Wiederherstellung gesichert'), sysBackupTabelle(listen.prerestore));
  }
  return karte;
}

function sysAktualisierungKarte() {
  const karte = sysKarte('Aktualisierungen');
  const text = sysElement('p', '', 'Installierte Fassung: ');
  text.append(sysElement('b', '', APP_VERSION), '. Die Prüfung ruft eine Versionsdatei auf ', sysMono(SYS_UPDATE_SITE),
    ' ab. Dabei werden keine Daten aus der Anwendung übertragen.');
  const ergebnis = sysElement('div', 'update-result');
  ergebnis.id = 'sysUpdateErgebnis';
  karte.append(text, sysKnopf('Nach Aktualisierung suchen', () => sysUpdatePruefen(ergebnis)), ergebnis);
  return karte;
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
  host.replaceChildren(
    sysSpeicherortKarte(pfad),
    sysMehrbenutzerKarte(sperre),
    sysSicherungKarte(listen, () => sysRenderPanel(host)),
    sysAktualisierungKarte(),
  );
}
