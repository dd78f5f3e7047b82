import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { libreOfficeText } from '../page/dokumente-lesen.mjs';
import { homeMitDaten, startApp, until } from './harness.mjs';

describe('templates page in the real window', () => {
  it('fills the appointment letter, writes the processor register as PDF and misses the original', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Vorlagen & Co. KG', anschrift: { strasse: 'Ring 2', plz: '50667', ort: 'Köln' }, dsb: { name: 'Dr. Datenschutz', ansprechpartner: 'Klein' } },
      avs: [{ id: 'av-0001', name: 'Cloud Hosting AG', drittland: false }],
    });
    const app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="vorlagen"]');
      await app.click('[data-id="bestellung-dsb"][data-aktion="vorl.docx"]');
      const stamp = await app.run(() => window.today());
      const brief = path.join(dataDir, 'exports', `Bestellung-DSB_Vorlagen_Co_KG_${stamp}.docx`);
      await until(() => existsSync(brief), 'the appointment letter');
      await app.waitText('#toast', /^Exportiert: Bestellung-DSB_Vorlagen_Co_KG_/);
      const text = libreOfficeText(readFileSync(brief));
      assert.match(text, /Vorlagen & Co\. KG/);
      assert.match(text, /Ring 2, 50667 Köln/);
      assert.doesNotMatch(text, /\{\{/);

      await app.click('[data-id="av-verzeichnis"][data-aktion="vorl.pdf"]');
      const pdf = path.join(dataDir, 'exports', `AV-Verzeichnis_Vorlagen_Co_KG_${stamp}.pdf`);
      await until(() => existsSync(pdf), 'the register as PDF');
      // The file is there before the export has finished: its audit save and the switch back follow.
      await app.waitFor(() => window.__exportFormat === null, 'the export format switched back after the PDF');
      await app.saved();
      assert.match(execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' }), /1\. Cloud Hosting AG/);

      await app.click('[data-id="datenschutzleitlinie"][data-aktion="vorl.original"]');
      await app.waitText('#toast', /^Original neben der App nicht gefunden\. .*2\.Leitlinien/);
      await app.saved();
      const audit = JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).audit_log.map((e) => e.action);
      assert.ok(audit.includes('Template exportiert: Bestellung DSB'));
      assert.ok(audit.includes('AV-Verzeichnis exportiert (PDF)'));
    } finally {
      await app.stop();
    }
  });
});
