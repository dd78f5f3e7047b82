'use strict';
/* global APP_VERSION, arrayBufferToBase64, bibliothekLaden, browserDownload, datumDeutsch, db,
   DESKTOP_HOST, docxTitel, exportAuditEintrag, exportFehler, exportLogo, exportSchreibenUndOeffnen,
   tabelle, toast, today, ueberschrift, xmlZuText */
// Offers: PDF_SEITE, PDF_TEXTFARBE, PDF_LINKFARBE, PDF_SCHRIFT, PDF_STILE, pdfSchriftDaten,
//   PDF_ABDECKUNG, pdfZeichenBekannt, pdfHatZeichen, PDF_ERSATZ, pdfOhneAkzent, pdfZeichen,
//   pdfSchriftenLaden, pdfNeuesDokument, PDF_UEBERSCHRIFT, pdfRuns, pdfAbsaetze, zellText,
//   pdfTabelle, pdfName, pdfStil, pdfSetzen, pdfKopfUndFuss, pdfDokument, writePdfFromDocxParts.
// PDF export: lays out the same paragraph fragments the Word writer packages, on A4 pages.

const PDF_SEITE = { rand: { links: 18, rechts: 18, oben: 16, unten: 18 } };
const PDF_TEXTFARBE = [15, 23, 42];
const PDF_LINKFARBE = [37, 99, 235];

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

function pdfNeuesDokument() {
  const { jsPDF } = window.jspdf;
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
  for (const stil of PDF_STILE) {
    doc.addFileToVFS(`${PDF_SCHRIFT}-${stil}.ttf`, pdfSchriftDaten[stil]);
    doc.addFont(`${PDF_SCHRIFT}-${stil}.ttf`, PDF_SCHRIFT, stil);
  }
  doc.setFont(PDF_SCHRIFT, 'normal');
  return doc;
}

// Heading styles as the Word file sets them, in half points.
const PDF_UEBERSCHRIFT = { 1: 28, 2: 24, 3: 22 };

function pdfRuns(inhalt) {
  const runs = [];
  for (const [, run] of inhalt.matchAll(/<w:r>([\s\S]*?)<\/w:r>/g)) {
    const texte = [...run.matchAll(/<w:t\b[^>]*>([\s\S]*?)<\/w:t>/g)].map((m) => xmlZuText(m[1])).join('');
    const groesse = /<w:sz w:val="(\d+)"/.exec(run);
    runs.push({
      text: texte,
      bold: /<w:b\/>|<w:b w:val="(1|true)"\/>/.test(run),
      italic: /<w:i\/>/.test(run),
      underline: /<w:u\b/.test(run),
      link: /<w:color w:val="2563eb"\/>/i.test(run),
      size: groesse ? Number(groesse[1]) : null,
      umbruch: /<w:br\/>/.test(run) && texte === '',
    });
  }
  return runs;
}

/**
 * One layout item per paragraph (runs with their formatting, the largest size, bold, indent),
 * per table, and per run of label–value pairs (a table without a header row).
 */
function pdfAbsaetze(parts) {
  const absaetze = [];
  let paare = null;
  for (const teil of parts) {
    if (teil && Array.isArray(teil.kv)) {
      if (!paare) {
        paare = { art: 'tabelle', kopf: null, zeilen: [], breiten: [40, 60] };
        absaetze.push(paare);
      }
      paare.zeilen.push(teil.kv);
      continue;
    }
    paare = null;
    if (teil && teil.tabelle) {
      absaetze.push({ art: 'tabelle', ...teil.tabelle });
      continue;
    }
    if (teil && Array.isArray(teil.unterschriften)) {
      absaetze.push({ art: 'unterschriften', namen: teil.unterschriften });
      continue;
    }
    for (const [, inhalt] of String(teil).matchAll(/<w:p\b[^>]*>([\s\S]*?)<\/w:p>/g)) {
      const runs = pdfRuns(inhalt);
      const stufe = /<w:pStyle w:val="Heading(\d)"\/>/.exec(inhalt);
      const punkt = /<w:pStyle w:val="ListBullet"\/>/.test(inhalt);
      if (stufe) for (const r of runs) Object.assign(r, { bold: true, size: r.size || PDF_UEBERSCHRIFT[stufe[1]] });
      if (punkt && runs.length) runs[0].text = `• ${runs[0].text}`;
      const groessen = runs.map((r) => r.size).filter((x) => x);
      const einzug = /<w:ind w:left="(\d+)"/.exec(inhalt);
      absaetze.push({
        art: 'absatz',
        ueberschrift: Boolean(stufe),
        runs,
        size: groessen.length ? Math.max(...groessen) : null,
        bold: runs.some((r) => r.bold),
        indent: punkt ? 357 : einzug ? Number(einzug[1]) : 0,
      });
    }
  }
  return absaetze;
}

// A cell's text as the font prints it, its line breaks kept.
function zellText(text) {
  return String(text).split(/\r\n|[\r\n]/).map(pdfZeichen).join('\n');
}

// A table across the text width; its header row (if any) repeats on every page.
function pdfTabelle(doc, tabelle, y) {
  const { links, rechts, oben, unten } = PDF_SEITE.rand;
  const breite = doc.internal.pageSize.getWidth() - links - rechts;
  const summe = tabelle.breiten.reduce((a, b) => a + b, 0);
  const columnStyles = {};
  tabelle.breiten.forEach((b, i) => { columnStyles[i] = { cellWidth: (breite * b) / summe }; });
  if (!tabelle.kopf) columnStyles[0].fontStyle = 'bold';
  doc.autoTable({
    startY: y,
    head: tabelle.kopf ? [tabelle.kopf.map(zellText)] : undefined,
    body: tabelle.zeilen.map((z) => z.map(zellText)),
    theme: 'grid',
    margin: { left: links, right: rechts, top: oben, bottom: unten },
    styles: { font: PDF_SCHRIFT, fontSize: 9, cellPadding: 1.4, textColor: PDF_TEXTFARBE, lineColor: [203, 213, 225], lineWidth: 0.2, overflow: 'linebreak' },
    headStyles: { fillColor: [226, 232, 240], textColor: PDF_TEXTFARBE, fontStyle: 'bold' },
    showHead: 'everyPage',
    rowPageBreak: 'avoid',
    columnStyles,
  });
  return doc.lastAutoTable.finalY + 3;
}

function pdfName(fileName) {
  return `${String(fileName || 'Export').replace(/\.(docx|pdf)$/i, '') || 'Export'}.pdf`;
}

function pdfStil(run) {
  if (run.bold && run.italic) return 'bolditalic';
  if (run.bold) return 'bold';
  if (run.italic) return 'italic';
  return 'normal';
}

// Lays out every item; `flach` treats each paragraph as one run (the fallback layout).
function pdfSetzen(doc, absaetze, flach) {
  const { links, rechts, oben, unten } = PDF_SEITE.rand;
  const breite = doc.internal.pageSize.getWidth();
  const hoehe = doc.internal.pageSize.getHeight();
  const zustand = { y: oben };
  const neueSeite = () => { doc.addPage(); zustand.y = oben; };
  const x1Seite = () => breite - rechts;
  const platz = (bedarf) => { if (zustand.y + bedarf > hoehe - unten) neueSeite(); };

  const logo = exportLogo();
  if (logo) {
    try {
      const w = logo.ratio ? Math.min(46, Math.round(14 * logo.ratio)) : 34;
      doc.addImage(`data:image/${logo.ext};base64,${logo.base64}`, logo.ext === 'jpeg' ? 'JPEG' : 'PNG', breite - rechts - w, 12, w, 14);
      zustand.y = Math.max(zustand.y, 12 + 14 + 3);
    } catch (e) {
      console.warn('Logo nicht im PDF:', e);
    }
  }

  const punkt = (absatz) => (absatz && absatz.art === 'absatz' && absatz.size ? absatz.size / 2 : 10.5);
  absaetze.forEach((absatz, i) => {
    if (absatz.art === 'unterschriften') {
      platz(26);
      const luecke = 10;
      const spalte = (x1Seite() - links - luecke * (absatz.namen.length - 1)) / absatz.namen.length;
      doc.setFont(PDF_SCHRIFT, 'normal');
      doc.setFontSize(10);
      doc.setDrawColor(...PDF_TEXTFARBE);
      doc.setLineWidth(0.3);
      absatz.namen.forEach((name, n) => {
        const x = links + n * (spalte + luecke);
        doc.line(x, zustand.y + 16, x + spalte, zustand.y + 16);
        doc.text(doc.splitTextToSize(pdfZeichen(name), spalte)[0] || '', x, zustand.y + 20.5);
      });
      zustand.y += 26;
      return;
    }
    if (absatz.art === 'tabelle') {
      zustand.y = pdfTabelle(doc, absatz, zustand.y);
      doc.setFont(PDF_SCHRIFT, 'normal');
      doc.setTextColor(...PDF_TEXTFARBE);
      return;
    }
    const pt = punkt(absatz);
    const zeile = pt * 0.42;
    const x0 = links + Math.min((absatz.indent / 567) * 25.4 * 0.75, 18);
    const x1 = breite - rechts;
    doc.setFontSize(pt);
    if (pt >= 12 || absatz.ueberschrift) {
      // A heading keeps the first line of the text after it on its page.
      const folgend = absaetze[i + 1];
      platz(pt * 0.35 + zeile * 1.35 + (folgend ? punkt(folgend) * 0.42 + 1 : 0));
      zustand.y += pt * 0.35;
    }
    if (!flach && absatz.runs.length > 1) {
      let x = x0;
      for (const run of absatz.runs) {
        if (run.umbruch) {
          zustand.y += zeile;
          x = x0;
          continue;
        }
        doc.setFont(PDF_SCHRIFT, pdfStil(run));
        doc.setTextColor(...(run.link ? PDF_LINKFARBE : PDF_TEXTFARBE));
        let rest = pdfZeichen(run.text);
        while (rest.length > 0) {
          if (x1 - x < 6) {
            zustand.y += zeile;
            x = x0;
          }
          const stueck = doc.splitTextToSize(rest, x1 - x)[0] || rest;
          platz(zeile + 1);
          doc.text(stueck, x, zustand.y + zeile * 0.8);
          const w = doc.getTextWidth(stueck);
          if (run.underline || run.link) {
            doc.setLineWidth(0.15);
            doc.setDrawColor(...(run.link ? PDF_LINKFARBE : PDF_TEXTFARBE));
            doc.line(x, zustand.y + zeile * 0.8 + 0.6, x + w, zustand.y + zeile * 0.8 + 0.6);
          }
          x += w;
          rest = rest.slice(stueck.length).replace(/^\s+/, '');
          if (rest.length > 0) {
            zustand.y += zeile;
            x = x0;
          }
        }
      }
      zustand.y += zeile;
      zustand.y += zeile * 0.35;
      doc.setTextColor(...PDF_TEXTFARBE);
    } else {
      doc.setFont(PDF_SCHRIFT, absatz.bold ? 'bold' : 'normal');
      doc.setTextColor(...PDF_TEXTFARBE);
      const text = pdfZeichen(absatz.runs.map((r) => (r.umbruch ? '\n' : r.text)).join(''));
      const zeilen = text === '' ? [] : doc.splitTextToSize(text, x1 - x0);
      for (const z of zeilen) {
        platz(zeile + 1);
        doc.text(z, x0, zustand.y + zeile * 0.8);
        zustand.y += zeile;
      }
      zustand.y += zeile * 0.35;
    }
  });
}

// The company at the top of every page; title, date and "Seite X von Y" at the bottom.
function pdfKopfUndFuss(doc, titel, firma) {
  const { links, rechts } = PDF_SEITE.rand;
  const breite = doc.internal.pageSize.getWidth();
  const hoehe = doc.internal.pageSize.getHeight();
  const seiten = doc.getNumberOfPages();
  const datum = datumDeutsch(today());
  for (let i = 1; i <= seiten; i++) {
    doc.setPage(i);
    doc.setFont(PDF_SCHRIFT, 'normal');
    doc.setTextColor(100, 116, 139);
    doc.setFontSize(8);
    if (firma) doc.text(pdfZeichen(firma), breite - rechts, 9, { align: 'right' });
    doc.setDrawColor(203, 213, 225);
    doc.setLineWidth(0.2);
    doc.line(links, hoehe - 12.5, breite - rechts, hoehe - 12.5);
    doc.text(pdfZeichen(`${titel} · Stand ${datum}`), links, hoehe - 9);
    doc.text(`Seite ${i} von ${seiten}`, breite - rechts, hoehe - 9, { align: 'right' });
    doc.setFontSize(6.5);
    doc.text(pdfZeichen(`Erstellt mit Kalvera Privanto ${APP_VERSION}`), links, hoehe - 5.5);
  }
}

/** The PDF document of a fragment list; the fonts must be loaded (`pdfSchriftenLaden`). */
function pdfDokument(parts, name) {
  const absaetze = pdfAbsaetze(parts);
  let doc;
  try {
    doc = pdfNeuesDokument();
    pdfSetzen(doc, absaetze, false);
  } catch (e) {
    console.warn('PDF-Satz mit Auszeichnungen fehlgeschlagen, vereinfachter Satz:', e);
    doc = pdfNeuesDokument();
    pdfSetzen(doc, absaetze, true);
  }
  const titel = docxTitel(parts, name.replace(/\.pdf$/i, ''));
  const firma = String((db && db.firma && db.firma.name) || '').trim();
  pdfKopfUndFuss(doc, titel, firma);
  doc.setProperties({ title: titel, subject: titel, author: firma, creator: `Kalvera Privanto ${APP_VERSION}` });
  doc.setLanguage('de-DE');
  return doc;
}

/** Lays out and writes the fragments as PDF; resolves whether a file was written. */
async function writePdfFromDocxParts(parts, fileName, actionNote) {
  const name = pdfName(fileName);
  try {
    await bibliothekLaden('jspdf');
    await pdfSchriftenLaden();
  } catch (e) {
    exportFehler(e);
    return false;
  }
  const bytes = new Uint8Array(pdfDokument(parts, name).output('arraybuffer'));
  const hinweis = actionNote || 'Export';
  if (DESKTOP_HOST) {
    // The window has no browser download: a failed write is reported, never replaced.
    if (!(await exportSchreibenUndOeffnen(bytes, name, `${hinweis} (PDF): ${name}`))) return false;
  } else {
    browserDownload(bytes, name, 'application/pdf');
    toast(`PDF exportiert: ${name}`);
  }
  await exportAuditEintrag(`${actionNote || 'PDF-Export'} (PDF)`, name);
  return true;
}
