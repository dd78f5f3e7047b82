'use strict';
/* global alsText, avName, avPruefungFaellig, datenStand, datumText, db, hookVorhanden, istObjekt,
   leer, liste, loeschPlan, spaet, vvzName */
// Offers: FRISTEN_QUELLEN, FRISTEN_BALD_TAGE, fristTagPlus, fristStufe, fristZwoelfMonateNach,
//   fristDatum, fristenSammeln, fristenGemerkt, fristenSchluessel, fristenGemerktGilt,
//   fristenAktuell, fristenStufenZahlen.
// Every dated duty of the company in one list: each deadline as its own module reckons it, so
// that this list and the module's page never disagree. Nothing here is stored.

const FRISTEN_QUELLEN = [
  ['anfrage', 'Betroffenenanfrage'], ['vorfall', 'Vorfall (72 Stunden)'], ['schulung', 'Schulung'],
  ['verpflichtung', 'Verpflichtung'], ['av', 'AV-Prüfung'], ['loeschung', 'Löschung'], ['leitlinie', 'Leitlinie'],
  ['dsb_meldung', 'DSB-Meldung'], ['jahresbericht', 'Jahresbericht'], ['selbstcheck', 'Selbstcheck'],
];

// "bald": due within this many days.
const FRISTEN_BALD_TAGE = 14;

/** The calendar date `tage` days after the date `tag` (YYYY-MM-DD). */
function fristTagPlus(tag, tage) {
  const [j, m, t] = tag.split('-').map(Number);
  const d = new Date(Date.UTC(j, m - 1, t + tage));
  return d.toISOString().slice(0, 10);
}

/**
 * "ueberfaellig", "heute", "bald" (within 14 days, up to `baldBis`) or "spaeter" for a due date
 * as of `heute`.
 */
function fristStufe(faellig, heute, baldBis = fristTagPlus(heute, FRISTEN_BALD_TAGE)) {
  if (faellig < heute) return 'ueberfaellig';
  if (faellig === heute) return 'heute';
  return faellig <= baldBis ? 'bald' : 'spaeter';
}

// The day twelve months after a date: the other side of the processors' register rule
// (checked before the day twelve months ago counts as due).
function fristZwoelfMonateNach(tag) {
  const [j, m, t] = tag.split('-').map(Number);
  return datumText(new Date(j + 1, m - 1, t));
}

const fristDatum = (wert) => (/^\d{4}-\d{2}-\d{2}$/.test(alsText(wert).trim()) ? alsText(wert).trim() : '');

/**
 * The company's dated duties as of `jetzt`: { quelle, id, art, titel, faellig, zeitpunkt, stufe,
 * ziel }, `faellig` a calendar date, `zeitpunkt` the instant of a breach's deadline, `ziel` the
 * module and record to open. Closed, answered and ended things are not in it.
 */
function fristenSammeln(daten = db, jetzt = new Date()) {
  const heute = datumText(jetzt);
  const baldBis = fristTagPlus(heute, FRISTEN_BALD_TAGE);
  const eintraege = [];
  const neu = (quelle, id, art, titel, faellig, ziel, stufe = fristStufe(faellig, heute, baldBis), zeitpunkt = '') => {
    eintraege.push({ quelle, id: String(id), art, titel, faellig, zeitpunkt, stufe, ziel });
  };
  if (hookVorhanden('anfrageWirksameFrist')) {
    const [offen, frist] = [spaet('anfrageOffen'), spaet('anfrageWirksameFrist')];
    for (const a of liste(daten.auskunftsanfragen)) {
      if (!offen(a)) continue;
      const faellig = fristDatum(frist(a).datum);
      const name = istObjekt(a.absender) && !leer(a.absender.name) ? alsText(a.absender.name) : alsText(a.betroffener);
      if (faellig) neu('anfrage', a.id, 'antwort', `Antwort auf die Anfrage ${name || a.id}`, faellig, { modul: 'auskunft', typ: 'anfrage', id: a.id });
    }
  }
  if (hookVorhanden('vorfallCountdown')) {
    for (const v of liste(daten.vorfaelle)) {
      const entschieden = ['ja', 'nein', 'nicht_erforderlich'].includes(v.meldung_aufsicht);
      if (!spaet('vorfallOffen')(v) || entschieden || spaet('vorfallGemeldet')(v)) continue;
      const uhr = spaet('vorfallCountdown')(v, jetzt);
      if (!uhr.deadline) continue;
      const ende = new Date(uhr.deadline);
      neu('vorfall', v.id, 'meldung', `Meldung an die Aufsichtsbehörde: ${alsText(v.beschreibung).slice(0, 80) || v.id}`, datumText(ende),
        { modul: 'vorfaelle', typ: 'vorfall', id: v.id }, uhr.ueberzogen ? 'ueberfaellig' : fristStufe(datumText(ende), heute, baldBis), uhr.deadline);
    }
  }
  if (hookVorhanden('mitLetztenSchulungen')) {
    const [maName, naechste, verpflichtungOffen] = [spaet('maName'), spaet('naechsteSchulung'), spaet('verpflichtungOffen')];
    spaet('mitLetztenSchulungen')(() => {
      for (const ma of spaet('mitarbeiterAktiv')()) {
        const name = maName(ma) || ma.id;
        const ziel = { modul: 'mitarbeiter', typ: 'mitarbeiter', id: ma.id };
        neu('schulung', ma.id, 'schulung', `Datenschutzschulung: ${name}`, naechste(ma) || heute, ziel);
        if (verpflichtungOffen(ma)) neu('verpflichtung', ma.id, 'verpflichtung', `Verpflichtung auf die Vertraulichkeit: ${name}`, fristDatum(ma.eintritt_am) || heute, ziel);
      }
    });
  }
  for (const a of liste(daten.avs)) {
    if (a.status === 'beendet') continue;
    const geprueft = fristDatum(a.pruefdatum);
    const faellig = geprueft ? fristZwoelfMonateNach(geprueft) : heute;
    neu('av', a.id, 'pruefung', `Prüfung des Auftragsverarbeiters ${avName(a)}`, faellig, { modul: 'adv', typ: 'av', id: a.id },
      avPruefungFaellig(a, jetzt) && faellig < heute ? 'ueberfaellig' : fristStufe(faellig, heute, baldBis));
  }
  const jahr = jetzt.getFullYear();
  const plan = loeschPlan(jahr).find((p) => p.jahr === jahr);
  for (const z of plan ? plan.zeilen : []) {
    neu('loeschung', `${z.v.id}-${alsText(z.regel.key || z.regel.datenart)}`, 'loeschung', `Löschung: ${alsText(z.regel.datenart)} (${vvzName(z.v)})`,
      `${z.faellig}-12-31`, { modul: 'loeschkonzept', typ: '', id: z.v.id });
  }
  const f = istObjekt(daten.firma) ? daten.firma : {};
  const gueltig = istObjekt(f.leitlinien) ? fristDatum(f.leitlinien.gueltig_bis) : '';
  if (gueltig) neu('leitlinie', 'leitlinie', 'gueltig', 'Die Datenschutz-Leitlinie läuft ab', gueltig, { modul: 'leitlinien', typ: '', id: '' });
  const dsb = istObjekt(f.dsb) ? f.dsb : {};
  if ((f.dsb_meldung_status === 'offen' || f.dsb_meldung_status === undefined) && dsb.typ !== 'keiner') {
    neu('dsb_meldung', 'dsb', 'meldung', 'Meldung des Datenschutzbeauftragten an die Aufsichtsbehörde', heute, { modul: 'organisation', typ: '', id: '' });
  }
  const ende = `${jahr}-03-31`;
  if (heute > ende && !liste(daten.jahresberichte).some((s) => Number(s.jahr) === jahr - 1)) {
    neu('jahresbericht', String(jahr - 1), 'bericht', `Jahresbericht ${jahr - 1}`, ende, { modul: 'berichte', typ: '', id: '' });
  }
  const check = istObjekt(daten.selbstcheck) ? daten.selbstcheck : {};
  const letzte = [check.letzte_pruefung, ...liste(check.historie).map((s) => s.datum)].map(fristDatum).filter(Boolean).sort().pop() || '';
  const naechster = letzte ? fristZwoelfMonateNach(letzte) : heute;
  if (naechster <= heute) neu('selbstcheck', 'selbstcheck', 'pruefung', 'Selbstcheck Datenschutz', naechster, { modul: 'berichte', typ: '', id: '' });
  // Sorted by day through grouping, as thousands of entries share a handful of days; within a
  // day a breach's instant comes first, the rest in the order collected.
  const augenblicke = eintraege.filter((e) => e.zeitpunkt).sort((a, b) => Date.parse(a.zeitpunkt) - Date.parse(b.zeitpunkt));
  const tage = new Map();
  for (const e of [...augenblicke, ...eintraege.filter((x) => !x.zeitpunkt)]) {
    const tag = tage.get(e.faellig);
    if (tag) tag.push(e);
    else tage.set(e.faellig, [e]);
  }
  const sortiert = [];
  for (const tag of [...tage.keys()].sort()) {
    for (const e of tage.get(tag)) sortiert.push(e);
  }
  return sortiert;
}

// The list as last collected, for the hour and the state of the data it was collected for: the
// sidebar's count and the page draw from it without collecting again.
let fristenGemerkt = null;

const fristenSchluessel = (jetzt) => `${datumText(jetzt)}T${jetzt.getHours()}|${datenStand}`;

/** Whether the list as last collected still holds; false also when none was collected yet. */
function fristenGemerktGilt(jetzt = new Date()) {
  return !!fristenGemerkt && fristenGemerkt.schluessel === fristenSchluessel(jetzt) && fristenGemerkt.db === db;
}

function fristenAktuell(jetzt = new Date()) {
  if (!fristenGemerktGilt(jetzt)) fristenGemerkt = { schluessel: fristenSchluessel(jetzt), db, liste: fristenSammeln(db, jetzt), zahlen: null };
  return fristenGemerkt.liste;
}

/** How many of the current deadlines stand at each level, counted once per list. */
function fristenStufenZahlen(jetzt = new Date()) {
  fristenAktuell(jetzt);
  if (!fristenGemerkt.zahlen) {
    const zahlen = { ueberfaellig: 0, heute: 0, bald: 0, spaeter: 0 };
    for (const e of fristenGemerkt.liste) zahlen[e.stufe] += 1;
    fristenGemerkt.zahlen = zahlen;
  }
  return fristenGemerkt.zahlen;
}
