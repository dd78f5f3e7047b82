import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

const REGEL = 'lr_buchungsbelege';

describe('deletion concept in the real window', () => {
  it('links a rule, overrides its years, plans, exports and keeps the override across a restart', async () => {
    const { home, dataDir } = homeMitDaten({ firma: { name: 'Labor Nord GmbH' } });
    const jahr = new Date().getFullYear();
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#btnNeueVerarbeitung');
      await app.saved();
      await app.type('[data-vk="bezeichnung"]', 'Buchhaltung');
      await app.click('[data-tab="sicherheit"]');
      await app.type('#vvzRegelWahl', REGEL);
      await app.click('#btnRegelHinzu');
      assert.equal(await app.text(`[data-regel-weg="${REGEL}"]`), 'Buchungsbelege (10 J) ✕');
      await app.click('#btnVvzSpeichern');
      await app.saved();

      await app.click('[data-modul="loeschkonzept"]');
      await app.click(`tr[data-key="${REGEL}"] td`);
      await app.type('#ovJahre', '1');
      await app.click('#btnOverrideSpeichern');
      await app.saved();
      await app.waitText(`tr[data-key="${REGEL}"]`, /^Buchungsbelege1physisch/);
      await app.click('[data-tab="plan"]');
      const abschnitte = await app.run(() => [...document.querySelectorAll('#content h4')].map((h) => h.textContent));
      assert.deepEqual(abschnitte, [`Ende ${jahr - 1} fällig (0)`, `Ende ${jahr} fällig (0)`, `Ende ${jahr + 1} fällig (1)`, `Ende ${jahr + 2} fällig (1)`]);

      await app.click('#btnLoeschDocx');
      await app.click('#btnLoeschPdf');
      const stamp = await app.run(() => window.today());
      for (const endung of ['docx', 'pdf']) {
        const datei = path.join(dataDir, 'exports', `Loeschkonzept_Labor_Nord_GmbH_${stamp}.${endung}`);
        await until(() => existsSync(datei), `the deletion concept as ${endung}`);
      }
      await app.saved();

      await app.click('[data-modul="verarbeitungen"]');
      await app.click('tr[data-id="v-0001"] td');
      await app.click('[data-tab="sicherheit"]');
      assert.equal(await app.text(`[data-regel-weg="${REGEL}"]`), 'Buchungsbelege (1 J) ✕');
    } finally {
      await app.stop();
    }
    assert.deepEqual(JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).loeschregeln_overrides, { [REGEL]: { jahre: 1 } });

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="loeschkonzept"]');
      assert.equal(await app.run((key) => document.querySelector(`tr[data-key="${key}"]`).cells[6].textContent, REGEL), 'override');
      assert.equal(await app.text('.tile:nth-child(2) .tile-value'), '1');
    } finally {
      await app.stop();
    }
  });
});
