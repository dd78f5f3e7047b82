'use strict';
/* global dateiFeld, dialogSchliessen, dialogZeigen, fehlerText, html, importVorlagenObject,
   openVorlagenPicker, toast */
// Offers: VORLAGEN_DATEI_GRENZE, openVorlagenImport, vorlagenDateiLesen.
// Choosing a file of templates and reading it.

const VORLAGEN_DATEI_GRENZE = 2 * 1024 * 1024;

function openVorlagenImport() {
  dialogZeigen('vorlagenImportDialog', 'Vorlagen importieren', html`<p class="note">Wählen Sie eine JSON-Datei mit Verarbeitungs-Vorlagen (eine Liste, ein Objekt mit „VVZ_VORLAGEN“ oder eine einzelne Vorlage). Importierte Vorlagen gelten nur bis zum Schließen des Programms.</p>
    ${dateiFeld({ label: 'Vorlagen-Datei (JSON)', id: 'vorlagenDatei', accept: '.json,application/json', eingabe: 'vvzImport.datei' })}`,
  html`<button type="button" class="btn" data-aktion="vvzImport.abbrechen">Abbrechen</button>`);
}

/**
 * Reads the chosen file and adds its templates; the picker then opens on them. The size is
 * checked before the file is read, and a leading byte-order mark is dropped. A refused file is
 * cleared from the field, so that the same file, mended, can be chosen again.
 */
async function vorlagenDateiLesen(el) {
  const datei = el.files && el.files[0];
  if (!datei) return;
  if (datei.size > VORLAGEN_DATEI_GRENZE) {
    toast('Datei zu groß (max 2 MB)', true);
    el.value = '';
    return;
  }
  let daten;
  try {
    daten = JSON.parse((await datei.text()).replace(/^\uFEFF/, ''));
  } catch (e) {
    toast(`JSON-Fehler: ${fehlerText(e)}`, true);
    el.value = '';
    return;
  }
  // The dialog may have been closed or another file chosen while this one was read.
  if (!document.getElementById('vorlagenImportDialog') || el.files[0] !== datei) return;
  const anzahl = importVorlagenObject(daten);
  if (anzahl === 0) {
    toast('Keine gültigen Vorlagen im JSON gefunden', true);
    el.value = '';
    return;
  }
  dialogSchliessen('vorlagenImportDialog');
  toast(`${anzahl} Vorlage(n) importiert (sitzungslokal)`);
  openVorlagenPicker();
}
