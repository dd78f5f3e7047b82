// Date fields read and write TT.MM.JJJJ, store the ISO date, and keep the record as it was when
// what is typed is no date.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { fakeHost, loadPage } from './harness.mjs';

const DATEN = {
  firma: { name: 'Datum GmbH' },
  mitarbeiter: [{ id: 'ma-0001', vorname: 'Tom', name: 'Kögl', eintritt_am: '2025-03-01' }],
  vorfaelle: [{ id: 'vf-0001', entdeckt_am: '2026-12-10T08:05', kenntnis_gf_am: '', status: 'entdeckt', _wizard_step: 1 }],
};

// The page with the editor of `editor` open, and its field `id` with the place of its message.
async function imEditor(modul, editor, id) {
  const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } }) });
  page.get('go')(modul);
  page.set('currentEditor', editor);
  page.get('render')();
  const feld = page.document.getElementById(id);
  return { page, feld, meldung: () => feld.closest('label').querySelector('[data-datum-fehler]') };
}

describe('date fields', () => {
  it('take German dates, also short ones and pasted ISO dates, and refuse impossible ones', async () => {
    const { page, feld, meldung } = await imEditor('mitarbeiter', { type: 'mitarbeiter', id: 'ma-0001' }, 'f_eintritt');
    assert.equal(feld.type, 'text');
    assert.equal(feld.value, '01.03.2025', 'the stored date in German');
    assert.equal(page.document.getElementById('f_austritt').value, '', 'an empty date shows nothing');
    const tippen = (text, art = 'input') => {
      feld.value = text;
      feld.dispatchEvent(new page.window.Event(art, { bubbles: true }));
    };
    const gespeichert = () => page.json('db.mitarbeiter[0].eintritt_am');
    for (const [text, iso] of [['01.02.2026', '2026-02-01'], ['1.2.26', '2026-02-01'], ['29.02.2028', '2028-02-29'], ['2026-12-16', '2026-12-16'], ['', '']]) {
      tippen('15.07.2024');
      tippen(text);
      assert.equal(gespeichert(), iso, text);
      tippen(text, 'change');
      assert.equal(meldung().hidden, true, `${text}: no message`);
    }
    for (const [text, fehler] of [['31.02.2026', /^Den 31\.02\.2026 gibt es nicht\. Es wurde nichts übernommen\.$/], ['29.02.2027', /^Den 29\.02\.2027 gibt es nicht/],
      ['morgen', /^Bitte das Datum als TT\.MM\.JJJJ eingeben/], ['01.13.2026', /^Den 01\.13\.2026 gibt es nicht/], ['01.02.1066', /TT\.MM\.JJJJ/]]) {
      tippen('15.07.2024');
      page.set('dirty', false);
      tippen(text);
      assert.equal(meldung().hidden, true, `${text}: no message while typing`);
      tippen(text, 'change');
      assert.equal(gespeichert(), '2024-07-15', `${text}: nothing stored`);
      assert.equal(page.get('dirty'), false, `${text}: nothing changed`);
      assert.match(meldung().textContent, fehler);
      assert.equal(meldung().hidden, false);
      assert.equal(feld.getAttribute('aria-invalid'), 'true');
    }
    tippen('16.12.2026');
    assert.equal(meldung().hidden, true, 'a date clears the message');
    assert.equal(feld.hasAttribute('aria-invalid'), false);
    page.close();
  });

  it('take a date with its time as TT.MM.JJJJ HH:MM and keep the local time', async () => {
    const { page, feld, meldung } = await imEditor('vorfaelle', { type: 'vorfall', id: 'vf-0001' }, 'v_kenntnis');
    assert.equal(page.document.getElementById('v_entdeckt').value, '10.12.2026 08:05');
    assert.equal(feld.value, '');
    const tippen = (text, art) => {
      feld.value = text;
      feld.dispatchEvent(new page.window.Event(art, { bubbles: true }));
    };
    for (const [text, wert] of [['11.12.2026 14:30', '2026-12-11T14:30'], ['1.2.26, 9:05 Uhr', '2026-02-01T09:05'], ['2026-12-12T07:00', '2026-12-12T07:00'], ['', '']]) {
      tippen(text, 'input');
      tippen(text, 'change');
      assert.equal(page.json('db.vorfaelle[0].kenntnis_gf_am'), wert, text);
      assert.equal(meldung().hidden, true, text);
    }
    for (const [text, fehler] of [['11.12.2026', /^Bitte Datum und Uhrzeit als TT\.MM\.JJJJ HH:MM/], ['11.12.2026 25:00', /^25:00 ist keine Uhrzeit/], ['30.02.2026 10:00', /^Den 30\.02\.2026 gibt es nicht/]]) {
      tippen('11.12.2026 14:30', 'input');
      tippen(text, 'input');
      tippen(text, 'change');
      assert.equal(page.json('db.vorfaelle[0].kenntnis_gf_am'), '2026-12-11T14:30', `${text}: nothing stored`);
      assert.match(meldung().textContent, fehler);
    }
    page.close();
  });
});

describe('the calendar of a date field', () => {
  const taste = (page, el, key, mehr = {}) => el.dispatchEvent(new page.window.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mehr }));
  const tage = (page) => [...page.document.querySelectorAll('#kalenderDialog tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent).join(' ').trim());

  it('shows the month of the date from Monday, puts the picked day into the record and gives the focus back', async () => {
    const { page, feld } = await imEditor('mitarbeiter', { type: 'mitarbeiter', id: 'ma-0001' }, 'f_eintritt');
    feld.closest('.datum-feld').querySelector('.datum-knopf').click();
    const dialog = page.document.getElementById('kalenderDialog');
    assert.match(dialog.querySelector('.kalender-kopf').textContent, /März 2025/);
    // 1 March 2025 is a Saturday: five empty days before it; the month ends on a Monday.
    assert.deepEqual(tage(page)[0].split(/\s+/), ['1', '2']);
    assert.equal(page.document.querySelectorAll('#kalenderDialog tbody tr:first-child td:empty').length, 5);
    assert.equal(tage(page).at(-1), '31');
    assert.equal(page.document.activeElement.dataset.iso, '2025-03-01', 'the focus on the stored day');
    assert.equal(page.document.activeElement.getAttribute('aria-pressed'), 'true');

    page.document.querySelector('[data-aktion="datum.blaettern"][data-schritt="-1"]').click();
    assert.match(page.text('#kalenderDialog .kalender-kopf'), /Februar 2025/);
    assert.equal(page.document.activeElement.dataset.schritt, '-1', 'the focus stays on the button');
    page.document.querySelector('[data-iso="2025-02-14"]').click();
    assert.equal(page.document.getElementById('kalenderDialog'), null);
    assert.equal(page.json('db.mitarbeiter[0].eintritt_am'), '2025-02-14');
    assert.equal(page.get('dirty'), true);
    const wieder = page.document.getElementById('f_eintritt');
    assert.equal(wieder.value, '14.02.2025');
    assert.equal(page.document.activeElement, wieder, 'the focus back in the field');
    page.close();
  });

  it('opens with Alt+↓, moves by day and week across months, and leaves the field as it was on Escape', async () => {
    const { page, feld } = await imEditor('mitarbeiter', { type: 'mitarbeiter', id: 'ma-0001' }, 'f_austritt');
    feld.focus();
    taste(page, feld, 'ArrowDown', { altKey: true });
    const heute = page.get('today')();
    assert.equal(page.document.activeElement.dataset.iso, heute, 'an empty field starts on today');
    const erster = `${heute.slice(0, 8)}01`;
    page.document.querySelector(`[data-iso="${erster}"]`).focus();
    taste(page, page.document.activeElement, 'ArrowLeft');
    const vortag = new Date(`${erster}T00:00:00Z`);
    vortag.setUTCDate(0);
    assert.equal(page.document.activeElement.dataset.iso, vortag.toISOString().slice(0, 10), 'the last day of the month before');
    taste(page, page.document.activeElement, 'ArrowDown');
    taste(page, page.document.activeElement, 'ArrowUp');
    assert.equal(page.document.activeElement.dataset.iso, vortag.toISOString().slice(0, 10), 'a week on and back');
    taste(page, page.document.activeElement, 'Escape');
    assert.equal(page.document.getElementById('kalenderDialog'), null);
    assert.equal(page.document.activeElement, feld);
    assert.equal(page.json('db.mitarbeiter[0].austritt_am ?? ""'), '');
    assert.equal(page.get('dirty'), false);

    taste(page, feld, 'ArrowDown', { altKey: true });
    page.document.querySelector('[data-aktion="datum.heute"]').click();
    assert.equal(page.json('db.mitarbeiter[0].austritt_am'), heute);
    page.close();
  });
});
