'use strict';
/* global html, KI_FELDER, kiDatenziel, kiVerfuegbar, LLM_PROMPTS */
// Offers: kiKnopfFeld, kiPromptVon, kiTooltip, kiInlineButtonHTML, kiDecorate,
//   nachSeitenaenderung, kiBeobachter, kiInit.
// The assistant buttons under the text fields of the registry: no page draws them; they are
// added whenever the page has changed, and only while a model is configured.

// The field each added button belongs to.
const kiKnopfFeld = new WeakMap();

/** A prompt of the library by its key; null for any other name. */
function kiPromptVon(key) {
  return Object.hasOwn(LLM_PROMPTS, key) ? LLM_PROMPTS[key] : null;
}

// Says where the text goes: only a model on this machine keeps it here.
function kiTooltip(label) {
  const ziel = kiDatenziel();
  return ziel ? `${label} (Text wird an ${ziel} gesendet)` : `${label} (lokaler DSGVO-Assistent)`;
}

/** One button's markup, for a page that places it itself; nothing without a model. */
function kiInlineButtonHTML(promptKey, label, targetSelector) {
  if (!kiVerfuegbar()) return '';
  const prompt = kiPromptVon(promptKey);
  const text = label || (prompt && prompt.label) || 'Mit KI ausfüllen';
  return html`<button type="button" class="ki-btn" data-ki-btn="${promptKey}"${targetSelector && html` data-ki-target="${targetSelector}"`} data-aktion="ki.vorschlag" title="${kiTooltip(text)}">🤖 ${text}</button>`;
}

/** Adds the missing buttons below `root`; returns how many it added. */
function kiDecorate(root = document) {
  if (!kiVerfuegbar()) return 0;
  let hinzu = 0;
  for (const eintrag of KI_FELDER) {
    if (!kiPromptVon(eintrag.prompt)) continue;
    let felder;
    try {
      felder = root.querySelectorAll(eintrag.selektor);
    } catch {
      continue;
    }
    for (const feld of felder) {
      if (feld.hasAttribute('data-ki-done')) continue;
      feld.setAttribute('data-ki-done', '1');
      const zeile = document.createElement('div');
      zeile.className = 'ki-btn-row';
      zeile.innerHTML = String(kiInlineButtonHTML(eintrag.prompt, eintrag.label));
      kiKnopfFeld.set(zeile.firstElementChild, feld);
      feld.after(zeile);
      hinzu += 1;
    }
  }
  return hinzu;
}

/** Runs `fn` `ms` after the page's elements last changed; a newer change replaces a pending run. */
function nachSeitenaenderung(fn, ms) {
  let zeitgeber = null;
  const beobachter = new MutationObserver(() => {
    clearTimeout(zeitgeber);
    zeitgeber = setTimeout(fn, ms);
  });
  beobachter.observe(document.querySelector('.app') || document.body, { childList: true, subtree: true });
  return beobachter;
}

let kiBeobachter = null;

/** Decorates now and 80 ms after every change of the page; once. */
function kiInit() {
  if (kiBeobachter) return;
  kiBeobachter = nachSeitenaenderung(() => kiDecorate(document), 80);
  kiDecorate(document);
}
