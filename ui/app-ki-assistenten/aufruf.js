'use strict';
/* global fehlerText, istObjekt, kiaDialog, kiDatenziel, llmChat, llmSettingsGet */
// Offers: KIA_FORMATREGEL_JSON, KIA_ZWEITER_VERSUCH, KIA_KEIN_JSON, KIA_ASSISTENTEN, kiaFunktion,
//   kiaJsonSchaelen, kiaTicket, kiaChat, kiaJsonAufruf, kiaWertText, kiaSchluesselListe,
//   kiaDatenweg.
// Form assistants: a whole record drafted by the language model from a few sentences. The
// model must answer with one JSON object; the user sees every proposed value, may untick and
// edit it, and only ticked values are written. What the model returns is untrusted text: it
// reaches the dialog as escaped values and the records as plain strings. This piece: the
// assistants' table, the JSON call and where the data go.

const KIA_FORMATREGEL_JSON = '\n\nAntworte AUSSCHLIESSLICH mit einem gültigen JSON-Objekt. Kein Vorwort, kein Nachwort, keine Code-Bloecke, keine Erklärung und KEINE Markdown-Formatierung.';
const KIA_ZWEITER_VERSUCH = 'WICHTIG: Die vorherige Antwort war kein gueltiges JSON. Gib NUR das JSON-Objekt aus.';
const KIA_KEIN_JSON = 'Das Modell hat kein verwertbares JSON geliefert. Bitte erneut versuchen oder die Angaben präziser formulieren.';

/**
 * The assistant buttons: key, the element they stand after, label and the function they start.
 * Functions are looked up by name when the buttons are placed, so an assistant whose code has
 * not landed yet shows no button.
 */
const KIA_ASSISTENTEN = [
  { key: 'verarbeitung', anker: 'btnNeueVerarbeitung', label: 'Mit KI anlegen', funktion: 'kiaVerarbeitungAnlegen' },
  { key: 'vorfall', anker: 'btnNeuerVorfall', label: 'Mit KI erfassen', funktion: 'kiaVorfallMelden' },
  { key: 'auskunft', anker: 'btnNeueAnfrage', label: 'Mit KI entwerfen', funktion: 'kiaAuskunftBeantworten' },
  { key: 'avvertrag', anker: 'kiaAnkerAv', label: 'AV-Vertrag entwerfen', funktion: 'kiaAvVertragEntwerfen' },
  { key: 'dsfavorschlag', anker: 'kiaAnkerDsfa', label: 'DSFA-Vorschlag', funktion: 'kiaDsfaVorschlag' },
  { key: 'loeschfrist', anker: 'kiaAnkerLoeschfrist', label: 'Löschfrist begründen', funktion: 'kiaLoeschfristBegruenden' },
];

function kiaFunktion(eintrag) {
  const fn = window[eintrag.funktion];
  return typeof fn === 'function' ? fn : null;
}

/* ------------------------------------------------------------------ The JSON call */

/** The JSON object in a model answer (inside the first fenced block, if any), or null. */
function kiaJsonSchaelen(text) {
  let t = String(text === undefined || text === null ? '' : text).trim();
  if (!t) return null;
  const block = /```(?:json)?([\s\S]*?)```/i.exec(t);
  if (block) t = block[1].trim();
  const anfang = t.indexOf('{');
  const ende = t.lastIndexOf('}');
  if (anfang < 0 || ende < anfang) return null;
  try {
    const daten = JSON.parse(t.slice(anfang, ende + 1));
    return istObjekt(daten) ? daten : null;
  } catch {
    return null;
  }
}

// The ticket of the dialog's current request: closing the dialog calls it off.
function kiaTicket() {
  return kiaDialog && kiaDialog.lauf ? `kia-${kiaDialog.lauf}` : '';
}

async function kiaChat(frage) {
  try {
    return await llmChat({ ...frage, ticket: kiaTicket() });
  } catch (e) {
    return { text: '', error: fehlerText(e) };
  }
}

/**
 * One assistant request: the object the model answered with, after at most one second
 * attempt. Resolves { daten, fehler }, exactly one of them set.
 */
async function kiaJsonAufruf(system, user, temperatur) {
  const systemText = `${system}${KIA_FORMATREGEL_JSON}`;
  const erste = await kiaChat({ system: systemText, user, temperature: typeof temperatur === 'number' ? temperatur : 0.2 });
  if (erste.error) return { daten: null, fehler: erste.error };
  let daten = kiaJsonSchaelen(erste.text);
  if (daten) return { daten, fehler: null };
  const zweite = await kiaChat({ system: systemText, user: `${user}\n\n${KIA_ZWEITER_VERSUCH}`, temperature: 0.1 });
  if (zweite.error) return { daten: null, fehler: zweite.error };
  daten = kiaJsonSchaelen(zweite.text);
  return daten ? { daten, fehler: null } : { daten: null, fehler: KIA_KEIN_JSON };
}

/** A proposed value as text: lists joined by ", ", objects as "key: value", yes/no in German. */
function kiaWertText(wert) {
  if (wert === undefined || wert === null) return '';
  if (typeof wert === 'string') return wert;
  if (typeof wert === 'boolean') return wert ? 'ja' : 'nein';
  if (Array.isArray(wert)) return wert.map(kiaWertText).filter((t) => t.trim() !== '').join(', ');
  if (istObjekt(wert)) return Object.entries(wert).map(([k, w]) => `${k}: ${kiaWertText(w)}`).join('; ');
  return String(wert);
}

/** The closing lines of every assistant's user text: the keys to fill, then its rules. */
function kiaSchluesselListe(felder, regeln) {
  const leerObjekt = Object.fromEntries(felder.map((f) => [f.key, '']));
  return `Gib ein JSON-Objekt mit genau diesen Schlüsseln zurück:\n${JSON.stringify(leerObjekt, null, 2)}\n\nRegeln: ${regeln}`;
}

/* ------------------------------------------------------------------ Where the data go */

/**
 * What the dialog says about the model and the way the description takes: only a model on this
 * machine keeps the data here; a cloud service or another server receives the description.
 */
function kiaDatenweg() {
  const ziel = kiDatenziel();
  if (!ziel) return { arbeitet: 'Das lokale Modell arbeitet.', hinweis: 'Die Daten verlassen Ihren Rechner nicht.', vorab: '' };
  return {
    arbeitet: llmSettingsGet().provider === 'mistral' ? 'Das Modell des Cloud-Dienstes arbeitet.' : 'Das Modell arbeitet.',
    hinweis: `Ihre Beschreibung wurde an ${ziel} gesendet.`,
    vorab: `Beim Erzeugen wird Ihre Beschreibung an ${ziel} gesendet. Geben Sie nur an, was dieser Dienst erhalten darf.`,
  };
}
