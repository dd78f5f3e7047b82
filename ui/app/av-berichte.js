'use strict';
/* global ADV_DRITTLAND_GRUNDLAGEN, ADV_PRUEFPUNKTE, ADV_RECHTSGRUNDLAGEN,
   ADV_TOM_ZUSICHERUNGEN_MENU, advVerknuepftMitVerarbeitungen, APP_VERSION, avName, dateiSubjekt,
   db, firmaFuerBericht, h1, h2, istObjekt, kv, liste, p, tabelle, toast, today, vvzLabel, vvzName,
   writeDocx */
// Offers: AV_PUNKT_STAND, avKatalogLabel, avKopf, avTomLabels, avSubAvs, avListeTeile,
//   exportAvListe, avBerichtTeile, exportAvBericht.
/* ------------------------------------------------------------------ Processor documents */

const AV_PUNKT_STAND = { ok: 'OK', nicht_ok: 'Nicht OK', na: 'n.a.' };

// A legal basis or ground by its label; a key the catalogue lacks reads as "—".
function avKatalogLabel(katalog, key) {
  const eintrag = katalog.find((x) => x.key === key);
  return eintrag ? eintrag.label : '—';
}

function avKopf(titel, firma, stand, zusatz = []) {
  return [h1(titel), p(firma.name, true, 24), ...zusatz,
    p(`Stand: ${stand} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16), p('')];
}

// The assured measures by label; an unknown key shows as itself.
function avTomLabels(a) {
  return (Array.isArray(a.tom_zusicherungen) ? a.tom_zusicherungen : []).map((key) => vvzLabel(ADV_TOM_ZUSICHERUNGEN_MENU, key));
}

function avSubAvs(a) {
  return (Array.isArray(a.sub_avs) ? a.sub_avs : []).filter(istObjekt);
}

function avListeTeile(avs, firma, stand) {
  const teile = avKopf('Auftragsverarbeiter-Verzeichnis nach Art. 28 DSGVO', firma, stand);
  teile.push(h2('Übersicht'), tabelle(['Nr.', 'Auftragsverarbeiter', 'Vertrag', 'Drittland', 'Prüfdatum'], avs.map((a, i) => [String(i + 1), avName(a),
    `${a.vertrags_von || '—'} bis ${a.vertrags_bis || 'unbefristet'}`, a.drittland ? `Ja — ${a.drittland_laender || '—'}` : 'Nein', a.pruefdatum || '—']), [0.5, 3, 2.2, 1.6, 1.2]));
  avs.forEach((a, i) => {
    const subs = avSubAvs(a);
    const tom = avTomLabels(a);
    teile.push(
      h2(`${i + 1}. ${avName(a)}`),
      kv('ID', a.id),
      kv('Anschrift', a.anschrift || '—'),
      kv('USt-IdNr', a.ust_id || '—'),
      kv('Kontakt', `${a.kontakt_email || ''} · ${a.kontakt_telefon || ''}`),
      kv('Rechtsgrundlage', avKatalogLabel(ADV_RECHTSGRUNDLAGEN, a.rechtsgrundlage_key)),
      kv('Vertrag', `${a.vertrags_von || '—'} bis ${a.vertrags_bis || 'unbefristet'}`),
      kv('Drittland', a.drittland ? `Ja — ${a.drittland_laender || '—'} (Grundlage: ${avKatalogLabel(ADV_DRITTLAND_GRUNDLAGEN, a.drittland_grundlage_key)})` : 'Nein'),
      kv('Sub-AVs', subs.length ? subs.map((s) => `${s.name || ''} (${s.land || ''})`).join(', ') : 'keine'),
      kv('TOM-Zusicherungen', tom.length ? tom.join('; ') : '—'),
      kv('Prüfdatum', a.pruefdatum || '—'),
      kv('Notiz', a.notiz || '—'),
      p(''),
    );
  });
  return teile;
}

/** The register of all processors as a Word document (or PDF while that switch is set). */
async function exportAvListe() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return;
  const avs = liste(db.avs);
  if (avs.length === 0) {
    toast('Keine AVs vorhanden.', true);
    return;
  }
  const stand = today();
  await writeDocx(avListeTeile(avs, firma, stand), `AV-Verzeichnis_${dateiSubjekt(firma.name)}_${stand}.docx`, 'AV-Verzeichnis exportiert');
}

function avBerichtTeile(a, firma, stand) {
  const punkte = istObjekt(a.pruefpunkte) ? a.pruefpunkte : {};
  const tom = avTomLabels(a);
  const subs = avSubAvs(a);
  const verknuepft = advVerknuepftMitVerarbeitungen(a.id);
  const stunden = a.meldepflicht_frist_h;
  const teile = [
    ...avKopf('AV-Bericht nach Art. 28 DSGVO', firma, stand, [p(`Auftragsverarbeiter: ${avName(a)}`, true, 22)]),
    h2('Grunddaten'),
    kv('ID', a.id),
    kv('Firma / Name', a.name || '—'),
    kv('Anschrift', a.anschrift || '—'),
    kv('USt-IdNr', a.ust_id || '—'),
    kv('Kontakt', `${a.kontakt_email || '—'} · ${a.kontakt_telefon || ''}`),
    kv('Status', a.status || ''),
    kv('Rechtsgrundlage der Datenweitergabe', avKatalogLabel(ADV_RECHTSGRUNDLAGEN, a.rechtsgrundlage_key)),
    p(''),
    h2('Vertragsdaten'),
    kv('Vertragsbeginn', a.vertrags_von || '—'),
    kv('Vertragsende', a.vertrags_bis || 'unbefristet'),
    kv('Meldepflicht Vorfälle', stunden === undefined || stunden === null || stunden === '' ? '—' : `${stunden} Stunden`),
    kv('TOM-Nachweis-Referenz', a.tom_nachweis_ref || '—'),
    kv('Prüfrechte', a.pruefrechte || '—'),
    kv('Prüfdatum', a.pruefdatum || '—'),
    kv('Prüfer', a.pruefer || '—'),
    p(''),
    h2('Prüfpunkte nach Art. 28 DSGVO'),
    tabelle(['Prüfpunkt', 'Rechtsbezug', 'Stand'], ADV_PRUEFPUNKTE.map((pp) => [pp.text, pp.rechtsbezug, AV_PUNKT_STAND[punkte[pp.key]] || 'offen']), [60, 25, 15]),
    p(''),
    h2('Vertraglich zugesicherte TOM'),
    ...(tom.length ? tom.map((label) => p(`• ${label}`)) : [p('Keine TOM-Zusicherungen im Vertrag aufgeführt.')]),
    p(''),
    h2('Drittland-Transfer'),
    p(a.drittland ? `Ja — Länder: ${a.drittland_laender || '—'}  ·  Rechtsgrundlage: ${avKatalogLabel(ADV_DRITTLAND_GRUNDLAGEN, a.drittland_grundlage_key)}` : 'Nein'),
    p(''),
    h2('Sub-Auftragsverarbeiter (UAV-Kette)'),
    subs.length ? tabelle(['Unterauftragnehmer', 'Land', 'Tätigkeit'], subs.map((s) => [s.name || '—', s.land || '—', s.taetigkeit || '—']), [35, 15, 50])
      : p('Keine Sub-AVs eingesetzt.'),
    p(''),
    h2('Verknüpfte Verarbeitungen'),
    ...(verknuepft.length ? verknuepft.map((v) => p(`• ${vvzName(v)} — Zweck: ${v.zweck || '—'}`))
      : [p('Aktuell keine Verarbeitung im VVZ mit diesem AV verknüpft.')]),
  ];
  if (String(a.notiz || '').trim()) teile.push(p(''), h2('Interne Notiz'), p(a.notiz));
  return teile;
}

/** The report of one processor as a Word document (or PDF while that switch is set). */
async function exportAvBericht(a) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !a) return;
  const stand = today();
  await writeDocx(avBerichtTeile(a, firma, stand), `AV-Bericht_${dateiSubjekt(avName(a), 'AV')}_${stand}.docx`, 'AV-Bericht exportiert');
}
