/* global currentEditor */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { exportAbwarten, homeMitDaten, startApp, until } from './harness.mjs';

describe('deadlines in the real window', () => {
  it('reminds of an overdue request at start, lists it first, opens it and exports the calendar', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Muster GmbH', dsb_meldung_status: 'gemeldet' },
      meta: { setup_completed: true },
      jahresberichte: [{ jahr: new Date().getFullYear() - 1 }],
      selbstcheck: { letzte_pruefung: new Date().toISOString().slice(0, 10), antworten: {}, historie: [] },
      auskunftsanfragen: [{ id: 'ba-0001', eingegangen_am: '2026-01-05', frist_bis: '2026-02-05', status: 'neu', absender: { name: 'Eva Beispiel' } }],
    });
    const app = await startApp({ home });
    try {
      await app.started();
      const hinweis = await app.waitText('#fristenHinweis', /^1 Frist überfällig — Fristen ansehen$/);
      assert.ok(hinweis);
      assert.equal(await app.text('#sidebar [data-modul="fristen"] .sb-badge'), '1');
      await app.screenshot('fristen-hinweis');
      await app.click('#btnFristenAnsehen');
      const erste = await app.waitText('#fristenTabelle tbody tr', /Antwort auf die Anfrage Eva Beispiel/);
      assert.match(erste, /05\.02\.2026überfällig/);
      await app.click('#fristenTabelle tbody tr .row-link');
      await app.waitFor(() => currentEditor && currentEditor.id === 'ba-0001', 'the request in its editor');
      assert.match(await app.text('#content'), /Anfrage ba-0001/);

      await app.click('[data-modul="fristen"]');
      await app.click('#btnFristenIcs');
      const exports = path.join(dataDir, 'exports');
      const datei = await exportAbwarten(dataDir, /^Fristen_Muster_GmbH_\d{4}-\d{2}-\d{2}\.ics$/, 'the calendar file');
      const text = readFileSync(path.join(exports, datei), 'utf8');
      assert.match(text, /UID:anfrage-ba-0001-antwort@privanto\r\n/);
      assert.match(text, /DTSTART;VALUE=DATE:20260205\r\n/);
      // The file is opened after it was written.
      await until(() => app.opened().some((z) => z.endsWith(datei)), 'the calendar file opened');
    } finally {
      await app.stop();
    }
  });
});
