/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { BUILD_DIR, startApp, until } from './harness.mjs';

describe('record of processing report from the real window', () => {
  it('writes Word and PDF into the exports folder of the chosen data directory', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'privanto-daten-'));
    const app = await startApp();
    try {
      await app.useDataDir(folder);
      // The document libraries come only with the first document.
      assert.deepEqual(await app.run(() => [typeof window.JSZip, typeof window.jspdf]), ['undefined', 'undefined']);
      await app.run(async () => {
        db.verarbeitungen.push({ ...window.emptyVerarbeitung(), bezeichnung: 'Kundenverwaltung', status: 'aktiv', zweck: 'Betreuung der Kunden' });
        await window.saveDb('Testdaten');
        window.go('verarbeitungen');
      });
      await app.click('#btnVvzDocx');
      await app.waitText('#toast', /^Bitte zuerst die Firma-Stammdaten in Modul Organisation ausfüllen\.$/);
      assert.equal(existsSync(path.join(folder, 'exports')), false);

      await app.run(() => { db.firma.name = 'Müller & Söhne GmbH'; });
      await app.click('#btnVvzDocx');
      const exports = path.join(folder, 'exports');
      const docx = await until(() => existsSync(exports) && readdirSync(exports).find((n) => n.endsWith('.docx')), 'the Word file');
      const today = await app.run(() => window.today());
      assert.equal(docx, `Verarbeitungsverzeichnis_Mueller_Soehne_GmbH_${today}.docx`);
      await app.click('#btnVvzPdf');
      const pdf = await until(() => readdirSync(exports).find((n) => n.endsWith('.pdf')), 'the PDF file');
      assert.equal(pdf, `Verarbeitungsverzeichnis_Mueller_Soehne_GmbH_${today}.pdf`);
      assert.deepEqual(await app.run(() => [typeof window.JSZip, typeof window.jspdf]), ['function', 'object']);
      await until(() => app.opened().length >= 2, 'both documents to be opened');
      await app.saved();
      // The audit save of the export does not replace the notice that names the file.
      assert.equal(await app.text('#toast'), `VVZ exportiert (PDF): ${pdf}`);
      const audit = JSON.parse(readFileSync(path.join(folder, 'privanto-data.json'), 'utf8')).audit_log.map((e) => e.action);
      assert.deepEqual(audit, ['Testdaten', 'VVZ exportiert (PDF)']);
      assert.deepEqual(app.opened(), [path.join(exports, docx), path.join(exports, pdf)]);

      // Pictures of the first page of each, to look at.
      const pictures = path.join(BUILD_DIR, 'screenshots');
      mkdirSync(pictures, { recursive: true });
      execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${folder}/lo`, '--convert-to', 'pdf', '--outdir', path.join(folder, 'lo'), path.join(exports, docx)], { stdio: 'ignore', timeout: 120000 });
      execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', path.join(folder, 'lo', docx.replace(/\.docx$/, '.pdf')), path.join(pictures, 'vvz-docx')]);
      execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', path.join(exports, pdf), path.join(pictures, 'vvz-pdf')]);
      assert.match(execFileSync('pdftotext', [path.join(exports, pdf), '-'], { encoding: 'utf8' }), /Müller & Söhne GmbH/);
    } finally {
      await app.stop();
    }
  });

  it('says in red why nothing was written, in both formats, and records no export', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'privanto-daten-'));
    // A file where the exports folder should be: the host cannot write there.
    writeFileSync(path.join(folder, 'exports'), 'kein Ordner');
    const app = await startApp();
    try {
      await app.useDataDir(folder);
      await app.run(async () => {
        db.firma.name = 'Müller GmbH';
        db.verarbeitungen.push({ ...window.emptyVerarbeitung(), bezeichnung: 'Kundenverwaltung', status: 'aktiv' });
        await window.saveDb('Testdaten');
        window.go('verarbeitungen');
      });
      for (const knopf of ['#btnVvzDocx', '#btnVvzPdf']) {
        await app.run(() => { document.getElementById('toast').textContent = ''; });
        await app.click(knopf);
        await app.waitText('#toast', /^Export fehlgeschlagen: Das ist kein Ordner: \/.*\/exports$/);
        assert.equal(await app.run(() => document.getElementById('toast').classList.contains('error')), true);
      }
      await app.saved();
      const audit = JSON.parse(readFileSync(path.join(folder, 'privanto-data.json'), 'utf8')).audit_log.map((e) => e.action);
      assert.deepEqual(audit, ['Testdaten']);
      assert.deepEqual(app.opened(), []);
    } finally {
      await app.stop();
    }
  });
});
