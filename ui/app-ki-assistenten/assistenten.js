'use strict';
/* global db, emptyVerarbeitung, firmenName, istObjekt, kiaAssistentOeffnen, kiaInit,
   kiaNeuSpeichern, kiaSchluesselListe, liste, neueAnfrage, neuerVorfall,
   personenEreignisseEnsureSchema, today, VVZ_DATENKATEGORIEN */
// Offers: kiaFirmaName, kiaDsb, KIA_VVZ_FELDER, kiaVvzFrage, kiaVvzEntwurf, kiaVerarbeitungAnlegen,
//   KIA_VORFALL_FELDER, kiaVorfallFrage, kiaAbsaetze, kiaVorfallEntwurf, kiaVorfallMelden,
//   KIA_AUSKUNFT_FELDER, kiaVvzKontext, kiaAuskunftFrage, kiaAuskunftEntwurf,
//   kiaAuskunftBeantworten.
// The three assistants: a processing record, an incident and the answer to a request.

/* ------------------------------------------------------------------ The three assistants */

function kiaFirmaName() {
  return firmenName() || 'das Unternehmen';
}

function kiaDsb() {
  const dsb = db.firma && istObjekt(db.firma.dsb) ? db.firma.dsb : {};
  const text = (w) => (typeof w === 'string' ? w.trim() : '');
  return { name: text(dsb.name) || 'die oder der Datenschutzbeauftragte', email: text(dsb.email) };
}

const KIA_VVZ_FELDER = [
  { key: 'bezeichnung', label: 'Bezeichnung der Verarbeitung' },
  { key: 'fachbereich', label: 'Fachbereich' },
  { key: 'zweck_beschreibung', label: 'Zweck der Verarbeitung', mehrzeilig: true },
  { key: 'rechtsgrundlage', label: 'Rechtsgrundlage', hinweis: 'Unbedingt fachlich prüfen — die Rechtsgrundlage ist der häufigste Fehler im VVZ.' },
  { key: 'rechtsgrundlage_erlaeuterung', label: 'Begründung der Rechtsgrundlage', mehrzeilig: true },
  { key: 'datenkategorien', label: 'Datenkategorien', mehrzeilig: true },
  { key: 'personenkategorien', label: 'Kategorien betroffener Personen', mehrzeilig: true },
  { key: 'empfaenger', label: 'Empfänger oder Empfängerkategorien', mehrzeilig: true },
  { key: 'loeschfrist_text', label: 'Aufbewahrung und Löschung', mehrzeilig: true },
  { key: 'system', label: 'Verarbeitungssystem' },
  { key: 'besondere_kategorien', label: 'Besondere Kategorien nach Art. 9?', hinweis: 'ja oder nein — bei ja ist eine gesonderte Rechtsgrundlage nötig.' },
  { key: 'dsfa_hinweis', label: 'Hinweis zur DSFA-Pflicht', mehrzeilig: true },
];

function kiaVvzFrage(eingabe) {
  const kategorien = VVZ_DATENKATEGORIEN.slice(0, 40).map((k) => k.label || k.key);
  const zeilen = [`Beschreibung der Verarbeitung:\n${eingabe}`, ''];
  if (kategorien.length) zeilen.push(`Verfügbare Datenkategorien (bevorzugt verwenden): ${kategorien.join(', ')}`);
  zeilen.push(kiaSchluesselListe(KIA_VVZ_FELDER, 'rechtsgrundlage nennt Artikel, Absatz und Buchstabe der DSGVO. besondere_kategorien ist genau "ja" oder "nein". dsfa_hinweis nennt in einem Satz, ob die Kriterien nach Art. 35 Abs. 3 wahrscheinlich erfuellt sind und warum.'));
  return {
    system: 'Du bist Datenschutzbeauftragter und fuellst ein Verzeichnis von Verarbeitungstaetigkeiten nach Art. 30 DSGVO aus. Du arbeitest praezise und erfindest nichts. Wenn eine Angabe aus der Beschreibung nicht hervorgeht, gib einen leeren String zurück statt zu raten. Antworte auf Deutsch.',
    user: zeilen.join('\n'),
    temperatur: 0.2,
  };
}

/** The processing record drafted from the accepted values; unticked fields stay empty. */
function kiaVvzEntwurf(werte) {
  const w = (key) => werte[key] || '';
  const v = emptyVerarbeitung();
  Object.assign(v, {
    nummer: String(liste(db.verarbeitungen).length + 1),
    bezeichnung: w('bezeichnung') || 'Neue Verarbeitung',
    fachbereich: w('fachbereich'),
    zweck_beschreibung: w('zweck_beschreibung'),
    rechtsgrundlage: w('rechtsgrundlage'),
    rechtsgrundlage_erlaeuterung: w('rechtsgrundlage_erlaeuterung'),
    empfaenger_bemerkung: w('empfaenger'),
    loeschfrist_text: w('loeschfrist_text'),
    besondere_kategorien_bemerkung: w('besondere_kategorien').trim().toLowerCase() === 'ja'
      ? 'Besondere Kategorien nach Art. 9 DSGVO betroffen — gesonderte Rechtsgrundlage prüfen.' : '',
    dsfa_schwellwert_note: w('dsfa_hinweis'),
    status: 'entwurf',
    erstellt_am: today(),
    ki_entwurf: true,
    ki_erzeugt_am: today(),
  });
  if (w('datenkategorien')) v.datenkategorien_freitext = w('datenkategorien');
  if (w('personenkategorien')) v.personenkategorien_freitext = w('personenkategorien');
  if (w('system')) v.system = w('system');
  return v;
}

function kiaVerarbeitungAnlegen() {
  kiaAssistentOeffnen({
    titel: 'Verarbeitung aus Kurzbeschreibung anlegen',
    hinweis: 'Beschreiben Sie in ein bis zwei Sätzen, was Sie tun. Der Assistent schlägt daraus die Pflichtangaben nach Art. 30 DSGVO vor.',
    platzhalter: 'Was wird verarbeitet, wozu, mit welchem System?',
    beispiel: 'Wir führen eine Bewerberdatenbank in Personio und speichern Lebensläufe bis sechs Monate nach der Absage.',
    felder: KIA_VVZ_FELDER,
    bauen: kiaVvzFrage,
    uebernehmen: (werte) => kiaNeuSpeichern(db.verarbeitungen, kiaVvzEntwurf(werte), 'KI-Assistent: Verarbeitung als Entwurf angelegt',
      'Verarbeitung als Entwurf angelegt. Bitte prüfen und Status auf aktiv setzen.'),
  });
}

const KIA_VORFALL_FELDER = [
  { key: 'art_des_vorfalls', label: '1. Art der Verletzung', mehrzeilig: true, hinweis: 'Art. 33 Abs. 3 lit. a' },
  { key: 'kategorien_betroffene', label: 'Kategorien und ungefähre Zahl betroffener Personen', mehrzeilig: true, hinweis: 'Art. 33 Abs. 3 lit. a' },
  { key: 'kategorien_daten', label: 'Kategorien und ungefähre Zahl betroffener Datensätze', mehrzeilig: true, hinweis: 'Art. 33 Abs. 3 lit. a' },
  { key: 'kontaktstelle', label: '2. Name und Kontaktdaten der Anlaufstelle', hinweis: 'Art. 33 Abs. 3 lit. b — in der Regel die oder der DSB' },
  { key: 'folgen', label: '3. Wahrscheinliche Folgen', mehrzeilig: true, hinweis: 'Art. 33 Abs. 3 lit. c' },
  { key: 'massnahmen', label: '4. Ergriffene oder vorgeschlagene Maßnahmen', mehrzeilig: true, hinweis: 'Art. 33 Abs. 3 lit. d' },
  { key: 'meldepflicht_einschaetzung', label: 'Einschätzung zur Meldepflicht nach Art. 33 Abs. 1', mehrzeilig: true, hinweis: 'Entscheidung trifft der Verantwortliche — die Begründung ist zu dokumentieren.' },
  { key: 'benachrichtigung_betroffene', label: 'Benachrichtigung der Betroffenen nach Art. 34 nötig?', mehrzeilig: true },
];

function kiaVorfallFrage(eingabe) {
  const dsb = kiaDsb();
  const anlaufstelle = `Anlaufstelle ist ${dsb.name}${dsb.email ? ` (${dsb.email})` : ''}.`;
  return {
    system: 'Du bist Datenschutzbeauftragter und strukturierst die Schilderung einer Datenschutzverletzung nach Art. 33 Abs. 3 DSGVO. Du erfindest keine Fakten. Was in der Schilderung fehlt, laesst du leer oder benennst es ausdruecklich als offen. Antworte auf Deutsch.',
    user: [`Schilderung des Vorfalls:\n${eingabe}`, '', `Der Verantwortliche ist ${kiaFirmaName()}. ${anlaufstelle}`, '',
      kiaSchluesselListe(KIA_VORFALL_FELDER, 'meldepflicht_einschaetzung wiegt das Risiko für die Rechte und Freiheiten ab und endet mit einer klaren Empfehlung (melden oder nicht melden) samt Begruendung. benachrichtigung_betroffene prueft das hohe Risiko nach Art. 34 Abs. 1 und nennt die Ausnahmen nach Art. 34 Abs. 3, falls einschlaegig.')].join('\n'),
    temperatur: 0.2,
  };
}

// Labelled paragraphs of the accepted values, for the free-text fields that take several.
function kiaAbsaetze(werte, teile) {
  return teile.filter(([key]) => werte[key]).map(([key, titel]) => `${titel}: ${werte[key]}`).join('\n\n');
}

/**
 * The incident drafted from the accepted values, in the fields its editor and documents show:
 * the user's own account as the description, persons and data in the free-text categories,
 * the consequences as the risk assessment, and the contact point, the reporting assessment and
 * the Art. 34 question as labelled paragraphs of the internal note. Both decisions stay open;
 * the clock runs from the beginning of today.
 */
function kiaVorfallEntwurf(werte, eingabe) {
  const w = (key) => werte[key] || '';
  const v = neuerVorfall();
  Object.assign(v, {
    entdeckt_am: today(),
    art: w('art_des_vorfalls'),
    beschreibung: eingabe,
    datenkategorien_frei: kiaAbsaetze(werte, [['kategorien_betroffene', 'Betroffene Personen'], ['kategorien_daten', 'Betroffene Daten']]),
    risiko_bewertung: w('folgen'),
    massnahmen: w('massnahmen'),
    notiz: kiaAbsaetze(werte, [['kontaktstelle', 'Anlaufstelle'], ['meldepflicht_einschaetzung', 'Einschätzung zur Meldepflicht (Art. 33 Abs. 1)'],
      ['benachrichtigung_betroffene', 'Benachrichtigung der Betroffenen (Art. 34)']]),
    ki_entwurf: true,
    ki_erzeugt_am: today(),
  });
  return v;
}

function kiaVorfallMelden() {
  personenEreignisseEnsureSchema();
  let eingabe = '';
  kiaAssistentOeffnen({
    titel: 'Datenpanne strukturiert erfassen',
    hinweis: 'Schildern Sie den Vorfall frei. Der Assistent ordnet die Angaben den fünf Pflichtangaben nach Art. 33 Abs. 3 DSGVO zu. Die Meldefrist beträgt 72 Stunden ab Kenntnisnahme.',
    platzhalter: 'Was ist passiert, wann, wer ist betroffen, was wurde bereits unternommen?',
    beispiel: 'Am 15.07. ging eine E-Mail mit einer Bewerberliste versehentlich an einen externen Verteiler. Betroffen sind rund 40 Personen mit Name, E-Mail und Lebenslauf.',
    felder: KIA_VORFALL_FELDER,
    bauen(text) {
      eingabe = text;
      return kiaVorfallFrage(text);
    },
    uebernehmen(werte) {
      const v = kiaVorfallEntwurf(werte, eingabe);
      return kiaNeuSpeichern(db.vorfaelle, v, 'KI-Assistent: Vorfall strukturiert erfasst',
        'Vorfall angelegt. Meldeentscheidung nach Art. 33 bitte prüfen — Frist 72 Stunden ab Kenntnis.');
    },
  });
}

const KIA_AUSKUNFT_FELDER = [
  { key: 'betroffene_verarbeitungen', label: 'Voraussichtlich berührte Verarbeitungen', mehrzeilig: true, hinweis: 'Gegen das Verzeichnis prüfen und ergänzen.' },
  { key: 'antwortschreiben', label: 'Entwurf des Antwortschreibens', mehrzeilig: true },
  { key: 'offene_punkte', label: 'Vor dem Versand zu klären', mehrzeilig: true },
];

/** The active processing records the access-request assistant may name, one line each. */
function kiaVvzKontext() {
  const text = (w) => (typeof w === 'string' ? w : '');
  return liste(db.verarbeitungen).filter((v) => v.status === 'aktiv').slice(0, 25)
    .map((v) => `- ${text(v.bezeichnung) || 'ohne Bezeichnung'} | Zweck: ${text(v.zweck_beschreibung).slice(0, 120)} | Rechtsgrundlage: ${text(v.rechtsgrundlage) || 'offen'} | Aufbewahrung: ${text(v.loeschfrist_text).slice(0, 80) || 'offen'}`)
    .join('\n');
}

function kiaAuskunftFrage(eingabe) {
  return {
    system: 'Du bist Datenschutzbeauftragter und entwirfst die Antwort auf ein Auskunftsersuchen nach Art. 15 DSGVO. Du stuetzt dich AUSSCHLIESSLICH auf die uebergebenen Verarbeitungstaetigkeiten und erfindest keine weiteren. Der Ton ist sachlich und höflich. Antworte auf Deutsch.',
    user: [`Anliegen:\n${eingabe}`, '', `Verantwortlicher: ${kiaFirmaName()}`, `Ansprechpartner: ${kiaDsb().name}`, '',
      `Aktive Verarbeitungstaetigkeiten aus dem Verzeichnis:\n${kiaVvzKontext() || '(keine erfasst)'}`, '',
      kiaSchluesselListe(KIA_AUSKUNFT_FELDER, 'betroffene_verarbeitungen listet nur Verarbeitungen aus der obigen Liste, die die Person plausibel beruehren. antwortschreiben enthaelt die Pflichtangaben nach Art. 15 Abs. 1 lit. a bis h sowie den Hinweis auf das Beschwerderecht bei der Aufsichtsbehoerde und die Monatsfrist nach Art. 12 Abs. 3. offene_punkte nennt, was vor dem Versand noch geprueft werden muss, insbesondere die Identitaetspruefung nach Art. 12 Abs. 6 und Rechte Dritter nach Art. 15 Abs. 4.')].join('\n'),
    temperatur: 0.3,
  };
}

/** A new request (with the defaults and deadline of any new one) carrying the accepted values. */
function kiaAuskunftEntwurf(werte) {
  const a = neueAnfrage();
  Object.assign(a, {
    art: 'auskunft',
    beschreibung: werte.betroffene_verarbeitungen || '',
    antwort_entwurf: werte.antwortschreiben || '',
    notiz: werte.offene_punkte || '',
    status: 'in_bearbeitung',
    ki_entwurf: true,
    ki_erzeugt_am: today(),
  });
  return a;
}

function kiaAuskunftBeantworten() {
  personenEreignisseEnsureSchema();
  kiaAssistentOeffnen({
    titel: 'Auskunftsersuchen beantworten',
    hinweis: 'Beschreiben Sie, wer Auskunft verlangt und in welcher Beziehung die Person zu Ihnen steht. Der Assistent stellt aus dem Verzeichnis die berührten Verarbeitungen zusammen und entwirft ein Antwortschreiben nach Art. 15 DSGVO.',
    platzhalter: 'Wer fragt an, seit wann besteht welche Beziehung, worauf zielt die Anfrage?',
    beispiel: 'Ein ehemaliger Bewerber aus dem Frühjahr verlangt Auskunft über alle zu ihm gespeicherten Daten.',
    felder: KIA_AUSKUNFT_FELDER,
    bauen: kiaAuskunftFrage,
    uebernehmen: (werte) => kiaNeuSpeichern(db.auskunftsanfragen, kiaAuskunftEntwurf(werte), 'KI-Assistent: Auskunftsersuchen mit Antwortentwurf angelegt',
      'Anfrage angelegt. Identität prüfen und Entwurf vor dem Versand freigeben.'),
  });
}

kiaInit();
