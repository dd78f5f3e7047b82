/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { By } from 'selenium-webdriver';
import { exportAbwarten, homeMitDaten, startApp } from './harness.mjs';

const VERARBEITUNGEN = [
  { id: 'v-0001', bezeichnung: 'Lohnbuchhaltung', status: 'aktiv', zweck: 'Entgeltabrechnung für Beschäftigte', rechtsgrundlage_keys: ['art6_1c', 'bdsg_26'], betroffene: ['Mitarbeiter'], erstellt_am: '2025-04-01' },
  { id: 'v-0002', bezeichnung: 'Videoüberwachung Lager', status: 'entwurf', zweck: 'Schutz vor Diebstahl', drittland: true, drittland_laender: 'Schweiz', drittland_garantien: 'Angemessenheitsbeschluss', erstellt_am: '2026-02-10' },
];

describe('spreadsheets in the real window', () => {
  it('exports the records as XLSX and imports that file into an empty company, kept across a restart', async () => {
    const quelle = homeMitDaten({ firma: { name: 'Muster GmbH' }, meta: { setup_completed: true }, verarbeitungen: VERARBEITUNGEN });
    let app = await startApp({ home: quelle.home });
    let mappe;
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#btnVvzXlsx');
      const name = await exportAbwarten(quelle.dataDir, /^Verarbeitungsverzeichnis_Muster_GmbH_\d{4}-\d{2}-\d{2}\.xlsx$/, 'the workbook');
      mappe = path.join(quelle.dataDir, 'exports', name);
      await app.audited('Verarbeitungen als Tabelle exportiert');
    } finally {
      await app.stop();
    }

    const ziel = homeMitDaten({ firma: { name: 'Neue GmbH' }, meta: { setup_completed: true, id_hoechststand: { v: 20 } }, verarbeitungen: [] });
    app = await startApp({ home: ziel.home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#btnTabellenImportOeffnen');
      // The dialog opens once the lock file has been looked at.
      await app.element('#tabellenImportDatei');
      await app.driver.findElement(By.css('#tabellenImportDatei')).sendKeys(mappe);
      await app.waitText('#tabellenImportAnzahl', /^2 Verarbeitungen werden angelegt\.$/);
      await app.screenshot('tabellen-import');
      await app.click('#btnTabellenImport');
      await app.audited(`VVZ-Import: 2 Verarbeitungen aus ${path.basename(mappe)}`);
      await app.waitText('#toast', /^2 Verarbeitungen aus .* importiert\. Sicherung vorher: privanto-prerestore-/);
    } finally {
      await app.stop();
    }

    app = await startApp({ home: ziel.home });
    try {
      await app.started();
      const saetze = await app.run(() => db.verarbeitungen.map((v) => ({ id: v.id, bezeichnung: v.bezeichnung, status: v.status, zweck: v.zweck,
        rechtsgrundlage_keys: v.rechtsgrundlage_keys, betroffene: v.betroffene, drittland: v.drittland, drittland_laender: v.drittland_laender,
        drittland_garantien: v.drittland_garantien, erstellt_am: v.erstellt_am })));
      assert.deepEqual(saetze, VERARBEITUNGEN.map((v, i) => ({
        id: `v-00${21 + i}`, bezeichnung: v.bezeichnung, status: v.status, zweck: v.zweck, rechtsgrundlage_keys: v.rechtsgrundlage_keys || [],
        betroffene: v.betroffene || [], drittland: v.drittland === true, drittland_laender: v.drittland_laender || '',
        drittland_garantien: v.drittland_garantien || '', erstellt_am: v.erstellt_am,
      })));
    } finally {
      await app.stop();
    }
  });
});
