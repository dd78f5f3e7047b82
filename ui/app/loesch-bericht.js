'use strict';
/* global APP_VERSION, dateiSubjekt, db, firmaFuerBericht, h1, h2, h3, liste, LOESCH_TRIGGER,
   LOESCH_VERFAHREN, loeschKeys, loeschOverrides, LOESCHREGEL_KATALOG,
   loeschregelMitVorrang, loeschVerwendungNachRegel, p, tabelle, today, vvzName, writeDocx */
// Offers: LOESCH_GRUNDSATZ, loeschMitKatalog, loeschEigeneRegeln, loeschFristZelle,
//   loeschBerichtTeile, exportLoeschkonzeptReport.
/* ------------------------------------------------------------------ Deletion concept document */

const LOESCH_GRUNDSATZ = 'Personenbezogene Daten werden nur solange gespeichert, wie es zur Erreichung des jeweiligen Verarbeitungszwecks erforderlich ist bzw. gesetzliche Aufbewahrungspflichten es vorschreiben. Nach Ablauf werden die Daten physisch, logisch oder anonymisiert gelöscht.';

// Whether the document adds the whole catalogue as an annex (a switch on the page).
let loeschMitKatalog = false;

/** The rules that count for the company: those its records link and those it set itself. */
function loeschEigeneRegeln() {
  const keys = [...loeschVerwendungNachRegel().keys(), ...Object.keys(loeschOverrides())];
  return [...new Set(keys)].map((key) => loeschregelMitVorrang(key)).filter(Boolean);
}

// A rule's period as it counts, with the regulation that lengthens it and the company's reason.
function loeschFristZelle(r) {
  const teile = [`${r.jahre} Jahre`];
  if (r.vorrang) teile.push(`mindestens ${r.vorrang.mindestfrist_jahre} Jahre nach ${[r.vorrang.regulatorik, r.vorrang.paragraph].filter(Boolean).join(' ')}${r.vorrang.begruendung ? ` (${r.vorrang.begruendung})` : ''}`);
  if (r.override) teile.push(`eigene Festlegung${r.notiz ? `: ${r.notiz}` : ''}`);
  return teile.join('\n');
}

function loeschBerichtTeile(firma, stand, mitKatalog = false) {
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  const teile = [
    h1('Löschkonzept nach Art. 5 Abs. 1 lit. e / Art. 17 DSGVO'),
    p(firma.name, true, 24),
    p(`Verantwortlicher: ${vo.name || '—'}`),
    p(`Datenschutzbeauftragter: ${dsb.name || '—'} · ${dsb.email || '—'}`),
    p(`Stand: ${stand} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16),
    p(''),
    h2('1. Grundsatz'), p(LOESCH_GRUNDSATZ),
  ];
  const eigene = loeschEigeneRegeln();
  const verwendung = loeschVerwendungNachRegel();
  const label = (katalog, key) => (katalog.find((x) => x.key === key) || { label: key || '—' }).label;
  teile.push(h2('2. Löschregeln des Unternehmens'));
  if (eigene.length === 0) teile.push(p('Es sind noch keine Löschregeln mit Verarbeitungen verknüpft oder eigens festgelegt.'));
  else {
    teile.push(tabelle(['Datenart', 'Frist', 'Fristbeginn', 'Löschverfahren', 'Rechtsgrundlage', 'Verarbeitungen'],
      eigene.map((r) => [r.datenart, loeschFristZelle(r), label(LOESCH_TRIGGER, r.trigger), label(LOESCH_VERFAHREN, r.verfahren), r.rechtsgrundlage,
        (verwendung.get(r.key) || []).map(vvzName).join(', ') || '—']), [3, 3, 2.4, 2.4, 2.6, 2.6]));
  }
  teile.push(h2('3. Verknüpfung mit dem Verarbeitungsverzeichnis'));
  const verarbeitungen = liste(db.verarbeitungen);
  if (verarbeitungen.length === 0) teile.push(p('Es sind noch keine Verarbeitungen erfasst.'));
  for (const v of verarbeitungen) {
    const verknuepft = loeschKeys(v).map(loeschregelMitVorrang).filter(Boolean);
    teile.push(h3(vvzName(v)),
      verknuepft.length ? tabelle(['Datenart', 'Frist', 'Rechtsgrundlage'], verknuepft.map((r) => [r.datenart, `${r.jahre} Jahre`, r.rechtsgrundlage]), [45, 15, 40])
        : p(`Keine Löschregel verknüpft. Festgelegte Löschfrist: ${v.loeschfrist_text || '—'}`));
  }
  if (mitKatalog) {
    // The catalogue with precedence, grouped by years, largest first, each group in catalogue order.
    teile.push(h2(`Anhang: Gesamtkatalog der Löschregeln (${LOESCHREGEL_KATALOG.length} Einträge)`));
    const regeln = LOESCHREGEL_KATALOG.map((r) => loeschregelMitVorrang(r.key));
    for (const jahre of [...new Set(regeln.map((r) => r.jahre))].sort((a, b) => b - a)) {
      const gruppe = regeln.filter((r) => r.jahre === jahre);
      teile.push(h3(`${jahre} Jahre Aufbewahrungsfrist (${gruppe.length} Regeln)`),
        tabelle(['Datenart', 'Rechtsgrundlage'], gruppe.map((r) => [`${r.datenart}${r.override ? ' (eigene Festlegung)' : ''}`, r.rechtsgrundlage]), [50, 50]));
    }
  }
  return teile;
}

/** The deletion concept as a Word document (or PDF while that switch is set). */
async function exportLoeschkonzeptReport() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return;
  const stand = today();
  await writeDocx(loeschBerichtTeile(firma, stand, loeschMitKatalog), `Loeschkonzept_${dateiSubjekt(firma.name)}_${stand}.docx`, 'Löschkonzept exportiert');
}
