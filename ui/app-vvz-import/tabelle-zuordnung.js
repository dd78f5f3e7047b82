'use strict';
/* global alsText, arbeitsTakt, datumAusText, FREIGABE_LANGE_ARBEIT_MS, istObjekt, today,
   VVZ_BETROFFENE, VVZ_DATENKATEGORIEN, VVZ_EMPFAENGER_KATEGORIEN, VVZ_RECHTSGRUNDLAGEN,
   VVZ_STATUS */
// Offers: VVZ_IMPORT_FELDER, IMPORT_BETROFFENE, IMPORT_EMPFAENGER, importKopfNorm,
//   importZuordnungRaten, importTeile, importKataloge, importKatalogWert, importZitat,
//   importZitate, importRechtsgrundlage, importDrittland, importSatz, importKontext,
//   importVorschau.
// From the rows of a spreadsheet to records of processing: which column holds which field,
// what a cell means for the record, and what an import would create and skip.

// A field a column may fill: its key, the label in the mapping step, and header names (German
// and English, lower case) that choose it at once.
const VVZ_IMPORT_FELDER = [
  ['nummer', 'Interne Nummer', ['id', 'nr', 'nr.', 'nummer', 'interne nummer', 'lfd. nr.', 'laufende nummer', 'no.', 'number']],
  ['bezeichnung', 'Bezeichnung', ['bezeichnung', 'name der verarbeitung', 'bezeichnung der verarbeitung', 'verarbeitung', 'verarbeitungstätigkeit',
    'name', 'titel', 'processing activity', 'name of processing activity', 'activity', 'title']],
  ['status', 'Status', ['status']],
  ['kategorie', 'Kategorie / Cluster', ['kategorie', 'cluster', 'category']],
  ['fachbereich', 'Fachbereich', ['fachbereich', 'abteilung', 'bereich', 'department', 'business unit']],
  ['verantwortlicher_intern', 'Verantwortlicher intern', ['verantwortlicher intern', 'verantwortlich', 'verantwortlicher', 'ansprechpartner', 'owner', 'responsible']],
  ['zweck', 'Zweck', ['zweck', 'zwecke', 'zweck der verarbeitung', 'zweck(e) der verarbeitung', 'purpose', 'purposes']],
  ['zweck_beschreibung', 'Detaillierte Zweckbeschreibung', ['zweckbeschreibung', 'beschreibung', 'description']],
  ['rechtsgrundlage', 'Rechtsgrundlage', ['rechtsgrundlage', 'rechtsgrundlagen', 'legal basis', 'lawful basis']],
  ['betroffene', 'Betroffene Personen', ['betroffene', 'betroffene personen', 'kategorien betroffener personen', 'betroffenengruppen', 'data subjects']],
  ['datenkategorien', 'Datenkategorien', ['datenkategorien', 'kategorien personenbezogener daten', 'datenarten', 'daten', 'data categories', 'personal data']],
  ['besondere_kategorien_bemerkung', 'Besondere Kategorien (Art. 9/10)', ['besondere kategorien', 'besondere kategorien personenbezogener daten', 'special categories']],
  ['empfaenger', 'Empfänger', ['empfänger', 'empfaenger', 'empfängerkategorien', 'kategorien von empfängern', 'recipients']],
  ['empfaenger_bemerkung', 'Konkrete Empfänger / Bemerkung', ['konkrete empfänger', 'auftragsverarbeiter', 'dienstleister', 'processors']],
  ['drittland', 'Drittland', ['drittland', 'drittländer', 'drittlandübermittlung', 'drittland mit grundlage', 'third country', 'third countries', 'transfers']],
  ['loeschfrist_text', 'Löschfrist', ['löschfrist', 'loeschfrist', 'löschfristen', 'aufbewahrungsfrist', 'speicherdauer', 'retention', 'retention period']],
  ['tom_bemerkung', 'Technische und organisatorische Maßnahmen', ['tom', 'toms', 'technische und organisatorische maßnahmen', 'maßnahmen', 'security measures']],
  ['erstellt_am', 'Erstellt am', ['erstellt am', 'erstellt', 'created']],
  ['geprüft_am', 'Zuletzt geprüft', ['zuletzt geprüft', 'geprüft am', 'letzte prüfung', 'last review']],
].map(([key, label, namen]) => ({ key, label, namen }));

// The lists of plain names as catalogue entries, the name being its own key.
const IMPORT_BETROFFENE = VVZ_BETROFFENE.map((n) => ({ key: n, label: n }));
const IMPORT_EMPFAENGER = VVZ_EMPFAENGER_KATEGORIEN.map((n) => ({ key: n, label: n }));

const importKopfNorm = (text) => alsText(text).toLowerCase().replace(/\s+/g, ' ').replace(/[:*]+$/, '').trim();

/** For each header cell the field it names, or "" (not taken); a field is chosen only once. */
function importZuordnungRaten(kopf) {
  const vergeben = new Set();
  return kopf.map((zelle) => {
    const name = importKopfNorm(zelle);
    const feld = VVZ_IMPORT_FELDER.find((f) => !vergeben.has(f.key) && (f.namen.includes(name) || importKopfNorm(f.label) === name));
    if (!feld) return '';
    vergeben.add(feld.key);
    return feld.key;
  });
}

/** The entries of a list cell: split at commas, semicolons and line breaks outside parentheses. */
function importTeile(text) {
  const roh = alsText(text);
  if (!roh.includes('(')) return roh.split(/[,;\n]/).map((t) => t.trim()).filter(Boolean);
  const teile = [];
  let tiefe = 0;
  let anfang = 0;
  for (let i = 0; i < roh.length; i++) {
    const zeichen = roh[i];
    if (zeichen === '(') tiefe += 1;
    else if (zeichen === ')') tiefe = Math.max(0, tiefe - 1);
    else if (tiefe === 0 && (zeichen === ',' || zeichen === ';' || zeichen === '\n')) {
      teile.push(roh.slice(anfang, i));
      anfang = i + 1;
    }
  }
  teile.push(roh.slice(anfang));
  return teile.map((t) => t.trim()).filter(Boolean);
}

// Each catalogue's entries by their key and their label in lower case, made on first use.
const importKataloge = new Map();

/** The catalogue entry (by key or label, in any case) an entry names, or undefined. */
function importKatalogWert(katalog, text) {
  let nachText = importKataloge.get(katalog);
  if (!nachText) {
    nachText = new Map();
    for (const e of [...katalog].reverse()) {
      nachText.set(e.label.toLowerCase(), e);
      nachText.set(e.key.toLowerCase(), e);
    }
    importKataloge.set(katalog, nachText);
  }
  return nachText.get(text.toLowerCase());
}

// A citation without its words: "Art. 6 Abs. 1 lit. b DSGVO" and "Art. 6 (1) b" both give "61b".
const importZitat = (text) => text.toLowerCase().split(/\s+[—–-]\s+/)[0]
  .replace(/\b(art|artikel|abs|absatz|lit|buchst|dsgvo|gdpr|s|satz)\b\.?/g, (w) => (/^(s|satz)\b/.test(w) ? ' s ' : ' '))
  .replace(/\bs\s*1\b/g, '').replace(/[^0-9a-zäöü§]/g, '');

// The catalogue's legal bases by their citation, made on first use.
let importZitate = null;

/** The legal bases a cell names as keys, and what it says beyond them as text. */
function importRechtsgrundlage(text) {
  if (!importZitate) importZitate = new Map(VVZ_RECHTSGRUNDLAGEN.map((r) => [importZitat(r.label), r.key]));
  const zitate = importZitate;
  const keys = [];
  const rest = [];
  for (const teil of importTeile(text)) {
    const key = importKatalogWert(VVZ_RECHTSGRUNDLAGEN, teil)?.key || zitate.get(importZitat(teil.replace(/\s*\(.*\)\s*$/, '')));
    if (key && !keys.includes(key)) keys.push(key);
    else if (!key) rest.push(teil);
  }
  return { keys, rest: rest.join('\n') };
}

/** A third-country cell: "Nein", "Ja: USA (Standardvertragsklauseln)" or a country named. */
function importDrittland(text) {
  const t = alsText(text).trim();
  if (!t || /^(nein|no|keine?|—|-|n)$/i.test(t)) return { drittland: false, laender: '', garantien: '' };
  const rest = t.replace(/^(ja|yes|j)\b\s*:?\s*/i, '');
  const m = /^(.*?)\s*\(([^()]*)\)\s*$/.exec(rest);
  const garantien = m && m[2] !== 'Garantien nicht angegeben' ? m[2] : '';
  const laender = (m ? m[1] : rest).replace(/^—$/, '');
  return { drittland: true, laender, garantien };
}

/**
 * The record's fields from one row under the mapping `zuordnung` (a field key per column):
 * every value as text, list cells as entries of the catalogue where they name one, the rest
 * in the record's free text beside that list. Two columns on one text field are joined.
 * `kontext` (importKontext) carries today's date and what each cell text gave, as a sheet
 * repeats its legal bases and categories row after row.
 */
function importSatz(zeile, zuordnung, { heute, einmal }) {
  const werte = {};
  zuordnung.forEach((key, i) => {
    const text = alsText(zeile[i]).trim();
    if (key && text) werte[key] = werte[key] ? `${werte[key]}\n${text}` : text;
  });
  const satz = { bezeichnung: werte.bezeichnung || '' };
  for (const key of ['nummer', 'kategorie', 'fachbereich', 'verantwortlicher_intern', 'zweck', 'zweck_beschreibung', 'besondere_kategorien_bemerkung',
    'empfaenger_bemerkung', 'loeschfrist_text', 'tom_bemerkung']) {
    if (werte[key]) satz[key] = werte[key];
  }
  const hinweise = [];
  if (werte.status) {
    const status = importKatalogWert(VVZ_STATUS, werte.status);
    if (status) satz.status = status.key;
    else hinweise.push(`Status „${werte.status}“ unbekannt: als Entwurf angelegt`);
  }
  if (werte.rechtsgrundlage) {
    const { keys, rest } = einmal('rechtsgrundlage', werte.rechtsgrundlage, importRechtsgrundlage);
    satz.rechtsgrundlage_keys = [...keys];
    if (rest) satz.rechtsgrundlage_erlaeuterung = rest;
  }
  const eintraege = (feld, katalog, freitext) => einmal(feld, werte[feld], (text) => {
    const treffer = [];
    const rest = [];
    for (const teil of importTeile(text)) {
      const wert = importKatalogWert(katalog, teil)?.key;
      if (wert && !treffer.includes(wert)) treffer.push(wert);
      else if (!wert) rest.push(teil);
    }
    return [treffer, rest.join(', '), freitext];
  });
  for (const [feld, [treffer, rest, freitext]] of [
    ['betroffene', werte.betroffene && eintraege('betroffene', IMPORT_BETROFFENE, 'personenkategorien_freitext')],
    ['datenkategorien_keys', werte.datenkategorien && eintraege('datenkategorien', VVZ_DATENKATEGORIEN, 'datenkategorien_freitext')],
    ['empfaenger_kategorien', werte.empfaenger && eintraege('empfaenger', IMPORT_EMPFAENGER, 'empfaenger_bemerkung')],
  ].filter(([, w]) => w)) {
    satz[feld] = [...treffer];
    if (rest) satz[freitext] = satz[freitext] ? `${rest}\n${satz[freitext]}` : rest;
  }
  if (werte.drittland) {
    const d = importDrittland(werte.drittland);
    Object.assign(satz, { drittland: d.drittland, drittland_laender: d.laender, drittland_garantien: d.garantien });
  }
  for (const key of ['erstellt_am', 'geprüft_am']) {
    if (!werte[key]) continue;
    const { iso } = einmal('datum', werte[key], datumAusText);
    if (iso) satz[key] = iso;
    else hinweise.push(`${key === 'erstellt_am' ? 'Erstellt am' : 'Zuletzt geprüft'} „${werte[key]}“ ist kein Datum: nicht übernommen`);
  }
  if (!satz.erstellt_am) satz.erstellt_am = heute;
  return { satz, hinweise };
}

/**
 * What importSatz carries from row to row of one import: today's date, and `einmal(feld, text,
 * auswerten)`, what a text gives a field, worked out once (the lists in it are copied for each
 * record).
 */
function importKontext() {
  const gemerkt = new Map();
  const einmal = (feld, text, auswerten) => {
    let texte = gemerkt.get(feld);
    if (!texte) gemerkt.set(feld, (texte = new Map()));
    let ergebnis = texte.get(text);
    if (ergebnis === undefined) {
      ergebnis = auswerten(text);
      texte.set(text, ergebnis);
    }
    return ergebnis;
  };
  return { heute: today(), einmal };
}

/**
 * What an import of `zeilen` (the rows below the header, the first being row `ersteZeile` of
 * the file) would do: the records to create, the rows skipped with their reason, and the names
 * that exist already (among `vorhandene` or earlier in the file). With `doppelte`
 * "ueberspringen" those rows are skipped, with "kopie" they are created with "(Kopie)" after
 * the name. The window draws between pieces of a long file.
 */
async function importVorschau(zeilen, zuordnung, { doppelte = 'ueberspringen', vorhandene = [], ersteZeile = 2 } = {}) {
  const namen = new Set(vorhandene.filter(istObjekt).map((v) => alsText(v.bezeichnung).trim().toLowerCase()).filter(Boolean));
  const saetze = [];
  const uebersprungen = [];
  const doppelt = [];
  const hinweise = [];
  const kontext = importKontext();
  const takt = arbeitsTakt(FREIGABE_LANGE_ARBEIT_MS);
  for (let i = 0; i < zeilen.length; i++) {
    if (takt.faellig()) await takt.freigeben();
    const zeile = zeilen[i];
    const nummer = i + ersteZeile;
    if (!zeile.some((z) => alsText(z).trim())) {
      uebersprungen.push({ zeile: nummer, grund: 'leere Zeile' });
      continue;
    }
    const { satz, hinweise: eigene } = importSatz(zeile, zuordnung, kontext);
    if (!satz.bezeichnung) {
      uebersprungen.push({ zeile: nummer, grund: 'keine Bezeichnung' });
      continue;
    }
    const name = satz.bezeichnung.toLowerCase();
    if (namen.has(name)) {
      doppelt.push({ zeile: nummer, name: satz.bezeichnung });
      if (doppelte !== 'kopie') {
        uebersprungen.push({ zeile: nummer, grund: `„${satz.bezeichnung}“ gibt es schon` });
        continue;
      }
      satz.bezeichnung = `${satz.bezeichnung} (Kopie)`;
    }
    namen.add(name);
    for (const h of eigene) hinweise.push({ zeile: nummer, text: h });
    saetze.push(satz);
  }
  return { saetze, uebersprungen, doppelt, hinweise };
}
