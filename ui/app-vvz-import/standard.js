'use strict';
/* global applyVvzVorlage, bestaetigen, db, emptyVerarbeitung, getVvzVorlageByKey, render,
   saveDbMitMeldung, toast, vorlageTextLeer, VVZ_VORLAGEN */
// Offers: STANDARD_VORLAGEN, standardVerarbeitungenAnlegen, bulkStandardVvz.
// The five records most companies need, created in one step.

const STANDARD_VORLAGEN = ['vvz_beschaeftigte', 'vvz_bewerber', 'vvz_crm_b2b', 'vvz_newsletter', 'vvz_buchhaltung'];

// Appends a record for each standard template whose name no record has yet.
function standardVerarbeitungenAnlegen() {
  const neu = [];
  let uebersprungen = 0;
  for (const key of STANDARD_VORLAGEN) {
    const t = getVvzVorlageByKey(key);
    if (!t) continue;
    const name = vorlageTextLeer(t.vorlage.bezeichnung) ? t.label : t.vorlage.bezeichnung;
    if (db.verarbeitungen.some((v) => v.bezeichnung === name)) {
      uebersprungen += 1;
      continue;
    }
    const v = applyVvzVorlage(emptyVerarbeitung(), key);
    v.bezeichnung = name;
    db.verarbeitungen.push(v);
    neu.push(v);
  }
  return { neu, uebersprungen };
}

/**
 * Creates the five standard records and saves them under one note. When the save is refused or
 * fails, the new records are taken out again: what the notice counts is in the file.
 */
async function bulkStandardVvz() {
  if (!db || !Array.isArray(db.verarbeitungen)) {
    toast('DB nicht bereit', true);
    return;
  }
  if (!Array.isArray(VVZ_VORLAGEN) || VVZ_VORLAGEN.length === 0) {
    toast('Vorlagen-Katalog nicht geladen', true);
    return;
  }
  const frage = 'Es werden 5 Basis-Verarbeitungen angelegt (Beschäftigte, Bewerber, CRM B2B, Newsletter, Buchhaltung).\n\nBereits vorhandene Bezeichnungen werden übersprungen.\n\nFortfahren?';
  if (!(await bestaetigen(frage, 'Anlegen', { titel: '5 Standard-Vorlagen anlegen', gefahr: false }))) return;
  const { neu, uebersprungen } = standardVerarbeitungenAnlegen();
  if (neu.length > 0 && !(await saveDbMitMeldung(`Bulk-Anlage: ${neu.length} Standard-Verarbeitungen angelegt`))) {
    for (const v of neu) db.verarbeitungen.splice(db.verarbeitungen.indexOf(v), 1);
    render();
    return;
  }
  toast(`Bulk-Anlage: ${neu.length} neu, ${uebersprungen} übersprungen`);
  if (neu.length > 0) document.dispatchEvent(new CustomEvent('privanto:vvz-refresh', { detail: { created: neu.length } }));
  render();
}
