import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startApp } from './harness.mjs';

// The four key figures of the measures page as shown.
function figures(app) {
  return app.run(() => [...document.querySelectorAll('.tile-value')].map((t) => t.textContent));
}

describe('measures in the real window', () => {
  it('keeps rated measures, scores and classes across a restart', async () => {
    let app = await startApp();
    const home = app.home;
    let before;
    try {
      await app.started();
      await app.click('[data-modul="klassifizierung"]');
      await app.type('select[data-key="kat_gesundheit"]', '4');
      await app.click('#btnKlassSpeichern');
      await app.click('[data-modul="risiko_tom"]');
      const keys = await app.run(() => [...document.querySelectorAll('select[data-tom]')].map((s) => s.dataset.tom));
      assert.equal(keys.length, 53);
      for (const key of keys.slice(0, 40)) await app.type(`select[data-tom="${key}"]`, 'vollstaendig');
      for (const key of keys.slice(40, 45)) await app.type(`select[data-tom="${key}"]`, 'teilweise');
      await app.type('input[data-tom="tom_ak_02"][data-field="notiz"]', 'Schulung jährlich im Januar');
      await app.click('#btnTomSpeichern');
      await app.waitText('#toast', /^TOM gespeichert \(46\)$/);
      await app.saved();
      before = await figures(app);
      assert.deepEqual(before, ['-', '4', '80%', '0']);
      await app.screenshot('tom');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="risiko_tom"]');
      assert.deepEqual(await figures(app), before);
      assert.equal(await app.run(() => document.querySelector('input[data-tom="tom_ak_02"][data-field="notiz"]').value), 'Schulung jährlich im Januar');
      assert.equal(await app.run(() => document.querySelector('select[data-tom="tom_zutr_01"]').value), 'vollstaendig');
      await app.click('[data-modul="dashboard"]');
      assert.equal(await app.text('[data-ziel="risiko_tom"] .progress-value'), '46 von 53 · 87\u00a0%');
    } finally {
      await app.stop();
    }
  });
});
