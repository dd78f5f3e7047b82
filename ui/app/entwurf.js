'use strict';
/* global auditEintragen, currentEditor, dirty: writable */
// Offers: offenerEntwurf, entwurfStand, entwurfAnlegen, entwurfBehalten, entwurfPruefen.
/* ------------------------------------------------------------------ New records as drafts */

// A record made with "Neu…" is a draft until it is edited or saved: leaving its editor
// untouched takes it out again, so backing out leaves no empty "(ohne Titel)" row. Its id is
// spent all the same, like a deleted record's. Only one draft is open at a time.
let offenerEntwurf = null;

// What a draft holds, leaving out the editor's own marks (keys beginning with "_", such as
// the step a step editor shows).
function entwurfStand(satz) {
  return JSON.stringify(satz, (schluessel, wert) => (schluessel.startsWith('_') ? undefined : wert));
}

/**
 * Makes `satz` the open draft, putting it into `sammlung` unless it is there already; `notiz`
 * is the audit note of its creation, written when the draft is kept. The caller opens its
 * editor. Returns the record.
 */
function entwurfAnlegen(sammlung, satz, notiz) {
  entwurfPruefen(true);
  if (!sammlung.includes(satz)) sammlung.push(satz);
  offenerEntwurf = { sammlung, satz, notiz, stand: entwurfStand(satz) };
  return satz;
}

// The draft becomes a record like any other; its creation goes into the audit log. Every save
// keeps the open draft, edited or not: "Speichern" in its editor means the user wants it.
function entwurfBehalten() {
  const entwurf = offenerEntwurf;
  offenerEntwurf = null;
  if (entwurf && entwurf.sammlung.includes(entwurf.satz)) auditEintragen(entwurf.notiz);
}

/**
 * At every redraw: once the draft's editor is no longer shown (or, with `jetzt`, at once), an
 * untouched draft is taken out and an edited one kept (unsaved, so closing asks).
 */
function entwurfPruefen(jetzt = false) {
  const entwurf = offenerEntwurf;
  if (!entwurf || (!jetzt && currentEditor && currentEditor.id === entwurf.satz.id)) return;
  if (entwurfStand(entwurf.satz) !== entwurf.stand) {
    entwurfBehalten();
    dirty = true;
    return;
  }
  offenerEntwurf = null;
  const i = entwurf.sammlung.indexOf(entwurf.satz);
  if (i >= 0) entwurf.sammlung.splice(i, 1);
}
