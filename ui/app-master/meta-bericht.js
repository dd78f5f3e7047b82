'use strict';
/* global alsText, APP_VERSION, arrayBufferToBase64, browserDownload, dbDirArg, DESKTOP_HOST,
   fehlerText, fmtDate, invoke, masterZeilen, toast, today, xmlEsc */
// Offers: masterZelle, META_SPALTEN, metaZeile, metaReportXml, exportMetaReport.
// The meta report over every client as a Word document.

/* ------------------------------------------------------------------ Meta report */

function masterZelle(wert) {
  return typeof wert === 'number'
    ? `<Cell><Data ss:Type="Number">${wert}</Data></Cell>`
    : `<Cell><Data ss:Type="String">${xmlEsc(wert)}</Data></Cell>`;
}

const META_SPALTEN = ['Mandant', 'Firma', 'Verarbeitungen (aktiv/gesamt)', 'DSFAs', 'DSFAs offen', 'Anfragen offen', 'Anfragen ueberfaellig', 'Vorfaelle offen',
  'Vorfall-Ampel', 'TOM %', 'Reifegrad %', 'ADV', 'Mitarbeiter aktiv', 'Schulungen Jahr', 'Nächste Schulung', 'Zuletzt geändert', 'Fehler'];

/** The cells of one client's row of the meta report. */
function metaZeile({ mandant: m, k }) {
  const name = alsText(m.name) || m.id;
  if (!k) return [name, ...Array(15).fill('—'), 'Kein Snapshot vorhanden'];
  const zahlOderStrich = (w) => (w === null ? '—' : w);
  return [name, k.firmaName, `${k.verarb}/${k.verarbAll}`, k.dsfaAll, k.dsfaOffen, k.anfragenOffen, k.anfragenFristRot, k.vorfOffen, k.vorfAmpel,
    zahlOderStrich(k.tomPct), zahlOderStrich(k.reifegrad), k.advCount, k.maAktiv, k.schulThisYear, fmtDate(k.naechsteSchulung), fmtDate(k.letzteAenderung), ''];
}

/** The SpreadsheetML 2003 text of the meta report. Counts are typed as numbers only where stated. */
function metaReportXml(rows, stand = today()) {
  const zeile = (zellen, stil = '') => `<Row${stil}>${zellen.join('')}</Row>`;
  const text = (w) => `<Cell><Data ss:Type="String">${xmlEsc(w)}</Data></Cell>`;
  const kopf = zeile(META_SPALTEN.map(text), ' ss:StyleID="hdr"');
  const daten = rows.map((r) => zeile(metaZeile(r).map((w) => text(w))));
  const meta = [zeile([text('Erstellt am'), text(stand)]), zeile([text('Anzahl Mandanten'), masterZelle(rows.length)]),
    zeile([text('Master-Instanz'), text(`Kalvera Privanto v${APP_VERSION}`)])];
  return '<?xml version="1.0" encoding="UTF-8"?>\n<?mso-application progid="Excel.Sheet"?>\n'
    + '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">'
    + '<Styles><Style ss:ID="hdr"><Font ss:Bold="1"/><Interior ss:Color="#4C1D95" ss:Pattern="Solid"/></Style></Styles>'
    + `<Worksheet ss:Name="DSB-Meta-Report"><Table>${kopf}${daten.join('')}</Table></Worksheet>`
    + `<Worksheet ss:Name="Metadaten"><Table>${meta.join('')}</Table></Worksheet></Workbook>`;
}

/**
 * Writes the meta report into "exports". In the desktop window a refused write is a red notice
 * with the host's reason (the window has no download to fall back on); in a plain browser the
 * file is offered as a download.
 */
async function exportMetaReport(rows = masterZeilen()) {
  const name = `DSB-Meta-Report_${today()}.xls`;
  const bytes = new TextEncoder().encode(metaReportXml(rows));
  if (!DESKTOP_HOST) {
    browserDownload(bytes, name, 'application/vnd.ms-excel');
    toast('Meta-Report als Browser-Download.');
    return;
  }
  try {
    await invoke('write_export', dbDirArg({ subdir: 'exports', name, b64: arrayBufferToBase64(bytes) }));
  } catch (e) {
    toast(`Meta-Report konnte nicht gespeichert werden: ${fehlerText(e)}`, true);
    return;
  }
  toast('Meta-Report exportiert.');
}
