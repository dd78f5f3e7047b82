'use strict';
/* global db, einrichtung: writable, einrichtungZeichnen, einrichtungZustandNeu, firmenName,
   istObjekt, START_STOERUNG */
// Offers: EINRICHTUNG_WARTEZEIT_MS, einrichtungFaellig, einrichtungStarten, SETUPWIZARD.
// The dialog's face to the other scripts, and its start on its own on a new installation.

// After the first page is shown, the dialog follows a little later, not with it.
const EINRICHTUNG_WARTEZEIT_MS = 500;

/**
 * Whether a new installation is waiting to be set up: no company name and never finished.
 * Not while another workstation holds the data file, nor when start-up could not read it
 * (its notice must stay in view).
 */
function einrichtungFaellig() {
  if (!istObjekt(db) || !istObjekt(db.meta)) return false;
  if (db.meta.setup_completed === true) return false;
  if (window.SYS_LOCK && window.SYS_LOCK.readOnly) return false;
  if (START_STOERUNG.speichernGesperrt || START_STOERUNG.meldung || START_STOERUNG.leereDatei) return false;
  return !firmenName();
}

function einrichtungStarten() {
  einrichtung = einrichtungZustandNeu();
  einrichtungZeichnen();
}

const SETUPWIZARD = {
  maybeShow() {
    if (!einrichtungFaellig()) return false;
    einrichtungStarten();
    return true;
  },
  start: einrichtungStarten,
};
window.SETUPWIZARD = SETUPWIZARD;

// Resolves once the start on its own has been decided: whether it opened the dialog.
SETUPWIZARD.automatik = Promise.resolve(window.PRIVANTO_START)
  .then(() => new Promise((resolve) => { setTimeout(resolve, EINRICHTUNG_WARTEZEIT_MS); }))
  .then(() => window.SETUPWIZARD.maybeShow())
  .catch((e) => {
    console.warn('Einrichtung nicht gestartet:', e);
    return false;
  });
