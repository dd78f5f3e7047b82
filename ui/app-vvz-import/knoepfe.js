'use strict';
/* global aktionenAnmelden, bulkStandardVvz, dialogSchliessen, html, openVorlagenImport,
   vorlagenDateiLesen */
// Offers: vvzWerkzeugKnoepfe.
// The buttons this script adds to the head of the records list, and what they do.

/** The import and the five standard records, drawn into the list's head row. */
function vvzWerkzeugKnoepfe() {
  return html`<button type="button" class="btn" id="btnVorlageImport" data-aktion="vvzImport.oeffnen">📥 Vorlage importieren</button>
    <button type="button" class="btn" id="btnStandardVvz" data-aktion="vvzImport.standard">⚡ 5 Standard-Vorlagen anlegen</button>`;
}

aktionenAnmelden('vvzImport', {
  oeffnen: () => openVorlagenImport(),
  datei: (el) => vorlagenDateiLesen(el),
  abbrechen: () => dialogSchliessen('vorlagenImportDialog'),
  standard: () => bulkStandardVvz(),
});
