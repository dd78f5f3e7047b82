/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { libreOfficeHtml, pdfText } from '../page/dokumente-lesen.mjs';
import { homeMitDaten, startApp, until } from './harness.mjs';

describe('rich text in the real window', () => {
  it('formats a purpose through the toolbar, keeps it across a restart and in Word and PDF', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Muster GmbH' },
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohnabrechnung', status: 'aktiv', zweck: 'Vergütung', zweck_beschreibung: 'Abrechnung der Gehälter\nStammdaten\nBankverbindung' }],
    });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#content .row-link[data-id="v-0001"]');
      await app.click('[data-tab="zwecke"]');
      await app.element('.wysiwyg-wrap .ql-editor');
      assert.equal(await app.run(() => !document.getElementById('ungespeichert').hidden), false, 'opening changes nothing');
      // Select "Abrechnung" and press the toolbar's bold button, then make the last two lines a bullet list.
      await app.run(() => {
        const quill = window.Quill.find(document.querySelector('[data-vk="zweck_beschreibung"]').parentElement.querySelector('.ql-container'));
        quill.focus();
        quill.setSelection(0, 10, 'user');
        document.querySelector('.wysiwyg-wrap .ql-bold').click();
        quill.setSelection(24, 25, 'user');
        document.querySelector('.wysiwyg-wrap .ql-list[value="bullet"]').click();
      });
      await app.waitFor(() => db.verarbeitungen[0].zweck_beschreibung_html === '<p><strong>Abrechnung</strong> der Gehälter</p><ul><li>Stammdaten</li><li>Bankverbindung</li></ul>', 'the markup in the record');
      await app.screenshot('richtext-editor');
      await app.click('#btnVvzSpeichern');
      await app.saved();
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#content .row-link[data-id="v-0001"]');
      await app.click('[data-tab="zwecke"]');
      await app.waitFor(() => document.querySelector('.wysiwyg-wrap .ql-editor strong')?.textContent === 'Abrechnung', 'the bold word back in the editor');
      assert.equal(await app.run(() => document.querySelectorAll('.wysiwyg-wrap .ql-editor li').length), 2);
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#btnVvzDocx');
      const stamp = await app.run(() => window.today());
      const word = path.join(dataDir, 'exports', `Verarbeitungsverzeichnis_Muster_GmbH_${stamp}.docx`);
      await until(() => existsSync(word), 'the Word report');
      const dokument = libreOfficeHtml(readFileSync(word));
      assert.ok([...dokument.querySelectorAll('b, strong')].some((b) => b.textContent.trim() === 'Abrechnung'), 'bold in Word');
      assert.ok([...dokument.querySelectorAll('p')].some((el) => el.textContent.replace(/\s+/g, ' ').trim() === '• Stammdaten'), 'the bullet item');
      await app.click('#btnVvzPdf');
      const pdf = word.replace(/\.docx$/, '.pdf');
      await until(() => existsSync(pdf), 'the PDF report');
      const gelesen = pdfText(readFileSync(pdf));
      assert.match(gelesen.text, /• Stammdaten/);
      assert.ok(gelesen.schriften.some((s) => /Bold/.test(s)));
    } finally {
      await app.stop();
    }
  });
});
