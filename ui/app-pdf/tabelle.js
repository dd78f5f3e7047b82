'use strict';
/* global PDF_SCHRIFT, PDF_SEITE, PDF_TEXTFARBE, pdfZeichen */
// Offers: PDF_TABELLE, zellText, pdfTabelle.
// Tables in PDFs: drawn directly, one text call a cell, as a long register has thousands of cells.

const PDF_TABELLE = {
  schrift: 9,
  zeilenfaktor: 1.15,
  innen: 1.4,
  linie: [203, 213, 225],
  kopf: [226, 232, 240],
};

// A cell's text as the font prints it, its line breaks kept.
function zellText(text) {
  return String(text).split(/\r\n|[\r\n]/).map(pdfZeichen).join('\n');
}

/**
 * A table across the text width from `y` on; returns where the text goes on. Its header row (if
 * any) is shaded and repeats on every page; a table without one has its first column bold. A row
 * moves whole to the next page where it fits there, and one taller than a page continues line by
 * line on the next.
 */
function pdfTabelle(doc, tabelle, y) {
  const { links, rechts, oben, unten } = PDF_SEITE.rand;
  const { schrift, zeilenfaktor, innen } = PDF_TABELLE;
  const breite = doc.internal.pageSize.getWidth() - links - rechts;
  const boden = doc.internal.pageSize.getHeight() - unten;
  const summe = tabelle.breiten.reduce((a, b) => a + b, 0);
  const spalten = tabelle.breiten.map((b) => (breite * b) / summe);
  const zeile = (schrift * zeilenfaktor * 25.4) / 72;
  const fett = (spalte, kopfzeile) => kopfzeile || (!tabelle.kopf && spalte === 0);

  doc.setFontSize(schrift);
  const umbrechen = (werte, kopfzeile) => spalten.map((w, i) => {
    doc.setFont(PDF_SCHRIFT, fett(i, kopfzeile) ? 'bold' : 'normal');
    const text = zellText(werte[i] === undefined || werte[i] === null ? '' : werte[i]);
    return text === '' ? [] : doc.splitTextToSize(text, w - 2 * innen);
  });
  const zeilenVon = (zellen) => Math.max(1, ...zellen.map((z) => z.length));
  const hoehe = (n) => n * zeile + 2 * innen;

  // Draws lines [ab, bis) of every cell of one row at `oberkante`; returns the row's lower edge.
  const zeichnen = (zellen, ab, bis, oberkante, kopfzeile) => {
    const h = hoehe(bis - ab);
    doc.setLineWidth(0.2);
    doc.setDrawColor(...PDF_TABELLE.linie);
    if (kopfzeile) doc.setFillColor(...PDF_TABELLE.kopf);
    doc.setTextColor(...PDF_TEXTFARBE);
    let x = links;
    zellen.forEach((z, i) => {
      doc.rect(x, oberkante, spalten[i], h, kopfzeile ? 'FD' : 'S');
      const teil = z.slice(ab, bis);
      if (teil.length) {
        doc.setFont(PDF_SCHRIFT, fett(i, kopfzeile) ? 'bold' : 'normal');
        doc.text(teil, x + innen, oberkante + innen + zeile * 0.78, { lineHeightFactor: zeilenfaktor });
      }
      x += spalten[i];
    });
    return oberkante + h;
  };

  const kopf = tabelle.kopf ? umbrechen(tabelle.kopf, true) : null;
  const kopfHoehe = kopf ? hoehe(zeilenVon(kopf)) : 0;
  const neueSeite = () => {
    doc.addPage();
    return kopf ? zeichnen(kopf, 0, zeilenVon(kopf), oben, true) : oben;
  };
  const zeilen = tabelle.zeilen.map((werte) => umbrechen(werte, false));
  // The header never stands alone at the foot of a page.
  const erste = zeilen.length ? hoehe(Math.min(zeilenVon(zeilen[0]), 3)) : 0;
  if (y + kopfHoehe + erste > boden) y = neueSeite();
  else if (kopf) y = zeichnen(kopf, 0, zeilenVon(kopf), y, true);

  for (const zellen of zeilen) {
    const n = zeilenVon(zellen);
    if (y + hoehe(n) > boden && hoehe(n) <= boden - oben - kopfHoehe) y = neueSeite();
    let ab = 0;
    while (ab < n) {
      const frei = () => Math.floor((boden - y - 2 * innen) / zeile);
      let passen = frei();
      if (passen < 1) {
        y = neueSeite();
        passen = Math.max(1, frei());
      }
      const bis = Math.min(n, ab + passen);
      y = zeichnen(zellen, ab, bis, y, false);
      ab = bis;
      if (ab < n) y = neueSeite();
    }
  }
  doc.setFont(PDF_SCHRIFT, 'normal');
  return y + 3;
}
