'use strict';
/* global avName, browserDownload, csvSchreiben, dateiSubjekt, datumText, db, DESKTOP_HOST, dsfaPflichtig,
   exportAuditEintrag, exportSchreibenUndOeffnen, klassifizierungAggregate, liste, schutzklasse, VVZ_DATENKATEGORIEN,
   VVZ_RECHTSGRUNDLAGEN, VVZ_STATUS, vvzLabel, vvzName, xlsxSchreiben */
// Offers: XLSX_MIME, tabelleListe, tabelleVerarbeitungen, registerExportieren.
// The registers as sheets: one row a record, labels instead of keys, and their export.

const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

const tabelleListe = (werte, label = (w) => w) => (Array.isArray(werte) ? werte.map(label).filter(Boolean).join(', ') : '');

/** The records of processing that are not archived, one row each (as the Word register has them). */
function tabelleVerarbeitungen(verarbeitungen = liste(db.verarbeitungen).filter((v) => v.status !== 'archiviert')) {
  const avs = new Map(liste(db.avs).map((a) => [a.id, avName(a)]));
  const spalten = [
    ['ID', 'text'], ['Bezeichnung', 'text'], ['Status', 'text'], ['Zweck', 'text'], ['Rechtsgrundlagen', 'text'],
    ['Betroffene Personen', 'text'], ['Datenkategorien', 'text'], ['Besondere Kategorien', 'text'], ['Empfänger', 'text'],
    ['Drittland', 'text'], ['Löschfrist', 'text'], ['Schutzklasse', 'text'], ['Auftragsverarbeiter', 'text'], ['DSFA', 'text'],
    ['Erstellt am', 'datum'], ['Zuletzt geprüft', 'datum'],
  ].map(([titel, art]) => ({ titel, art }));
  const zeilen = verarbeitungen.map((v) => {
    const klasse = klassifizierungAggregate(v).max;
    const empfaenger = [tabelleListe(v.empfaenger_kategorien), v.empfaenger_bemerkung].filter((t) => t && String(t).trim()).join(' — ');
    return [
      v.nummer || v.id, vvzName(v), v.status ? vvzLabel(VVZ_STATUS, v.status) : '', v.zweck || '',
      tabelleListe(v.rechtsgrundlage_keys, (k) => vvzLabel(VVZ_RECHTSGRUNDLAGEN, k)), tabelleListe(v.betroffene),
      tabelleListe(v.datenkategorien_keys, (k) => vvzLabel(VVZ_DATENKATEGORIEN, k)), v.besondere_kategorien_bemerkung || '', empfaenger,
      v.drittland === true ? `Ja: ${v.drittland_laender || '—'} (${v.drittland_garantien || 'Garantien nicht angegeben'})` : 'Nein',
      v.loeschfrist_text || '', klasse ? `${klasse} – ${schutzklasse(klasse).label}` : '', tabelleListe(v.av_ids, (id) => avs.get(id) || id),
      dsfaPflichtig(v) ? 'erforderlich' : 'nicht erforderlich', v.erstellt_am || '', v['geprüft_am'] || '',
    ];
  });
  return { name: 'Verarbeitungen', spalten, zeilen };
}

/**
 * Writes the sheet `blatt` as "xlsx" or "csv" into the exports folder, named after `stamm`, the
 * company and today; the audit entry names the file. Resolves whether it was written.
 */
async function registerExportieren(blatt, stamm, art) {
  const firma = db.firma && typeof db.firma.name === 'string' ? db.firma.name : '';
  const name = `${stamm}_${dateiSubjekt(firma)}_${datumText(new Date())}.${art}`;
  const bytes = art === 'xlsx' ? await xlsxSchreiben([blatt]) : csvSchreiben(blatt);
  if (!DESKTOP_HOST) {
    browserDownload(bytes, name, art === 'xlsx' ? XLSX_MIME : 'text/csv');
    return true;
  }
  if (!(await exportSchreibenUndOeffnen(bytes, name, `Tabelle exportiert: ${name}`))) return false;
  await exportAuditEintrag(`${blatt.name} als Tabelle exportiert`, name);
  return true;
}
