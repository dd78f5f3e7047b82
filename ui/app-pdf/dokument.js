'use strict';
/* global APP_VERSION, bibliothekLaden, browserDownload, datumDeutsch, db, DESKTOP_HOST, docxTitel,
   exportAuditEintrag, exportFehler, exportSchreibenUndOeffnen, PDF_SCHRIFT, PDF_SEITE, pdfAbsaetze,
   pdfName, pdfNeuesDokument, pdfSchriftenLaden, pdfSetzen, pdfZeichen, toast, today */
// Offers: pdfKopfUndFuss, pdfDokument, writePdfFromDocxParts.
// The PDF of a fragment list, with header, footer and properties, and its export.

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
