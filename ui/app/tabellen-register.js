'use strict';
/* global ADV_DRITTLAND_GRUNDLAGEN, ADV_RECHTSGRUNDLAGEN, AV_STATUS, avKatalogLabel, avName, avTomLabels, db,
   DSFA_AMPEL, dsfaPflichtig, klassifizierungAggregate, liste, loeschFaellige, LOESCH_TRIGGER, LOESCH_VERFAHREN,
   risikoBewertung, risikoKategorieLabel, risikoRegister, schutzklasse, tabelleZeilenBauen, TOM_KATALOG,
   VVZ_DATENKATEGORIEN, VVZ_RECHTSGRUNDLAGEN, VVZ_STATUS, vvzLabel, vvzName */
// Offers: tabelleListe, tabelleSpalten, tabelleVerarbeitungen, tabelleAuftragsverarbeiter,
//   tabelleLoeschplan, tabelleRisiken.
// The registers of this script as sheets: one row a record, labels instead of keys.

const tabelleListe = (werte, label = (w) => w) => (Array.isArray(werte) ? werte.map(label).filter(Boolean).join(', ') : '');

/** Columns from [title, kind] pairs; the kind is "text" unless given. */
const tabelleSpalten = (paare) => paare.map(([titel, art = 'text']) => ({ titel, art }));

/** The records of processing that are not archived, one row each (as the Word register has them). */
async function tabelleVerarbeitungen(verarbeitungen = liste(db.verarbeitungen).filter((v) => v.status !== 'archiviert')) {
  const avs = new Map(liste(db.avs).map((a) => [a.id, avName(a)]));
  const spalten = tabelleSpalten([
    ['ID'], ['Bezeichnung'], ['Status'], ['Zweck'], ['Rechtsgrundlagen'], ['Betroffene Personen'], ['Datenkategorien'],
    ['Besondere Kategorien'], ['Empfänger'], ['Drittland'], ['Löschfrist'], ['Schutzklasse'], ['Auftragsverarbeiter'], ['DSFA'],
    ['Erstellt am', 'datum'], ['Zuletzt geprüft', 'datum'],
  ]);
  // The class of each set of data categories worked out once: many records share theirs.
  const klassen = new Map();
  const klasseVon = (v) => {
    const schluessel = Array.isArray(v.datenkategorien_keys) ? JSON.stringify(v.datenkategorien_keys) : '';
    if (!klassen.has(schluessel)) klassen.set(schluessel, klassifizierungAggregate(v).max);
    return klassen.get(schluessel);
  };
  const zeilen = await tabelleZeilenBauen(verarbeitungen, (v) => {
    const klasse = klasseVon(v);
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

/** The processors' register, one row a processor. */
function tabelleAuftragsverarbeiter() {
  const spalten = tabelleSpalten([
    ['ID'], ['Auftragsverarbeiter'], ['Status'], ['Anschrift'], ['USt-IdNr.'], ['Kontakt-E-Mail'], ['Telefon'], ['Rechtsgrundlage'],
    ['Vertragsbeginn', 'datum'], ['Vertragsende', 'datum'], ['Drittland'], ['Unterauftragnehmer'], ['TOM-Zusicherungen'],
    ['Prüfdatum', 'datum'], ['Prüfer'], ['Notiz'],
  ]);
  const status = new Map(AV_STATUS);
  const zeilen = liste(db.avs).map((a) => [
    a.id, avName(a), status.get(a.status) || a.status || '', a.anschrift || '', a.ust_id || '', a.kontakt_email || '', a.kontakt_telefon || '',
    a.rechtsgrundlage_key ? avKatalogLabel(ADV_RECHTSGRUNDLAGEN, a.rechtsgrundlage_key) : '', a.vertrags_von || '', a.vertrags_bis || 'unbefristet',
    a.drittland === true ? `Ja: ${a.drittland_laender || '—'} (${avKatalogLabel(ADV_DRITTLAND_GRUNDLAGEN, a.drittland_grundlage_key)})` : 'Nein',
    tabelleListe(a.sub_avs, (x) => (x && typeof x === 'object' && x.name ? `${x.name}${x.land ? ` (${x.land})` : ''}` : '')),
    avTomLabels(a).join('; '), a.pruefdatum || '', a.pruefer || '', a.notiz || '',
  ]);
  return { name: 'Auftragsverarbeiter', spalten, zeilen };
}

/** The deletion plan: every linked rule of every record with its year of deletion, earliest first. */
function tabelleLoeschplan() {
  const spalten = tabelleSpalten([
    ['Verarbeitung'], ['Datenart'], ['Aufbewahrung (Jahre)', 'zahl'], ['Fristbeginn (Jahr)', 'zahl'], ['Löschung ab (Jahr)', 'zahl'],
    ['Trigger'], ['Löschverfahren'], ['Rechtsgrundlage'],
  ]);
  const zeilen = loeschFaellige().sort((a, b) => a.faellig - b.faellig).map(({ v, regel, start, faellig }) => [
    vvzName(v), regel.datenart || '', regel.jahre, start, faellig, vvzLabel(LOESCH_TRIGGER, regel.trigger) || '',
    vvzLabel(LOESCH_VERFAHREN, regel.verfahren) || '', regel.rechtsgrundlage || '',
  ]);
  return { name: 'Löschplan', spalten, zeilen };
}

/** The risk register: the entries with a risk of the catalogue, as its page rates them. */
function tabelleRisiken() {
  const spalten = tabelleSpalten([
    ['Risiko'], ['Kategorie'], ['Verarbeitung'], ['Wahrscheinlichkeit (1–5)', 'zahl'], ['Auswirkung (1–5)', 'zahl'],
    ['Brutto', 'zahl'], ['Netto (mit TOM)', 'zahl'], ['Stufe netto'], ['Wirksamkeit (%)', 'zahl'], ['Maßnahmen'], ['Notiz'],
  ]);
  const namen = new Map(liste(db.verarbeitungen).map((v) => [String(v.id), vvzName(v)]));
  const massnahmen = new Map(TOM_KATALOG.map((m) => [m.key, m.name]));
  const zeilen = [];
  for (const eintrag of risikoRegister()) {
    const b = risikoBewertung(eintrag);
    if (!b) continue;
    const id = String(eintrag.verarbeitung_id || '');
    zeilen.push([
      b.risiko.label, risikoKategorieLabel(b.risiko.kategorie), id ? namen.get(id) || id : '(übergreifend)', b.ws, b.aw, b.brutto, b.netto,
      DSFA_AMPEL.find((band) => b.netto <= band.bis).text, b.wirksamkeit, tabelleListe(b.massnahmen, (k) => massnahmen.get(k) || k), eintrag.notiz || '',
    ]);
  }
  return { name: 'Risiko-Register', spalten, zeilen };
}
