'use strict';
/* global APP_VERSION, DESKTOP_HOST, invoke, dbDirArg, toast, arrayBufferToBase64, browserDownload, exportAuditEintrag, exportLogo */
// PDF export: lays out the same paragraph fragments the Word writer packages, on A4 pages.

const PDF_SEITE = { rand: { links: 18, rechts: 18, oben: 16, unten: 18 } };
const PDF_TEXTFARBE = [15, 23, 42];
const PDF_LINKFARBE = [37, 99, 235];

// Helvetica of the PDF's standard fonts covers Windows-1252. Other characters get a faithful
// stand-in; what has none becomes "?" rather than garbage.
const PDF_ERSATZ = {
  '\u2192': '->', '\u2190': '<-', '\u2194': '<->', '\u21d2': '=>', '\u2264': '<=', '\u2265': '>=', '\u2260': '!=',
  '\u2713': 'v', '\u2714': 'v', '\u2717': 'x', '\u2718': 'x', '\u2605': '*', '\u2606': '*', '\u29c9': '', '\u2715': 'x',
  '\u2212': '-', '\u2011': '-', '\u2010': '-', '\u00a0': ' ', '\u202f': ' ', '\u2009': ' ', '\u200b': '', '\u2028': ' ', '\u2029': ' ',
  '\u2610': '[ ]', '\u2611': '[x]', '\u2612': '[x]', '\u26a0': '!', '\u2139': 'i',
};
const PDF_CP1252 = new Set('\u20ac\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u017d\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u017e\u0178');

// A letter outside the font without its accent ("č" becomes "c"), else "?".
function pdfOhneAkzent(ch) {
  const basis = [...ch.normalize('NFD')].filter((c) => c.codePointAt(0) < 0x300 && c.codePointAt(0) >= 0x20).join('');
  return basis && [...basis].every((c) => c.codePointAt(0) <= 0xff) ? basis : '?';
}

function pdfZeichen(text) {
  let out = '';
  for (const ch of String(text)) {
    const code = ch.codePointAt(0);
    if ((code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff) || PDF_CP1252.has(ch)) out += ch;
    else if (ch in PDF_ERSATZ) out += PDF_ERSATZ[ch];
    else if (ch === '\t') out += ' ';
    else if (code < 0x20) continue;
    else out += pdfOhneAkzent(ch);
  }
  return out;
}

function pdfEntities(s) {
  return s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&amp;/g, '&');
}

/** One layout item per paragraph: runs with their formatting, the largest size, bold, indent. */
function pdfAbsaetze(parts) {
  const absaetze = [];
  for (const teil of parts) {
    for (const [, inhalt] of String(teil).matchAll(/<w:p\b[^>]*>([\s\S]*?)<\/w:p>/g)) {
      const runs = [];
      for (const [, run] of inhalt.matchAll(/<w:r>([\s\S]*?)<\/w:r>/g)) {
        const texte = [...run.matchAll(/<w:t\b[^>]*>([\s\S]*?)<\/w:t>/g)].map((m) => pdfEntities(m[1])).join('');
        const groesse = /<w:sz w:val="(\d+)"/.exec(run);
        const eintrag = {
          text: texte,
          bold: /<w:b\/>|<w:b w:val="(1|true)"\/>/.test(run),
          italic: /<w:i\/>/.test(run),
          underline: /<w:u\b/.test(run),
          link: /<w:color w:val="2563eb"\/>/i.test(run),
          size: groesse ? Number(groesse[1]) : null,
          umbruch: /<w:br\/>/.test(run) && texte === '',
        };
        runs.push(eintrag);
      }
      const groessen = runs.map((r) => r.size).filter((x) => x);
      const einzug = /<w:ind w:left="(\d+)"/.exec(inhalt);
      absaetze.push({
        runs,
        size: groessen.length ? Math.max(...groessen) : null,
        bold: runs.some((r) => r.bold),
        indent: einzug ? Number(einzug[1]) : 0,
      });
    }
  }
  return absaetze;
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

  for (const absatz of absaetze) {
    const pt = absatz.size ? Math.round(absatz.size / 2) : 11;
    const zeile = pt * 0.42;
    const x0 = links + Math.min((absatz.indent / 567) * 25.4 * 0.75, 18);
    const x1 = breite - rechts;
    doc.setFontSize(pt);
    if (pt >= 12) {
      platz(6);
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
        doc.setFont('helvetica', pdfStil(run));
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
      doc.setFont('helvetica', absatz.bold ? 'bold' : 'normal');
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
  }
}

function pdfFusszeilen(doc, name) {
  const { links, rechts } = PDF_SEITE.rand;
  const breite = doc.internal.pageSize.getWidth();
  const hoehe = doc.internal.pageSize.getHeight();
  const seiten = doc.getNumberOfPages();
  for (let i = 1; i <= seiten; i++) {
    doc.setPage(i);
    doc.setFont('helvetica', 'normal');
    doc.setFontSize(8);
    doc.setTextColor(100, 116, 139);
    doc.text(pdfZeichen(`Privanto v${APP_VERSION}  -  ${name.replace(/\.pdf$/i, '')}`), links, hoehe - 8);
    doc.text(`Seite ${i} / ${seiten}`, breite - rechts, hoehe - 8, { align: 'right' });
  }
}

/** The PDF document of a fragment list. */
function pdfDokument(parts, name) {
  const { jsPDF } = window.jspdf;
  const absaetze = pdfAbsaetze(parts);
  let doc;
  try {
    doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
    pdfSetzen(doc, absaetze, false);
  } catch (e) {
    console.warn('PDF-Satz mit Auszeichnungen fehlgeschlagen, vereinfachter Satz:', e);
    doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
    pdfSetzen(doc, absaetze, true);
  }
  pdfFusszeilen(doc, name);
  return doc;
}

async function writePdfFromDocxParts(parts, fileName, actionNote) {
  if (!window.jspdf || typeof window.jspdf.jsPDF !== 'function') {
    window.alert('Die PDF-Bibliothek ist nicht geladen. Es wurde nichts geschrieben.');
    return;
  }
  const name = pdfName(fileName);
  const bytes = new Uint8Array(pdfDokument(parts, name).output('arraybuffer'));
  const hinweis = actionNote || 'Export';
  if (DESKTOP_HOST) {
    try {
      const pfad = await invoke('write_export', dbDirArg({ subdir: 'exports', name, b64: arrayBufferToBase64(bytes) }));
      toast(`${hinweis} (PDF): ${name}`);
      invoke('open_path', { path: pfad }).catch((e) => console.warn('PDF konnte nicht geöffnet werden:', e));
    } catch (e) {
      console.warn('PDF konnte nicht gespeichert werden:', e);
      browserDownload(bytes, name, 'application/pdf');
      toast(`PDF exportiert (Browser): ${name}`);
    }
  } else {
    browserDownload(bytes, name, 'application/pdf');
    toast(`PDF exportiert: ${name}`);
  }
  await exportAuditEintrag(`${actionNote || 'PDF-Export'} (PDF)`, name);
}
