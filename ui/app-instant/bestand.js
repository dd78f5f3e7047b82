'use strict';
/* global addDaysIso, addMonthsIso, today */
// Offers: INSTANT_MARKE, INSTANT_SAMMLUNGEN, instFirma, instVerarbeitung, instVerarbeitungen,
//   instAv, instAvs, instMitarbeiter, instSchulungen, instAnfragen, instVorfaelle, instLeitlinien,
//   instRisiken, instDaten.
// The sample stock of a fictitious engineering company, built fresh with dates relative to
// today, every record marked as a sample. Addresses lie under the reserved example domain.

const INSTANT_MARKE = 'beispiel';

// The collections the samples go into, in the order they are merged, with the words of the
// notice. The commitments follow from the employees.
const INSTANT_SAMMLUNGEN = [
  ['verarbeitungen', 'Verarbeitungstätigkeiten'], ['avs', 'Auftragsverarbeiter'], ['mitarbeiter', 'Beschäftigte'],
  ['schulungen', 'Schulungen'], ['auskunftsanfragen', 'Betroffenenanfragen'], ['vorfaelle', 'Vorfälle'],
  ['leitlinien', 'Leitlinien'], ['risiko_register', 'Risiken'], ['verpflichtungen', 'Verpflichtungen'],
];

function instFirma(tag) {
  return {
    name: 'Muster GmbH', rechtsform: 'GmbH', hrb: 'HRB 12345', amtsgericht: 'Amtsgericht Münster', ust_id: 'DE123456789',
    branche: 'Maschinenbau', mitarbeiter_anzahl: 120,
    anschrift: { strasse: 'Industriestraße 7', plz: '48155', ort: 'Münster', bundesland: 'NW', land: 'DE' },
    kontakt: { telefon: '0251 1234567', email: 'info@muster-gmbh.example', web: 'https://www.muster-gmbh.example' },
    verantwortlicher: { name: 'Dr. Sabine Muster', funktion: 'Geschäftsführerin', email: 's.muster@muster-gmbh.example', telefon: '0251 1234500' },
    dsb: {
      typ: 'extern', name: 'Kalvera UG', ansprechpartner: 'Jonas Beispiel', anschrift: 'Münster', email: 'dsb@kalvera.example',
      telefon: '0251 1234599', bestellung_am: tag(-400),
      fachkunde_nachweis: `Zertifikat Datenschutzbeauftragter (TÜV), gültig bis ${new Date().getFullYear() + 2}`,
    },
  };
}

// A record of processing in the form the records page reads.
function instVerarbeitung(tag, [id, nummer, bezeichnung, rechtsgrundlagen, kategorien, betroffene, jahre, tageAlt], texte) {
  return {
    id, nummer: String(nummer), bezeichnung, kategorie: '', status: 'aktiv', verantwortlicher_intern: '', fachbereich: '',
    zweck: texte.zweck, zweck_beschreibung: texte.zweck, rechtsgrundlage_keys: rechtsgrundlagen,
    rechtsgrundlage_text: texte.rechtsgrundlage, rechtsgrundlage: texte.rechtsgrundlage, rechtsgrundlage_erlaeuterung: texte.rechtsgrundlage,
    betroffene, datenkategorien_keys: kategorien, besondere_kategorien_bemerkung: '', art9_verarbeitung: false,
    empfaenger: texte.empfaenger, empfaenger_kategorien: texte.empfaenger, empfaenger_bemerkung: texte.empfaenger.join(', '),
    drittland: false, drittland_laender: '', drittland_garantien: '', aufbewahrung: texte.frist, aufbewahrungsfrist_jahre: jahre,
    loeschfrist_regel_id: null, loeschfrist_text: texte.frist, tom_massnahmen_ids: [], tom_bemerkung: '',
    dsfa_erforderlich: Boolean(texte.dsfa), dsfa_id: null, dsfa_schwellwert_note: texte.dsfa || '', av_ids: texte.avs || [],
    loeschregel_keys: [], erstellt_am: tag(-tageAlt), 'geprüft_am': '', 'geprüft_von': '',
  };
}

function instVerarbeitungen(tag) {
  return [
    instVerarbeitung(tag, ['V-B01', 101, 'Beschäftigtenverwaltung', ['art6_1b', 'art6_1c', 'bdsg_26'], ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'personaldaten', 'zahlungsdaten'], ['Beschäftigte', 'Ehemalige Beschäftigte'], 10, 300], {
      zweck: 'Durchführung des Beschäftigungsverhältnisses von der Einstellung bis zum Austritt, einschließlich Lohnabrechnung, Urlaubs- und Zeitverwaltung.',
      rechtsgrundlage: 'Art. 6 Abs. 1 lit. b und c DSGVO in Verbindung mit § 26 BDSG.',
      empfaenger: ['Personalabteilung', 'Steuerberatung', 'Sozialversicherungsträger'], frist: '10 Jahre nach Austritt (steuer- und sozialversicherungsrechtliche Aufbewahrung).',
      avs: ['av-b-hr', 'av-b-buch'],
    }),
    instVerarbeitung(tag, ['V-B02', 102, 'Bewerbermanagement', ['art6_1b', 'bdsg_26'], ['stammdaten', 'kontaktdaten', 'bewerbungsdaten'], ['Bewerberinnen und Bewerber'], 1, 280], {
      zweck: 'Auswahl geeigneter Bewerberinnen und Bewerber für offene Stellen und Durchführung des Bewerbungsverfahrens.',
      rechtsgrundlage: '§ 26 Abs. 1 BDSG und Art. 6 Abs. 1 lit. b DSGVO (Anbahnung des Beschäftigungsverhältnisses).',
      empfaenger: ['Personalabteilung', 'Fachabteilung'], frist: '6 Monate nach Abschluss des Verfahrens, spätestens nach einem Jahr.',
      avs: ['av-b-hr'],
    }),
    instVerarbeitung(tag, ['V-B03', 103, 'Kundenverwaltung und Auftragsabwicklung', ['art6_1b', 'art6_1c'], ['stammdaten', 'kontaktdaten', 'vertragsdaten', 'zahlungsdaten'], ['Kundinnen und Kunden', 'Ansprechpartner bei Firmenkunden'], 10, 260], {
      zweck: 'Bearbeitung von Anfragen, Angeboten und Aufträgen, Lieferung, Rechnungsstellung und Kundenbetreuung.',
      rechtsgrundlage: 'Art. 6 Abs. 1 lit. b DSGVO (Vertrag) und lit. c DSGVO (handels- und steuerrechtliche Pflichten).',
      empfaenger: ['Vertrieb', 'Buchhaltung', 'Versanddienstleister'], frist: '10 Jahre für Buchungsbelege, 6 Jahre für Geschäftsbriefe.',
      avs: ['av-b-versand', 'av-b-buch'],
    }),
    instVerarbeitung(tag, ['V-B04', 104, 'Videoüberwachung Betriebsgelände', ['art6_1f'], ['videodaten'], ['Beschäftigte', 'Besucher', 'Lieferanten'], 0, 200], {
      zweck: 'Schutz des Betriebsgeländes vor Einbruch, Diebstahl und Vandalismus und Aufklärung von Vorfällen.',
      rechtsgrundlage: 'Art. 6 Abs. 1 lit. f DSGVO (berechtigtes Interesse am Schutz des Eigentums).',
      empfaenger: ['Werkschutz', 'Strafverfolgungsbehörden im Einzelfall'], frist: '72 Stunden, danach automatische Überschreibung.',
      dsfa: 'Systematische Überwachung öffentlich zugänglicher Bereiche (Art. 35 Abs. 3 lit. c DSGVO): eine DSFA ist erforderlich.',
    }),
    instVerarbeitung(tag, ['V-B05', 105, 'Newsletter-Versand', ['art6_1a'], ['kontaktdaten', 'nutzungsdaten'], ['Newsletter-Abonnenten'], 3, 150], {
      zweck: 'Versand eines Newsletters über Produkte und Veranstaltungen an Personen, die ihn abonniert haben.',
      rechtsgrundlage: 'Art. 6 Abs. 1 lit. a DSGVO (Einwilligung im Double-Opt-in-Verfahren).',
      empfaenger: ['Marketing'], frist: 'Bis zum Widerruf der Einwilligung; der Nachweis der Einwilligung 3 Jahre danach.',
    }),
  ];
}

// A processor in the form the processors page reads; the review due in `faellig` days is a
// last review twelve months before that day.
function instAv(tag, [id, name, sitz, kategorie, vertragAm, dokument, rechtsgrundlage, zusicherungen, subs, faellig], notiz, pruefrechte) {
  return {
    id, name, anschrift: sitz, land: 'DE', kategorie, kontakt_email: '', kontakt_telefon: '', ust_id: '',
    rechtsgrundlage_key: rechtsgrundlage, dpa_vorhanden: Boolean(vertragAm), avv_dokument: dokument, vertrags_von: vertragAm ? tag(-vertragAm) : '',
    vertrags_bis: '', tom_zusicherungen: zusicherungen, drittland: false, drittland_laender: '', drittland_grundlage_key: '',
    sub_avs_erlaubt: subs.length > 0, sub_avs: subs.map((s) => ({ name: s, land: 'DE', taetigkeit: '' })), pruefpunkte: {},
    pruefdatum: addMonthsIso(tag(faellig), -12), pruefer: '', pruefrechte, kontrollrecht: Boolean(pruefrechte),
    meldepflicht_frist_h: 72, tom_nachweis_ref: '', status: 'aktiv', notiz, erstellt_am: tag(-(vertragAm || 60)),
  };
}

function instAvs(tag) {
  return [
    instAv(tag, ['av-b-hr', 'Beispiel HR-Cloud GmbH', 'München, Deutschland', 'Personalsoftware', 380, 'AV-Vertrag_HR-Cloud.pdf', 'av_28', ['zutritt', 'zugang', 'zugriff', 'trennung', 'verfuegbarkeit'], ['Rechenzentrum Frankfurt'], 180],
      'Personalakte und Bewerbermanagement in der Cloud; Rechenzentrum in Frankfurt am Main.', 'Vor-Ort-Kontrollen nach Anmeldung, jährlicher Prüfbericht (ISO 27001).'),
    instAv(tag, ['av-b-buch', 'Beispiel Steuerberatung Partnerschaft', 'Münster, Deutschland', 'Steuerberatung', 500, 'AV-Vertrag_Steuerberatung.pdf', 'av_28', ['zugang', 'zugriff', 'verfuegbarkeit'], [], 90],
      'Lohnabrechnung und Finanzbuchhaltung.', 'Auskunft und Einsicht in die Verfahrensdokumentation auf Anfrage.'),
    instAv(tag, ['av-b-versand', 'Beispiel Logistik AG', 'Hamburg, Deutschland', 'Versand', 0, '', 'art6_1b', ['zugang', 'verfuegbarkeit'], ['regionale Zustellpartner'], 30],
      'OFFENER PUNKT: Ein Vertrag zur Auftragsverarbeitung nach Art. 28 DSGVO liegt noch nicht vor; er ist vor der nächsten Datenübermittlung abzuschließen.', ''),
  ];
}

function instMitarbeiter(tag) {
  const ma = (id, vorname, name, position, abteilung, verpflichtet) => ({
    id, name, vorname, position, abteilung, eintritt_am: tag(-900), austritt_am: '', email: `${vorname[0].toLowerCase()}.${name.toLowerCase()}@muster-gmbh.example`,
    verpflichtung: { unterschrieben_am: verpflichtet === null ? '' : tag(-verpflichtet), vorlage: 'Mitarbeiterverpflichtung', nachweis: '' },
    schulungsintervall_monate: 12, berechtigt_fuer_verarbeitungen: [], notiz: '', aktiv: true,
  });
  return [
    ma('ma-b1', 'Sabine', 'Muster', 'Geschäftsführerin', 'Geschäftsführung', 360),
    ma('ma-b2', 'Thomas', 'Beispiel', 'Leiter Personal', 'Personal', 340),
    ma('ma-b3', 'Aylin', 'Probe', 'Buchhaltung', 'Finanzen', 200),
    ma('ma-b4', 'Lukas', 'Test', 'IT-Administration', 'IT', 120),
    ma('ma-b5', 'Marie', 'Vorlage', 'Vertrieb', 'Vertrieb', null),
  ];
}

function instSchulungen(tag) {
  return [
    { id: 'sch-b1', thema: 'Datenschutz-Grundlagen für alle Beschäftigten', datum: tag(-120), dauer_stunden: 2, format: 'Präsenz', trainer: 'Externer Datenschutzbeauftragter', teilnehmer_ids: ['ma-b1', 'ma-b2', 'ma-b3', 'ma-b4'], nachweis: '', notiz: 'Präsenzschulung mit Teilnahmeliste.' },
    { id: 'sch-b2', thema: 'Vertiefung Beschäftigtendatenschutz', datum: tag(-45), dauer_stunden: 1.5, format: 'Online', trainer: 'Leiter Personal', teilnehmer_ids: ['ma-b2', 'ma-b3'], nachweis: '', notiz: 'Online-Schulung.' },
  ];
}

// Requests in the older field form; the record migrations bring them into today's.
function instAnfragen(tag) {
  return [
    {
      id: 'anf-b1', art: 'auskunft', eingegangen_am: tag(-20), frist_bis: tag(10), status: 'in_bearbeitung', betroffener: 'Ehemaliger Bewerber',
      kontakt: 'bewerber@example.org', verlaengert: false, bearbeiter: 'Thomas Beispiel',
      beschreibung: 'Auskunft über alle im Bewerbungsverfahren gespeicherten Daten nach Art. 15 DSGVO.', notiz: 'Identität per Rückruf bestätigt.',
    },
    {
      id: 'anf-b2', art: 'loeschung', eingegangen_am: tag(-60), frist_bis: tag(-30), status: 'beantwortet', beantwortet_am: tag(-35), betroffener: 'Newsletter-Abonnentin',
      kontakt: 'abonnentin@example.org', verlaengert: false, bearbeiter: 'Marie Vorlage',
      beschreibung: 'Löschung der E-Mail-Adresse aus dem Newsletter-Verteiler nach Art. 17 DSGVO.', notiz: 'Gelöscht und schriftlich bestätigt.',
    },
  ];
}

function instVorfaelle(tag) {
  return [{
    id: 'vf-b1', titel: 'Fehlversand einer E-Mail mit Bewerberliste', beschreibung: 'Fehlversand einer E-Mail mit Bewerberliste an einen externen Verteiler.',
    art: 'Vertraulichkeit', ursache: 'fehlversand', entdeckt_am: `${tag(-75)}T09:30`, kenntnis_gf_am: '', gemeldet_am: '',
    betroffen_verarbeitungen_ids: ['V-B02'], anzahl_betroffene: 12, schaden_kategorien: ['vertraulichkeit'], datenabfluss: true,
    art34_hohes_risiko: false, meldung_aufsicht: 'nein', meldung_betroffene: 'ja', status: 'geschlossen', nachweise: [],
    massnahmen: 'Empfänger zur Löschung aufgefordert und Löschung bestätigt; Verteiler gesperrt; Beschäftigte der Personalabteilung nachgeschult.',
    notiz: 'Keine Meldung an die Aufsichtsbehörde nach Art. 33 Abs. 5 DSGVO dokumentiert: Die Empfänger haben die Löschung bestätigt, ein Risiko für die Betroffenen ist daher nicht zu erwarten.',
    historie: [{ ts: `${tag(-75)}T09:30`, aktion: 'Vorfall erfasst' }],
  }];
}

function instLeitlinien(tag) {
  return [{
    id: 'leit-b1', titel: 'Datenschutz-Leitlinie der Muster GmbH', version: '1.0', gueltig_ab: tag(-180),
    praeambel: 'Die Geschäftsführung der Muster GmbH bekennt sich zum Schutz der personenbezogenen Daten ihrer Beschäftigten, Kunden und Partner.',
    notiz: 'Von der Geschäftsführung freigegeben und im Intranet veröffentlicht.',
  }];
}

function instRisiken() {
  const risiko = (id, verarbeitungId, key, label, ws, aw, wirksamkeit, netto, notiz) => ({
    id, verarbeitung_id: verarbeitungId, risiko_key: key, label, wahrscheinlichkeit: ws, auswirkung: aw, wirksamkeit, netto_prozent: netto, tom_keys: [], notiz,
  });
  return [
    risiko('rr-b1', 'V-B01', 'risk_illegz', 'Unbefugter Zugriff auf Personaldaten', 2, 4, 3, 27, 'Zugriff auf die Personalakte nur für die Personalabteilung.'),
    risiko('rr-b2', 'V-B04', 'risk_ueberw', 'Überwachungsdruck durch Videoaufnahmen', 3, 3, 3, 30, 'Kameras erfassen keine Arbeitsplätze; Hinweisschilder an allen Zugängen.'),
    risiko('rr-b3', 'V-B03', 'risk_datenverl', 'Verlust von Kundendaten', 2, 4, 4, 18, 'Tägliche Sicherung mit Auslagerung.'),
  ];
}

/** A fresh sample stock: the company and every collection's records, each record marked. */
function instDaten() {
  const heute = today();
  const tag = (n) => addDaysIso(heute, n);
  const markiert = (satz) => ({ ...satz, [INSTANT_MARKE]: true, beispiel_erzeugt_am: heute });
  return {
    firma: instFirma(tag),
    verarbeitungen: instVerarbeitungen(tag).map(markiert),
    avs: instAvs(tag).map(markiert),
    mitarbeiter: instMitarbeiter(tag).map(markiert),
    schulungen: instSchulungen(tag).map(markiert),
    auskunftsanfragen: instAnfragen(tag).map(markiert),
    vorfaelle: instVorfaelle(tag).map(markiert),
    leitlinien: instLeitlinien(tag).map(markiert),
    risiko_register: instRisiken().map(markiert),
  };
}
