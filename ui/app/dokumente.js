'use strict';
/* global alsText, APP_VERSION, auditEintragen, bibliothekLaden, datumDeutsch, db, dbDirArg, DESKTOP_HOST,
   dirty: writable, DOCX_BREITE, docxPaket, dsfaPflichtig, exportFehler, fehlerText, hookAufrufen,
   hookVorhanden, html, invoke, liste, saveDb, spaet, toast, today, ungespeichertAnzeigen,
   VVZ_DATENKATEGORIEN, VVZ_RECHTSGRUNDLAGEN, VVZ_STATUS, vvzName */
// Offers: W_NS, R_NS, WP_NS, XML_DECL, DOCX_MIME, XML_VERBOTEN, xmlEsc, ISO_DATUM_IM_TEXT,
//   dokumentText, xmlZuText, wRun, p, ueberschrift, h1, h2, h3, kv, tabelle, unterschriften,
//   pRichSafe, arrayBufferToBase64, dateiSubjekt, browserDownload, exportSchreibenUndOeffnen,
//   exportAuditEintrag, pdfVerfuegbar, writeDocx, pdfStattDocx, alsPdf, ANREDEN, mitAnrede,
//   briefAnrede, personMitFunktion, adresseZeile, firmaFuerBericht, berichtKopf, vvzLabel,
//   HTML_ZEILEN, htmlAlsText, vvzReich, vvzBerichtTeile, exportVvzReport.
/* ------------------------------------------------------------------ Documents: DOCX writer */

const W_NS = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';
const R_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const WP_NS = 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing';
const XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';
const DOCX_MIME = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';
// "pdf" while a PDF button's export runs, null otherwise.
window.__exportFormat = null;

// Characters XML 1.0 forbids: one of them makes a file Word and LibreOffice refuse to open.
// Lone surrogates (half of a pair) are as bad.
// eslint-disable-next-line no-control-regex -- finding control characters is the point
const XML_VERBOTEN = /[\u0000-\u0008\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/**
 * Text escaped for document XML. Forbidden characters are dropped; a vertical tab or a form
 * feed (what a paste from a word processor brings for a manual line or page break) becomes a
 * line break, which `wRun` writes as one.
 */
function xmlEsc(s) {
  if (s === null || s === undefined) return '';
  // eslint-disable-next-line no-control-regex -- vertical tab and form feed
  return String(s).replace(/[\u000b\u000c]/g, '\n').replace(XML_VERBOTEN, '')
    .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&apos;');
}

// Dates in a document read as Germans write them: "2026-12-16" becomes "16.12.2026", an instant
// "16.12.2026, 09:30 Uhr" in local time. Dates inside names (a file, an id) stay as they are.
const ISO_DATUM_IM_TEXT = /(?<![\w.-])\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?(?![\w-])/g;

function dokumentText(text) {
  return String(text).replace(ISO_DATUM_IM_TEXT, (datum) => datumDeutsch(datum));
}

/** Text that `xmlEsc` wrote, read back. */
function xmlZuText(s) {
  return String(s).replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&amp;/g, '&');
}

// One run per line: a line break in the text is a break in the document, as Word shows it.
function wRun(text, bold, size) {
  const props = (bold ? '<w:b/>' : '') + (size ? `<w:sz w:val="${Number(size)}"/>` : '');
  const rPr = props ? `<w:rPr>${props}</w:rPr>` : '';
  return xmlEsc(text === null || text === undefined ? '' : dokumentText(text)).split(/\r\n|[\r\n]/)
    .map((zeile) => `<w:r>${rPr}<w:t xml:space="preserve">${zeile}</w:t></w:r>`)
    .join(`<w:r>${rPr}<w:br/></w:r>`);
}

// A line that starts with a bullet is an item of a bulleted list.
function p(text, bold, size) {
  const punkt = /^\s*•\s*/.exec(String(text ?? ''));
  if (punkt) return `<w:p><w:pPr><w:pStyle w:val="ListBullet"/></w:pPr>${wRun(String(text).slice(punkt[0].length), bold, size)}</w:p>`;
  return `<w:p>${wRun(text, bold, size)}</w:p>`;
}

function ueberschrift(stufe, text) {
  return `<w:p><w:pPr><w:pStyle w:val="Heading${stufe}"/></w:pPr>${wRun(text)}</w:p>`;
}

function h1(text) { return ueberschrift(1, text); }
function h2(text) { return ueberschrift(2, text); }
function h3(text) { return ueberschrift(3, text); }

/**
 * A label and its value. On its own a paragraph with the value at a tab stop; a run of them
 * becomes a two-column table in Word and PDF (the pair travels with the fragment).
 */
function kv(key, value) {
  const teil = new String(`<w:p><w:pPr><w:pStyle w:val="Feld"/></w:pPr>${wRun(`${key}: `, true)}<w:r><w:tab/></w:r>${wRun(value)}</w:p>`);
  teil.kv = [dokumentText(key ?? ''), value === null || value === undefined ? '' : dokumentText(value)];
  return teil;
}

/**
 * A table of like things: `kopf` the column heads, `zeilen` the rows of cell texts, `breiten`
 * optional shares of the width. The header row repeats on every page.
 */
function tabelle(kopf, zeilen, breiten = null) {
  const anteile = breiten || kopf.map(() => 1);
  const summe = anteile.reduce((a, b) => a + b, 0);
  const twips = anteile.map((a) => Math.round((DOCX_BREITE * a) / summe));
  const zelle = (text, i, fett) => `<w:tc><w:tcPr><w:tcW w:w="${twips[i]}" w:type="dxa"/></w:tcPr><w:p><w:pPr><w:pStyle w:val="Tabellentext"/></w:pPr>${wRun(text, fett)}</w:p></w:tc>`;
  const teil = new String(`<w:tbl><w:tblPr><w:tblStyle w:val="Tabelle"/><w:tblW w:w="${DOCX_BREITE}" w:type="dxa"/><w:tblLook w:val="0020" w:firstRow="1" w:lastRow="0" w:firstColumn="0" w:lastColumn="0" w:noHBand="1" w:noVBand="1"/></w:tblPr>`
    + `<w:tblGrid>${twips.map((b) => `<w:gridCol w:w="${b}"/>`).join('')}</w:tblGrid>`
    + `<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>${kopf.map((k, i) => zelle(k, i, true)).join('')}</w:tr>`
    + zeilen.map((z) => `<w:tr><w:trPr><w:cantSplit/></w:trPr>${kopf.map((_, i) => zelle(z[i] ?? '', i, false)).join('')}</w:tr>`).join('')
    + '</w:tbl><w:p><w:pPr><w:spacing w:after="0"/></w:pPr></w:p>');
  teil.tabelle = { kopf: kopf.map(dokumentText), zeilen: zeilen.map((z) => kopf.map((_, i) => (z[i] === null || z[i] === undefined ? '' : dokumentText(z[i])))), breiten: anteile };
  return teil;
}

/** Lines to sign on, side by side, each with the signer's name or role beneath. */
function unterschriften(namen) {
  const luecke = 567;
  const breite = Math.floor((DOCX_BREITE - luecke * (namen.length - 1)) / namen.length);
  const spalten = namen.flatMap((_, i) => (i ? [luecke, breite] : [breite]));
  const zelle = (w, inhalt = '') => `<w:tc><w:tcPr><w:tcW w:w="${w}" w:type="dxa"/></w:tcPr>${inhalt || '<w:p/>'}</w:tc>`;
  const linie = (name) => '<w:p><w:pPr><w:pBdr><w:top w:val="single" w:sz="6" w:space="2" w:color="0F172A"/></w:pBdr><w:spacing w:before="720" w:after="0"/></w:pPr>'
    + `${wRun(name)}</w:p>`;
  const teil = new String(`<w:tbl><w:tblPr><w:tblW w:w="${DOCX_BREITE}" w:type="dxa"/><w:tblLayout w:type="fixed"/></w:tblPr>`
    + `<w:tblGrid>${spalten.map((w) => `<w:gridCol w:w="${w}"/>`).join('')}</w:tblGrid>`
    + `<w:tr><w:trPr><w:cantSplit/></w:trPr>${namen.map((name, i) => (i ? zelle(luecke) : '') + zelle(breite, linie(name))).join('')}</w:tr></w:tbl><w:p/>`);
  teil.unterschriften = namen.map((n) => dokumentText(n));
  return teil;
}

/**
 * A report fragment of a text that may be rich: markup through the rich-text converter while
 * it is there, anything else as a plain paragraph.
 */
function pRichSafe(source, bold, size) {
  if (String(source ?? '').trim() === '') return p('');
  const rich = window.RICHDOCX;
  if (rich && window.DOMPurify && rich.hasHtml(source)) return rich.pRich(source, bold, size);
  return p(source, bold, size);
}

function arrayBufferToBase64(bytes) {
  const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let binaer = '';
  // Chunks keep String.fromCharCode below the engine's argument limit.
  for (let i = 0; i < u8.length; i += 0x8000) binaer += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000));
  return btoa(binaer);
}

/**
 * A subject for file names: umlauts and ß written out (ä → ae), other letters without their
 * accents, and runs of anything but ASCII letters, digits, _ and - as one "_".
 */
function dateiSubjekt(text, ersatz = 'Firma') {
  const t = String(text || '').trim()
    .replace(/Ä/g, 'Ae').replace(/Ö/g, 'Oe').replace(/Ü/g, 'Ue').replace(/ä/g, 'ae').replace(/ö/g, 'oe').replace(/ü/g, 'ue').replace(/ß/g, 'ss')
    .normalize('NFD').replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9_-]+/g, '_').replace(/^_+|_+$/g, '');
  return t || ersatz;
}

function browserDownload(bytes, name, mime) {
  const url = URL.createObjectURL(new Blob([bytes], { type: mime }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 5000);
}

// Writes the bytes into "exports" of the chosen data directory and opens the file.
/**
 * Writes an export into the data directory's "exports" folder and opens it. Resolves the path,
 * or null after a red notice with the host's reason when nothing was written.
 */
async function exportSchreibenUndOeffnen(bytes, name, meldung) {
  let pfad;
  try {
    pfad = await invoke('write_export', dbDirArg({ subdir: 'exports', name, b64: arrayBufferToBase64(bytes) }));
  } catch (e) {
    exportFehler(e);
    return null;
  }
  // Another document of that name stays; the notice names the file as written.
  const geschrieben = String(pfad).split(/[\\/]/).pop();
  toast(geschrieben && geschrieben !== name ? meldung.split(name).join(geschrieben) : meldung);
  try {
    await invoke('open_path', dbDirArg({ path: pfad }));
  } catch (e) {
    // The file is written; a missing viewer is no failure of the export.
    console.warn('Datei konnte nicht geöffnet werden:', e);
  }
  return pfad;
}

// The audit save of an export shows no notice of its own: the notice naming the file stays. A
// save that fails leaves the document written: the notice says both, and the entry waits in
// memory, with the unsaved mark, for the next save.
async function exportAuditEintrag(actionNote, fileName) {
  if (window.SYS_LOCK && window.SYS_LOCK.readOnly) {
    toast(`${actionNote || 'Export'}: Bericht erzeugt; Archiv-Eintrag wegen Schreibsperre nicht gespeichert.`);
    return;
  }
  const notiz = actionNote || `Export: ${fileName}`;
  try {
    await saveDb(notiz, { still: true, ablehnenWerfen: true });
  } catch (e) {
    auditEintragen(notiz);
    dirty = true;
    ungespeichertAnzeigen();
    toast(`Dokument geschrieben: ${fileName}. Der Protokolleintrag konnte nicht gespeichert werden: ${fehlerText(e)}`, 'warnung');
  }
}

function pdfVerfuegbar() {
  return hookVorhanden('writePdfFromDocxParts');
}

/** Writes a report (as PDF while that switch is set); resolves whether a file was written. */
async function writeDocx(parts, fileName, actionNote) {
  if (window.__exportFormat === 'pdf' && pdfVerfuegbar()) {
    return Boolean(await hookAufrufen('writePdfFromDocxParts', parts, fileName, actionNote));
  }
  const bytes = await docxPaket(parts);
  if (DESKTOP_HOST) {
    if (!(await exportSchreibenUndOeffnen(bytes, fileName, `${actionNote || 'Export'}: ${fileName}`))) return false;
  } else {
    browserDownload(bytes, fileName, DOCX_MIME);
  }
  await exportAuditEintrag(actionNote, fileName);
  return true;
}

async function pdfStattDocx(parts, docxFileName, note) {
  if (window.__exportFormat !== 'pdf') return false;
  if (!pdfVerfuegbar()) {
    toast('PDF-Erzeugung ist nicht verfügbar.', true);
    return true;
  }
  const name = `${String(docxFileName || 'Export.docx').replace(/\.docx$/i, '')}.pdf`;
  await hookAufrufen('writePdfFromDocxParts', parts, name, note);
  return true;
}

/** Runs an export with the format switch set to PDF for exactly this call. */
async function alsPdf(exportFn) {
  window.__exportFormat = 'pdf';
  try {
    return await exportFn();
  } finally {
    window.__exportFormat = null;
  }
}

/* ------------------------------------------------------------------ Letters to a person */

// How a letter addresses its person; stored under `anrede` of employees, officers and senders.
const ANREDEN = [['neutral', 'neutral (ohne Frau/Herr)'], ['frau', 'Frau'], ['herr', 'Herr']];

/** "Frau Erika Muster", "Herr Tom Kögl", or the name alone (neutral or unknown). */
function mitAnrede(anrede, name) {
  const n = alsText(name).trim();
  if (!n) return '';
  return anrede === 'frau' ? `Frau ${n}` : anrede === 'herr' ? `Herr ${n}` : n;
}

/**
 * A letter's greeting: by surname with Frau or Herr, by the whole name when neutral; "Damen
 * und Herren" only where no name is known. `nachname` where it is kept apart from the name.
 */
function briefAnrede(anrede, name, nachname = '') {
  const n = alsText(name).trim();
  if (!n) return 'Sehr geehrte Damen und Herren,';
  const zuname = alsText(nachname).trim() || n.split(/\s+/).pop();
  if (anrede === 'frau') return `Sehr geehrte Frau ${zuname},`;
  if (anrede === 'herr') return `Sehr geehrter Herr ${zuname},`;
  return `Guten Tag ${n},`;
}

/* ------------------------------------------------------------------ Report heads */

/** "Name (Funktion)" of a person, either part alone when the other is empty, else "—". */
function personMitFunktion(person) {
  const name = String((person && person.name) || '').trim();
  const funktion = String((person && person.funktion) || '').trim();
  if (name && funktion) return `${name} (${funktion})`;
  return name || funktion || '—';
}

/** "Street, postcode town" with empty parts dropped. */
function adresseZeile(strasse, plz, ort) {
  return [strasse, `${plz || ''} ${ort || ''}`.trim()].filter((t) => t && String(t).trim()).join(', ');
}

/** The company when it has a name; otherwise the report's notice and null. */
function firmaFuerBericht(meldung) {
  const firma = db.firma || {};
  if (String(firma.name || '').trim()) return firma;
  toast(meldung, true);
  return null;
}

/** Title, company, address, representative, officer and date line that every report opens with. */
function berichtKopf(titel, firma, stand) {
  const a = firma.anschrift || {};
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  return [
    h1(titel),
    p(firma.name, true, 24),
    p(adresseZeile(a.strasse, a.plz, a.ort)),
    p(`Verantwortlicher: ${personMitFunktion(vo)}`),
    p(`Datenschutzbeauftragter: ${dsb.name || '—'} · ${dsb.email || '—'}`),
    p(`Stand: ${stand} · Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16),
    p(''),
  ];
}

/* ------------------------------------------------------------------ Record of processing report */

function vvzLabel(katalog, key) {
  const eintrag = katalog.find((x) => x.key === key);
  return eintrag ? eintrag.label : key;
}

const HTML_ZEILEN = new Set(['P', 'DIV', 'LI', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'TR', 'BLOCKQUOTE', 'PRE']);

/**
 * Stored rich text as plain text: paragraphs and list items become lines, tags are dropped
 * (never their content). The parsed document runs no script and loads nothing.
 */
function htmlAlsText(html) {
  const dokument = new DOMParser().parseFromString(String(html), 'text/html');
  const zeilen = [''];
  const gehe = (knoten) => {
    for (const kind of knoten.childNodes) {
      if (kind.nodeType === 3) zeilen[zeilen.length - 1] += kind.nodeValue;
      else if (kind.nodeName === 'BR') zeilen.push('');
      else if (kind.nodeType === 1 && !['SCRIPT', 'STYLE'].includes(kind.nodeName)) {
        const block = HTML_ZEILEN.has(kind.nodeName);
        if (block && zeilen[zeilen.length - 1] !== '') zeilen.push('');
        gehe(kind);
        if (block) zeilen.push('');
      }
    }
  };
  gehe(dokument.body);
  return zeilen.map((z) => z.replace(/\s+/g, ' ').trim()).filter((z) => z !== '').join('\n');
}

/**
 * A rich field's fragment for a report: its markup while that still says what the plain field
 * says (a text written without the editor leaves it behind), else the plain text, which is
 * never read as markup. Without the rich-text scripts, markup stands in as plain text only
 * where the plain field is empty.
 */
function vvzReich(html, text, vorsatz = '') {
  const gueltig = spaet('richGueltigesHtml');
  const markup = gueltig ? gueltig(html, text) : '';
  if (markup && window.RICHDOCX) return pRichSafe(markup);
  const leerer = alsText(text).trim() === '' && typeof html === 'string' && html.trim() !== '';
  const wert = markup || leerer ? htmlAlsText(html) : alsText(text);
  return wert.trim() ? p(`${vorsatz}${wert}`) : '';
}

/** The fragments of the Art. 30 record for the records that are not archived. */
function vvzBerichtTeile(verarbeitungen, firma, stand) {
  const teile = berichtKopf('Verarbeitungsverzeichnis nach Art. 30 DSGVO', firma, stand);
  verarbeitungen.forEach((v, i) => {
    const listeVon = (x) => (Array.isArray(x) ? x : []);
    teile.push(h2(`${i + 1}. ${vvzName(v)}`),
      kv('Interne Nummer', v.nummer || v.id), kv('Kategorie', v.kategorie || '—'), kv('Status', v.status ? vvzLabel(VVZ_STATUS, v.status) : '—'),
      kv('Verantwortlich intern', v.verantwortlicher_intern || '—'), kv('Fachbereich', v.fachbereich || '—'), p(''),
      h3('Zweck'), vvzReich(v.zweck_html, v.zweck) || p('—'));
    // The migration fills the description from the purpose: the same text is printed once.
    const beschreibung = vvzReich(v.zweck_beschreibung_html, v.zweck_beschreibung);
    if (beschreibung && String(beschreibung) !== String(vvzReich(v.zweck_html, v.zweck))) teile.push(beschreibung);
    teile.push(h3('Rechtsgrundlage'), ...listeVon(v.rechtsgrundlage_keys).map((k) => p(`• ${vvzLabel(VVZ_RECHTSGRUNDLAGEN, k)}`)));
    const erlaeuterung = vvzReich(v.rechtsgrundlage_erlaeuterung_html, v.rechtsgrundlage_erlaeuterung);
    if (erlaeuterung) teile.push(erlaeuterung);
    teile.push(h3('Betroffene Personen'), p(listeVon(v.betroffene).join(', ') || '—'),
      h3('Datenkategorien'), ...listeVon(v.datenkategorien_keys).map((k) => p(`• ${vvzLabel(VVZ_DATENKATEGORIEN, k)}`)));
    const bemerkung = vvzReich(v.besondere_kategorien_bemerkung_html, v.besondere_kategorien_bemerkung, 'Bemerkung: ');
    if (bemerkung) teile.push(bemerkung);
    teile.push(h3('Empfänger'), p(listeVon(v.empfaenger_kategorien).join(', ') || '—'));
    const empfaenger = vvzReich(v.empfaenger_bemerkung_html, v.empfaenger_bemerkung);
    if (empfaenger) teile.push(empfaenger);
    teile.push(h3('Drittlandsübermittlung'),
      p(v.drittland === true ? `Ja — Länder: ${v.drittland_laender || '—'} · Garantien: ${v.drittland_garantien || '—'}` : 'Nein'),
      h3('Löschfrist'), p(v.loeschfrist_text || '—'),
      h3('Technisch-organisatorische Maßnahmen'), p(v.tom_bemerkung || 'Siehe globales TOM-Konzept.'),
      h3('DSFA'),
      p(dsfaPflichtig(v) ? `DSFA erforderlich${v.dsfa_id ? ` (verknüpft: ${v.dsfa_id})` : ''}` : `Nicht erforderlich${v.dsfa_schwellwert_note ? `: ${v.dsfa_schwellwert_note}` : ''}`),
      kv('Erstellt am', v.erstellt_am || '—'),
      kv('Zuletzt geprüft', `${v['geprüft_am'] || '—'}${v['geprüft_von'] ? ` von ${v['geprüft_von']}` : ''}`),
      p(''), p('—————', false, 16), p(''));
  });
  return teile;
}

async function exportVvzReport() {
  const firma = firmaFuerBericht('Bitte zuerst die Firma-Stammdaten in Modul Organisation ausfüllen.');
  if (!firma) return;
  const offen = liste(db.verarbeitungen).filter((v) => v.status !== 'archiviert');
  if (offen.length === 0) {
    toast('Keine aktiven Verarbeitungen im VVZ.', true);
    return;
  }
  // Rich fields are printed with their formatting once the sanitiser is there.
  await bibliothekLaden('purify').catch(() => undefined);
  const teile = vvzBerichtTeile(offen, firma, today());
  const name = `Verarbeitungsverzeichnis_${dateiSubjekt(firma.name)}_${today()}.docx`;
  if (await pdfStattDocx(teile, name, 'VVZ exportiert')) return;
  const bytes = await docxPaket(teile);
  if (DESKTOP_HOST) await exportSchreibenUndOeffnen(bytes, name, `VVZ exportiert: ${name}`);
  else browserDownload(bytes, name, DOCX_MIME);
}
