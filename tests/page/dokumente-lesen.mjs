// Generated documents read as a word processor and a PDF reader see them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { JSDOM } from 'jsdom';

// One LibreOffice profile for the whole test process: a fresh profile costs a second or two
// at every start. Conversions run one after another (execFileSync), so they never share it at once.
const PROFIL = mkdtempSync(path.join(tmpdir(), 'privanto-lo-'));

/** Converts `dateien` with LibreOffice to `format` ("pdf", "html", a filter string) into `ordner`. */
export function sofficeKonvertieren(format, dateien, ordner, timeout = 120000) {
  execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${PROFIL}/profil`, '--convert-to', format, '--outdir', ordner, ...dateien], { stdio: 'ignore', timeout });
}

function tempFile(name, bytes) {
  const dir = mkdtempSync(path.join(tmpdir(), 'privanto-doc-'));
  const file = path.join(dir, name);
  writeFileSync(file, bytes);
  return { dir, file };
}

// An element's text with its line breaks, each line's spaces collapsed.
function elementText(el) {
  const kopie = el.cloneNode(true);
  // The HTML breaks long lines of its own; only <br> is a line break of the document.
  for (const br of kopie.querySelectorAll('br')) br.replaceWith('\ue000');
  // Runs of blanks in the document come as no-break spaces, which stay.
  return kopie.textContent.replace(/[ \t\r\n]+/g, ' ').split('\ue000').map((z) => z.trim().replace(/\u00a0/g, ' ')).join('\n').replace(/^\n+|\n+$/g, '');
}

/** A DOCX as LibreOffice writes it out as HTML, as a document to look at its formatting. */
export function libreOfficeHtml(bytes) {
  const { dir, file } = tempFile('bericht.docx', bytes);
  sofficeKonvertieren('html', [file], dir);
  return new JSDOM(readFileSync(path.join(dir, 'bericht.html'), 'utf8')).window.document;
}

/**
 * The text of a DOCX as LibreOffice reads it (opened and written out as HTML), a line per
 * paragraph: a list item starts with "• ", a table row reads as its cells, a label and its
 * value as "label: value". Header and footer are left out.
 */
export function libreOfficeText(bytes) {
  const document = libreOfficeHtml(bytes);
  const zeilen = [];
  const gehe = (knoten) => {
    for (const el of knoten.children) {
      const titel = el.getAttribute('title');
      if (titel === 'header' || titel === 'footer') continue;
      if (el.tagName === 'TABLE') {
        for (const zeile of el.querySelectorAll('tr')) {
          const zellen = [...zeile.children].map(elementText);
          zeilen.push(zellen.length === 2 ? `${zellen[0]}: ${zellen[1]}` : zellen.join(' | '));
        }
      } else if (el.tagName === 'LI') zeilen.push(`• ${elementText(el)}`);
      else if (/^(P|H[1-6])$/.test(el.tagName)) zeilen.push(elementText(el));
      else gehe(el);
    }
  };
  gehe(document.body);
  return zeilen.join('\n');
}

/** The text of a PDF as pdftotext reads it, its number of pages and the fonts it uses (pdffonts). */
export function pdfText(bytes) {
  const { file } = tempFile('bericht.pdf', bytes);
  return {
    text: execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' }),
    seiten: Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))[1]),
    schriften: execFileSync('pdffonts', [file], { encoding: 'utf8' }).split('\n').slice(2).map((z) => z.split(/\s+/)[0]).filter(Boolean),
  };
}

// The paragraphs of document parts as plain text, without a Word file around them.
export function absaetze(teile) {
  const entities = { amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", apos: "'" };
  return [...teile].map((teil) => [...String(teil).matchAll(/<w:t[^>]*>([^<]*)<\/w:t>/g)].map((m) => m[1]).join('')
    .replace(/&(amp|lt|gt|quot|#39|apos);/g, (_, e) => entities[e]));
}

/** PDF text whose table rows of label and value read "label: value", as in the Word text. */
export function tabellenzeilen(text) {
  return text.split('\n').map((z) => z.trim().replace(/^(\S(?:.*?\S)?) {3,}(\S.*)$/, '$1: $2')).join('\n');
}

/**
 * The cells of a spreadsheet's first sheet as LibreOffice Calc reads it (an XLSX, or a CSV with
 * `infilter`): rows of { typ, text, wert, formel } from its flat OpenDocument form.
 */
export function libreOfficeZellen(bytes, name, infilter = '') {
  const { dir, file } = tempFile(name, bytes);
  execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${PROFIL}/profil`, ...(infilter ? [`--infilter=${infilter}`] : []),
    '--convert-to', 'fods', '--outdir', dir, file], { stdio: 'ignore', timeout: 120000 });
  const xml = readFileSync(path.join(dir, name.replace(/\.[^.]+$/, '.fods')), 'utf8');
  const doc = new JSDOM(xml, { contentType: 'text/xml' }).window.document;
  const tabelle = doc.getElementsByTagName('table:table')[0];
  return [...tabelle.getElementsByTagName('table:table-row')].map((reihe) => [...reihe.getElementsByTagName('table:table-cell')].flatMap((zelle) => {
    const n = Number(zelle.getAttribute('table:number-columns-repeated') || 1);
    const inhalt = {
      typ: zelle.getAttribute('office:value-type') || '',
      text: [...zelle.getElementsByTagName('text:p')].map((p) => p.textContent).join('\n'),
      wert: zelle.getAttribute('office:date-value') || zelle.getAttribute('office:value') || '',
      formel: zelle.getAttribute('table:formula') || '',
    };
    return Array.from({ length: Math.min(n, 50) }, () => inhalt);
  }));
}

/** A workbook as LibreOffice Calc writes it from a semicolon CSV read in German (dates as dates). */
export function libreOfficeArbeitsmappe(csv, name) {
  const { dir, file } = tempFile(name.replace(/\.xlsx$/, '.csv'), csv);
  execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${PROFIL}/profil`, '--infilter=CSV:59,34,76,1,,1031',
    '--convert-to', 'xlsx:Calc MS Excel 2007 XML', '--outdir', dir, file], { stdio: 'ignore', timeout: 120000 });
  return readFileSync(path.join(dir, name));
}
