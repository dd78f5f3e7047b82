'use strict';
/* global aktionenAnmelden, bulkStandardVvz, dialogSchliessen, html, openTabellenImport, openVorlagenImport,
   TABELLEN_IMPORT_DIALOG, tabellenImport, tabellenImportAusfuehren, tabellenImportDateiLesen,
   tabellenImportZuordnen, vorlagenDateiLesen */
// Offers: vvzWerkzeugKnoepfe.
// The buttons this script adds to the head of the records list, and what they do.

/** The imports and the five standard records, drawn into the list's head row. */
function vvzWerkzeugKnoepfe() {
  return html`<button type="button" class="btn" id="btnTabellenImportOeffnen" data-aktion="vvzTabelle.oeffnen">📥 Aus Tabelle importieren</button>
    <button type="button" class="btn" id="btnVorlageImport" data-aktion="vvzImport.oeffnen">📥 Vorlage importieren</button>
    <button type="button" class="btn" id="btnStandardVvz" data-aktion="vvzImport.standard">⚡ 5 Standard-Vorlagen anlegen</button>`;
}

aktionenAnmelden('vvzImport', {
  oeffnen: () => openVorlagenImport(),
  datei: (el) => vorlagenDateiLesen(el),
  abbrechen: () => dialogSchliessen('vorlagenImportDialog'),
  standard: () => bulkStandardVvz(),
});

aktionenAnmelden('vvzTabelle', {
  oeffnen: () => openTabellenImport(),
  datei: (el) => tabellenImportDateiLesen(el),
  zuordnung(el) {
    if (!tabellenImport) return undefined;
    const zuordnung = [...tabellenImport.zuordnung];
    zuordnung[Number(el.dataset.spalte)] = el.value;
    tabellenImport.zuordnung = zuordnung;
    return tabellenImportZuordnen();
  },
  doppelte(el) {
    if (!tabellenImport) return undefined;
    tabellenImport.doppelte = el.value;
    return tabellenImportZuordnen();
  },
  abbrechen: () => dialogSchliessen(TABELLEN_IMPORT_DIALOG),
  importieren: () => tabellenImportAusfuehren(),
});
