'use strict';
/* global aktionenAnmelden, APP_VERSION, FRISTEN_SCHALTER, fristenBenachrichtigungAn, sysSchreiben, bestaetigen, db, dbDirArg, fehlerText, formFeld, hookAufrufen, html,
   invoke, karte, linkOeffnen, ordnerWaehlen, renderLauf, schreibenErlaubt, seiteNochAktuell,
   SYS_LOCK, SYS_UPDATE_SITE, sysStartOrdner, sysBackupListe, sysBackupTaeglich, sysDataDir, sysDirArg,
   sysDownloadAdresse, sysEditorName, sysFmtGroesse, sysFremdeSperre, sysLockAktiv,
   sysLockFreigeben, sysLockSchreiben, sysNeuLaden, sysRestoreFlow, sysSetDataDir, sysSetEditorName,
   sysUebernehmen, sysUpdatePruefen, toast, ungespeichertKlaeren */
// Offers: renderEinstellungen, SYS_ORDNER_WECHSEL, sysOrdnerWaehlen, sysAufStandard,
//   sysSpeicherortKarte, sysErinnerungKarte, sysMehrbenutzerKarte, sysBackupTabelle,
//   sysSicherungKarte, sysAktualisierungKarte, sysRenderPanel.
// The settings page: data directory, multi-user mode, backups and updates.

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
  if (!(await bestaetigen(frage, 'Umstellen und neu laden', { titel: 'Speicherort umstellen', gefahr: false }))) return;
  if (!(await ungespeichertKlaeren(SYS_ORDNER_WECHSEL))) return;
  await sysLockFreigeben();
  sysSetDataDir(ordner);
  toast('Speicherort umgestellt. Die Anwendung wird neu geladen …');
  sysNeuLaden(900);
}

async function sysAufStandard() {
  if (!(await bestaetigen('Auf den Standard-Ordner zurückstellen? Die Anwendung wird danach neu geladen.', 'Zurückstellen', { titel: 'Speicherort', gefahr: false }))) return;
  if (!(await ungespeichertKlaeren(SYS_ORDNER_WECHSEL))) return;
  await sysLockFreigeben();
  sysSetDataDir('');
  sysNeuLaden(600);
}

function sysSpeicherortKarte(pfad) {
  return karte('Datenbank-Speicherort', html`<p class="mono path">${pfad || '(unbekannt)'}</p>
    ${sysStartOrdner() && html`<p class="alert alert-warn">Dieser Ordner wurde beim Start mit <code>--daten-ordner</code> festgelegt und gilt bis zum Beenden. Ein hier gewählter Ordner gilt ab dem nächsten Start ohne diese Option.</p>`}
    <p class="note">Hier liegen <code>privanto-data.json</code>, der Ordner <code>backups\</code> und <code>exports\</code>.</p>
    <div class="row"><button type="button" class="btn" data-aktion="sys.ordnerWaehlen">Anderen Ordner wählen</button>
    <button type="button" class="btn" data-aktion="sys.ordnerOeffnen" data-pfad="${pfad}">Ordner öffnen</button>
    ${sysDataDir() && html`<button type="button" class="btn" data-aktion="sys.aufStandard">Auf Standard zurücksetzen</button>`}</div>
    <p class="note">Für den gemeinsamen Zugriff mehrerer Personen legen Sie den Ordner auf ein Netzlaufwerk oder in einen synchronisierten Ordner. <b>Die Daten werden beim Wechsel nicht automatisch verschoben</b> — kopieren Sie privanto-data.json selbst, wenn der Bestand mitkommen soll.</p>`);
}

// This workstation's reminder at start; the notice in the page always shows.
function sysErinnerungKarte() {
  return karte('Erinnerungen', html`${formFeld({ label: 'Beim Start an fällige Fristen auch mit einer Desktop-Benachrichtigung erinnern', typ: 'checkbox', wert: fristenBenachrichtigungAn(), id: 'sysFristenBenachrichtigung', eingabe: 'sys.erinnerung' })}
    <p class="note">Sind Fristen überfällig oder in den nächsten drei Tagen fällig, zeigt die Anwendung beim Start einen Hinweis unter der Kopfzeile. Diese Einstellung gilt für diesen Arbeitsplatz.</p>`);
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
    ${listen.prerestore.length > 0 && html`<h4 class="sub-head">Vor Wiederherstellung oder Import gesichert</h4>${sysBackupTabelle(listen.prerestore)}`}`);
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
  host.innerHTML = String(html`${sysSpeicherortKarte(pfad)}${sysMehrbenutzerKarte(sperre)}${sysErinnerungKarte()}${sysSicherungKarte(listen)}${sysAktualisierungKarte()}`);
}

aktionenAnmelden('sys', {
  uebernehmen: () => sysUebernehmen(),
  download: () => linkOeffnen(sysDownloadAdresse),
  updatePruefen: () => sysUpdatePruefen(document.getElementById('sysUpdateErgebnis')),
  ordnerWaehlen: () => sysOrdnerWaehlen(),
  ordnerOeffnen: (el) => invoke('open_path', dbDirArg({ path: el.dataset.pfad })).catch(() => toast('Ordner konnte nicht geöffnet werden.', true)),
  aufStandard: () => sysAufStandard(),
  erinnerung(el) {
    sysSchreiben(FRISTEN_SCHALTER, el.checked ? 'an' : 'aus');
  },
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
