/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { homeMitDaten, startApp } from './harness.mjs';

// A local model server as a stock one behaves: its list of models for requests without an
// Origin, 403 for a web page's. Keeps the Origin headers seen.
function modellListe() {
  const urspruenge = [];
  const server = createServer((req, res) => {
    urspruenge.push(req.headers.origin || '');
    const erlaubt = req.method === 'GET' && req.url === '/api/tags' && !req.headers.origin;
    res.writeHead(erlaubt ? 200 : 403, { 'Content-Type': 'application/json' });
    res.end(erlaubt ? '{"models":[]}' : '');
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, urspruenge, basis: `http://127.0.0.1:${server.address().port}` })));
}

describe('setup dialog in the real window', () => {
  it('leads a new installation through five steps once, and a set-up company never sees it', async () => {
    const ollama = await modellListe();
    let app = await startApp({ einrichtung: true });
    const { home } = app;
    try {
      assert.equal(await app.einrichtungAbwarten(), true);
      assert.ok(await app.run(() => !!document.querySelector('#content .card')), 'over the dashboard');
      await app.screenshot('einrichtung-schritt-1');
      // Real keys: Escape does nothing, the text after it lands in the company field.
      app.keys('Escape', 'text:Muster GmbH');
      await app.waitFor(() => document.getElementById('einrichtung_firma_name').value === 'Muster GmbH', 'the typed company name');
      assert.ok(await app.run(() => !!document.getElementById('einrichtungDialog')), 'still open after Escape');
      await app.type('#einrichtung_firma_ort', 'Köln');
      await app.type('#einrichtung_firma_bundesland', 'Nordrhein-Westfalen');
      await app.click('#einrichtungWeiter');
      await app.type('#einrichtung_dsb_name', 'Datenschutz Beispiel GmbH');
      await app.type('#einrichtung_dsb_email', 'dsb@example.org');
      const behoerde = await app.waitText('.einrichtung-behoerde', /^Zustaendige Aufsichtsbehoerde: /);
      await app.click('#einrichtungWeiter');
      await app.click('#einrichtung_ki_mode_ollama');
      await app.type('#einrichtung_ki_ollama_url', `${ollama.basis}/`);
      await app.click('#einrichtungOllamaTesten');
      await app.waitText('#einrichtungOllamaStatus', /^OK - Ollama erreichbar$/);
      assert.deepEqual(ollama.urspruenge, [''], 'asked without the page origin');
      await app.click('#einrichtungWeiter');
      await app.click('#einrichtungWeiter');
      await app.click('[data-key="vvz_bewerber"]');
      await app.click('[data-key="vvz_newsletter"]');
      await app.waitText('#einrichtungZaehler', /^Ausgewaehlt: 2 \//);
      await app.screenshot('einrichtung-schritt-5');
      await app.click('#einrichtungWeiter');
      await app.audited('First-Run-Setup abgeschlossen (2 Verarbeitungen aus Vorlagen)');
      await app.waitText('#toast', /^Einrichtung abgeschlossen\. Willkommen!$/);
      assert.equal(await app.run(() => !!document.getElementById('einrichtungDialog')), false);
      assert.equal(await app.run(() => db.meta.llm_endpoint), `${ollama.basis}/api/chat`);

      await app.click('[data-modul="organisation"]');
      await app.element('#orgBundesland');
      assert.equal(await app.run(() => document.getElementById('orgBundesland').selectedOptions[0].textContent), 'Nordrhein-Westfalen');
      assert.ok((await app.text('#content')).includes(behoerde.replace('Zustaendige Aufsichtsbehoerde: ', '')), 'the authority on the organisation page');
      await app.click('[data-modul="verarbeitungen"]');
      const liste = await app.waitText('#content', /Bewerbermanagement/);
      assert.match(liste, /Newsletter/);
    } finally {
      await app.stop();
    }

    // Set up: the next start shows no dialog.
    app = await startApp({ home, einrichtung: true });
    try {
      assert.equal(await app.einrichtungAbwarten(), false);
      assert.equal(await app.run(() => !!document.getElementById('einrichtungDialog')), false);
    } finally {
      await app.stop();
      ollama.server.close();
    }
  });

  it('stays closed for a data file that has a company name', async () => {
    const { home } = homeMitDaten({ firma: { name: 'Bestand AG' } });
    const app = await startApp({ home, einrichtung: true });
    try {
      assert.equal(await app.einrichtungAbwarten(), false);
      assert.equal(await app.run(() => !!document.getElementById('einrichtungDialog')), false);
    } finally {
      await app.stop();
    }
  });
});
