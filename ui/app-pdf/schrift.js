'use strict';
/* global arrayBufferToBase64 */
// Offers: PDF_SCHRIFT, PDF_STILE, pdfSchriftDaten, PDF_ABDECKUNG, pdfZeichenBekannt, pdfHatZeichen,
//   PDF_ERSATZ, pdfOhneAkzent, pdfZeichen, pdfSchriftenLaden, pdfOhneRtlSatz, pdfNeuesDokument.
// The PDF's font and the characters it can print.

// The PDF's font: IBM Plex Sans, the page's own body font, embedded (only the glyphs a
// document uses end up in the file). It covers Latin-1 and Latin Extended-A, so names such as
// "Ayşe", "Łódź" or "Čapek" are printed as written.
const PDF_SCHRIFT = 'IBMPlexSans';
const PDF_STILE = ['normal', 'bold', 'italic', 'bolditalic'];
const pdfSchriftDaten = {};

// The font's characters, as code point ranges (from its character map).
const PDF_ABDECKUNG = ('20-7e a0-17f 18f 192 1a0-1a1 1af-1b0 1cd-1dc 1fa-1ff 218-21b 237 259 2bb-2bc 2c6-2c7 2d8-2dd '
  + '300-304 306-30c 312 315 31b 323 326-328 37e 384-38a 38c 38e-3a1 3a3-3ce 400-45f 462-463 46a-46b 472-475 490-4c2 '
  + '4cf-4d9 4dc-4e9 4ee-4f9 524-525 e3f 1e80-1e85 1e9e 1ea0-1ef9 2000-200a 2010-2015 2018-201a 201c-201e 2020-2022 '
  + '2026 202f-2030 2032-2033 2039-203a 2044 2070 2074-2079 2080-2089 20a1 20a4 20a6 20a8-20ae 20b1-20b2 20b4-20b5 '
  + '20b8-20ba 20bd 20bf 2113 2116 2122 2126 212e 2150-2151 2153-215e 2190-2199 21a9-21aa 21b0-21b3 21b6-21b7 21ba-21bb '
  + '21c4 21c6 2202 2206 220f 2211-2212 2215 2219-221a 221e 222b 2236 2248 2260 2264-2265 25ca 2713 274c')
  .split(' ').map((r) => r.split('-').map((h) => parseInt(h, 16))).map(([von, bis]) => [von, bis === undefined ? von : bis]);

// Each character is looked up once: a long document repeats the same few hundred.
const pdfZeichenBekannt = new Map();

function pdfHatZeichen(code) {
  let da = pdfZeichenBekannt.get(code);
  if (da === undefined) {
    da = PDF_ABDECKUNG.some(([von, bis]) => code >= von && code <= bis);
    pdfZeichenBekannt.set(code, da);
  }
  return da;
}

// Characters the font lacks get a faithful stand-in; what has none becomes "?".
const PDF_ERSATZ = {
  '\u21d2': '=>', '\u2714': '✓', '\u2717': 'x', '\u2718': 'x', '\u2605': '*', '\u2606': '*', '\u29c9': '', '\u2715': 'x',
  '\u2011': '-', '\u00a0': ' ', '\u200b': '', '\u2028': ' ', '\u2029': ' ',
  '\u2610': '[ ]', '\u2611': '[x]', '\u2612': '[x]', '\u26a0': '!', '\u2139': 'i',
};

// A letter outside the font without its accent, else "?".
function pdfOhneAkzent(ch) {
  const basis = [...ch.normalize('NFD')].filter((c) => c.codePointAt(0) < 0x300 && c.codePointAt(0) >= 0x20).join('');
  return basis && [...basis].every((c) => pdfHatZeichen(c.codePointAt(0))) ? basis : '?';
}

function pdfZeichen(text) {
  let out = '';
  for (const ch of String(text)) {
    const code = ch.codePointAt(0);
    if (ch in PDF_ERSATZ) out += PDF_ERSATZ[ch];
    else if (ch === '\t') out += ' ';
    else if (code < 0x20) continue;
    else if (pdfHatZeichen(code)) out += ch;
    else out += pdfOhneAkzent(ch);
  }
  return out;
}

// The four styles of the font as Base64, read from the page's assets on the first PDF.
async function pdfSchriftenLaden() {
  for (const stil of PDF_STILE) {
    if (pdfSchriftDaten[stil]) continue;
    const antwort = await window.fetch(`vendor/pdf/${PDF_SCHRIFT}-${stil}.ttf`);
    if (!antwort.ok) throw new Error(`Die PDF-Schrift (${stil}) fehlt (HTTP ${antwort.status}).`);
    pdfSchriftDaten[stil] = arrayBufferToBase64(await antwort.arrayBuffer());
  }
}

// The library shapes Arabic and reorders right-to-left text on every text call; the font has
// neither script (pdfZeichen replaces such letters), so those passes would only cost time.
function pdfOhneRtlSatz(jsPDF) {
  jsPDF.API.events = jsPDF.API.events.filter(([, fn]) => fn !== jsPDF.API.processArabic && !String(fn).includes('doBidiReorder'));
}

function pdfNeuesDokument() {
  const { jsPDF } = window.jspdf;
  pdfOhneRtlSatz(jsPDF);
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true, floatPrecision: 2 });
  for (const stil of PDF_STILE) {
    doc.addFileToVFS(`${PDF_SCHRIFT}-${stil}.ttf`, pdfSchriftDaten[stil]);
    doc.addFont(`${PDF_SCHRIFT}-${stil}.ttf`, PDF_SCHRIFT, stil);
  }
  doc.setFont(PDF_SCHRIFT, 'normal');
  return doc;
}

