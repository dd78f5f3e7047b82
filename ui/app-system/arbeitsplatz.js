'use strict';
/* global datumText, today, zweistellig */
// Offers: SYS_KEY_DIR, SYS_KEY_EDITOR, SYS_UPDATE_URL, SYS_UPDATE_FALLBACK, SYS_UPDATE_SITE,
//   sysLesen, sysSchreiben, sysStartOrdner, sysDataDir, sysSetDataDir, sysEditorName,
//   sysSetEditorName, sysDirArg, sysNeuLaden, sysHeute, sysZeitstempel, sysSemverCmp,
//   sysSichereUrl, sysFmtGroesse.
// System functions: data directory, the advisory multi-user lock, backups and the update
// check, and the settings page that shows them. This piece: the workstation's settings and small
// helpers.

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

/** The data folder named on the command line for this run (`--daten-ordner`), or "". */
function sysStartOrdner() {
  const start = window.__PRIVANTO_START__;
  return start && typeof start.datenOrdner === 'string' ? start.datenOrdner : '';
}

// A folder from the command line holds for this run; the stored choice stays for later starts.
function sysDataDir() { return sysStartOrdner() || sysLesen(SYS_KEY_DIR); }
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
