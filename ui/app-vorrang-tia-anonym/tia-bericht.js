'use strict';
/* global ADV_DRITTLAND_GRUNDLAGEN, alsText, APP_VERSION, dateiSubjekt, db, DRITTLAENDER_HOCHRISIKO,
   h1, h2, h3, istObjekt, kv, p, textListe, tiaErgaenzen, TIA_ERGEBNISSE, paarLabel, TIA_RESTRISIKO,
   TIA_VERSCHLUESSELUNG_RUHEND, TIA_VERSCHLUESSELUNG_TRANSPORT, TIA_ZUSATZMASSNAHMEN, today,
   writeDocx */
// Offers: TIA_FLAGGEN_BERICHT, tiaBerichtTeile, exportTiaBericht.
// The report of a processor's transfer impact assessment.

// The access flags in the report's order, with the names it gives them.
const TIA_FLAGGEN_BERICHT = [['fisa702', 'FISA §702'], ['eo12333', 'Executive Order 12333'], ['cloud_act', 'CLOUD Act'],
  ['national_security_letters', 'National Security Letters'], ['fisc', 'FISC']];

function tiaBerichtTeile(a) {
  const t = a.tia;
  const wert = (w) => alsText(w).trim() || '—';
  const janein = (w) => (w === true ? 'ja' : 'nein');
  const name = alsText(a.name).trim();
  const land = DRITTLAENDER_HOCHRISIKO.find((l) => l.key === t.empfaenger_land);
  const grundlage = ADV_DRITTLAND_GRUNDLAGEN.find((g) => g.key === a.drittland_grundlage_key);
  const zugriffe = istObjekt(t.zugriffsbefugnisse_behoerden) ? t.zugriffsbefugnisse_behoerden : {};
  const sonstige = textListe(zugriffe.sonstige).map((s) => s.trim()).filter(Boolean);
  const massnahmen = textListe(t.zusatzmassnahmen).map((key) => TIA_ZUSATZMASSNAHMEN.find((m) => m.key === key)).filter(Boolean);
  const firma = istObjekt(db.firma) ? alsText(db.firma.name).trim() : '';
  return [
    h1('Transfer Impact Assessment (TIA)'),
    p('nach EuGH C-311/18 (Schrems II) und EDPB Recommendations 01/2020 v2.0', false, 18),
    p(''),
    p(firma || '—', true, 22),
    p(`Auftragsverarbeiter / Empfänger: ${name || '—'}`),
    p(`Assessor: ${wert(t.assessor)} · Assessment-Datum: ${wert(t.assessment_datum)}`),
    p(`Stand: ${today()} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 14),
    p(''),
    h2('1. Empfänger & Übermittlungsgrundlage'),
    kv('Empfänger-Land', land ? land.label : wert(t.empfaenger_land)),
    kv('Bundesland (nur US)', wert(t.empfaenger_bundesland_us)),
    kv('U.S.-Person / CLOUD Act', janein(t.empfaenger_ist_uspersonrelated)),
    kv('Übermittlungsgrundlage', grundlage ? grundlage.label : '—'),
    p(''),
    h2('2. Behördenzugriffe im Empfängerland'),
    ...TIA_FLAGGEN_BERICHT.map(([flagge, label]) => kv(label, zugriffe[flagge] === true ? 'einschlägig' : 'nicht einschlägig / nicht geprüft')),
    ...(sonstige.length ? [kv('Sonstige Zugriffsnormen', sonstige.join(', '))] : []),
    p(''),
    h2('3. Zusatzmaßnahmen (EDPB 01/2020)'),
    kv('Verschlüsselung ruhend', paarLabel(TIA_VERSCHLUESSELUNG_RUHEND, t.verschluesselung_ruhend)),
    kv('Verschlüsselung Transport', paarLabel(TIA_VERSCHLUESSELUNG_TRANSPORT, t.verschluesselung_transport)),
    kv('Pseudonymisierung', janein(t.pseudonymisierung)),
    ...(massnahmen.length
      ? massnahmen.flatMap((m) => [h3(m.label), p(m.beschreibung), p(`Kategorie: ${m.kategorie} · Wirksamkeit: ${m.wirksamkeit} · ${m.edpb_bezug}`, false, 14)])
      : [p('Keine Zusatzmaßnahmen dokumentiert.')]),
    ...(alsText(t.zusatz_notiz).trim() ? [h3('Ergänzung'), p(t.zusatz_notiz)] : []),
    p(''),
    h2('4. Restrisiko-Bewertung & Ergebnis'),
    kv('Restrisiko', paarLabel(TIA_RESTRISIKO, t.restrisiko_bewertung)),
    kv('Mitigation erforderlich', janein(t.mitigation_erforderlich)),
    kv('Ergebnis', paarLabel(TIA_ERGEBNISSE, t.ergebnis)),
    kv('Wiedervorlage', wert(t.wiedervorlage_datum)),
    ...(alsText(t.restrisiko_begruendung).trim() ? [h3('Begründung Restrisiko'), p(t.restrisiko_begruendung)] : []),
    ...(alsText(t.ergebnis_begruendung).trim() ? [h3('Begründung Ergebnis'), p(t.ergebnis_begruendung)] : []),
  ];
}

/** Writes the assessment's report (Word, or PDF while that switch is set); resolves whether it was written. */
function exportTiaBericht(a) {
  tiaErgaenzen(a);
  const name = alsText(a.name).trim() || 'AV';
  return writeDocx(tiaBerichtTeile(a), `TIA-${dateiSubjekt(name, 'AV')}_${today()}.docx`, `TIA-Bericht exportiert: ${name}`);
}
