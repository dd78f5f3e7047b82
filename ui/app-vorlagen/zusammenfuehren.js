'use strict';
/* global VVZ_VORLAGEN */
// Offers: getVvzVorlagenByBranche, getVvzVorlageByKey, VORLAGE_TEXTFELDER, VORLAGE_LISTENFELDER,
//   vorlageTextLeer, applyVvzVorlage.
// Looking up processing templates and filling a record from one without overwriting anything.

/** Every template (a copy of the catalogue) for an empty field, else those of that field. */
function getVvzVorlagenByBranche(branche) {
  return branche ? VVZ_VORLAGEN.filter((t) => t.branche === branche) : [...VVZ_VORLAGEN];
}

function getVvzVorlageByKey(key) {
  return VVZ_VORLAGEN.find((t) => t.key === key) || null;
}

// The texts and lists a template fills where the record has nothing yet.
const VORLAGE_TEXTFELDER = ['bezeichnung', 'kategorie', 'zweck', 'zweck_beschreibung', 'rechtsgrundlage_erlaeuterung',
  'besondere_kategorien_bemerkung', 'empfaenger_bemerkung', 'tom_bemerkung', 'dsfa_schwellwert_note'];
const VORLAGE_LISTENFELDER = ['rechtsgrundlage_keys', 'betroffene', 'datenkategorien_keys', 'empfaenger_kategorien',
  'loeschregel_keys', 'tom_massnahmen_ids'];

function vorlageTextLeer(wert) {
  return typeof wert !== 'string' || wert.trim() === '';
}

/**
 * Fills the record `v` in place from the template `key` and returns it: blank texts and empty
 * lists take the template's, the impact assessment flag only goes from false to true, and the
 * note names the template with its hints. Ids, status, people, dates and third-country fields
 * stay as they are. A key without template leaves the record unchanged.
 */
function applyVvzVorlage(v, key) {
  const t = getVvzVorlageByKey(key);
  if (!t) return v;
  const vorlage = t.vorlage || {};
  for (const feld of VORLAGE_TEXTFELDER) {
    if (vorlageTextLeer(v[feld])) v[feld] = typeof vorlage[feld] === 'string' ? vorlage[feld] : '';
  }
  if (vorlageTextLeer(v.loeschfrist_text) && !vorlageTextLeer(vorlage.loeschfrist_text)) v.loeschfrist_text = vorlage.loeschfrist_text;
  for (const feld of VORLAGE_LISTENFELDER) {
    if (!Array.isArray(v[feld]) || v[feld].length === 0) v[feld] = Array.isArray(vorlage[feld]) ? [...vorlage[feld]] : [];
  }
  if (v.dsfa_erforderlich === false || v.dsfa_erforderlich == null) v.dsfa_erforderlich = vorlage.dsfa_erforderlich === true;
  let notiz = `[Aus Vorlage: ${t.label}]\n`;
  if (!vorlageTextLeer(vorlage.klassifizierung_hinweise)) notiz += `Klassifizierungs-Hinweis: ${vorlage.klassifizierung_hinweise}\n`;
  if (!vorlageTextLeer(vorlage.notiz_hilfe)) notiz += `Praxis-Hinweis: ${vorlage.notiz_hilfe}\n`;
  if (!vorlageTextLeer(v.notiz)) notiz += `\n${v.notiz}`;
  v.notiz = notiz;
  v.vorlage_key = t.key;
  return v;
}
