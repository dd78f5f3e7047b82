'use strict';
/* global db, istObjekt, liste */
// Offers: emptyZugriffsbefugnisse, emptyTia, emptyAnonymisierung, textListe, TIA_FELDER,
//   ANONYM_FELDER, schemaErgaenzen, tiaErgaenzen, anonymisierungErgaenzen,
//   vorrangTiaAnonymEnsureSchema.
// The shape of this script's data: the precedence map, each processor's transfer impact
// assessment and each record's anonymisation evidence.

function emptyZugriffsbefugnisse() {
  return { fisa702: false, eo12333: false, cloud_act: false, national_security_letters: false, fisc: false, sonstige: [] };
}

function emptyTia() {
  return {
    assessment_datum: '', assessor: '', empfaenger_land: '', empfaenger_bundesland_us: '', empfaenger_ist_uspersonrelated: false,
    zugriffsbefugnisse_behoerden: emptyZugriffsbefugnisse(), verschluesselung_ruhend: '', verschluesselung_transport: '',
    pseudonymisierung: false, zusatzmassnahmen: [], zusatz_notiz: '', restrisiko_bewertung: '', restrisiko_begruendung: '',
    mitigation_erforderlich: false, ergebnis: '', ergebnis_begruendung: '', wiedervorlage_datum: '', review_notizen: '',
  };
}

function emptyAnonymisierung() {
  return {
    aktiv: false, verfahren_typ: '', herkunft_kategorie: '', herkunft_beschreibung: '', einwilligung_vorhanden: '',
    einwilligung_dokument: '', anonymisierungsverfahren: '', verfahren_notiz: '', reidentifikations_risiko: '',
    reid_bewertung_datum: '', reid_bewertung_methodik: '', reid_kriterien_erledigt: [], sperrgutachten_vorhanden: false,
    sperrgutachten_dokument: '', nachweise: [],
  };
}

/** A stored list of texts as it can be read: its text entries, or none when it is no list. */
function textListe(wert) {
  return Array.isArray(wert) ? wert.filter((e) => typeof e === 'string') : [];
}

// The fields of each default, read once: a large file completes thousands of records.
const TIA_FELDER = Object.keys(emptyTia());
const ANONYM_FELDER = Object.keys(emptyAnonymisierung());

// Adds the fields `obj` lacks from a fresh default (made only when one is missing); what is
// there stays.
function schemaErgaenzen(obj, felder, vorgabe) {
  let frisch = null;
  for (const feld of felder) {
    if (Object.hasOwn(obj, feld)) continue;
    frisch = frisch || vorgabe();
    obj[feld] = frisch[feld];
  }
}

function tiaErgaenzen(a) {
  if (!istObjekt(a.tia)) {
    a.tia = emptyTia();
    return;
  }
  const { zugriffsbefugnisse_behoerden: zugriffe } = a.tia;
  if (!istObjekt(zugriffe) || Object.keys(zugriffe).length === 0) a.tia.zugriffsbefugnisse_behoerden = emptyZugriffsbefugnisse();
  schemaErgaenzen(a.tia, TIA_FELDER, emptyTia);
  if (!Array.isArray(a.tia.zusatzmassnahmen)) a.tia.zusatzmassnahmen = [];
}

function anonymisierungErgaenzen(v) {
  if (!istObjekt(v.anonymisierung)) {
    v.anonymisierung = emptyAnonymisierung();
    return;
  }
  schemaErgaenzen(v.anonymisierung, ANONYM_FELDER, emptyAnonymisierung);
  if (!Array.isArray(v.anonymisierung.nachweise)) v.anonymisierung.nachweise = [];
}

/** The schema step of this script: adds what is missing, never replaces what is there. */
function vorrangTiaAnonymEnsureSchema() {
  if (db.loeschregeln_vorrang === undefined || db.loeschregeln_vorrang === null) db.loeschregeln_vorrang = {};
  for (const a of liste(db.avs)) if (istObjekt(a)) tiaErgaenzen(a);
  for (const v of liste(db.verarbeitungen)) if (istObjekt(v)) anonymisierungErgaenzen(v);
}
