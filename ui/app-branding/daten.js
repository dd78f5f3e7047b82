'use strict';
/* global db, dirty: writable, eigen, fehlerText, istObjekt, saveDb, toast, ungespeichertAnzeigen */
// Offers: BRANDING_DEFAULT, BRANDING_MELDUNG_MS, brandingGespeichert, brandingRead,
//   brandingFarbe, brandingGetForExport, brandingBearbeiten, brandingSpeichern, brandingWrite.
// The customer's look as stored in the data file, with its defaults, and its export form.

const BRANDING_DEFAULT = Object.freeze({
  kunde_name: 'Kalvera UG',
  firma_logo_pfad: '',
  logo_dataurl: '',
  primary_color: '#158463',
  accent_color: '#0EA5E9',
  footer_zusatz: 'Powered by Kalvera — Wehrlicht IT-Security',
});

// Notices of the branding stay a little longer than others.
const BRANDING_MELDUNG_MS = 3500;

/** The stored record, or null while there is none (or a hand-edited file holds no object). */
function brandingGespeichert() {
  const meta = istObjekt(db) && istObjekt(db.meta) ? db.meta : null;
  return meta && istObjekt(meta.branding) ? meta.branding : null;
}

/** The defaults overlaid field by field with the stored texts; anything else stored is ignored. */
function brandingRead() {
  const gespeichert = brandingGespeichert() || {};
  const ergebnis = { ...BRANDING_DEFAULT };
  for (const feld of Object.keys(BRANDING_DEFAULT)) {
    const wert = eigen(gespeichert, feld);
    if (typeof wert === 'string') ergebnis[feld] = wert;
  }
  return ergebnis;
}

/** A colour given as #rrggbb; anything else (a name, a rule fragment) gives `ersatz`. */
function brandingFarbe(wert, ersatz) {
  const text = typeof wert === 'string' ? wert.trim() : '';
  return /^#[0-9a-f]{6}$/i.test(text) ? text : ersatz;
}

/** What the document writers take: the logo shown, the colours, the customer and the footer. */
function brandingGetForExport() {
  const b = brandingRead();
  return {
    logo: b.logo_dataurl || b.firma_logo_pfad || '',
    primary: brandingFarbe(b.primary_color, '#158463'),
    accent: brandingFarbe(b.accent_color, '#0EA5E9'),
    kunde: b.kunde_name.trim() || 'Kalvera',
    footer: b.footer_zusatz || '',
  };
}

/**
 * The record for an edit on the card: made where it is missing, so that a typed value is in
 * the data at once and the page counts as changed.
 */
function brandingBearbeiten(feld, wert) {
  if (!istObjekt(db.meta.branding)) db.meta.branding = {};
  db.meta.branding[feld] = wert;
  dirty = true;
  ungespeichertAnzeigen();
}

/**
 * Saves without an audit entry; true only when the file was written. A refused save has shown
 * its red notice already, a failed one shows it here.
 */
async function brandingSpeichern() {
  try {
    return await saveDb('', { still: true });
  } catch (e) {
    toast(`Speichern fehlgeschlagen: ${fehlerText(e)}`, true, BRANDING_MELDUNG_MS);
    return false;
  }
}

/**
 * Stores the branding overlaid with `patch`, saves and applies it; resolves whether the file
 * was written. Without a database there is nothing to store.
 */
async function brandingWrite(patch) {
  if (!istObjekt(db) || !istObjekt(db.meta)) return false;
  const neu = brandingRead();
  for (const feld of Object.keys(BRANDING_DEFAULT)) {
    const wert = istObjekt(patch) ? eigen(patch, feld) : undefined;
    if (typeof wert === 'string') neu[feld] = wert;
  }
  db.meta.branding = neu;
  dirty = true;
  ungespeichertAnzeigen();
  const geschrieben = await brandingSpeichern();
  window.BRANDING.apply();
  return geschrieben;
}
