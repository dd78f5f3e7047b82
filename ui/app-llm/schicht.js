'use strict';
/* global db, fehlerText, hostModellAnfrage, invoke */
// Offers: LLM_OLLAMA_BASIS, LLM_PROVIDERS_KATALOG, LLM_SYSTEM_BASE, LLM_MISTRAL_LINKS,
//   LLM_SCHLUESSEL_NAME, LLM_SCHLUESSEL_ZIEL, llmSchluessel, llmUrsprung, llmLokal,
//   llmSchluesselLaden, llmSchluesselSperre, llmProviderInfo, llmSettingsGet, llmSettingsSet,
//   llmSchluesselSichern, llmFehler, llmChat, llmTestProvider, kiDatenziel, kiVerfuegbar, kiAffordance.
// The language-model layer: the providers, their settings, one chat call for every request
// format, and the gate that decides whether assistance is offered at all. The cloud key lives
// in the desktop keyring, never in the data file.

const LLM_OLLAMA_BASIS = 'http://127.0.0.1:11434';

const LLM_PROVIDERS_KATALOG = [
  { key: 'none', label: 'KI-Assistent deaktiviert', beschreibung: 'Alle Texte manuell eintragen. Kein LLM-Aufruf.', endpoint_default: '', braucht_key: false, models_empfohlen: [] },
  {
    key: 'ollama', label: 'Ollama (lokal)', beschreibung: 'Läuft komplett lokal auf Ihrem Rechner. Keine Daten verlassen Ihr System. DSGVO-optimal.',
    endpoint_default: `${LLM_OLLAMA_BASIS}/api/chat`, braucht_key: false, models_empfohlen: ['kalvera-privanto', 'qwen2.5:7b-instruct', 'llama3.2', 'mistral:7b'],
  },
  {
    key: 'mistral', label: 'Mistral La Plateforme (EU)',
    beschreibung: 'EU-gehostet in Paris. DSGVO-konform, kein CLOUD-Act-Risiko. Sie benötigen einen API-Key aus der Mistral-Konsole (console.mistral.ai).',
    endpoint_default: 'https://api.mistral.ai/v1/chat/completions', braucht_key: true, models_empfohlen: ['mistral-small-latest', 'mistral-large-latest', 'open-mistral-nemo'],
  },
];

const LLM_SYSTEM_BASE = 'Du bist ein DSGVO-Fachassistent für einen mittelständischen deutschen Datenschutzbeauftragten. Antworte präzise, juristisch korrekt, auf Deutsch. Keine Halluzinationen, keine Erfindung von Paragraphen. Wenn du unsicher bist, sag es. Keine Marketing-Floskeln.';

const LLM_MISTRAL_LINKS = [
  ['Auftragsverarbeitungsvertrag (AVV / DPA)', 'https://legal.mistral.ai/terms/data-processing-addendum'],
  ['Trust Center (Sicherheit & DSGVO)', 'https://trust.mistral.ai'],
  ['Nutzungsbedingungen', 'https://legal.mistral.ai/terms'],
  ['Konsole (API-Key)', 'https://console.mistral.ai/api-keys'],
];

// The keyring entries of the cloud key and of the address it was entered for, and what this
// session knows of them. The key goes only to that address: a data file names the endpoint, and
// a data file from elsewhere must not be able to send the key to its own server.
const LLM_SCHLUESSEL_NAME = 'llm_api_key';
const LLM_SCHLUESSEL_ZIEL = 'llm_api_key_origin';
const llmSchluessel = { geladen: null, wert: '', ziel: '' };

/** The origin of an address ("https://api.mistral.ai"), or "" where it is none. */
function llmUrsprung(adresse) {
  try {
    const url = new URL(String(adresse));
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.origin : '';
  } catch {
    return '';
  }
}

function llmLokal(adresse) {
  try {
    return ['127.0.0.1', 'localhost', '[::1]'].includes(new URL(String(adresse)).hostname);
  } catch {
    return false;
  }
}

/** Reads the key and its address from the keyring once per session; without a keyring they stay as they are. */
function llmSchluesselLaden() {
  if (!llmSchluessel.geladen) {
    llmSchluessel.geladen = Promise.all([invoke('secret_get', { name: LLM_SCHLUESSEL_NAME }), invoke('secret_get', { name: LLM_SCHLUESSEL_ZIEL })])
      .then(([wert, ziel]) => {
        if (typeof wert !== 'string') return;
        llmSchluessel.wert = wert;
        // A key kept before addresses were recorded was entered for the service's own address.
        llmSchluessel.ziel = typeof ziel === 'string' && ziel ? ziel : llmUrsprung(llmProviderInfo('mistral').endpoint_default);
      })
      .catch(() => undefined);
  }
  return llmSchluessel.geladen;
}

/**
 * Why the cloud key must not go to `endpoint`, or "" when it may: only over https (or to this
 * machine) and only to the address it was entered for.
 */
function llmSchluesselSperre(endpoint) {
  const ziel = llmUrsprung(endpoint);
  if (!ziel || (!ziel.startsWith('https:') && !llmLokal(endpoint))) {
    return 'Mistral: Der Endpoint muss mit https:// beginnen; der API-Key wird nicht unverschlüsselt gesendet.';
  }
  if (ziel !== llmSchluessel.ziel) {
    return `Mistral: Der API-Key wurde für ${llmSchluessel.ziel.replace(/^https?:\/\//, '') || 'eine andere Adresse'} eingetragen, der Endpoint lautet jetzt ${new URL(endpoint).host}. `
      + 'Der Schlüssel wird nur an die Adresse gesendet, für die er eingetragen wurde: Bitte tragen Sie ihn unter Einstellungen → KI-Assistent für die neue Adresse erneut ein.';
  }
  return '';
}

function llmProviderInfo(key) {
  return LLM_PROVIDERS_KATALOG.find((p) => p.key === key) || LLM_PROVIDERS_KATALOG[0];
}

function llmSettingsGet() {
  const meta = db && db.meta;
  if (!meta) return { provider: 'none', endpoint: '', api_key: '', model: '' };
  return { provider: meta.llm_provider || 'none', endpoint: meta.llm_endpoint || '', api_key: llmSchluessel.wert, model: meta.llm_model || '' };
}

/** Sets the settings the patch names, in memory; the key only ever in this session's memory. */
function llmSettingsSet(patch) {
  if (!db || !db.meta) return;
  if ('provider' in patch) db.meta.llm_provider = String(patch.provider);
  if ('endpoint' in patch) db.meta.llm_endpoint = String(patch.endpoint);
  if ('model' in patch) db.meta.llm_model = String(patch.model);
  // A key entered now is for the endpoint set now.
  if ('api_key' in patch) {
    llmSchluessel.wert = String(patch.api_key);
    llmSchluessel.ziel = llmUrsprung(llmSettingsGet().endpoint || llmProviderInfo(db.meta.llm_provider).endpoint_default);
  }
}

/**
 * Keeps this session's key and its address in the keyring, or removes them there when the
 * session has none; resolves "" or why the key was not kept (it then stays in memory only).
 */
async function llmSchluesselSichern() {
  try {
    if (llmSchluessel.wert) {
      await invoke('secret_set', { name: LLM_SCHLUESSEL_ZIEL, value: llmSchluessel.ziel });
      await invoke('secret_set', { name: LLM_SCHLUESSEL_NAME, value: llmSchluessel.wert });
    } else {
      await invoke('secret_delete', { name: LLM_SCHLUESSEL_NAME });
      await invoke('secret_delete', { name: LLM_SCHLUESSEL_ZIEL });
    }
    return '';
  } catch {
    // Without a key there is nothing to lose.
    return llmSchluessel.wert ? 'Kein Schlüsselbund erreichbar – der API-Key wurde nicht gespeichert.' : '';
  }
}

function llmFehler(error, latenz = 0) {
  return { text: '', tokens: 0, latency_ms: latenz, error };
}

/** One chat request; resolves { text, tokens, latency_ms, error } and never rejects. */
async function llmChat({ system, user, temperature, ticket = '' } = {}) {
  await llmSchluesselLaden();
  const s = llmSettingsGet();
  if (s.provider === 'none') return llmFehler('KI-Assistent ist deaktiviert. Modul E → KI-Assistent → Provider auswählen.');
  if (s.provider !== 'ollama' && s.provider !== 'mistral') return llmFehler(`Unbekannter Provider: ${s.provider}`);
  const info = llmProviderInfo(s.provider);
  if (info.braucht_key && !s.api_key) return llmFehler('Mistral: kein API-Key gesetzt. Modul E → KI-Assistent → API-Key eintragen.');
  const endpoint = s.endpoint || info.endpoint_default;
  const sperre = info.braucht_key ? llmSchluesselSperre(endpoint) : '';
  if (sperre) return llmFehler(sperre);
  const model = s.model || info.models_empfohlen[0] || '';
  const temperatur = typeof temperature === 'number' && Number.isFinite(temperature) ? temperature : 0.3;
  const messages = [{ role: 'system', content: system || LLM_SYSTEM_BASE }, { role: 'user', content: user || '' }];
  const start = performance.now();
  const latenz = () => Math.round(performance.now() - start);
  const name = s.provider === 'ollama' ? 'Ollama' : 'Mistral';
  try {
    const anfrage = s.provider === 'ollama'
      ? { headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ model, messages, stream: false, options: { temperature: temperatur } }) }
      : {
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${s.api_key}`, Accept: 'application/json' },
        body: JSON.stringify({ model, messages, temperature: temperatur, max_tokens: 800 }),
      };
    const antwort = await hostModellAnfrage(endpoint, { ...anfrage, ticket });
    const koerper = typeof antwort.body === 'string' ? antwort.body : '';
    if (!(antwort.status >= 200 && antwort.status < 300)) return llmFehler(`${name} HTTP ${antwort.status}: ${koerper.slice(0, 200)}`, latenz());
    const daten = JSON.parse(koerper);
    if (s.provider === 'ollama') {
      const text = (daten && daten.message && daten.message.content) || (daten && daten.response) || '';
      return { text: String(text).trim(), tokens: (Number(daten.eval_count) || 0) + (Number(daten.prompt_eval_count) || 0), latency_ms: latenz(), error: null };
    }
    const wahl = daten && Array.isArray(daten.choices) ? daten.choices[0] : null;
    const text = (wahl && wahl.message && wahl.message.content) || '';
    return { text: String(text).trim(), tokens: Number(daten.usage && daten.usage.total_tokens) || 0, latency_ms: latenz(), error: null };
  } catch (e) {
    return llmFehler(`Fetch-Fehler: ${fehlerText(e)} — Wenn Ollama lokal läuft: prüfen, ob ${LLM_OLLAMA_BASIS} erreichbar ist. `
      + 'Läuft die Seite in einem normalen Browser statt in der Desktop-Anwendung, können dessen Cross-Origin-Regeln die Anfrage blockieren; nutzen Sie dann die Desktop-Anwendung.', latenz());
  }
}

async function llmTestProvider() {
  const r = await llmChat({ system: 'Antworte nur mit dem Wort OK.', user: 'Test', temperature: 0 });
  if (r.error) return { ok: false, msg: r.error };
  return { ok: true, msg: `Antwort: „${r.text.slice(0, 60)}" — ${r.tokens} Tokens, ${r.latency_ms} ms` };
}

/**
 * Where a request's text goes, in words ("Mistral La Plateforme (EU)", "den Server host"); ""
 * for a model on this machine, the only case in which nothing leaves it. A service is named
 * only where its own address is set; any other server by its address.
 */
function kiDatenziel() {
  const s = llmSettingsGet();
  const info = llmProviderInfo(s.provider);
  const endpoint = s.endpoint || info.endpoint_default || LLM_OLLAMA_BASIS;
  if (s.provider === 'ollama' && llmLokal(endpoint)) return '';
  if (s.provider !== 'ollama' && llmUrsprung(endpoint) === llmUrsprung(info.endpoint_default)) return info.label;
  try {
    return `den Server ${new URL(endpoint).host}`;
  } catch {
    return 'den eingestellten Server';
  }
}

function kiVerfuegbar() {
  try {
    return llmSettingsGet().provider !== 'none';
  } catch {
    return false;
  }
}

function kiAffordance(markup) {
  return kiVerfuegbar() ? markup : '';
}
