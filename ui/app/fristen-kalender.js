'use strict';
/* global APP_VERSION, datumDeutsch, FRISTEN_QUELLEN, fristTagPlus */
// Offers: ICS_ZEILENENDE, icsText, icsFalten, icsUtc, icsTag, icsEreignis, fristenIcs.
// The deadlines as an iCalendar file (RFC 5545) that Outlook, Thunderbird and other calendars
// import: one all-day event a deadline (a breach's at its instant), each with a reminder the
// day before, and a UID that stays the same, so that a second import updates the events.

const ICS_ZEILENENDE = '\r\n';

/** A TEXT value: backslash, semicolon, comma and line breaks escaped. */
function icsText(wert) {
  return String(wert ?? '').replace(/\\/g, '\\\\').replace(/;/g, '\\;').replace(/,/g, '\\,').replace(/\r\n|\r|\n/g, '\\n');
}

/** A content line folded at 75 octets, never inside a UTF-8 sequence; continuations begin with a space. */
function icsFalten(zeile) {
  const kodierer = new TextEncoder();
  const teile = [];
  let aktuell = '';
  let oktette = 0;
  for (const zeichen of zeile) {
    const laenge = kodierer.encode(zeichen).length;
    const grenze = teile.length === 0 ? 75 : 74;
    if (oktette + laenge > grenze) {
      teile.push(aktuell);
      aktuell = '';
      oktette = 0;
    }
    aktuell += zeichen;
    oktette += laenge;
  }
  teile.push(aktuell);
  return teile.join(`${ICS_ZEILENENDE} `);
}

/** An instant as UTC date-time: 20261217T093000Z. */
function icsUtc(wann) {
  return new Date(wann).toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
}

/** A calendar date (YYYY-MM-DD) as DATE value, `tage` later. */
function icsTag(tag, tage = 0) {
  return fristTagPlus(tag, tage).replace(/-/g, '');
}

function icsEreignis(e, stempel, firma) {
  const quelle = (FRISTEN_QUELLEN.find(([key]) => key === e.quelle) || [e.quelle, e.quelle])[1];
  const wann = e.zeitpunkt
    ? `Frist: ${datumDeutsch(e.faellig)}, ${new Date(e.zeitpunkt).toLocaleTimeString('de-DE', { hour: '2-digit', minute: '2-digit' })} Uhr`
    : `Fällig am ${datumDeutsch(e.faellig)}`;
  const termin = e.zeitpunkt
    ? [`DTSTART:${icsUtc(e.zeitpunkt)}`, `DTEND:${icsUtc(Date.parse(e.zeitpunkt) + 30 * 60000)}`]
    : [`DTSTART;VALUE=DATE:${icsTag(e.faellig)}`, `DTEND;VALUE=DATE:${icsTag(e.faellig, 1)}`];
  return [
    'BEGIN:VEVENT', `UID:${icsText(`${e.quelle}-${e.id}-${e.art}@privanto`)}`, `DTSTAMP:${stempel}`, ...termin,
    `SUMMARY:${icsText(e.titel)}`, `DESCRIPTION:${icsText(`${quelle} – ${wann}${firma ? ` – ${firma}` : ''}`)}`,
    `CATEGORIES:${icsText(quelle)}`, 'TRANSP:TRANSPARENT',
    'BEGIN:VALARM', 'ACTION:DISPLAY', `DESCRIPTION:${icsText(e.titel)}`, 'TRIGGER:-P1D', 'END:VALARM', 'END:VEVENT',
  ];
}

/** The deadlines `eintraege` as the text of an iCalendar file, stamped with `jetzt`. */
function fristenIcs(eintraege, { firma = '', jetzt = new Date() } = {}) {
  const stempel = icsUtc(jetzt);
  const zeilen = [
    'BEGIN:VCALENDAR', 'VERSION:2.0', `PRODID:-//Kalvera UG//Kalvera Privanto ${APP_VERSION}//DE`, 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH',
    `X-WR-CALNAME:${icsText(`Fristen${firma ? ` ${firma}` : ''}`)}`,
    ...eintraege.flatMap((e) => icsEreignis(e, stempel, firma)), 'END:VCALENDAR',
  ];
  return zeilen.map(icsFalten).join(ICS_ZEILENENDE) + ICS_ZEILENENDE;
}
