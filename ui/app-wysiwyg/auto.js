'use strict';
/* global enrichTextarea, getEnrichedContent, htmlToPlain, isEnriched, LLM_PROMPT_MAP,
   nachSeitenaenderung, richEditorLaden, richMitKi, setEnrichedContent */
// Offers: AUTO_SELECTORS, richAuswahl, enrichAll, richBeobachter, richStarten, WYSIWYG.
// Which text areas get the editor, and giving it to them whenever the page shows new ones.

const AUTO_SELECTORS = [
  ...['zweck', 'notiz', 'beschreibung', 'risiko_beschreibung', 'massnahmen', 'bewertung', 'website_intro', 'kunden_hinweis', 'bewerber_hinweis',
    'praeambel', 'verantwortlichkeit_text', 'auskunft_body', 'vorfall_beschreibung', 'vorfall_massnahmen', 'selbstcheck_kommentar',
    'broad_consent_text', 'sperrgutachten_kommentar'].map((name) => `textarea[name="${name}"]`),
  ...['zweck', 'selbstcheck_kommentar'].map((feld) => `textarea[data-field="${feld}"]`),
  ...['vvz_zweck', 'vvz_notiz', 'vvz_beschreibung', 'dsfa_risiko', 'dsfa_massnahmen', 'dsfa_bewertung', 'auskunft_body'].map((id) => `textarea#${id}`),
  'textarea[data-wysiwyg="1"]',
];

function richAuswahl(bereich) {
  return [...bereich.querySelectorAll(AUTO_SELECTORS.join(', '))].filter((ta) => !isEnriched(ta));
}

/** Gives the editor to the opted-in text areas below `bereich`; returns how many. */
function enrichAll(bereich = document) {
  let anzahl = 0;
  for (const ta of richAuswahl(bereich)) {
    if (enrichTextarea(ta, { enableAi: richMitKi(ta) })) anzahl += 1;
  }
  return anzahl;
}

let richBeobachter = null;

// The editor library is loaded when the first opted-in field is drawn, not before.
async function richStarten() {
  const bereich = document.getElementById('content') || document.body;
  if (richAuswahl(bereich).length === 0) return;
  try {
    await richEditorLaden();
  } catch (e) {
    console.warn(String(e && e.message ? e.message : e));
    return;
  }
  enrichAll(bereich);
}

const WYSIWYG = { enrichTextarea, getEnrichedContent, setEnrichedContent, enrichAll, isEnriched, htmlToPlain, AUTO_SELECTORS, LLM_PROMPT_MAP };
window.WYSIWYG = WYSIWYG;
richBeobachter = nachSeitenaenderung(() => richStarten(), 60);
richStarten();
