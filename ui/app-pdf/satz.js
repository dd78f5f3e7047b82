'use strict';
/* global exportLogo, PDF_SCHRIFT, pdfTabelle, pdfZeichen */
// Offers: PDF_SEITE, PDF_TEXTFARBE, PDF_LINKFARBE, pdfName, pdfStil, pdfSetzen.
// Lays out the items on A4 pages.

const PDF_SEITE = { rand: { links: 18, rechts: 18, oben: 16, unten: 18 } };
const PDF_TEXTFARBE = [15, 23, 42];
const PDF_LINKFARBE = [37, 99, 235];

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
    // Run by run where the runs differ, or where the one run is italic, underlined or a link.
    const einzeln = absatz.runs.length === 1 && (absatz.runs[0].italic || absatz.runs[0].underline || absatz.runs[0].link);
    if (!flach && (absatz.runs.length > 1 || einzeln)) {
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

