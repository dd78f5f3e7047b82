'use strict';
/* global xmlZuText */
// Offers: PDF_UEBERSCHRIFT, pdfRuns, pdfAbsaetze.
// The Word fragments read back as layout items: paragraphs with their runs, tables, signatures.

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

