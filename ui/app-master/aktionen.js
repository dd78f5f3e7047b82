'use strict';
/* global activateMasterMode, activeMandantId: writable, aktionenAnmelden, currentEditor: writable,
   currentModule: writable, deactivateMasterMode, exportMetaReport, masterAnlegen, masterDateiLesen,
   masterDialogSchliessen, masterEntfernen, masterImportDialog, masterImportieren, masterNeuDialog,
   render */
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
    if (!window.confirm('Master-Modus aktivieren? Diese Instanz wird zum DSB-Dashboard.')) return;
    if (await activateMasterMode()) masterAnsicht('master_dashboard');
  },
  async ausEinstellungen() {
    if (!window.confirm('Master-Modus deaktivieren?')) return;
    await deactivateMasterMode();
    render();
  },
  async ausDashboard() {
    if (!window.confirm('Master-Modus deaktivieren? Die Konfiguration bleibt gespeichert.')) return;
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
