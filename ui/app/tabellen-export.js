'use strict';
/* global aktionenAnmelden, browserDownload, csvSchreiben, dateiSubjekt, datumText, DESKTOP_HOST,
   exportAuditEintrag, exportFehler, exportSchreibenUndOeffnen, firmenName, hookAufrufen, html,
   tabelleAuftragsverarbeiter, tabelleLoeschplan, tabelleRisiken, tabelleVerarbeitungen,
   xlsxSchreiben */
// Offers: XLSX_MIME, TABELLEN_REGISTER, registerExportieren, tabellenKnoepfe, tabelleExportieren.
// Each register's export as a workbook or CSV into the exports folder, and its two buttons.

const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

// A register's file name and its sheet; the sheets of people and events come from a later script.
const TABELLEN_REGISTER = {
  vvz: ['Verarbeitungsverzeichnis', () => tabelleVerarbeitungen()],
  avs: ['AV-Verzeichnis', () => tabelleAuftragsverarbeiter()],
  loeschplan: ['Loeschplan', () => tabelleLoeschplan()],
  risiken: ['Risiko-Register', () => tabelleRisiken()],
  anfragen: ['Betroffenenanfragen', () => hookAufrufen('tabelleAnfragen')],
  vorfaelle: ['Vorfaelle', () => hookAufrufen('tabelleVorfaelle')],
  mitarbeiter: ['Mitarbeiter', () => hookAufrufen('tabelleMitarbeiter')],
};

/**
 * Writes the sheet `blatt` as "xlsx" or "csv" into the exports folder, named after `stamm`, the
 * company and today; the audit entry names the file. Resolves whether it was written.
 */
async function registerExportieren(blatt, stamm, art) {
  const name = `${stamm}_${dateiSubjekt(firmenName())}_${datumText(new Date())}.${art}`;
  const bytes = art === 'xlsx' ? await xlsxSchreiben([blatt]) : await csvSchreiben(blatt);
  if (!DESKTOP_HOST) {
    browserDownload(bytes, name, art === 'xlsx' ? XLSX_MIME : 'text/csv');
    return true;
  }
  if (!(await exportSchreibenUndOeffnen(bytes, name, `Tabelle exportiert: ${name}`))) return false;
  await exportAuditEintrag(`${blatt.name} als Tabelle exportiert`, name);
  return true;
}

/** "Tabelle (XLSX)" and "CSV" for the register `register`, with ids from `praefix`. */
function tabellenKnoepfe(register, praefix, { aus = false } = {}) {
  const knopf = (art, text) => html`<button type="button" class="btn" id="${praefix}${art === 'xlsx' ? 'Xlsx' : 'Csv'}" data-aktion="tabelle.${art}" data-register="${register}"${aus && html` disabled`}>${text}</button>`;
  return html`${knopf('xlsx', '📊 Tabelle (XLSX)')}${knopf('csv', 'CSV')}`;
}

async function tabelleExportieren(el, art) {
  const [stamm, blatt] = TABELLEN_REGISTER[el.dataset.register];
  try {
    return await registerExportieren(await blatt(), stamm, art);
  } catch (e) {
    exportFehler(e);
    return false;
  }
}

aktionenAnmelden('tabelle', {
  xlsx: (el) => tabelleExportieren(el, 'xlsx'),
  csv: (el) => tabelleExportieren(el, 'csv'),
});
