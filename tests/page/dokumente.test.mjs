import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';
import { fakeHost, loadPage } from './harness.mjs';

const PNG_1x1 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const datei = (daten) => ({ 'privanto-data.json': JSON.stringify(daten) });

const FIRMA = { name: 'Müller & Söhne GmbH', anschrift: { strasse: 'Hauptstraße 5', plz: '80331', ort: 'München' }, verantwortlicher: { name: 'Eva Groß', funktion: 'Geschäftsführerin' }, dsb: { name: 'DSB Kanzlei', email: 'dsb@kanzlei.de' } };
const RECORD = {
  id: 'v-0001', bezeichnung: 'Lohn „Abrechnung“ – Größe & <Maß>', status: 'aktiv', zweck: 'Vergütung nach § 611a BGB: 100 € — monatlich',
  rechtsgrundlage_keys: ['art6_1c', 'unbekannt'], betroffene: ['Mitarbeiter'], datenkategorien_keys: ['personaldaten'], loeschfrist_text: '10 Jahre',
};

async function seite(daten, before) {
  return loadPage({ host: fakeHost({ files: datei(daten) }), vendor: true, before });
}

async function entries(bytes) {
  const zip = await JSZip.loadAsync(bytes);
  return { zip, names: Object.keys(zip.files).filter((n) => !zip.files[n].dir).sort() };
}

describe('DOCX writer', () => {
  it('builds the minimal package, with and without a PNG logo', async () => {
    const page = await seite({});
    const teile = [page.get('h1')('Titel'), page.get('p')('<a & "b" \'c\'>'), page.get('kv')('Status', undefined)];
    const ohne = await entries(await page.get('docxPaket')(teile));
    assert.deepEqual(ohne.names, ['[Content_Types].xml', '_rels/.rels', 'word/document.xml']);
    for (const name of ohne.names) assert.equal(ohne.zip.files[name]._data.compression.magic, '\x00\x00', `${name} is stored`);
    const xml = await ohne.zip.file('word/document.xml').async('string');
    const dokument = new page.window.DOMParser().parseFromString(xml, 'application/xml');
    assert.equal(dokument.getElementsByTagName('parsererror').length, 0);
    assert.match(xml, /^<\?xml version="1\.0" encoding="UTF-8" standalone="yes"\?><w:document xmlns:w="http:\/\/schemas\.openxmlformats\.org\/wordprocessingml\/2006\/main"><w:body>/);
    assert.match(xml, /&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;/);
    assert.match(xml, /<w:pgSz w:w="11906" w:h="16838"\/><w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="720" w:footer="720" w:gutter="0"\/>/);
    assert.equal(page.get('kv')('Status', undefined),
      '<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">Status: </w:t></w:r><w:r><w:t xml:space="preserve"></w:t></w:r></w:p>');

    for (const [logo, eingebettet] of [[`data:image/png;base64,${PNG_1x1}`, true], ['data:image/svg+xml;base64,PHN2Zy8+', false], ['C:\\logo.png', false]]) {
      page.window.BRANDING = { getForExport: () => ({ logo }) };
      const mit = await entries(await page.get('docxPaket')(teile));
      assert.equal(mit.names.length, eingebettet ? 5 : 3, logo);
      if (eingebettet) {
        assert.deepEqual(mit.names, ['[Content_Types].xml', '_rels/.rels', 'word/_rels/document.xml.rels', 'word/document.xml', 'word/media/image1.png']);
        assert.match(await mit.zip.file('[Content_Types].xml').async('string'), /<Default Extension="png" ContentType="image\/png"\/><\/Types>$/);
        const logoXml = await mit.zip.file('word/document.xml').async('string');
        assert.match(logoXml, /<w:document xmlns:w="[^"]+" xmlns:r="[^"]+" xmlns:wp="[^"]+"><w:body><w:p><w:pPr><w:jc w:val="right"\/>/);
        assert.match(logoXml, /<wp:extent cx="1404000" cy="504000"\/>/);
      }
    }
    page.close();
  });

  it('resets the format switch after a failing export and names PDFs from Word names', async () => {
    const page = await seite({});
    await assert.rejects(page.get('alsPdf')(async () => { throw new Error('kaputt'); }), /kaputt/);
    assert.equal(page.window.__exportFormat, null);
    const name = page.get('pdfName');
    assert.equal(name('Bericht.DOCX'), 'Bericht.pdf');
    assert.equal(name(''), 'Export.pdf');
    assert.equal(name('a.pdf'), 'a.pdf');
    page.close();
  });
});

describe('record of processing report', () => {
  it('reports the records that are not archived, in order', async () => {
    const page = await seite({});
    const teile = page.get('vvzBerichtTeile')([
      { id: 'v-0003', status: 'entwurf', dsfa_erforderlich: true },
      { id: 'v-0004', bezeichnung: 'Zweite', status: 'aktiv', dsfa_erforderlich: false, dsfa_schwellwert_note: 'keine Risiken' },
    ], FIRMA, '2026-12-15');
    const text = teile.join('').replace(/<[^>]+>/g, '|').replace(/\|+/g, '|');
    assert.match(text, /\|1\. v-0003\|/);
    assert.match(text, /\|DSFA\|DSFA erforderlich\|/);
    assert.match(text, /\|2\. Zweite\|/);
    assert.match(text, /\|Nicht erforderlich: keine Risiken\|/);
    assert.match(text, /\|Verantwortlicher: Eva Groß \(Geschäftsführerin\)\|Datenschutzbeauftragter: DSB Kanzlei · dsb@kanzlei\.de\|/);
    page.close();
  });

  it('refuses without company or without unarchived records', async () => {
    for (const [daten, meldung] of [
      [{ verarbeitungen: [RECORD] }, 'Bitte zuerst die Firma-Stammdaten in Modul Organisation ausfüllen.'],
      [{ firma: FIRMA, verarbeitungen: [{ ...RECORD, status: 'archiviert' }] }, 'Keine aktiven Verarbeitungen im VVZ.'],
    ]) {
      const page = await seite(daten);
      await page.get('exportVvzReport')();
      assert.equal(page.text('#toast'), meldung);
      assert.equal(Object.keys(page.host.files).some((n) => n.startsWith('exports/')), false);
      page.close();
    }
  });

  it('opens in LibreOffice as Word and in poppler as PDF with the German text intact', async () => {
    const viele = Array.from({ length: 6 }, (_, i) => ({ ...RECORD, id: `v-000${i + 1}`, bezeichnung: `${RECORD.bezeichnung} ${i + 1}` }));
    const page = await seite({ firma: FIRMA, verarbeitungen: [...viele, { ...RECORD, id: 'v-0099', bezeichnung: 'Archiv', status: 'archiviert' }] });
    await page.get('exportVvzReport')();
    await page.get('alsPdf')(page.get('exportVvzReport'));
    const heute = page.get('today')();
    const basis = `exports/Verarbeitungsverzeichnis_M_ller_S_hne_GmbH_${heute}`;
    const log = JSON.parse(page.host.files['privanto-data.json']).audit_log.map((e) => e.action);
    assert.deepEqual(log, ['VVZ exportiert (PDF)'], 'only the PDF path writes an audit entry');

    const word = libreOfficeText(page.host.files[`${basis}.docx`]);
    for (const zeile of ['Verarbeitungsverzeichnis nach Art. 30 DSGVO', 'Müller & Söhne GmbH', 'Hauptstraße 5, 80331 München',
      '1. Lohn „Abrechnung“ – Größe & <Maß> 1', 'Interne Nummer: v-0001', 'Vergütung nach § 611a BGB: 100 € — monatlich',
      '• Art. 6 Abs. 1 lit. c DSGVO — Rechtliche Verpflichtung', '• unbekannt', `Stand: ${heute} · Erstellt mit Kalvera Privanto v2026.4.5`]) {
      assert.ok(word.split('\n').includes(zeile), `Word: ${zeile}`);
    }
    assert.equal(word.includes('Archiv'), false);

    const { text, seiten } = pdfText(page.host.files[`${basis}.pdf`]);
    assert.ok(seiten >= 2, 'six records fill more than one page');
    assert.match(text, /^\s*Verarbeitungsverzeichnis nach Art\. 30 DSGVO/m);
    assert.match(text, /^\s*Interne Nummer: v-0001\s*$/m, 'key and value on one line');
    assert.match(text, /Lohn „Abrechnung“ – Größe & <Maß> 6/);
    assert.match(text, /Vergütung nach § 611a BGB: 100 € — monatlich/);
    for (let i = 1; i <= seiten; i++) {
      // The reader renders the footer's two blanks around the hyphen by position, as one or two.
      assert.match(text, new RegExp(`Privanto v2026\\.4\\.5 +- +Verarbeitungsverzeichnis_M_ller_S_hne_GmbH_${heute}\\s+Seite ${i} / ${seiten}`));
    }
    page.close();
  });

  it('keeps every Latin letter and replaces only what the font lacks', async () => {
    const page = await seite({});
    const zeichen = page.get('pdfZeichen');
    assert.equal(zeichen('Größe „x“ – € • § ß'), 'Größe „x“ – € • § ß');
    assert.equal(zeichen('a → b ≥ c ✓ ✔ č Ł ☐ 😀'), 'a → b ≥ c ✓ ✓ č Ł [ ] ?');
    page.close();
  });

  it('prints names with all their letters, line breaks as new lines, and no stranded heading', async () => {
    const namen = 'Ayşe Öğretmen, Łódź, Ørsted, Čapek';
    const page = await seite({ firma: FIRMA });
    const { h2, p } = { h2: page.get('h2'), p: page.get('p') };
    const fuell = Array.from({ length: 35 }, (_, i) => p(`Zeile ${i + 1}`));
    const teile = [h2('Ansprechpartner'), p(namen), p('anonymisiert.\nZweiter Absatz'), ...fuell, h2('Überschrift am Seitenende'), p('Der Text nach der Überschrift')];
    await page.get('writePdfFromDocxParts')(teile, 'Namen.pdf', 'Test');
    const { text, seiten } = pdfText(page.host.files['exports/Namen.pdf']);
    assert.ok(text.includes(namen), text.slice(0, 300));
    assert.match(text, /anonymisiert\.\s*\n\s*Zweiter Absatz/);
    assert.equal(seiten, 2);
    // The heading went with its text to the second page.
    const zweite = text.split('\f')[1];
    assert.match(zweite, /Überschrift am Seitenende\s*\n\s*Der Text nach der Überschrift/);
    page.close();
  });
});
