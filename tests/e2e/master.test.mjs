/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { startApp } from './harness.mjs';

const kacheln = (app) => app.run(() => [...document.querySelectorAll('#masterKacheln .tile-value')].map((t) => t.textContent));

async function mandantAnlegen(app, id, name) {
  await app.click('#btnMandantNeu');
  await app.type('#masterNeuId', id);
  await app.type('#masterNeuName', name);
  await app.click('#masterNeuSpeichern');
  await app.waitFor((n) => document.getElementById('masterDialog') === null && db.master_config.mandanten.some((m) => m.name === n), `the client ${name}`, name);
  await app.saved();
}

describe('master mode in the real window', () => {
  it('imports a client file from disk, shows its figures and read-only view, and starts on the overview', async () => {
    let app = await startApp();
    const home = app.home;
    const kundendatei = path.join(home, 'kunde-privanto-data.json');
    writeFileSync(kundendatei, JSON.stringify({
      meta: { app_version: '2026.4.5' },
      firma: { name: 'Bäckerei Korn GmbH', anschrift: { strasse: 'Mühlweg 2', plz: '50667', ort: 'Köln' } },
      verarbeitungen: [{ status: 'aktiv', bezeichnung: 'Kasse' }, { status: 'entwurf' }],
      auskunftsanfragen: [{ eingegangen_am: '2020-01-01', status: 'neu', absender: { name: 'Eva <b>Fett</b>' } }],
    }));
    try {
      await app.started();
      await app.click('[data-modul="einstellungen"]');
      await app.element('#masterKarte');
      await app.click('#btnMasterSchalter');
      await app.confirm('Aktivieren');
      await app.element('#masterKacheln');
      await app.saved();

      await mandantAnlegen(app, 'korn', 'Bäckerei Korn');
      await mandantAnlegen(app, 'leer', 'Noch ohne Datei');
      await app.click('#btnSnapshotImport');
      await app.type('#masterImportMandant', 'korn');
      await app.driver.findElement(By.css('#masterDatei')).sendKeys(kundendatei);
      await app.waitText('#masterVorschau', /^Bäckerei Korn GmbH · 1 Verarb\. · 0 DSFAs · 1 offene Anfragen · 0 Vorfälle\. Version: 2026\.4\.5$/);
      await app.click('#masterImportieren');
      await app.audited('Mandant-Snapshot importiert: korn', 'the import');
      await app.waitFor(() => document.getElementById('masterDialog') === null, 'the dialog to close');
      assert.deepEqual(await kacheln(app), ['2', '1', '0', '1', '0', '1', '—', '—']);
      assert.match(await app.text('#masterTabelle tbody tr[data-id="leer"]'), /Kein Snapshot vorhanden/);

      await app.click('#masterTabelle tr[data-id="korn"] [data-aktion="master.oeffnen"]');
      await app.waitText('#masterViewZeile', /^Bäckerei Korn GmbH · Mühlweg 2, 50667 Köln · Snapshot vom/);
      assert.match(await app.text('#content'), /Eva <b>Fett<\/b>/);
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.element('#masterKacheln');
      assert.match(await app.text('#sidebar'), /DSB Master v.*2 Mandanten.*Bäckerei Korn.*Noch ohne Datei/);
      // The snapshot the page wrote is read when the overview needs it, with the same figures.
      await app.waitFor(() => !/wird gelesen/.test(document.getElementById('masterTabelle').textContent), 'the snapshot read');
      assert.deepEqual(await kacheln(app), ['2', '1', '0', '1', '0', '1', '—', '—']);
      assert.match(await app.text('#masterTabelle tbody tr[data-id="korn"]'), /Bäckerei Korn GmbH/);
      await app.click('#btnMasterAus');
      await app.confirm('Deaktivieren');
      await app.audited('Master-Edition deaktiviert', 'the deactivation');
      await app.element('#sidebar [data-modul="verarbeitungen"]');
      await app.waitText('#content h2', /^Dashboard$/);
    } finally {
      await app.stop();
    }
  });
});
