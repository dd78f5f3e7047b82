'use strict';
/* global addDaysIso, behoerdeZuweisen, db, INSTANT_MARKE, INSTANT_SAMMLUNGEN, instDaten, istObjekt,
   leer, schemaKette, today, TOM_KATALOG */
// Offers: INSTANT_TOM_ANZAHL, instMarkiert, instFirmaErgaenzen, instBehoerdeErgaenzen,
//   instVerpflichtungen, instTomsErgaenzen, instEinspielen, instZaehlen, instEntfernen.
// Merging the samples into the data without replacing anything, counting them and taking
// them out again. A value of an older file that is not what it should be (a list, an object)
// is left as it is, and nothing is filled below it.

const INSTANT_TOM_ANZAHL = 18;

function instMarkiert(satz) {
  return istObjekt(satz) && satz[INSTANT_MARKE] === true;
}

/** Fills the company's empty fields from `muster`, entering nested objects; returns how many. */
function instFirmaErgaenzen(ziel, muster) {
  let gefuellt = 0;
  for (const [feld, wert] of Object.entries(muster)) {
    const vorhanden = ziel[feld];
    if (istObjekt(wert)) {
      if (vorhanden === undefined || vorhanden === null) ziel[feld] = {};
      if (istObjekt(ziel[feld])) gefuellt += instFirmaErgaenzen(ziel[feld], wert);
    } else if (vorhanden === undefined || vorhanden === null || vorhanden === '' || vorhanden === 0) {
      ziel[feld] = wert;
      gefuellt += 1;
    }
  }
  return gefuellt;
}

// The authority of the company's state, where none is set yet, as choosing the state does.
function instBehoerdeErgaenzen(f) {
  const ohne = leer(f.aufsichtsbehoerde_id) && (f.aufsichtsbehoerde === undefined || f.aufsichtsbehoerde === null || (istObjekt(f.aufsichtsbehoerde) && leer(f.aufsichtsbehoerde.name)));
  if (ohne && istObjekt(f.anschrift) && typeof f.anschrift.bundesland === 'string') behoerdeZuweisen(f.anschrift.bundesland);
}

// A commitment for every sample employee who signed one.
function instVerpflichtungen(mitarbeiter) {
  return mitarbeiter.filter((ma) => ma.verpflichtung.unterschrieben_am).map((ma) => {
    const name = `${ma.vorname} ${ma.name}`;
    return {
      id: `vp-${ma.id}`, mitarbeiter_id: ma.id, mitarbeiter_name: name, datum: ma.verpflichtung.unterschrieben_am,
      dokument: `Verpflichtung_${name.replace(/\s+/g, '_')}.pdf`, [INSTANT_MARKE]: true, beispiel_erzeugt_am: ma.beispiel_erzeugt_am,
    };
  });
}

// Sample ratings for the first measures of the catalogue that have none; returns how many.
function instTomsErgaenzen(mitarbeiter) {
  if (db.toms === undefined || db.toms === null) db.toms = {};
  if (!istObjekt(db.toms)) return 0;
  const heute = today();
  const namen = [mitarbeiter[3], mitarbeiter[1]].map((ma) => `${ma.vorname} ${ma.name}`);
  let neu = 0;
  TOM_KATALOG.slice(0, INSTANT_TOM_ANZAHL).forEach((m, i) => {
    if (Object.hasOwn(db.toms, m.key)) return;
    db.toms[m.key] = {
      status: (i + 1) % 5 === 0 ? 'teilweise' : 'vollstaendig', verantwortlicher: namen[i % 2],
      notiz: 'Beispielbewertung — bitte durch die tatsächliche Umsetzung ersetzen.', 'geprüft_am': addDaysIso(heute, -60),
      [INSTANT_MARKE]: true, beispiel_erzeugt_am: heute,
    };
    neu += 1;
  });
  return neu;
}

/** Merges a fresh sample stock into the data; returns the notice's phrases. Does not save. */
function instEinspielen() {
  const muster = instDaten();
  const saetze = [];
  if (db.firma === undefined || db.firma === null) db.firma = {};
  if (istObjekt(db.firma)) {
    const felder = instFirmaErgaenzen(db.firma, muster.firma);
    if (felder) saetze.push(`${felder} Stammdatenfelder ergänzt`);
    instBehoerdeErgaenzen(db.firma);
  }
  const stapel = { ...muster, verpflichtungen: instVerpflichtungen(muster.mitarbeiter) };
  for (const [sammlung, wort] of INSTANT_SAMMLUNGEN) {
    if (db[sammlung] === undefined || db[sammlung] === null) db[sammlung] = [];
    if (!Array.isArray(db[sammlung])) continue;
    const ids = new Set(db[sammlung].map((s) => (istObjekt(s) ? s.id : undefined)));
    const neu = stapel[sammlung].filter((s) => !ids.has(s.id));
    db[sammlung].push(...neu);
    if (neu.length) saetze.push(`${neu.length} ${wort}`);
  }
  const toms = instTomsErgaenzen(muster.mitarbeiter);
  if (toms) saetze.push(`${toms} technische und organisatorische Maßnahmen`);
  // The older request form and the new processors look as they will after a restart.
  schemaKette();
  return saetze;
}

/** How many marked records the data holds, measure ratings included. */
function instZaehlen() {
  let anzahl = 0;
  for (const [sammlung] of INSTANT_SAMMLUNGEN) {
    if (Array.isArray(db[sammlung])) anzahl += db[sammlung].filter(instMarkiert).length;
  }
  if (istObjekt(db.toms)) anzahl += Object.values(db.toms).filter(instMarkiert).length;
  return anzahl;
}

/** Takes out every marked record and rating; returns how many. The company stays. Does not save. */
function instEntfernen() {
  const anzahl = instZaehlen();
  for (const [sammlung] of INSTANT_SAMMLUNGEN) {
    const saetze = db[sammlung];
    if (!Array.isArray(saetze)) continue;
    for (let i = saetze.length - 1; i >= 0; i--) if (instMarkiert(saetze[i])) saetze.splice(i, 1);
  }
  if (istObjekt(db.toms)) {
    for (const [key, eintrag] of Object.entries(db.toms)) if (instMarkiert(eintrag)) delete db.toms[key];
  }
  return anzahl;
}
