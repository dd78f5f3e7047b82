'use strict';
// Offers: KI_KONTEXT_ZEILEN, KI_KONTEXT_BOX, kiFeldLabel, kiFeldWert, kiCtxFromForm.
// What a field's assistant is told about the form around the field: its own value and the
// filled fields of its card, dialog or form. Passwords and hidden or file inputs never.

const KI_KONTEXT_ZEILEN = 14;
const KI_KONTEXT_BOX = '.card, .panel, form, .modal, .editor, section';

/** The name a user sees for a field, in at most 60 characters. */
function kiFeldLabel(el) {
  let text = '';
  if (el.id) {
    const fuer = document.querySelector(`label[for="${el.id.replace(/["\\]/g, '\\$&')}"]`);
    if (fuer) text = fuer.textContent;
  }
  const umschliessend = !text.trim() && el.closest('label');
  if (umschliessend) {
    // The label's own words: a form field's label also holds its control, hints and buttons.
    const kopie = umschliessend.cloneNode(true);
    for (const teil of kopie.querySelectorAll('input, select, textarea, button, datalist, .field-hint, .ki-btn-row')) teil.remove();
    text = kopie.textContent;
  }
  text = text.replace(/\s+/g, ' ').trim() || el.getAttribute('placeholder') || el.getAttribute('name') || el.id || 'Feld';
  return text.replace(/\s+/g, ' ').trim().slice(0, 60);
}

// A field's value for the context, or "" when it says nothing.
function kiFeldWert(el) {
  if (el.tagName === 'SELECT') return el.selectedIndex >= 0 ? el.options[el.selectedIndex].text.trim() : '';
  if (el.type === 'checkbox' || el.type === 'radio') return el.checked ? 'ja' : '';
  const wert = String(el.value || '').trim();
  return wert.length > 200 ? `${wert.slice(0, 200)}…` : wert;
}

/** The field's value and up to 14 lines "- Label: value" of the filled fields around it. */
function kiCtxFromForm(feld) {
  const box = feld.closest(KI_KONTEXT_BOX) || feld.parentElement;
  const zeilen = [];
  for (const el of box ? box.querySelectorAll('input, select, textarea') : []) {
    if (zeilen.length >= KI_KONTEXT_ZEILEN) break;
    if (el === feld || (el.tagName === 'INPUT' && ['hidden', 'password', 'file'].includes(el.type))) continue;
    const wert = kiFeldWert(el);
    if (wert) zeilen.push(`- ${kiFeldLabel(el)}: ${wert}`);
  }
  return { aktuell: String(feld.value ?? ''), umfeld: zeilen.join('\n') };
}
