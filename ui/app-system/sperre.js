'use strict';
/* global bestaetigen, currentEditor: writable, DESKTOP_HOST, dirty: writable, html, invoke,
   ladeFehlerZeigen, loadDb, render, schemaKette, sysDirArg, sysEditorName, toast, zweistellig */
// Offers: SYS_LOCK, sysGestartet, sysLockAktiv, sysLockEintrag, sysLockFrisch, sysFremdeSperre,
//   sysLockSchreiben, sysHeartbeatStoppen, sysHeartbeatStarten, sysHeartbeat, sysNurLesen,
//   sysLockNehmen, sysLockAnfordern, sysLockFreigeben, sysUhrzeit, sysBannerVerbergen,
//   sysBannerZeigen, sysBannerHoeheMerken, sysVorSchreiben, sysDatenNeuEinlesen, sysUebernehmen,
//   sysInit.
// The advisory multi-user lock: who works on the data file, and read-only for everyone else.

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
  if (!(await bestaetigen(frage, 'Übernehmen', { titel: 'Bearbeitung übernehmen' }))) return;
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
