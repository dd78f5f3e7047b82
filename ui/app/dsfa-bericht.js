'use strict';
/* global alsText, ampelText, APP_VERSION, browserDownload, dateiSubjekt, db, DESKTOP_HOST,
   DOCX_MIME, docxPaket, DSFA_STATUS, dsfaVerarbeitungName, exportSchreibenUndOeffnen, h1, h2,
   istObjekt, kv, MASSNAHMEN_KATALOG, p, pdfStattDocx, SCHWELLW_KRITERIEN, tabelle, today, unterschriften,
   vvzLabel */
// Offers: dsfaBerichtTeile, exportDsfaReport.
/* ------------------------------------------------------------------ Impact assessment report */

/** The report of an assessment as document fragments, ending in the two signature lines. */
function dsfaBerichtTeile(d, stand = today()) {
  const oder = (wert) => alsText(wert).trim() || '—';
  const gruppe = (name) => (istObjekt(d[name]) ? d[name] : {});
  const beschreibung = gruppe('beschreibung');
  const notwendigkeit = gruppe('notwendigkeit');
  const freigabe = gruppe('freigabe');
  const pruefer = (name) => (istObjekt(freigabe[name]) ? freigabe[name] : {});
  const kriterien = istObjekt(d.schwellwert) && Array.isArray(d.schwellwert.kriterien) ? d.schwellwert.kriterien.filter(istObjekt) : [];
  const ergebnis = istObjekt(d.schwellwert) ? alsText(d.schwellwert.ergebnis) : '';
  const teile = [
    h1('Datenschutz-Folgenabschätzung (Art. 35 DSGVO)'), p(alsText(d.titel) || d.id, true, 24), p(alsText(db.firma && db.firma.name), false, 20),
    p(`Stand: ${stand} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16), p(''),
    h2('1. Grunddaten'), kv('DSFA-ID', oder(d.id)), kv('Verknüpfte Verarbeitung', dsfaVerarbeitungName(d) || '—'), kv('Status', oder(vvzLabel(DSFA_STATUS, d.status))),
    kv('Erstellt am', oder(d.erstellt_am)), kv('Erstellt von', oder(d.erstellt_von)), p(''),
    h2('2. Schwellwertanalyse'),
    ...kriterien.map((k) => {
      const katalog = SCHWELLW_KRITERIEN.find((x) => x.key === k.key);
      const note = alsText(k.note).trim();
      return p(`• ${k.trifft_zu === true ? '[X]' : '[ ]'} ${katalog ? katalog.text : alsText(k.key)}${note ? ` — ${note}` : ''}`);
    }),
    p(`Ergebnis: ${ergebnis === 'pflicht' ? 'DSFA-Pflicht' : ergebnis || '—'}`), p(''),
    h2('3. Systematische Beschreibung'),
    ...[['Zwecke', 'zweck'], ['Datenflüsse', 'datenfluss'], ['Betroffene', 'betroffene'], ['Daten', 'daten'], ['Empfänger', 'empfaenger'], ['Speicherdauer', 'speicherdauer']]
      .map(([label, key]) => kv(label, oder(beschreibung[key]))), p(''),
    h2('4. Notwendigkeit & Verhältnismäßigkeit'),
    ...[['Rechtsgrundlage', 'rechtsgrundlage'], ['Zweckbindung', 'zweckbindung'], ['Datenminimierung', 'minimierung'], ['Transparenz', 'transparenz'], ['Betroffenenrechte', 'betroffenenrechte']]
      .map(([label, key]) => kv(label, oder(notwendigkeit[key]))), p(''),
    h2('5. Risiko-Analyse (5×5-Matrix)'),
  ];
  const bewertung = (w, s) => {
    const zahl = (x) => Number.parseInt(x, 10) || 0;
    const score = zahl(w) * zahl(s);
    return `W=${zahl(w)} × S=${zahl(s)} = ${score} (${ampelText(score)})`;
  };
  const risiken = Array.isArray(d.risiken) ? d.risiken.filter(istObjekt) : [];
  teile.push(risiken.length
    ? tabelle(['Nr.', 'Risiko', 'Vor Maßnahmen', 'Nach Maßnahmen'],
      risiken.map((r, i) => [String(i + 1), oder(r.beschreibung), bewertung(r.w_vor, r.s_vor), bewertung(r.w_nach, r.s_nach)]), [6, 40, 27, 27])
    : p('Es sind keine Risiken erfasst.'), p(''));
  const gewaehlt = Array.isArray(d.massnahmen) ? d.massnahmen : [];
  const massnahmen = MASSNAHMEN_KATALOG.filter((m) => gewaehlt.includes(m.id));
  teile.push(h2('6. Maßnahmen'),
    massnahmen.length ? tabelle(['Bereich', 'Maßnahme'], massnahmen.map((m) => [m.cat, m.txt]), [25, 75]) : p('Es sind keine Maßnahmen gewählt.'), p(''),
    h2('Freigabe'),
    p(`Datenschutzbeauftragter: ${oder(pruefer('pruefer_dsb').name)} · ${oder(pruefer('pruefer_dsb').am)}`),
    p(`Geschäftsführung: ${oder(pruefer('pruefer_gf').name)} · ${oder(pruefer('pruefer_gf').am)}`), p(''),
    unterschriften(['Datenschutzbeauftragter', 'Geschäftsführung']));
  return teile;
}

/**
 * The report as Word into "exports" (opened, no audit entry) or, with the PDF switch, as PDF.
 * A write the host refuses is a red notice naming the reason.
 */
async function exportDsfaReport(d) {
  if (!d) return;
  const teile = dsfaBerichtTeile(d);
  const name = `DSFA_${dateiSubjekt(dsfaVerarbeitungName(d) || d.id, d.id)}_${today()}.docx`;
  if (await pdfStattDocx(teile, name, 'DSFA-Report exportiert')) return;
  const bytes = await docxPaket(teile);
  if (DESKTOP_HOST) await exportSchreibenUndOeffnen(bytes, name, `DSFA-Report exportiert: ${name}`);
  else browserDownload(bytes, name, DOCX_MIME);
}
