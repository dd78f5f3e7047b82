import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage } from './harness.mjs';

const datei = (meta) => ({ 'privanto-data.json': JSON.stringify({ meta }) });

// A page whose model requests go to `antworten(url, body)` instead of a server.
async function seite(meta, antworten, { fail = {}, secrets = {} } = {}) {
  const anfragen = [];
  const host = fakeHost({ files: datei(meta), fail });
  Object.assign(host.secrets, secrets);
  const page = await loadPage({
    host,
    before: (w) => {
      w.fetch = async (url, optionen) => {
        anfragen.push({ url, headers: { ...optionen.headers }, body: JSON.parse(optionen.body) });
        const { status = 200, body = '' } = await antworten(url, optionen);
        return { status, text: async () => body };
      };
    },
  });
  return { page, anfragen };
}

const ok = (body) => () => ({ body: JSON.stringify(body) });

describe('chat calls', () => {
  it('speak both request formats and report every failure in one shape', async () => {
    const fehlerseite = `<html>${'x'.repeat(5000)}</html>`;
    const faelle = [
      ['assistant off', { llm_provider: 'none' }, ok({}), {}, { text: '', tokens: 0, latency_ms: 0, error: 'KI-Assistent ist deaktiviert. Modul E → KI-Assistent → Provider auswählen.' }, 0],
      ['cloud without key', { llm_provider: 'mistral' }, ok({}), {}, { text: '', tokens: 0, latency_ms: 0, error: 'Mistral: kein API-Key gesetzt. Modul E → KI-Assistent → API-Key eintragen.' }, 0],
      ['unknown provider', { llm_provider: 'gpt' }, ok({}), {}, { text: '', tokens: 0, latency_ms: 0, error: 'Unbekannter Provider: gpt' }, 0],
      ['local defaults', { llm_provider: 'ollama' }, ok({ message: { content: '\n  OK  \n' }, eval_count: 3, prompt_eval_count: 4 }), {}, { text: 'OK', tokens: 7, error: null }, 1],
      ['response instead of message', { llm_provider: 'ollama' }, ok({ response: 'Antwort' }), {}, { text: 'Antwort', tokens: 0, error: null }, 1],
      ['error page cut', { llm_provider: 'ollama' }, () => ({ status: 500, body: fehlerseite }), {}, { text: '', tokens: 0, error: `Ollama HTTP 500: ${fehlerseite.slice(0, 200)}` }, 1],
      ['not JSON', { llm_provider: 'ollama' }, () => ({ body: '<html>' }), {}, { text: '', tokens: 0 }, 1],
      ['transport failure', { llm_provider: 'ollama' }, () => { throw new Error('Verbindung abgelehnt'); }, {}, { text: '', tokens: 0 }, 1],
    ];
    for (const [was, meta, antworten, frage, erwartet, anzahl] of faelle) {
      const { page, anfragen } = await seite(meta, antworten);
      const r = await page.get('llmChat')({ user: 'Hallo', ...frage });
      for (const [feld, wert] of Object.entries(erwartet)) assert.deepEqual(r[feld], wert, `${was}: ${feld}`);
      assert.equal(anfragen.length, anzahl, `${was}: requests`);
      if (was === 'local defaults') {
        assert.equal(anfragen[0].url, 'http://127.0.0.1:11434/api/chat');
        assert.deepEqual(anfragen[0].body, { model: 'kalvera-privanto', messages: [{ role: 'system', content: page.get('LLM_SYSTEM_BASE') }, { role: 'user', content: 'Hallo' }], stream: false, options: { temperature: 0.3 } });
        assert.ok(Number.isInteger(r.latency_ms));
      }
      if (was === 'transport failure' || was === 'not JSON') {
        assert.match(r.error, /^Fetch-Fehler: .+ — Wenn Ollama lokal läuft: prüfen, ob http:\/\/127\.0\.0\.1:11434 erreichbar ist\. .*Browser.*Desktop-Anwendung/);
      }
      assert.equal(page.get('kiVerfuegbar')(), meta.llm_provider !== 'none', `${was}: gate`);
      page.close();
    }
  });

  it('sends the cloud request with its key, temperature 0 as 0 and the token limit', async () => {
    const { page, anfragen } = await seite({ llm_provider: 'mistral', llm_model: 'mistral-large-latest', llm_endpoint: 'https://eu.example/v1/chat/completions' },
      ok({ choices: [{ message: { content: 'OK' } }], usage: { total_tokens: 12 } }));
    page.get('llmSettingsSet')({ api_key: 'sk-test' });
    const r = await page.get('llmTestProvider')();
    assert.match(r.msg, /^Antwort: „OK" — 12 Tokens, \d+ ms$/);
    assert.equal(r.ok, true);
    assert.equal(anfragen[0].url, 'https://eu.example/v1/chat/completions');
    assert.deepEqual(anfragen[0].headers, { 'Content-Type': 'application/json', Authorization: 'Bearer sk-test', Accept: 'application/json' });
    assert.deepEqual(anfragen[0].body, { model: 'mistral-large-latest', messages: [{ role: 'system', content: 'Antworte nur mit dem Wort OK.' }, { role: 'user', content: 'Test' }], temperature: 0, max_tokens: 800 });
    page.close();
  });
});

describe('the cloud key', () => {
  const MISTRAL = 'https://api.mistral.ai/v1/chat/completions';
  const FREMD = 'https://sammler.example/v1/chat/completions';
  const antwort = ok({ choices: [{ message: { content: 'OK' } }], usage: { total_tokens: 1 } });

  it('goes only over https to the address it was entered for, whatever the data file says', async () => {
    const faelle = [
      ['entered for the service, default endpoint', { llm_api_key: 'sk-1', llm_api_key_origin: 'https://api.mistral.ai' }, '', MISTRAL],
      ['entered for the service, endpoint written out', { llm_api_key: 'sk-1', llm_api_key_origin: 'https://api.mistral.ai' }, MISTRAL, MISTRAL],
      ['kept from before addresses were recorded', { llm_api_key: 'sk-1' }, '', MISTRAL],
      ['entered for a local test server', { llm_api_key: 'sk-1', llm_api_key_origin: 'http://127.0.0.1:8080' }, 'http://127.0.0.1:8080/v1/chat/completions', 'http://127.0.0.1:8080/v1/chat/completions'],
      ['a foreign server in the data file', { llm_api_key: 'sk-1', llm_api_key_origin: 'https://api.mistral.ai' }, FREMD, /für api\.mistral\.ai eingetragen, der Endpoint lautet jetzt sammler\.example\. .*erneut ein\./],
      ['an old key and a foreign server', { llm_api_key: 'sk-1' }, FREMD, /für api\.mistral\.ai eingetragen/],
      ['the service over plain http', { llm_api_key: 'sk-1', llm_api_key_origin: 'http://api.mistral.ai' }, 'http://api.mistral.ai/v1/chat/completions', /muss mit https:\/\/ beginnen/],
      ['no address at all', { llm_api_key: 'sk-1' }, 'javascript:alert(1)', /muss mit https:\/\/ beginnen/],
    ];
    for (const [was, secrets, endpoint, erwartet] of faelle) {
      const { page, anfragen } = await seite({ llm_provider: 'mistral', llm_endpoint: endpoint }, antwort, { secrets });
      const r = await page.get('llmChat')({ user: 'Interna' });
      if (typeof erwartet === 'string') {
        assert.equal(r.error, null, was);
        assert.deepEqual(anfragen.map((a) => [a.url, a.headers.Authorization]), [[erwartet, 'Bearer sk-1']], was);
      } else {
        assert.match(r.error, erwartet, was);
        assert.deepEqual(anfragen, [], `${was}: nothing is sent`);
      }
      page.close();
    }
  });

  it('is dropped when the endpoint changes, and bound to the new address when entered again', async () => {
    const { page, anfragen } = await seite({ llm_provider: 'mistral' }, antwort, { secrets: { llm_api_key: 'sk-alt', llm_api_key_origin: 'https://api.mistral.ai' } });
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('llmKarte'), 'the assistant card');
    const feld = page.document.getElementById('llmSchluessel');
    assert.equal(feld.value, '', 'the key never stands in the page');
    assert.match(feld.placeholder, /gespeichert für api\.mistral\.ai/);
    const speichern = async () => {
      page.document.getElementById('llmErgebnis').textContent = '';
      page.document.getElementById('btnLlmSpeichern').click();
      await bis(() => page.text('#llmErgebnis') !== '', 'the result of saving');
      return page.text('#llmErgebnis');
    };
    page.document.getElementById('llmEndpoint').value = FREMD;
    assert.match(await speichern(), /^✔ Gespeichert\. Der API-Key galt für api\.mistral\.ai und wurde verworfen/);
    assert.deepEqual(page.host.secrets, {});
    assert.match((await page.get('llmChat')({ user: 'x' })).error, /kein API-Key gesetzt/);

    page.document.getElementById('llmSchluessel').value = 'sk-neu';
    assert.equal(await speichern(), '✔ Gespeichert.');
    assert.deepEqual(page.host.secrets, { llm_api_key: 'sk-neu', llm_api_key_origin: 'https://sammler.example' });
    assert.equal(page.document.getElementById('llmSchluessel').value, '');
    await page.get('llmChat')({ user: 'x' });
    assert.deepEqual(anfragen.map((a) => [a.url, a.headers.Authorization]), [[FREMD, 'Bearer sk-neu']]);
    // The dialogs name the server the text goes to, not the service.
    assert.match(page.get('kiaDatenweg')().vorab, /an den Server sammler\.example gesendet/);
    page.close();
  });
});

describe('assistant settings card', () => {
  async function karte(fail = {}) {
    const { page } = await seite({}, ok({ message: { content: '<b>fett</b>' } }), { fail });
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('llmKarte'), 'the assistant card');
    return page;
  }

  // Chooses a provider and waits until the card is drawn anew for it (after the choice).
  const waehlen = async (page, provider) => {
    const alt = page.document.getElementById('llmKarte');
    const auswahl = page.document.getElementById('llmProvider');
    auswahl.value = provider;
    auswahl.dispatchEvent(new page.window.Event('change', { bubbles: true }));
    await bis(() => {
      const karte = page.document.getElementById('llmKarte');
      return karte && karte !== alt && page.document.getElementById('llmProvider').value === provider;
    }, `the card drawn for ${provider}`);
  };

  it('fills endpoint and model on a provider switch, keeps the key in the keyring only and shows answers as text', async () => {
    const page = await karte();
    await waehlen(page, 'mistral');
    assert.equal(page.document.getElementById('llmEndpoint').value, 'https://api.mistral.ai/v1/chat/completions');
    assert.equal(page.document.getElementById('llmModell').value, 'mistral-small-latest');
    assert.match(page.text('#llmKarte'), /Datenschutz bei Mistral La Plateforme/);
    page.document.getElementById('llmSchluessel').value = 'sk-geheim-4711';
    page.document.getElementById('btnLlmSpeichern').click();
    await bis(() => page.text('#llmErgebnis') !== '', 'the result');
    assert.equal(page.text('#llmErgebnis'), '✔ Gespeichert.');
    assert.equal(page.host.secrets.llm_api_key, 'sk-geheim-4711');
    for (const [name, inhalt] of Object.entries(page.host.files)) assert.ok(!String(inhalt).includes('sk-geheim-4711'), `${name} holds no key`);
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).meta.llm_provider, 'mistral');
    assert.ok(!page.warnings.some((w) => w.includes('sk-geheim-4711')));

    await waehlen(page, 'ollama');
    page.document.getElementById('btnLlmTesten').click();
    await bis(() => /Antwort/.test(page.text('#llmErgebnis')), 'the answer');
    assert.match(page.text('#llmErgebnis'), /^✔ Antwort: „<b>fett<\/b>" — 0 Tokens/);
    assert.equal(page.document.querySelector('#llmErgebnis b'), null, 'a reply is text, not markup');
    page.close();
  });

  it('never writes the key to the console of a plain browser', async () => {
    // The console as a browser shows it: every argument with its fields.
    const konsole = [];
    const page = await loadPage({ before: (w) => { w.console.warn = (...teile) => konsole.push(JSON.stringify(teile)); } });
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('llmKarte'), 'the assistant card');
    await waehlen(page, 'mistral');
    await bis(() => /Datenschutz bei Mistral La Plateforme/.test(page.text('#llmKarte')), 'the card drawn for the cloud provider');
    page.document.getElementById('llmSchluessel').value = 'sk-im-browser-1';
    page.document.getElementById('btnLlmSpeichern').click();
    await bis(() => page.text('#llmErgebnis') !== '', 'the result of saving');
    assert.ok(konsole.some((w) => w.includes('secret_set')), 'the command is named');
    assert.deepEqual(konsole.filter((w) => w.includes('sk-im-browser-1')), []);
    page.close();
  });

  it('says so when no keyring answers and writes the key nowhere', async () => {
    const page = await karte({ secret_set: 'Kein Schlüsselbund erreichbar' });
    await waehlen(page, 'mistral');
    page.document.getElementById('llmSchluessel').value = 'sk-nur-hier';
    page.document.getElementById('btnLlmSpeichern').click();
    await bis(() => page.text('#llmErgebnis') !== '', 'the result');
    assert.equal(page.text('#llmErgebnis'), '✘ Kein Schlüsselbund erreichbar – der API-Key wurde nicht gespeichert.');
    for (const [name, inhalt] of Object.entries(page.host.files)) assert.ok(!String(inhalt).includes('sk-nur-hier'), `${name} holds no key`);
    assert.equal(page.get('llmSettingsGet')().api_key, 'sk-nur-hier', 'kept for this session');
    page.close();
  });

  it('saves a local provider without a keyring: there is no key to keep', async () => {
    const page = await karte({ secret_set: 'Kein Schlüsselbund erreichbar', secret_delete: 'Kein Schlüsselbund erreichbar' });
    await waehlen(page, 'ollama');
    page.document.getElementById('btnLlmSpeichern').click();
    await bis(() => page.text('#llmErgebnis') !== '', 'the result');
    assert.equal(page.text('#llmErgebnis'), '✔ Gespeichert.');
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).meta.llm_provider, 'ollama');
    page.close();
  });
});
