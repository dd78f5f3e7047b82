'use strict';
/* global aktionenAnmelden, browserDownload, currentEditor: writable, currentModule: writable,
   datumDeutsch, datumText, dateiSubjekt, DESKTOP_HOST, exportAuditEintrag,
   exportSchreibenUndOeffnen, firmenName, formFeld, FRISTEN_QUELLEN, fristenAktuell,
   fristenGemerktGilt, fristenIcs, fristenStufenZahlen, fristTagPlus, go, html, invoke, karte,
   kachel, listenSeite, render, statusTag, today, weitereTreffer */
// Offers: FRISTEN_HORIZONTE, FRISTEN_STUFEN, FRISTEN_ERINNERUNG_TAGE, FRISTEN_SCHALTER,
//   fristenFilter, fristenGefiltert, fristStufeTag, renderFristen, fristenZahlGezeigt,
//   fristenZahlGeplant, fristenZahlHtml, fristenUeberfaellig, fristenZahlNachziehen,
//   fristenErinnerungText, fristenBenachrichtigungAn, fristenErinnern, fristenKalenderExportieren.
// The page of every dated duty, its calendar file, and the reminder when the program starts.

const FRISTEN_HORIZONTE = [['ueberfaellig', 'Überfällig'], ['14', 'Nächste 14 Tage'], ['90', 'Nächste 90 Tage'], ['alle', 'Alle']];
// A level's words and the dashboard's traffic-light colour.
const FRISTEN_STUFEN = { ueberfaellig: ['überfällig', 'red'], heute: ['heute fällig', 'orange'], bald: ['bald fällig', 'yellow'], spaeter: ['später', 'green'] };
const FRISTEN_ERINNERUNG_TAGE = 3;
// This workstation's switch for the desktop notification at start ("aus" turns it off).
const FRISTEN_SCHALTER = 'privanto_fristen_benachrichtigung';

const fristenFilter = { quelle: '', horizont: '90' };

function fristenGefiltert(eintraege, filter = fristenFilter, heute = today()) {
  const bis = /^\d+$/.test(filter.horizont) ? fristTagPlus(heute, Number(filter.horizont)) : '';
  return eintraege.filter((e) => (!filter.quelle || e.quelle === filter.quelle)
    && (filter.horizont === 'alle' || e.stufe === 'ueberfaellig' || (filter.horizont !== 'ueberfaellig' && e.faellig <= bis)));
}

function fristStufeTag(e) {
  const [text, farbe] = FRISTEN_STUFEN[e.stufe];
  return statusTag(text, farbe);
}

function renderFristen(c) {
  const zahlen = fristenStufenZahlen();
  const zahl = (stufe) => zahlen[stufe];
  const gezeigt = fristenGefiltert(fristenAktuell());
  const quelle = (key) => (FRISTEN_QUELLEN.find(([k]) => k === key) || [key, key])[1];
  const zeilen = listenSeite('fristenWeitere', gezeigt).map((e) => html`<tr class="clickable" data-aktion="fristen.oeffnen" data-modul="${e.ziel.modul}" data-typ="${e.ziel.typ}" data-id="${e.ziel.id}">
    <td class="nowrap">${datumDeutsch(e.faellig)}${e.zeitpunkt && html`<div class="note small">${new Date(e.zeitpunkt).toLocaleTimeString('de-DE', { hour: '2-digit', minute: '2-digit' })} Uhr</div>`}</td>
    <td>${fristStufeTag(e)}</td><td>${quelle(e.quelle)}</td><td><button type="button" class="row-link" data-aktion="fristen.oeffnen" data-modul="${e.ziel.modul}" data-typ="${e.ziel.typ}" data-id="${e.ziel.id}">${e.titel}</button></td></tr>`);
  const filter = html`<div class="filter-row">
    ${formFeld({ label: 'Bereich', id: 'fristenQuelle', wert: fristenFilter.quelle, optionen: [['', 'Alle Bereiche'], ...FRISTEN_QUELLEN], eingabe: 'fristen.filter', attr: 'data-filter', pfad: 'quelle' })}
    ${formFeld({ label: 'Zeitraum', id: 'fristenHorizont', wert: fristenFilter.horizont, optionen: FRISTEN_HORIZONTE, eingabe: 'fristen.filter', attr: 'data-filter', pfad: 'horizont' })}</div>`;
  const tabelle = gezeigt.length === 0
    ? html`<div class="empty"><h4>Keine Fristen in diesem Zeitraum</h4><p class="note">Wählen Sie einen längeren Zeitraum oder einen anderen Bereich.</p></div>`
    : html`<div class="table-wrap"><table class="tbl" id="fristenTabelle"><thead><tr><th>Fällig</th><th>Stand</th><th>Bereich</th><th>Aufgabe</th></tr></thead><tbody>${zeilen}</tbody></table></div>
      ${weitereTreffer('fristenWeitere', gezeigt.length)}`;
  c.innerHTML = String(html`<div class="page-head"><h2>Fristen &amp; Termine</h2><p>Alle datierten Pflichten des Unternehmens auf einen Blick, nach Fälligkeit sortiert.</p></div>
    <div class="tiles">${kachel({ titel: 'Überfällig', wert: zahl('ueberfaellig'), unter: 'sofort erledigen', klasse: 'val-crit', immer: true })}
      ${kachel({ titel: 'Heute', wert: zahl('heute'), unter: 'heute fällig', klasse: 'val-warn', immer: true })}
      ${kachel({ titel: 'Nächste 14 Tage', wert: zahl('bald'), unter: 'bald fällig', klasse: 'val-warn', immer: true })}
      ${kachel({ titel: 'Später', wert: zahl('spaeter'), unter: 'geplant', klasse: 'val-ok', immer: true })}</div>
    ${karte('Fristen', html`${filter}${tabelle}`, { kopf: html`<button type="button" class="btn" id="btnFristenIcs" data-aktion="fristen.kalender">Als Kalender exportieren (.ics)</button>` })}`);
}

// The sidebar's count of overdue deadlines. Once the data has changed, collecting the list anew
// takes a large company tens of milliseconds: the sidebar then keeps the count it showed, and
// the list is collected after the frame that shows the change and the one after it, so that it
// never lengthens the drawing of a new page; the count follows. The first count is drawn at once.
let fristenZahlGezeigt = null;
let fristenZahlGeplant = false;

const fristenZahlHtml = (zahl) => zahl > 0 && html`<span class="sb-badge" title="${zahl} überfällig">${zahl}</span>`;

function fristenUeberfaellig() {
  if (fristenZahlGezeigt === null || fristenGemerktGilt()) fristenZahlGezeigt = fristenStufenZahlen().ueberfaellig;
  else if (!fristenZahlGeplant) {
    fristenZahlGeplant = true;
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(fristenZahlNachziehen, 0)));
  }
  return fristenZahlGezeigt;
}

function fristenZahlNachziehen() {
  fristenZahlGeplant = false;
  fristenZahlGezeigt = fristenStufenZahlen().ueberfaellig;
  const knopf = document.querySelector('#sidebar [data-modul="fristen"]');
  if (!knopf) return;
  knopf.querySelector('.sb-badge')?.remove();
  const zahl = fristenZahlHtml(fristenZahlGezeigt);
  if (zahl) knopf.insertAdjacentHTML('beforeend', String(zahl));
}

/** The reminder's words, or "" when nothing is overdue or due within three days. */
function fristenErinnerungText(eintraege, heute = today()) {
  const grenze = fristTagPlus(heute, FRISTEN_ERINNERUNG_TAGE);
  const ueber = eintraege.filter((e) => e.stufe === 'ueberfaellig').length;
  const bald = eintraege.filter((e) => e.stufe !== 'ueberfaellig' && e.faellig <= grenze).length;
  const teile = [];
  if (ueber) teile.push(`${ueber} ${ueber === 1 ? 'Frist' : 'Fristen'} überfällig`);
  if (bald) teile.push(`${bald}${ueber ? '' : ` ${bald === 1 ? 'Frist' : 'Fristen'}`} in den nächsten ${FRISTEN_ERINNERUNG_TAGE} Tagen`);
  return teile.join(', ');
}

function fristenBenachrichtigungAn() {
  try {
    return window.localStorage.getItem(FRISTEN_SCHALTER) !== 'aus';
  } catch {
    return true;
  }
}

/** At start: the notice under the top bar and, when switched on, one desktop notification. */
function fristenErinnern() {
  const text = fristenErinnerungText(fristenAktuell());
  const hinweis = document.getElementById('fristenHinweis');
  if (!text || !hinweis) return;
  hinweis.innerHTML = String(html`<span>${text}</span> — <button type="button" class="row-link" id="btnFristenAnsehen" data-aktion="fristen.ansehen">Fristen ansehen</button>`);
  hinweis.hidden = false;
  if (DESKTOP_HOST && fristenBenachrichtigungAn()) {
    invoke('benachrichtigen', { titel: 'Kalvera Privanto: Fristen', text }).catch((e) => console.warn('Keine Benachrichtigung:', e));
  }
}

async function fristenKalenderExportieren() {
  const firma = firmenName();
  const name = `Fristen_${dateiSubjekt(firma)}_${datumText(new Date())}.ics`;
  const bytes = new TextEncoder().encode(fristenIcs(fristenAktuell(), { firma }));
  if (!DESKTOP_HOST) {
    browserDownload(bytes, name, 'text/calendar');
    return;
  }
  if (!(await exportSchreibenUndOeffnen(bytes, name, `Kalender exportiert: ${name}`))) return;
  await exportAuditEintrag('Fristen als Kalender exportiert', name);
}

aktionenAnmelden('fristen', {
  filter(el) {
    fristenFilter[el.dataset.filter] = el.value;
    render();
  },
  oeffnen(el) {
    const { modul, typ, id } = el.dataset;
    if (typ && id) {
      currentModule = modul;
      currentEditor = { type: typ, id };
      render();
    } else {
      go(modul);
    }
  },
  ansehen() {
    document.getElementById('fristenHinweis').hidden = true;
    go('fristen');
  },
  kalender: () => fristenKalenderExportieren(),
});
