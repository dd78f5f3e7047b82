'use strict';
// Offers: RISIKO_KATEGORIE_LABEL, RECHTSFORMEN, BRANCHEN, DSB_TYPEN, WEITERE_ROLLEN, BUNDESLAENDER,
//   behoerde, AUFSICHTSBEHOERDEN_KATALOG, VVZ_RECHTSGRUNDLAGEN, VVZ_DATENKATEGORIEN,
//   VVZ_BETROFFENE, VVZ_EMPFAENGER_KATEGORIEN, vvzVorlage, VVZ_VORLAGEN, SCHWELLW_KRITERIEN, MASSNAHMEN_KATALOG, DSFA_AMPEL,
//   DSFA_STATUS, SCHUTZKLASSEN, KLASSIFIZIERUNGS_KATALOG, TOM_KATEGORIEN, TOM_PRINZIPIEN,
//   TOM_KATALOG, TOM_STATUS, RISIKO_SKALA_WS, RISIKO_SKALA_AW, RISIKO_KATALOG, RISIKO_GRUNDSET,
//   TOM_RISIKO_MAP, ADV_RECHTSGRUNDLAGEN, ADV_DRITTLAND_GRUNDLAGEN, pruefpunkt, ADV_PRUEFPUNKTE,
//   ADV_PRUEFPUNKT_GRUPPEN, ADV_TOM_ZUSICHERUNGEN_MENU, DRITTLAENDER_HOCHRISIKO, US_ZUGRIFFSGESETZE,
//   TIA_ZUSATZMASSNAHMEN, ANONYM_HERKUNFT_KATEGORIEN, ANONYMISIERUNGSVERFAHREN,
//   REIDENT_RISIKO_KRITERIEN, LOESCH_VERFAHREN, LOESCH_TRIGGER,
//   LOESCH_RECHTSGRUNDLAGEN, LOESCH_GRUPPEN, loeschregel, LOESCHREGEL_KATALOG, TEMPLATES_INDEX,
//   LEITLINIEN_ZIELE, LEITLINIEN_GRUNDSAETZE, LEITLINIEN_ROLLEN, LEITLINIEN_BEREICHE,
//   HINWEIS_BAUSTEINE, EINWILLIGUNGS_TYPEN, COOKIE_KATEGORIEN.
// Static catalogues. Keys are stored in data files and never change; labels are shown.

/** Display names of the risk categories; the keys stay in the data. */
const RISIKO_KATEGORIE_LABEL = {
  vertraulichkeit: 'Vertraulichkeit',
  integritaet: 'Integrität',
  verfuegbarkeit: 'Verfügbarkeit',
  finanziell: 'Finanzieller Schaden',
  freiheit: 'Einschränkung der Freiheiten',
  gesundheit: 'Gesundheitliche Folgen',
  missbrauch: 'Missbrauch der Daten',
  rufschaden: 'Rufschaden',
};

/* ------------------------------------------------------------------ Organisation */

const RECHTSFORMEN = ['GmbH', 'UG (haftungsbeschränkt)', 'AG', 'GmbH & Co. KG', 'KG', 'OHG', 'e.K.', 'Einzelunternehmen',
  'GbR', 'PartG', 'PartGmbB', 'eG', 'e.V.', 'Stiftung', 'Körperschaft des öffentlichen Rechts'];

const BRANCHEN = ['Gesundheit / Medizin / Pflege', 'Finanzen / Banken / Versicherung', 'IT / Softwareentwicklung / SaaS',
  'Handel / Vertrieb', 'Handwerk', 'Industrie / Fertigung', 'Beratung / freiberuflich', 'Bildung / Ausbildung',
  'Öffentlicher Dienst', 'Verein / gemeinnützig', 'Sonstige'];

const DSB_TYPEN = [
  { key: 'extern', label: 'Extern bestellt' },
  { key: 'intern', label: 'Intern bestellt' },
  { key: 'keiner', label: 'Kein DSB (unter 20 MA + kein Kernbereich, kein Art. 9/10, keine DSFA-Pflicht)' },
];

const WEITERE_ROLLEN = ['Datenschutz-Koordinator', 'Informationssicherheits-Beauftragter (ISB)', 'IT-Leitung', 'Compliance-Officer',
  'Betriebsrat / Personalvertretung', 'Fachbereichs-Datenschutz-Verantwortlicher', 'Sonstige'];

const BUNDESLAENDER = [
  { key: 'BW', label: 'Baden-Württemberg' }, { key: 'BY', label: 'Bayern' }, { key: 'BE', label: 'Berlin' },
  { key: 'BB', label: 'Brandenburg' }, { key: 'HB', label: 'Bremen' }, { key: 'HH', label: 'Hamburg' },
  { key: 'HE', label: 'Hessen' }, { key: 'MV', label: 'Mecklenburg-Vorpommern' }, { key: 'NI', label: 'Niedersachsen' },
  { key: 'NW', label: 'Nordrhein-Westfalen' }, { key: 'RP', label: 'Rheinland-Pfalz' }, { key: 'SL', label: 'Saarland' },
  { key: 'SN', label: 'Sachsen' }, { key: 'ST', label: 'Sachsen-Anhalt' }, { key: 'SH', label: 'Schleswig-Holstein' },
  { key: 'TH', label: 'Thüringen' },
];

// One entry per authority; the online breach forms are left empty where no stable address is
// published, and the preview then offers the web site only.
function behoerde(id, bundesland_key, bundesland_label, name, [strasse, plz, ort], [tel, fax, email], web, zustaendigkeit) {
  return { id, bundesland_key, bundesland_label, name, anschrift: { strasse, plz, ort }, kontakt: { tel, fax, email }, web, meldeformular_url: '', zustaendigkeit };
}

const AUFSICHTSBEHOERDEN_KATALOG = [
  behoerde('bfdi', 'BUND', 'Bund (BfDI)', 'Bundesbeauftragte für den Datenschutz und die Informationsfreiheit (BfDI)',
    ['Graurheindorfer Straße 153', '53117', 'Bonn'], ['+49 228 997799-0', '+49 228 997799-5550', 'poststelle@bfdi.bund.de'],
    'https://www.bfdi.bund.de', 'Bundesbehörden, Telekommunikations- und Postdienste, Nachrichtendienste, öffentliche Stellen des Bundes.'),
  behoerde('lfdi-bw', 'BW', 'Baden-Württemberg', 'Landesbeauftragte für den Datenschutz und die Informationsfreiheit Baden-Württemberg (LfDI BW)',
    ['Königstraße 10a', '70173', 'Stuttgart'], ['+49 711 615541-0', '+49 711 615541-15', 'poststelle@lfdi.bwl.de'],
    'https://www.baden-wuerttemberg.datenschutz.de', 'Nicht-öffentliche Stellen sowie öffentliche Stellen des Landes Baden-Württemberg.'),
  behoerde('baylda-by', 'BY', 'Bayern', 'Bayerisches Landesamt für Datenschutzaufsicht (BayLDA)',
    ['Promenade 18', '91522', 'Ansbach'], ['+49 981 180093-0', '+49 981 180093-800', 'poststelle@lda.bayern.de'],
    'https://www.lda.bayern.de', 'Nicht-öffentliche Stellen in Bayern (Unternehmen, Vereine, freie Berufe).'),
  behoerde('bldbi-be', 'BE', 'Berlin', 'Berliner Beauftragte für Datenschutz und Informationsfreiheit',
    ['Alt-Moabit 59-61', '10555', 'Berlin'], ['+49 30 13889-0', '+49 30 2155050', 'mailbox@datenschutz-berlin.de'],
    'https://www.datenschutz-berlin.de', 'Öffentliche und nicht-öffentliche Stellen mit Sitz in Berlin.'),
  behoerde('lda-bb', 'BB', 'Brandenburg', 'Landesbeauftragte für den Datenschutz und für das Recht auf Akteneinsicht Brandenburg (LDA BB)',
    ['Stahnsdorfer Damm 77', '14532', 'Kleinmachnow'], ['+49 33203 356-0', '+49 33203 356-49', 'poststelle@lda.brandenburg.de'],
    'https://www.lda.brandenburg.de', 'Nicht-öffentliche Stellen sowie öffentliche Stellen des Landes Brandenburg.'),
  behoerde('lfdi-hb', 'HB', 'Bremen', 'Landesbeauftragte für Datenschutz und Informationsfreiheit der Freien Hansestadt Bremen',
    ['Arndtstraße 1', '27570', 'Bremerhaven'], ['+49 421 361-2010', '+49 421 496-18495', 'office@datenschutz.bremen.de'],
    'https://www.datenschutz.bremen.de', 'Öffentliche und nicht-öffentliche Stellen in Bremen und Bremerhaven.'),
  behoerde('hmbbfdi-hh', 'HH', 'Hamburg', 'Hamburgischer Beauftragter für Datenschutz und Informationsfreiheit (HmbBfDI)',
    ['Ludwig-Erhard-Straße 22, 7. OG', '20459', 'Hamburg'], ['+49 40 42854-4040', '+49 40 42854-4000', 'mailbox@datenschutz.hamburg.de'],
    'https://datenschutz-hamburg.de', 'Öffentliche und nicht-öffentliche Stellen in Hamburg.'),
  behoerde('hbdi-he', 'HE', 'Hessen', 'Der Hessische Beauftragte für Datenschutz und Informationsfreiheit (HBDI)',
    ['Gustav-Stresemann-Ring 1', '65189', 'Wiesbaden'], ['+49 611 1408-0', '+49 611 1408-611', 'poststelle@datenschutz.hessen.de'],
    'https://datenschutz.hessen.de', 'Öffentliche und nicht-öffentliche Stellen in Hessen.'),
  behoerde('lfdi-mv', 'MV', 'Mecklenburg-Vorpommern', 'Landesbeauftragter für Datenschutz und Informationsfreiheit Mecklenburg-Vorpommern',
    ['Werderstraße 74a', '19055', 'Schwerin'], ['+49 385 59494-0', '+49 385 59494-58', 'info@datenschutz-mv.de'],
    'https://www.datenschutz-mv.de', 'Öffentliche und nicht-öffentliche Stellen in Mecklenburg-Vorpommern.'),
  behoerde('lfd-ni', 'NI', 'Niedersachsen', 'Landesbeauftragte für den Datenschutz Niedersachsen (LfD Niedersachsen)',
    ['Prinzenstraße 5', '30159', 'Hannover'], ['+49 511 120-4500', '+49 511 120-4599', 'poststelle@lfd.niedersachsen.de'],
    'https://www.lfd.niedersachsen.de', 'Öffentliche und nicht-öffentliche Stellen in Niedersachsen.'),
  behoerde('ldi-nw', 'NW', 'Nordrhein-Westfalen', 'Landesbeauftragte für Datenschutz und Informationsfreiheit Nordrhein-Westfalen (LDI NRW)',
    ['Kavalleriestraße 2-4', '40213', 'Düsseldorf'], ['+49 211 38424-0', '+49 211 38424-10', 'poststelle@ldi.nrw.de'],
    'https://www.ldi.nrw.de', 'Öffentliche und nicht-öffentliche Stellen in Nordrhein-Westfalen.'),
  behoerde('lfdi-rp', 'RP', 'Rheinland-Pfalz', 'Landesbeauftragter für den Datenschutz und die Informationsfreiheit Rheinland-Pfalz',
    ['Hintere Bleiche 34', '55116', 'Mainz'], ['+49 6131 208-2449', '+49 6131 208-2497', 'poststelle@datenschutz.rlp.de'],
    'https://www.datenschutz.rlp.de', 'Öffentliche und nicht-öffentliche Stellen in Rheinland-Pfalz.'),
  behoerde('udis-sl', 'SL', 'Saarland', 'Unabhängiges Datenschutzzentrum Saarland (UDS)',
    ['Fritz-Dobisch-Straße 12', '66111', 'Saarbrücken'], ['+49 681 94781-0', '+49 681 94781-29', 'poststelle@datenschutz.saarland.de'],
    'https://www.datenschutz.saarland.de', 'Öffentliche und nicht-öffentliche Stellen im Saarland.'),
  behoerde('sdtb-sn', 'SN', 'Sachsen', 'Sächsische Datenschutz- und Transparenzbeauftragte (SDTB)',
    ['Devrientstraße 5', '01067', 'Dresden'], ['+49 351 85471-101', '+49 351 85471-109', 'post@sdtb.sachsen.de'],
    'https://www.datenschutz.sachsen.de', 'Öffentliche und nicht-öffentliche Stellen im Freistaat Sachsen.'),
  behoerde('lfd-st', 'ST', 'Sachsen-Anhalt', 'Landesbeauftragter für den Datenschutz Sachsen-Anhalt',
    ['Leiterstraße 9', '39104', 'Magdeburg'], ['+49 391 81803-0', '+49 391 81803-33', 'poststelle@lfd.sachsen-anhalt.de'],
    'https://datenschutz.sachsen-anhalt.de', 'Öffentliche und nicht-öffentliche Stellen in Sachsen-Anhalt.'),
  behoerde('uld-sh', 'SH', 'Schleswig-Holstein', 'Unabhängiges Landeszentrum für Datenschutz Schleswig-Holstein (ULD)',
    ['Holstenstraße 98', '24103', 'Kiel'], ['+49 431 988-1200', '+49 431 988-1223', 'mail@datenschutzzentrum.de'],
    'https://www.datenschutzzentrum.de', 'Öffentliche und nicht-öffentliche Stellen in Schleswig-Holstein.'),
  behoerde('tlfdi-th', 'TH', 'Thüringen', 'Thüringer Landesbeauftragter für den Datenschutz und die Informationsfreiheit (TLfDI)',
    ['Häßlerstraße 8', '99096', 'Erfurt'], ['+49 361 57-3112900', '+49 361 57-3112904', 'poststelle@datenschutz.thueringen.de'],
    'https://www.tlfdi.de', 'Öffentliche und nicht-öffentliche Stellen im Freistaat Thüringen.'),
];

/* ------------------------------------------------------------------ Records of processing */

const VVZ_RECHTSGRUNDLAGEN = [
  { key: 'art6_1a', label: 'Art. 6 Abs. 1 lit. a DSGVO — Einwilligung' },
  { key: 'art6_1b', label: 'Art. 6 Abs. 1 lit. b DSGVO — Vertragserfüllung / vorvertragliche Maßnahmen' },
  { key: 'art6_1c', label: 'Art. 6 Abs. 1 lit. c DSGVO — Rechtliche Verpflichtung' },
  { key: 'art6_1d', label: 'Art. 6 Abs. 1 lit. d DSGVO — Lebenswichtige Interessen' },
  { key: 'art6_1e', label: 'Art. 6 Abs. 1 lit. e DSGVO — Öffentliche Aufgabe' },
  { key: 'art6_1f', label: 'Art. 6 Abs. 1 lit. f DSGVO — Berechtigtes Interesse' },
  { key: 'art9_2a', label: 'Art. 9 Abs. 2 lit. a DSGVO — Ausdrückliche Einwilligung (sensible Daten)' },
  { key: 'art9_2b', label: 'Art. 9 Abs. 2 lit. b DSGVO — Arbeits-/Sozialrecht' },
  { key: 'art9_2h', label: 'Art. 9 Abs. 2 lit. h DSGVO — Gesundheitsvorsorge / Arbeitsmedizin' },
  { key: 'art9_2i', label: 'Art. 9 Abs. 2 lit. i DSGVO — Öffentliches Interesse (Gesundheitswesen)' },
  { key: 'bdsg_26', label: '§ 26 BDSG — Beschäftigungskontext' },
  { key: 'bdsg_31', label: '§ 31 BDSG — Scoring' },
  { key: 'tkg_88', label: '§ 3 TTDSG / § 88 TKG — Fernmeldegeheimnis' },
  { key: 'hgb_ao', label: '§ 147 AO / § 257 HGB — Aufbewahrungspflichten' },
];

const VVZ_DATENKATEGORIEN = [
  ['stammdaten', 'Stammdaten (Name, Anschrift, Geburtsdatum)'], ['kontaktdaten', 'Kontaktdaten (Telefon, E-Mail)'],
  ['vertragsdaten', 'Vertragsdaten'], ['zahlungsdaten', 'Zahlungs- und Kontodaten'],
  ['personaldaten', 'Personalstammdaten (SV-Nr., Lohn, Urlaub)'], ['bewerbungsdaten', 'Bewerbungsdaten (Lebenslauf, Zeugnisse)'],
  ['kommunikation', 'Kommunikationsinhalte (E-Mail, Chat, Brief)'], ['nutzungsdaten', 'Nutzungsdaten (Login, Klickpfade)'],
  ['logdaten', 'IT-/Log-Daten (IP, User-Agent, Session)'], ['bilddaten', 'Bilddaten / Fotos'], ['videodaten', 'Videoaufnahmen'],
  ['standortdaten', 'Standortdaten (GPS, Geolocation)'], ['bonitaet', 'Bonitäts-/Score-Daten'],
  ['gesundheit', 'Gesundheitsdaten (Art. 9)', true], ['religion', 'Religiöse/weltanschauliche Überzeugung (Art. 9)', true],
  ['gewerkschaft', 'Gewerkschaftszugehörigkeit (Art. 9)', true], ['ethnie', 'Ethnische Herkunft (Art. 9)', true],
  ['sexualleben', 'Sexualleben/-orientierung (Art. 9)', true], ['genetik', 'Genetische Daten (Art. 9)', true],
  ['biometrie', 'Biometrische Daten zur Identifizierung (Art. 9)', true], ['strafurteile', 'Strafurteile und -taten (Art. 10)', true],
].map(([key, label, sensibel = false]) => ({ key, label, sensibel }));

const VVZ_BETROFFENE = ['Kunden', 'Interessenten', 'Mitarbeiter', 'Bewerber', 'Auszubildende/Praktikanten', 'Ehemalige Mitarbeiter',
  'Lieferanten', 'Dienstleister', 'Geschäftspartner', 'Nutzer der Webseite', 'Newsletter-Abonnenten', 'Teilnehmer (Veranstaltungen)',
  'Patienten', 'Klienten', 'Mandanten', 'Vereinsmitglieder', 'Schüler/Studierende', 'Minderjährige', 'Besucher (physisch)',
  'Beschwerdeführer', 'Gesellschafter/Aktionäre'];

const VVZ_EMPFAENGER_KATEGORIEN = ['Interne Personalabteilung', 'Interne Buchhaltung', 'Interne IT', 'Interner Fachbereich',
  'Steuerberater', 'Wirtschaftsprüfer', 'Rechtsanwalt', 'Bank / Finanzdienstleister', 'Sozialversicherungsträger',
  'Berufsgenossenschaft', 'Krankenkasse', 'Finanzamt', 'Aufsichtsbehörde', 'Sonstige Behörden', 'Auftragsverarbeiter (IT)',
  'Auftragsverarbeiter (Cloud/Hosting)', 'Auftragsverarbeiter (Marketing)', 'Auftragsverarbeiter (Personal/Payroll)',
  'Konzernverbundene Unternehmen', 'Kooperationspartner', 'Zahlungsdienstleister'];

/* ------------------------------------------------------------------ Processing templates */

// One template: the head the picker shows and the values it fills into a new record of
// processing. The name of the record is the template's label.
function vvzVorlage([key, label, branche, icon, sensibel, beschreibung], vorlage) {
  return { key, label, branche, icon, beschreibung, sensibel, vorlage: { bezeichnung: label, ...vorlage } };
}

/**
 * Pre-filled records of processing, in the picker's order. Keys refer to the legal bases and data
 * categories above, the measures (TOM_KATALOG) and the deletion rules (LOESCHREGEL_KATALOG); a
 * few deletion keys have no rule in that catalogue and are kept as references only.
 */
const VVZ_VORLAGEN = [
  vvzVorlage(['vvz_beschaeftigte', 'Beschäftigten-Datenverwaltung', 'generisch', '👥', false,
    'HR-Standard: Personalstammdaten, Vertrag, Lohn, Urlaub, Zeiterfassung, betriebliche Altersvorsorge.'], {
    kategorie: 'Personal',
    zweck: 'Personalverwaltung inkl. Vertragsdaten, Lohn, Urlaub, Zeiterfassung, betriebliche Altersvorsorge. Abwicklung des Arbeitsverhältnisses vom Eintritt bis zum Austritt einschließlich lohnsteuerlicher und sozialversicherungsrechtlicher Pflichten.',
    zweck_beschreibung: 'Grundlage jeder Beschäftigungsverwaltung. Enthält Stammdaten, Vertragsdaten, Vergütungs- und Zeitwirtschaftsdaten. Von § 26 BDSG und Art. 6 Abs. 1 lit. b/c DSGVO getragen.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1c', 'bdsg_26'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b und c DSGVO in Verbindung mit § 26 BDSG. Vertragserfüllung des Arbeitsvertrages, gesetzliche Melde-/Aufbewahrungspflichten (SGB, EStG, AO).',
    betroffene: ['Mitarbeiter', 'Ehemalige Mitarbeiter', 'Auszubildende'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'personaldaten', 'zahlungsdaten'],
    besondere_kategorien_bemerkung: 'Keine besonderen Kategorien Art. 9 in diesem Standardprozess. Krankheits-/Gesundheitsdaten werden ausschließlich beim Betriebsarzt und in einem separaten VVZ-Eintrag verarbeitet.',
    empfaenger_kategorien: ['Interne Personalabteilung', 'Interne Buchhaltung', 'Steuerberater', 'Sozialversicherungsträger', 'Finanzamt', 'Krankenkasse'],
    empfaenger_bemerkung: 'Datenweitergabe nur im gesetzlich vorgeschriebenen Umfang (Lohnsteuermeldung, SV-Meldung, Berufsgenossenschaft).',
    loeschregel_keys: ['lr_lohnunterlagen', 'lr_gehaltslisten_sonderzahlungslisten_wenn_'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02'],
    tom_bemerkung: 'Zugriff auf Personalakten nur für HR-Team + Geschäftsführung. MFA für HR-System verpflichtend.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich). Lohn- und Leistungsdaten sind Schutzklasse 4 (streng vertraulich) — separat verwahren.',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, sofern kein Profiling / KI-basierte Personalentscheidung erfolgt.',
    notiz_hilfe: 'Prüfen: gibt es Zeiterfassung mit Standortdaten? Falls ja → dsfa_erforderlich auf true setzen und Standort in datenkategorien_keys ergänzen.',
  }),
  vvzVorlage(['vvz_bewerber', 'Bewerbermanagement', 'generisch', '📋', false,
    'Vorauswahl, Auswahlgespräche, Vertragsabschluss oder Absage, optional Talent-Pool mit Einwilligung.'], {
    kategorie: 'Personal',
    zweck: 'Durchführung von Bewerbungsverfahren von der Ausschreibung über Vorauswahl und Auswahlgespräche bis zur Einstellung oder Absage. Aufnahme in einen Talent-Pool nur mit gesonderter Einwilligung.',
    rechtsgrundlage_keys: ['art6_1b', 'bdsg_26', 'art6_1a'],
    rechtsgrundlage_erlaeuterung: '§ 26 Abs. 1 BDSG und Art. 6 Abs. 1 lit. b DSGVO für die Entscheidung über die Begründung des Beschäftigungsverhältnisses. Talent-Pool nur auf Grundlage einer freiwilligen, widerruflichen Einwilligung (Art. 6 Abs. 1 lit. a DSGVO, § 26 Abs. 2 BDSG).',
    betroffene: ['Bewerber', 'Initiativ-Bewerber', 'Praktikanten'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'bewerbungsdaten'],
    besondere_kategorien_bemerkung: 'Angaben zu Gesundheit oder Schwerbehinderung werden nicht erfragt. Freiwillig mitgeteilte Angaben werden nur zur Wahrung gesetzlicher Pflichten (SGB IX) berücksichtigt.',
    empfaenger_kategorien: ['Interne Personalabteilung', 'Interner Fachbereich'],
    empfaenger_bemerkung: 'Einsicht nur für die am Auswahlverfahren Beteiligten; Betriebsrat im Rahmen von § 99 BetrVG. Keine Weitergabe an Dritte ohne Einwilligung.',
    loeschregel_keys: ['lr_bewerbungsunterlagen'],
    loeschfrist_text: 'Löschung 6 Monate nach Abschluss des Verfahrens (Frist nach § 15 Abs. 4 AGG und § 61b ArbGG). Talent-Pool: Löschung nach 2 Jahren oder bei Widerruf der Einwilligung.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01'],
    tom_bemerkung: 'Bewerbungsportal mit verschlüsselter Übertragung; Zugriff auf Bewerbungen nur für HR und die zuständige Fachabteilung.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich). Zeugnisse und Gesprächsnotizen nicht auf allgemeinen Laufwerken ablegen.',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, solange keine automatisierte Vorauswahl oder Bewertung (Scoring, Video-Analyse) eingesetzt wird.',
    notiz_hilfe: 'Prüfen: wird ein externes Bewerbungsportal genutzt? Falls ja, den Anbieter als Auftragsverarbeiter erfassen und den AV-Vertrag verknüpfen.',
  }),
  vvzVorlage(['vvz_crm_b2b', 'Kunden-CRM (B2B)', 'generisch', '🤝', false,
    'Kundenbeziehungsmanagement zu Geschäftskunden, deren Ansprechpartnern, Angebots- und Auftragsdaten.'], {
    kategorie: 'Vertrieb',
    zweck: 'Pflege der Geschäftsbeziehungen zu Firmenkunden: Verwaltung der Ansprechpartner, Angebots- und Auftragsabwicklung, Kundenbetreuung und Vertriebssteuerung.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1f'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b DSGVO für die Anbahnung und Erfüllung von Verträgen. Art. 6 Abs. 1 lit. f DSGVO für die Kontaktpflege zu Ansprechpartnern von Geschäftskunden (berechtigtes Interesse an der Geschäftsbeziehung).',
    betroffene: ['Kunden', 'Interessenten', 'Geschäftspartner'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'kommunikation'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Interner Fachbereich', 'Interne Buchhaltung', 'Auftragsverarbeiter (IT)', 'Auftragsverarbeiter (Cloud/Hosting)'],
    empfaenger_bemerkung: 'CRM-System als Cloud-Dienst mit AV-Vertrag. Keine Weitergabe von Kontaktdaten an Dritte zu Werbezwecken.',
    loeschregel_keys: ['lr_kundenkarteien'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01'],
    tom_bemerkung: 'Rollen im CRM nach Vertriebsgebiet; Export von Kontaktlisten nur für Vertriebsleitung.',
    klassifizierung_hinweise: 'Schutzklasse 2 (intern). Konditionen und Angebotspreise sind Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, sofern keine Anreicherung mit externen Daten oder umfassende Profilbildung erfolgt.',
    notiz_hilfe: 'Prüfen: werden Ansprechpartner nach Ende der Geschäftsbeziehung regelmäßig bereinigt? Einen jährlichen Löschlauf festlegen.',
  }),
  vvzVorlage(['vvz_crm_b2c', 'Kunden-CRM (B2C)', 'generisch', '🛒', false,
    'Endkunden-CRM inkl. Kaufhistorie, Kundenservice, ggf. Bonitätsprüfung.'], {
    kategorie: 'Vertrieb',
    zweck: 'Verwaltung der Endkunden für Bestellung, Lieferung, Bezahlung und Kundenservice. Auswertung der Kaufhistorie für Service und Direktwerbung in den Grenzen des § 7 Abs. 3 UWG, Bonitätsprüfung bei Kauf auf Rechnung.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1f', 'bdsg_31'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b DSGVO für die Vertragsabwicklung. Art. 6 Abs. 1 lit. f DSGVO für Bestandskundenwerbung und Betrugsprävention. Bonitätsprüfung mit Wahrscheinlichkeitswerten nach § 31 BDSG.',
    betroffene: ['Endkunden', 'Interessenten (Newsletter-Empfänger)'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'zahlungsdaten', 'nutzungsdaten', 'bonitaet'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Interner Fachbereich', 'Interne Buchhaltung', 'Zahlungsdienstleister', 'Auftragsverarbeiter (IT)'],
    empfaenger_bemerkung: 'Zahlungsdaten an den Zahlungsdienstleister, Identitäts- und Adressdaten zur Bonitätsprüfung an die Auskunftei; Versanddaten an den Logistikdienstleister.',
    loeschregel_keys: ['lr_kundenkarteien', 'lr_kaufvertraege_wenn_erfuellt'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02'],
    tom_bemerkung: 'Zahlungsdaten nur tokenisiert speichern; Kundenkonto mit starker Passwort-Richtlinie.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich). Zahlungs- und Bonitätsdaten sind Schutzklasse 4 (streng vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'DSFA prüfen, wenn Kaufverhalten umfassend ausgewertet (Profiling) oder über die Bonität automatisiert entschieden wird (Art. 22 DSGVO).',
    notiz_hilfe: 'Prüfen: wird die Auskunftei im Kaufprozess transparent genannt? Die Datenschutzhinweise im Shop müssen die Bonitätsprüfung beschreiben.',
  }),
  vvzVorlage(['vvz_newsletter', 'Newsletter Fachzielgruppe', 'generisch', '📧', false,
    'Double-Opt-In-Newsletter an Interessenten/Kunden, Tracking von Öffnungs- und Klickraten.'], {
    kategorie: 'Marketing',
    zweck: 'Versand eines Newsletters mit Fachinformationen und Angeboten an Abonnenten nach Double-Opt-In. Messung von Öffnungs- und Klickraten zur Verbesserung der Inhalte, soweit eingewilligt.',
    rechtsgrundlage_keys: ['art6_1a'],
    rechtsgrundlage_erlaeuterung: 'Einwilligung nach Art. 6 Abs. 1 lit. a DSGVO und § 7 Abs. 2 UWG, nachgewiesen durch das Double-Opt-In-Protokoll. Bestandskunden ohne Einwilligung nur nach § 7 Abs. 3 UWG mit Widerspruchshinweis.',
    betroffene: ['Newsletter-Empfänger', 'Bestandskunden mit UWG-7-3-Zustimmung'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'nutzungsdaten'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Auftragsverarbeiter (Marketing)'],
    empfaenger_bemerkung: 'Versanddienstleister als Auftragsverarbeiter; bei Sitz außerhalb der EU Garantien nach Art. 46 DSGVO prüfen.',
    loeschregel_keys: [],
    loeschfrist_text: 'Löschung der Adresse unverzüglich nach Abmeldung; Sperrvermerk und Einwilligungsnachweis bis zu 3 Jahre nach Widerruf (Verjährung nach § 195 BGB).',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01'],
    tom_bemerkung: 'Abmeldelink in jeder Ausgabe; Zugriff auf die Empfängerliste nur für das Marketing-Team.',
    klassifizierung_hinweise: 'Schutzklasse 2 (intern).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, solange kein personenbezogenes Tracking über den Newsletter hinaus zusammengeführt wird.',
    notiz_hilfe: 'Prüfen: wird das Double-Opt-In protokolliert (Zeitpunkt, IP-Adresse, Text der Einwilligung)? Ohne Protokoll ist die Einwilligung nicht nachweisbar.',
  }),
  vvzVorlage(['vvz_lieferanten', 'Lieferantenverwaltung', 'generisch', '🚚', false,
    'Stammdaten von Lieferanten und Ansprechpartnern, Bestell- und Rechnungsabwicklung.'], {
    kategorie: 'Einkauf',
    zweck: 'Auswahl und Verwaltung von Lieferanten und Dienstleistern, Abwicklung von Bestellungen, Wareneingang und Rechnungsprüfung sowie Pflege der Ansprechpartner.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1c', 'art6_1f'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b DSGVO für Verträge mit Einzelunternehmern, Art. 6 Abs. 1 lit. f DSGVO für Ansprechpartner juristischer Personen, Art. 6 Abs. 1 lit. c DSGVO für handels- und steuerrechtliche Aufbewahrung.',
    betroffene: ['Lieferanten-Ansprechpartner', 'Dienstleister'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'zahlungsdaten'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Interner Fachbereich', 'Interne Buchhaltung', 'Steuerberater', 'Bank / Finanzdienstleister'],
    empfaenger_bemerkung: 'Bankverbindung an die Hausbank zur Zahlung; Belege an Steuerberater und Betriebsprüfung im gesetzlichen Umfang.',
    loeschregel_keys: ['lr_eingangsrechnungen', 'lr_lieferscheine_wenn_buchungsbeleg'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01'],
    tom_bemerkung: 'Änderungen der Bankverbindung nur nach Rückruf beim bekannten Ansprechpartner (Schutz vor Zahlungsbetrug).',
    klassifizierung_hinweise: 'Schutzklasse 2 (intern). Konditionen und Bankdaten sind Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: verarbeitet ein Lieferant im Auftrag personenbezogene Daten? Dann zusätzlich im Register der Auftragsverarbeiter erfassen.',
  }),
  vvzVorlage(['vvz_buchhaltung', 'Buchhaltung (HGB/AO)', 'generisch', '🧾', false,
    'Finanzbuchhaltung, Debitoren-/Kreditorenkonten, gesetzliche 10-Jahres-Aufbewahrung.'], {
    kategorie: 'Finanzen',
    zweck: 'Führung der Finanzbuchhaltung mit Debitoren- und Kreditorenkonten, Zahlungsverkehr, Mahnwesen, Jahresabschluss und Erfüllung der steuerlichen Pflichten.',
    rechtsgrundlage_keys: ['art6_1c', 'hgb_ao'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. c DSGVO in Verbindung mit §§ 238, 257 HGB und §§ 140, 147 AO (Buchführungs- und Aufbewahrungspflichten).',
    betroffene: ['Kunden', 'Lieferanten', 'Mitarbeiter (Lohn)', 'Geschäftsführung'],
    datenkategorien_keys: ['stammdaten', 'vertragsdaten', 'zahlungsdaten'],
    besondere_kategorien_bemerkung: 'Lohnbuchungen können mittelbar Angaben zu Kirchensteuer oder Pfändungen enthalten; diese nur in der Lohnbuchhaltung, nicht in Sachkonten führen.',
    empfaenger_kategorien: ['Interne Buchhaltung', 'Steuerberater', 'Wirtschaftsprüfer', 'Finanzamt'],
    empfaenger_bemerkung: 'Übermittlung an Finanzamt und Prüfer im gesetzlich vorgeschriebenen Umfang; Steuerberater über DATEV als Auftragsverarbeiter oder eigenverantwortlich.',
    loeschregel_keys: ['lr_buchungsbelege', 'lr_bilanzen_bilanzbuecher', 'lr_geschaeftsberichte', 'lr_ausgangsrechnungen', 'lr_eingangsrechnungen'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02'],
    tom_bemerkung: 'GoBD-konforme, unveränderbare Ablage; Zugriff auf das Buchhaltungssystem nur für die Buchhaltung und die Geschäftsführung.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: werden Belege nach Ablauf der Aufbewahrung tatsächlich vernichtet? Einen jährlichen Löschlauf zum Jahresbeginn festlegen.',
  }),
  vvzVorlage(['vvz_hotline', 'Kundenservice-Hotline', 'generisch', '☎️', false,
    'Telefonischer und schriftlicher Kundensupport, ggf. Gesprächsaufzeichnung mit Einwilligung.'], {
    kategorie: 'Service',
    zweck: 'Bearbeitung von Anfragen, Störungsmeldungen und Beschwerden über Telefon, E-Mail und Kontaktformular in einem Ticketsystem. Aufzeichnung von Gesprächen nur zur Qualitätssicherung und nur mit Einwilligung.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1f', 'art6_1a'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b DSGVO für vertragsbezogene Anfragen, Art. 6 Abs. 1 lit. f DSGVO für allgemeine Anfragen. Gesprächsaufzeichnung nur mit Einwilligung nach Art. 6 Abs. 1 lit. a DSGVO (§ 201 StGB beachten).',
    betroffene: ['Kunden', 'Interessenten'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'kommunikation'],
    besondere_kategorien_bemerkung: 'Anrufende können ungefragt Gesundheitsangaben machen; solche Angaben nicht im Ticket vermerken, wenn sie für die Bearbeitung nicht nötig sind.',
    empfaenger_kategorien: ['Interner Fachbereich', 'Auftragsverarbeiter (IT)'],
    empfaenger_bemerkung: 'Ticketsystem und Telefonanlage als Auftragsverarbeitung; externe Callcenter nur mit AV-Vertrag.',
    loeschregel_keys: ['lr_beschwerden'],
    loeschfrist_text: 'Tickets 3 Jahre nach Abschluss (Verjährung); Gesprächsaufzeichnungen nach spätestens 90 Tagen.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01'],
    tom_bemerkung: 'Identität des Anrufers vor Auskünften zum Vertrag prüfen; Aufzeichnungen nur für Teamleitung abrufbar.',
    klassifizierung_hinweise: 'Schutzklasse 2 (intern). Gesprächsaufzeichnungen sind Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'DSFA prüfen, wenn Gespräche automatisiert ausgewertet werden (Sprach- oder Stimmungsanalyse).',
    notiz_hilfe: 'Prüfen: wird vor einer Aufzeichnung deutlich gefragt und lässt sich das Gespräch auch ohne Aufzeichnung führen?',
  }),
  vvzVorlage(['vvz_analytics', 'Website-Analytics + Cookies', 'generisch', '📊', false,
    'Reichweitenmessung, Web-Analytics und Cookie-Management über TTDSG-konforme Einwilligung.'], {
    kategorie: 'Marketing',
    zweck: 'Messung der Reichweite und Nutzung der Website zur Verbesserung von Inhalten und Bedienung; Verwaltung der Einwilligungen in Cookies und vergleichbare Techniken über ein Consent-Banner.',
    rechtsgrundlage_keys: ['art6_1a', 'tkg_88'],
    rechtsgrundlage_erlaeuterung: 'Speichern und Auslesen von Informationen im Endgerät nur mit Einwilligung nach § 25 Abs. 1 TDDDG (früher TTDSG); die anschließende Verarbeitung nach Art. 6 Abs. 1 lit. a DSGVO. Technisch notwendige Cookies nach § 25 Abs. 2 TDDDG.',
    betroffene: ['Website-Besucher'],
    datenkategorien_keys: ['logdaten', 'nutzungsdaten'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Auftragsverarbeiter (Marketing)', 'Auftragsverarbeiter (IT)'],
    empfaenger_bemerkung: 'Analyse-Anbieter als Auftragsverarbeiter; bei Übermittlung in die USA Zertifizierung nach dem EU-U.S. Data Privacy Framework prüfen.',
    loeschregel_keys: [],
    loeschfrist_text: 'Analysedaten nach 14 Monaten; Einwilligungsnachweise des Consent-Banners 3 Jahre.',
    tom_massnahmen_ids: ['tom_zug_03', 'tom_zugr_01'],
    tom_bemerkung: 'IP-Adressen gekürzt; Analyse-Skripte werden erst nach Einwilligung geladen.',
    klassifizierung_hinweise: 'Schutzklasse 1 (öffentlich) für Auswertungen ohne Personenbezug, sonst Schutzklasse 2 (intern).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'DSFA prüfen bei seitenübergreifendem Tracking oder Zusammenführung mit Kundenkonten.',
    notiz_hilfe: 'Prüfen: sind im Consent-Banner „Ablehnen“ und „Akzeptieren“ gleichwertig erreichbar? Die Cookie-Liste im Modul Hinweise pflegen.',
  }),
  vvzVorlage(['vvz_video', 'Videoüberwachung Betriebsgelände', 'generisch', '📹', false,
    'Kameraüberwachung von Zutrittsbereichen zum Schutz vor Einbruch und Vandalismus.'], {
    kategorie: 'Sicherheit',
    zweck: 'Videoüberwachung der Zufahrten, Eingänge und Außenflächen des Betriebsgeländes zum Schutz vor Einbruch, Diebstahl und Vandalismus sowie zur Beweissicherung bei Vorfällen.',
    rechtsgrundlage_keys: ['art6_1f'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. f DSGVO (Schutz des Eigentums und Hausrecht); Interessenabwägung dokumentieren. Für öffentlich zugängliche Räume zusätzlich § 4 BDSG beachten. Keine Verhaltens- oder Leistungskontrolle von Beschäftigten (Mitbestimmung nach § 87 Abs. 1 Nr. 6 BetrVG).',
    betroffene: ['Mitarbeiter', 'Besucher', 'Passanten'],
    datenkategorien_keys: ['videodaten', 'bilddaten'],
    besondere_kategorien_bemerkung: 'Aufnahmen können mittelbar Rückschlüsse auf Gesundheit oder religiöse Überzeugung zulassen; eine Auswertung dazu findet nicht statt.',
    empfaenger_kategorien: ['Interne IT', 'Sicherheitsdienst', 'Strafverfolgungsbehörden (bei Vorfall)'],
    empfaenger_bemerkung: 'Herausgabe von Aufnahmen nur anlassbezogen an Polizei und Staatsanwaltschaft; jede Herausgabe protokollieren.',
    loeschregel_keys: [],
    loeschfrist_text: 'Automatische Überschreibung nach 72 Stunden; Sicherung einzelner Sequenzen nur bei einem Vorfall bis zu dessen Abschluss.',
    tom_massnahmen_ids: ['tom_zutr_04', 'tom_zug_01', 'tom_zugr_01'],
    tom_bemerkung: 'Hinweisschilder an allen Zugängen; Einsicht in Aufzeichnungen nur im Vier-Augen-Prinzip mit Protokoll.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: true,
    dsfa_schwellwert_note: 'Systematische Überwachung öffentlich zugänglicher Bereiche (Art. 35 Abs. 3 lit. c DSGVO): DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: erfassen Kameras öffentliche Gehwege oder Arbeitsplätze? Blickwinkel einschränken oder Bereiche schwärzen und den Betriebsrat beteiligen.',
  }),
  vvzVorlage(['vvz_zugangskontrolle', 'Zugangskontrolle (Chipkarten)', 'generisch', '🔑', false,
    'Physische Zutrittssteuerung per RFID/Transponder, Log der Zutrittsereignisse.'], {
    kategorie: 'Sicherheit',
    zweck: 'Steuerung des Zutritts zu Gebäuden und Räumen mit personalisierten Chipkarten oder Transpondern, Verwaltung der Berechtigungen und Protokollierung der Zutrittsereignisse zur Aufklärung von Sicherheitsvorfällen.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1f', 'bdsg_26'],
    rechtsgrundlage_erlaeuterung: '§ 26 Abs. 1 BDSG für Beschäftigte, Art. 6 Abs. 1 lit. f DSGVO für Besucher und Dienstleister (Schutz von Personen und Sachwerten). Keine Auswertung zur Arbeitszeit- oder Leistungskontrolle ohne Betriebsvereinbarung.',
    betroffene: ['Mitarbeiter', 'Besucher', 'externe Dienstleister'],
    datenkategorien_keys: ['stammdaten', 'logdaten'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Interne IT', 'Interne Personalabteilung', 'Sicherheitsdienst'],
    empfaenger_bemerkung: 'Wartung der Schließanlage durch den Hersteller als Auftragsverarbeiter.',
    loeschregel_keys: [],
    loeschfrist_text: 'Zutrittsprotokolle nach 90 Tagen; Berechtigungen und Kartenzuordnung bei Austritt oder Kartenrückgabe.',
    tom_massnahmen_ids: ['tom_zutr_01', 'tom_zutr_02', 'tom_zug_01'],
    tom_bemerkung: 'Verlorene Karten sofort sperren; Auswertung der Protokolle nur anlassbezogen.',
    klassifizierung_hinweise: 'Schutzklasse 2 (intern).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, sofern keine biometrischen Verfahren (Fingerabdruck, Gesicht) eingesetzt werden.',
    notiz_hilfe: 'Prüfen: gibt es eine Betriebsvereinbarung zur Zutrittskontrolle, die Auswertungen der Protokolle regelt?',
  }),
  vvzVorlage(['vvz_reisekosten', 'Reisekostenabrechnung', 'generisch', '✈️', false,
    'Erfassung und Erstattung von Reisekosten, ggf. Bewirtungsbelege und Fahrtenbuch.'], {
    kategorie: 'Personal',
    zweck: 'Planung, Buchung und Abrechnung von Dienstreisen; Erstattung von Auslagen, Verpflegungsmehraufwand und Fahrtkosten; Prüfung von Bewirtungsbelegen und Fahrtenbüchern.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1c', 'bdsg_26'],
    rechtsgrundlage_erlaeuterung: '§ 26 Abs. 1 BDSG und Art. 6 Abs. 1 lit. b DSGVO für die Erstattung aus dem Arbeitsverhältnis; Art. 6 Abs. 1 lit. c DSGVO für steuerliche Nachweis- und Aufbewahrungspflichten (EStG, AO).',
    betroffene: ['Mitarbeiter', 'Geschäftsführung'],
    datenkategorien_keys: ['stammdaten', 'vertragsdaten', 'zahlungsdaten', 'standortdaten'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Interne Personalabteilung', 'Interne Buchhaltung', 'Steuerberater', 'Finanzamt'],
    empfaenger_bemerkung: 'Buchung über Reisebüro oder Buchungsplattform; Gäste auf Bewirtungsbelegen nur mit Namen und Anlass.',
    loeschregel_keys: ['lr_reisekostenabrechnungen', 'lr_bewirtungsunterlagen_soweit_fuer_die_ste'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01'],
    tom_bemerkung: 'Belege digital im Abrechnungssystem; Freigabe durch die Führungskraft, Einsicht nur für Buchhaltung und Personalabteilung.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, sofern kein elektronisches Fahrtenbuch mit laufender Standortaufzeichnung genutzt wird.',
    notiz_hilfe: 'Prüfen: wird ein elektronisches Fahrtenbuch mit GPS genutzt? Dann private Fahrten ohne Standort aufzeichnen und die DSFA-Pflicht prüfen.',
  }),
  vvzVorlage(['vvz_isms', 'ISMS/ISO-27001 Compliance-Nachweise', 'compliance', '🛡️', false,
    'Informationssicherheits-Managementsystem, Auditnachweise, Risikoregister nach ISO 27001/BSI.'], {
    kategorie: 'Compliance',
    zweck: 'Betrieb eines Informationssicherheits-Managementsystems: Rollen und Verantwortlichkeiten, Risikoregister, Sicherheitsvorfälle, Schulungs- und Auditnachweise sowie Zertifizierung nach ISO/IEC 27001 oder BSI IT-Grundschutz.',
    rechtsgrundlage_keys: ['art6_1c', 'art6_1f'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. c DSGVO in Verbindung mit Art. 32 DSGVO (Sicherheit der Verarbeitung) und branchenspezifischen Pflichten (NIS-2, BSIG); Art. 6 Abs. 1 lit. f DSGVO für den Nachweis gegenüber Kunden und Zertifizierern.',
    betroffene: ['Mitarbeiter (Rollen)', 'Auditoren', 'Externe Dienstleister'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'logdaten'],
    besondere_kategorien_bemerkung: '',
    empfaenger_kategorien: ['Interne IT', 'Wirtschaftsprüfer', 'Aufsichtsbehörde', 'Zertifizierungsstelle'],
    empfaenger_bemerkung: 'Auditoren der Zertifizierungsstelle sehen Nachweise vor Ort oder im geschützten Datenraum; Protokolle werden dafür möglichst gekürzt oder pseudonymisiert.',
    loeschregel_keys: [],
    loeschfrist_text: 'Auditnachweise für den Zertifizierungszyklus (3 Jahre) zuzüglich 1 Jahr; Sicherheitsprotokolle nach 12 Monaten, soweit kein Vorfall offen ist.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_04'],
    tom_bemerkung: 'ISMS-Werkzeug mit Rollen nach Need-to-know; Auswertung von Protokollen nur durch den ISB.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich). Schwachstellen- und Risikoberichte sind Schutzklasse 4 (streng vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich, solange Protokolle nicht zur Verhaltens- oder Leistungskontrolle ausgewertet werden.',
    notiz_hilfe: 'Prüfen: sind die Rollen ISB und DSB getrennt besetzt, und ist die Zusammenarbeit bei Sicherheitsvorfällen geregelt?',
  }),
  vvzVorlage(['vvz_betriebsrat', 'Betriebsrats-Kommunikation', 'compliance', '🤝', false,
    'Datenverarbeitung im Rahmen der Mitbestimmung nach BetrVG.'], {
    kategorie: 'Personal',
    zweck: 'Unterrichtung und Beteiligung des Betriebsrats bei personellen Einzelmaßnahmen, Betriebsvereinbarungen und Mitbestimmungsverfahren; Führung der Korrespondenz zwischen Arbeitgeber und Betriebsrat.',
    rechtsgrundlage_keys: ['art6_1c', 'bdsg_26'],
    rechtsgrundlage_erlaeuterung: '§ 26 Abs. 1 und 6 BDSG in Verbindung mit den Unterrichtungspflichten des BetrVG (§§ 80, 99, 102 BetrVG); Art. 6 Abs. 1 lit. c DSGVO. Der Betriebsrat ist Teil des Verantwortlichen (§ 79a BetrVG).',
    betroffene: ['Mitarbeiter', 'Betriebsratsmitglieder'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'personaldaten'],
    besondere_kategorien_bemerkung: 'Angaben zu Schwerbehinderung oder Gewerkschaftszugehörigkeit können vorkommen; nur soweit das Beteiligungsverfahren sie erfordert.',
    empfaenger_kategorien: ['Interne Personalabteilung', 'Betriebsrat', 'Einigungsstelle'],
    empfaenger_bemerkung: 'Weitergabe an die Einigungsstelle oder das Arbeitsgericht nur im Verfahren; keine Weitergabe an Dritte außerhalb der Mitbestimmung.',
    loeschregel_keys: ['lr_betriebsratsakten'],
    loeschfrist_text: 'Unterlagen zu personellen Einzelmaßnahmen mit Abschluss des Verfahrens, spätestens nach Ende der Amtszeit des Betriebsrats; Betriebsvereinbarungen bis zu ihrer Beendigung.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01', 'tom_zugr_03'],
    tom_bemerkung: 'Eigenes Laufwerk und Postfach des Betriebsrats ohne Zugriff der Personalabteilung.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'Keine DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: hat der Betriebsrat eigene Regeln zum Datenschutz beschlossen (§ 79a BetrVG), und kennt er seine Löschpflichten?',
  }),
  vvzVorlage(['vvz_bgm', 'Gesundheitsmanagement (Art. 9)', 'compliance', '❤️‍🩹', true,
    'Betriebliches Eingliederungsmanagement (BEM), betriebsärztliche Untersuchungen, Wiedereingliederung.'], {
    kategorie: 'Personal',
    zweck: 'Durchführung des betrieblichen Eingliederungsmanagements nach § 167 Abs. 2 SGB IX, Organisation arbeitsmedizinischer Vorsorge und stufenweiser Wiedereingliederung nach längerer Arbeitsunfähigkeit.',
    rechtsgrundlage_keys: ['art9_2b', 'art9_2h', 'bdsg_26'],
    rechtsgrundlage_erlaeuterung: 'Art. 9 Abs. 2 lit. b DSGVO in Verbindung mit § 26 Abs. 3 BDSG und § 167 Abs. 2 SGB IX; betriebsärztliche Vorsorge nach Art. 9 Abs. 2 lit. h DSGVO und ArbMedVV. Das BEM selbst nur mit Zustimmung der betroffenen Person.',
    betroffene: ['Mitarbeiter', 'wiedereinzugliedernde Mitarbeiter'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'personaldaten', 'gesundheit'],
    besondere_kategorien_bemerkung: 'Gesundheitsdaten (Art. 9 DSGVO): Diagnosen verbleiben beim Betriebsarzt; das BEM-Team erhält nur Angaben, die die betroffene Person freigibt.',
    empfaenger_kategorien: ['Betriebsarzt', 'Interne Personalabteilung', 'Betriebsrat', 'Schwerbehindertenvertretung'],
    empfaenger_bemerkung: 'Betriebsrat und Schwerbehindertenvertretung nur mit Zustimmung der betroffenen Person; Integrationsamt und Rehabilitationsträger nur auf deren Wunsch.',
    loeschregel_keys: [],
    loeschfrist_text: 'BEM-Akte 3 Jahre nach Abschluss des Verfahrens, getrennt von der Personalakte; in der Personalakte nur Angebot und Ergebnis (Teilnahme ja/nein).',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_03'],
    tom_bemerkung: 'BEM-Akte getrennt und verschlossen; elektronisch nur verschlüsselt mit Zugriff für das BEM-Team.',
    klassifizierung_hinweise: 'Schutzklasse 4 (streng vertraulich).',
    dsfa_erforderlich: true,
    dsfa_schwellwert_note: 'Verarbeitung von Gesundheitsdaten von Beschäftigten (Art. 9 DSGVO, Abhängigkeitsverhältnis): DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: erhalten Beschäftigte vor dem BEM eine schriftliche Information über Ziele und Datenverwendung, und wird ihre Zustimmung dokumentiert?',
  }),
  vvzVorlage(['vvz_mailarchiv', 'E-Mail-Archivierung (rechtssicher)', 'compliance', '🗄️', false,
    'Revisionssichere Archivierung geschäftsrelevanter E-Mails nach HGB/AO.'], {
    kategorie: 'IT',
    zweck: 'Revisionssichere, unveränderbare Archivierung geschäftsrelevanter E-Mails (Handels- und Geschäftsbriefe) zur Erfüllung der Aufbewahrungspflichten und zur Wiederherstellung im Bedarfsfall.',
    rechtsgrundlage_keys: ['art6_1c', 'hgb_ao'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. c DSGVO in Verbindung mit § 257 HGB und § 147 AO sowie den GoBD. Bei erlaubter Privatnutzung des E-Mail-Kontos sind private Nachrichten auszunehmen.',
    betroffene: ['Mitarbeiter', 'Kunden', 'Lieferanten', 'Geschäftspartner'],
    datenkategorien_keys: ['kommunikation', 'kontaktdaten'],
    besondere_kategorien_bemerkung: 'E-Mails können beliebige Inhalte enthalten, auch besondere Kategorien; eine inhaltliche Auswertung findet nicht statt.',
    empfaenger_kategorien: ['Interne IT', 'Wirtschaftsprüfer', 'Finanzamt', 'Auftragsverarbeiter (IT)'],
    empfaenger_bemerkung: 'Zugriff auf das Archiv nur für Recherchen nach dokumentiertem Anlass (Betriebsprüfung, Rechtsstreit), im Vier-Augen-Prinzip.',
    loeschregel_keys: ['lr_geschaeftsbriefe_zugegangene_und_kopien_'],
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_04'],
    tom_bemerkung: 'Archiv verschlüsselt; jede Recherche wird protokolliert; Administratoren sehen keine Inhalte.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: false,
    dsfa_schwellwert_note: 'DSFA prüfen, wenn das Archiv für Auswertungen des Kommunikationsverhaltens genutzt werden kann.',
    notiz_hilfe: 'Prüfen: ist die Privatnutzung des E-Mail-Kontos untersagt? Sonst Regeln für private Nachrichten im Archiv festlegen.',
  }),
  vvzVorlage(['vvz_forschung_hum', 'F&E mit humanem Ausgangsmaterial (Art. 9)', 'lifescience', '🧪', true,
    'Diagnostik-/Assay-Entwicklung mit anonymisierten oder pseudonymisierten humanen Proben.'], {
    kategorie: 'Forschung & Entwicklung',
    zweck: 'Entwicklung und Verifizierung diagnostischer Tests mit humanen Proben (Blut, Gewebe, Abstriche) und zugehörigen klinischen Angaben; Bezug der Proben über Biobanken und Kliniken, vorzugsweise anonymisiert, sonst pseudonymisiert.',
    rechtsgrundlage_keys: ['art9_2a', 'art9_2i', 'art6_1f'],
    rechtsgrundlage_erlaeuterung: 'Ausdrückliche Einwilligung der Spender (Art. 9 Abs. 2 lit. a DSGVO, Broad Consent) oder Forschungsprivileg nach Art. 9 Abs. 2 lit. j DSGVO in Verbindung mit § 27 BDSG; für Forschungszwecke im Gesundheitswesen Art. 9 Abs. 2 lit. i DSGVO.',
    betroffene: ['Probanden (mit Einwilligung)', 'Anonymisierte Bioproben-Spender'],
    datenkategorien_keys: ['gesundheit', 'genetik', 'biometrie'],
    besondere_kategorien_bemerkung: 'Gesundheitsdaten und genetische Daten (Art. 9 DSGVO). Genomdaten gelten auch ohne Namen als nicht sicher anonymisierbar und werden pseudonymisiert behandelt.',
    empfaenger_kategorien: ['Interne F&E', 'Kooperationspartner (Klinik/Universität)', 'Auftragsverarbeiter (Cloud/Hosting)'],
    empfaenger_bemerkung: 'Die Zuordnung der Pseudonyme bleibt bei der abgebenden Klinik oder Biobank; Kooperationspartner erhalten nur pseudonymisierte Ergebnisse.',
    loeschregel_keys: [],
    loeschfrist_text: 'Pseudonymisierte Daten 10 Jahre nach Projektende (gute wissenschaftliche Praxis); Proben nach dem in der Einwilligung genannten Zeitpunkt vernichten; bei Widerruf unverzüglich.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zug_05', 'tom_zugr_01', 'tom_zugr_02', 'tom_ps_01', 'tom_ps_02', 'tom_ps_03'],
    tom_bemerkung: 'Pseudonymisierung durch eine Vertrauensstelle; Forschungsdaten in getrennter Umgebung ohne Internetzugang.',
    klassifizierung_hinweise: 'Schutzklasse 4 (streng vertraulich).',
    dsfa_erforderlich: true,
    dsfa_schwellwert_note: 'Umfangreiche Verarbeitung von Gesundheits- und genetischen Daten (Art. 35 Abs. 3 lit. b DSGVO): DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: liegt für jede Probe eine Einwilligung vor, die die Diagnostikentwicklung abdeckt, und ist ein Votum der Ethikkommission eingeholt?',
  }),
  vvzVorlage(['vvz_ivdr_vigilanz', 'IVDR-Reklamations-/Vigilanz-Management', 'lifescience', '⚕️', true,
    'Meldepflichten aus VO (EU) 2017/746 — Reklamationen, schwerwiegende Vorkommnisse, PMS/PMPF.'], {
    kategorie: 'Regulatory',
    zweck: 'Erfassung und Bewertung von Reklamationen und Vorkommnissen zu In-vitro-Diagnostika, Meldung schwerwiegender Vorkommnisse an die Behörden, Überwachung nach dem Inverkehrbringen (PMS) und Leistungsbewertung nach dem Inverkehrbringen (PMPF).',
    rechtsgrundlage_keys: ['art6_1c', 'art9_2i'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. c DSGVO in Verbindung mit Art. 78 bis 87 der VO (EU) 2017/746 (IVDR) und dem MPDG; Gesundheitsdaten in Fallmeldungen nach Art. 9 Abs. 2 lit. i DSGVO (Sicherheit von Medizinprodukten).',
    betroffene: ['Patienten (in Fallmeldungen)', 'Anwender (Labormitarbeiter, Ärzte)', 'Meldende Kunden'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'gesundheit'],
    besondere_kategorien_bemerkung: 'Fallmeldungen können Gesundheitsdaten von Patienten enthalten; Patientenangaben nur pseudonymisiert (Alter, Geschlecht, Befund) übernehmen.',
    empfaenger_kategorien: ['Interne Regulatory Affairs', 'BfArM', 'PEI', 'Benannte Stelle', 'Kooperationspartner'],
    empfaenger_bemerkung: 'Meldungen an BfArM oder PEI über das gesetzlich vorgesehene Meldeportal; an die Benannte Stelle nur zusammengefasst im Sicherheitsbericht.',
    loeschregel_keys: [],
    loeschfrist_text: 'Vigilanz- und PMS-Unterlagen mindestens 10 Jahre nach Inverkehrbringen des letzten Produkts (Art. 10 Abs. 8 IVDR); Kontaktdaten der Meldenden danach löschen.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_04'],
    tom_bemerkung: 'Reklamationssystem mit Audit-Trail; Patientenangaben schon bei der Erfassung pseudonymisieren.',
    klassifizierung_hinweise: 'Schutzklasse 4 (streng vertraulich) für Fallmeldungen mit Patientenbezug, sonst Schutzklasse 3.',
    dsfa_erforderlich: true,
    dsfa_schwellwert_note: 'Verarbeitung von Gesundheitsdaten in Fallmeldungen im Rahmen gesetzlicher Meldepflichten: DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: fragen Reklamationsformulare nur die Angaben ab, die die Meldung braucht? Namen von Patienten nie erfassen.',
  }),
  vvzVorlage(['vvz_klinische_pruefung', 'Klinische Prüfung', 'lifescience', '🏥', true,
    'Leistungsstudie / klinische Prüfung nach IVDR/MPDG mit Prüfern, Prüfstellen, Probanden.'], {
    kategorie: 'Regulatory',
    zweck: 'Planung, Durchführung und Auswertung von Leistungsstudien und klinischen Prüfungen als Sponsor: Auswahl von Prüfstellen und Prüfern, Erhebung der Studiendaten, Monitoring, Meldung unerwünschter Ereignisse und Studienbericht.',
    rechtsgrundlage_keys: ['art9_2a', 'art9_2i', 'art6_1c'],
    rechtsgrundlage_erlaeuterung: 'Einwilligung der Probanden nach Art. 9 Abs. 2 lit. a DSGVO (neben der Einwilligung in die Studienteilnahme); Sicherheitsmeldungen und Aufbewahrung nach Art. 9 Abs. 2 lit. i und Art. 6 Abs. 1 lit. c DSGVO in Verbindung mit der IVDR und dem MPDG.',
    betroffene: ['Probanden/Studienteilnehmer', 'Prüfer', 'Studien-Assistenten', 'Monitore'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'gesundheit', 'genetik'],
    besondere_kategorien_bemerkung: 'Gesundheitsdaten und gegebenenfalls genetische Daten der Probanden (Art. 9 DSGVO); beim Sponsor nur unter Probandennummer.',
    empfaenger_kategorien: ['Interne Regulatory Affairs', 'Sponsor', 'Prüfstellen', 'Ethikkommission', 'BfArM/PEI', 'Auftragsverarbeiter (CRO)', 'Benannte Stelle'],
    empfaenger_bemerkung: 'Die Identifizierungsliste verbleibt bei der Prüfstelle; Monitore sehen Originaldaten nur vor Ort. Die CRO arbeitet als Auftragsverarbeiter.',
    loeschregel_keys: [],
    loeschfrist_text: 'Studienunterlagen (Trial Master File) mindestens 10 Jahre nach Studienende, bei späterem Inverkehrbringen 10 Jahre nach dem letzten Produkt.',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_05', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02', 'tom_zugr_04', 'tom_ps_01', 'tom_ps_02', 'tom_ps_03'],
    tom_bemerkung: 'Validiertes EDC-System mit Audit-Trail; Entblindung und Depseudonymisierung nur nach dokumentiertem Verfahren.',
    klassifizierung_hinweise: 'Schutzklasse 4 (streng vertraulich).',
    dsfa_erforderlich: true,
    dsfa_schwellwert_note: 'Umfangreiche Verarbeitung von Gesundheitsdaten schutzbedürftiger Personen in einer Studie: DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: sind die Rollen von Sponsor, Prüfstelle und CRO im Vertrag datenschutzrechtlich festgelegt (Verantwortlicher, gemeinsam Verantwortliche, Auftragsverarbeiter)?',
  }),
  vvzVorlage(['vvz_distri_drittland', 'Distributoren-Netzwerk (Drittland-Transfer)', 'lifescience', '🌍', false,
    'Distributoren-Verwaltung mit Übermittlung von Bestell-/Chargen-/Endkundendaten in Drittländer.'], {
    kategorie: 'Vertrieb',
    zweck: 'Zusammenarbeit mit Distributoren außerhalb der EU: Verträge und Ansprechpartner, Bestell- und Chargenverfolgung bis zum Endkunden, Weitergabe von Sicherheitsinformationen und Rückrufen.',
    rechtsgrundlage_keys: ['art6_1b', 'art6_1c', 'art6_1f'],
    rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b DSGVO für die Distributorenverträge, Art. 6 Abs. 1 lit. c DSGVO für Rückverfolgbarkeit und Vigilanz (IVDR), Art. 6 Abs. 1 lit. f DSGVO für die Kontaktpflege. Übermittlung in Drittländer nach Art. 45 oder 46 DSGVO (Angemessenheitsbeschluss oder Standardvertragsklauseln).',
    betroffene: ['Distributoren-Ansprechpartner', 'Endkunden (Kliniken, Ärzte, Labore)', 'Patienten (in Vigilanz-Fällen, pseudonymisiert)'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'vertragsdaten'],
    besondere_kategorien_bemerkung: 'Gesundheitsdaten nur in Vigilanz-Fällen und nur pseudonymisiert; sie werden im Eintrag zum Vigilanz-Management geführt.',
    empfaenger_kategorien: ['Distributoren (Drittland)', 'Interne Regulatory Affairs', 'Interner Fachbereich'],
    empfaenger_bemerkung: 'Übermittlung an Distributoren in Drittländern auf Grundlage von Standardvertragsklauseln mit Transfer-Folgenabschätzung je Land.',
    loeschregel_keys: [],
    loeschfrist_text: 'Kontaktdaten der Ansprechpartner 3 Jahre nach Vertragsende; Chargen- und Lieferdaten für die Dauer der Rückverfolgbarkeitspflicht (10 Jahre).',
    tom_massnahmen_ids: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02'],
    tom_bemerkung: 'Distributorenportal mit eigenen Konten je Distributor; Austausch nur verschlüsselt.',
    klassifizierung_hinweise: 'Schutzklasse 3 (vertraulich).',
    dsfa_erforderlich: true,
    dsfa_schwellwert_note: 'Systematische Übermittlung in Drittländer mit teils fehlendem Angemessenheitsniveau: DSFA erforderlich.',
    notiz_hilfe: 'Prüfen: liegt für jedes Land eine Transfer-Folgenabschätzung vor, und sind die Distributoren als Empfänger in den Datenschutzhinweisen genannt?',
  }),
];

/* ------------------------------------------------------------------ Impact assessments (Art. 35) */

/** Threshold criteria: two or more hits, or either of the first two, make an assessment mandatory. */
const SCHWELLW_KRITERIEN = [
  { key: 'bewertung', art: 'Art. 35 Abs. 3 lit. a', text: 'Systematische und umfassende Bewertung persönlicher Aspekte (Scoring, Profiling, KI-Entscheidungen).' },
  { key: 'sens_data', art: 'Art. 35 Abs. 3 lit. b', text: 'Verarbeitung besonderer Datenkategorien nach Art. 9 (Gesundheit, Religion, Biometrie, ...) oder Art. 10 (Strafurteile) im großen Umfang.' },
  { key: 'monitoring', art: 'Art. 35 Abs. 3 lit. c', text: 'Systematische umfangreiche Überwachung öffentlich zugänglicher Bereiche (Video).' },
  { key: 'grosse_menge', art: 'DSK-Positionspapier', text: 'Verarbeitung von Daten in großem Umfang / hoher Zahl Betroffener.' },
  { key: 'kombination', art: 'DSK-Positionspapier', text: 'Kombination oder Zusammenführung von Datensätzen aus unterschiedlichen Quellen (Data-Enrichment).' },
  { key: 'schutzbeduerftig', art: 'DSK-Positionspapier', text: 'Daten besonders schutzbedürftiger Personen (Kinder, Patienten, Mitarbeiter, Asylsuchende).' },
  { key: 'neue_technik', art: 'DSK-Positionspapier', text: 'Innovative Nutzung neuer Technologien (KI, IoT, biometrische Verfahren).' },
  { key: 'rechte_verhindert', art: 'DSK-Positionspapier', text: 'Betroffene können ein Recht nicht ausüben, wenn sie nicht einwilligen.' },
  { key: 'drittland', art: 'Kapitel V DSGVO', text: 'Datenübermittlung in Drittländer ohne Angemessenheitsbeschluss.' },
];

/** Remedial measures an assessment can choose, grouped by `cat`. */
const MASSNAHMEN_KATALOG = [
  { id: 'm-verschl-ruhe', cat: 'Kryptografie', txt: 'Verschlüsselung ruhender Daten (AES-256, at-rest).' },
  { id: 'm-verschl-transp', cat: 'Kryptografie', txt: 'Transportverschlüsselung (TLS 1.2+, HSTS, PFS).' },
  { id: 'm-pseudo', cat: 'Kryptografie', txt: 'Pseudonymisierung personenbezogener Daten.' },
  { id: 'm-anonym', cat: 'Kryptografie', txt: 'Anonymisierung nach Zweck-Erfüllung.' },
  { id: 'm-rollen', cat: 'Zugriff', txt: 'Rollenbasierte Zugriffskontrolle (RBAC), least-privilege.' },
  { id: 'm-mfa', cat: 'Zugriff', txt: 'Multi-Faktor-Authentisierung für privilegierte Konten.' },
  { id: 'm-audit', cat: 'Zugriff', txt: 'Audit-Log aller Zugriffe (append-only, revisionssicher).' },
  { id: 'm-segmentierung', cat: 'Netz', txt: 'Netzwerksegmentierung (VLAN / Subnet-Trennung).' },
  { id: 'm-backup', cat: 'Verfügbarkeit', txt: 'Backup 3-2-1 mit Restore-Test.' },
  { id: 'm-notfall', cat: 'Verfügbarkeit', txt: 'Notfall- und Wiederanlauf-Plan.' },
  { id: 'm-schulung', cat: 'Organisation', txt: 'Awareness-Schulung Mitarbeiter (jährlich).' },
  { id: 'm-verpflichtung', cat: 'Organisation', txt: 'Verpflichtung auf Vertraulichkeit (Art. 29, Art. 32 Abs. 4 DSGVO).' },
  { id: 'm-adv', cat: 'Organisation', txt: 'AV-Vertrag mit allen Auftragsverarbeitern (Art. 28).' },
  { id: 'm-loeschkonzept', cat: 'Organisation', txt: 'Umgesetztes Löschkonzept mit dokumentierten Fristen.' },
  { id: 'm-datenschutz-by-design', cat: 'Design', txt: 'Datenschutz durch Technikgestaltung (Art. 25).' },
  { id: 'm-transparenz', cat: 'Betroffene', txt: 'Datenschutzhinweise nach Art. 13/14 bereitgestellt.' },
  { id: 'm-widerspruch', cat: 'Betroffene', txt: 'Prozess für Widerspruch/Berichtigung/Löschung dokumentiert.' },
];

/** Bands of a risk score W × S, by their upper bound; the style sheet colours their classes. */
const DSFA_AMPEL = [
  { bis: 4, klasse: 'ampel-1', text: 'gering' },
  { bis: 9, klasse: 'ampel-2', text: 'mittel' },
  { bis: 14, klasse: 'ampel-3', text: 'hoch' },
  { bis: Infinity, klasse: 'ampel-4', text: 'sehr hoch' },
];

/** Statuses of an assessment with their badge colour; only "freigegeben" counts as approved. */
const DSFA_STATUS = [
  { key: 'entwurf', label: 'Entwurf', klasse: '' },
  { key: 'in_pruefung', label: 'In Prüfung', klasse: 'yellow' },
  { key: 'freigegeben', label: 'Freigegeben', klasse: 'green' },
];

/* ------------------------------------------------------------------ Protection classes */

const SCHUTZKLASSEN = [
  { stufe: 1, label: 'Frei zugänglich', farbe: '#d1fae5', textcol: '#065f46', beschreibung: 'Frei zugängliche Daten, in die Einsicht gewährt wird, ohne dass der Einsichtnehmende ein berechtigtes Interesse geltend machen muss. Beispiel: Daten, die die verantwortliche Stelle im Internet veröffentlicht hat.' },
  { stufe: 2, label: 'Intern', farbe: '#dbeafe', textcol: '#1e3a8a', beschreibung: 'Personenbezogene Daten, deren Missbrauch keine besondere Beeinträchtigung der Betroffenen erwarten lässt.' },
  { stufe: 3, label: 'Vertraulich', farbe: '#fef3c7', textcol: '#92400e', beschreibung: 'Personenbezogene Daten, deren Missbrauch den Betroffenen in seiner gesellschaftlichen Stellung oder in seinen wirtschaftlichen Verhältnissen beeinträchtigen kann (Ansehen). Beispiel: Höhe des Einkommens.' },
  { stufe: 4, label: 'Streng vertraulich', farbe: '#fed7aa', textcol: '#9a3412', beschreibung: 'Personenbezogene Daten, deren Missbrauch die gesellschaftliche Stellung oder die wirtschaftlichen Verhältnisse des Betroffenen erheblich beeinträchtigen kann (soziale Existenz). Beispiel: Straffälligkeit, Schulden, Insolvenzen.' },
  { stufe: 5, label: 'Existenzbedrohend', farbe: '#fecaca', textcol: '#991b1b', beschreibung: 'Daten, deren Missbrauch Gesundheit, Leben oder Freiheit des Betroffenen beeinträchtigen kann (physische Existenz). Beispiel: Adressen von Personen, die mögliche Opfer einer Straftat sein können.' },
];

const KLASSIFIZIERUNGS_KATALOG = [
  ['kat_adresse', 'Adresse', 1, '', 'stammdaten'],
  ['kat_arbeitsleistung', 'Arbeitsleistung', 3, '', 'personaldaten'],
  ['kat_auftragsdaten', 'Auftragsdaten', 2, '', 'vertragsdaten'],
  ['kat_auskunftsangaben', 'Auskunftsangaben (von Dritten oder aus öff. Verzeichnissen)', 1, '', ''],
  ['kat_bankverbindung', 'Bankverbindungsdaten', 2, '', 'zahlungsdaten'],
  ['kat_berufsgen', 'Berufsgenossenschaftsdaten', 2, '', 'personaldaten'],
  ['kat_bonitaet', 'Bonitätsdaten', 4, '', 'bonitaet'],
  ['kat_ggf_religion', 'ggf. Religionszugehörigkeit', 2, '', ''],
  ['kat_interessen', 'Interessen', 3, '', 'nutzungsdaten'],
  ['kat_itnutzung', 'IT-Nutzungsdaten', 2, '', 'logdaten'],
  ['kat_kommunikation', 'Kommunikationsdaten', 2, '', 'kommunikation'],
  ['kat_kundenhistorie', 'Kundenhistorie', 2, '', 'vertragsdaten'],
  ['kat_lebenslauf', 'Lebenslauf/Bewerbungsunterlagen', 3, '', 'bewerbungsdaten'],
  ['kat_leistung', 'Leistungsbeurteilung', 4, '', 'personaldaten'],
  ['kat_lohn', 'Lohn/Entgeltdaten', 3, '', 'personaldaten'],
  ['kat_name_gebdat', 'Name, Geburtsdatum', 2, '', 'stammdaten'],
  ['kat_personenstamm', 'Personenstammdaten', 2, '', 'stammdaten'],
  ['kat_planung', 'Planungsdaten', 2, '', ''],
  ['kat_sozialversich', 'Sozialversicherungsdaten', 3, '', 'personaldaten'],
  ['kat_steuer', 'Steuerdaten', 3, '', 'personaldaten'],
  ['kat_vertragsabr', 'Vertragsabrechnungs- und Zahlungsdaten', 2, '', 'zahlungsdaten'],
  ['kat_vertragsstamm', 'Vertragsstammdaten (Vertragsbeziehung, Produktinteresse)', 2, '', 'vertragsdaten'],
  ['kat_video', 'Videoaufzeichnungen', 4, '', 'videodaten'],
  ['kat_zeiterfassung', 'Zeiterfassungsdaten', 3, '', 'personaldaten'],
  ['kat_zeitwirtschaft', 'Zeitwirtschaftsdaten', 2, '', ''],
  ['kat_kinder', 'Kinder (Art. 8 DSGVO)', 4, 'art8', ''],
  ['kat_biometrie', 'Biometrische Daten (Art. 9 DSGVO)', 4, 'art9', 'biometrie'],
  ['kat_genetik', 'Genetische Daten (Art. 9 DSGVO)', 5, 'art9', 'genetik'],
  ['kat_gesundheit', 'Gesundheitsdaten (Art. 9 DSGVO)', 5, 'art9', 'gesundheit'],
  ['kat_gewerkschaft', 'Gewerkschaftszugehörigkeit (Art. 9 DSGVO)', 4, 'art9', 'gewerkschaft'],
  ['kat_politik', 'Politische Meinungen (Art. 9 DSGVO)', 4, 'art9', ''],
  ['kat_ethnie', 'Rassische/ethnische Herkunft (Art. 9 DSGVO)', 5, 'art9', 'ethnie'],
  ['kat_religion', 'Religiöse/weltanschauliche Überzeugungen (Art. 9 DSGVO)', 5, 'art9', 'religion'],
  ['kat_sexualleben', 'Sexualleben/sexuelle Orientierung (Art. 9 DSGVO)', 4, 'art9', 'sexualleben'],
  ['kat_strafurteile', 'Strafurteile und Straftaten (Art. 10 DSGVO)', 4, 'art10', 'strafurteile'],
].map(([key, label, vor, art, vvzKey]) => ({ key, label, vor, art: art || null, vvzKey: vvzKey || null }));

/* ------------------------------------------------------------------ Technical and organisational measures */

const TOM_KATEGORIEN = [
  { key: 'zutritt', label: 'Zutrittskontrolle', art: 'vertraulichkeit' },
  { key: 'zugang', label: 'Zugangskontrolle', art: 'vertraulichkeit' },
  { key: 'zugriff', label: 'Zugriffskontrolle', art: 'vertraulichkeit' },
  { key: 'datentraeger', label: 'Datenträgerkontrolle', art: 'vertraulichkeit' },
  { key: 'trennung', label: 'Trennungskontrolle', art: 'vertraulichkeit' },
  { key: 'pseudonymisierung', label: 'Pseudonymisierung', art: 'vertraulichkeit' },
  { key: 'weitergabe', label: 'Weitergabekontrolle', art: 'integritaet' },
  { key: 'eingabe', label: 'Eingabekontrolle', art: 'integritaet' },
  { key: 'verfuegbarkeit', label: 'Verfügbarkeitskontrolle', art: 'verfuegbarkeit' },
  { key: 'wiederherstellung', label: 'Wiederherstellbarkeit', art: 'verfuegbarkeit' },
  { key: 'pruefung', label: 'Verfahren zur Überprüfung', art: 'pruefverfahren' },
  { key: 'auftrag', label: 'Auftragskontrolle', art: 'pruefverfahren' },
];

const TOM_PRINZIPIEN = { vertraulichkeit: 'Vertraulichkeit', integritaet: 'Integrität', verfuegbarkeit: 'Verfügbarkeit', pruefverfahren: 'Prüfverfahren' };

// Each text says what the measure is, never that it is in place: the report lists it beside
// its status, which may be "Nicht umgesetzt".
const TOM_KATALOG = [
  ['tom_zutr_01', 'zutritt', 'Zutritt nur für autorisierte Personen', 'Zutritt zu Geschäfts- und Serverräumen nur für berechtigte Personen; Dokumentation der Berechtigungen und Entzug beim Ausscheiden.'],
  ['tom_zutr_02', 'zutritt', 'Schlüsselverwaltung mit Übergabedokumentation', 'Zentrale Verwaltung von Schlüsseln und Zutrittsmedien mit Dokumentation jeder Ausgabe und Rückgabe (Datum, Unterschrift).'],
  ['tom_zutr_03', 'zutritt', 'Alarmanlage / Bewegungsmelder', 'Sicherung der Räume außerhalb der Geschäftszeiten durch eine Alarmanlage mit Bewegungsmeldern.'],
  ['tom_zutr_04', 'zutritt', 'Videoüberwachung', 'Videoüberwachung der Zugänge zu sensiblen Bereichen unter Beachtung von § 4 BDSG, mit Löschung der Aufzeichnungen nach kurzer Frist.'],
  ['tom_zutr_05', 'zutritt', 'Meldungen an Leitstelle/Wachdienst', 'Automatische Meldung von Alarmen an eine Leitstelle oder einen Wachdienst, der unverzüglich reagiert.'],
  ['tom_zug_01', 'zugang', 'Personalisierte Logins', 'Anmeldung jeder Person mit einem eigenen, personalisierten Benutzerkonto; Verzicht auf Sammelkonten.'],
  ['tom_zug_02', 'zugang', 'Arbeitsplatzsperre beim Verlassen', 'Sperren des Arbeitsplatzes beim Verlassen und automatische Bildschirmsperre nach kurzer Inaktivität.'],
  ['tom_zug_03', 'zugang', 'Aktuelle Firewall', 'Schutz des Firmennetzes durch eine aktuell gehaltene Firewall, deren Regeln nur notwendige Verbindungen zulassen.'],
  ['tom_zug_04', 'zugang', 'Anti-Viren-Software mit Update', 'Virenschutz auf allen Endgeräten und Servern mit automatischer Aktualisierung der Signaturen.'],
  ['tom_zug_05', 'zugang', 'Regelmäßige Penetrationstests', 'Regelmäßige Penetrationstests der von außen erreichbaren Systeme mit Nachverfolgung der Befunde.'],
  ['tom_zug_06', 'zugang', 'Administrator-Trennung + MFA', 'Administrativer Zugang nur mit Administrator-Account, normale Benutzer haben keinen Server-Zugang. MFA verpflichtend.'],
  ['tom_zug_07', 'zugang', 'Kunden-Zugangsdaten im Passwort-Manager', 'Speicherung der Zugangsdaten zu Kundensystemen ausschließlich verschlüsselt in einem zentralen Passwort-Manager mit Rechtevergabe.'],
  ['tom_zug_08', 'zugang', 'Remote-Arbeitsplatz-Richtlinie', 'Verbindliche Richtlinie für mobiles Arbeiten und Homeoffice zu Geräten, Verbindungen und Sichtschutz.'],
  ['tom_zug_09', 'zugang', 'Begleitung externer Personen', 'Aufenthalt von Besuchern und externen Dienstleistern in nicht öffentlichen Bereichen nur in Begleitung von Beschäftigten.'],
  ['tom_zugr_01', 'zugriff', 'Rollenbasiertes Rechtesystem', 'Vergabe der Zugriffsrechte nach Rollen und dem Erforderlichkeitsprinzip mit regelmäßiger Überprüfung.'],
  ['tom_zugr_02', 'zugriff', 'Passwort-Richtlinie', 'Passwort-Richtlinie mit Vorgaben zu Länge und Komplexität und dem Verbot der Weitergabe und Mehrfachverwendung von Passwörtern.'],
  ['tom_zugr_03', 'zugriff', 'Verzeichnisberechtigungen', 'Berechtigung von Freigaben und Verzeichnissen so, dass Beschäftigte nur auf die Daten ihres Aufgabenbereichs zugreifen können.'],
  ['tom_zugr_04', 'zugriff', 'Login-Protokollierung', 'Protokollierung von An- und Abmeldungen sowie fehlgeschlagenen Anmeldeversuchen mit anlassbezogener Auswertung.'],
  ['tom_zugr_05', 'zugriff', 'Regelmäßige Sicherheitsupdates', 'Zeitnahes Einspielen von Sicherheitsupdates für Betriebssysteme und Anwendungen nach ihrer Veröffentlichung.'],
  ['tom_dt_01', 'datentraeger', 'Datenschutzgerechte Entsorgung defekter Träger', 'Datenschutzgerechte Vernichtung defekter Festplatten und anderer Datenträger statt Rücksendung, mit Protokoll der Vernichtung.'],
  ['tom_dt_02', 'datentraeger', 'Definiertes Löschverfahren', 'Festgelegtes und dokumentiertes sicheres Verfahren zur Löschung von Datenträgern vor Weitergabe oder Wiederverwendung.'],
  ['tom_tr_01', 'trennung', 'Getrennte VMs pro Aufgabe', 'Betrieb von Diensten mit unterschiedlichen Zwecken auf getrennten virtuellen Maschinen.'],
  ['tom_tr_02', 'trennung', 'Getrennte VPN-Maschinen', 'Herstellung von Verbindungen in fremde Netze über eigens dafür bestimmte, getrennte Systeme.'],
  ['tom_tr_03', 'trennung', 'Getrennte Backup-Brandabschnitte', 'Aufbewahrung der Datensicherungen in einem anderen Brandabschnitt als die Produktivsysteme.'],
  ['tom_tr_04', 'trennung', 'Mandantentrennung', 'Logisch getrennte Speicherung und Verarbeitung der Daten verschiedener Kunden und Zwecke.'],
  ['tom_ps_01', 'pseudonymisierung', 'Pseudonymisierung wo möglich', 'Soweit möglich, werden personenbezogene Daten pseudonymisiert (Art. 32 Abs. 1 lit. a; Art. 25 Abs. 1).'],
  ['tom_ps_02', 'pseudonymisierung', 'Geschützte Depseudonymisierung', 'Getrennte Speicherung der Zuordnungstabellen zur Aufhebung der Pseudonymisierung, zugänglich nur wenigen Berechtigten.'],
  ['tom_ps_03', 'pseudonymisierung', 'Getrennte pseudonymisierte Bestände', 'Haltung pseudonymisierter Datenbestände getrennt von den Identifikationsdaten.'],
  ['tom_ps_04', 'pseudonymisierung', 'Pseudonymisierung im Auftrag nach Weisung', 'Pseudonymisierung nach Weisung des Verantwortlichen bei einer Verarbeitung im Auftrag.'],
  ['tom_wg_01', 'weitergabe', 'VPN-only für externe Zugriffe', 'Zugriff von außen auf interne Systeme nur über ein verschlüsseltes VPN.'],
  ['tom_wg_02', 'weitergabe', 'Verschlüsselte Notebooks', 'Vollständige Verschlüsselung der Datenträger aller Notebooks und mobilen Geräte.'],
  ['tom_wg_03', 'weitergabe', 'Mitarbeiter-Verpflichtung Art. 32 Abs. 4', 'Schriftliche Verpflichtung aller Beschäftigten auf die Vertraulichkeit und die weisungsgebundene Verarbeitung nach Art. 32 Abs. 4 DSGVO.'],
  ['tom_wg_04', 'weitergabe', 'Datenschutzgerechte Löschung nach Auftragsende', 'Datenschutzgerechte Löschung oder Rückgabe der Daten des Auftraggebers nach Ende eines Auftrags, mit Bestätigung.'],
  ['tom_wg_05', 'weitergabe', 'Verschlüsselter Kundensystem-Zugriff', 'Zugriff auf Kundensysteme ausschließlich über verschlüsselte Verbindungen.'],
  ['tom_wg_06', 'weitergabe', 'Verschlüsselte Datenübermittlung', 'Übermittlung personenbezogener Daten nur verschlüsselt, etwa per TLS oder Ende-zu-Ende-Verschlüsselung.'],
  ['tom_wg_07', 'weitergabe', 'DIN 66399 Datenträgervernichtung', 'Zu zerstörende Datenträger werden nach DIN 66399 Schutzklasse 3 und Sicherheitsstufe 4 vernichtet.'],
  ['tom_ei_01', 'eingabe', 'Datenänderungs-Protokollierung', 'Protokollierung von Eingaben, Änderungen und Löschungen personenbezogener Daten mit Benutzer und Zeitpunkt.'],
  ['tom_ei_02', 'eingabe', 'Nur geschulte Mitarbeiter', 'Eingabe und Änderung personenbezogener Daten nur durch Beschäftigte, die für die jeweilige Anwendung geschult sind.'],
  ['tom_vf_01', 'verfuegbarkeit', 'Server + VDI-Backups', 'Regelmäßige automatische Sicherung der Server und virtuellen Arbeitsplätze mit Überwachung der Sicherungen.'],
  ['tom_vf_02', 'verfuegbarkeit', 'Regelmäßige Systemupdates', 'Planmäßige Aktualisierung der Systeme, damit Ausfälle durch bekannte Fehler vermieden werden.'],
  ['tom_vf_03', 'verfuegbarkeit', 'Serviceverträge für Wartung', 'Wartungs- und Serviceverträge mit festgelegten Reaktionszeiten für kritische Hard- und Software.'],
  ['tom_vf_04', 'verfuegbarkeit', 'EDR + NGFW', 'Frühzeitiges Erkennen und Blockieren von Angriffen durch Endpoint Detection and Response und eine Next-Generation-Firewall.'],
  ['tom_vf_05', 'verfuegbarkeit', 'RAID-Schutz', 'Speicherung der Serverdaten auf RAID-Verbünden, sodass der Ausfall einer Festplatte keinen Datenverlust verursacht.'],
  ['tom_vf_06', 'verfuegbarkeit', 'USV für kritische Systeme', 'Schutz kritischer Systeme gegen Stromausfälle und Spannungsspitzen durch eine unterbrechungsfreie Stromversorgung.'],
  ['tom_vf_07', 'verfuegbarkeit', 'Monitoring', 'Laufende Überwachung von Verfügbarkeit, Auslastung und Fehlerzuständen der Systeme mit Benachrichtigung bei Störungen.'],
  ['tom_wh_01', 'wiederherstellung', 'Getestete Backup-Rückspielung', 'Regelmäßiger Test der Wiederherstellung aus Datensicherungen mit Dokumentation des Ergebnisses.'],
  ['tom_wh_02', 'wiederherstellung', 'Redundante Systemkomponenten', 'Redundante Auslegung kritischer Komponenten wie Netzteile, Netzanbindung und Speicher.'],
  ['tom_wh_03', 'wiederherstellung', 'Wiederanlaufkonzept', 'Notfall- und Wiederanlaufkonzept mit Zuständigkeiten, Reihenfolge und Zeitzielen für die Wiederherstellung.'],
  ['tom_pv_01', 'pruefung', 'DSB-Dauerprüfung', 'Fortlaufende Überprüfung der Verarbeitungen und Maßnahmen durch den Datenschutzbeauftragten mit Bericht an die Geschäftsführung.'],
  ['tom_pv_02', 'pruefung', 'ISB-Regelprüfung', 'Prüfung der technischen Maßnahmen auf Wirksamkeit durch den Informationssicherheitsbeauftragten in festen Abständen.'],
  ['tom_pv_03', 'pruefung', 'Privacy by Default', 'Datenschutzfreundliche Voreinstellungen bei Entwicklung und Anschaffung (Art. 25 Abs. 2 DSGVO).'],
  ['tom_ak_01', 'auftrag', 'AV-Verträge dokumentiert', 'Verträge nach Art. 28 DSGVO mit allen Auftragsverarbeitern, zentral dokumentiert und regelmäßig geprüft.'],
  ['tom_ak_02', 'auftrag', 'Mitarbeiter-Datenschutzschulung', 'Datenschutzschulung der Beschäftigten bei Eintritt und danach in regelmäßigen Abständen, mit Nachweis der Teilnahme.'],
].map(([key, kategorie, name, text]) => ({ key, kategorie, art: TOM_KATEGORIEN.find((k) => k.key === kategorie).art, name, text }));

const TOM_STATUS = [
  { key: 'nicht', label: 'Nicht umgesetzt', score: 0, farbe: '#fecaca', textcol: '#991b1b' },
  { key: 'teilweise', label: 'Teilweise', score: 1, farbe: '#fef3c7', textcol: '#92400e' },
  { key: 'vollstaendig', label: 'Vollständig', score: 2, farbe: '#d1fae5', textcol: '#065f46' },
  { key: 'na', label: 'Nicht anwendbar', score: 0, farbe: '#e2e8f0', textcol: '#334155' },
];

/* ------------------------------------------------------------------ Risk register */

// Likelihood and impact for the data subjects (Art. 32 Abs. 1 DSGVO, recital 76), not the
// damage to the company.
const RISIKO_SKALA_WS = [
  [1, 'sehr unwahrscheinlich', 'Tritt nach menschlichem Ermessen nicht ein. Erfordert das Zusammentreffen mehrerer unwahrscheinlicher Umstände.'],
  [2, 'unwahrscheinlich', 'Denkbar, aber in der Praxis bisher nicht vorgekommen. Wirksame Maßnahmen sind vorhanden.'],
  [3, 'möglich', 'Kann im normalen Betriebsablauf vorkommen. Einzelne Fälle sind bekannt oder plausibel.'],
  [4, 'wahrscheinlich', 'Ist im Betrachtungszeitraum zu erwarten. Vergleichbare Fälle sind bereits aufgetreten.'],
  [5, 'sehr wahrscheinlich', 'Tritt regelmäßig ein oder ist bereits eingetreten. Es fehlen wirksame Gegenmaßnahmen.'],
].map(([n, kurz, text]) => ({ n, kurz, text }));

const RISIKO_SKALA_AW = [
  [1, 'geringfügig', 'Betroffene erleiden keine nennenswerte Beeinträchtigung; ein etwaiger Nachteil ist ohne Aufwand ausgleichbar.'],
  [2, 'spürbar', 'Ärgernis oder geringer Aufwand für Betroffene, etwa das Ändern eines Kennworts oder eine Nachfrage.'],
  [3, 'erheblich', 'Deutliche Nachteile, die Betroffene mit eigenem Aufwand überwinden können: Sperrung von Konten, Mehrarbeit, vorübergehender Vertrauensverlust.'],
  [4, 'schwerwiegend', 'Erhebliche Nachteile, die nur schwer zu überwinden sind: finanzieller Schaden, Rufschädigung, Diskriminierung, Offenlegung besonderer Kategorien nach Art. 9.'],
  [5, 'existenziell', 'Nachteile mit dauerhafter oder nicht umkehrbarer Wirkung: Verlust des Arbeitsplatzes, gesundheitlicher Schaden, wirtschaftliche Existenzgefährdung.'],
].map(([n, kurz, text]) => ({ n, kurz, text }));

/** The 31 risks a register entry can name, with their pre-set likelihood and impact. */
const RISIKO_KATALOG = [
  ['risk_disk', 'Diskriminierung', 'rufschaden', 2, 4],
  ['risk_ident', 'Identitätsdiebstahl', 'finanziell', 2, 5],
  ['risk_finverl', 'Finanzieller Verlust', 'finanziell', 3, 3],
  ['risk_rufschaden', 'Rufschädigung', 'rufschaden', 2, 4],
  ['risk_berufsgeh', 'Verlust der Vertraulichkeit von Daten des Berufsgeheimnisses', 'vertraulichkeit', 2, 4],
  ['risk_depseudo', 'Unbefugte Aufhebung der Pseudonymisierung', 'vertraulichkeit', 2, 3],
  ['risk_kontrolle', 'Hinderung der Kontrolle über die eigenen Daten', 'missbrauch', 3, 3],
  ['risk_art9', 'Verarbeitung von sensiblen Daten (Art. 9 DSGVO)', 'vertraulichkeit', 3, 4],
  ['risk_geoprofil', 'Profilbildung von Aufenthaltsorten', 'vertraulichkeit', 2, 3],
  ['risk_profil', 'Profilbildung über Betroffene', 'vertraulichkeit', 3, 3],
  ['risk_weiterg', 'Unbefugte Weitergabe vertraulicher Daten an Dritte', 'vertraulichkeit', 2, 4],
  ['risk_verfverl', 'Verlust der Verfügbarkeit von Diensten', 'verfuegbarkeit', 3, 3],
  ['risk_angst', 'Erzeugung von Angst', 'rufschaden', 2, 3],
  ['risk_missverst', 'Erzeugen von Missverständnissen und Irritation', 'rufschaden', 3, 2],
  ['risk_physbeeintr', 'Geringe physische Beeinträchtigungen für Betroffene', 'gesundheit', 1, 3],
  ['risk_bonitaet', 'Verschlechterung der Bonitätsbewertung bei Banken und Auskunfteien', 'finanziell', 2, 4],
  ['risk_eigentum', 'Schäden an Eigentum', 'finanziell', 2, 3],
  ['risk_arbeitspl', 'Verlust des Arbeitsplatzes', 'finanziell', 2, 5],
  ['risk_zwang', 'Zwangsmaßnahmen, Strafandrohung', 'freiheit', 1, 5],
  ['risk_gesundheit', 'Verschlechterung des Gesundheitszustandes', 'gesundheit', 1, 4],
  ['risk_nichtausgl', 'Nicht ausgleichbarer finanzieller Verlust oder Arbeitsplatzverlust', 'finanziell', 1, 5],
  ['risk_langzeit', 'Psychologische oder physische Langzeitschäden', 'gesundheit', 1, 5],
  ['risk_tod', 'Tod', 'gesundheit', 1, 5],
  ['risk_illegz', 'Illegaler Zugriff auf personenbezogene Daten (Vertraulichkeit)', 'vertraulichkeit', 3, 4],
  ['risk_ungewmod', 'Ungewollte Modifikation personenbezogener Daten (Integrität)', 'integritaet', 2, 3],
  ['risk_datenverl', 'Verlust personenbezogener Daten (Verfügbarkeit)', 'verfuegbarkeit', 2, 4],
  ['risk_missbr', 'Unangemessener Gebrauch', 'missbrauch', 2, 3],
  ['risk_ueberw', 'Überwachung', 'freiheit', 2, 3],
  ['risk_ueberl', 'Überlastung', 'verfuegbarkeit', 3, 2],
  ['risk_beschaed', 'Beschädigung', 'integritaet', 2, 3],
  ['risk_veraend', 'Veränderung', 'integritaet', 2, 3],
].map(([key, label, kategorie, ws, aw]) => ({ key, label, kategorie, default_ws: ws, default_aw: aw }));

/** The three protection goals of Art. 32 Abs. 1 lit. b DSGVO, to be considered for every processing. */
const RISIKO_GRUNDSET = ['risk_illegz', 'risk_ungewmod', 'risk_datenverl'];

/** The measures of the TOM catalogue that mitigate a risk; 17 risks have a mapping. */
const TOM_RISIKO_MAP = {
  risk_illegz: ['tom_zutr_01', 'tom_zutr_02', 'tom_zug_01', 'tom_zug_03', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02', 'tom_zugr_04', 'tom_wg_01', 'tom_wg_02'],
  risk_ungewmod: ['tom_zugr_01', 'tom_zugr_03', 'tom_ei_01', 'tom_ei_02'],
  risk_datenverl: ['tom_vf_01', 'tom_vf_03', 'tom_vf_05', 'tom_vf_06', 'tom_wh_01', 'tom_wh_02', 'tom_wh_03'],
  risk_verfverl: ['tom_vf_01', 'tom_vf_04', 'tom_vf_06', 'tom_vf_07', 'tom_wh_01', 'tom_wh_03'],
  risk_ident: ['tom_zug_01', 'tom_zug_06', 'tom_zugr_02', 'tom_wg_06', 'tom_ps_01'],
  risk_weiterg: ['tom_zugr_01', 'tom_wg_01', 'tom_wg_05', 'tom_wg_06', 'tom_wg_07', 'tom_dt_01', 'tom_dt_02'],
  risk_depseudo: ['tom_ps_01', 'tom_ps_02', 'tom_ps_03', 'tom_ps_04'],
  risk_profil: ['tom_zugr_01', 'tom_tr_04', 'tom_ps_01'],
  risk_geoprofil: ['tom_zugr_01', 'tom_tr_04', 'tom_ps_01'],
  risk_art9: ['tom_zugr_01', 'tom_zug_06', 'tom_wg_02', 'tom_ps_01', 'tom_pv_01'],
  risk_bonitaet: ['tom_zugr_01', 'tom_wg_06'],
  risk_berufsgeh: ['tom_zutr_02', 'tom_zug_06', 'tom_zugr_01', 'tom_ak_01'],
  risk_kontrolle: ['tom_pv_01', 'tom_ak_02'],
  risk_beschaed: ['tom_vf_01', 'tom_vf_05', 'tom_wh_01'],
  risk_veraend: ['tom_ei_01', 'tom_zugr_01'],
  risk_ueberl: ['tom_vf_04', 'tom_vf_07'],
  risk_ueberw: ['tom_pv_01', 'tom_ak_02'],
};

/* ------------------------------------------------------------------ Processors (Art. 28) */

/** Legal bases on which data is passed to a processor. */
const ADV_RECHTSGRUNDLAGEN = [
  { key: 'keine_notw', label: 'Keine notwendig — Kernaufgabe, keine Verarbeitung pers.-bez. Daten' },
  { key: 'geheimnistraeger', label: 'Gesetzliche Dienstleistung durch Geheimnisträger (Bank, Post, Steuerberater, Rechtsanwalt)' },
  { key: 'av_28', label: 'Auftragsverarbeitung nach Art. 28 DSGVO' },
  { key: 'datenuebermittlung', label: 'Datenübermittlung / Fremde Fachleistung / Funktionsübertragung Art. 6 Abs. 1 lit. f DSGVO' },
  { key: 'gemeinsam_26', label: 'Gemeinsame Verantwortung Art. 26 DSGVO' },
];

/** Legal grounds of transfers to third countries (Chapter V). */
const ADV_DRITTLAND_GRUNDLAGEN = [
  { key: 'eu_std_46', label: 'EU-Standardvertragsklauseln 2021/914 (Art. 46 DSGVO)' },
  { key: 'angemessen_45', label: 'Angemessenheitsbeschluss der EU-Kommission (Art. 45 DSGVO)' },
  { key: 'bcr_46_2b', label: 'Verbindliche interne Konzern-Datenschutzvorschriften (BCR) — Art. 46 Abs. 2 lit. b, Art. 47' },
  { key: 'std_klauseln_46_2cd', label: 'Standarddatenschutzklauseln der Kommission oder einer Aufsichtsbehörde (Art. 46 Abs. 2 lit. c und d)' },
  { key: 'verhaltensregeln_46_2ef', label: 'Genehmigte Verhaltensregeln / Zertifizierungsmechanismus (Art. 46 Abs. 2 lit. e und f)' },
  { key: 'individual_46_3', label: 'Einzeln ausgehandelte Vertragsklauseln (Art. 46 Abs. 3)' },
  { key: 'einwilligung_49_1a', label: 'Einwilligung der Betroffenen (Art. 49 Abs. 1 lit. a)' },
  { key: 'vertrag_49_1bc', label: 'Erforderlichkeit zur Vertragserfüllung (Art. 49 Abs. 1 lit. b und c)' },
  { key: 'oeffent_49_1d', label: 'Wichtige Gründe des öffentlichen Interesses (Art. 49 Abs. 1 lit. d)' },
  { key: 'rechtsanspr_49_1e', label: 'Verfolgung von Rechtsansprüchen (Art. 49 Abs. 1 lit. e)' },
  { key: 'lebenswichtig_49_1f', label: 'Schutz lebenswichtiger Interessen (Art. 49 Abs. 1 lit. f)' },
  { key: 'berechtigt_49_2', label: 'Wahrung zwingender berechtigter Interessen (Art. 49 Abs. 1 Unterabsatz 2 Satz 1)' },
];

function pruefpunkt(key, kategorie, rechtsbezug, text) {
  return { key, kategorie, rechtsbezug, text };
}

/** What an Art. 28 contract must settle, in the order the editor and the report show it. */
const ADV_PRUEFPUNKTE = [
  pruefpunkt('pp_gegenstand', 'vertrag', 'Art. 4 Nr. 2 und Art. 28 DSGVO', 'Gibt es eine Regelung zum Gegenstand des Vertrages?'),
  pruefpunkt('pp_dauer', 'vertrag', '—', 'Sind Beginn und Ende des Auftrages im Vertrag geregelt?'),
  pruefpunkt('pp_verarbeitungen', 'vertrag', 'Art. 4 Nr. 2 DSGVO', 'Gibt es Anweisungen, welche Verarbeitungen vom Auftragnehmer vorzunehmen sind?'),
  pruefpunkt('pp_zweck', 'vertrag', '—', 'Ist der Verwendungszweck im Vertrag geregelt?'),
  pruefpunkt('pp_datenarten', 'vertrag', 'Art. 4 Nr. 1, 13, 14 und 15 DSGVO', 'Sind die Datenarten vertraglich festgehalten oder bestimmt bzw. bestimmbar?'),
  pruefpunkt('pp_betroffene', 'vertrag', 'Art. 4 Nr. 1', 'Ist der Kreis der Betroffenen dem Vertrag zu entnehmen?'),
  pruefpunkt('pp_vertraulich', 'tom', 'Art. 32 DSGVO', 'Gibt es Regelungen zur Gewährleistung der Vertraulichkeit, angemessen zur Risikoabschätzung?'),
  pruefpunkt('pp_verfuegbar', 'tom', 'Art. 32 DSGVO', 'Gibt es Regelungen zur Gewährleistung der Verfügbarkeit, angemessen zur Risikoabschätzung?'),
  pruefpunkt('pp_integritaet', 'tom', 'Art. 32 DSGVO', 'Gibt es Regelungen zur Gewährleistung der Integrität, angemessen zur Risikoabschätzung?'),
  pruefpunkt('pp_belastbarkeit', 'tom', 'Art. 32 DSGVO', 'Gibt es Regelungen zur Gewährleistung der Belastbarkeit der Systeme auf Dauer?'),
  pruefpunkt('pp_wiederherstell', 'tom', 'Art. 32 DSGVO', 'Gibt es Regelungen des Auftragsverarbeiters, die Verfügbarkeit wiederherzustellen?'),
  pruefpunkt('pp_wirksamkeit', 'tom', 'Art. 32 DSGVO', 'Gibt es Regelungen zur regelmäßigen Überprüfung der Wirksamkeit der TOMs?'),
  pruefpunkt('pp_weisung', 'steuerung', '—', 'Ist das Weisungsrecht des Auftraggebers geregelt?'),
  pruefpunkt('pp_verpflichtung', 'steuerung', 'Art. 28 Abs. 3 Satz 2 lit. b und Art. 29 DSGVO', 'Verpflichtung der Beschäftigten des AN zur Vertraulichkeit / zum Datenschutz?'),
  pruefpunkt('pp_subav', 'subav', '—', 'Gibt es eine Regelung zur Zulässigkeit von Unterauftragsverhältnissen / Sub-Auftragsverarbeitern?'),
  pruefpunkt('pp_subav_widerspruch', 'subav', '—', 'Falls Ja: Genehmigungsvorbehalt und Widerspruchsrecht des AG vorhanden?'),
  pruefpunkt('pp_kontrollrecht', 'kontrolle', 'Art. 28 Abs. 3 Satz 2 lit. h DSGVO', 'Gibt es eine Regelung zu Kontrollrechten des Auftraggebers, auch gegenüber Subdienstleistern?'),
  pruefpunkt('pp_meldung', 'kontrolle', 'Art. 33 und 34 DSGVO', 'Regelung zur Meldung von DSGVO-Verstößen, oder Weisungen vorhanden? Mit Fristsetzung?'),
  pruefpunkt('pp_loeschung', 'loeschung', 'Art. 17 DSGVO', 'Gibt es eine Regelung zur Herausgabe überlassener Daten und Löschung, sowie zur Dokumentation?'),
  pruefpunkt('pp_drittland', 'drittland', 'Art. 44 ff. DSGVO', 'Verarbeitung von Daten in Drittländern geregelt?'),
  pruefpunkt('pp_haftung', 'haftung', 'Art. 82 DSGVO', 'Regelung zur Haftung im Innen- sowie Außenverhältnis?'),
  pruefpunkt('pp_poenale', 'haftung', '—', 'Pönale geregelt?'),
];

/** Headings of the check point groups. */
const ADV_PRUEFPUNKT_GRUPPEN = {
  vertrag: 'Vertrags-Regelungen',
  tom: 'TOM-Regelungen (Art. 32)',
  steuerung: 'Steuerung & Weisung',
  subav: 'Sub-Auftragsverarbeiter',
  kontrolle: 'Kontrolle & Meldung',
  loeschung: 'Löschung & Herausgabe',
  drittland: 'Drittland-Uebermittlung',
  haftung: 'Haftung & Poenale',
};

/** Measures a processor can assure by contract; its own list beside the TOM categories. */
const ADV_TOM_ZUSICHERUNGEN_MENU = [
  { key: 'zutritt', label: 'Zutrittskontrolle zu Systemen' },
  { key: 'zugang', label: 'Zugangskontrolle zu Gebäuden' },
  { key: 'zugriff', label: 'Zugriffskontrolle / Berechtigungen zu Systemen' },
  { key: 'datentraeger', label: 'Datenträgerkontrolle' },
  { key: 'trennung', label: 'Trennungskontrolle / Mandantentrennung' },
  { key: 'pseudonymisierung', label: 'Pseudonymisierung' },
  { key: 'integritaet', label: 'Integrität (Weitergabe- und Eingabekontrolle)' },
  { key: 'weitergabe', label: 'Weitergabekontrolle (verschlüsselte Übertragung, DIN 66399)' },
  { key: 'eingabe', label: 'Eingabekontrolle (Protokollierung)' },
  { key: 'verfuegbarkeit', label: 'Verfügbarkeit und Belastbarkeit' },
  { key: 'wiederherstellung', label: 'Rasche Wiederherstellbarkeit (Backup / Restore)' },
  { key: 'pruefung', label: 'Regelmäßige Überprüfung (Audit / Pentest)' },
  { key: 'anonymisierung', label: 'Anonymisierung nach Zweckerreichung' },
];

/* ------------------------------------------------------------------ Transfer impact assessment */

// Third countries whose recipients most often need an assessment, by ISO code. `kritisch`:
// state authorities there have far-reaching access to data held by companies.
const DRITTLAENDER_HOCHRISIKO = [
  ['US', 'Vereinigte Staaten (USA)', true], ['CN', 'China', true], ['RU', 'Russland', true], ['IN', 'Indien', true],
  ['BY', 'Belarus', true], ['VN', 'Vietnam', true], ['TR', 'Türkei', false], ['AE', 'Vereinigte Arabische Emirate', false],
  ['SA', 'Saudi-Arabien', false], ['BR', 'Brasilien', false], ['MX', 'Mexiko', false], ['SG', 'Singapur', false],
  ['MY', 'Malaysia', false], ['ID', 'Indonesien', false], ['PH', 'Philippinen', false], ['AU', 'Australien', false],
  ['ZA', 'Südafrika', false], ['EG', 'Ägypten', false], ['UA', 'Ukraine', false], ['RS', 'Serbien', false],
].map(([key, label, kritisch]) => ({ key, label, kritisch }));

// The US laws that allow authorities access to data held by companies; each key belongs to one
// flag of a processor's assessment.
const US_ZUGRIFFSGESETZE = [
  { key: 'fisa_702', label: 'FISA Section 702 (50 U.S.C. § 1881a)', beschreibung: 'Gezielte Überwachung von Nicht-US-Personen außerhalb der USA zur Auslandsaufklärung; Anordnungen an Anbieter elektronischer Kommunikationsdienste zur Herausgabe von Inhalten und Metadaten.', betrifft_typischerweise: 'Cloud-, E-Mail-, Hosting- und Telekommunikationsanbieter mit Sitz oder Tätigkeit in den USA' },
  { key: 'eo_12333', label: 'Executive Order 12333', beschreibung: 'Rahmen der Auslandsaufklärung der US-Nachrichtendienste, auch für den Zugriff auf Daten während der Übertragung außerhalb der USA; ohne richterliche Kontrolle.', betrifft_typischerweise: 'Übermittlungen über Leitungen und Netze außerhalb der USA, unabhängig vom Anbieter' },
  { key: 'cloud_act', label: 'CLOUD Act (18 U.S.C. § 2713)', beschreibung: 'US-Anbieter müssen Daten auf Anordnung von Strafverfolgungsbehörden herausgeben, auch wenn sie außerhalb der USA gespeichert sind.', betrifft_typischerweise: 'US-Anbieter und ihre Tochtergesellschaften, auch mit Rechenzentren in der EU' },
  { key: 'nsl', label: 'National Security Letters (u. a. 18 U.S.C. § 2709)', beschreibung: 'Auskunftsverlangen des FBI zu Bestands- und Verbindungsdaten ohne richterliche Anordnung, meist mit einer Pflicht zum Stillschweigen.', betrifft_typischerweise: 'Telekommunikations- und Internetanbieter, Finanzinstitute' },
  { key: 'fisc', label: 'Anordnungen des FISC (FISA, 50 U.S.C. § 1801 ff.)', beschreibung: 'Anordnungen des nicht öffentlich tagenden Foreign Intelligence Surveillance Court, etwa zur elektronischen Überwachung bestimmter Personen oder zur Herausgabe von Geschäftsunterlagen.', betrifft_typischerweise: 'Anbieter, bei denen Zielpersonen Konten oder Daten haben' },
];

// Supplementary measures of the EDPB recommendations 01/2020 (version 2.0), by their three kinds.
const TIA_ZUSATZMASSNAHMEN = [
  ['tm_verschluesselung_exporteur', 'technisch', 'Verschlüsselung, Schlüssel nur beim Exporteur', 'Starke Verschlüsselung vor der Übermittlung; die Schlüssel bleiben ausschließlich beim Datenexporteur im EWR oder einer von ihm beauftragten Stelle dort.', 'hoch, wenn der Empfänger keine Klardaten benötigt (Speicherung, Sicherung)', 'EDPB 01/2020, Anhang 2, Anwendungsfall 1'],
  ['tm_pseudonymisierung', 'technisch', 'Pseudonymisierung mit Zuordnung im EWR', 'Die Daten werden vor der Übermittlung so pseudonymisiert, dass sie ohne die im EWR verwahrten Zuordnungsdaten keiner Person zugeordnet werden können, auch nicht mit Zusatzwissen der Behörden.', 'hoch bei sorgfältiger Prüfung des Zusatzwissens', 'EDPB 01/2020, Anhang 2, Anwendungsfall 2'],
  ['tm_transitverschluesselung', 'technisch', 'Ende-zu-Ende-Verschlüsselung bei reiner Durchleitung', 'Daten, die ein Drittland nur durchlaufen, sind vom Absender bis zum Empfänger im EWR oder sicheren Drittland verschlüsselt.', 'hoch für die Durchleitung', 'EDPB 01/2020, Anhang 2, Anwendungsfall 3'],
  ['tm_aufgeteilte_verarbeitung', 'technisch', 'Aufgeteilte Verarbeitung bei mehreren Stellen', 'Die Daten werden so aufgeteilt, dass keine einzelne Stelle im Drittland allein Rückschlüsse auf Personen ziehen kann (Multi-Party Computation).', 'hoch, technisch anspruchsvoll', 'EDPB 01/2020, Anhang 2, Anwendungsfall 5'],
  ['tm_transport_tls', 'technisch', 'Transportverschlüsselung nach Stand der Technik', 'Übermittlung ausschließlich über aktuell sichere Transportverschlüsselung (TLS 1.2 oder höher) mit geprüften Zertifikaten.', 'ergänzend; schützt nicht vor Zugriff beim Empfänger', 'EDPB 01/2020, Anhang 2'],
  ['vm_transparenz', 'vertraglich', 'Offenlegung der Zugriffsgesetze und Anfragen', 'Der Empfänger legt die ihn betreffenden Zugriffsgesetze offen und berichtet regelmäßig über Zahl und Art behördlicher Anfragen (Transparenzbericht).', 'ergänzend; verhindert keinen Zugriff', 'EDPB 01/2020, Anhang 2, vertragliche Maßnahmen'],
  ['vm_anfechtung', 'vertraglich', 'Pflicht zur Prüfung und Anfechtung von Anordnungen', 'Der Empfänger prüft jede behördliche Anordnung auf ihre Rechtmäßigkeit, ficht unrechtmäßige an und gibt nur das Mindestmaß heraus.', 'mittel', 'SCC 2021/914, Klausel 15.2'],
  ['vm_benachrichtigung', 'vertraglich', 'Benachrichtigung über Behördenanfragen', 'Der Empfänger informiert den Exporteur und, soweit möglich, die betroffenen Personen unverzüglich über behördliche Anfragen und Zugriffe.', 'mittel, sofern kein Stillschweigegebot entgegensteht', 'SCC 2021/914, Klausel 15.1'],
  ['vm_pruefrechte', 'vertraglich', 'Prüf- und Auditrechte des Exporteurs', 'Der Exporteur kann die Einhaltung der Zusagen vor Ort oder durch unabhängige Prüfer kontrollieren; der Empfänger stellt Protokolle bereit.', 'ergänzend', 'EDPB 01/2020, Anhang 2, vertragliche Maßnahmen'],
  ['om_anfragerichtlinie', 'organisatorisch', 'Interne Richtlinie für Behördenanfragen', 'Beim Empfänger regelt eine schriftliche Richtlinie Zuständigkeiten, Prüfung, Dokumentation und Eskalation behördlicher Anfragen.', 'ergänzend', 'EDPB 01/2020, Anhang 2, organisatorische Maßnahmen'],
  ['om_datenminimierung', 'organisatorisch', 'Datenminimierung vor der Übermittlung', 'Es werden nur die für den Zweck erforderlichen Daten übermittelt; nicht benötigte Felder werden vorher entfernt.', 'mittel', 'EDPB 01/2020, Anhang 2, organisatorische Maßnahmen'],
  ['om_zugriffsbeschraenkung', 'organisatorisch', 'Zugriff beim Empfänger nur für Befugte', 'Beim Empfänger haben nur namentlich bestimmte, geschulte Personen Zugriff; Zugriffe werden protokolliert und ausgewertet.', 'ergänzend', 'EDPB 01/2020, Anhang 2, organisatorische Maßnahmen'],
].map(([key, kategorie, label, beschreibung, wirksamkeit, edpb_bezug]) => ({ key, label, beschreibung, kategorie, wirksamkeit, edpb_bezug }));

/* ------------------------------------------------------------------ Anonymisation evidence */

// Where the source data of an anonymised or pseudonymised processing come from; `art9` marks
// special categories.
const ANONYM_HERKUNFT_KATEGORIEN = [
  ['klinische_routinedaten', 'Klinische Routinedaten (Patientenakten, Befunde)', true],
  ['bioproben', 'Humane Bioproben und Probendaten (Biobank)', true],
  ['genetische_daten', 'Genetische Daten (Sequenz-, Genotypdaten)', true],
  ['studiendaten', 'Daten aus klinischen Studien', true],
  ['register_versorgung', 'Register- und Versorgungsdaten (Krankenkassen, Krankheitsregister)', true],
  ['biometrische_daten', 'Biometrische Daten (Bilder, Stimme, Fingerabdruck)', true],
  ['kundendaten', 'Kunden- und Vertragsdaten', false],
  ['nutzungsdaten', 'Nutzungs-, Log- und Telemetriedaten', false],
  ['beschaeftigtendaten', 'Beschäftigtendaten', false],
  ['oeffentliche_quellen', 'Öffentlich zugängliche Quellen', false],
].map(([key, label, art9]) => ({ key, label, art9 }));

// The techniques of the Article 29 Working Party's Opinion 05/2014 with its verdicts: whether
// singling out, linkability and inference remain a risk after the technique.
const ANONYMISIERUNGSVERFAHREN = [
  ['pseudonymisierung', 'Pseudonymisierung (Schlüssel, Zuordnungstabelle)', 'Keine Anonymisierung: pseudonymisierte Daten bleiben personenbezogen.', 'Risiko besteht', 'Risiko besteht', 'Risiko besteht'],
  ['hashing_tokenisierung', 'Hashing / Tokenisierung', 'Pseudonymisierungstechnik; allein keine Anonymisierung.', 'Risiko besteht', 'möglicherweise kein Risiko', 'Risiko besteht'],
  ['rauschen', 'Hinzufügen von Rauschen (Randomisierung)', 'Randomisierung; nur in Verbindung mit weiteren Techniken ausreichend.', 'möglicherweise kein Risiko', 'möglicherweise kein Risiko', 'Risiko besteht'],
  ['permutation', 'Vertauschung / Permutation (Randomisierung)', 'Randomisierung; Zusammenhänge zwischen Merkmalen können erhalten bleiben.', 'Risiko besteht', 'möglicherweise kein Risiko', 'Risiko besteht'],
  ['differential_privacy', 'Differential Privacy', 'Randomisierung mit nachweisbarer Grenze für den Informationsgewinn (Parameter ε).', 'möglicherweise kein Risiko', 'möglicherweise kein Risiko', 'möglicherweise kein Risiko'],
  ['k_anonymitaet', 'Aggregation / k-Anonymität (Generalisierung)', 'Generalisierung; schützt vor Aussortierung, nicht vor Rückschlüssen innerhalb einer Gruppe.', 'Risiko besteht', 'Risiko besteht', 'kein Risiko'],
  ['l_diversitaet', 'l-Diversität / t-Closeness (Generalisierung)', 'Generalisierung mit Vielfalt der sensiblen Werte je Gruppe.', 'Risiko besteht', 'möglicherweise kein Risiko', 'kein Risiko'],
  ['synthetische_daten', 'Synthetische Daten (generatives Modell)', 'In der Stellungnahme nicht behandelt; Bewertung im Einzelfall, etwa durch Angriffe auf das Modell.', 'im Einzelfall zu prüfen', 'im Einzelfall zu prüfen', 'im Einzelfall zu prüfen'],
].map(([key, label, wp29_bezug, verlinkbarkeit, rueckschluss, aussortierung]) => ({ key, label, wp29_bezug, verlinkbarkeit, rueckschluss, aussortierung }));

// What a re-identification risk assessment checks.
const REIDENT_RISIKO_KRITERIEN = [
  { key: 'aussortierung', label: 'Aussortierung (Singling out)', beschreibung: 'Kein Datensatz lässt sich einer einzelnen Person zuordnen oder von allen anderen unterscheiden.', wp29: 'WP29 05/2014, Robustheitskriterium 1' },
  { key: 'verknuepfbarkeit', label: 'Verknüpfbarkeit (Linkability)', beschreibung: 'Datensätze derselben Person lassen sich weder innerhalb des Bestands noch mit anderen Beständen verknüpfen.', wp29: 'WP29 05/2014, Robustheitskriterium 2' },
  { key: 'inferenz', label: 'Rückschluss (Inference)', beschreibung: 'Aus den Daten lassen sich Merkmale einer Person nicht mit erheblicher Wahrscheinlichkeit ableiten.', wp29: 'WP29 05/2014, Robustheitskriterium 3' },
  { key: 'zusatzwissen', label: 'Zusatzwissen und Mittel Dritter', beschreibung: 'Berücksichtigt sind die Mittel, die der Verantwortliche oder Dritte nach allgemeinem Ermessen wahrscheinlich nutzen, einschließlich öffentlich verfügbarer Daten.', wp29: 'Erwägungsgrund 26 DSGVO' },
  { key: 'seltene_merkmale', label: 'Seltene Merkmale und kleine Gruppen', beschreibung: 'Seltene Diagnosen, Extremwerte und kleine Fallzahlen sind unterdrückt oder zusammengefasst.', wp29: 'WP29 05/2014, Generalisierung' },
  { key: 'motivierter_angreifer', label: 'Test mit motiviertem Angreifer', beschreibung: 'Ein Versuch, einzelne Personen mit vertretbarem Aufwand wiederzuerkennen, ist durchgeführt und dokumentiert.', wp29: 'Ergänzend zu WP29 05/2014' },
  { key: 'wiederholung', label: 'Regelmäßige Neubewertung', beschreibung: 'Die Bewertung wird bei neuen Daten, neuen Empfängern und neuen Analysetechniken wiederholt.', wp29: 'WP29 05/2014, Schlussfolgerungen' },
];

/* ------------------------------------------------------------------ Deletion concept */

const LOESCH_VERFAHREN = [
  { key: 'physisch', label: 'Physische Vernichtung (Schredder DIN 66399)' },
  { key: 'logisch', label: 'Logische Löschung (Überschreiben / DB-Delete)' },
  { key: 'anonymisiert', label: 'Anonymisierung / Pseudonymisierung' },
];

const LOESCH_TRIGGER = [
  { key: 'ende_gj', label: 'Ende des Geschäftsjahres (Wirtschaftsjahr)' },
  { key: 'vertragsende', label: 'Vertragsende (letzte Nutzung)' },
  { key: 'rechnungsdatum', label: 'Rechnungs-/Belegdatum' },
  { key: 'letzte_aktion', label: 'Letzter geschäftlicher Kontakt' },
];

// The legal basis of a catalogue rule follows from its years.
const LOESCH_RECHTSGRUNDLAGEN = {
  10: '§ 147 AO / § 257 HGB (10 Jahre)',
  6: '§ 257 HGB / § 147 AO (6 Jahre — Geschäftskorrespondenz)',
  5: 'Branchenüblich / Vertragsvereinbarung (5 Jahre)',
  3: '§ 195 BGB (Regelverjährung 3 Jahre)',
};

// Every catalogue rule belongs to one of these combinations of years, method and trigger.
const LOESCH_GRUPPEN = {
  A: [10, 'physisch', 'ende_gj'],
  B: [10, 'physisch', 'rechnungsdatum'],
  C: [10, 'physisch', 'vertragsende'],
  D: [10, 'logisch', 'ende_gj'],
  E: [10, 'logisch', 'rechnungsdatum'],
  F: [6, 'physisch', 'ende_gj'],
  G: [6, 'physisch', 'rechnungsdatum'],
  H: [6, 'physisch', 'vertragsende'],
  I: [5, 'physisch', 'ende_gj'],
  J: [3, 'physisch', 'ende_gj'],
};

function loeschregel(key, gruppe, datenart) {
  const [jahre, verfahren, trigger] = LOESCH_GRUPPEN[gruppe];
  return { key, jahre, verfahren, trigger, rechtsgrundlage: LOESCH_RECHTSGRUNDLAGEN[jahre], datenart };
}

/**
 * Statutory retention rules. The keys are stored in data files (records' `loeschregel_keys`,
 * the override and precedence maps), so they are written out and never derived at run time.
 */
const LOESCHREGEL_KATALOG = [
  loeschregel('lr_abkuerzungsverzeichnis', 'A', 'Abkürzungsverzeichnis'),
  loeschregel('lr_abrechnungsunterlagen', 'B', 'Abrechnungsunterlagen'),
  loeschregel('lr_abschreibungsunterlagen', 'A', 'Abschreibungsunterlagen'),
  loeschregel('lr_abtretungserklaerungen_zessionen_soweit_', 'F', 'Abtretungserklärungen (Zessionen), soweit erledigt'),
  loeschregel('lr_akkreditive', 'F', 'Akkreditive'),
  loeschregel('lr_aktenvermerke', 'F', 'Aktenvermerke'),
  loeschregel('lr_aktenvermerke_bei_buchungsbelegen_oder_b', 'A', 'Aktenvermerke bei Buchungsbelegen oder Bilanzunterlagen'),
  loeschregel('lr_aenderungsnachweise_in_der_edv_buchfuehr', 'D', 'Änderungsnachweise in der EDV-Buchführung'),
  loeschregel('lr_angebote_auf_denen_ein_auftrag_folgte', 'F', 'Angebote, auf denen ein Auftrag folgte'),
  loeschregel('lr_anlagenvermoegensbuecher_anlagenkarteien', 'A', 'Anlagenvermögensbücher, Anlagenkarteien'),
  loeschregel('lr_anmeldungen_abmeldungen_ummeldungen_zur_', 'G', 'Anmeldungen, Abmeldungen, Ummeldungen zur Krankenkasse'),
  loeschregel('lr_arbeitsanweisungen_auch_fuer_die_edv_dur', 'D', 'Arbeitsanweisungen (auch für die EDV-Durchführung)'),
  loeschregel('lr_aufbewahrungsvorschriften_in_der_edv_buc', 'D', 'Aufbewahrungsvorschriften in der EDV-Buchführung'),
  loeschregel('lr_aufzeichnungen', 'A', 'Aufzeichnungen'),
  loeschregel('lr_ausgangsrechnungen', 'B', 'Ausgangsrechnungen'),
  loeschregel('lr_aussenhandelsunterlagen', 'F', 'Außenhandelsunterlagen'),
  loeschregel('lr_auszahlungsbelege', 'B', 'Auszahlungsbelege'),
  loeschregel('lr_aussendienstabrechnungen_buchungsbelege', 'B', 'Außendienstabrechnungen (Buchungsbelege)'),
  loeschregel('lr_aussendienstabrechnungen_keine_buchungsb', 'G', 'Außendienstabrechnungen (keine Buchungsbelege)'),
  loeschregel('lr_bahnfrachtbriefe', 'F', 'Bahnfrachtbriefe'),
  loeschregel('lr_bankbelege', 'B', 'Bankbelege'),
  loeschregel('lr_bankbuergschaften_wenn_vertrag_beendet', 'C', 'Bankbürgschaften, wenn Vertrag beendet'),
  loeschregel('lr_baubeschreibungen', 'F', 'Baubeschreibungen'),
  loeschregel('lr_belegformate', 'B', 'Belegformate'),
  loeschregel('lr_belege_mit_buchungsfunktion', 'B', 'Belege mit Buchungsfunktion'),
  loeschregel('lr_benutzerhandbuecher_in_der_edv_buchfuehr', 'D', 'Benutzerhandbücher in der EDV-Buchführung'),
  loeschregel('lr_bestandsverzeichnisse', 'A', 'Bestandsverzeichnisse'),
  loeschregel('lr_betriebskostenrechnungen', 'B', 'Betriebskostenrechnungen'),
  loeschregel('lr_betriebspruefung_berichte_nach_steuerlic', 'F', 'Betriebsprüfung: Berichte nach steuerlicher Außenprüfung'),
  loeschregel('lr_bewertungsunterlagen', 'A', 'Bewertungsunterlagen'),
  loeschregel('lr_bewirtungsunterlagen_soweit_fuer_die_ste', 'B', 'Bewirtungsunterlagen, soweit für die Steuer oder als Buchungsbeleg erforderlich'),
  loeschregel('lr_bilanzen_bilanzbuecher', 'A', 'Bilanzen, Bilanzbücher'),
  loeschregel('lr_buchfuehrungsunterlagen', 'A', 'Buchführungsunterlagen'),
  loeschregel('lr_buchungsbelege', 'B', 'Buchungsbelege'),
  loeschregel('lr_code_plaene_fuer_die_buchfuehrung', 'A', 'Code-Pläne für die Buchführung'),
  loeschregel('lr_darlehens_unterlagen_soweit_vertrag_been', 'H', 'Darlehens-Unterlagen, soweit Vertrag beendet'),
  loeschregel('lr_darlehens_unterlagen_soweit_diese_als_bu', 'C', 'Darlehens-Unterlagen, soweit diese als Buchungsbeleg dienen'),
  loeschregel('lr_dauerauftrag_nach_vertragsende', 'C', 'Dauerauftrag nach Vertragsende'),
  loeschregel('lr_dauervorschuesse', 'A', 'Dauervorschüsse'),
  loeschregel('lr_dateibeschreibungen', 'A', 'Dateibeschreibungen'),
  loeschregel('lr_dateiverzeichnisse', 'A', 'Dateiverzeichnisse'),
  loeschregel('lr_datensicherung_regeln', 'A', 'Datensicherung: Regeln'),
  loeschregel('lr_debitorenauflistungen_wenn_bilanzunterla', 'A', 'Debitorenauflistungen, wenn Bilanzunterlage, Debitorenkonten'),
  loeschregel('lr_depots_auszuege_nicht_inventare_bestaeti', 'A', 'Depots: Auszüge (nicht Inventare), Bestätigungen, Bücher'),
  loeschregel('lr_edelmetallbestaende', 'A', 'Edelmetallbestände'),
  loeschregel('lr_eingabebeschreibungen_in_der_edv_buchfue', 'D', 'Eingabebeschreibungen in der EDV-Buchführung'),
  loeschregel('lr_einfuhr_unterlagen_zollunterlagen_genehm', 'A', 'Einfuhr: Unterlagen (Zollunterlagen, Genehmigungen, Erklärungen usw.)'),
  loeschregel('lr_edv_buchfuehrung_eingabebeschreibungen_a', 'E', 'EDV-Buchführung: Eingabebeschreibungen, Änderungsnachweise, Aufbewahrungsvorschriften, Benutzerhandbücher, Fehlermeldungen und Fehlerkorrekturanweisungen (wenn Buchungsbelege), Organisationsunterlagen, Speicherbelegungsplan, Zugriffsregelungen'),
  loeschregel('lr_eingabedaten_formate', 'A', 'Eingabedaten-Formate'),
  loeschregel('lr_eingangsrechnungen', 'B', 'Eingangsrechnungen'),
  loeschregel('lr_einkaufsbuecher', 'A', 'Einkaufsbücher'),
  loeschregel('lr_export_unterlagen', 'A', 'Export-Unterlagen'),
  loeschregel('lr_fahrtkostenerstattung_unterlagen', 'A', 'Fahrtkostenerstattung: Unterlagen'),
  loeschregel('lr_fehlermeldungen_und_fehlerkorrekturanwei', 'E', 'Fehlermeldungen und Fehlerkorrekturanweisungen in der EDV-Buchführung (wenn Buchungsbelege)'),
  loeschregel('lr_frachtbriefe', 'F', 'Frachtbriefe'),
  loeschregel('lr_gehaltslisten_sonderzahlungslisten_wenn_', 'B', 'Gehaltslisten, Sonderzahlungslisten, wenn Buchungsbeleg'),
  loeschregel('lr_geschaeftsberichte', 'A', 'Geschäftsberichte'),
  loeschregel('lr_geschaeftsbriefe_zugegangene_und_kopien_', 'F', 'Geschäftsbriefe (zugegangene) und -kopien (versandt)'),
  loeschregel('lr_geschaeftsbriefe_zugegangene_und_kopien__58', 'B', 'Geschäftsbriefe (zugegangene) und -kopien (versandt), wenn Buchungsbeleg'),
  loeschregel('lr_geschenke_nachweise_darueber', 'A', 'Geschenke, Nachweise darüber'),
  loeschregel('lr_gewinn_und_verlustrechnungen_jahreserfol', 'A', 'Gewinn- und Verlustrechnungen (Jahreserfolg)'),
  loeschregel('lr_grundbuch_auszuege_wenn_unterlagen_zur_i', 'A', 'Grundbuch: Auszüge, wenn Unterlagen zur Inventur'),
  loeschregel('lr_handelsbriefe_nicht_gutschriften_oder_re', 'G', 'Handelsbriefe (nicht Gutschriften oder Rechnungen)'),
  loeschregel('lr_handelsbuecher', 'A', 'Handelsbücher'),
  loeschregel('lr_handelsregisterauszuege_mit_beglaubigung', 'A', 'Handelsregisterauszüge mit Beglaubigung'),
  loeschregel('lr_hauptbuchkonten', 'A', 'Hauptbuchkonten'),
  loeschregel('lr_importrechnungen', 'B', 'Importrechnungen'),
  loeschregel('lr_inventare_nach_240_handelsgesetzbuch', 'A', 'Inventare nach § 240 Handelsgesetzbuch'),
  loeschregel('lr_investitionszulagen', 'F', 'Investitionszulagen'),
  loeschregel('lr_jahresabschluss', 'A', 'Jahresabschluss'),
  loeschregel('lr_jahresabschluss_anhang_264_hgb', 'A', 'Jahresabschluss, Anhang (§ 264 HGB)'),
  loeschregel('lr_jahreskontoblaetter', 'A', 'Jahreskontoblätter'),
  loeschregel('lr_jubiliarfeierunterlagen', 'A', 'Jubiliarfeierunterlagen'),
  loeschregel('lr_kalkulationsunterlagen_die_im_sinne_des_', 'A', 'Kalkulationsunterlagen, die im Sinne des Steuerrechts oder Handelsrechts relevant sein können'),
  loeschregel('lr_kapitalerhöhungsunterlagen', 'F', 'Kapitalerhöhungsunterlagen'),
  loeschregel('lr_kassenberichte_kassenbuecher_und_blaette', 'B', 'Kassenberichte, Kassenbücher und -blätter'),
  loeschregel('lr_kassenzettel_soweit_keine_tagessummen_bo', 'B', 'Kassenzettel, soweit keine Tagessummen-Bons gesammelt werden (dann keine Aufbewahrungspflicht)'),
  loeschregel('lr_konnossemente', 'F', 'Konnossemente'),
  loeschregel('lr_kontenplaene_und_aenderungen_zu_kontenpl', 'A', 'Kontenpläne und Änderungen zu Kontenplänen'),
  loeschregel('lr_kontenregister', 'A', 'Kontenregister'),
  loeschregel('lr_konto_auszuege', 'A', 'Konto-Auszüge'),
  loeschregel('lr_kontokorrentbuecher', 'A', 'Kontokorrentbücher'),
  loeschregel('lr_konzernabschluss_nach_290_hgb_lageberich', 'A', 'Konzernabschluss nach § 290 HGB, Lagebericht (§§ 290, 350 HGB)'),
  loeschregel('lr_kreditunterlagen_korrespondenz_nach_abla', 'H', 'Kreditunterlagen (Korrespondenz), nach Ablauf des Vertrags'),
  loeschregel('lr_kreditunterlagen_buchungsbelege_nach_abl', 'C', 'Kreditunterlagen (Buchungsbelege), nach Ablauf des Vertrags'),
  loeschregel('lr_lageberichte_soweit_diese_zu_den_bilanzu', 'A', 'Lageberichte, soweit diese zu den Bilanzunterlagen gehören'),
  loeschregel('lr_lagerbuchfuehrung', 'A', 'Lagerbuchführung'),
  loeschregel('lr_lagerprotokolle', 'F', 'Lagerprotokolle'),
  loeschregel('lr_lieferscheine_soweit_kein_belegnachweis', 'G', 'Lieferscheine, soweit kein Belegnachweis'),
  loeschregel('lr_lieferscheine_als_belegnachweise_zum_bei', 'B', 'Lieferscheine als Belegnachweise, zum Beispiel im Zusammenhang mit Rechnungen'),
  loeschregel('lr_lohnlisten_endzahlungen_zwischenzahlunge', 'G', 'Lohnlisten (Endzahlungen, Zwischenzahlungen, Sonderzahlungen)'),
  loeschregel('lr_lohnbelege', 'B', 'Lohnbelege'),
  loeschregel('lr_luftfrachtbriefe', 'F', 'Luftfrachtbriefe'),
  loeschregel('lr_mahnungen_mahnbescheide', 'F', 'Mahnungen, Mahnbescheide'),
  loeschregel('lr_materialabrechnungen', 'B', 'Materialabrechnungen'),
  loeschregel('lr_mietunterlagen_soweit_vertrag_beendet_un', 'C', 'Mietunterlagen, soweit Vertrag beendet und Buchungsbeleg'),
  loeschregel('lr_montageversicherungsakten', 'A', 'Montageversicherungsakten'),
  loeschregel('lr_nachnahme_belege', 'B', 'Nachnahme, Belege'),
  loeschregel('lr_nebenbuecher', 'A', 'Nebenbücher'),
  loeschregel('lr_nettolohnlisten', 'A', 'Nettolohnlisten'),
  loeschregel('lr_organisationsunterlagen_in_der_edv_buchf', 'D', 'Organisationsunterlagen in der EDV-Buchführung'),
  loeschregel('lr_organschaftsabrechnungen', 'B', 'Organschaftsabrechnungen'),
  loeschregel('lr_pachtunterlagen_soweit_vertrag_beendet_u', 'C', 'Pachtunterlagen, soweit Vertrag beendet und Buchungsunterlage'),
  loeschregel('lr_preislisten_soweit_keine_unterlagen_zur_', 'G', 'Preislisten, soweit keine Unterlagen zur Bewertung oder Buchung'),
  loeschregel('lr_preislisten_als_bewertungsunterlagen_ode', 'B', 'Preislisten als Bewertungsunterlagen oder Buchungsunterlagen'),
  loeschregel('lr_programmablaufbeschreibungen_programmver', 'A', 'Programmablaufbeschreibungen, Programmverzeichnisse'),
  loeschregel('lr_proteste_wechsel_scheck', 'A', 'Proteste (Wechsel, Scheck)'),
  loeschregel('lr_prozessakten_prozessunterlagen', 'A', 'Prozessakten, Prozessunterlagen'),
  loeschregel('lr_quittungen', 'B', 'Quittungen'),
  loeschregel('lr_rechnungen_ausgang_eingang', 'B', 'Rechnungen (Ausgang, Eingang)'),
  loeschregel('lr_reisekostenabrechnungen', 'B', 'Reisekostenabrechnungen'),
  loeschregel('lr_rueckwareneingangsjournale', 'F', 'Rückwareneingangsjournale'),
  loeschregel('lr_sachkonten', 'A', 'Sachkonten'),
  loeschregel('lr_salden_bilanzen', 'A', 'Salden-Bilanzen'),
  loeschregel('lr_scheck_und_wechselunterlagen', 'F', 'Scheck- und Wechselunterlagen'),
  loeschregel('lr_scheck_und_wechselunterlagen_soweit_dies', 'B', 'Scheck- und Wechselunterlagen, soweit diese Buchungsbelege sind'),
  loeschregel('lr_speicherbelegungsplan_in_der_edv_buchfue', 'E', 'Speicherbelegungsplan in der EDV-Buchführung'),
  loeschregel('lr_spendenbescheinigungen_als_unterlagen_fu', 'B', 'Spendenbescheinigungen als Unterlagen für die Buchung'),
  loeschregel('lr_steuerbescheide', 'A', 'Steuerbescheide'),
  loeschregel('lr_steuererklaerungen', 'A', 'Steuererklärungen'),
  loeschregel('lr_telefonkostennachweise_soweit_buchungsbe', 'B', 'Telefonkostennachweise, soweit Buchungsbelege'),
  loeschregel('lr_testate_als_teil_der_bilanz', 'A', 'Testate als Teil der Bilanz'),
  loeschregel('lr_verbindlichkeiten_zusammenstellungen', 'A', 'Verbindlichkeiten-Zusammenstellungen'),
  loeschregel('lr_vermoegensverzeichnisse', 'A', 'Vermögensverzeichnisse'),
  loeschregel('lr_versandunterlagen_und_frachtunterlagen_a', 'B', 'Versandunterlagen und Frachtunterlagen als Buchungsbelege'),
  loeschregel('lr_vertraege_nach_vertragsbeendigung', 'C', 'Verträge nach Vertragsbeendigung'),
  loeschregel('lr_wareneingangsbuecher_warenausgangsbueche', 'A', 'Wareneingangsbücher, Warenausgangsbücher'),
  loeschregel('lr_wechsel', 'A', 'Wechsel'),
  loeschregel('lr_zahlungsanweisungen', 'B', 'Zahlungsanweisungen'),
  loeschregel('lr_zollbelege', 'B', 'Zollbelege'),
  loeschregel('lr_zugriffsregelungen_in_der_edv_buchfuehru', 'D', 'Zugriffsregelungen in der EDV-Buchführung'),
  loeschregel('lr_zwischenbilanz_bei_wirtschaftsjahrumstel', 'A', 'Zwischenbilanz bei WirtschaftsJahrumstellung oder Wechsel der Gesellschafter'),
  loeschregel('lr_personalverwaltung', 'F', 'Personalverwaltung'),
  loeschregel('lr_lohnabrechnung_ueber_steuerberater', 'B', 'Lohnabrechnung über Steuerberater'),
  loeschregel('lr_internetseite_mit_kontaktformular', 'F', 'Internetseite mit Kontaktformular'),
  loeschregel('lr_kundendienst_und_service', 'A', 'Kundendienst und -service'),
  loeschregel('lr_e_mail_verfahren_hosting', 'A', 'E-Mail-Verfahren Hosting'),
  loeschregel('lr_e_mail_verfahren_interne_kommunikation', 'I', 'E-Mail-Verfahren interne Kommunikation'),
  loeschregel('lr_e_mail_verfahren_externe_kommunikation', 'F', 'E-Mail-Verfahren externe Kommunikation'),
  loeschregel('lr_nutzung_office_365', 'I', 'Nutzung Office 365'),
  loeschregel('lr_patientenabrechnung', 'B', 'Patientenabrechnung'),
  loeschregel('lr_patientendatenauswertung', 'A', 'Patientendatenauswertung'),
  loeschregel('lr_webhosting_durch_externen_dienstleister', 'J', 'Webhosting durch externen Dienstleister'),
];

/* ------------------------------------------------------------------ Word templates and reports */

/**
 * Every document of the templates page: Word templates filled from the master data, and the
 * reports built by code. The record-bound reports of later modules append their entries.
 */
const TEMPLATES_INDEX = [
  {
    id: 'bestellung-dsb', kind: 'template', label: 'Bestellung DSB',
    beschreibung: 'Formale Bestellung des Datenschutzbeauftragten gemäß Art. 37 DSGVO / § 38 BDSG.',
    file: 'templates/Bestellung-DSB.template.docx', filenameHint: 'Bestellung-DSB', requireModule: 'organisation',
    original: '1.Orga/Bestellung zum betrieblichen Datenschutzbeauftragten.docx',
    placeholderKeys: ['firma_name', 'firma_anschrift', 'dsb_name', 'dsb_anschrift', 'dsb_anrede_name', 'dsb_briefanrede', 'heute'],
  },
  {
    id: 'datenschutzleitlinie', kind: 'template', label: 'Datenschutzleitlinie der Geschäftsführung',
    beschreibung: 'Erklärung der Geschäftsführung zu Stellenwert, Zielen und Organisation des Datenschutzes im Unternehmen.',
    file: 'templates/Datenschutzleitlinie.template.docx', filenameHint: 'Datenschutzleitlinie', requireModule: 'organisation',
    original: '2.Leitlinien/Datenschutzleitlinie der Geschäftsführung.docx',
    placeholderKeys: ['firma_name', 'firma_anschrift', 'firma_ort', 'gf_name_funktion', 'heute'],
  },
  {
    id: 'mitarbeiterverpflichtung', kind: 'template', label: 'Mitarbeiterverpflichtung',
    beschreibung: 'Verpflichtung eines Beschäftigten auf Vertraulichkeit und Datenschutz, mit Merkblatt zum Datengeheimnis.',
    file: 'templates/Mitarbeiterverpflichtung.template.docx', filenameHint: 'Mitarbeiterverpflichtung', requireModule: 'organisation',
    original: '3.Mitarbeiter/Mitarbeiterverpflichtung zum Datenschutz.docx',
    placeholderKeys: ['firma_name_strasse', 'firma_plz_ort', 'firma_telefon_zeile', 'mitarbeiter_anrede_name', 'mitarbeiter_name'],
    needsMitarbeiterName: true,
  },
  {
    id: 'vvz-report', kind: 'generator', label: 'Verarbeitungsverzeichnis (VVZ, Art. 30 DSGVO)',
    beschreibung: 'Das Verzeichnis aller aktiven Verarbeitungstätigkeiten mit Zwecken, Rechtsgrundlagen, Empfängern und Löschfristen.',
    generator: 'vvz', filenameHint: 'Verarbeitungsverzeichnis', requireModule: 'verarbeitungen',
  },
  {
    id: 'tom-bericht', kind: 'generator', label: 'TOM-Bericht (Art. 32 DSGVO)',
    beschreibung: 'Die technischen und organisatorischen Maßnahmen mit Umsetzungsstand und Reifegrad.',
    generator: 'tom', filenameHint: 'TOM-Bericht-Art32', requireModule: 'organisation',
  },
  {
    id: 'av-verzeichnis', kind: 'generator', label: 'AV-Verzeichnis (Art. 28 DSGVO)',
    beschreibung: 'Alle Auftragsverarbeiter mit Vertrag, Drittlandbezug, Sub-Auftragsverarbeitern und zugesicherten Maßnahmen.',
    generator: 'av-liste', filenameHint: 'AV-Verzeichnis', requireModule: 'organisation',
  },
  {
    id: 'loeschkonzept', kind: 'generator', label: 'Löschkonzept (Art. 5 Abs. 1 lit. e / Art. 17 DSGVO)',
    beschreibung: 'Der Katalog der Aufbewahrungsfristen mit den Abweichungen der Firma und ihrer Verknüpfung mit den Verarbeitungen.',
    generator: 'loesch', filenameHint: 'Löschkonzept', requireModule: 'organisation',
  },
];

/* ------------------------------------------------------------------ Guideline */

const LEITLINIEN_ZIELE = [
  { key: 'vertraulichkeit', titel: 'Vertraulichkeit', text: 'Personenbezogene Daten werden nur befugten Personen zugänglich gemacht. Der Zugriff wird technisch und organisatorisch eingeschränkt.' },
  { key: 'integritaet', titel: 'Integrität', text: 'Personenbezogene Daten werden vor unbefugter Veränderung geschützt. Änderungen werden protokolliert und nachvollziehbar dokumentiert.' },
  { key: 'verfuegbarkeit', titel: 'Verfügbarkeit', text: 'Personenbezogene Daten sind zeitgerecht verfügbar und können ordnungsgemäß verarbeitet werden. Backup- und Wiederherstellungsprozesse sind etabliert.' },
  { key: 'transparenz', titel: 'Transparenz', text: 'Betroffene Personen werden verständlich, präzise und leicht zugänglich über die Verarbeitung ihrer Daten informiert (Art. 12 DSGVO).' },
  { key: 'zweckbindung', titel: 'Zweckbindung', text: 'Personenbezogene Daten werden ausschließlich für die festgelegten, eindeutigen und legitimen Zwecke erhoben und verarbeitet (Art. 5 Abs. 1 lit. b DSGVO).' },
  { key: 'datenminimierung', titel: 'Datenminimierung', text: 'Es werden nur die für den jeweiligen Zweck notwendigen Daten erhoben, dem Zweck angemessen und auf das erforderliche Maß beschränkt (Art. 5 Abs. 1 lit. c DSGVO).' },
  { key: 'richtigkeit', titel: 'Richtigkeit', text: 'Personenbezogene Daten sind sachlich richtig und auf dem neuesten Stand. Unrichtige Daten werden unverzüglich berichtigt oder gelöscht (Art. 5 Abs. 1 lit. d DSGVO).' },
  { key: 'speicherbegrenzung', titel: 'Speicherbegrenzung', text: 'Personenbezogene Daten werden nur so lange gespeichert, wie es für die Zwecke der Verarbeitung erforderlich ist. Löschfristen sind im Löschkonzept dokumentiert (Art. 5 Abs. 1 lit. e DSGVO).' },
  { key: 'rechenschaft', titel: 'Rechenschaftspflicht', text: 'Der Verantwortliche kann die Einhaltung aller Datenschutzgrundsätze jederzeit nachweisen. Alle Prozesse und Maßnahmen sind dokumentiert (Art. 5 Abs. 2 DSGVO).' },
  { key: 'betroffenenrechte', titel: 'Wahrung der Betroffenenrechte', text: 'Anfragen zu Auskunft, Berichtigung, Löschung, Einschränkung, Datenübertragbarkeit und Widerspruch werden binnen der gesetzlichen Fristen bearbeitet (Art. 15-22 DSGVO).' },
  { key: 'meldepflichten', titel: 'Meldepflichten bei Verletzungen', text: 'Datenschutzverletzungen werden binnen 72 Stunden an die Aufsichtsbehörde und - bei hohem Risiko - an die betroffenen Personen gemeldet (Art. 33, 34 DSGVO).' },
  { key: 'sicherheit', titel: 'Sicherheit der Verarbeitung', text: 'Angemessene technische und organisatorische Maßnahmen gewährleisten ein dem Risiko angemessenes Schutzniveau. Der Stand der Technik wird berücksichtigt (Art. 32 DSGVO).' },
];

/** The principles of Art. 5 DSGVO; their keys begin with "gs_". */
const LEITLINIEN_GRUNDSAETZE = [
  { key: 'gs_rechtmaessigkeit', titel: 'Rechtmäßigkeit, Verarbeitung nach Treu und Glauben, Transparenz', text: 'Personenbezogene Daten werden auf rechtmäßige Weise, nach Treu und Glauben und in einer für die betroffene Person nachvollziehbaren Weise verarbeitet (Art. 5 Abs. 1 lit. a DSGVO). Die Rechtsgrundlage je Verarbeitung ist im Verarbeitungsverzeichnis dokumentiert.' },
  { key: 'gs_zweckbindung', titel: 'Zweckbindung', text: 'Die Erhebung personenbezogener Daten erfolgt für festgelegte, eindeutige und legitime Zwecke. Die Zwecke sind für jede Verarbeitung im Verarbeitungsverzeichnis erfasst und dokumentiert.' },
  { key: 'gs_datenminimierung', titel: 'Datenminimierung', text: 'Die personenbezogenen Daten sind dem Zweck angemessen und erheblich sowie auf das für die Zwecke der Verarbeitung notwendige Maß beschränkt. Die Kategorien betroffener Personen und Daten sind in der Datenklassifizierung festgelegt.' },
  { key: 'gs_richtigkeit', titel: 'Richtigkeit', text: 'Die personenbezogenen Daten sind sachlich richtig und auf dem neuesten Stand zu halten. Es sind angemessene Maßnahmen getroffen, damit unrichtige Daten unverzüglich gelöscht oder berichtigt werden.' },
  { key: 'gs_speicherbegrenzung', titel: 'Speicherbegrenzung', text: 'Die personenbezogenen Daten werden in einer Form gespeichert, die die Identifizierung der betroffenen Person nur so lange ermöglicht, wie es für die Zwecke, für die sie verarbeitet werden, erforderlich ist. Löschfristen sind im Löschkonzept dokumentiert.' },
  { key: 'gs_integritaet', titel: 'Integrität und Vertraulichkeit', text: 'Die personenbezogenen Daten werden in einer Weise verarbeitet, die eine angemessene Sicherheit gewährleistet - einschließlich Schutz vor unbefugter oder unrechtmäßiger Verarbeitung und vor unbeabsichtigtem Verlust, unbeabsichtigter Zerstörung oder Schädigung (Art. 32 DSGVO). Die Maßnahmen sind in der Übersicht der technischen und organisatorischen Maßnahmen dokumentiert.' },
  { key: 'gs_rechenschaft', titel: 'Rechenschaftspflicht', text: 'Der Verantwortliche ist für die Einhaltung der Grundsätze verantwortlich und muss deren Einhaltung nachweisen können (Art. 5 Abs. 2 DSGVO). Dies erfolgt durch vollständige Dokumentation in allen Modulen dieses Datenschutz-Managementsystems.' },
];

const LEITLINIEN_ROLLEN = [
  { key: 'gf', label: 'Geschäftsführung' },
  { key: 'dsb', label: 'Datenschutzbeauftragter' },
  { key: 'it', label: 'IT / Systemadministration' },
  { key: 'hr', label: 'Personal / HR' },
  { key: 'fin', label: 'Buchhaltung / Finanzen' },
  { key: 'vt', label: 'Vertrieb / Marketing' },
  { key: 'leit', label: 'Fachbereichsleitung' },
  { key: 'ext', label: 'Externer Dienstleister' },
];

const LEITLINIEN_BEREICHE = [
  { key: 'vvz', label: 'Verarbeitungsverzeichnis führen und aktualisieren' },
  { key: 'dsfa', label: 'Datenschutz-Folgenabschätzungen durchführen' },
  { key: 'tom', label: 'Technische und organisatorische Maßnahmen umsetzen' },
  { key: 'adv', label: 'Auftragsverarbeitung / ADV-Verträge verwalten' },
  { key: 'loeschen', label: 'Löschkonzept umsetzen' },
  { key: 'schulung', label: 'Mitarbeiterschulungen durchführen' },
  { key: 'verpflichtung', label: 'Mitarbeiter auf Vertraulichkeit verpflichten' },
  { key: 'anfragen', label: 'Betroffenenanfragen bearbeiten' },
  { key: 'vorfaelle', label: 'Datenschutzvorfälle behandeln und melden' },
  { key: 'hinweise', label: 'Datenschutzhinweise und Einwilligungen pflegen' },
  { key: 'webseite', label: 'Datenschutz auf Webseite / Cookie-Banner' },
  { key: 'audit', label: 'Interne Audits und Selbstchecks' },
  { key: 'aufsichtsbeh', label: 'Kommunikation mit Aufsichtsbehörde' },
];

/* ------------------------------------------------------------------ Privacy notices, consents, cookies */

/** Text blocks of the website privacy statement; `standard` blocks are active until the user decides. */
const HINWEIS_BAUSTEINE = [
  { key: 'hb_ueberblick', sektion: 'Allgemeine Hinweise', titel: 'Datenschutz-Überblick', standard: true, text: 'Die folgenden Hinweise geben einen einfachen Überblick darüber, was mit Ihren personenbezogenen Daten passiert, wenn Sie unsere Website besuchen. Personenbezogene Daten sind alle Daten, mit denen Sie persönlich identifiziert werden können.' },
  { key: 'hb_verantwortlich', sektion: 'Allgemeine Hinweise', titel: 'Verantwortliche Stelle', standard: true, text: 'Die verantwortliche Stelle für die Datenverarbeitung auf dieser Website ist: {{firma.name}}, {{firma.strasse}}, {{firma.plz}} {{firma.ort}}. Verantwortliche Stelle ist die natürliche oder juristische Person, die allein oder gemeinsam mit anderen über die Zwecke und Mittel der Verarbeitung personenbezogener Daten entscheidet.' },
  { key: 'hb_dsb_kontakt', sektion: 'Allgemeine Hinweise', titel: 'Datenschutzbeauftragter', standard: true, text: 'Wir haben für unser Unternehmen einen Datenschutzbeauftragten bestellt. Sie erreichen unseren Datenschutzbeauftragten unter: {{dsb.name}}, {{dsb.email}}, {{dsb.telefon}}.' },
  { key: 'hb_erhebung_daten', sektion: 'Datenerfassung', titel: 'Wie erfassen wir Ihre Daten?', standard: true, text: 'Ihre Daten werden zum einen dadurch erhoben, dass Sie uns diese mitteilen. Hierbei kann es sich z.B. um Daten handeln, die Sie in ein Kontaktformular eingeben. Andere Daten werden automatisch beim Besuch der Website durch unsere IT-Systeme erfasst. Das sind vor allem technische Daten (Browser, Betriebssystem, Uhrzeit des Seitenaufrufs).' },
  { key: 'hb_zweck_daten', sektion: 'Datenerfassung', titel: 'Wofür nutzen wir Ihre Daten?', standard: true, text: 'Ein Teil der Daten wird erhoben, um eine fehlerfreie Bereitstellung der Website zu gewährleisten. Andere Daten können zur Analyse Ihres Nutzerverhaltens verwendet werden.' },
  { key: 'hb_rechte', sektion: 'Ihre Rechte', titel: 'Welche Rechte haben Sie bezüglich Ihrer Daten?', standard: true, text: 'Sie haben jederzeit das Recht, unentgeltlich Auskunft über Herkunft, Empfänger und Zweck Ihrer gespeicherten personenbezogenen Daten zu erhalten. Sie haben außerdem ein Recht auf Berichtigung, Sperrung oder Löschung dieser Daten. Hierzu sowie zu weiteren Fragen zum Thema Datenschutz können Sie sich jederzeit an uns wenden.' },
  { key: 'hb_beschwerde', sektion: 'Ihre Rechte', titel: 'Beschwerderecht bei der Aufsichtsbehörde', standard: true, text: 'Sie haben das Recht, Beschwerde bei einer Datenschutz-Aufsichtsbehörde einzureichen: {{aufsicht.name}}, {{aufsicht.anschrift}}, {{aufsicht.web}}.' },
  { key: 'hb_ssl', sektion: 'Sicherheit', titel: 'SSL- bzw. TLS-Verschlüsselung', standard: true, text: 'Diese Seite nutzt aus Sicherheitsgründen und zum Schutz vertraulicher Inhalte eine SSL- bzw. TLS-Verschlüsselung. Eine verschlüsselte Verbindung erkennen Sie daran, dass die Adresszeile mit https:// beginnt und ein Schloss-Symbol angezeigt wird.' },
  { key: 'hb_widerruf', sektion: 'Ihre Rechte', titel: 'Widerruf Ihrer Einwilligung', standard: true, text: 'Viele Datenverarbeitungsvorgänge sind nur mit Ihrer ausdrücklichen Einwilligung möglich. Sie können eine bereits erteilte Einwilligung jederzeit widerrufen. Die Rechtmäßigkeit der bis zum Widerruf erfolgten Datenverarbeitung bleibt vom Widerruf unberührt.' },
  { key: 'hb_server_log', sektion: 'Server / Log', titel: 'Server-Log-Dateien', standard: true, text: 'Der Provider der Seiten erhebt und speichert automatisch Informationen in Server-Log-Dateien, die Ihr Browser automatisch an uns übermittelt. Dies sind: Browsertyp und Browserversion, verwendetes Betriebssystem, Referrer URL, Hostname des zugreifenden Rechners und Uhrzeit der Serveranfrage. Diese Daten werden nicht mit anderen Datenquellen zusammengeführt.' },
  { key: 'hb_kontaktformular', sektion: 'Formulare', titel: 'Kontaktformular', standard: true, text: 'Wenn Sie uns per Kontaktformular Anfragen zukommen lassen, werden Ihre Angaben inklusive der von Ihnen dort angegebenen Kontaktdaten zwecks Bearbeitung der Anfrage und für den Fall von Anschlussfragen bei uns gespeichert. Diese Daten geben wir nicht ohne Ihre Einwilligung weiter.' },
  { key: 'hb_cookies', sektion: 'Cookies', titel: 'Cookies', standard: true, text: 'Unsere Website verwendet Cookies. Cookies sind kleine Textdateien, die auf Ihrem Endgerät gespeichert werden. Einige Cookies sind technisch notwendig (Session-ID). Andere Cookies dienen der Analyse und werden nur mit Ihrer Einwilligung gesetzt. Sie können die Einwilligung jederzeit über unser Cookie-Banner widerrufen.' },
  { key: 'hb_bewerber', sektion: 'Bewerbung', titel: 'Bewerberdaten', standard: false, text: 'Wir verarbeiten die von Bewerbern übermittelten Daten (Anschreiben, Lebenslauf, Zeugnisse, Kontaktdaten) ausschließlich zum Zweck der Auswahl und der Durchführung des Bewerbungsverfahrens. Rechtsgrundlage ist § 26 Abs. 1 BDSG i.V.m. Art. 6 Abs. 1 lit. b DSGVO. Nach Abschluss des Bewerbungsverfahrens werden die Daten spätestens nach 6 Monaten gelöscht, sofern keine Einwilligung zur längeren Speicherung vorliegt.' },
  { key: 'hb_kundendaten', sektion: 'Kunden / Vertrag', titel: 'Kunden- und Vertragsdaten', standard: false, text: 'Wir erheben, verarbeiten und nutzen personenbezogene Daten unserer Kunden, soweit sie für die Begründung, inhaltliche Ausgestaltung oder Änderung des Vertragsverhältnisses erforderlich sind (Art. 6 Abs. 1 lit. b DSGVO). Die Löschung der Daten erfolgt nach Ablauf der handels- und steuerrechtlichen Aufbewahrungsfristen (6 bzw. 10 Jahre).' },
];

const EINWILLIGUNGS_TYPEN = [
  { key: 'ew_newsletter', titel: 'Einwilligung Newsletter', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO', text_standard: 'Ja, ich möchte den Newsletter von {{firma.name}} per E-Mail erhalten. Die Einwilligung kann ich jederzeit über den Abmelde-Link im Newsletter oder per E-Mail an {{firma.email}} widerrufen. Der Widerruf beeinflusst die Rechtmäßigkeit der bis dahin erfolgten Verarbeitung nicht.' },
  { key: 'ew_marketing', titel: 'Einwilligung Marketing / Werbung', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO', text_standard: 'Ich willige ein, dass {{firma.name}} meine Kontaktdaten (Name, E-Mail, Telefon) verwendet, um mir Informationen über Produkte, Angebote und Veranstaltungen zukommen zu lassen. Die Einwilligung kann ich jederzeit ohne Angabe von Gründen widerrufen.' },
  { key: 'ew_foto_video', titel: 'Einwilligung Foto- und Videoaufnahmen', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO, § 22 KUG', text_standard: 'Ich willige ein, dass anlässlich der Veranstaltung Foto- und Videoaufnahmen von mir angefertigt und für Zwecke der Öffentlichkeitsarbeit (Webseite, Social Media, Printmedien) verwendet werden. Die Einwilligung kann ich mit Wirkung für die Zukunft jederzeit widerrufen.' },
  { key: 'ew_bewerbung', titel: 'Einwilligung längere Speicherung Bewerbungsunterlagen', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO, § 26 BDSG', text_standard: 'Ich willige ein, dass meine Bewerbungsunterlagen über das aktuelle Bewerbungsverfahren hinaus für einen Zeitraum von bis zu 12 Monaten gespeichert werden, um sie für zukünftige Vakanzen berücksichtigen zu können. Der Widerruf ist jederzeit möglich.' },
  { key: 'ew_datenweitergabe', titel: 'Einwilligung Datenweitergabe an Dritte', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO', text_standard: 'Ich willige ein, dass {{firma.name}} meine Kontaktdaten an den nachstehend genannten Dienstleister weitergibt. Der Empfänger verarbeitet meine Daten ausschließlich zu dem angegebenen Zweck und stellt seinerseits die Einhaltung der Datenschutzvorschriften sicher.' },
  { key: 'ew_gesundheitsdaten', titel: 'Einwilligung Verarbeitung Gesundheitsdaten', rechtsgrundlage: 'Art. 9 Abs. 2 lit. a DSGVO', text_standard: 'Ich willige ausdrücklich in die Verarbeitung meiner Gesundheitsdaten (z. B. Diagnose, Anamnese, Befunde) für den Zweck der Behandlung und Abrechnung ein. Mir ist bewusst, dass es sich hierbei um besondere Kategorien personenbezogener Daten nach Art. 9 DSGVO handelt.' },
  { key: 'ew_website_analyse', titel: 'Einwilligung Website-Analyse-Cookies', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO, § 25 TDDDG', text_standard: 'Ich willige ein, dass diese Website Analyse-Cookies setzt, mit denen mein Nutzungsverhalten anonymisiert ausgewertet werden kann. Die Einwilligung kann ich jederzeit über die Cookie-Einstellungen zurückziehen.' },
  { key: 'ew_website_marketing', titel: 'Einwilligung Marketing-Cookies', rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO, § 25 TDDDG', text_standard: 'Ich willige ein, dass diese Website Marketing-Cookies (z. B. Google Ads, Facebook Pixel) setzt und meine Daten zu diesem Zweck an die genannten Anbieter übermittelt werden. Der Widerruf ist jederzeit über die Cookie-Einstellungen möglich.' },
];

const COOKIE_KATEGORIEN = [
  { key: 'notwendig', label: 'Technisch notwendig', notwendig: true, beschreibung: 'Diese Cookies sind für den Betrieb der Website unerlässlich (Session-ID, Warenkorb, Cookie-Einstellung selbst). Sie werden ohne Einwilligung gesetzt (Art. 6 Abs. 1 lit. f DSGVO, § 25 Abs. 2 TDDDG).' },
  { key: 'funktional', label: 'Funktional', notwendig: false, beschreibung: 'Diese Cookies ermöglichen erweiterte Funktionen und Personalisierung (z. B. Sprachwahl, gespeicherte Präferenzen). Sie erfordern Ihre Einwilligung.' },
  { key: 'analyse', label: 'Analyse / Statistik', notwendig: false, beschreibung: 'Diese Cookies erfassen anonymisiert Informationen darüber, wie Besucher unsere Website nutzen. Damit können wir das Angebot verbessern (z. B. Matomo, Google Analytics). Erfordert Einwilligung.' },
  { key: 'marketing', label: 'Marketing / Werbung', notwendig: false, beschreibung: 'Diese Cookies werden verwendet, um Besuchern relevante Werbung zu zeigen (z. B. Google Ads, Facebook Pixel, Retargeting). Erfordert Einwilligung.' },
];
