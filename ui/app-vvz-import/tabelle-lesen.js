'use strict';
/* global arbeitsTakt, bibliothekLaden, FREIGABE_LANGE_ARBEIT_MS */
// Offers: TABELLE_IMPORT_GRENZE, TABELLE_XML_GRENZE, tabelleTextDekodieren, csvTrenner,
//   CSV_APOSTROPH, csvLesen, xlsxDatumsFormat, xlsxSerieAlsTag, xmlLesen, xmlKinder, XML_ZEICHEN,
//   xmlText, XML_EIN_LAUF, xmlTextLauf, xmlTextLaeufe, XML_WERT, xmlTagSuchen, xmlElement,
//   xlsxAttribute, xlsxSpalte, ZIP_EINGABE_STUECK, zipTeilText, xlsxLesen, tabelleDateiLesen.
// Reading a spreadsheet the user chose: the cells of its first sheet as text, row by row.
// Nothing in it is ever evaluated: a formula counts by the value it was last saved with.

// The largest file taken, and the largest part of a workbook unpacked (a small archive may
// unpack to gigabytes).
const TABELLE_IMPORT_GRENZE = 20 * 1024 * 1024;
const TABELLE_XML_GRENZE = 200 * 1024 * 1024;

/** UTF-8 (with or without byte order mark); what is not UTF-8 is read as Windows-1252. */
function tabelleTextDekodieren(bytes) {
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    text = new TextDecoder('windows-1252').decode(bytes);
  }
  return text.replace(/^\uFEFF/, '');
}

/** The separator of a CSV text: the one of ";", "," and tab found most often outside quotes in its first line. */
function csvTrenner(text) {
  const zaehler = { ';': 0, ',': 0, '\t': 0 };
  let inAnfuehrung = false;
  for (const zeichen of text.slice(0, 65536)) {
    if (zeichen === '"') inAnfuehrung = !inAnfuehrung;
    else if (!inAnfuehrung && (zeichen === '\n' || zeichen === '\r')) break;
    else if (!inAnfuehrung && zeichen in zaehler) zaehler[zeichen] += 1;
  }
  return [';', '\t', ','].reduce((best, t) => (zaehler[t] > zaehler[best] ? t : best), ';');
}

// A leading apostrophe that kept a formula-like text from being evaluated.
const CSV_APOSTROPH = /^'(?=[=+\-@\t\r])/;

/**
 * The rows of a CSV text by RFC 4180: quoted fields may hold separators, quotes ("") and line
 * breaks; text after a closing quote is kept, an open quote runs to the end. A leading apostrophe
 * that kept a formula-like text from being evaluated is dropped. Fields are cut out of the text
 * whole, and the window draws between pieces of a long file.
 */
async function csvLesen(text) {
  const trenner = csvTrenner(text).charCodeAt(0);
  const n = text.length;
  // Where the unquoted part of a field from `i` ends: a separator, a line break or the end.
  const feldEnde = (i) => {
    let j = i;
    while (j < n) {
      const c = text.charCodeAt(j);
      if (c === trenner || c === 10 || c === 13) break;
      j += 1;
    }
    return j;
  };
  const zeilen = [];
  let zeile = [];
  let rest = '';
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (let i = 0; i < n;) {
    let feld;
    let j;
    if (text.charCodeAt(i) === 34) {
      const teile = [];
      j = i + 1;
      for (;;) {
        const zu = text.indexOf('"', j);
        if (zu < 0) {
          teile.push(text.slice(j));
          j = n;
          break;
        }
        teile.push(text.slice(j, zu));
        j = zu + 1;
        if (text.charCodeAt(j) !== 34) break;
        teile.push('"');
        j += 1;
      }
      const ende = feldEnde(j);
      teile.push(text.slice(j, ende));
      feld = teile.join('');
      j = ende;
    } else {
      j = feldEnde(i);
      feld = text.slice(i, j);
    }
    if (feld.charCodeAt(0) === 39) feld = feld.replace(CSV_APOSTROPH, '');
    if (j >= n) {
      rest = feld;
      break;
    }
    zeile.push(feld);
    i = j + 1;
    if (text.charCodeAt(j) !== trenner) {
      if (text.charCodeAt(j) === 13 && text.charCodeAt(i) === 10) i += 1;
      zeilen.push(zeile);
      zeile = [];
      if (takt.faellig()) await takt.freigeben();
    }
  }
  if (rest !== '' || zeile.length > 0) {
    zeile.push(rest);
    zeilen.push(zeile);
  }
  return zeilen;
}

/** Whether a number format shows a date: a built-in date format, or day or year (German T, J) outside quotes. */
function xlsxDatumsFormat(id, code) {
  if ((id >= 14 && id <= 17) || id === 22) return true;
  if (!code || /^(general|standard)$/i.test(code)) return false;
  return /[dyjt]/i.test(code.replace(/"[^"]*"|\\.|\[[^\]]*\]/g, ''));
}

/** A date cell's serial number as a calendar date (YYYY-MM-DD), in the 1900 or the 1904 system. */
function xlsxSerieAlsTag(serie, system1904) {
  const tage = Math.floor(Number(serie) + 1e-7) + (system1904 ? 1462 : 0);
  return new Date(Date.UTC(1899, 11, 30) + tage * 86400000).toISOString().slice(0, 10);
}

function xmlLesen(text, teil) {
  const dokument = new DOMParser().parseFromString(text, 'application/xml');
  if (dokument.getElementsByTagName('parsererror').length > 0) throw new Error(`Die Arbeitsmappe ist beschädigt (${teil} unlesbar).`);
  return dokument;
}

// Elements by their local name, whatever prefix the writer used for the namespace.
const xmlKinder = (knoten, name) => Array.from(knoten.getElementsByTagNameNS('*', name));

const XML_ZEICHEN = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

/** An XML text's content with its references resolved. */
function xmlText(roh) {
  if (!roh.includes('&')) return roh;
  return roh.replace(/&(?:#x([0-9a-fA-F]+)|#(\d+)|(lt|gt|amp|quot|apos));/g, (_, hex, dez, name) => {
    if (name) return XML_ZEICHEN[name];
    const code = hex ? parseInt(hex, 16) : Number(dez);
    return code <= 0x10ffff ? String.fromCodePoint(code) : '';
  });
}

// A string item of one plain run, as most writers make them.
const XML_EIN_LAUF = /^(?:<(?:\w+:)?(?:si|is)\b[^>]*>)?<(?:\w+:)?t\b[^>]*>([^<]*)<\/(?:\w+:)?t>(?:<\/(?:\w+:)?(?:si|is)>)?$/;

// The text of a string item (<si>, <is>): its runs' texts, without phonetic guides.
const xmlTextLauf = (inhalt) => {
  const einfach = XML_EIN_LAUF.exec(inhalt);
  return einfach ? xmlText(einfach[1]) : xmlTextLaeufe(inhalt);
};
const xmlTextLaeufe = (inhalt) => xmlText(inhalt.replace(/<(\w+:)?rPh\b[\s\S]*?<\/(\w+:)?rPh>/g, '')
  .replace(/<(\w+:)?t\b[^>]*\/>/g, '').match(/<(?:\w+:)?t\b[^>]*>[\s\S]*?<\/(?:\w+:)?t>/g)?.map((t) => t.replace(/^<[^>]*>|<[^>]*>$/g, '')).join('') ?? '');

// Sheet parts are read as text, a row at a time, by the positions of their tags, so that a
// large sheet is read quickly and in pieces between which the window draws; the small parts
// (workbook, relations, styles) by DOMParser.
const XML_WERT = /<(?:\w+:)?v\b[^>]*>([\s\S]*?)<\/(?:\w+:)?v>/;

/** Where the next start tag `name` ("<row", "<x:c") begins in `text` from `von`, or -1. */
function xmlTagSuchen(text, name, von) {
  for (let i = text.indexOf(name, von); i >= 0; i = text.indexOf(name, i + 1)) {
    // The name ends there: whitespace, "/" or ">" follows.
    const folgt = text.charCodeAt(i + name.length);
    if (folgt <= 32 || folgt === 47 || folgt === 62) return i;
  }
  return -1;
}

/**
 * The element whose start tag `name` begins at `anfang`: its attribute text, its content ("" for
 * an empty one) and where it ends; null when it has no end.
 */
function xmlElement(text, anfang, name, schluss) {
  const tagEnde = text.indexOf('>', anfang);
  if (tagEnde < 0) return null;
  if (text.charCodeAt(tagEnde - 1) === 47) return { attribute: text.slice(anfang + name.length, tagEnde - 1), inhalt: '', ende: tagEnde + 1 };
  const zu = text.indexOf(schluss, tagEnde);
  if (zu < 0) return null;
  return { attribute: text.slice(anfang + name.length, tagEnde), inhalt: text.slice(tagEnde + 1, zu), ende: zu + schluss.length };
}

/** A cell's or row's attributes r, s and t from its attribute text (quoted as writers quote them, "…"). */
function xlsxAttribute(text) {
  const werte = { r: '', s: '', t: '' };
  for (let i = 0, gleich = text.indexOf('="'); gleich > 0; gleich = text.indexOf('="', i)) {
    const ende = text.indexOf('"', gleich + 2);
    if (ende < 0) break;
    // A one-letter name stands right after the whitespace before it.
    const name = text[gleich - 1];
    if ((name === 'r' || name === 's' || name === 't') && text.charCodeAt(gleich - 2) <= 32) werte[name] = text.slice(gleich + 2, ende);
    i = ende + 1;
  }
  return werte;
}

/** The zero-based column of a cell reference ("B7" → 1); `sonst` for a cell without one. */
function xlsxSpalte(ort, sonst) {
  let spalte = 0;
  let i = 0;
  for (; i < ort.length; i++) {
    const zeichen = ort.charCodeAt(i);
    if (zeichen < 65 || zeichen > 90) break;
    spalte = spalte * 26 + zeichen - 64;
  }
  return i ? spalte - 1 : sonst;
}

// The packed bytes given to the engine's inflater at a time: a few milliseconds of its work.
const ZIP_EINGABE_STUECK = 32 * 1024;

/**
 * A workbook part's text, unpacked by the engine (DecompressionStream) when the part is
 * deflated, as nearly all are: far quicker than the archive library's own inflater. It is fed
 * in pieces and decoded as it comes, and the window draws in between. Null when it unpacks to
 * more than the limit, whatever size the archive claims.
 */
async function zipTeilText(datei) {
  const daten = datei._data;
  // Decoded by the engine: the archive's own decoder is far slower.
  const dekodierer = new TextDecoder('utf-8');
  if (!daten || !daten.compression || daten.compression.magic !== '\x08\x00' || !ArrayBuffer.isView(daten.compressedContent)) {
    return dekodierer.decode(await datei.async('uint8array'));
  }
  const gepackt = daten.compressedContent;
  const strom = new DecompressionStream('deflate-raw');
  const schreiber = strom.writable.getWriter();
  const leser = strom.readable.getReader();
  const gelesen = (async () => {
    const texte = [];
    let laenge = 0;
    for (let stueck = await leser.read(); !stueck.done; stueck = await leser.read()) {
      laenge += stueck.value.length;
      if (laenge > TABELLE_XML_GRENZE) {
        leser.cancel().catch(() => undefined);
        return null;
      }
      texte.push(dekodierer.decode(stueck.value, { stream: true }));
    }
    texte.push(dekodierer.decode());
    return texte.join('');
  })();
  try {
    const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
    for (let ort = 0; ort < gepackt.length; ort += ZIP_EINGABE_STUECK) {
      await schreiber.write(gepackt.subarray(ort, ort + ZIP_EINGABE_STUECK));
      if (takt.faellig()) await takt.freigeben();
    }
    await schreiber.close();
  } catch {
    // A damaged part, or one cut off at the limit: the reader says which.
  }
  return gelesen;
}

/** The first sheet of an XLSX workbook as rows of text; dates as YYYY-MM-DD. */
async function xlsxLesen(bytes) {
  await bibliothekLaden('jszip');
  let zip;
  try {
    zip = await window.JSZip.loadAsync(bytes);
  } catch {
    throw new Error('Die Datei ist keine lesbare Excel-Arbeitsmappe (XLSX).');
  }
  const text = async (pfad) => {
    const datei = zip.file(pfad.replace(/^\//, ''));
    if (!datei) return null;
    // The archive's own record of the size, before anything is unpacked.
    if (datei._data && datei._data.uncompressedSize > TABELLE_XML_GRENZE) throw new Error('Die Arbeitsmappe ist zu groß zum Einlesen.');
    let inhalt;
    try {
      inhalt = await zipTeilText(datei);
    } catch {
      throw new Error('Die Arbeitsmappe ist beschädigt (ein Teil lässt sich nicht entpacken).');
    }
    if (inhalt === null) throw new Error('Die Arbeitsmappe ist zu groß zum Einlesen.');
    return inhalt;
  };
  const teil = async (pfad) => {
    const inhalt = await text(pfad);
    return inhalt === null ? null : xmlLesen(inhalt, pfad);
  };
  const mappe = await teil('xl/workbook.xml');
  const blatt = mappe && xmlKinder(mappe, 'sheet')[0];
  if (!blatt) throw new Error('Die Datei ist keine Excel-Arbeitsmappe (keine Tabelle gefunden).');
  const system1904 = xmlKinder(mappe, 'workbookPr').some((w) => ['1', 'true'].includes(w.getAttribute('date1904')));
  const rid = blatt.getAttributeNS('http://schemas.openxmlformats.org/officeDocument/2006/relationships', 'id');
  const bezuege = await teil('xl/_rels/workbook.xml.rels');
  const ziel = bezuege && xmlKinder(bezuege, 'Relationship').find((r) => r.getAttribute('Id') === rid);
  const pfad = ziel ? ziel.getAttribute('Target') : 'worksheets/sheet1.xml';
  const blattXml = await text(pfad.startsWith('/') ? pfad : `xl/${pfad}`);
  if (blattXml === null || !/<(\w+:)?worksheet\b/.test(blattXml)) throw new Error('Die Arbeitsmappe ist beschädigt (Tabellenblatt fehlt).');
  const texte = await text('xl/sharedStrings.xml');
  const geteilt = texte ? (texte.match(/<(?:\w+:)?si\b[^>]*>[\s\S]*?<\/(?:\w+:)?si>|<(?:\w+:)?si\b[^>]*\/>/g) || []).map(xmlTextLauf) : [];
  const stile = await teil('xl/styles.xml');
  const formate = new Map(stile ? xmlKinder(stile, 'numFmt').map((f) => [Number(f.getAttribute('numFmtId')), f.getAttribute('formatCode')]) : []);
  const xfs = stile ? xmlKinder(stile, 'cellXfs').flatMap((x) => xmlKinder(x, 'xf')) : [];
  const datumsStil = xfs.map((xf) => {
    const id = Number(xf.getAttribute('numFmtId') || 0);
    return xlsxDatumsFormat(id, formate.get(id));
  });
  // The prefix the sheet gives the spreadsheet namespace ("x:"), as its rows carry it.
  const praefix = (/<(\w+:)?row[\s/>]/.exec(blattXml) || [])[1] || '';
  const [zeileAuf, zeileZu, zelleAuf, zelleZu] = [`<${praefix}row`, `</${praefix}row>`, `<${praefix}c`, `</${praefix}c>`];
  const zeilen = [];
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (let anfang = xmlTagSuchen(blattXml, zeileAuf, 0); anfang >= 0;) {
    const reihe = xmlElement(blattXml, anfang, zeileAuf, zeileZu);
    if (!reihe) break;
    const nummer = Number(xlsxAttribute(reihe.attribute).r) || zeilen.length + 1;
    while (zeilen.length < nummer - 1) zeilen.push([]);
    const zellen = [];
    const { inhalt: reiheInhalt } = reihe;
    for (let z = xmlTagSuchen(reiheInhalt, zelleAuf, 0); z >= 0;) {
      const zelle = xmlElement(reiheInhalt, z, zelleAuf, zelleZu);
      if (!zelle) break;
      const { inhalt } = zelle;
      const { r: ort, t: typ, s: stil } = xlsxAttribute(zelle.attribute);
      const spalte = xlsxSpalte(ort, zellen.length);
      let wertText;
      if (typ === 'inlineStr') wertText = xmlTextLauf(inhalt);
      else {
        const wert = xmlText((XML_WERT.exec(inhalt) || [])[1] || '');
        wertText = wert;
        if (typ === 's') wertText = geteilt[Number(wert)] ?? '';
        else if (typ === 'b') wertText = wert === '1' ? 'Ja' : 'Nein';
        else if ((typ === 'n' || typ === '') && wert !== '' && datumsStil[Number(stil)]) wertText = xlsxSerieAlsTag(wert, system1904);
      }
      while (zellen.length < spalte) zellen.push('');
      zellen[spalte] = wertText;
      z = xmlTagSuchen(reiheInhalt, zelleAuf, zelle.ende);
    }
    zeilen.push(zellen);
    anfang = xmlTagSuchen(blattXml, zeileAuf, reihe.ende);
    if (takt.faellig()) await takt.freigeben();
  }
  return zeilen;
}

/**
 * The rows of the chosen file: a workbook by its bytes (a ZIP archive), otherwise a CSV by
 * its name. Anything else, an empty file or one above the limit is refused with the reason.
 */
async function tabelleDateiLesen(bytes, name) {
  if (bytes.length === 0) throw new Error('Die Datei ist leer.');
  if (bytes.length > TABELLE_IMPORT_GRENZE) throw new Error('Die Datei ist zu groß (höchstens 20 MB).');
  if (bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04) return xlsxLesen(bytes);
  if (!/\.(csv|txt)$/i.test(name)) throw new Error('Die Datei ist keine Tabelle: bitte eine Excel-Arbeitsmappe (.xlsx) oder eine CSV-Datei wählen.');
  const text = tabelleTextDekodieren(bytes);
  // eslint-disable-next-line no-control-regex -- a text file holds no NUL
  if (/\u0000/.test(text)) throw new Error('Die Datei ist keine lesbare CSV-Datei.');
  return csvLesen(text);
}
