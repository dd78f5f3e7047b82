'use strict';
/* global APP_VERSION, LOESCHREGEL_KATALOG, dateiSubjekt, db, firmaFuerBericht, h1, h2, h3, liste,
   loeschKeys, loeschregelEffective, loeschregelMitVorrang, vvzName, p, today,
   writeDocx */
// Offers: LOESCH_GRUNDSATZ, loeschBerichtTeile, exportLoeschkonzeptReport.
/* ------------------------------------------------------------------ Deletion concept document */

const LOESCH_GRUNDSATZ = 'Personenbezogene Daten werden nur solange gespeichert, wie es zur Erreichung des jeweiligen Verarbeitungszwecks erforderlich ist bzw. gesetzliche Aufbewahrungspflichten es vorschreiben. Nach Ablauf werden die Daten physisch, logisch oder anonymisiert gelöscht.';

function loeschBerichtTeile(firma, stand) {
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  const teile = [
    h1('Löschkonzept nach Art. 5 Abs. 1 lit. e / Art. 17 DSGVO'),
    p(firma.name, true, 24),
    p(`Verantwortlicher: ${vo.name || '—'}`),
    p(`Datenschutzbeauftragter: ${dsb.name || '—'} · ${dsb.email || '—'}`),
    p(`Stand: ${stand} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16),
    p(''),
    h2('1. Grundsatz'), p(LOESCH_GRUNDSATZ), p(''),
    h2(`2. Regel-Katalog (${LOESCHREGEL_KATALOG.length} Eintraege)`),
  ];
  // The catalogue with precedence, grouped by years, largest first, each group in catalogue order.
  const regeln = LOESCHREGEL_KATALOG.map((r) => loeschregelMitVorrang(r.key));
  for (const jahre of [...new Set(regeln.map((r) => r.jahre))].sort((a, b) => b - a)) {
    const gruppe = regeln.filter((r) => r.jahre === jahre);
    teile.push(h3(`${jahre} Jahre Aufbewahrungsfrist (${gruppe.length} Regeln)`),
      ...gruppe.map((r) => p(`• ${r.datenart}${r.override ? ' [Override]' : ''} — ${r.rechtsgrundlage}`)), p(''));
  }
  teile.push(h2('3. Verknüpfung mit dem Verarbeitungsverzeichnis'));
  const verarbeitungen = liste(db.verarbeitungen);
  if (verarbeitungen.length === 0) teile.push(p('Noch keine Verarbeitungen im VVZ.'));
  for (const v of verarbeitungen) {
    const verknuepft = loeschKeys(v).map(loeschregelEffective).filter(Boolean);
    teile.push(h3(vvzName(v)),
      ...(verknuepft.length ? verknuepft.map((r) => p(`• ${r.datenart} — ${r.jahre} Jahre — ${r.rechtsgrundlage}`))
        : [p(`Keine Regel-Verknüpfung. Freitext-Fallback: ${v.loeschfrist_text || '—'}`)]),
      p(''));
  }
  return teile;
}

/** The deletion concept as a Word document (or PDF while that switch is set). */
async function exportLoeschkonzeptReport() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return;
  const stand = today();
  await writeDocx(loeschBerichtTeile(firma, stand), `Löschkonzept_${dateiSubjekt(firma.name)}_${stand}.docx`, 'Löschkonzept exportiert');
}
