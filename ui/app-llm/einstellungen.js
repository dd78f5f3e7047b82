'use strict';
/* global aktionenAnmelden, db, fehlerText, formFeld, html, karte, linkOeffnen,
   LLM_MISTRAL_LINKS, LLM_PROVIDERS_KATALOG, llmProviderInfo, llmSchluessel, llmSchluesselLaden,
   llmSchluesselSichern, llmSettingsGet, llmSettingsSet,
   llmTestProvider, llmUrsprung, render, saveDb, statusTag, toast */
// Offers: llmKarte, appendLlmSettings, llmSchluesselFeldLeeren, llmSchluesselPlatzhalter,
//   llmErgebnis, llmFelderUebernehmen.
// The assistant's card on the settings page: provider, model, endpoint and the key.

/* ------------------------------------------------------------------ Settings card */

function llmKarte() {
  const s = llmSettingsGet();
  const info = llmProviderInfo(s.provider);
  const feld = (label, id, wert, opt = {}) => formFeld({ label, id, wert, ...opt });
  const schluesselLabel = info.braucht_key ? html`API-Key <span class="pflicht">*</span>` : 'API-Key (nicht benötigt)';
  // The key itself never stands in the page: the field is for a new one.
  const schluessel = html`<label class="field">${schluesselLabel}<input type="password" id="llmSchluessel" autocomplete="off" value=""
    placeholder="${info.braucht_key ? llmSchluesselPlatzhalter() : '—'}"${info.braucht_key ? '' : ' disabled'}></label>`;
  const modell = html`<label class="field">Modell<input type="text" id="llmModell" list="llmModelle" value="${s.model}" placeholder="${info.models_empfohlen[0] || ''}">
    <datalist id="llmModelle">${info.models_empfohlen.map((m) => html`<option value="${m}"></option>`)}</datalist></label>`;
  const mistralBox = s.provider === 'mistral' && html`<div class="alert alert-warn"><b>Datenschutz bei Mistral La Plateforme</b>
    <p>Nutzen Sie die Cloud, wird Mistral AI (Paris) zum <b>Auftragsverarbeiter nach Art. 28 DSGVO</b>. Schließen Sie den Auftragsverarbeitungsvertrag ab, nehmen Sie die Verarbeitung in Ihr Verzeichnis auf und weisen Sie Ihre Beschäftigten an, keine besonderen Kategorien nach Art. 9 ohne Rechtsgrundlage einzugeben. Die Verarbeitung findet in der EU statt — es gibt keinen Drittlandtransfer und keine SCC-Pflicht.</p>
    <div class="row">${LLM_MISTRAL_LINKS.map(([text, url]) => html`<button type="button" class="btn btn-small" data-url="${url}" data-aktion="llm.link">${text}</button>`)}</div></div>`;
  return karte(html`KI-Assistent ${statusTag('DSGVO by Design', 'green')}`, html`
    <p class="note">Warum wir Ollama und Mistral empfehlen: keine US-Cloud, keine CLOUD-Act-Zugriffsrisiken. <b>Ollama läuft lokal</b> — Daten bleiben auf Ihrem Rechner. <b>Mistral La Plateforme ist EU-gehostet (Paris)</b> — DSGVO-konform.</p>
    <div class="form-grid">${feld('Provider', 'llmProvider', s.provider, { optionen: LLM_PROVIDERS_KATALOG.map((p) => [p.key, p.label]), eingabe: 'llm.provider' })}${modell}
      ${feld('Endpoint', 'llmEndpoint', s.endpoint || info.endpoint_default, { placeholder: info.endpoint_default })}${schluessel}</div>
    ${mistralBox}
    <div class="row"><button type="button" class="btn btn-primary" id="btnLlmSpeichern" data-aktion="llm.speichern">Einstellungen speichern</button>
      <button type="button" class="btn" id="btnLlmTesten" data-aktion="llm.testen">Verbindung prüfen</button><span id="llmErgebnis" class="note"></span></div>
    <p class="note small">Aktuelle Modell-Empfehlungen: ${info.models_empfohlen.join(', ') || '—'}<br>Info: ${info.beschreibung}</p>`, { id: 'llmKarte' });
}

/** Appends the card to the settings page, once the key is known from the keyring. */
async function appendLlmSettings(c) {
  await llmSchluesselLaden();
  if (!c.isConnected || document.getElementById('llmKarte')) return;
  c.insertAdjacentHTML('beforeend', String(llmKarte()));
}

// After saving, the field is empty again and says for which address the key is kept.
function llmSchluesselFeldLeeren() {
  const feld = document.getElementById('llmSchluessel');
  if (!feld || feld.disabled) return;
  feld.value = '';
  feld.placeholder = llmSchluesselPlatzhalter();
}

function llmSchluesselPlatzhalter() {
  if (!llmSchluessel.wert) return 'z.B. 32 Zeichen aus der Mistral-Konsole';
  return `gespeichert für ${llmSchluessel.ziel.replace(/^https?:\/\//, '')} – leer lassen, um ihn zu behalten`;
}

function llmErgebnis(text, gut) {
  const el = document.getElementById('llmErgebnis');
  if (!el) return;
  el.textContent = text;
  el.className = gut === null ? 'note' : gut ? 'note val-ok' : 'note val-crit';
}

// The card's fields into the settings in memory. A key typed in is for the endpoint shown; a
// kept key for another address than the one now set is dropped, and "" says so.
function llmFelderUebernehmen() {
  const wert = (id) => (document.getElementById(id) ? document.getElementById(id).value : '');
  const schluesselFeld = document.getElementById('llmSchluessel');
  llmSettingsSet({ provider: wert('llmProvider'), endpoint: wert('llmEndpoint').trim(), model: wert('llmModell').trim() });
  const neu = schluesselFeld && !schluesselFeld.disabled ? schluesselFeld.value.trim() : '';
  if (neu) {
    llmSettingsSet({ api_key: neu });
    return '';
  }
  const info = llmProviderInfo(db.meta.llm_provider);
  const ziel = llmUrsprung(db.meta.llm_endpoint || info.endpoint_default);
  if (!info.braucht_key || !llmSchluessel.wert || ziel === llmSchluessel.ziel) return '';
  const alt = llmSchluessel.ziel.replace(/^https?:\/\//, '');
  llmSchluessel.wert = '';
  llmSchluessel.ziel = '';
  return `Der API-Key galt für ${alt} und wurde verworfen, weil der Endpoint geändert wurde. Bitte tragen Sie ihn für die neue Adresse erneut ein.`;
}

aktionenAnmelden('llm', {
  provider(el) {
    const info = llmProviderInfo(el.value);
    llmSettingsSet({ provider: info.key, endpoint: info.endpoint_default, model: info.models_empfohlen[0] || '' });
    const endpoint = document.getElementById('llmEndpoint');
    if (endpoint) endpoint.value = info.endpoint_default;
    const modell = document.getElementById('llmModell');
    if (modell) modell.value = info.models_empfohlen[0] || '';
    const schluessel = document.getElementById('llmSchluessel');
    if (schluessel) schluessel.disabled = !info.braucht_key;
    setTimeout(render, 0);
  },
  link: (el) => linkOeffnen(el.dataset.url),
  async speichern() {
    const verworfen = llmFelderUebernehmen();
    const schluesselFehler = await llmSchluesselSichern();
    let gespeichert = false;
    try {
      gespeichert = await saveDb('KI-Assistent-Einstellungen gespeichert', { still: true });
    } catch (e) {
      llmErgebnis(`✘ Speichern fehlgeschlagen: ${fehlerText(e)}`, false);
      return;
    }
    if (schluesselFehler) llmErgebnis(`✘ ${schluesselFehler}`, false);
    else if (gespeichert) llmErgebnis(verworfen ? `✔ Gespeichert. ${verworfen}` : '✔ Gespeichert.', !verworfen || null);
    if (gespeichert && !schluesselFehler) llmSchluesselFeldLeeren();
  },
  async testen() {
    const verworfen = llmFelderUebernehmen();
    if (verworfen) toast(verworfen, 'warnung');
    llmErgebnis('⏳ Teste Verbindung…', null);
    const r = await llmTestProvider();
    llmErgebnis(`${r.ok ? '✔' : '✘'} ${r.msg}`, r.ok);
  },
});
