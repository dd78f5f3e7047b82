'use strict';
/* global aktionenAnmelden, datumAusText, datumDeutsch, dialogSchliessen, dialogZeigen, html, today,
   zweistellig */
// Offers: MONATE, WOCHENTAGE, kalenderFeld, kalenderMonat, kalenderTage, kalenderTagName,
//   kalenderInhalt, kalenderZeigen, kalenderOeffnen, kalenderUebernehmen, kalenderTaste.
// The calendar of a date field: one month of day buttons in the page's dialog. A day picked
// goes into the field as if it had been typed. From the keyboard, Alt+↓ in the field opens it
// and the arrow keys move between the days.

const MONATE = ['Januar', 'Februar', 'März', 'April', 'Mai', 'Juni', 'Juli', 'August', 'September', 'Oktober', 'November', 'Dezember'];
const WOCHENTAGE = ['Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa', 'So'];

// The field the open calendar fills, and the month it shows ({ jahr, monat } with monat 0–11).
let kalenderFeld = null;
let kalenderMonat = null;

/** A month's grid as weeks from Monday to Sunday: ISO dates, null where another month's day is. */
function kalenderTage(jahr, monat) {
  const vorlauf = (new Date(Date.UTC(jahr, monat, 1)).getUTCDay() + 6) % 7;
  const anzahl = new Date(Date.UTC(jahr, monat + 1, 0)).getUTCDate();
  const tage = [...Array(vorlauf).fill(null), ...Array.from({ length: anzahl }, (_, i) => `${jahr}-${zweistellig(monat + 1)}-${zweistellig(i + 1)}`)];
  while (tage.length % 7) tage.push(null);
  return Array.from({ length: tage.length / 7 }, (_, w) => tage.slice(w * 7, w * 7 + 7));
}

// A day's name for screen readers, holding the number it shows: "3. Dezember 2026".
function kalenderTagName(iso) {
  return `${Number(iso.slice(8))}. ${MONATE[Number(iso.slice(5, 7)) - 1]} ${iso.slice(0, 4)}`;
}

function kalenderInhalt(gewaehlt) {
  const { jahr, monat } = kalenderMonat;
  const heute = today();
  const tag = (iso) => {
    if (!iso) return html`<td></td>`;
    const klasse = `kalender-tag${iso === gewaehlt ? ' gewaehlt' : ''}${iso === heute ? ' heute' : ''}`;
    return html`<td><button type="button" class="${klasse}" data-aktion="datum.waehlen" data-iso="${iso}" aria-label="${kalenderTagName(iso)}"${iso === gewaehlt && html` aria-pressed="true"`}>${Number(iso.slice(8))}</button></td>`;
  };
  return html`<div class="kalender-kopf">
      <button type="button" class="btn btn-small" data-aktion="datum.blaettern" data-schritt="-1" aria-label="Voriger Monat" title="Voriger Monat">‹</button>
      <b aria-live="polite">${MONATE[monat]} ${jahr}</b>
      <button type="button" class="btn btn-small" data-aktion="datum.blaettern" data-schritt="1" aria-label="Nächster Monat" title="Nächster Monat">›</button></div>
    <table class="kalender"><thead><tr>${WOCHENTAGE.map((t) => html`<th scope="col">${t}</th>`)}</tr></thead>
      <tbody>${kalenderTage(jahr, monat).map((woche) => html`<tr>${woche.map(tag)}</tr>`)}</tbody></table>`;
}

/** Draws the calendar's month; the focus goes to `fokusIso`'s day, or to the control `fokus`. */
function kalenderZeigen({ fokusIso = '', fokus = '' } = {}) {
  const gewaehlt = datumAusText(kalenderFeld.value).iso || '';
  const huelle = dialogZeigen('kalenderDialog', 'Datum wählen', kalenderInhalt(gewaehlt), html`
    <button type="button" class="btn" data-aktion="datum.heute">Heute</button><span class="spacer"></span>
    <button type="button" class="btn" data-aktion="datum.schliessen">Abbrechen</button>`, { klasse: 'modal-kalender' });
  const ziel = (fokus && huelle.querySelector(fokus))
    || huelle.querySelector(`[data-iso="${fokusIso || gewaehlt}"]`)
    || huelle.querySelector(`[data-iso="${today()}"]`)
    || huelle.querySelector('.kalender-tag');
  ziel.focus();
}

/** Opens the calendar of the date field `feld` on the month of its date, else on this month. */
function kalenderOeffnen(feld) {
  if (!feld || feld.readOnly || feld.disabled) return;
  kalenderFeld = feld;
  const iso = datumAusText(feld.value).iso || today();
  kalenderMonat = { jahr: Number(iso.slice(0, 4)), monat: Number(iso.slice(5, 7)) - 1 };
  // The focus comes back to the field, not to the button, which the keyboard does not reach.
  feld.focus();
  kalenderZeigen();
}

// The day picked goes into the field as typing would put it, so the field's action stores it.
function kalenderUebernehmen(iso) {
  const feld = kalenderFeld;
  dialogSchliessen('kalenderDialog');
  kalenderFeld = null;
  if (!feld || !feld.isConnected) return;
  feld.value = datumDeutsch(iso);
  feld.dispatchEvent(new Event('input', { bubbles: true }));
  feld.dispatchEvent(new Event('change', { bubbles: true }));
}

/**
 * The calendar's keys, from the page's one key handler: Alt+↓ in a date field opens it, the
 * arrow keys move the focus by a day or a week, across months too. True when the key was used.
 */
function kalenderTaste(e) {
  const el = e.target instanceof Element ? e.target : null;
  if (!el) return false;
  if (e.altKey && e.key === 'ArrowDown' && el.matches('input[data-datum]:not([data-datum="zeit"])')) {
    kalenderOeffnen(el);
    return true;
  }
  const schritte = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
  if (!el.matches('#kalenderDialog .kalender-tag') || !(e.key in schritte) || e.altKey || e.ctrlKey) return false;
  const [jahr, monat, tag] = el.dataset.iso.split('-').map(Number);
  const d = new Date(Date.UTC(jahr, monat - 1, tag + schritte[e.key]));
  const iso = d.toISOString().slice(0, 10);
  const knopf = document.querySelector(`#kalenderDialog [data-iso="${iso}"]`);
  if (knopf) knopf.focus();
  else {
    kalenderMonat = { jahr: d.getUTCFullYear(), monat: d.getUTCMonth() };
    kalenderZeigen({ fokusIso: iso });
  }
  return true;
}

aktionenAnmelden('datum', {
  kalender(el) {
    kalenderOeffnen(el.closest('.datum-feld').querySelector('input[data-datum]'));
  },
  blaettern(el) {
    const d = new Date(Date.UTC(kalenderMonat.jahr, kalenderMonat.monat + Number(el.dataset.schritt), 1));
    kalenderMonat = { jahr: d.getUTCFullYear(), monat: d.getUTCMonth() };
    kalenderZeigen({ fokus: `[data-aktion="datum.blaettern"][data-schritt="${el.dataset.schritt}"]` });
  },
  waehlen(el) {
    kalenderUebernehmen(el.dataset.iso);
  },
  heute() {
    kalenderUebernehmen(today());
  },
  schliessen() {
    kalenderFeld = null;
    dialogSchliessen('kalenderDialog');
  },
});
