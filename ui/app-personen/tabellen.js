'use strict';
/* global alsText, anfrageArt, anfrageStatusMeta, anfrageWirksameFrist, db, isoTag, istObjekt,
   kalenderTag, leer, letzteSchulungFuerMa, liste, maName, mitLetztenSchulungen, naechsteSchulung,
   NUR_DATUM, schulungFaellig, tabelleSpalten, tabelleZeilenBauen, verpflichtungOffen,
   VORFALL_URSACHEN, vorfallMeldungKurz, vorfaelleSortiert, vorfallStatusMeta, zeitpunkt */
// Offers: tabelleTag, tabelleUhrzeit, tabelleAnfragen, tabelleVorfaelle, tabelleMitarbeiter.
// The registers of people and events as sheets, each figure as its own page reckons it.

/** A date as itself, an instant as its local day; "" for anything else. */
function tabelleTag(wert) {
  const tag = kalenderTag(wert);
  return tag ? isoTag(tag) : '';
}

/** The local time of an instant ("HH:MM"); "" for a plain date or anything unreadable. */
function tabelleUhrzeit(wert) {
  const text = alsText(wert).trim();
  const ms = NUR_DATUM.test(text) ? null : zeitpunkt(text);
  if (ms === null) return '';
  const d = new Date(ms);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** The requests of data subjects, the deadline as the requests page counts it. */
async function tabelleAnfragen() {
  const spalten = tabelleSpalten([
    ['ID'], ['Eingang', 'datum'], ['Absender'], ['E-Mail'], ['Recht'], ['Status'], ['Frist', 'datum'], ['Verlängert bis', 'datum'],
    ['Beantwortet am', 'datum'], ['Ablehnungsgrund'], ['Beschreibung'],
  ]);
  const zeilen = await tabelleZeilenBauen(liste(db.auskunftsanfragen), (a) => {
    const absender = istObjekt(a.absender) ? a.absender : {};
    const art = anfrageArt(a.art);
    return [
      a.id, tabelleTag(a.eingegangen_am || a.eingang_datum), alsText(absender.name), alsText(absender.email), `${art.label} (${art.artikel})`,
      anfrageStatusMeta(a.status).label, anfrageWirksameFrist(a).datum, tabelleTag(a.frist_verlaengert_bis), tabelleTag(a.beantwortet_am),
      alsText(a.ablehnung_grund), alsText(a.beschreibung),
    ];
  });
  return { name: 'Betroffenenanfragen', spalten, zeilen };
}

/** The personal data breaches, newest first as on their page. */
function tabelleVorfaelle() {
  const spalten = tabelleSpalten([
    ['ID'], ['Entdeckt am', 'datum'], ['Uhrzeit'], ['Beschreibung'], ['Ursache'], ['Status'], ['Betroffene Personen', 'zahl'],
    ['Meldung an die Aufsichtsbehörde (Art. 33)'], ['Gemeldet am', 'datum'], ['Benachrichtigung Betroffener (Art. 34)'],
    ['Hohes Risiko'], ['Maßnahmen'],
  ]);
  const ursachen = new Map(VORFALL_URSACHEN.map((u) => [u.key, u.label]));
  const zeilen = vorfaelleSortiert().map((v) => [
    v.id, tabelleTag(v.entdeckt_am), tabelleUhrzeit(v.entdeckt_am), alsText(v.beschreibung), ursachen.get(v.ursache) || alsText(v.ursache),
    vorfallStatusMeta(v.status).label, v.anzahl_betroffene, vorfallMeldungKurz(v.meldung_aufsicht), tabelleTag(v.gemeldet_am),
    vorfallMeldungKurz(v.meldung_betroffene), v.art34_hohes_risiko === true ? 'Ja' : 'Nein', alsText(v.massnahmen),
  ]);
  return { name: 'Vorfälle', spalten, zeilen };
}

/** The employees with their commitment, last training and the next one due. */
function tabelleMitarbeiter() {
  const spalten = tabelleSpalten([
    ['ID'], ['Name'], ['Position'], ['Abteilung'], ['Eintritt', 'datum'], ['Austritt', 'datum'], ['Verpflichtung unterschrieben', 'datum'],
    ['Letzte Schulung', 'datum'], ['Thema der letzten Schulung'], ['Nächste Schulung fällig', 'datum'], ['Schulungsstand'],
  ]);
  const jetzt = new Date();
  const zeilen = mitLetztenSchulungen(() => liste(db.mitarbeiter).map((ma) => {
    const letzte = letzteSchulungFuerMa(ma.id);
    return [
      ma.id, maName(ma), alsText(ma.position), alsText(ma.abteilung), tabelleTag(ma.eintritt_am), tabelleTag(ma.austritt_am),
      verpflichtungOffen(ma) ? 'offen' : tabelleTag(ma.verpflichtung.unterschrieben_am) || alsText(ma.verpflichtung.unterschrieben_am),
      letzte ? tabelleTag(letzte.datum) : '', letzte ? alsText(letzte.thema) : '', naechsteSchulung(ma),
      leer(ma.austritt_am) ? schulungFaellig(ma, jetzt).warum : 'ausgetreten',
    ];
  }));
  return { name: 'Mitarbeiter', spalten, zeilen };
}
