'use strict';
/* global esc */
// Offers: RICH_ERLAUBT, richBereinigen, htmlToPlain, textAlsHtml.
// Rich text as the program keeps it: paragraphs, line breaks, bold, italic, underline, lists and
// links to the web or to an e-mail address. Every markup that reaches the editor, the record or
// a document passes through the sanitiser first.

const RICH_ERLAUBT = {
  ALLOWED_TAGS: ['p', 'br', 'strong', 'b', 'em', 'i', 'u', 'ol', 'ul', 'li', 'a'],
  ALLOWED_ATTR: ['href'],
  ALLOWED_URI_REGEXP: /^(?:https?:|mailto:)/i,
};

/** Markup with only the allowed elements and links; "" while the sanitiser is not loaded. */
function richBereinigen(html) {
  if (!window.DOMPurify || typeof html !== 'string' || html.trim() === '') return '';
  return window.DOMPurify.sanitize(html, RICH_ERLAUBT);
}

/**
 * Markup as plain text: a line break for every `br` and after every paragraph, list item and
 * heading, at most one empty line in a row. Parsed in an inert document.
 */
function htmlToPlain(html) {
  const dokument = new DOMParser().parseFromString(`<div>${String(html || '')}</div>`, 'text/html');
  const wurzel = dokument.body.firstElementChild;
  for (const br of wurzel.querySelectorAll('br')) br.replaceWith('\n');
  for (const block of wurzel.querySelectorAll('p, div, li, h1, h2, h3, h4, h5, h6')) block.append('\n');
  return wurzel.textContent.replace(/\u00a0/g, ' ').replace(/\n{3,}/g, '\n\n').trim();
}

/** Plain text as the editor's markup: escaped, a paragraph per line. */
function textAlsHtml(text) {
  return String(text || '').split(/\r?\n/).map((zeile) => `<p>${zeile ? esc(zeile) : '<br>'}</p>`).join('');
}
