import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

const PILL = '10% erfüllt (2/20, 2 n.a.)';

describe('processors in the real window', () => {
  it('keeps a processor with its check points and link across a restart and exports the register', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Muster GmbH', dsb: { email: 'dsb@kanzlei.de' } },
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Webshop', status: 'aktiv', zweck: 'Bestellungen abwickeln' }],
    });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="adv"]');
      await app.click('#btnNeuerAv');
      await app.saved();
      await app.type('[data-ak="name"]', 'Cloud Hosting AG');
      await app.type('[data-ak="anschrift"]', 'Am Rechenzentrum 1, Frankfurt');
      await app.click('[data-tab="vertrag"]');
      for (const [punkt, wert] of [['pp_gegenstand', 'ok'], ['pp_dauer', 'ok'], ['pp_poenale', 'na'], ['pp_drittland', 'na'], ['pp_haftung', 'nicht_ok']]) {
        await app.type(`[data-ak="pruefpunkte.${punkt}"]`, wert);
      }
      await app.click('#btnAvSpeichern');
      await app.saved();
      assert.equal(await app.text('#avPruefpunktePill'), PILL);
      await app.click('[data-tab="verknuepfungen"]');
      await app.type('#avVvzWahl', 'v-0001');
      await app.click('#btnAvVerknuepfen');
      await app.saved();
      await app.waitText('#content', /Diese AV wird genutzt in 1 Verarbeitung\(en\)/);
      await app.click('#btnAvGeprueft');
      await app.saved();
      await app.click('#btnAvListe');
      await app.click('#btnAvDocx');
      await app.click('#btnAvPdf');
      const stamp = await app.run(() => window.today());
      for (const endung of ['docx', 'pdf']) {
        const datei = path.join(dataDir, 'exports', `AV-Verzeichnis_Muster_GmbH_${stamp}.${endung}`);
        await until(() => existsSync(datei), `the register as ${endung}`);
      }
      await app.saved();
    } finally {
      await app.stop();
    }

    const gespeichert = JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8'));
    assert.equal(gespeichert.avs[0].pruefer, 'dsb@kanzlei.de');
    assert.deepEqual(gespeichert.verarbeitungen[0].av_ids, ['av-0001']);

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="adv"]');
      const kacheln = await app.run(() => [...document.querySelectorAll('.tile-value')].map((t) => t.textContent));
      assert.deepEqual(kacheln, ['1', '0', '0', '1']);
      await app.click('tr[data-id="av-0001"] td');
      await app.click('[data-tab="vertrag"]');
      assert.equal(await app.text('#avPruefpunktePill'), PILL);
      assert.equal(await app.run(() => document.querySelector('[data-ak="pruefdatum"]').value), await app.run(() => window.datumDeutsch(window.today())));
      // The record's editor shows the same link from its side.
      await app.run(() => window.vvzOeffnen('v-0001', 'sicherheit'));
      await app.waitText('#content', /Cloud Hosting AG/);
      assert.equal(await app.text('[data-av-weg="av-0001"]'), 'Cloud Hosting AG ✕');
    } finally {
      await app.stop();
    }
  });
});
