'use strict';
/* global esc */
// Offers: RICH_ERLAUBT, richBereinigen, richFragmente, richFragment, RICH_BLOECKE, richKnotenText,
//   htmlToPlain, textAlsHtml.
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

// The sanitised markup of each text as a detached fragment, parsed once: a report reads every
// rich field twice (its text to compare, its runs to print), and thousands of records.
const richFragmente = new Map();

/** The sanitised markup as a detached fragment (read only); null without the sanitiser. */
function richFragment(html) {
  if (!window.DOMPurify) return null;
  const text = String(html || '');
  let fragment = richFragmente.get(text);
  if (!fragment) {
    if (richFragmente.size >= 5000) richFragmente.clear();
    fragment = window.DOMPurify.sanitize(text, { ...RICH_ERLAUBT, RETURN_DOM_FRAGMENT: true });
    richFragmente.set(text, fragment);
  }
  return fragment;
}

const RICH_BLOECKE = new Set(['P', 'DIV', 'LI', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6']);

// A node's text with a line break for every `br` and after every block.
function richKnotenText(knoten) {
  let text = '';
  for (const kind of knoten.childNodes) {
    if (kind.nodeType === 3) text += kind.nodeValue;
    else if (kind.nodeName === 'BR') text += '\n';
    else if (kind.nodeType === 1) text += richKnotenText(kind) + (RICH_BLOECKE.has(kind.nodeName) ? '\n' : '');
  }
  return text;
}

/**
 * Markup as plain text: a line break for every `br` and after every paragraph, list item and
 * heading, at most one empty line in a row. Parsed in an inert document.
 */
function htmlToPlain(html) {
  const wurzel = richFragment(html) || new DOMParser().parseFromString(`<div>${String(html || '')}</div>`, 'text/html').body.firstElementChild;
  return richKnotenText(wurzel).replace(/\u00a0/g, ' ').replace(/\n{3,}/g, '\n\n').trim();
}

/** Plain text as the editor's markup: escaped, a paragraph per line. */
function textAlsHtml(text) {
  return String(text || '').split(/\r?\n/).map((zeile) => `<p>${zeile ? esc(zeile) : '<br>'}</p>`).join('');
}
