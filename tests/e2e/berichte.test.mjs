import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

async function antworten(app, frage, wert) {
  await app.click(`[data-frage="${frage}"][data-wert="${wert}"]`);
  await app.audited(`Selbstcheck: ${frage}=${wert}`, `the answer ${frage}`);
}

async function archivieren(app, score) {
  await app.click('#btnScArchivieren');
  await app.audited(`Selbstcheck-Snapshot archiviert (Score ${score} %)`, `the snapshot at ${score} %`);
}

describe('self-check and annual report in the real window', () => {
  it('answers and archives the self-check, writes the report twice and finds both after a restart', async () => {
    const { home, dataDir } = homeMitDaten({ firma: { name: 'Bäckerei Korn', anschrift: { ort: 'Köln' }, dsb: { name: 'Dana DSB' } } });
    let app = await startApp({ home });
    const jahr = new Date().getFullYear();
    try {
      await app.started();
      await app.click('[data-modul="berichte"]');
      await antworten(app, 'sc-01', 'ja');
      await antworten(app, 'sc-02', 'nein');
      await app.waitText('#scProzent', /^50 %$/);
      await archivieren(app, 50);
      await antworten(app, 'sc-03', 'ja');
      await archivieren(app, 67);
      assert.equal(await app.run(() => document.querySelectorAll('#scHistorie circle').length), 2);
      assert.match(await app.text('#scEmpfehlungen'), /Klare Lücken \(1\)Vorhandensein einer Datenschutzleitlinie → Modul Leitlinien/);

      await app.click('[data-aktion="sc.tab"][data-tab="jahresbericht"]');
      await app.element('#jbKacheln');
      assert.match(await app.text('#jbKacheln'), /Selbstcheck-Reifegrad67 %3 bewertete Fragen/);
      const name = `Datenschutzbericht_${jahr}_Baeckerei_Korn`;
      await app.click('#btnJbDocx');
      await until(() => existsSync(path.join(dataDir, 'exports', `${name}.docx`)), 'the Word report');
      await app.audited(`Jahresbericht ${jahr} exportiert`, 'the Word audit entry');
      await app.click('#btnJbPdf');
      await until(() => existsSync(path.join(dataDir, 'exports', `${name}.pdf`)), 'the PDF report');
      await app.audited(`Jahresbericht ${jahr} exportiert (PDF)`, 'the PDF audit entry');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="berichte"]');
      await app.element('#scHistorie');
      assert.equal(await app.run(() => document.querySelectorAll('#scHistorie circle').length), 2);
      await app.click('[data-aktion="sc.tab"][data-tab="jahresbericht"]');
      await app.element('#jbSnapshots');
      assert.equal(await app.run(() => document.querySelectorAll('#jbSnapshots tbody tr').length), 2);
      assert.match(await app.text('#jbSnapshots tbody tr'), new RegExp(`^${jahr}.*67 %$`));
    } finally {
      await app.stop();
    }
  });
});
