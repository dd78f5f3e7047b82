'use strict';
/* global zweistellig */
// Offers: DATUM_FORMAT_FEHLER, ZEIT_FORMAT_FEHLER, datumAusText, zeitAusText, zeitDeutsch,
//   datumFeldPruefen.
// Date fields show and take TT.MM.JJJJ (with a time: TT.MM.JJJJ HH:MM) whatever the system's
// language, and store the ISO date (with a time: the local "JJJJ-MM-TTTHH:MM").

const DATUM_FORMAT_FEHLER = 'Bitte das Datum als TT.MM.JJJJ eingeben, zum Beispiel 01.02.2026.';
const ZEIT_FORMAT_FEHLER = 'Bitte Datum und Uhrzeit als TT.MM.JJJJ HH:MM eingeben, zum Beispiel 01.02.2026 14:30.';

/** A typed date as { iso } ("" for an empty field), or { fehler } with the German reason. */
function datumAusText(text) {
  const t = String(text).trim();
  if (t === '') return { iso: '' };
  const deutsch = /^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})$/.exec(t);
  const iso = /^(\d{4})-(\d{2})-(\d{2})$/.exec(t);
  if (!deutsch && !iso) return { fehler: DATUM_FORMAT_FEHLER };
  const [tag, monat, jahr] = deutsch
    ? [Number(deutsch[1]), Number(deutsch[2]), Number(deutsch[3].length === 2 ? `20${deutsch[3]}` : deutsch[3])]
    : [Number(iso[3]), Number(iso[2]), Number(iso[1])];
  if (jahr < 1900 || jahr > 2999) return { fehler: DATUM_FORMAT_FEHLER };
  const d = new Date(Date.UTC(jahr, monat - 1, tag));
  if (d.getUTCMonth() !== monat - 1 || d.getUTCDate() !== tag) {
    return { fehler: `Den ${zweistellig(tag)}.${zweistellig(monat)}.${jahr} gibt es nicht. Es wurde nichts übernommen.` };
  }
  return { iso: `${jahr}-${zweistellig(monat)}-${zweistellig(tag)}` };
}

/** A typed date and time as { wert } (local "2026-02-01T14:30", "" for empty), or { fehler }. */
function zeitAusText(text) {
  const t = String(text).trim();
  if (t === '') return { wert: '' };
  const teile = /^(\S+?),?\s+(\d{1,2}):(\d{2})(?:\s*Uhr)?$/.exec(t) || /^(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2})$/.exec(t);
  if (!teile) return { fehler: ZEIT_FORMAT_FEHLER };
  const { iso, fehler } = datumAusText(teile[1]);
  if (fehler) return { fehler: fehler === DATUM_FORMAT_FEHLER ? ZEIT_FORMAT_FEHLER : fehler };
  const [stunde, minute] = [Number(teile[2]), Number(teile[3])];
  if (stunde > 23 || minute > 59) return { fehler: `${teile[2]}:${teile[3]} ist keine Uhrzeit. Es wurde nichts übernommen.` };
  return { wert: `${iso}T${zweistellig(stunde)}:${zweistellig(minute)}` };
}

/** A local "2026-02-01T14:30" as "01.02.2026 14:30"; anything else as it is. */
function zeitDeutsch(wert) {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/.exec(String(wert || ''));
  return m ? `${m[3]}.${m[2]}.${m[1]} ${m[4]}:${m[5]}` : String(wert || '');
}

/**
 * Whether the date field `el` holds a date to store. While typing, a date counts once it is whole;
 * when the field is left (`verlassen`), what is not a date is said next to it and not stored.
 */
function datumFeldPruefen(el, verlassen) {
  const { fehler } = el.dataset.datum === 'zeit' ? zeitAusText(el.value) : datumAusText(el.value);
  const meldung = el.closest('label') ? el.closest('label').querySelector('[data-datum-fehler]') : null;
  const zeigen = fehler !== undefined && verlassen;
  if (meldung && (zeigen || fehler === undefined)) {
    meldung.textContent = zeigen ? fehler : '';
    meldung.hidden = !zeigen;
  }
  if (fehler === undefined) el.removeAttribute('aria-invalid');
  else if (zeigen) el.setAttribute('aria-invalid', 'true');
  return fehler === undefined;
}
