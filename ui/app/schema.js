'use strict';
/* global APP_VERSION, BETROFFENENRECHTE_ARTEN, db, eigen, hookAufrufen, hookVorhanden,
   idHoechststandErgaenzen, istObjekt, klassifizierungen, leer, liste, nowIso, SCHEMA_VERSION, SNAPSHOTS_VERZOEGERT,
   toms */
// Offers: emptyMeta, emptyFirma, emptySelbstcheck, emptyDb, dbVervollstaendigen, jedesObjekt,
//   migriereVerarbeitungen, ALTE_ANFRAGE_ARTEN, migriereAnfragen, migriereVorfaelle, migriereDsfa,
//   migriereAltschemata, schritteAusfuehren, unlesbareWerteLeeren, schemaKette.
/* ------------------------------------------------------------------ Schema (emptyDb, completion) */

function emptyMeta() {
  return {
    schema_version: SCHEMA_VERSION,
    app_version: APP_VERSION,
    last_modified: nowIso(),
    last_modified_by: '',
    kunden_id: '',
    dsb_ready: false,
    product_edition: 'standalone',
  };
}

function emptyFirma() {
  return {
    name: '', rechtsform: '', hrb: '', amtsgericht: '', ust_id: '', steuernummer: '', branche: '',
    mitarbeiter_anzahl: 0,
    anschrift: { strasse: '', plz: '', ort: '', bundesland: '', land: 'DE' },
    kontakt: { telefon: '', email: '', web: '' },
    verantwortlicher: { name: '', funktion: 'Geschäftsführer', email: '', telefon: '' },
    dsb: { typ: 'extern', name: '', ansprechpartner: '', anschrift: '', email: '', telefon: '', bestellung_am: '', fachkunde_nachweis: '' },
    aufsichtsbehoerde: { name: '', anschrift: '', telefon: '', email: '', web: '' },
    aufsichtsbehoerde_id: '',
    aufsichtsbehoerde_override: null,
    dsb_meldung_status: 'offen',
    weitere_rollen: [],
  };
}

function emptySelbstcheck() {
  return { antworten: {}, letzte_pruefung: '', notiz: '' };
}

/** A new database; every call returns fresh objects. */
function emptyDb() {
  return {
    loeschregeln_vorrang: {},
    meta: emptyMeta(),
    firma: emptyFirma(),
    verarbeitungen: [],
    datenkategorien: [],
    risikoanalysen: [],
    'tom_maßnahmen': [],
    adv_vertraege: [],
    datenschutzhinweise: [],
    einwilligungen: [],
    auskunftsanfragen: [],
    dsfa: [],
    vorfaelle: [],
    loeschregeln: [],
    mitarbeiter: [],
    schulungen: [],
    verpflichtungen: [],
    leitlinien: [],
    jahresberichte: [],
    selbstchecks: [],
    audit_log: [],
    klassifizierungen: {},
    toms: {},
    risiko_register: [],
    avs: [],
    loeschregeln_overrides: {},
    selbstcheck: emptySelbstcheck(),
  };
}

/**
 * Completes a parsed data file: missing meta, customer id and company, and every missing
 * top-level key. Present keys are never replaced. Throws when `daten` is not an object.
 */
async function dbVervollstaendigen(daten, neueUuid) {
  if (!daten || typeof daten !== 'object' || Array.isArray(daten)) {
    throw new Error('Die Datendatei enthält kein Objekt');
  }
  if (!daten.meta || typeof daten.meta !== 'object') daten.meta = emptyMeta();
  if (!daten.meta.kunden_id) daten.meta.kunden_id = await neueUuid();
  if (!daten.firma) daten.firma = emptyFirma();
  const vorlage = emptyDb();
  for (const key of Object.keys(vorlage)) {
    if (daten[key] === undefined) daten[key] = vorlage[key];
  }
  return daten;
}

/* ------------------------------------------------------------------ Record migrations */



function jedesObjekt(liste, fn) {
  if (!Array.isArray(liste)) return;
  for (const eintrag of liste) if (istObjekt(eintrag)) fn(eintrag);
}

function migriereVerarbeitungen() {
  jedesObjekt(db.verarbeitungen, (v) => {
    if (leer(v.zweck_beschreibung) && !leer(v.zweck)) v.zweck_beschreibung = v.zweck;
    if (leer(v.rechtsgrundlage_erlaeuterung) && !leer(v.rechtsgrundlage_text)) v.rechtsgrundlage_erlaeuterung = v.rechtsgrundlage_text;
    if (leer(v.loeschfrist_text) && !leer(v.aufbewahrung)) v.loeschfrist_text = v.aufbewahrung;
    if (leer(v.empfaenger_bemerkung) && Array.isArray(v.empfaenger) && v.empfaenger.length > 0) {
      v.empfaenger_bemerkung = v.empfaenger.join(', ');
    }
  });
}

const ALTE_ANFRAGE_ARTEN = {
  auskunft_art15: 'auskunft',
  berichtigung_art16: 'berichtigung',
  loeschung_art17: 'loeschung',
  einschraenkung_art18: 'einschraenkung',
  uebertragbarkeit_art20: 'uebertragbarkeit',
  widerspruch_art21: 'widerspruch',
};

function migriereAnfragen() {
  // The request-type catalogue belongs to a later script; it is read now, not at load time.
  const katalog = typeof BETROFFENENRECHTE_ARTEN !== 'undefined' && Array.isArray(BETROFFENENRECHTE_ARTEN)
    ? BETROFFENENRECHTE_ARTEN.map((a) => a.key) : [];
  jedesObjekt(db.auskunftsanfragen, (a) => {
    if (!leer(a.art) && !katalog.includes(a.art)) {
      const neu = eigen(ALTE_ANFRAGE_ARTEN, a.art) || String(a.art).replace(/_art\d+$/, '');
      if (katalog.includes(neu)) a.art = neu;
    }
    if (!Array.isArray(a.verarbeitungen_ids)) a.verarbeitungen_ids = Array.isArray(a.verarbeitungen) ? a.verarbeitungen.slice() : [];
    if (!istObjekt(a.absender)) a.absender = {};
    if (leer(a.absender.name) && !leer(a.betroffener)) a.absender.name = a.betroffener;
    if (leer(a.absender.anschrift) && !leer(a.kontakt)) a.absender.anschrift = a.kontakt;
    if (leer(a.eingang_datum) && !leer(a.eingegangen_am)) a.eingang_datum = a.eingegangen_am;
  });
}

function migriereVorfaelle() {
  jedesObjekt(db.vorfaelle, (v) => {
    if (leer(v.beschreibung) && !leer(v.titel)) v.beschreibung = v.titel;
    if (leer(v.ursache) && !leer(v.typ)) v.ursache = v.typ;
    if (!Array.isArray(v.betroffen_verarbeitungen_ids)) v.betroffen_verarbeitungen_ids = [];
    if (!Array.isArray(v.schaden_kategorien)) v.schaden_kategorien = [];
  });
}

function migriereDsfa() {
  jedesObjekt(db.dsfa, (d) => {
    if (!istObjekt(d.schwellwert)) {
      d.schwellwert = {
        kriterien: Array.isArray(d.schwellwert_kriterien) ? d.schwellwert_kriterien : [],
        ergebnis: d.schwellwert_ueberschritten ? 'pflicht' : '',
      };
    }
    if (!Array.isArray(d.schwellwert.kriterien)) d.schwellwert.kriterien = [];
    if (!istObjekt(d.beschreibung)) {
      d.beschreibung = { zweck: '', datenfluss: '', betroffene: '', daten: '', empfaenger: '', speicherdauer: '' };
    }
    if (!istObjekt(d.notwendigkeit)) {
      d.notwendigkeit = { rechtsgrundlage: '', zweckbindung: '', minimierung: '', transparenz: '', betroffenenrechte: '' };
    }
    if (!Array.isArray(d.risiken)) d.risiken = [];
    if (!Array.isArray(d.massnahmen)) d.massnahmen = Array.isArray(d.massnahmen_ids) ? d.massnahmen_ids : [];
    if (!istObjekt(d.freigabe)) d.freigabe = {};
    if (leer(d.freigabe.pruefer_dsb)) d.freigabe.pruefer_dsb = { name: '', am: d.dsb_konsultiert_am || '' };
    if (leer(d.freigabe.pruefer_gf)) d.freigabe.pruefer_gf = { name: '', am: d.geschaeftsfuehrung_freigabe_am || '' };
  });
}

function migriereAltschemata() {
  migriereVerarbeitungen();
  migriereAnfragen();
  migriereVorfaelle();
  migriereDsfa();
}

// Each step only adds what is missing; one that throws is reported and the next one still runs.
function schritteAusfuehren(schritte) {
  for (const [name, schritt] of schritte) {
    try {
      schritt();
    } catch (e) {
      console.warn(`Schritt ${name} fehlgeschlagen:`, e);
    }
  }
}

/**
 * A value from a file that has its own `toString` or `valueOf` is no record and no text: it
 * cannot even be turned into text (String() throws). Such values, anywhere in the data, become
 * empty text, so that no page fails to draw.
 */
function unlesbareWerteLeeren(wurzel = db) {
  const offen = [wurzel];
  while (offen.length) {
    const knoten = offen.pop();
    // Client snapshots not yet parsed are cleared when they are (snapshotLesen).
    const verzoegert = SNAPSHOTS_VERZOEGERT.has(knoten);
    for (const schluessel of Object.keys(knoten)) {
      if (verzoegert && Object.getOwnPropertyDescriptor(knoten, schluessel).get) continue;
      const wert = knoten[schluessel];
      if (!wert || typeof wert !== 'object') continue;
      if (Object.hasOwn(wert, 'toString') || Object.hasOwn(wert, 'valueOf')) knoten[schluessel] = '';
      else offen.push(wert);
    }
  }
}

/** The schema steps of the later scripts (when present), then the record migrations. */
function schemaKette() {
  schritteAusfuehren([
    ['unlesbareWerteLeeren', () => unlesbareWerteLeeren()],
    ...['personenEreignisseEnsureSchema', 'leitlinienHinweiseEnsureSchema', 'dsbMeldungEnsureSchema', 'vorrangTiaAnonymEnsureSchema']
      .filter(hookVorhanden).map((name) => [name, () => hookAufrufen(name)]),
    ['migriereAltschemata', migriereAltschemata],
    ['idHoechststandErgaenzen', idHoechststandErgaenzen],
  ]);
}
