'use strict';
/* global vvzName, exportFehler, bibliothekLaden, APP_VERSION, DESKTOP_HOST, VVZ_DATENKATEGORIEN, VVZ_RECHTSGRUNDLAGEN, auditEintragen, db, dbDirArg,
   dirty: writable, dsfaPflichtig, fehlerText, hookAufrufen, hookVorhanden, invoke, liste, saveDb, toast, today,
   ungespeichertAnzeigen */
// Offers: W_NS, R_NS, WP_NS, XML_DECL, DOCX_MIME, XML_VERBOTEN, xmlEsc, wRun, p, h1, h2, h3, kv,
//   pRichSafe, arrayBufferToBase64, dateiSubjekt, docxDocumentXml, docxContentTypes,
//   docxPackageRels, exportLogo, docxLogoEinbetten, docxPaket, browserDownload,
//   exportSchreibenUndOeffnen, exportAuditEintrag, pdfVerfuegbar, writeDocx, pdfStattDocx, alsPdf,
//   personMitFunktion, adresseZeile, firmaFuerBericht, berichtKopf, vvzLabel, HTML_ZEILEN,
//   htmlAlsText, vvzReich, vvzBerichtTeile, exportVvzReport.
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

// One run per line: a line break in the text is a break in the document, as Word shows it.
function wRun(text, bold, size) {
  const props = (bold ? '<w:b/>' : '') + (size ? `<w:sz w:val="${Number(size)}"/>` : '');
  const rPr = props ? `<w:rPr>${props}</w:rPr>` : '';
  return xmlEsc(text).split(/\r\n|[\r\n]/)
    .map((zeile) => `<w:r>${rPr}<w:t xml:space="preserve">${zeile}</w:t></w:r>`)
    .join(`<w:r>${rPr}<w:br/></w:r>`);
}

function p(text, bold, size) {
  return `<w:p>${wRun(text, bold, size)}</w:p>`;
}

function h1(text) { return p(text, true, 32); }
function h2(text) { return p(text, true, 24); }
function h3(text) { return p(text, true, 20); }

function kv(key, value) {
  return `<w:p>${wRun(`${key}: `, true)}${wRun(value)}</w:p>`;
}

// Plain paragraphs until the rich-text fields arrive, which replace this function.
function pRichSafe(source, bold, size) {
  return p(source, bold, size);
}

function arrayBufferToBase64(bytes) {
  const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  let binaer = '';
  // Chunks keep String.fromCharCode below the engine's argument limit.
  for (let i = 0; i < u8.length; i += 0x8000) binaer += String.fromCharCode.apply(null, u8.subarray(i, i + 0x8000));
  return btoa(binaer);
}

/** A subject for file names: runs of anything but ASCII letters, digits, _ and - become one "_". */
function dateiSubjekt(text, ersatz = 'Firma') {
  const t = String(text || '').trim();
  return t ? t.replace(/[^A-Za-z0-9_-]+/g, '_') : ersatz;
}

function docxDocumentXml(parts) {
  return `${XML_DECL}<w:document xmlns:w="${W_NS}"><w:body>${parts.join('')}`
    + '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>'
    + '</w:body></w:document>';
}

function docxContentTypes() {
  return `${XML_DECL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">`
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
    + '</Types>';
}

function docxPackageRels() {
  return `${XML_DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
    + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
    + '</Relationships>';
}

// The export logo as { mime, ext, base64, ratio } when the branding offers a PNG or JPEG data URL.
function exportLogo() {
  const branding = window.BRANDING;
  const logo = branding && typeof branding.getForExport === 'function' ? (branding.getForExport() || {}).logo : null;
  const m = /^data:(image\/(png|jpe?g));base64,/i.exec(String(logo || ''));
  if (!m) return null;
  const base64 = String(logo).slice(String(logo).indexOf(',') + 1);
  if (!base64) return null;
  const ext = /jpe?g/i.test(m[2]) ? 'jpeg' : 'png';
  const bild = branding.logoBild;
  const ratio = bild && bild.naturalWidth && bild.naturalHeight ? bild.naturalWidth / bild.naturalHeight : null;
  return { ext, base64, ratio };
}

function docxLogoEinbetten(zip, documentXml, contentTypesXml) {
  try {
    const logo = exportLogo();
    if (!logo) return { docXml: documentXml, contentTypes: contentTypesXml };
    const breiteMm = Math.min(55, Math.max(10, Math.round(14 * (logo.ratio || 2.8))));
    const cx = breiteMm * 36000;
    const cy = 14 * 36000;
    const absatz = '<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:drawing>'
      + `<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="${cx}" cy="${cy}"/><wp:docPr id="1" name="Kundenlogo"/>`
      + '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
      + '<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id="1" name="Kundenlogo"/><pic:cNvPicPr/></pic:nvPicPr>'
      + '<pic:blipFill><a:blip r:embed="rIdKundenlogo"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
      + `<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>`
      + '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>';
    let docXml = documentXml;
    const start = /<w:document\b[^>]*>/.exec(docXml)[0];
    if (!/xmlns:r=/.test(start)) docXml = docXml.replace(start, start.replace(/>$/, ` xmlns:r="${R_NS}" xmlns:wp="${WP_NS}">`));
    docXml = docXml.replace('<w:body>', `<w:body>${absatz}`);
    const typ = `<Default Extension="${logo.ext}" ContentType="image/${logo.ext}"/>`;
    const contentTypes = contentTypesXml.includes(`Extension="${logo.ext}"`) ? contentTypesXml : contentTypesXml.replace('</Types>', `${typ}</Types>`);
    zip.file('word/_rels/document.xml.rels', `${XML_DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
      + `<Relationship Id="rIdKundenlogo" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.${logo.ext}"/></Relationships>`);
    zip.file(`word/media/image1.${logo.ext}`, logo.base64, { base64: true });
    return { docXml, contentTypes };
  } catch (e) {
    // A logo never prevents an export.
    console.warn('Logo nicht eingebettet:', e);
    return { docXml: documentXml, contentTypes: contentTypesXml };
  }
}

/** The Word package of a fragment list, as bytes. */
async function docxPaket(parts) {
  await bibliothekLaden('jszip');
  const zip = new window.JSZip();
  const { docXml, contentTypes } = docxLogoEinbetten(zip, docxDocumentXml(parts), docxContentTypes());
  zip.file('[Content_Types].xml', contentTypes);
  zip.file('_rels/.rels', docxPackageRels());
  zip.file('word/document.xml', docXml);
  return zip.generateAsync({ type: 'uint8array', compression: 'STORE' });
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
  toast(meldung);
  try {
    await invoke('open_path', { path: pfad });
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

// A rich-text field's text for a report: its markup as plain text, else the plain field.
function vvzReich(html, text) {
  return String(html || '').trim() ? htmlAlsText(html) : text;
}

/** The fragments of the Art. 30 record for the records that are not archived. */
function vvzBerichtTeile(verarbeitungen, firma, stand) {
  const teile = berichtKopf('Verarbeitungsverzeichnis nach Art. 30 DSGVO', firma, stand);
  verarbeitungen.forEach((v, i) => {
    const listeVon = (x) => (Array.isArray(x) ? x : []);
    teile.push(h2(`${i + 1}. ${vvzName(v)}`),
      kv('Interne Nummer', v.nummer || v.id), kv('Kategorie', v.kategorie || '—'), kv('Status', v.status),
      kv('Verantwortlich intern', v.verantwortlicher_intern || '—'), kv('Fachbereich', v.fachbereich || '—'), p(''),
      h3('Zweck'), pRichSafe(vvzReich(v.zweck_html, v.zweck) || '—'));
    // The migration fills the description from the purpose: the same text is printed once.
    const beschreibung = vvzReich(v.zweck_beschreibung_html, v.zweck_beschreibung);
    const zweck = vvzReich(v.zweck_html, v.zweck);
    if (beschreibung && String(beschreibung).trim() !== String(zweck || '').trim()) teile.push(pRichSafe(beschreibung));
    teile.push(h3('Rechtsgrundlage'), ...listeVon(v.rechtsgrundlage_keys).map((k) => p(`• ${vvzLabel(VVZ_RECHTSGRUNDLAGEN, k)}`)));
    const erlaeuterung = vvzReich(v.rechtsgrundlage_erlaeuterung_html, v.rechtsgrundlage_erlaeuterung);
    if (erlaeuterung) teile.push(pRichSafe(erlaeuterung));
    teile.push(h3('Betroffene Personen'), p(listeVon(v.betroffene).join(', ') || '—'),
      h3('Datenkategorien'), ...listeVon(v.datenkategorien_keys).map((k) => p(`• ${vvzLabel(VVZ_DATENKATEGORIEN, k)}`)));
    const bemerkung = vvzReich(v.besondere_kategorien_bemerkung_html, v.besondere_kategorien_bemerkung);
    if (bemerkung) teile.push(pRichSafe(v.besondere_kategorien_bemerkung_html ? bemerkung : `Bemerkung: ${bemerkung}`));
    teile.push(h3('Empfänger'), p(listeVon(v.empfaenger_kategorien).join(', ') || '—'));
    const empfaenger = vvzReich(v.empfaenger_bemerkung_html, v.empfaenger_bemerkung);
    if (empfaenger) teile.push(pRichSafe(empfaenger));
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
  const teile = vvzBerichtTeile(offen, firma, today());
  const name = `Verarbeitungsverzeichnis_${dateiSubjekt(firma.name)}_${today()}.docx`;
  if (await pdfStattDocx(teile, name, 'VVZ exportiert')) return;
  const bytes = await docxPaket(teile);
  if (DESKTOP_HOST) await exportSchreibenUndOeffnen(bytes, name, `VVZ exportiert: ${name}`);
  else browserDownload(bytes, name, DOCX_MIME);
}
