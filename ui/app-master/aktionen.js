'use strict';
/* global activateMasterMode, activeMandantId: writable, aktionenAnmelden, bestaetigen,
   currentEditor: writable, currentModule: writable, deactivateMasterMode, exportMetaReport,
   masterAnlegen, masterDateiLesen, masterDialogSchliessen, masterEntfernen, masterImportDialog,
   masterImportieren, masterNeuDialog, render */
// Offers: masterAnsicht.
// What the controls of master mode do.

/* ------------------------------------------------------------------ Actions */

function masterAnsicht(modul) {
  currentModule = modul;
  currentEditor = null;
  render();
}

aktionenAnmelden('master', {
  async an() {
    if (!(await bestaetigen('Master-Modus aktivieren? Diese Instanz wird zum DSB-Dashboard.', 'Aktivieren', { titel: 'Master-Modus', gefahr: false }))) return;
    if (await activateMasterMode()) masterAnsicht('master_dashboard');
  },
  async ausEinstellungen() {
    if (!(await bestaetigen('Master-Modus deaktivieren?', 'Deaktivieren', { titel: 'Master-Modus' }))) return;
    await deactivateMasterMode();
    render();
  },
  async ausDashboard() {
    if (!(await bestaetigen('Master-Modus deaktivieren? Die Konfiguration bleibt gespeichert.', 'Deaktivieren', { titel: 'Master-Modus' }))) return;
    if (await deactivateMasterMode()) masterAnsicht('dashboard');
  },
  oeffnen(el) {
    activeMandantId = el.dataset.id;
    masterAnsicht('master_view');
  },
  neu: () => masterNeuDialog(),
  anlegen: () => masterAnlegen(),
  import: () => masterImportDialog(),
  datei: (el) => masterDateiLesen(el),
  importieren: () => masterImportieren(),
  dialogZu: () => masterDialogSchliessen(),
  entfernen: (el) => masterEntfernen(el.dataset.id),
  report: () => exportMetaReport(),
});
