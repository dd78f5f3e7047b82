'use strict';
/* global adresseZeile, APP_VERSION, bibliothekLaden, briefAnrede, browserDownload,
   currentEditor: writable, currentModule: writable, dateiSubjekt, db, DESKTOP_HOST, DOCX_MIME,
   dokumentText, exportSchreibenUndOeffnen, mitAnrede, render, saveDb, toast, today, xmlEsc */
// Offers: buildPlaceholderMap, VORLAGE_SUCHWEITE, fixSplitPlaceholders, PLATZHALTER,
//   xmlEscapeForDocx, replacePlaceholders, unbelegtePlatzhalter, vorlageLaden, exportFromTemplate.
/* ------------------------------------------------------------------ Word templates */

/** The values of the placeholders, from the company master data; `extra` comes last. */
function buildPlaceholderMap(extra = {}) {
  const f = db.firma || {};
  const a = f.anschrift || {};
  const k = f.kontakt || {};
  const vo = f.verantwortlicher || {};
  const dsb = f.dsb || {};
  const text = (wert) => (wert === undefined || wert === null ? '' : String(wert)).trim();
  // Parts joined by `trenner`, empty ones left out, so that no stray separator remains.
  const verbunden = (trenner, ...teile) => teile.map(text).filter(Boolean).join(trenner);
  const aufsicht = text(f.aufsichtsbehoerde && f.aufsichtsbehoerde.name);
  const gfFunktion = text(vo.funktion) || 'Geschäftsführung';
  return {
    firma_name: text(f.name),
    firma_anschrift: adresseZeile(a.strasse, a.plz, a.ort),
    firma_strasse: text(a.strasse),
    firma_plz_ort: `${text(a.plz)} ${text(a.ort)}`.trim(),
    firma_plz: text(a.plz),
    firma_ort: text(a.ort),
    firma_telefon: text(k.telefon),
    firma_email: text(k.email),
    firma_hrb: text(f.hrb),
    firma_amtsgericht: text(f.amtsgericht),
    firma_ust_id: text(f.ust_id),
    gf_name: text(vo.name),
    gf_email: text(vo.email),
    gf_funktion: gfFunktion,
    dsb_name: text(dsb.name),
    dsb_ansprechpartner: text(dsb.ansprechpartner),
    dsb_anschrift: text(dsb.anschrift),
    dsb_email: text(dsb.email),
    dsb_telefon: text(dsb.telefon),
    dsb_bestellung_am: text(dsb.bestellung_am) || today(),
    dsb_anrede_name: mitAnrede(dsb.anrede, dsb.ansprechpartner),
    dsb_briefanrede: briefAnrede(dsb.anrede, dsb.ansprechpartner),
    dsb_unterzeichner: text(dsb.ansprechpartner) || text(dsb.name) || 'Datenschutzbeauftragte(r)',
    aufsicht_name: aufsicht,
    // Composed lines of the built-in templates: each prints only the parts that are set.
    aufsicht_klammer: aufsicht ? ` (${aufsicht})` : '',
    firma_register: verbunden(' · ', f.hrb, f.amtsgericht),
    firma_name_strasse: verbunden(', ', f.name, a.strasse),
    firma_fusszeile: verbunden(' · ', a.strasse, `${text(a.plz)} ${text(a.ort)}`, k.email),
    firma_telefon_zeile: text(k.telefon) ? `Tel.: ${text(k.telefon)}` : '',
    firma_ust_zeile: text(f.ust_id) ? `USt-IdNr.: ${text(f.ust_id)} · ` : '',
    gf_email_klammer: text(vo.email) ? ` (${text(vo.email)})` : '',
    gf_name_funktion: text(vo.name) ? `${text(vo.name)} (${gfFunktion})` : gfFunktion,
    dsb_kontakt: verbunden(' · ', text(dsb.email) && `E-Mail: ${text(dsb.email)}`, text(dsb.telefon) && `Tel.: ${text(dsb.telefon)}`),
    heute: today(),
    version_app: APP_VERSION,
    ...extra,
  };
}

// How far after "{{" the closing braces of a placeholder may lie.
const VORLAGE_SUCHWEITE = 400;

/**
 * Merges placeholders that a word processor spread over several runs: between "{{" and the
 * nearest "}}" all markup is removed, so the text joins the run of the opening braces. A match
 * that crosses the end of a paragraph is no placeholder and stays as it is.
 */
function fixSplitPlaceholders(xml) {
  const muster = new RegExp(`\\{\\{[\\s\\S]{0,${VORLAGE_SUCHWEITE}}?\\}\\}`, 'g');
  return String(xml).replace(muster, (treffer) => {
    if (!treffer.includes('<') || treffer.includes('</w:p>')) return treffer;
    return treffer.replace(/<[^>]*>/g, '');
  });
}

// A placeholder as the templates write it: two braces, optional blanks, the key, blanks, braces.
const PLATZHALTER = /\{\{\s*([A-Za-z0-9_]+)\s*\}\}/g;

/** Text for document XML: the five entities, ampersand first. */
function xmlEscapeForDocx(s) {
  return xmlEsc(s);
}

/**
 * Fills the placeholders of `xml` in one pass, each by its escaped value. Inserted text is never
 * read again, so a value that itself holds "{{…}}" or "$&" appears as it is.
 */
function replacePlaceholders(xml, values) {
  return String(xml).replace(PLATZHALTER, (treffer, key) => (Object.hasOwn(values, key) ? xmlEscapeForDocx(dokumentText(values[key] ?? '')) : treffer));
}

/** The template's own placeholders that no value fills ("unbelegt"), lower-case keys only. */
function unbelegtePlatzhalter(xml, values) {
  let anzahl = 0;
  for (const [, key] of String(xml).matchAll(PLATZHALTER)) {
    if (!Object.hasOwn(values, key) && /^[a-z_]+$/.test(key)) anzahl += 1;
  }
  return anzahl;
}

// The template's package, or null after the notice that says why.
async function vorlageLaden(tpl) {
  let bytes;
  try {
    const antwort = await window.fetch(tpl.file);
    if (!antwort.ok) throw new Error(String(antwort.status));
    bytes = await antwort.arrayBuffer();
  } catch {
    toast(`Template nicht gefunden: ${tpl.file}`, true);
    return null;
  }
  await bibliothekLaden('jszip');
  try {
    const zip = await window.JSZip.loadAsync(bytes);
    if (!zip.file('word/document.xml')) throw new Error('word/document.xml fehlt');
    return zip;
  } catch {
    toast('Ungültiges Template.', true);
    return null;
  }
}

/**
 * Fills a Word template from the master data and writes it into "exports". Only the main part
 * changes; every other part of the template stays as it is. Resolves when done or refused.
 */
/** Fills a Word template and writes it; a letter to a person carries `person` in its file name. */
async function exportFromTemplate(tpl, extra = {}, person = '') {
  if (tpl.requireModule === 'organisation' && !String((db.firma && db.firma.name) || '').trim()) {
    toast('Bitte zuerst Modul Organisation ausfüllen.', true);
    currentModule = 'organisation';
    currentEditor = null;
    render();
    return;
  }
  const zip = await vorlageLaden(tpl);
  if (!zip) return;
  const werte = buildPlaceholderMap(extra);
  const zusammengefuegt = fixSplitPlaceholders(await zip.file('word/document.xml').async('string'));
  const unbelegt = unbelegtePlatzhalter(zusammengefuegt, werte);
  zip.file('word/document.xml', replacePlaceholders(zusammengefuegt, werte));
  const name = `${tpl.filenameHint || tpl.id}_${person ? `${dateiSubjekt(person)}_` : ''}${dateiSubjekt(db.firma && db.firma.name)}_${today()}.docx`;
  const bytes = await zip.generateAsync({ type: 'uint8array', compression: 'STORE' });
  const meldung = `Exportiert: ${name}${unbelegt > 0 ? ` (unbelegt: ${unbelegt})` : ''}`;
  if (DESKTOP_HOST) {
    // A write that failed has its red notice and no audit entry; a missing viewer is no failure.
    if (!(await exportSchreibenUndOeffnen(bytes, name, meldung))) return;
  } else {
    browserDownload(bytes, name, DOCX_MIME);
    toast(meldung);
  }
  await saveDb(`Template exportiert: ${tpl.label}`, { still: true });
}
