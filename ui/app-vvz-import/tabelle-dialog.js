'use strict';
/* global alsText, arbeitsTakt, db, dbDirArg, dateiFeld, dialogSchliessen, dialogZeigen,
   emptyVerarbeitung, fehlerText, FREIGABE_LANGE_ARBEIT_MS, html, importVorschau, istObjekt,
   importZuordnungRaten, invoke, neueId, render, saveDbMitMeldung, schreibenErlaubt, sysZeitstempel,
   TABELLE_IMPORT_GRENZE, tabelleDateiLesen, toast, VVZ_IMPORT_FELDER */
// Offers: TABELLEN_IMPORT_DIALOG, tabellenImport, TABELLEN_IMPORT_ZEIGEN, openTabellenImport,
//   tabellenImportDateiLesen, tabellenImportVorschauHtml, tabellenImportZuordnen,
//   tabellenImportZuordnungHtml, tabellenImportAusfuehren.
// Bringing an existing record of processing from a spreadsheet: choose the file, say which
// column holds which field, see what will be created, and create it after a backup.

const TABELLEN_IMPORT_DIALOG = 'tabellenImportDialog';
// The file being imported: its name, header, rows below it and the number of the first, the
// field of each column, what to do with names that exist already, and the preview of what
// that creates (null while it is worked out). Each change of the mapping makes a new object.
let tabellenImport = null;
// Rows of the preview and lines of a list of skipped rows shown at once.
const TABELLEN_IMPORT_ZEIGEN = { zeilen: 5, gruende: 20 };

async function openTabellenImport() {
  if (!(await schreibenErlaubt('Import ist nicht möglich.'))) return;
  tabellenImport = null;
  dialogZeigen(TABELLEN_IMPORT_DIALOG, 'Verarbeitungen aus Tabelle importieren', html`<p class="note">Wählen Sie eine Excel-Arbeitsmappe (.xlsx) oder eine CSV-Datei mit einer Verarbeitung je Zeile und den Spaltennamen in der ersten Zeile. Im nächsten Schritt ordnen Sie die Spalten den Feldern zu. Vorhandene Verarbeitungen bleiben unverändert.</p>
    ${dateiFeld({ label: 'Tabelle (XLSX oder CSV, höchstens 20 MB)', id: 'tabellenImportDatei', accept: '.xlsx,.csv,.txt', eingabe: 'vvzTabelle.datei' })}
    <div id="tabellenImportInhalt"></div>`,
  html`<button type="button" class="btn" data-aktion="vvzTabelle.abbrechen">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="btnTabellenImport" data-aktion="vvzTabelle.importieren" disabled>Importieren</button>`, { klasse: 'modal-breit' });
}

/** Reads the chosen file into the dialog's mapping step; a refused file is named and cleared from the field. */
async function tabellenImportDateiLesen(el) {
  const datei = el.files && el.files[0];
  if (!datei) return;
  const inhalt = document.getElementById('tabellenImportInhalt');
  const ablehnen = (grund) => {
    el.value = '';
    tabellenImport = null;
    if (inhalt) inhalt.innerHTML = String(html`<div class="alert alert-error" role="alert">${grund}</div>`);
    document.getElementById('btnTabellenImport').disabled = true;
  };
  if (datei.size > TABELLE_IMPORT_GRENZE) {
    ablehnen('Die Datei ist zu groß (höchstens 20 MB).');
    return;
  }
  inhalt.innerHTML = String(html`<p class="note" role="status">${datei.name} wird gelesen …</p>`);
  document.getElementById('btnTabellenImport').disabled = true;
  let zeilen;
  try {
    zeilen = await tabelleDateiLesen(new Uint8Array(await datei.arrayBuffer()), datei.name);
  } catch (e) {
    ablehnen(`Die Tabelle kann nicht gelesen werden: ${fehlerText(e)}`);
    return;
  }
  // The dialog may have been closed or another file chosen meanwhile.
  if (!document.getElementById(TABELLEN_IMPORT_DIALOG) || el.files[0] !== datei) return;
  const kopfIndex = zeilen.findIndex((z) => z.some((zelle) => alsText(zelle).trim()));
  if (kopfIndex < 0 || zeilen.length <= kopfIndex + 1) {
    ablehnen(kopfIndex < 0 ? 'Die Tabelle ist leer.' : 'Die Tabelle hat nur eine Kopfzeile und keine Verarbeitungen.');
    return;
  }
  const kopf = zeilen[kopfIndex].map((z) => alsText(z).trim());
  const breite = Math.max(...zeilen.map((z) => z.length));
  while (kopf.length < breite) kopf.push('');
  tabellenImport = {
    datei: datei.name, kopf, zeilen: zeilen.slice(kopfIndex + 1), ersteZeile: kopfIndex + 2, zuordnung: importZuordnungRaten(kopf), doppelte: 'ueberspringen',
  };
  inhalt.innerHTML = String(tabellenImportZuordnungHtml());
  await tabellenImportZuordnen();
}

function tabellenImportZuordnungHtml() {
  const { kopf, zeilen, zuordnung } = tabellenImport;
  const optionen = (i) => html`<option value=""${zuordnung[i] ? '' : ' selected'}>— nicht übernehmen —</option>${VVZ_IMPORT_FELDER.map((f) => html`<option value="${f.key}"${zuordnung[i] === f.key ? ' selected' : ''}>${f.label}</option>`)}`;
  const { datei } = tabellenImport;
  return html`<h4>Spalten zuordnen</h4><p class="note"><b>${datei}</b>: ${zeilen.length === 1 ? '1 Zeile' : `${zeilen.length} Zeilen`} unter der Kopfzeile; die ersten ${Math.min(zeilen.length, TABELLEN_IMPORT_ZEIGEN.zeilen)} sehen Sie hier. Die Felder sind nach den Spaltennamen vorbelegt. Werte, die keinem Katalogeintrag entsprechen, bleiben als Freitext erhalten.</p>
    <div class="table-wrap import-zuordnung"><table class="tbl"><thead>
      <tr>${kopf.map((name, i) => html`<th><div>${name || `Spalte ${i + 1}`}</div><select id="tabImportSpalte${i}" aria-label="Feld für Spalte ${name || i + 1}" data-spalte="${i}" data-eingabe="vvzTabelle.zuordnung">${optionen(i)}</select></th>`)}</tr></thead>
      <tbody>${zeilen.slice(0, TABELLEN_IMPORT_ZEIGEN.zeilen).map((z) => html`<tr>${kopf.map((_, i) => html`<td>${alsText(z[i]).slice(0, 120)}</td>`)}</tr>`)}</tbody></table></div>
    <div id="tabellenImportVorschau" aria-live="polite"></div>`;
}

/** The preview of what the import would do, for the mapping as it stands. */
function tabellenImportVorschauHtml(vorschau) {
  const { saetze, uebersprungen, doppelt, hinweise } = vorschau;
  const { kopf, zuordnung, doppelte } = tabellenImport;
  const ohne = kopf.filter((name, i) => name && !zuordnung[i]);
  const aufzaehlung = (eintraege, text) => html`<ul class="import-gruende">${eintraege.slice(0, TABELLEN_IMPORT_ZEIGEN.gruende).map((e) => html`<li>${text(e)}</li>`)}
    ${eintraege.length > TABELLEN_IMPORT_ZEIGEN.gruende && html`<li>… und ${eintraege.length - TABELLEN_IMPORT_ZEIGEN.gruende} weitere</li>`}</ul>`;
  return html`<h4>Vorschau</h4>
    <p id="tabellenImportAnzahl"><b>${saetze.length === 1 ? '1 Verarbeitung wird' : `${saetze.length} Verarbeitungen werden`} angelegt.</b></p>
    ${!zuordnung.includes('bezeichnung') && html`<div class="alert alert-error">Ordnen Sie eine Spalte der Bezeichnung zu: ohne Bezeichnung wird keine Zeile übernommen.</div>`}
    ${doppelt.length > 0 && html`<fieldset class="import-doppelte"><legend>${doppelt.length} ${doppelt.length === 1 ? 'Bezeichnung gibt' : 'Bezeichnungen gibt'} es schon: ${doppelt.slice(0, 5).map((d) => d.name).join(', ')}${doppelt.length > 5 ? ' …' : ''}</legend>
      <label class="check-row"><input type="radio" name="tabImportDoppelte" value="ueberspringen" data-eingabe="vvzTabelle.doppelte"${doppelte === 'ueberspringen' ? ' checked' : ''}><span>Überspringen</span></label>
      <label class="check-row"><input type="radio" name="tabImportDoppelte" value="kopie" data-eingabe="vvzTabelle.doppelte"${doppelte === 'kopie' ? ' checked' : ''}><span>Als Kopie importieren („(Kopie)“ hinter dem Namen)</span></label></fieldset>`}
    ${uebersprungen.length > 0 && html`<p>${uebersprungen.length} ${uebersprungen.length === 1 ? 'Zeile wird' : 'Zeilen werden'} übersprungen:</p>${aufzaehlung(uebersprungen, (u) => `Zeile ${u.zeile}: ${u.grund}`)}`}
    ${hinweise.length > 0 && html`<p>Hinweise:</p>${aufzaehlung(hinweise, (h) => `Zeile ${h.zeile}: ${h.text}`)}`}
    ${ohne.length > 0 && html`<p class="note">Nicht übernommen: ${ohne.join(', ')}</p>`}`;
}

/** Works out the preview for the mapping as it stands; a later change makes an earlier run's result void. */
async function tabellenImportZuordnen() {
  const lauf = { ...tabellenImport, vorschau: null };
  tabellenImport = lauf;
  const knopf = document.getElementById('btnTabellenImport');
  knopf.disabled = true;
  const vorschau = await importVorschau(lauf.zeilen, lauf.zuordnung,
    { doppelte: lauf.doppelte, vorhandene: db.verarbeitungen, ersteZeile: lauf.ersteZeile });
  if (tabellenImport !== lauf || !document.getElementById(TABELLEN_IMPORT_DIALOG)) return;
  lauf.vorschau = vorschau;
  // The choice for existing names is drawn anew with the preview: it keeps the focus.
  const gewaehlt = document.activeElement && document.activeElement.name === 'tabImportDoppelte' ? document.activeElement.value : '';
  document.getElementById('tabellenImportVorschau').innerHTML = String(tabellenImportVorschauHtml(vorschau));
  if (gewaehlt) document.querySelector(`input[name="tabImportDoppelte"][value="${gewaehlt}"]`)?.focus();
  knopf.disabled = vorschau.saetze.length === 0;
  knopf.textContent = vorschau.saetze.length === 1 ? '1 Verarbeitung importieren' : `${vorschau.saetze.length} Verarbeitungen importieren`;
}

/**
 * Creates the previewed records after a backup of the data file, with new ids, and saves them
 * under one audit entry. A refused or failed save takes them out again; the notice says what
 * is in the file.
 */
async function tabellenImportAusfuehren() {
  if (!tabellenImport || !tabellenImport.vorschau || !(await schreibenErlaubt('Import ist nicht möglich.'))) return;
  const { datei } = tabellenImport;
  const { saetze } = tabellenImport.vorschau;
  if (saetze.length === 0) return;
  const knopf = document.getElementById('btnTabellenImport');
  knopf.disabled = true;
  const inhalt = document.getElementById('tabellenImportInhalt');
  inhalt.innerHTML = String(html`<p id="tabellenImportStand">Sicherung wird angelegt …</p><progress id="tabellenImportFortschritt" max="${saetze.length}" value="0"></progress>`);
  // The host copies the data file while the page makes the records; they join the data only
  // once the copy is there.
  const sicherungLaeuft = invoke('take_backup', dbDirArg({ ts: `${sysZeitstempel()}_vor-import` }));
  sicherungLaeuft.catch(() => undefined);
  const stand = document.getElementById('tabellenImportStand');
  const fortschritt = document.getElementById('tabellenImportFortschritt');
  // The first id is counted from the records, each further one from the mark it leaves.
  const markeVorher = istObjekt(db.meta.id_hoechststand) ? db.meta.id_hoechststand.v : undefined;
  const neue = [];
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (const satz of saetze) {
    neue.push({ ...emptyVerarbeitung(neueId('v', neue.length === 0 ? db.verarbeitungen : [])), ...satz });
    if (takt.faellig()) {
      fortschritt.value = neue.length;
      stand.textContent = `${neue.length} von ${saetze.length} Verarbeitungen angelegt …`;
      await takt.freigeben();
    }
  }
  let sicherung;
  try {
    stand.textContent = 'Sicherung wird angelegt …';
    sicherung = JSON.parse(await sicherungLaeuft);
  } catch (e) {
    if (markeVorher === undefined) delete db.meta.id_hoechststand.v;
    else db.meta.id_hoechststand.v = markeVorher;
    inhalt.innerHTML = String(html`<div class="alert alert-error" role="alert">Die Sicherung vor dem Import ist fehlgeschlagen: ${fehlerText(e)}. Es wurde nichts importiert.</div>`);
    return;
  }
  const vorher = db.verarbeitungen.length;
  db.verarbeitungen.push(...neue);
  stand.textContent = 'Wird gespeichert …';
  if (!(await saveDbMitMeldung(`VVZ-Import: ${neue.length} Verarbeitungen aus ${datei}`, { freigabeNachMs: FREIGABE_LANGE_ARBEIT_MS }))) {
    if (db.verarbeitungen[vorher] === neue[0]) db.verarbeitungen.splice(vorher, neue.length);
    inhalt.innerHTML = String(html`<div class="alert alert-error" role="alert">Der Import wurde nicht gespeichert; es wurde nichts importiert.</div>`);
    render();
    return;
  }
  tabellenImport = null;
  dialogSchliessen(TABELLEN_IMPORT_DIALOG);
  const gesichert = sicherung.created ? ` Sicherung vorher: ${sicherung.file}` : '';
  toast(`${neue.length} ${neue.length === 1 ? 'Verarbeitung' : 'Verarbeitungen'} aus ${datei} importiert.${gesichert}`, false, 6000);
  document.dispatchEvent(new CustomEvent('privanto:vvz-refresh', { detail: { created: neue.length } }));
  render();
}
