'use strict';
/* global dokumentText, pdfAbsaetze, richFragment, xmlEsc */
// Offers: richHatHtml, RICH_EINZUG, richLauf, richInline, richAbsatz, htmlToDocxRuns, pRich,
//   richAbsatzLesen.
// Rich text into Word paragraphs: bold, italic, underline, links with their address, and lists
// as indented items. The markup is sanitised and parsed in an inert document.

/** Whether a text holds markup: a "<" right before a letter, and a ">" later. */
function richHatHtml(s) {
  return typeof s === 'string' && /<[A-Za-z][\s\S]*>/.test(s);
}

// The left indent of list items, in twentieths of a point.
const RICH_EINZUG = 284;

function richLauf(text, f) {
  if (!text) return '';
  const eigenschaften = (f.bold ? '<w:b/>' : '') + (f.italic ? '<w:i/>' : '') + (f.underline && !f.link ? '<w:u w:val="single"/>' : '')
    + (f.size ? `<w:sz w:val="${Number(f.size)}"/>` : '') + (f.link ? '<w:color w:val="2563eb"/><w:u w:val="single"/>' : '');
  return `<w:r>${eigenschaften ? `<w:rPr>${eigenschaften}</w:rPr>` : ''}<w:t xml:space="preserve">${xmlEsc(dokumentText(text))}</w:t></w:r>`;
}

// The runs of a node's inline content in the format inherited so far.
function richInline(knoten, f, runs) {
  if (knoten.nodeType === 3) {
    const text = knoten.nodeValue.replace(/[\s\u00a0]+/g, ' ');
    if (text.trim() || text === ' ') runs.push(richLauf(text, f));
    return;
  }
  if (knoten.nodeType !== 1) return;
  const name = knoten.nodeName;
  if (name === 'BR') {
    runs.push('<w:r><w:br/></w:r>');
    return;
  }
  if (name === 'A') {
    const text = knoten.textContent.replace(/[\s\u00a0]+/g, ' ').trim();
    const href = knoten.getAttribute('href') || '';
    runs.push(richLauf(text, { ...f, link: true }));
    if (href && href !== text) runs.push(richLauf(` (${href})`, f));
    return;
  }
  const neu = { ...f };
  if (name === 'STRONG' || name === 'B') neu.bold = true;
  if (name === 'EM' || name === 'I') neu.italic = true;
  if (name === 'U') neu.underline = true;
  for (const kind of knoten.childNodes) richInline(kind, neu, runs);
}

const richAbsatz = (runs, einzug = false) => `<w:p>${einzug ? `<w:pPr><w:ind w:left="${RICH_EINZUG}"/></w:pPr>` : ''}${runs.join('')}</w:p>`;

/** Word paragraphs of rich text (or of plain text, as one paragraph); "" for nothing. */
function htmlToDocxRuns(html, { bold = false, size = null } = {}) {
  const quelle = String(html ?? '');
  if (quelle.trim() === '') return '';
  const basis = { bold, italic: false, underline: false, size };
  if (!richHatHtml(quelle)) return richAbsatz([richLauf(quelle, basis)]);
  const wurzel = richFragment(quelle);
  if (!wurzel) return richAbsatz([richLauf(quelle.replace(/<[^>]*>/g, ''), basis)]);
  const absaetze = [];
  for (const kind of wurzel.childNodes) {
    if (kind.nodeType === 3) {
      const text = kind.nodeValue.replace(/[\s\u00a0]+/g, ' ').trim();
      if (text) absaetze.push(richAbsatz([richLauf(text, basis)]));
      continue;
    }
    if (kind.nodeType !== 1) continue;
    const name = kind.nodeName;
    if (name === 'UL' || name === 'OL') {
      const punkte = [...kind.children].filter((c) => c.nodeName === 'LI');
      punkte.forEach((li, i) => {
        const runs = [richLauf(name === 'UL' ? '• ' : `${i + 1}. `, basis)];
        for (const k of li.childNodes) richInline(k, basis, runs);
        absaetze.push(richAbsatz(runs, true));
      });
    } else if (name === 'BR') {
      absaetze.push(richAbsatz([]));
    } else {
      const runs = [];
      for (const k of (/^(P|DIV|H[1-6])$/.test(name) ? kind.childNodes : [kind])) richInline(k, basis, runs);
      if (runs.length || /^(P|DIV|H[1-6])$/.test(name)) absaetze.push(richAbsatz(runs));
    }
  }
  return absaetze.join('');
}

/** One report fragment of a text: rich text as its paragraphs, plain text as one. */
function pRich(quelle, bold, size) {
  if (String(quelle ?? '').trim() === '') return '<w:p><w:r><w:t xml:space="preserve"></w:t></w:r></w:p>';
  return htmlToDocxRuns(quelle, { bold: Boolean(bold), size: size || null });
}

// The PDF writer reads a paragraph back with its own reader.
function richAbsatzLesen(xml) {
  return pdfAbsaetze([xml]);
}
