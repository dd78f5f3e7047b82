'use strict';
/* global applyVvzVorlage, behoerdeZuweisen, db, dirty: writable, einrichtung, EINRICHTUNG_FARBEN,
   einrichtungLandKey, emptyVerarbeitung, istObjekt, llmProviderInfo, llmSchluesselLaden,
   llmSchluesselSichern, llmSettingsGet, llmSettingsSet, nowIso, render, saveDbMitMeldung,
   einrichtungSchliessen, toast, ungespeichertAnzeigen */
// Offers: einrichtungFirmaUebernehmen, einrichtungKiUebernehmen, einrichtungFarbe,
//   einrichtungBrandingUebernehmen, einrichtungVorlagenAnlegen, einrichtungAbschliessen.
// Finishing: everything the dialog collected goes into the data at once and is saved under
// one note; the choices take effect in this session too.

function einrichtungFirmaUebernehmen({ firma, dsb }) {
  if (!istObjekt(db.firma)) db.firma = {};
  const f = db.firma;
  const text = (wert) => String(wert || '').trim();
  f.name = text(firma.name);
  f.rechtsform = text(firma.rechtsform);
  f.ust_id = text(firma.ust_id);
  if (!istObjekt(f.anschrift)) f.anschrift = {};
  const a = f.anschrift;
  a.strasse = text(firma.strasse);
  a.plz = text(firma.plz);
  a.ort = text(firma.ort);
  // The data keeps a state's key, as the organisation page reads and writes it.
  a.bundesland = einrichtungLandKey(firma.bundesland);
  if (!a.land) a.land = 'DE';
  f.dsb = { ...(istObjekt(f.dsb) ? f.dsb : {}), typ: dsb.typ === 'intern' ? 'intern' : 'extern', name: text(dsb.name), email: text(dsb.email), telefon: text(dsb.telefon) };
  if (a.bundesland) behoerdeZuweisen(a.bundesland);
}

/**
 * The assistant as chosen: its record in the data, and the provider of the language-model
 * layer. Skipping leaves earlier settings alone. Resolves "" or why the key was not kept.
 */
async function einrichtungKiUebernehmen(ki) {
  const basis = String(ki.ollama_url || '').trim().replace(/\/+$/, '');
  db.meta.ki = ki.mode === 'ollama' ? { mode: 'ollama', ollama_url: basis } : { mode: ki.mode === 'mistral' ? 'mistral' : 'skip' };
  if (ki.mode !== 'ollama' && ki.mode !== 'mistral') return '';
  const info = llmProviderInfo(ki.mode);
  const bisher = llmSettingsGet();
  const model = bisher.provider === info.key && bisher.model ? bisher.model : info.models_empfohlen[0] || '';
  if (ki.mode === 'ollama') {
    llmSettingsSet({ provider: info.key, endpoint: `${basis}/api/chat`, model });
    return '';
  }
  // The key the keyring holds is read first, so that it cannot replace the one entered now.
  await llmSchluesselLaden();
  llmSettingsSet({ provider: info.key, endpoint: info.endpoint_default, model });
  const schluessel = String(ki.mistral_key || '').trim();
  if (!schluessel) return '';
  llmSettingsSet({ api_key: schluessel });
  return llmSchluesselSichern();
}

/** A colour field's value when the user changed it from the dialog's default, else "". */
function einrichtungFarbe(wert, standard) {
  const text = String(wert || '').trim().toLowerCase();
  return /^#[0-9a-f]{6}$/.test(text) && text !== standard ? text : '';
}

// Logo and colours as given: the record of their own, and the branding the application shows.
function einrichtungBrandingUebernehmen(branding) {
  const logo = String(branding.logo || '');
  const primary = einrichtungFarbe(branding.primary, EINRICHTUNG_FARBEN.primary);
  const secondary = einrichtungFarbe(branding.secondary, EINRICHTUNG_FARBEN.secondary);
  if (!logo && !primary && !secondary) return;
  db.branding = { ...(logo && { logo }), ...(primary && { primary_color: primary }), ...(secondary && { secondary_color: secondary }) };
  if (!istObjekt(db.meta.branding)) db.meta.branding = {};
  if (logo) db.meta.branding.logo_dataurl = logo;
  if (primary) db.meta.branding.primary_color = primary;
  if (secondary) db.meta.branding.accent_color = secondary;
}

/** A new record of processing for each chosen template; returns how many were made. */
function einrichtungVorlagenAnlegen(keys) {
  let anzahl = 0;
  for (const key of keys) {
    try {
      db.verarbeitungen.push(applyVvzVorlage(emptyVerarbeitung(), key));
      anzahl += 1;
    } catch (e) {
      console.warn('Vorlage übersprungen:', key, e);
    }
  }
  return anzahl;
}

async function einrichtungAbschliessen() {
  const { picks } = einrichtung;
  einrichtungFirmaUebernehmen(picks);
  const schluesselFehler = await einrichtungKiUebernehmen(picks.ki);
  einrichtungBrandingUebernehmen(picks.branding);
  const anzahl = einrichtungVorlagenAnlegen(picks.vorlagen);
  db.meta.setup_completed = true;
  db.meta.setup_completed_at = nowIso();
  dirty = true;
  ungespeichertAnzeigen();
  // A refused or failed save has shown its red notice; the data stays here, marked unsaved.
  const gespeichert = await saveDbMitMeldung(`First-Run-Setup abgeschlossen (${anzahl} Verarbeitungen aus Vorlagen)`, { still: true });
  einrichtungSchliessen();
  window.BRANDING.apply();
  render();
  if (gespeichert) toast(schluesselFehler ? `Einrichtung abgeschlossen. ${schluesselFehler}` : 'Einrichtung abgeschlossen. Willkommen!', schluesselFehler ? 'warnung' : false);
}
