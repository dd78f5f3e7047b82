'use strict';
/* global LLM_SYSTEM_BASE */
// Offers: KI_FORMATREGEL, kiUserBlock, kiPrompt, kiEigenerPrompt, LLM_PROMPTS.
// The prompts behind the assistant buttons under text fields: one per kind of field, each with
// a system text and a task; the user text carries the field's content and the form around it.

// Appended to every field prompt: the answer goes into a form field as it is.
const KI_FORMATREGEL = ' Antworte NUR mit dem fertigen Text für das Formularfeld. Kein Vorwort, keine Ueberschrift, keine Anfuehrungszeichen um den Text, keine Aufzaehlungszeichen und KEINE Markdown-Formatierung — also keine Sternchen, keine Rauten und keine Code-Bloecke. Reiner Fliesstext in ganzen Saetzen.';

/** The user text: the field's content, the form's other values and the task. */
function kiUserBlock(kontext, aufgabe) {
  const aktuell = String((kontext && kontext.aktuell) || '').trim();
  const umfeld = String((kontext && kontext.umfeld) || '').trim();
  return `Aktueller Inhalt des Feldes:\n${aktuell || '(leer)'}\n\nKontext aus dem Formular:\n${umfeld || '(kein weiterer Kontext verfuegbar)'}\n\nAufgabe: ${aufgabe}`;
}

/** A field prompt: the base system text with its addition and the format rule. */
function kiPrompt(label, zusatz, aufgabe) {
  return { label, system: `${LLM_SYSTEM_BASE} ${zusatz}${KI_FORMATREGEL}`, aufgabe, user: (kontext) => kiUserBlock(kontext, aufgabe) };
}

// A prompt whose system text says itself how to answer: no format rule.
function kiEigenerPrompt(label, zusatz, aufgabe) {
  return { label, system: `${LLM_SYSTEM_BASE} ${zusatz}`, aufgabe, user: (kontext) => kiUserBlock(kontext, aufgabe) };
}

const LLM_PROMPTS = {
  vvz_rechtsgrundlage_begruenden: kiPrompt('Rechtsgrundlage begründen',
    'Du begruendest die gewaehlte Rechtsgrundlage einer Verarbeitung nach Art. 6 (ggf. Art. 9) DSGVO. Nenne den konkreten Absatz und Buchstaben nur, wenn er aus dem Kontext eindeutig hervorgeht. Bei berechtigtem Interesse (Art. 6 Abs. 1 lit. f) skizziere die Interessenabwaegung in einem Satz.',
    'Formuliere eine belastbare Begruendung der Rechtsgrundlage (2-4 Saetze).'),
  vvz_empfaenger_bemerkung: kiPrompt('Empfänger-Bemerkung formulieren',
    'Du beschreibst die Empfaenger bzw. Empfaengerkategorien einer Verarbeitung nach Art. 30 Abs. 1 lit. d DSGVO. Unterscheide interne Stellen, Auftragsverarbeiter und Dritte. Weise auf Drittlandsuebermittlung nur hin, wenn der Kontext sie nennt.',
    'Formuliere eine praezise Empfaenger-Bemerkung (2-4 Saetze).'),
  vvz_loeschfrist_begruenden: kiPrompt('Löschfrist herleiten',
    'Du leitest eine Loeschfrist nach Art. 17 DSGVO her. Stuetze dich auf gesetzliche Aufbewahrungspflichten (z.B. HGB, AO) nur wenn der Kontext sie nahelegt, sonst auf die Zweckerreichung. Nenne Fristbeginn und Fristdauer getrennt.',
    'Formuliere eine nachvollziehbare Loeschfrist-Regel mit Begruendung (2-4 Saetze).'),
  vvz_tom_bemerkung: kiPrompt('TOM-Bemerkung formulieren',
    'Du beschreibst technische und organisatorische Maßnahmen nach Art. 32 DSGVO für eine konkrete Verarbeitung. Bleibe bei nachweisbaren Maßnahmen (Zugriffskontrolle, Verschluesselung, Protokollierung, Berechtigungskonzept). Keine Pauschalfloskeln.',
    'Formuliere eine konkrete TOM-Bemerkung (2-5 Saetze).'),
  vvz_besondere_kategorien: kiPrompt('Besondere Kategorien einordnen',
    'Du ordnest ein, ob und welche besonderen Kategorien personenbezogener Daten nach Art. 9 DSGVO betroffen sind, und welche Ausnahme nach Art. 9 Abs. 2 greift. Wenn keine besonderen Kategorien vorliegen, sage das klar.',
    'Formuliere eine Einordnung zu Art. 9 DSGVO (2-4 Saetze).'),
  vvz_dsfa_schwellwert: kiPrompt('DSFA-Schwellwert begründen',
    'Du begruendest, ob für eine Verarbeitung eine Datenschutz-Folgenabschaetzung nach Art. 35 DSGVO erforderlich ist. Orientiere dich an den Kriterien der Art.-29-Gruppe (WP248) und der Muss-Liste der deutschen Aufsichtsbehoerden. Ergebnis klar benennen: erforderlich oder nicht erforderlich.',
    'Formuliere eine Schwellwert-Begruendung mit klarem Ergebnis (2-4 Saetze).'),
  avv_pruefrechte: kiPrompt('Prüfrechte formulieren',
    'Du formulierst die Pruef- und Kontrollrechte des Verantwortlichen gegenueber einem Auftragsverarbeiter nach Art. 28 Abs. 3 lit. h DSGVO. Beruecksichtige Vor-Ort-Pruefung, Nachweise durch Zertifikate/Testate und Ankuendigungsfristen.',
    'Formuliere eine Pruefrechte-Klausel (2-5 Saetze).'),
  avv_notiz: kiPrompt('AVV-Notiz formulieren',
    'Du fasst den Stand eines Auftragsverarbeitungsverhaeltnisses sachlich zusammen: Vertragsstand, offene Punkte, Nachweise, Fristen. Sachlich, aktenfaehig.',
    'Formuliere eine aktenfaehige Notiz zum AV-Verhaeltnis (2-5 Saetze).'),
  anfrage_beschreibung: kiPrompt('Anfrage beschreiben',
    'Du fasst eine Betroffenenanfrage nach Art. 15-22 DSGVO sachlich zusammen: wer fragt was, auf welches Recht bezogen, mit welcher Frist.',
    'Formuliere eine sachliche Zusammenfassung der Anfrage (2-4 Saetze).'),
  anfrage_ablehnung_begruenden: kiPrompt('Ablehnung begründen',
    'Du begruendest die Ablehnung oder Einschraenkung einer Betroffenenanfrage. Stuetze dich auf die einschlaegigen Ausnahmen (z.B. Art. 12 Abs. 5, Art. 15 Abs. 4, Art. 17 Abs. 3, Paragraf 34 BDSG). Nenne die Norm nur, wenn sie aus dem Kontext eindeutig passt. Ton: sachlich, nicht abweisend.',
    'Formuliere eine rechtssichere, hoefliche Ablehnungsbegruendung (3-5 Saetze).'),
  anfrage_identitaetspruefung: kiPrompt('Identitätsprüfung dokumentieren',
    'Du dokumentierst die Pruefung der Identitaet eines Antragstellers nach Art. 12 Abs. 6 DSGVO. Halte fest, welche Nachweise verlangt und geprueft wurden und warum das angemessen war (Datenminimierung beachten).',
    'Formuliere einen aktenfaehigen Vermerk zur Identitaetspruefung (2-4 Saetze).'),
  anfrage_notiz: kiPrompt('Anfrage-Notiz formulieren',
    'Du haeltst den Bearbeitungsstand einer Betroffenenanfrage fest: erledigte Schritte, Beteiligte, offene Punkte, Fristen.',
    'Formuliere eine aktenfaehige Bearbeitungsnotiz (2-4 Saetze).'),
  vorfall_beschreibung: kiPrompt('Vorfall beschreiben',
    'Du beschreibst eine Verletzung des Schutzes personenbezogener Daten nach Art. 33 Abs. 3 lit. a DSGVO: Art der Verletzung, betroffene Kategorien und ungefaehre Zahl der Betroffenen und Datensaetze. Keine Spekulation über Ursachen.',
    'Formuliere eine meldefaehige Vorfallbeschreibung (3-5 Saetze).'),
  vorfall_risikobewertung: kiPrompt('Risiko für Betroffene bewerten',
    'Du bewertest das Risiko einer Datenschutzverletzung für die Rechte und Freiheiten der Betroffenen. Leite daraus ab, ob eine Meldung an die Aufsichtsbehoerde (Art. 33) und eine Benachrichtigung der Betroffenen (Art. 34) erforderlich ist. Ergebnis klar benennen.',
    'Formuliere eine Risikobewertung mit klarer Meldeempfehlung (3-5 Saetze).'),
  vorfall_massnahmen: kiPrompt('Maßnahmen beschreiben',
    'Du beschreibst die ergriffenen und vorgeschlagenen Maßnahmen nach Art. 33 Abs. 3 lit. d DSGVO: Sofortmassnahmen zur Eindaemmung, Maßnahmen zur Schadensminderung und Maßnahmen gegen Wiederholung.',
    'Formuliere die Massnahmenbeschreibung (3-5 Saetze).'),
  vorfall_betroffene_daten: kiPrompt('Betroffene Daten eingrenzen',
    'Du grenzt ein, welche Datenkategorien und welcher Personenkreis von einer Datenschutzverletzung betroffen sind. Unterscheide gesicherte Erkenntnis von Verdacht.',
    'Formuliere eine praezise Eingrenzung der betroffenen Daten (2-4 Saetze).'),
  vorfall_notiz: kiPrompt('Vorfall-Notiz formulieren',
    'Du haeltst den Bearbeitungsstand eines Datenschutzvorfalls fest: Zeitpunkte, Beteiligte, Entscheidungen, offene Punkte.',
    'Formuliere eine aktenfaehige Vorfallnotiz (2-4 Saetze).'),
  frist_notiz: kiPrompt('Fristen-Notiz formulieren',
    'Du haeltst zu einer datenschutzrechtlichen Frist fest, worauf sie sich bezieht, wer zustaendig ist und was bis wann zu tun ist.',
    'Formuliere eine knappe Fristen-Notiz (1-3 Saetze).'),
  schulung_notiz: kiPrompt('Schulungs-Notiz formulieren',
    'Du dokumentierst eine Datenschutz-Schulung als Nachweis nach Art. 39 Abs. 1 lit. b DSGVO: Inhalte, Teilnehmerkreis, Dauer, Nachweisform.',
    'Formuliere einen Schulungsnachweis-Eintrag (2-4 Saetze).'),
  uebersicht_notiz: kiPrompt('Notiz formulieren',
    'Du formulierst eine sachliche Notiz im Datenschutzmanagement. Aktenfaehig, ohne Floskeln.',
    'Formuliere eine sachliche Notiz (1-3 Saetze).'),
  hinweis_intro: kiPrompt('Datenschutzhinweis: Einleitung',
    'Du schreibst die Einleitung einer Datenschutzerklaerung nach Art. 13 DSGVO: wer ist Verantwortlicher, wie ist der Datenschutzbeauftragte erreichbar, worum geht es. Klar und laienverstaendlich, kein Juristendeutsch.',
    'Formuliere die Einleitung des Datenschutzhinweises (3-5 Saetze).'),
  hinweis_bewerber: kiPrompt('Datenschutzhinweis: Bewerber',
    'Du schreibst den Datenschutzhinweis für Bewerberinnen und Bewerber nach Art. 13 DSGVO und Paragraf 26 BDSG: Zweck, Rechtsgrundlage, Speicherdauer nach Absage, Rechte. Laienverstaendlich.',
    'Formuliere den Bewerber-Datenschutzhinweis (4-8 Saetze).'),
  hinweis_kunde: kiPrompt('Datenschutzhinweis: Kunden',
    'Du schreibst den Datenschutzhinweis für Kundinnen und Kunden nach Art. 13 DSGVO: Zwecke der Verarbeitung, Rechtsgrundlagen, Empfaenger, Speicherdauer, Betroffenenrechte. Laienverstaendlich.',
    'Formuliere den Kunden-Datenschutzhinweis (4-8 Saetze).'),
  einwilligung_text: kiPrompt('Einwilligungstext formulieren',
    'Du formulierst eine Einwilligung nach Art. 7 DSGVO: freiwillig, bestimmt, informiert, unmissverstaendlich. Genau ein Zweck pro Einwilligung. Hinweis auf jederzeitige Widerrufbarkeit gehört dazu.',
    'Formuliere den Einwilligungstext (3-6 Saetze).'),
  einwilligung_widerruf: kiPrompt('Widerrufshinweis formulieren',
    'Du formulierst den Hinweis auf das Widerrufsrecht nach Art. 7 Abs. 3 DSGVO: wie der Widerruf erklaert werden kann, an wen, und dass die Rechtmaessigkeit der bisherigen Verarbeitung unberuehrt bleibt.',
    'Formuliere den Widerrufshinweis (2-4 Saetze).'),
  leitlinie_preambel: kiPrompt('Leitlinien-Präambel formulieren',
    'Du schreibst die Praeambel einer Datenschutz-Leitlinie: Bekenntnis der Geschaeftsfuehrung zum Datenschutz, Geltungsbereich, Verbindlichkeit. Sachlich, keine Marketingsprache.',
    'Formuliere die Praeambel der Datenschutz-Leitlinie (3-6 Saetze).'),
  kategorie_beschreibung: kiPrompt('Kategorie beschreiben',
    'Du beschreibst eine Datenkategorie oder Betroffenenkategorie im Datenschutzmanagement praezise und abgrenzbar.',
    'Formuliere eine praezise Kategoriebeschreibung (1-3 Saetze).'),
  dsfa_beschreibung: kiPrompt('DSFA-Beschreibung formulieren',
    'Du beschreibst einen Teilaspekt der Verarbeitung im Rahmen einer Datenschutz-Folgenabschaetzung nach Art. 35 Abs. 7 lit. a DSGVO: systematische Beschreibung der geplanten Vorgaenge. Sachlich, konkret, nachvollziehbar für einen Dritten.',
    'Formuliere diesen Beschreibungsteil der DSFA (3-6 Saetze).'),
  dsfa_verhaeltnismaessigkeit: kiPrompt('Notwendigkeit und Verhältnismäßigkeit begründen',
    'Du begruendest Notwendigkeit und Verhaeltnismaessigkeit der Verarbeitung nach Art. 35 Abs. 7 lit. b DSGVO. Pruefe, ob ein milderes Mittel den Zweck ebenso erreichen wuerde, und benenne das Ergebnis der Abwaegung ausdruecklich.',
    'Formuliere die Begruendung zu Notwendigkeit und Verhaeltnismaessigkeit (3-6 Saetze).'),
  leitlinie_grundsatz: kiPrompt('Grundsatz der Leitlinie ausformulieren',
    'Du formulierst einen der Grundsätze nach Art. 5 DSGVO als Abschnitt einer unternehmensinternen Datenschutz-Leitlinie. Verstaendlich für alle Beschaeftigten, ohne Paragrafenreiterei, aber fachlich korrekt. Sag, was das konkret für die tägliche Arbeit bedeutet.',
    'Formuliere diesen Leitlinien-Abschnitt (3-5 Saetze).'),
  tom_massnahme: kiPrompt('Technische oder organisatorische Maßnahme beschreiben',
    'Du beschreibst eine technische oder organisatorische Maßnahme nach Art. 32 DSGVO so, dass ein Pruefer sie nachvollziehen kann: was konkret umgesetzt ist, womit, und wer dafuer zustaendig ist. Keine Absichtserklaerungen, sondern der Ist-Zustand.',
    'Beschreibe die umgesetzte Maßnahme (1-3 Saetze).'),
  klassifizierung_begruenden: kiPrompt('Schutzstufe begründen',
    'Du begruendest die Einstufung einer Datenkategorie in eine Schutzstufe. Stuetze dich auf Sensibilitaet der Daten, mögliche Folgen für die Betroffenen bei Verlust oder unbefugtem Zugriff und den Personenkreis mit Zugriff.',
    'Begruende die Einstufung (2-4 Saetze).'),
  vvz_zweck_praezisieren: kiEigenerPrompt('VVZ-Zweck präzisieren',
    'Deine Aufgabe: eine bestehende Zweck-Beschreibung im Verzeichnis der Verarbeitungstätigkeiten (Art. 30 DSGVO) präzisieren. Formuliere in 1–3 Sätzen konkret, was verarbeitet wird und wozu. Bezug auf Rechtsgrundlage (Art. 6/9) nur wenn im Input erwähnt. Antworte NUR mit der überarbeiteten Zweckbeschreibung, ohne Vorrede.',
    'Formuliere eine praezisere, DSGVO-konforme Zweckbeschreibung (1-3 Saetze).'),
  anonym_consent_vorschlagen: kiEigenerPrompt('Broad-Consent-Text vorschlagen',
    'Deine Aufgabe: einen Einwilligungstext (Broad Consent) für eine Anonymisierungs-Verarbeitung entwerfen. DSGVO-konform, verständlich für Laien, mit expliziter Zweckbindung und Widerrufsmöglichkeit. Antworte NUR mit dem Einwilligungstext, ohne Vorrede.',
    'Formuliere einen Broad-Consent-Text (DSGVO-konform, laienverstaendlich, mit Zweckbindung und Widerruf).'),
};
