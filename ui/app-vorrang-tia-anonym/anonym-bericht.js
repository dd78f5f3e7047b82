'use strict';
/* global alsText, ANONYM_EINWILLIGUNG, ANONYM_HERKUNFT_KATEGORIEN, ANONYM_RESTRISIKO,
   ANONYM_VERFAHREN_TYPEN, ANONYMISIERUNGSVERFAHREN, anonymArt9Warnung, anonymisierungErgaenzen,
   APP_VERSION, dateiSubjekt, db, h1, h2, h3, istObjekt, kv, p, REIDENT_RISIKO_KRITERIEN,
   textListe, paarLabel, today, writeDocx */
// Offers: anonymBerichtTeile, exportAnonymisierungsNachweis.
// The report of a record's anonymisation evidence.

function anonymBerichtTeile(v) {
  const an = v.anonymisierung;
  const wert = (w) => alsText(w).trim() || '—';
  const firma = istObjekt(db.firma) ? db.firma : {};
  const person = (x) => (istObjekt(x) ? x : {});
  const herkunft = ANONYM_HERKUNFT_KATEGORIEN.find((k) => k.key === an.herkunft_kategorie);
  const verfahren = ANONYMISIERUNGSVERFAHREN.find((k) => k.key === an.anonymisierungsverfahren);
  const erledigt = textListe(an.reid_kriterien_erledigt);
  return [
    h1('Nachweis der Anonymisierung / Pseudonymisierung'),
    p('nach Art. 4 Nr. 5 DSGVO / WP29-Opinion 05/2014', false, 18),
    p(''),
    p(wert(firma.name), true, 22),
    p(`Verarbeitung: ${alsText(v.bezeichnung).trim() || alsText(v.id)}`),
    p(`Verantwortlicher: ${wert(person(firma.verantwortlicher).name)}`),
    p(`Datenschutzbeauftragter: ${wert(person(firma.dsb).name)} · ${wert(person(firma.dsb).email)}`),
    p(`Stand: ${today()} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 14),
    p(''),
    h2('1. Herkunft der Ausgangsdaten'),
    kv('Herkunfts-Kategorie', herkunft ? herkunft.label : wert(an.herkunft_kategorie)),
    kv('Art-9-Kategorie', herkunft && herkunft.art9 ? 'ja — besondere Kategorien' : 'nein'),
    kv('Verfahren-Typ', paarLabel(ANONYM_VERFAHREN_TYPEN, an.verfahren_typ)),
    kv('Beschreibung', wert(an.herkunft_beschreibung)),
    p(''),
    h2('2. Einwilligung'),
    kv('Einwilligung vorhanden', paarLabel(ANONYM_EINWILLIGUNG, an.einwilligung_vorhanden)),
    kv('Einwilligungsdokument', wert(an.einwilligung_dokument)),
    p(''),
    h2('3. Angewandtes Verfahren'),
    kv('Verfahren', verfahren ? verfahren.label : wert(an.anonymisierungsverfahren)),
    kv('WP29-Bewertung', verfahren ? verfahren.wp29_bezug : '—'),
    kv('Verlinkbarkeit', verfahren ? verfahren.verlinkbarkeit : '—'),
    kv('Rückschluss', verfahren ? verfahren.rueckschluss : '—'),
    kv('Aussortierung', verfahren ? verfahren.aussortierung : '—'),
    kv('Verfahren-Notiz', wert(an.verfahren_notiz)),
    p(''),
    h2('4. Re-Identifikations-Risiko'),
    kv('Restrisiko', paarLabel(ANONYM_RESTRISIKO, an.reidentifikations_risiko)),
    kv('Bewertungs-Datum', wert(an.reid_bewertung_datum)),
    kv('Methodik', wert(an.reid_bewertung_methodik)),
    p(''),
    h3('Geprüfte Kriterien'),
    ...REIDENT_RISIKO_KRITERIEN.map((k) => p(`${erledigt.includes(k.key) ? '☑' : '☐'} ${k.label} — ${k.beschreibung}`)),
    p(''),
    h2('5. Sperrgutachten'),
    kv('Sperrgutachten vorhanden', an.sperrgutachten_vorhanden === true ? 'ja' : 'nein'),
    kv('Dokument', wert(an.sperrgutachten_dokument)),
    ...(anonymArt9Warnung(an) ? [p(''), h2('Warnhinweis'), p('Da das Re-Identifikations-Risiko nicht als ausgeschlossen bewertet wurde und die Ausgangsdaten unter Art. 9 DSGVO fallen, ist die Verarbeitung weiterhin als Verarbeitung besonderer Kategorien personenbezogener Daten zu behandeln. Eine gesonderte Rechtsgrundlage nach Art. 9 Abs. 2 DSGVO (Einwilligung, § 27 BDSG-Forschungsklausel oder gleichwertig) ist erforderlich.')] : []),
  ];
}

/** Writes the evidence's report (Word, or PDF while that switch is set); resolves whether it was written. */
function exportAnonymisierungsNachweis(v) {
  anonymisierungErgaenzen(v);
  const name = alsText(v.bezeichnung).trim() || alsText(v.id);
  return writeDocx(anonymBerichtTeile(v), `Anonymisierungs-Nachweis_${dateiSubjekt(name, 'Verarbeitung')}_${today()}.docx`, 'Anonymisierungs-Nachweis exportiert');
}
