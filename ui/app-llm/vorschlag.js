'use strict';
/* global aktionenAnmelden, dialogSchliessen, dialogZeigen, html, kiCtxFromForm, kiInit, kiKnopfFeld,
   kiPromptVon, llmChat, llmProviderInfo, llmSettingsGet, toast */
// Offers: kiVorschlag, kiVorschlagSchliessen, kiStatus, openLlmSuggest, kiUebernehmen,
//   kiZielfeld.
// The proposal of a field's assistant: asked from the model, shown as editable text, taken into
// the field as if typed there, so that the page's own binding stores it.

// The open dialog's field, and the number of its request: a later answer to a closed or
// replaced dialog is dropped.
const kiVorschlag = { feld: null, lauf: 0 };

function kiVorschlagSchliessen() {
  kiVorschlag.lauf += 1;
  kiVorschlag.feld = null;
  dialogSchliessen('kiVorschlagDialog');
}

function kiStatus(text, klasse = '') {
  const el = document.getElementById('kiStatus');
  if (!el) return;
  el.textContent = text;
  el.className = klasse;
  el.hidden = !text;
}

async function openLlmSuggest(feld, promptKey, kontext) {
  const prompt = kiPromptVon(promptKey);
  if (!prompt) {
    window.alert(`Unbekannter Prompt: ${promptKey}`);
    return;
  }
  const s = llmSettingsGet();
  if (s.provider === 'none') {
    toast('KI-Assistent ist deaktiviert. Modul E → KI-Assistent aktivieren.', true);
    return;
  }
  const info = llmProviderInfo(s.provider);
  kiVorschlag.lauf += 1;
  const lauf = kiVorschlag.lauf;
  kiVorschlag.feld = feld;
  dialogZeigen('kiVorschlagDialog', `🤖 ${prompt.label}`, html`<p class="note">Provider: <b>${info.label}</b> · Modell: ${s.model || info.models_empfohlen[0] || '?'}</p>
    <p id="kiStatus" role="status">⏳ Frage LLM…</p>
    <label class="field" id="kiAntwortFeld" hidden>Vorschlag (bearbeitbar)<textarea id="kiAntwort" rows="8"></textarea></label>
    <p class="note" id="kiVerbrauch"></p>`,
  html`<button type="button" class="btn" data-aktion="ki.verwerfen">Verwerfen</button><button type="button" class="btn btn-primary" id="kiUebernehmen" data-aktion="ki.uebernehmen" disabled>Übernehmen</button>`,
  { klasse: 'ki-modal', daneben: true, schliessen: kiVorschlagSchliessen });
  const r = await llmChat({ system: prompt.system, user: prompt.user(kontext), temperature: 0.3 });
  if (lauf !== kiVorschlag.lauf) return;
  if (r.error) {
    kiStatus(`✘ Fehler: ${r.error}`, 'val-crit');
    return;
  }
  kiStatus('');
  const antwort = document.getElementById('kiAntwort');
  antwort.value = r.text || '(keine Antwort)';
  document.getElementById('kiAntwortFeld').hidden = false;
  document.getElementById('kiVerbrauch').textContent = `${r.tokens} Tokens · ${r.latency_ms} ms`;
  document.getElementById('kiUebernehmen').disabled = false;
  antwort.focus();
}

/**
 * Puts the edited proposal into the field as typing does. A field that a redraw has replaced in
 * the meantime would store nothing: then the dialog stays with its text and says so.
 */
function kiUebernehmen() {
  const { feld } = kiVorschlag;
  const antwort = document.getElementById('kiAntwort');
  if (!antwort) return;
  if (!feld || !feld.isConnected) {
    kiStatus('Das Feld ist nicht mehr geöffnet. Vorschlag nicht übernommen.', 'val-crit');
    return;
  }
  feld.value = antwort.value;
  feld.dispatchEvent(new Event('input', { bubbles: true }));
  feld.dispatchEvent(new Event('change', { bubbles: true }));
  kiVorschlagSchliessen();
  toast('KI-Vorschlag übernommen.');
}

// The field of a button: the one it was added for, the one it names, or the one before its row.
function kiZielfeld(knopf) {
  if (kiKnopfFeld.has(knopf)) return kiKnopfFeld.get(knopf);
  if (knopf.dataset.kiTarget) {
    try {
      return document.querySelector(knopf.dataset.kiTarget);
    } catch {
      return null;
    }
  }
  const zeile = knopf.closest('.ki-btn-row');
  return zeile ? zeile.previousElementSibling : null;
}

aktionenAnmelden('ki', {
  vorschlag(el) {
    const feld = kiZielfeld(el);
    if (!feld) {
      toast('Zielfeld nicht gefunden.', true);
      return undefined;
    }
    return openLlmSuggest(feld, el.dataset.kiBtn, kiCtxFromForm(feld));
  },
  verwerfen: () => kiVorschlagSchliessen(),
  uebernehmen: () => kiUebernehmen(),
});

// Field assistance starts with the page: the scripts are deferred, so the document is there.
kiInit();
