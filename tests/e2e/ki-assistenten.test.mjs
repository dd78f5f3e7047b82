import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { barrieren, homeMitDaten, modellWaehlen, startApp, until } from './harness.mjs';

const VORSCHLAG = {
  bezeichnung: 'Bewerbermanagement', fachbereich: 'Personal', zweck_beschreibung: 'Durchführung von Bewerbungsverfahren',
  rechtsgrundlage: 'Art. 6 Abs. 1 lit. b DSGVO', rechtsgrundlage_erlaeuterung: '', datenkategorien: ['Name', 'Lebenslauf'],
  personenkategorien: 'Bewerberinnen und Bewerber', empfaenger: '<b>Fachabteilung</b>', loeschfrist_text: 'Sechs Monate nach Absage',
  system: 'Personio', besondere_kategorien: 'nein', dsfa_hinweis: 'Keine Kriterien nach Art. 35 Abs. 3 erfüllt.',
};

// An Ollama-like server that answers every assistant request with the processing record's
// proposal, wrapped the way models like to wrap it, and refuses requests with an Origin; with
// `verzoegerung`, each answer only after that many milliseconds.
function modellServer({ verzoegerung = 0 } = {}) {
  const gesehen = [];
  const stand = { beantwortet: 0, abgebrochen: 0 };
  const server = createServer((req, res) => {
    let text = '';
    req.on('data', (teil) => { text += teil; });
    req.on('end', () => {
      gesehen.push(JSON.parse(text || '{}'));
      res.on('close', () => { if (!res.writableEnded) stand.abgebrochen += 1; });
      setTimeout(() => {
        if (res.destroyed) return;
        res.writeHead(req.headers.origin === undefined ? 200 : 403, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify({ message: { role: 'assistant', content: `Hier der Entwurf:\n\`\`\`json\n${JSON.stringify(VORSCHLAG)}\n\`\`\`` } }));
        stand.beantwortet += 1;
      }, verzoegerung);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, gesehen, stand, basis: `http://127.0.0.1:${server.address().port}` })));
}

describe('form assistants in the real window', () => {
  let modell;
  before(async () => { modell = await modellServer(); });
  after(() => modell.server.close());

  it('drafts a processing record from a sentence with exactly the accepted values, kept across a restart', async () => {
    const { home, dataDir } = homeMitDaten({ verarbeitungen: [{ id: 'v-0001', nummer: '1', bezeichnung: 'Lohnabrechnung', status: 'aktiv' }] });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.element('#btnNeueVerarbeitung');
      assert.equal(await app.run(() => document.querySelector('.kia-btn')), null, 'no assistant without a provider');

      await modellWaehlen(app, modell.basis);

      await app.click('[data-modul="verarbeitungen"]');
      await app.waitFor(() => document.getElementById('btnNeueVerarbeitung').nextElementSibling?.nextElementSibling?.id === 'kiaBtn_verarbeitung',
        'the assistant button after "Neue Verarbeitung" and its area check');
      await app.click('#kiaBtn_verarbeitung');
      await app.element('#kiaEingabe');
      const funde = await barrieren(app, 'assistant dialog');
      await app.type('#kiaEingabe', 'Wir führen eine Bewerberdatenbank in Personio und löschen Unterlagen sechs Monate nach der Absage.');
      await app.click('#kiaErzeugen');
      await app.element('[data-kia-feld="bezeichnung"]');
      funde.push(...(await barrieren(app, 'assistant proposal')));
      assert.deepEqual(funde, [], 'no serious or critical accessibility finding in either view');
      assert.equal(modell.gesehen.length, 1);
      assert.match(modell.gesehen[0].messages[1].content, /^Beschreibung der Verarbeitung:\nWir führen eine Bewerberdatenbank/);
      assert.equal(await app.run(() => document.querySelector('#kiaDialog .kia-felder b')), null, 'proposed markup stays text');

      await app.click('[data-kia-feld="fachbereich"]');
      await app.type('[data-kia-wert="bezeichnung"]', 'Bewerbermanagement (HR)');
      await app.click('#kiaUebernehmen');
      await app.audited('KI-Assistent: Verarbeitung als Entwurf angelegt', 'the take-over');
      assert.equal(await app.run(() => document.getElementById('kiaDialog')), null);
      assert.match(await app.text('tr[data-id="v-0002"]'), /Bewerbermanagement \(HR\).*Art\. 6 Abs\. 1 lit\. b DSGVO.*Entwurf/);
    } finally {
      await app.stop();
    }

    const neu = JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).verarbeitungen[1];
    assert.deepEqual([neu.id, neu.nummer, neu.bezeichnung, neu.fachbereich, neu.empfaenger_bemerkung, neu.datenkategorien_freitext, neu.personenkategorien_freitext, neu.system, neu.besondere_kategorien_bemerkung, neu.ki_entwurf],
      ['v-0002', '2', 'Bewerbermanagement (HR)', '', '<b>Fachabteilung</b>', 'Name, Lebenslauf', 'Bewerberinnen und Bewerber', 'Personio', '', true]);
    assert.equal(neu.rechtsgrundlage_erlaeuterung, '', 'an empty proposal stays empty');

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('tr[data-id="v-0002"]');
      await app.waitText('.editor-head h2', /Bewerbermanagement \(HR\).*KI-Entwurf/);
      await app.click('[data-aktion="vvz.tab"][data-tab="betroffene"]');
      assert.equal(await app.run(() => document.querySelector('[data-vk="datenkategorien_freitext"]').value), 'Name, Lebenslauf');
    } finally {
      await app.stop();
    }
  });

  it('outlives slow model replies with host calls during the wait, and a cancelled request ends at once and saves nothing', async () => {
    const langsam = await modellServer({ verzoegerung: 12000 });
    const { home, dataDir } = homeMitDaten({
      meta: { llm_provider: 'ollama', llm_endpoint: `${langsam.basis}/api/chat` },
      verarbeitungen: [{ id: 'v-0001', nummer: '1', bezeichnung: 'Lohnabrechnung', status: 'aktiv' }],
    });
    const app = await startApp({ home });
    try {
      await app.started();
      // Three requests at once; the host keeps working for the page while they wait.
      // eslint-disable-next-line no-undef
      await app.run(() => { window.langsameAntworten = Promise.all([1, 2, 3].map(() => llmChat({ user: 'Hallo' }))); });
      let aufrufe = 0;
      while (langsam.stand.beantwortet < 3) {
        assert.equal(typeof (await app.invoke('os_user')).value, 'string');
        // eslint-disable-next-line no-undef
        await app.run(() => saveDb('Zwischenstand während der Modellanfrage', { still: true }));
        aufrufe += 1;
      }
      assert.ok(aufrufe > 3, `host calls during the wait: ${aufrufe}`);
      const antworten = await app.run(() => window.langsameAntworten.then((liste) => liste.map((r) => r.error || r.text.slice(0, 17))));
      assert.deepEqual(antworten, ['Hier der Entwurf:', 'Hier der Entwurf:', 'Hier der Entwurf:']);
      assert.equal(typeof (await app.invoke('os_user')).value, 'string', 'the window lives on');

      // A request cancelled while the model works leaves nothing behind when its answer comes.
      await app.run(() => {
        window.spaeteAntworten = 0;
        const frueher = window.llmChat;
        window.llmChat = (...args) => frueher(...args).then((r) => { window.spaeteAntworten += 1; return r; });
      });
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#kiaBtn_verarbeitung');
      await app.type('#kiaEingabe', 'Wir führen eine Bewerberdatenbank in Personio und löschen Unterlagen sechs Monate nach der Absage.');
      await app.click('#kiaErzeugen');
      await app.element('#kiaWarten');
      await app.click('#kiaDialog [data-aktion="kia.schliessen"]');
      await until(() => langsam.stand.abgebrochen === 1, 'the request called off at the server');
      await app.waitFor(() => window.spaeteAntworten === 1, 'the request to end in the page');
      await app.saved();
      // eslint-disable-next-line no-undef
      assert.deepEqual(await app.run(() => [db.verarbeitungen.length, !!document.getElementById('kiaDialog')]), [1, false]);
    } finally {
      await app.stop();
      langsam.server.close();
    }
    assert.equal(JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).verarbeitungen.length, 1);
  });
});
