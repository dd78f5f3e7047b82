'use strict';
/* global aktionenAnmelden, isEnriched, KI_FELDER, kiVerfuegbar, richEditoren, richFeldKey, toast */
// Offers: LLM_PROMPT_MAP, richPrompt, richKiVorschlag, richMitKi.
// The "🤖 KI" button of an enriched field: the model rewrites the field's text; Ctrl+Z takes the
// proposal back.

// The task per field key; the field's text follows after a blank line.
const LLM_PROMPT_MAP = Object.fromEntries(Object.entries({
  zweck: 'Formuliere präzise den Zweck dieser Datenverarbeitung nach Art. 5 Abs. 1 lit. b DSGVO. Kurz, klar, ohne Marketing-Sprache. Bestehender Text:',
  notiz: 'Formuliere die interne Notiz professionell und knapp. Bestehender Text:',
  beschreibung: 'Formuliere eine kurze fachliche Beschreibung dieser Verarbeitungstaetigkeit. Bestehender Text:',
  risiko_beschreibung: 'Formuliere die Risikobeschreibung nach DSFA-Standard (Art. 35 DSGVO). Nenne konkrete Risiken für Rechte und Freiheiten der Betroffenen. Bestehender Text:',
  massnahmen: 'Formuliere technische und organisatorische Maßnahmen (TOM) knapp und prüfbar. Bestehender Text:',
  bewertung: 'Formuliere die abschließende Risikobewertung (Rest-Risiko nach Maßnahmen). Bestehender Text:',
  website_intro: 'Formuliere eine rechtssichere Präambel für die Datenschutzhinweise auf der Webseite. Bestehender Text:',
  kunden_hinweis: 'Formuliere Datenschutzhinweise für Kunden (Art. 13 DSGVO). Bestehender Text:',
  bewerber_hinweis: 'Formuliere Datenschutzhinweise für Bewerber. Bestehender Text:',
  praeambel: 'Formuliere die Präambel der Datenschutz-Leitlinie professionell. Bestehender Text:',
  verantwortlichkeit_text: 'Formuliere den Abschnitt Verantwortlichkeit. Bestehender Text:',
  auskunft_body: 'Formuliere den Antwort-Body auf einen Auskunftsantrag nach Art. 15 DSGVO höflich, vollständig, DSGVO-konform. Bestehender Text:',
  vorfall_beschreibung: 'Formuliere die Beschreibung des Datenschutz-Vorfalls sachlich und vollständig. Bestehender Text:',
  vorfall_massnahmen: 'Formuliere die getroffenen Maßnahmen zur Eindämmung/Behebung des Vorfalls. Bestehender Text:',
  broad_consent_text: 'Formuliere eine Broad-Consent-Einwilligungserklaerung (Forschungskontext) nach DSGVO. Bestehender Text:',
  sperrgutachten_kommentar: 'Formuliere den Kommentar zum Sperrgutachten fachlich. Bestehender Text:',
  default: 'Überarbeite den folgenden Text im Sinne einer DSGVO-konformen Fachformulierung. Native Umlaute, kein Marketing-Sprech, präzise. Text:',
}).map(([key, text]) => [key, `${text}\n\n{{content}}`]));

function richPrompt(ta, text) {
  const key = richFeldKey(ta);
  const vorlage = Object.hasOwn(LLM_PROMPT_MAP, key) ? LLM_PROMPT_MAP[key] : LLM_PROMPT_MAP.default;
  return vorlage.replace('{{content}}', text.trim() || '(noch leer)');
}

async function richKiVorschlag(knopf) {
  const ta = knopf.closest('.wysiwyg-wrap') && knopf.closest('.wysiwyg-wrap').querySelector('textarea');
  if (!ta || !isEnriched(ta)) return;
  const { quill } = richEditoren.get(ta);
  if (typeof window.llmChat !== 'function') {
    toast('KI-Fehler: LLM nicht verfügbar (llmChat fehlt)', true);
    return;
  }
  knopf.disabled = true;
  knopf.textContent = '🤖 ...';
  let r;
  try {
    r = await window.llmChat({ user: richPrompt(ta, quill.getText()) });
  } catch (e) {
    r = { error: e && e.message ? e.message : String(e) };
  } finally {
    knopf.disabled = false;
    knopf.textContent = '🤖 KI';
  }
  if (r.error) {
    toast(`KI-Fehler: ${r.error}`, true);
    return;
  }
  const text = String(r.text || '').trim();
  if (!text) return;
  // As the user's own edit, a step of its own, so that Ctrl+Z takes it back.
  quill.history.cutoff();
  quill.setText(text, 'user');
  quill.history.cutoff();
  toast('KI-Vorschlag eingefügt');
}

/** Whether a field gets the editor's model button: not where the field's own assistant is. */
function richMitKi(ta) {
  return kiVerfuegbar() && !KI_FELDER.some((f) => {
    try {
      return ta.matches(f.selektor);
    } catch {
      return false;
    }
  });
}

aktionenAnmelden('wysiwyg', {
  ki: (el) => richKiVorschlag(el),
});
