'use strict';
/* global arbeitsTakt, bibliothekLaden, FREIGABE_LANGE_ARBEIT_MS */
// Offers: TABELLE_ZELLE_GRENZE, TABELLE_FORMEL_ANFANG, tabelleXml, tabelleZeilenBauen,
//   tabelleSpalte, tabelleSerien, tabelleLeerzeichenHalten, tabelleZelleXml, tabelleGeteilteTexte,
//   tabelleBreite, TABELLE_STUECK, tabelleSammler, tabelleBlattXml, xlsxSchreiben, csvFeld,
//   csvSchreiben.
// Registers as spreadsheets: an Office Open XML workbook and the CSV that German Excel opens by a
// double click. A sheet is { name, spalten: [{ titel, art }], zeilen }: `art` "text", "zahl" or
// "datum" (YYYY-MM-DD, shown as TT.MM.JJJJ); every other value is text, never a formula.

// The most characters a cell holds in Excel.
const TABELLE_ZELLE_GRENZE = 32767;
// A text that begins so would be taken for a formula by a spreadsheet reading CSV.
const TABELLE_FORMEL_ANFANG = /^[=+\-@\t\r]/;

/** Text for XML: escaped, and without the control characters XML cannot carry. */
function tabelleXml(text) {
  const roh = String(text);
  // eslint-disable-next-line no-control-regex -- these are the characters XML forbids
  if (!/[&<>"\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/.test(roh)) return roh;
  return roh
    // eslint-disable-next-line no-control-regex -- these are the characters XML forbids
    .replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g, '')
    .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** The rows of a sheet from `eintraege`, one by `zeile` each, made in pieces between frames. */
async function tabelleZeilenBauen(eintraege, zeile) {
  const zeilen = [];
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (const eintrag of eintraege) {
    if (takt.faellig()) await takt.freigeben();
    zeilen.push(zeile(eintrag));
  }
  return zeilen;
}

/** The column letters of the zero-based index `n`: 0 → A, 25 → Z, 26 → AA. */
function tabelleSpalte(n) {
  let name = '';
  for (let i = n + 1; i > 0; i = Math.floor((i - 1) / 26)) name = String.fromCharCode(65 + ((i - 1) % 26)) + name;
  return name;
}

/** A calendar date's serial number in the 1900 date system, or null for anything else. */
function tabelleSerien(tag) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(tag || ''));
  if (!m) return null;
  const ms = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return Number.isNaN(ms) ? null : (ms - Date.UTC(1899, 11, 30)) / 86400000;
}

// Whether a cell's text needs its spaces kept: XML would drop them at its ends and in breaks.
function tabelleLeerzeichenHalten(text) {
  const leer = (code) => code === 32 || code === 9 || code === 10 || code === 13;
  return leer(text.charCodeAt(0)) || leer(text.charCodeAt(text.length - 1)) || text.includes('\n');
}

// A cell of text `text` (never empty), its text kept in `geteilt` (tabelleGeteilteTexte).
// Style 1 is the bold header, style 2 a date.
function tabelleZelleXml(ort, text, art, kopf, geteilt) {
  if (!kopf && art === 'zahl' && Number.isFinite(Number(text)) && text.trim() !== '') return `<c r="${ort}"><v>${Number(text)}</v></c>`;
  const serie = !kopf && art === 'datum' ? tabelleSerien(text) : null;
  if (serie !== null) return `<c r="${ort}" s="2"><v>${serie}</v></c>`;
  // A shared string is text: a spreadsheet never evaluates it.
  const kurz = text.length > TABELLE_ZELLE_GRENZE ? text.slice(0, TABELLE_ZELLE_GRENZE) : text;
  return `<c r="${ort}" t="s"${kopf ? ' s="1"' : ''}><v>${geteilt.nummer(kurz)}</v></c>`;
}

/**
 * The workbook's texts, each kept once, as Excel keeps them: a register repeats its statuses,
 * legal bases and categories row after row. `nummer(text)` gives a text's place, `bytes()` the
 * part that lists them.
 */
function tabelleGeteilteTexte() {
  const nummern = new Map();
  const eintraege = tabelleSammler();
  let zellen = 0;
  return {
    nummer(text) {
      zellen += 1;
      let n = nummern.get(text);
      if (n === undefined) {
        n = nummern.size;
        nummern.set(text, n);
        eintraege.add(`<si><t${tabelleLeerzeichenHalten(text) ? ' xml:space="preserve"' : ''}>${tabelleXml(text)}</t></si>`);
      }
      return n;
    },
    bytes() {
      eintraege.add('</sst>');
      return eintraege.bytes('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        + `<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="${zellen}" uniqueCount="${nummern.size}">`);
    },
  };
}

// The longest line of a cell's text.
function tabelleBreite(text) {
  return text.includes('\n') ? Math.max(...text.split('\n').map((t) => t.length)) : text.length;
}

// How many characters are gathered before they are encoded.
const TABELLE_STUECK = 1 << 16;

/**
 * Text gathered as UTF-8 bytes a piece at a time, so that a long sheet never becomes one string
 * (joining and encoding that at once would hold the window). `bytes(vorn)` gives everything,
 * led by `vorn`, in one array.
 */
function tabelleSammler() {
  const kodierer = new TextEncoder();
  const stuecke = [];
  let puffer = '';
  const leeren = () => {
    if (puffer) stuecke.push(kodierer.encode(puffer));
    puffer = '';
  };
  return {
    add(text) {
      puffer += text;
      if (puffer.length >= TABELLE_STUECK) leeren();
    },
    bytes(vorn = '') {
      leeren();
      stuecke.unshift(kodierer.encode(vorn));
      const alle = new Uint8Array(stuecke.reduce((n, s) => n + s.length, 0));
      let ort = 0;
      for (const stueck of stuecke) {
        alle.set(stueck, ort);
        ort += stueck.length;
      }
      return alle;
    },
  };
}

/** The sheet's XML as UTF-8 bytes, made in pieces between which the window draws; its texts go to `geteilt`. */
async function tabelleBlattXml({ spalten, zeilen }, geteilt) {
  const anzahl = zeilen.length + 1;
  const orte = spalten.map((_, i) => tabelleSpalte(i));
  // Widths from the longest line of each column's content, within limits.
  const breiten = spalten.map((s) => (s.art === 'datum' ? 10 : 0));
  const reihen = tabelleSammler();
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (let r = 0; r < anzahl; r++) {
    if (takt.faellig()) await takt.freigeben();
    const z = r ? zeilen[r - 1] : spalten.map((s) => s.titel);
    let reihe = `<row r="${r + 1}">`;
    for (let i = 0; i < spalten.length; i++) {
      const wert = z[i];
      // An empty cell is left out.
      if (wert === null || wert === undefined || wert === '') continue;
      const text = String(wert);
      if (r === 0 || spalten[i].art !== 'datum') breiten[i] = Math.max(breiten[i], Math.min(60, tabelleBreite(text)));
      reihe += tabelleZelleXml(`${orte[i]}${r + 1}`, text, spalten[i].art, r === 0, geteilt);
    }
    reihen.add(`${reihe}</row>`);
  }
  const letzte = tabelleSpalte(Math.max(0, spalten.length - 1));
  reihen.add(`</sheetData><autoFilter ref="A1:${letzte}${anzahl}"/></worksheet>`);
  return reihen.bytes('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    + '<sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
    + `<cols>${breiten.map((b, i) => `<col min="${i + 1}" max="${i + 1}" width="${Math.min(60, Math.max(8, b)) + 2}" customWidth="1"/>`).join('')}</cols>`
    + '<sheetData>');
}

/** The workbook of `blaetter` as bytes. */
async function xlsxSchreiben(blaetter) {
  await bibliothekLaden('jszip');
  const zip = new window.JSZip();
  const namen = blaetter.map((b, i) => tabelleXml(String(b.name || `Tabelle${i + 1}`).replace(/[[\]:*?/\\]/g, ' ').slice(0, 31)));
  zip.file('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
    + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    + '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
    + '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    + `${blaetter.map((_, i) => `<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`).join('')}</Types>`);
  zip.file('_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>');
  zip.file('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    + `<sheets>${namen.map((n, i) => `<sheet name="${n}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('')}</sheets>`
    + `<definedNames>${blaetter.map((b, i) => `<definedName name="_xlnm._FilterDatabase" localSheetId="${i}" hidden="1">'${namen[i].replace(/'/g, "''")}'!$A$1:$${tabelleSpalte(Math.max(0, b.spalten.length - 1))}$${b.zeilen.length + 1}</definedName>`).join('')}</definedNames></workbook>`);
  zip.file('xl/_rels/workbook.xml.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    + `${blaetter.map((_, i) => `<Relationship Id="rId${i + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet${i + 1}.xml"/>`).join('')}`
    + `<Relationship Id="rId${blaetter.length + 1}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>`
    + `<Relationship Id="rId${blaetter.length + 2}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>`);
  zip.file('xl/styles.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    + '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    + '<numFmts count="1"><numFmt numFmtId="164" formatCode="DD.MM.YYYY"/></numFmts>'
    + '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
    + '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
    + '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
    + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    + '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
    + '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
    + '<cellStyles count="1"><cellStyle name="Standard" xfId="0" builtinId="0"/></cellStyles></styleSheet>');
  // A sheet goes in as bytes: the archive packs them as they are.
  const geteilt = tabelleGeteilteTexte();
  for (const [i, b] of blaetter.entries()) zip.file(`xl/worksheets/sheet${i + 1}.xml`, await tabelleBlattXml(b, geteilt));
  zip.file('xl/sharedStrings.xml', geteilt.bytes());
  // The fastest level: a register's text packs well at any, and the writing takes half the time.
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE', compressionOptions: { level: 1 } });
}

/** One CSV field: a formula-like text behind an apostrophe, quoted where it needs to be. */
function csvFeld(wert, art) {
  let text = wert === null || wert === undefined ? '' : String(wert);
  if (art === 'datum' && tabelleSerien(text) !== null) text = text.split('-').reverse().join('.');
  else if (art === 'zahl' && Number.isFinite(Number(text)) && text.trim() !== '') text = text.replace('.', ',');
  else if (TABELLE_FORMEL_ANFANG.test(text)) text = `'${text}`;
  return /[;"\r\n]|^\s|\s$/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

/**
 * The sheet as CSV for German Excel: UTF-8 with byte order mark, ";" between fields, CRLF. The
 * window draws between pieces of a long sheet.
 */
async function csvSchreiben({ spalten, zeilen }) {
  const reihen = tabelleSammler();
  reihen.add(`${spalten.map((s) => csvFeld(s.titel, 'text')).join(';')}\r\n`);
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (const z of zeilen) {
    if (takt.faellig()) await takt.freigeben();
    reihen.add(`${spalten.map((s, i) => csvFeld(z[i], s.art)).join(';')}\r\n`);
  }
  return reihen.bytes('\uFEFF');
}
