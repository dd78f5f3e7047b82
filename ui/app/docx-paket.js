'use strict';
/* global APP_VERSION, bibliothekLaden, datumDeutsch, db, R_NS, today, ueberschrift, W_NS, WP_NS,
   wRun, XML_DECL, xmlEsc, xmlZuText */
// Offers: DOCX_SCHRIFT, DOCX_BREITE, docxStyles, docxNumbering, docxSettings, docxTitel,
//   docxKopfzeile, docxFusszeile, docxEigenschaften, docxKvTabelle, docxKoerper, docxDocumentXml,
//   docxContentTypes, docxPackageRels, docxDocumentRels, bildArtAusBytes, exportLogo,
//   docxLogoAbsatz, docxPaket.
// The Word package around the fragments: a style set (headings with outline levels, lists,
// tables), the company in the header, title, date and page numbers in the footer, German as
// the document language, and title and author in the document properties.

// Arial is on every Word installation; LibreOffice sets it in the metric-compatible Liberation
// Sans, so lines and pages break the same everywhere.
const DOCX_SCHRIFT = 'Arial';
// The text width of an A4 page with 2 cm margins, in twentieths of a point.
const DOCX_BREITE = 9638;

function docxStyles() {
  const ueberschrift = (stufe, groesse, vor, nach) => `<w:style w:type="paragraph" w:styleId="Heading${stufe}"><w:name w:val="heading ${stufe}"/>`
    + '<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:uiPriority w:val="9"/><w:qFormat/>'
    + `<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before="${vor}" w:after="${nach}"/><w:outlineLvl w:val="${stufe - 1}"/></w:pPr>`
    + `<w:rPr><w:b/><w:bCs/><w:color w:val="1E3A5F"/><w:sz w:val="${groesse}"/><w:szCs w:val="${groesse}"/></w:rPr></w:style>`;
  const rand = (seite) => `<w:${seite} w:val="single" w:sz="4" w:space="0" w:color="CBD5E1"/>`;
  return `${XML_DECL}<w:styles xmlns:w="${W_NS}">`
    + `<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="${DOCX_SCHRIFT}" w:hAnsi="${DOCX_SCHRIFT}" w:eastAsia="${DOCX_SCHRIFT}" w:cs="${DOCX_SCHRIFT}"/>`
    + '<w:color w:val="0F172A"/><w:sz w:val="21"/><w:szCs w:val="21"/><w:lang w:val="de-DE" w:eastAsia="de-DE" w:bidi="ar-SA"/></w:rPr></w:rPrDefault>'
    + '<w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="269" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>'
    + '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>'
    + '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>'
    + '<w:pPr><w:keepNext/><w:spacing w:after="200"/></w:pPr><w:rPr><w:b/><w:bCs/><w:color w:val="1E3A5F"/><w:sz w:val="36"/><w:szCs w:val="36"/></w:rPr></w:style>'
    + ueberschrift(1, 28, 360, 120) + ueberschrift(2, 24, 280, 100) + ueberschrift(3, 22, 200, 80)
    + '<w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/><w:basedOn w:val="Normal"/><w:uiPriority w:val="9"/><w:qFormat/>'
    + '<w:pPr><w:numPr><w:numId w:val="1"/></w:numPr><w:spacing w:after="60"/><w:ind w:left="357" w:hanging="357"/></w:pPr></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Feld"><w:name w:val="Feld"/><w:basedOn w:val="Normal"/>'
    + '<w:pPr><w:tabs><w:tab w:val="left" w:pos="3119"/></w:tabs><w:spacing w:after="40"/><w:ind w:left="3119" w:hanging="3119"/></w:pPr></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Tabellentext"><w:name w:val="Tabellentext"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="20" w:after="20" w:line="240" w:lineRule="auto"/></w:pPr><w:rPr><w:sz w:val="19"/><w:szCs w:val="19"/></w:rPr></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Header"><w:name w:val="header"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:after="0"/></w:pPr><w:rPr><w:color w:val="475569"/><w:sz w:val="17"/><w:szCs w:val="17"/></w:rPr></w:style>'
    + '<w:style w:type="paragraph" w:styleId="Footer"><w:name w:val="footer"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:after="0"/></w:pPr><w:rPr><w:color w:val="64748B"/><w:sz w:val="16"/><w:szCs w:val="16"/></w:rPr></w:style>'
    + '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:semiHidden/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/>'
    + '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>'
    + '<w:style w:type="table" w:styleId="Tabelle"><w:name w:val="Tabelle"/><w:basedOn w:val="TableNormal"/><w:pPr><w:spacing w:after="0"/></w:pPr>'
    + `<w:tblPr><w:tblBorders>${['top', 'left', 'bottom', 'right', 'insideH', 'insideV'].map(rand).join('')}</w:tblBorders>`
    + '<w:tblCellMar><w:top w:w="45" w:type="dxa"/><w:left w:w="100" w:type="dxa"/><w:bottom w:w="45" w:type="dxa"/><w:right w:w="100" w:type="dxa"/></w:tblCellMar></w:tblPr>'
    + '<w:tblStylePr w:type="firstRow"><w:rPr><w:b/><w:bCs/></w:rPr><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="E2E8F0"/></w:tcPr></w:tblStylePr></w:style>'
    + '</w:styles>';
}

function docxNumbering() {
  return `${XML_DECL}<w:numbering xmlns:w="${W_NS}"><w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="singleLevel"/>`
    + '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="•"/><w:lvlJc w:val="left"/>'
    + `<w:pPr><w:ind w:left="357" w:hanging="357"/></w:pPr><w:rPr><w:rFonts w:ascii="${DOCX_SCHRIFT}" w:hAnsi="${DOCX_SCHRIFT}"/></w:rPr></w:lvl></w:abstractNum>`
    + '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>';
}

function docxSettings() {
  return `${XML_DECL}<w:settings xmlns:w="${W_NS}"><w:autoHyphenation/><w:defaultTabStop w:val="709"/>`
    + '<w:characterSpacingControl w:val="doNotCompress"/><w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>'
    + '<w:themeFontLang w:val="de-DE"/></w:settings>';
}

/** The document's title: the text of its first heading, else `ersatz`. */
function docxTitel(parts, ersatz = 'Bericht') {
  for (const teil of parts) {
    const m = /^<w:p><w:pPr><w:pStyle w:val="(?:Title|Heading[1-3])"\/>/.exec(String(teil));
    if (m) return xmlZuText([...String(teil).matchAll(/<w:t[^>]*>([^<]*)<\/w:t>/g)].map((t) => t[1]).join(''));
  }
  return ersatz;
}

function docxKopfzeile(firma) {
  return `${XML_DECL}<w:hdr xmlns:w="${W_NS}"><w:p><w:pPr><w:pStyle w:val="Header"/><w:jc w:val="right"/></w:pPr>${wRun(firma)}</w:p></w:hdr>`;
}

// Title and date on the left, "Seite X von Y" on the right (fields Word and LibreOffice fill in).
function docxFusszeile(titel, datum) {
  const feld = (name) => `<w:fldSimple w:instr=" ${name} "><w:r><w:t>1</w:t></w:r></w:fldSimple>`;
  return `${XML_DECL}<w:ftr xmlns:w="${W_NS}">`
    + `<w:p><w:pPr><w:pStyle w:val="Footer"/><w:pBdr><w:top w:val="single" w:sz="4" w:space="4" w:color="CBD5E1"/></w:pBdr><w:tabs><w:tab w:val="right" w:pos="${DOCX_BREITE}"/></w:tabs></w:pPr>`
    + `${wRun(`${titel} · Stand ${datum}`)}<w:r><w:tab/></w:r>${wRun('Seite ')}${feld('PAGE')}${wRun(' von ')}${feld('NUMPAGES')}</w:p>`
    + `<w:p><w:pPr><w:pStyle w:val="Footer"/></w:pPr><w:r><w:rPr><w:sz w:val="13"/></w:rPr><w:t xml:space="preserve">Erstellt mit Kalvera Privanto ${xmlEsc(APP_VERSION)}</w:t></w:r></w:p></w:ftr>`;
}

function docxEigenschaften(titel, firma) {
  const jetzt = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  return {
    core: `${XML_DECL}<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" `
      + 'xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
      + `<dc:title>${xmlEsc(titel)}</dc:title><dc:subject>${xmlEsc(titel)}</dc:subject><dc:creator>${xmlEsc(firma)}</dc:creator><dc:language>de-DE</dc:language>`
      + `<dcterms:created xsi:type="dcterms:W3CDTF">${jetzt}</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">${jetzt}</dcterms:modified></cp:coreProperties>`,
    app: `${XML_DECL}<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">`
      + `<Application>Kalvera Privanto ${xmlEsc(APP_VERSION)}</Application><Company>${xmlEsc(firma)}</Company></Properties>`,
  };
}

// Consecutive label–value fragments as a two-column table without a header row.
function docxKvTabelle(paare) {
  const breiten = [3855, DOCX_BREITE - 3855];
  const zelle = (inhalt, i) => `<w:tc><w:tcPr><w:tcW w:w="${breiten[i]}" w:type="dxa"/></w:tcPr><w:p><w:pPr><w:pStyle w:val="Tabellentext"/></w:pPr>${inhalt}</w:p></w:tc>`;
  return `<w:tbl><w:tblPr><w:tblStyle w:val="Tabelle"/><w:tblW w:w="${DOCX_BREITE}" w:type="dxa"/><w:tblLook w:val="0000" w:firstRow="0" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="1" w:noVBand="1"/></w:tblPr>`
    + `<w:tblGrid>${breiten.map((b) => `<w:gridCol w:w="${b}"/>`).join('')}</w:tblGrid>`
    + paare.map(([name, wert]) => `<w:tr><w:trPr><w:cantSplit/></w:trPr>${zelle(wRun(name, true), 0)}${zelle(wRun(wert), 1)}</w:tr>`).join('')
    + '</w:tbl><w:p><w:pPr><w:spacing w:after="0"/></w:pPr></w:p>';
}

// The body: fragments in order, runs of label–value pairs as one table each.
function docxKoerper(parts) {
  const aus = [];
  let paare = [];
  for (const teil of parts) {
    if (teil && Array.isArray(teil.kv)) {
      paare.push(teil.kv);
      continue;
    }
    if (paare.length) aus.push(docxKvTabelle(paare));
    paare = [];
    aus.push(String(teil));
  }
  if (paare.length) aus.push(docxKvTabelle(paare));
  return aus.join('');
}

function docxDocumentXml(parts, logoAbsatz = '') {
  return `${XML_DECL}<w:document xmlns:w="${W_NS}" xmlns:r="${R_NS}" xmlns:wp="${WP_NS}"><w:body>${logoAbsatz}${docxKoerper(parts)}`
    + '<w:sectPr><w:headerReference w:type="default" r:id="rIdKopfzeile"/><w:footerReference w:type="default" r:id="rIdFusszeile"/>'
    + '<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="567" w:footer="567" w:gutter="0"/></w:sectPr>'
    + '</w:body></w:document>';
}

function docxContentTypes(logo) {
  const teil = (name, typ) => `<Override PartName="${name}" ContentType="application/vnd.openxmlformats-officedocument.${typ}"/>`;
  return `${XML_DECL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">`
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + (logo ? `<Default Extension="${logo.ext}" ContentType="image/${logo.ext}"/>` : '')
    + teil('/word/document.xml', 'wordprocessingml.document.main+xml') + teil('/word/styles.xml', 'wordprocessingml.styles+xml')
    + teil('/word/numbering.xml', 'wordprocessingml.numbering+xml') + teil('/word/settings.xml', 'wordprocessingml.settings+xml')
    + teil('/word/header1.xml', 'wordprocessingml.header+xml') + teil('/word/footer1.xml', 'wordprocessingml.footer+xml')
    + '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
    + teil('/docProps/app.xml', 'extended-properties+xml')
    + '</Types>';
}

function docxPackageRels() {
  return `${XML_DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
    + '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
    + '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
    + '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>'
    + '</Relationships>';
}

function docxDocumentRels(logo) {
  const rel = (id, typ, ziel) => `<Relationship Id="${id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/${typ}" Target="${ziel}"/>`;
  return `${XML_DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">`
    + rel('rIdStyles', 'styles', 'styles.xml') + rel('rIdNumbering', 'numbering', 'numbering.xml') + rel('rIdSettings', 'settings', 'settings.xml')
    + rel('rIdKopfzeile', 'header', 'header1.xml') + rel('rIdFusszeile', 'footer', 'footer1.xml')
    + (logo ? rel('rIdKundenlogo', 'image', `media/image1.${logo.ext}`) : '')
    + '</Relationships>';
}

/** "png" or "jpeg" when the bytes begin with that format's signature, else "". */
function bildArtAusBytes(bytes) {
  const beginnt = (...zeichen) => zeichen.every((z, i) => bytes[i] === z);
  if (beginnt(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)) return 'png';
  if (beginnt(0xff, 0xd8, 0xff)) return 'jpeg';
  return '';
}

// The export logo as { ext, base64, ratio } when the branding offers a data URL whose bytes are
// a PNG or JPEG image: whatever its type claims, nothing else goes into a document.
function exportLogo() {
  try {
    const branding = window.BRANDING;
    const logo = String((branding && typeof branding.getForExport === 'function' ? (branding.getForExport() || {}).logo : '') || '');
    const m = /^data:image\/[\w.+-]+;base64,/i.exec(logo);
    if (!m) return null;
    const base64 = logo.slice(m[0].length);
    const anfang = base64.slice(0, 24).replace(/[^A-Za-z0-9+/]/g, '');
    const kopf = atob(anfang.slice(0, anfang.length - (anfang.length % 4)));
    const ext = bildArtAusBytes(Uint8Array.from(kopf, (z) => z.charCodeAt(0)));
    if (!ext) return null;
    const bild = branding.logoBild;
    const ratio = bild && bild.naturalWidth && bild.naturalHeight ? bild.naturalWidth / bild.naturalHeight : null;
    return { ext, base64, ratio };
  } catch (e) {
    // A logo never prevents an export.
    console.warn('Logo nicht eingebettet:', e);
    return null;
  }
}

function docxLogoAbsatz(logo) {
  const breiteMm = Math.min(55, Math.max(10, Math.round(14 * (logo.ratio || 2.8))));
  const cx = breiteMm * 36000;
  const cy = 14 * 36000;
  return '<w:p><w:pPr><w:jc w:val="right"/></w:pPr><w:r><w:drawing>'
    + `<wp:inline distT="0" distB="0" distL="0" distR="0"><wp:extent cx="${cx}" cy="${cy}"/><wp:docPr id="1" name="Kundenlogo"/>`
    + '<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
    + '<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:nvPicPr><pic:cNvPr id="1" name="Kundenlogo"/><pic:cNvPicPr/></pic:nvPicPr>'
    + '<pic:blipFill><a:blip r:embed="rIdKundenlogo"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
    + `<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>`
    + '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>';
}

/** The Word package of a fragment list, as bytes. */
async function docxPaket(parts) {
  await bibliothekLaden('jszip');
  const zip = new window.JSZip();
  const logo = exportLogo();
  const titel = docxTitel(parts);
  const firma = String((db && db.firma && db.firma.name) || '').trim();
  const eigenschaften = docxEigenschaften(titel, firma);
  zip.file('[Content_Types].xml', docxContentTypes(logo));
  zip.file('_rels/.rels', docxPackageRels());
  zip.file('docProps/core.xml', eigenschaften.core);
  zip.file('docProps/app.xml', eigenschaften.app);
  zip.file('word/document.xml', docxDocumentXml(parts, logo ? docxLogoAbsatz(logo) : ''));
  zip.file('word/_rels/document.xml.rels', docxDocumentRels(logo));
  zip.file('word/styles.xml', docxStyles());
  zip.file('word/numbering.xml', docxNumbering());
  zip.file('word/settings.xml', docxSettings());
  zip.file('word/header1.xml', docxKopfzeile(firma));
  zip.file('word/footer1.xml', docxFusszeile(titel, datumDeutsch(today())));
  if (logo) zip.file(`word/media/image1.${logo.ext}`, logo.base64, { base64: true });
  return zip.generateAsync({ type: 'uint8array', compression: 'STORE' });
}
