/* global db */
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { privaterBus, startApp } from './harness.mjs';

const RICHTIG = 'sk-richtig-4711';

// A model server that speaks both request formats and, like a stock Ollama, refuses any
// request that carries an Origin it does not know.
function modellServer() {
  const gesehen = [];
  const server = createServer((req, res) => {
    let text = '';
    req.on('data', (teil) => { text += teil; });
    req.on('end', () => {
      gesehen.push({ url: req.url, headers: req.headers, body: text });
      const antwort = (status, daten) => {
        res.writeHead(status, { 'Content-Type': 'application/json' });
        res.end(daten === undefined ? '' : JSON.stringify(daten));
      };
      if (req.headers.origin !== undefined) return antwort(403);
      if (req.method === 'POST' && req.url === '/api/chat') return antwort(200, { message: { role: 'assistant', content: 'OK' }, eval_count: 3, prompt_eval_count: 4 });
      if (req.method === 'POST' && req.url === '/v1/chat/completions') {
        if (req.headers.authorization !== `Bearer ${RICHTIG}`) return antwort(401, { message: 'Unauthorized' });
        return antwort(200, { choices: [{ message: { content: 'OK' } }], usage: { total_tokens: 9 } });
      }
      return antwort(404, { error: 'not found' });
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, gesehen, basis: `http://127.0.0.1:${server.address().port}` })));
}

// Every file of the data folder (data file, backups, exports) as text.
function alleDateien(ordner) {
  const texte = [];
  for (const name of readdirSync(ordner)) {
    const voll = path.join(ordner, name);
    if (statSync(voll).isDirectory()) texte.push(...alleDateien(voll));
    else texte.push([voll, readFileSync(voll, 'latin1')]);
  }
  return texte;
}

async function karteOeffnen(app) {
  await app.click('[data-modul="einstellungen"]');
  await app.element('#llmKarte');
}

async function pruefen(app, muster) {
  await app.click('#btnLlmTesten');
  return app.waitText('#llmErgebnis', muster);
}

describe('language-model providers in the real window', () => {
  let modell;
  before(async () => { modell = await modellServer(); });
  after(() => modell.server.close());

  it('asks both servers through the host and keeps the key in the keyring across a restart', async () => {
    const schluesselbund = privaterBus({ mitSchluesselbund: true });
    let app = await startApp({ env: schluesselbund.env });
    const home = app.home;
    try {
      await app.started();
      await karteOeffnen(app);
      await app.type('#llmProvider', 'ollama');
      await app.waitFor(() => document.getElementById('llmEndpoint').value.endsWith('/api/chat'), 'the default endpoint');
      await app.type('#llmEndpoint', `${modell.basis}/api/chat`);
      await pruefen(app, /^✔ Antwort: „OK" — 7 Tokens, \d+ ms$/);
      const anfrage = modell.gesehen.at(-1);
      assert.equal(anfrage.headers.origin, undefined);
      assert.equal(anfrage.headers.cookie, undefined);
      assert.equal(JSON.parse(anfrage.body).model, 'kalvera-privanto');

      await app.type('#llmProvider', 'mistral');
      await app.element('#llmSchluessel:not([disabled])');
      await app.type('#llmEndpoint', `${modell.basis}/v1/chat/completions`);
      await app.type('#llmSchluessel', 'sk-falsch');
      await pruefen(app, /^✘ Mistral HTTP 401: \{"message":"Unauthorized"\}$/);
      await app.type('#llmSchluessel', RICHTIG);
      await app.click('#btnLlmSpeichern');
      await app.waitText('#llmErgebnis', /^✔ Gespeichert\.$/);
      await pruefen(app, /^✔ Antwort: „OK" — 9 Tokens, \d+ ms$/);
      await app.run(() => window.saveDb('Noch einmal'));
    } finally {
      await app.stop();
    }
    for (const [datei, text] of alleDateien(path.join(home, 'Documents', 'Kalvera Privanto'))) assert.ok(!text.includes(RICHTIG), `${datei} holds no key`);

    app = await startApp({ home, env: schluesselbund.env });
    try {
      await app.started();
      await karteOeffnen(app);
      // The key is back from the keyring, for the address it was entered for, and not in the page.
      assert.equal(await app.run(() => document.getElementById('llmSchluessel').value), '');
      assert.match(await app.run(() => document.getElementById('llmSchluessel').placeholder), /^gespeichert für 127\.0\.0\.1:\d+ /);
      assert.equal(await app.run(() => db.meta.llm_provider), 'mistral');
      await pruefen(app, /^✔ Antwort: „OK" — 9 Tokens/);
    } finally {
      await app.stop();
      schluesselbund.stop();
    }
  });

  it('says so without a keyring and writes the key nowhere', async () => {
    const bus = privaterBus({ mitSchluesselbund: false });
    const app = await startApp({ env: bus.env });
    try {
      await app.started();
      await karteOeffnen(app);
      await app.type('#llmProvider', 'mistral');
      await app.element('#llmSchluessel:not([disabled])');
      await app.type('#llmSchluessel', 'sk-nur-im-speicher');
      await app.click('#btnLlmSpeichern');
      await app.waitText('#llmErgebnis', /^✘ Kein Schlüsselbund erreichbar – der API-Key wurde nicht gespeichert\.$/);
      await app.saved();
      for (const [datei, text] of alleDateien(app.dataDir)) assert.ok(!text.includes('sk-nur-im-speicher'), `${datei} holds no key`);
    } finally {
      await app.stop();
      bus.stop();
    }
  });
});
