'use strict';
/* global getVvzVorlageByKey, istObjekt, VORLAGE_LISTENFELDER, VORLAGE_TEXTFELDER, vorlageTextLeer,
   VVZ_VORLAGEN */
// Offers: VORLAGE_HINWEISFELDER, importVorlageInhalt, importSchluessel,
//   importVorlage, importElemente, importVorlagenObject.
// Templates from a file, for this session: each taken only in the shape the merge knows.

// Texts of a template that the merge puts into the note or keeps only when given.
const VORLAGE_HINWEISFELDER = ['loeschfrist_text', 'klassifizierung_hinweise', 'notiz_hilfe'];

/**
 * The fields of a file's `vorlage` that a record may receive: texts as texts, lists as their
 * text entries, the impact assessment flag as a truth value. Nothing else, so that no other key
 * (`__proto__` included) reaches a record. Without a name of its own, a record made from it is
 * named after the template, as with the built-in ones.
 */
function importVorlageInhalt(roh, label) {
  const inhalt = { bezeichnung: label };
  if (!istObjekt(roh)) return inhalt;
  for (const feld of [...VORLAGE_TEXTFELDER, ...VORLAGE_HINWEISFELDER]) {
    if (!vorlageTextLeer(roh[feld])) inhalt[feld] = roh[feld];
  }
  for (const feld of VORLAGE_LISTENFELDER) {
    if (Array.isArray(roh[feld])) inhalt[feld] = roh[feld].filter((e) => typeof e === 'string');
  }
  if (typeof roh.dsfa_erforderlich === 'boolean') inhalt.dsfa_erforderlich = roh.dsfa_erforderlich;
  return inhalt;
}

// A key the catalogue does not hold yet: a taken one becomes "custom_" + key, and a taken copy
// the first free of "custom_" + key + "_2", "_3", …
function importSchluessel(key) {
  if (!getVvzVorlageByKey(key)) return key;
  const basis = `custom_${key}`;
  let kandidat = basis;
  for (let n = 2; getVvzVorlageByKey(kandidat); n += 1) kandidat = `${basis}_${n}`;
  return kandidat;
}

/** One element of a file as a catalogue entry, or null when it is no template. */
function importVorlage(roh) {
  if (!istObjekt(roh) || vorlageTextLeer(roh.key) || vorlageTextLeer(roh.label)) return null;
  return {
    key: importSchluessel(roh.key),
    label: roh.label,
    branche: vorlageTextLeer(roh.branche) ? 'custom' : roh.branche,
    icon: vorlageTextLeer(roh.icon) ? '📄' : roh.icon,
    beschreibung: typeof roh.beschreibung === 'string' ? roh.beschreibung : '',
    sensibel: roh.sensibel === true,
    vorlage: importVorlageInhalt(roh.vorlage, roh.label),
  };
}

// The shapes a file may have: a list, an object with the list under VVZ_VORLAGEN, one template.
function importElemente(daten) {
  if (Array.isArray(daten)) return daten;
  if (istObjekt(daten) && Array.isArray(daten.VVZ_VORLAGEN)) return daten.VVZ_VORLAGEN;
  if (istObjekt(daten) && !vorlageTextLeer(daten.key) && !vorlageTextLeer(daten.label)) return [daten];
  return [];
}

/** Adds a file's templates to the catalogue for this session; returns how many were added. */
function importVorlagenObject(daten) {
  let hinzu = 0;
  for (const roh of importElemente(daten)) {
    const vorlage = importVorlage(roh);
    if (!vorlage) continue;
    VVZ_VORLAGEN.push(vorlage);
    hinzu += 1;
  }
  return hinzu;
}
