'use strict';
/* global alsText, datumText, db, zeitpunkt */
// Offers: personenEreignisseEnsureSchema, TAG_MS, NUR_DATUM, kalenderTag, isoTag, addDaysIso,
//   addMonthsIso, daysBetween, fmtDate.
// People and events: employees with their commitment and trainings, the requests of data
// subjects with their deadline, and personal data breaches with their 72-hour clock. This piece:
// their collections in the data and the calendar dates all of them count with.

/* ------------------------------------------------------------------ Schema */

/** Adds the collections of this script where a data file lacks them; replaces nothing. */
function personenEreignisseEnsureSchema() {
  for (const name of ['mitarbeiter', 'schulungen', 'auskunftsanfragen', 'vorfaelle', 'jahresberichte']) {
    if (db[name] === undefined || db[name] === null) db[name] = [];
  }
  if (db.selbstcheck === undefined || db.selbstcheck === null) db.selbstcheck = { antworten: {}, letzte_pruefung: '', notiz: '' };
}

/* ------------------------------------------------------------------ Calendar dates */
// A date text (YYYY-MM-DD) is a calendar date. It is computed as UTC midnight, so that neither
// the time zone nor a change of summer time moves it; only timestamps have a local date.

const TAG_MS = 86400000;
const NUR_DATUM = /^\d{4}-\d{2}-\d{2}$/;

function kalenderTag(wert) {
  const text = alsText(wert).trim();
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (m) {
    const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
    return d.getUTCMonth() === Number(m[2]) - 1 && d.getUTCDate() === Number(m[3]) ? d : null;
  }
  if (!/^\d{4}-\d{2}-\d{2}T/.test(text)) return null;
  const zeitpunkt = new Date(text);
  return Number.isNaN(zeitpunkt.getTime()) ? null : kalenderTag(datumText(zeitpunkt));
}

function isoTag(d) {
  return `${d.getUTCFullYear()}-${String(d.getUTCMonth() + 1).padStart(2, '0')}-${String(d.getUTCDate()).padStart(2, '0')}`;
}

/** The date `tage` calendar days after `datum`; "" for an empty or invalid date. */
function addDaysIso(datum, tage) {
  const d = kalenderTag(datum);
  if (!d || !Number.isFinite(Number(tage))) return '';
  d.setUTCDate(d.getUTCDate() + Number(tage));
  return isoTag(d);
}

/**
 * The date `monate` calendar months after `datum`; a day the target month lacks becomes its
 * last day (31 January + 1 month = 28 February, 29 in a leap year).
 */
function addMonthsIso(datum, monate) {
  const d = kalenderTag(datum);
  if (!d || !Number.isFinite(Number(monate))) return '';
  const jahr = d.getUTCFullYear();
  const monat = d.getUTCMonth() + Number(monate);
  const letzter = new Date(Date.UTC(jahr, monat + 1, 0)).getUTCDate();
  return isoTag(new Date(Date.UTC(jahr, monat, Math.min(d.getUTCDate(), letzter))));
}

/** Whole days from `a` to `b`; null when either is empty or invalid. */
function daysBetween(a, b) {
  const von = kalenderTag(a);
  const bis = kalenderTag(b);
  return von && bis ? Math.floor((bis - von) / TAG_MS) : null;
}

/** DD.MM.YYYY: a date text as itself, a timestamp by its local date; "—" when empty. */
function fmtDate(wert) {
  const text = alsText(wert).trim();
  if (text === '') return '—';
  const d = kalenderTag(text);
  if (!d) return text;
  return `${String(d.getUTCDate()).padStart(2, '0')}.${String(d.getUTCMonth() + 1).padStart(2, '0')}.${d.getUTCFullYear()}`;
}
