'use strict';
/* global APP_VERSION, bestaetigen, fehlerText, hostHttpGet, html, invoke, istObjekt, liste,
   schreibenErlaubt, SYS_UPDATE_FALLBACK, SYS_UPDATE_URL, sysDirArg, sysHeute, sysNeuLaden,
   sysSemverCmp, sysSichereUrl, sysZeitstempel, toast, today, ungespeichertKlaeren */
// Offers: sysBackupTaeglich, sysBackupListe, sysRestoreFlow, sysVersionsdatei, sysDownloadAdresse,
//   sysUpdatePruefen.
// Daily backups and the update check.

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
  if (!(await bestaetigen(frage, 'Wiederherstellen', { titel: 'Sicherung wiederherstellen', gefahr: false }))) return;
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
