'use strict';
/* global activeMandantId: writable, alsText, bestaetigen, currentModule: writable, dateiFeld, db,
   dialogSchliessen, dialogZeigen, eigen, fehlerText, GEERBTE_NAMEN, html, invoke, istObjekt, liste,
   mandantKennzahlen, masterMandanten, render, saveDbMitMeldung, today, unlesbareWerteLeeren */
// Offers: masterImport, masterDialog, masterDialogSchliessen, masterNeuDialog, masterAnlegen,
//   masterImportDialog, masterKeinObjekt, masterDateiLesen, masterImportieren, masterEntfernen.
// The dialogs of master mode: adding a client, importing its snapshot, removing it.

/* ------------------------------------------------------------------ Dialogs */

// The open dialog's state: a parsed snapshot waiting for "Importieren".
const masterImport = { daten: null };

function masterDialog(titel, inhalt, knopf) {
  masterDialogSchliessen();
  dialogZeigen('masterDialog', titel, inhalt, html`<button type="button" class="btn" data-aktion="master.dialogZu">Abbrechen</button>${knopf}`,
    { schliessen: masterDialogSchliessen });
}

function masterDialogSchliessen() {
  dialogSchliessen('masterDialog');
  masterImport.daten = null;
}

async function masterNeuDialog() {
  let vorschlag = '';
  try {
    vorschlag = String(await invoke('new_uuid')).slice(0, 8);
  } catch {
    vorschlag = crypto.randomUUID().slice(0, 8);
  }
  const feld = (label, id, wert = '', typ = 'text') => html`<label class="field">${label}<input type="${typ}" id="${id}" value="${wert}"></label>`;
  masterDialog('Mandant hinzufügen', html`<div class="form-grid">${feld('Kürzel / ID', 'masterNeuId', vorschlag)}${feld('Anzeigename', 'masterNeuName')}
    ${feld('Ansprechpartner', 'masterNeuKontakt')}${feld('E-Mail', 'masterNeuEmail', '', 'email')}</div>`,
  html`<button type="button" class="btn btn-primary" id="masterNeuSpeichern" data-aktion="master.anlegen">Speichern</button>`);
}

async function masterAnlegen() {
  const wert = (id) => document.getElementById(id).value.trim();
  const m = { id: wert('masterNeuId'), name: wert('masterNeuName'), ansprechpartner: wert('masterNeuKontakt'), email: wert('masterNeuEmail'), letzter_import: '' };
  if (!m.id || !m.name) {
    window.alert('ID und Name pflicht.');
    return;
  }
  if (GEERBTE_NAMEN.includes(m.id)) {
    window.alert(`Die ID „${m.id}“ ist ein reserviertes Wort und kann nicht verwendet werden. Bitte wählen Sie eine andere.`);
    return;
  }
  if (masterMandanten().some((x) => x.id === m.id)) {
    window.alert('ID existiert bereits.');
    return;
  }
  db.master_config.mandanten.push(m);
  if (!(await saveDbMitMeldung('Mandant angelegt'))) {
    db.master_config.mandanten.splice(db.master_config.mandanten.indexOf(m), 1);
    return;
  }
  masterDialogSchliessen();
  render();
}

function masterImportDialog() {
  const mandanten = masterMandanten();
  masterDialog('Snapshot importieren', html`<p class="note">Wählen Sie die privanto-data.json der Kunden-Instanz und ordnen Sie sie einem Mandanten zu.</p>
    <label class="field">Mandant<select id="masterImportMandant">${mandanten.map((m) => html`<option value="${m.id}">${alsText(m.name) || m.id}</option>`)}</select></label>
    ${dateiFeld({ label: 'privanto-data.json Datei', id: 'masterDatei', accept: '.json,application/json', eingabe: 'master.datei' })}
    <p id="masterVorschau" class="note"></p>`,
  html`<button type="button" class="btn btn-primary" id="masterImportieren" data-aktion="master.importieren" disabled>Importieren</button>`);
}

// What a file holds at its top level when that is no data object, in words.
function masterKeinObjekt(wert) {
  if (Array.isArray(wert)) return 'eine Liste';
  if (wert === null) return 'den Wert null';
  return { number: 'eine Zahl', string: 'einen Text', boolean: 'einen Wahrheitswert' }[typeof wert] || 'keinen Datensatz';
}

/** Reads the chosen file: a client's data file is previewed and may be imported; anything else is refused. */
async function masterDateiLesen(el) {
  masterImport.daten = null;
  const vorschau = document.getElementById('masterVorschau');
  const knopf = document.getElementById('masterImportieren');
  knopf.disabled = true;
  vorschau.className = 'note';
  vorschau.textContent = '';
  const datei = el.files && el.files[0];
  if (!datei) return;
  let daten;
  try {
    daten = JSON.parse((await datei.text()).replace(/^\uFEFF/, ''));
  } catch (e) {
    vorschau.className = 'note val-crit';
    vorschau.textContent = `Die Datei ist kein gültiges JSON (abgeschnitten oder beschädigt). Technische Angabe: ${fehlerText(e)}`;
    return;
  }
  // The dialog may have been closed or the file changed while it was read.
  if (!document.getElementById('masterDialog') || el.files[0] !== datei) return;
  if (istObjekt(daten)) unlesbareWerteLeeren(daten);
  if (!istObjekt(daten)) {
    vorschau.className = 'note val-crit';
    vorschau.textContent = `Keine Privanto-Datendatei: Die Datei enthält ${masterKeinObjekt(daten)} statt eines Datenobjekts.`;
    return;
  }
  const k = mandantKennzahlen(daten);
  const firma = istObjekt(daten.firma) ? alsText(daten.firma.name).trim() : '';
  const version = istObjekt(daten.meta) ? alsText(daten.meta.app_version) : '';
  vorschau.innerHTML = String(html`<b>${firma || '—'}</b> · ${k.verarb} Verarb. · ${k.dsfaAll} DSFAs · ${k.anfragenOffen} offene Anfragen · ${k.vorfOffen} Vorfälle. Version: ${version || '—'}`);
  masterImport.daten = daten;
  knopf.disabled = false;
}

async function masterImportieren() {
  const id = document.getElementById('masterImportMandant').value;
  const m = masterMandanten().find((x) => x.id === id);
  if (!m) {
    window.alert('Bitte zuerst einen Mandanten anlegen und auswählen.');
    return;
  }
  const daten = masterImport.daten;
  if (!daten) return;
  if (GEERBTE_NAMEN.includes(id)) {
    const vorschau = document.getElementById('masterVorschau');
    vorschau.className = 'note val-crit';
    vorschau.textContent = `Der Mandant „${alsText(m.name) || id}“ hat die Kennung „${id}“, unter der sich kein Snapshot speichern lässt. Bitte legen Sie den Mandanten neu an und importieren Sie den Snapshot dort.`;
    return;
  }
  const vorher = { snapshot: eigen(db.master_snapshots, id), datum: m.letzter_import };
  db.master_snapshots[id] = daten;
  m.letzter_import = today();
  if (!(await saveDbMitMeldung(`Mandant-Snapshot importiert: ${id}`))) {
    if (vorher.snapshot === undefined) delete db.master_snapshots[id];
    else db.master_snapshots[id] = vorher.snapshot;
    m.letzter_import = vorher.datum;
    return;
  }
  masterDialogSchliessen();
  render();
}

async function masterEntfernen(id) {
  const liste = db.master_config.mandanten;
  const m = liste.find((x) => istObjekt(x) && x.id === id);
  if (!m || !(await bestaetigen('Mandant und Snapshot wirklich entfernen?', 'Entfernen', { titel: 'Mandant entfernen' }))) return;
  const position = liste.indexOf(m);
  const snapshot = eigen(db.master_snapshots, id);
  liste.splice(position, 1);
  delete db.master_snapshots[id];
  if (!(await saveDbMitMeldung(`Mandant entfernt: ${id}`))) {
    liste.splice(position, 0, m);
    if (snapshot !== undefined) db.master_snapshots[id] = snapshot;
    return;
  }
  if (activeMandantId === id) {
    activeMandantId = null;
    if (currentModule === 'master_view') currentModule = 'master_dashboard';
  }
  render();
}
