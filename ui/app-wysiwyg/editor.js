'use strict';
/* global bibliothekLaden, currentEditor, db, htmlToPlain, istObjekt, liste,
   richBereinigen, textAlsHtml */
// Offers: RICH_SAMMLUNGEN, richFeldKey, richPfad, richDatensatz, richGueltigesHtml, richEditoren,
//   richEditorLaden, richInhaltAusEditor, richUebernehmen, enrichTextarea, RICH_KNOEPFE,
//   richBenennen, richTextarea,
//   getEnrichedContent, setEnrichedContent, isEnriched.
// A formatting editor over a text area: the text area stays underneath, hidden, as the field
// the module saves (plain text); the editor's markup goes to the record beside it.

// The editors whose records carry rich fields, with their collections.
const RICH_SAMMLUNGEN = { verarbeitung: 'verarbeitungen', dsfa: 'dsfa', vorfall: 'vorfaelle' };

/** The key a text area's prompts and markup go by. */
function richFeldKey(ta) {
  return ta.getAttribute('name') || ta.dataset.field || (ta.id ? ta.id.replace(/^[a-z]+_/, '') : '') || 'default';
}

// Where the module keeps the text area's text in its record.
function richPfad(ta) {
  return ta.dataset.vk || ta.getAttribute('name') || ta.dataset.field || '';
}

/** The record of the open editor that a rich field belongs to, or null. */
function richDatensatz() {
  const sammlung = currentEditor && RICH_SAMMLUNGEN[currentEditor.type];
  return sammlung ? liste(db[sammlung]).find((x) => x.id === currentEditor.id) || null : null;
}

/**
 * The stored markup of a field, sanitised, when it still says what the plain field says (or the
 * plain field is empty); otherwise "" (the plain text was changed without the editor and
 * counts). The editor starts from it and the reports print it.
 */
function richGueltigesHtml(html, text) {
  const sauber = richBereinigen(html);
  const gleich = (a) => String(a || '').replace(/\s+/g, ' ').trim();
  return sauber && (gleich(text) === '' || gleich(htmlToPlain(sauber)) === gleich(text)) ? sauber : '';
}

// Each enriched text area with its editor.
const richEditoren = new WeakMap();

function richEditorLaden() {
  return Promise.all([bibliothekLaden('purify'), bibliothekLaden('quill')]);
}

// The editor's markup (its semantic form: its own keeps bullet lists as numbered ones) without
// the no-break spaces it writes for every blank, which would keep Word from wrapping the lines;
// "" for an empty editor.
function richInhaltAusEditor(quill) {
  if (quill.getText().trim() === '') return '';
  return richBereinigen(quill.getSemanticHTML().replace(/&nbsp;/g, ' ').replace(/\u00a0/g, ' '));
}

// The editor's content into the text area, as typing there would: the module's binding takes
// the text, the bridge the markup.
function richUebernehmen(ta, quill) {
  const eintrag = richEditoren.get(ta);
  const html = richInhaltAusEditor(quill);
  ta.value = quill.getText().replace(/\n{3,}/g, '\n\n').trim();
  ta.dataset.htmlValue = html;
  eintrag.eigen = true;
  try {
    ta.dispatchEvent(new Event('input', { bubbles: true }));
    ta.dispatchEvent(new Event('change', { bubbles: true }));
  } finally {
    eintrag.eigen = false;
  }
}

/**
 * Puts an editor over the text area (once; not before the editor library is loaded) and
 * returns it. It starts from the record's markup while that matches the text, else from the
 * text as text; loading it marks nothing as changed.
 */
function enrichTextarea(ta, { placeholder = '', enableAi = true } = {}) {
  if (!ta || richEditoren.has(ta)) return richEditoren.has(ta) ? richEditoren.get(ta).quill : undefined;
  if (!window.Quill || !window.DOMPurify) {
    console.warn('Der Texteditor ist nicht geladen; das Feld bleibt ein einfaches Textfeld.');
    return undefined;
  }
  const huelle = document.createElement('div');
  huelle.className = 'wysiwyg-wrap';
  huelle.dataset.field = richFeldKey(ta);
  const gastgeber = document.createElement('div');
  ta.before(huelle);
  huelle.append(gastgeber, ta);
  ta.hidden = true;
  const quill = new window.Quill(gastgeber, {
    theme: 'snow',
    placeholder: placeholder || ta.getAttribute('placeholder') || 'Text eingeben ...',
    modules: { toolbar: [['bold', 'italic', 'underline'], [{ list: 'ordered' }, { list: 'bullet' }], ['link', 'clean']] },
  });
  richBenennen(quill, ta);
  const satz = richDatensatz();
  const pfad = richPfad(ta);
  const gespeichert = satz && pfad && istObjekt(satz) ? satz[`${pfad}_html`] : '';
  const html = richGueltigesHtml(gespeichert, ta.value);
  quill.setContents(quill.clipboard.convert(html ? { html } : { text: ta.value }), 'silent');
  // Undo starts from the loaded content.
  quill.history.clear();
  ta.dataset.htmlValue = html;
  richEditoren.set(ta, { quill, eigen: false });
  quill.on('text-change', (delta, alt, quelle) => {
    if (quelle !== 'silent') richUebernehmen(ta, quill);
  });
  // A text put into the field from outside (an assistant's take-over) becomes the content.
  ta.addEventListener('input', () => {
    const eintrag = richEditoren.get(ta);
    if (eintrag.eigen) return;
    quill.setContents(quill.clipboard.convert({ html: textAlsHtml(ta.value) }), 'silent');
    richUebernehmen(ta, quill);
  });
  if (enableAi) {
    const knopf = document.createElement('button');
    knopf.type = 'button';
    knopf.className = 'wysiwyg-ki';
    knopf.title = 'KI-Vorschlag für dieses Feld (Ollama/Mistral)';
    knopf.dataset.aktion = 'wysiwyg.ki';
    knopf.textContent = '🤖 KI';
    huelle.prepend(knopf);
  }
  return quill;
}

// The toolbar's buttons and the writing area get German names, for screen readers and tooltips.
const RICH_KNOEPFE = [['.ql-bold', 'Fett'], ['.ql-italic', 'Kursiv'], ['.ql-underline', 'Unterstrichen'], ['.ql-list[value="ordered"]', 'Nummerierte Liste'],
  ['.ql-list[value="bullet"]', 'Aufzählung'], ['.ql-link', 'Link'], ['.ql-clean', 'Formatierung entfernen']];

function richBenennen(quill, ta) {
  const leiste = quill.getModule('toolbar').container;
  for (const [selektor, name] of RICH_KNOEPFE) {
    for (const knopf of leiste.querySelectorAll(selektor)) {
      knopf.setAttribute('aria-label', name);
      knopf.title = name;
    }
  }
  const label = ta.closest('label');
  const kopie = label ? label.cloneNode(true) : null;
  if (kopie) for (const teil of kopie.querySelectorAll('textarea, .wysiwyg-wrap, .field-hint, .ki-btn-row')) teil.remove();
  quill.root.setAttribute('aria-label', (kopie && kopie.textContent.trim()) || 'Text');
  quill.root.setAttribute('role', 'textbox');
  quill.root.setAttribute('aria-multiline', 'true');
  const adresse = quill.container.querySelector('.ql-tooltip input');
  if (adresse) {
    adresse.setAttribute('placeholder', 'https://');
    adresse.setAttribute('aria-label', 'Adresse des Links');
  }
}

function richTextarea(ziel) {
  return typeof ziel === 'string' ? document.querySelector(ziel) : ziel;
}

/** An enriched field's markup; for another text area its stored markup, else its text. */
function getEnrichedContent(ziel) {
  const ta = richTextarea(ziel);
  if (!ta) return '';
  if (richEditoren.has(ta)) return richInhaltAusEditor(richEditoren.get(ta).quill);
  return ta.dataset.htmlValue || ta.value || '';
}

function setEnrichedContent(ziel, html) {
  const ta = richTextarea(ziel);
  if (!ta || !richEditoren.has(ta)) return;
  const { quill } = richEditoren.get(ta);
  quill.setContents(quill.clipboard.convert({ html: richBereinigen(html) }), 'user');
}

function isEnriched(ta) {
  return richEditoren.has(ta);
}
