import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';
import { bis, datei, fakeHost, loadPage } from './harness.mjs';

const PNG_1x1 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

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
  it('builds a styled package with header, footer, properties and tables, with and without a PNG logo', async () => {
    const page = await seite({ firma: { name: 'Müller & Söhne GmbH' } });
    const { h1, h2, p, kv, tabelle } = ['h1', 'h2', 'p', 'kv', 'tabelle'].reduce((o, n) => ({ ...o, [n]: page.get(n) }), {});
    const teile = [h1('Titel <1>'), p('<a & "b" \'c\'>'), kv('Status', undefined), kv('Erstellt am', '2026-01-05'), h2('Liste'), p('• erster Punkt'),
      tabelle(['Name', 'Seit'], [['A', '2026-02-03T09:05:00'], ['B', null]])];
    const ohne = await entries(await page.get('docxPaket')(teile));
    const TEILE = ['[Content_Types].xml', '_rels/.rels', 'docProps/app.xml', 'docProps/core.xml', 'word/_rels/document.xml.rels', 'word/document.xml',
      'word/footer1.xml', 'word/header1.xml', 'word/numbering.xml', 'word/settings.xml', 'word/styles.xml'];
    assert.deepEqual(ohne.names, TEILE);
    const xml = {};
    for (const name of ohne.names) {
      assert.equal(ohne.zip.files[name]._data.compression.magic, '\x00\x00', `${name} is stored`);
      xml[name] = await ohne.zip.file(name).async('string');
      const dokument = new page.window.DOMParser().parseFromString(xml[name], 'application/xml');
      assert.equal(dokument.getElementsByTagName('parsererror').length, 0, `${name} is well-formed`);
    }
    const body = xml['word/document.xml'];
    assert.match(body, /&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;/);
    assert.match(body, /<w:headerReference w:type="default" r:id="rIdKopfzeile"\/><w:footerReference w:type="default" r:id="rIdFusszeile"\/><w:pgSz w:w="11906" w:h="16838"\/>/);
    assert.match(body, /<w:p><w:pPr><w:pStyle w:val="Heading1"\/><\/w:pPr><w:r><w:t xml:space="preserve">Titel &lt;1&gt;<\/w:t>/);
    assert.match(body, /<w:pStyle w:val="ListBullet"\/><\/w:pPr><w:r><w:t xml:space="preserve">erster Punkt</, 'a bullet line is a list item');
    // The two label–value pairs are one table; the list of things has a header row that repeats.
    const tabellen = [...body.matchAll(/<w:tbl>[\s\S]*?<\/w:tbl>/g)].map((m) => m[0]);
    assert.equal(tabellen.length, 2);
    assert.equal((tabellen[0].match(/<w:tr>/g) || []).length, 2);
    assert.match(tabellen[0], /Erstellt am<\/w:t>[\s\S]*05\.01\.2026/);
    assert.match(tabellen[1], /<w:tblHeader\/>[\s\S]*Name[\s\S]*03\.02\.2026, 09:05 Uhr/);
    assert.doesNotMatch(body, /\d{4}-\d{2}-\d{2}/, 'no ISO date in the text');
    assert.match(xml['word/styles.xml'], /<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"\/>[\s\S]*?<w:outlineLvl w:val="0"\/>/);
    assert.match(xml['word/styles.xml'], /<w:rFonts w:ascii="Arial"[^>]*\/>[\s\S]*<w:lang w:val="de-DE"/);
    assert.match(xml['word/footer1.xml'], /Titel &lt;1&gt; · Stand \d{2}\.\d{2}\.\d{4}[\s\S]*Seite [\s\S]*<w:fldSimple w:instr=" PAGE ">[\s\S]* von [\s\S]*<w:fldSimple w:instr=" NUMPAGES ">/);
    assert.match(xml['word/header1.xml'], /Müller &amp; Söhne GmbH/);
    assert.match(xml['docProps/core.xml'], /<dc:title>Titel &lt;1&gt;<\/dc:title>.*<dc:creator>Müller &amp; Söhne GmbH<\/dc:creator><dc:language>de-DE<\/dc:language>/);
    for (const teil of ['styles', 'numbering', 'settings', 'header', 'footer']) assert.match(xml['word/_rels/document.xml.rels'], new RegExp(`relationships/${teil}"`), teil);
    for (const name of TEILE.filter((n) => n.endsWith('.xml') && n !== '[Content_Types].xml')) {
      assert.ok(xml['[Content_Types].xml'].includes(`PartName="/${name}"`), `${name} has its content type`);
    }

    for (const [logo, eingebettet] of [[`data:image/png;base64,${PNG_1x1}`, true], ['data:image/svg+xml;base64,PHN2Zy8+', false], ['C:\\logo.png', false]]) {
      page.window.BRANDING = { getForExport: () => ({ logo }) };
      const mit = await entries(await page.get('docxPaket')(teile));
      assert.deepEqual(mit.names, eingebettet ? [...TEILE, 'word/media/image1.png'].sort() : TEILE, logo);
      if (eingebettet) {
        assert.match(await mit.zip.file('[Content_Types].xml').async('string'), /<Default Extension="png" ContentType="image\/png"\/>/);
        assert.match(await mit.zip.file('word/_rels/document.xml.rels').async('string'), /Id="rIdKundenlogo"[^>]*Target="media\/image1\.png"/);
        const logoXml = await mit.zip.file('word/document.xml').async('string');
        assert.match(logoXml, /<w:body><w:p><w:pPr><w:jc w:val="right"\/>/);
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

  it('writes one report for a double click: the button is busy until its document is written', async () => {
    const page = await seite({ firma: FIRMA, verarbeitungen: [RECORD] });
    page.get('go')('verarbeitungen');
    const knopf = page.document.getElementById('btnVvzDocx');
    knopf.click();
    assert.equal(knopf.getAttribute('aria-busy'), 'true');
    knopf.click();
    const exporte = () => page.host.calls.filter((c) => c.cmd === 'write_export').length;
    await bis(() => !knopf.hasAttribute('aria-busy'), 'the button to be free again');
    assert.equal(exporte(), 1, 'one document for two clicks');
    assert.equal(knopf.hasAttribute('aria-busy'), false);
    knopf.click();
    await bis(() => exporte() === 2, 'a later click to write again');
    page.close();
  });

  it('names work that runs longer than a second at the bottom of the window, but not behind a dialog', async () => {
    const page = await seite({ firma: FIRMA });
    // A button whose work ends when the test says so, and one that asks.
    page.window.eval(`window.probeFertig = [];
      aktionenAnmelden('probe', { lang: () => new Promise((r) => probeFertig.push(r)), frage: () => bestaetigen('Wirklich?', 'Ja') });
      document.getElementById('content').insertAdjacentHTML('beforeend', '<button type="button" class="btn" id="probeLang" data-aktion="probe.lang">VVZ als PDF</button><button type="button" class="btn" id="probeFrage" data-aktion="probe.frage">Löschen</button>');`);
    const fortschritt = page.document.getElementById('fortschritt');
    page.document.getElementById('probeLang').click();
    assert.equal(fortschritt.hidden, true, 'nothing at first');
    await bis(() => !fortschritt.hidden, 'the notice after a second');
    assert.equal(page.text('#fortschritt'), '„VVZ als PDF“ läuft … bitte warten');
    page.window.probeFertig.shift()();
    await bis(() => fortschritt.hidden, 'the notice to go when the work ends');
    assert.equal(page.get('langeArbeiten').size, 0);

    page.document.getElementById('probeFrage').click();
    const frage = page.get('langeArbeiten').get(page.document.getElementById('probeFrage'));
    await bis(() => frage.timer === null, 'a second with the question open');
    page.document.querySelector('#bestaetigenDialog [data-wahl="abbrechen"]').click();
    await bis(() => page.get('langeArbeiten').size === 0, 'the question answered');
    assert.equal(fortschritt.hidden, true, 'a question is no work to wait for');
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
    const basis = `exports/Verarbeitungsverzeichnis_Mueller_Soehne_GmbH_${heute}`;
    const deutsch = heute.split('-').reverse().join('.');
    const log = JSON.parse(page.host.files['privanto-data.json']).audit_log.map((e) => e.action);
    assert.deepEqual(log, ['VVZ exportiert (PDF)'], 'only the PDF path writes an audit entry');

    const word = libreOfficeText(page.host.files[`${basis}.docx`]);
    for (const zeile of ['Verarbeitungsverzeichnis nach Art. 30 DSGVO', 'Müller & Söhne GmbH', 'Hauptstraße 5, 80331 München',
      '1. Lohn „Abrechnung“ – Größe & <Maß> 1', 'Interne Nummer: v-0001', 'Vergütung nach § 611a BGB: 100 € — monatlich',
      '• Art. 6 Abs. 1 lit. c DSGVO — Rechtliche Verpflichtung', '• unbekannt', `Stand: ${deutsch} · Erstellt mit Kalvera Privanto v2026.4.5`]) {
      assert.ok(word.split('\n').includes(zeile), `Word: ${zeile}`);
    }
    assert.equal(word.includes('Archiv'), false);
    assert.doesNotMatch(word, /\d{4}-\d{2}-\d{2}/, 'no ISO date in the Word text');

    const { text, seiten } = pdfText(page.host.files[`${basis}.pdf`]);
    assert.ok(seiten >= 2, 'six records fill more than one page');
    assert.match(text, /^\s*Verarbeitungsverzeichnis nach Art\. 30 DSGVO/m);
    assert.match(text, /^\s*Interne Nummer +v-0001\s*$/m, 'label and value in one table row');
    assert.doesNotMatch(text, /\d{4}-\d{2}-\d{2}/, 'no ISO date in the PDF text');
    assert.match(text, /Lohn „Abrechnung“ – Größe & <Maß> 6/);
    assert.match(text, /Vergütung nach § 611a BGB: 100 € — monatlich/);
    const seitenText = text.split('\f');
    for (let i = 1; i <= seiten; i++) {
      assert.match(seitenText[i - 1], /^\s+Müller & Söhne GmbH\n/, `page ${i}: the company in the header`);
      assert.match(seitenText[i - 1], new RegExp(`Verarbeitungsverzeichnis nach Art\\. 30 DSGVO · Stand ${deutsch.replace(/\./g, '\\.')} +Seite ${i} von ${seiten}\\s*\\n\\s*Erstellt mit Kalvera Privanto 2026\\.4\\.5`), `page ${i}: the footer`);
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
    const fuell = Array.from({ length: 39 }, (_, i) => p(`Zeile ${i + 1}`));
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

  it('repeats a table header on every page and carries a row taller than a page over, line by line', async () => {
    const page = await seite({ firma: FIRMA });
    await page.get('pdfSchriftenLaden')();
    const { h1, tabelle, kv } = { h1: page.get('h1'), tabelle: page.get('tabelle'), kv: page.get('kv') };
    const lang = Array.from({ length: 90 }, (_, i) => `Absatz ${i + 1}`).join('\n');
    const teile = [h1('Register'), tabelle(['Nr.', 'Eintrag'], Array.from({ length: 70 }, (_, i) => [String(i + 1), `Eintrag ${i + 1}\nzweite Zeile`])),
      tabelle(['Feld', 'Wert'], [['Lang', lang], ['Danach', 'Ende']]), kv('Schlüssel', 'Wert ohne Kopf')];
    const { text, seiten } = pdfText(new Uint8Array(page.get('pdfDokument')(teile, 'Register.pdf').output('arraybuffer')));
    const blaetter = text.split('\f').slice(0, seiten);
    assert.ok(seiten >= 4, `${seiten} pages`);
    for (const [i, blatt] of blaetter.entries()) {
      if (/Eintrag \d/.test(blatt)) assert.match(blatt, /^\s*Nr\.\s+Eintrag\s*$/m, `page ${i + 1}: the header row of the first table`);
      if (/Absatz \d/.test(blatt)) assert.match(blatt, /^\s*Feld\s+Wert\s*$/m, `page ${i + 1}: the header row of the second table`);
    }
    const eintraege = [...text.matchAll(/Eintrag (\d+)/g)].map((m) => Number(m[1]));
    assert.deepEqual(eintraege, Array.from({ length: 70 }, (_, i) => i + 1), 'every row once, in order');
    assert.equal((text.match(/zweite Zeile/g) || []).length, 70, 'a cell keeps its line break');
    const absaetze = [...text.matchAll(/Absatz (\d+)/g)].map((m) => Number(m[1]));
    assert.deepEqual(absaetze, Array.from({ length: 90 }, (_, i) => i + 1), 'the tall cell loses no line');
    assert.ok(blaetter.filter((b) => /Absatz \d/.test(b)).length >= 2, 'the tall row spans two pages');
    assert.match(text, /Danach\s+Ende[\s\S]*Schlüssel\s+Wert ohne Kopf/);
    page.close();
  });
});
