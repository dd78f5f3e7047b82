'use strict';
/* global ADV_PRUEFPUNKTE, alsText, currentEditor, db, istObjekt, kiaAssistentOeffnen,
   kiaBestandSpeichern, kiaFirmaName, kiaSchluesselListe, kiaWertText, liste, LOESCH_TRIGGER,
   loeschregelEffective, MASSNAHMEN_KATALOG, RISIKO_SKALA_AW, RISIKO_SKALA_WS, toast, today,
   VVZ_DATENKATEGORIEN, vvzLabel, vvzRechtsgrundlageText */
// Offers: kiaOffenerDatensatz, kiaAnhaengen, kiaBlockUeberschrift, kiaBlockText, kiaSkalenwert,
//   kiaSkalaText, kiaAusschnitt, kiaNichtErfasst, kiaVvzAngaben, KIA_AV_FELDER, kiaAvFrage,
//   kiaAvUebernehmen, kiaAvVertragEntwerfen, KIA_DSFA_FELDER, kiaDsfaFrage, kiaMassnahmenSchluessel,
//   kiaDsfaUebernehmen, kiaDsfaVorschlag, KIA_LOESCH_FELDER, kiaLoeschRegelZeilen, kiaLoeschFrage,
//   kiaLoeschUebernehmen, kiaLoeschfristBegruenden.
// The assistants that complete the record open in its editor: a processor's contract contents,
// an impact assessment's risks and a record's retention period. Nothing a person entered is
// overwritten: texts are appended, single fields filled only when empty, flags only set.

/** The record open in the editor of `type`, looked up anew in `db[sammlung]`; null otherwise. */
function kiaOffenerDatensatz(type, sammlung) {
  if (!currentEditor || currentEditor.type !== type) return null;
  return liste(db[sammlung]).find((x) => x.id === currentEditor.id) || null;
}

/** `neu` below `alt`, a blank line between; either alone when the other is empty. */
function kiaAnhaengen(alt, neu) {
  const a = alsText(alt).trim();
  const n = alsText(neu).trim();
  if (!n) return a;
  return a ? `${a}\n\n${n}` : n;
}

function kiaBlockUeberschrift() {
  return `KI-Entwurf vom ${today()}, fachlich zu prüfen:`;
}

/** A dated block of the labelled values that are not empty; "" when none is. */
function kiaBlockText(ueberschrift, paare) {
  const teile = paare.filter(([, wert]) => alsText(wert).trim() !== '').map(([label, wert]) => `${label}:\n${alsText(wert).trim()}`);
  return teile.length ? `${ueberschrift}\n\n${teile.join('\n\n')}` : '';
}

/**
 * A proposed scale value: the one whole number of the answer, at most 5; 0 ("not set") for
 * none, for several ("2-3", "3 von 5") and below 1, so that no value nobody proposed lands in
 * the matrix.
 */
function kiaSkalenwert(wert) {
  const zahlen = kiaWertText(wert).match(/\d+/g) || [];
  if (zahlen.length !== 1) return 0;
  const n = Number(zahlen[0]);
  return n < 1 ? 0 : Math.min(n, 5);
}

function kiaSkalaText(skala) {
  return skala.map((s) => `${s.n} = ${s.kurz}: ${s.text}`).join('\n');
}

// The beginning of a stored text, for a prompt line.
function kiaAusschnitt(wert, laenge) {
  return alsText(wert).trim().slice(0, laenge);
}

// A prompt line's value, or the mark that the record has none.
function kiaNichtErfasst(...teile) {
  return teile.map((t) => alsText(t).trim()).filter(Boolean).join('; ') || '(nicht erfasst)';
}

// What the record of processing says about its legal basis, data and persons, for a prompt.
function kiaVvzAngaben(v) {
  const kategorien = (Array.isArray(v.datenkategorien_keys) ? v.datenkategorien_keys : []).map((k) => vvzLabel(VVZ_DATENKATEGORIEN, k));
  const betroffene = Array.isArray(v.betroffene) ? v.betroffene.filter((b) => typeof b === 'string') : [];
  return {
    rechtsgrundlage: kiaNichtErfasst(vvzRechtsgrundlageText(v)),
    daten: kiaNichtErfasst(kategorien.join(', '), v.datenkategorien_freitext),
    betroffene: kiaNichtErfasst(betroffene.join(', '), v.personenkategorien_freitext),
  };
}

/* ------------------------------------------------------------------ Processor contract */

const KIA_AV_FELDER = [
  { key: 'gegenstand', label: 'Gegenstand des Vertrages', mehrzeilig: true, hinweis: 'Art. 28 Abs. 3 Satz 1' },
  { key: 'art_zweck', label: 'Art und Zweck der Verarbeitung', mehrzeilig: true, hinweis: 'Art. 28 Abs. 3 Satz 1' },
  { key: 'datenkategorien', label: 'Art der personenbezogenen Daten', mehrzeilig: true },
  { key: 'betroffene', label: 'Kategorien betroffener Personen', mehrzeilig: true },
  { key: 'dauer', label: 'Dauer der Verarbeitung' },
  { key: 'unterauftragsverarbeiter', label: 'Unterauftragsverarbeiter', mehrzeilig: true, hinweis: 'Art. 28 Abs. 2 und Abs. 4 — Genehmigung und Weitergabe der Pflichten' },
  { key: 'drittland', label: 'Übermittlung in ein Drittland?', hinweis: 'ja oder nein — bei ja ist eine Grundlage nach Kapitel V nötig.' },
  { key: 'drittland_laender', label: 'Betroffene Drittländer' },
  { key: 'pruefrechte', label: 'Kontroll- und Prüfrechte', mehrzeilig: true, hinweis: 'Art. 28 Abs. 3 lit. h' },
  { key: 'pflichtinhalte', label: 'Checkliste der Pflichtinhalte nach Art. 28 Abs. 3', mehrzeilig: true, hinweis: 'Am Vertragstext abarbeiten und die Prüfpunkte im Reiter Vertrag setzen.' },
];

function kiaAvFrage(eingabe, a) {
  const zeilen = ['Dienstleister und Leistung:', eingabe, '', `Verantwortlicher: ${kiaFirmaName()}`];
  if (alsText(a.name).trim()) zeilen.push(`Im Datensatz erfasster Auftragsverarbeiter: ${alsText(a.name).trim()}`);
  if (alsText(a.anschrift).trim()) zeilen.push(`Anschrift: ${alsText(a.anschrift).trim()}`);
  const kategorien = VVZ_DATENKATEGORIEN.slice(0, 40).map((k) => k.label || k.key);
  if (kategorien.length) zeilen.push('', `Verfügbare Datenkategorien (bevorzugt verwenden): ${kategorien.join(', ')}`);
  if (ADV_PRUEFPUNKTE.length) {
    zeilen.push('', 'Diese Prüfpunkte führt das Programm für Art. 28 DSGVO:',
      ...ADV_PRUEFPUNKTE.map((pp) => `- ${pp.text}${pp.rechtsbezug && pp.rechtsbezug !== '—' ? ` [${pp.rechtsbezug}]` : ''}`));
  }
  zeilen.push(kiaSchluesselListe(KIA_AV_FELDER, 'drittland ist genau ja oder nein. drittland_laender bleibt leer, wenn drittland nein ist. unterauftragsverarbeiter nennt die Genehmigungspflicht nach Art. 28 Abs. 2 und die Weitergabe derselben Pflichten nach Art. 28 Abs. 4, ohne konkrete Unternehmen zu erfinden. pflichtinhalte ist eine Aufzählung mit einem Punkt je Pflichtinhalt aus Art. 28 Abs. 3 lit. a bis h, jeweils mit dem Vermerk, ob er sich aus der Beschreibung ableiten lässt oder am Vertragstext zu prüfen ist. Verwende dabei keine Sternchen und keine Rauten, nur Zeilenumbrüche und Bindestriche.'));
  return {
    system: 'Du bist Datenschutzbeauftragter und entwirfst die Pflichtinhalte eines Auftragsverarbeitungsvertrages nach Art. 28 Abs. 3 DSGVO. Du erfindest keine Vertragsklauseln und keine Zusicherungen des Dienstleisters. Was aus der Beschreibung nicht hervorgeht, lässt du leer oder benennst es ausdrücklich als offen. Antworte auf Deutsch.',
    user: zeilen.join('\n'),
    temperatur: 0.2,
  };
}

// The proposal into the processor: a dated block in the note, audit rights only into an empty
// field, the third-country flag only ever set. The check points are the user's to set.
function kiaAvUebernehmen(a, w) {
  a.notiz = kiaAnhaengen(a.notiz, kiaBlockText(kiaBlockUeberschrift(), [
    ['Gegenstand des Vertrages (Art. 28 Abs. 3 Satz 1)', w.gegenstand], ['Art und Zweck der Verarbeitung', w.art_zweck],
    ['Art der personenbezogenen Daten', w.datenkategorien], ['Kategorien betroffener Personen', w.betroffene],
    ['Dauer der Verarbeitung', w.dauer], ['Unterauftragsverarbeiter (Art. 28 Abs. 2 und 4)', w.unterauftragsverarbeiter],
    ['Pflichtinhalte nach Art. 28 Abs. 3 — am Vertragstext abzuarbeiten', w.pflichtinhalte]]));
  if (alsText(w.pruefrechte).trim() && !alsText(a.pruefrechte).trim()) a.pruefrechte = w.pruefrechte;
  if (alsText(w.drittland).trim().toLowerCase() === 'ja') {
    a.drittland = true;
    if (alsText(w.drittland_laender).trim() && !alsText(a.drittland_laender).trim()) a.drittland_laender = w.drittland_laender;
  }
}

function kiaAvVertragEntwerfen() {
  const offen = kiaOffenerDatensatz('av', 'avs');
  if (!offen) {
    toast('Bitte zuerst einen AV-Vertrag öffnen.', true);
    return;
  }
  kiaAssistentOeffnen({
    titel: 'AV-Vertrag aus Kurzbeschreibung entwerfen',
    hinweis: 'Nennen Sie Dienstleister und Leistung. Der Assistent schlägt daraus die Pflichtinhalte nach Art. 28 Abs. 3 DSGVO vor und stellt eine Checkliste zusammen, die Sie am Vertragstext abarbeiten.',
    eingabeLabel: 'Dienstleister und Leistung',
    platzhalter: 'Wer erbringt welche Leistung, mit welchen Daten, über welchen Zeitraum?',
    beispiel: 'DATEV eG führt die Lohn- und Gehaltsabrechnung für unsere 40 Beschäftigten; Vertrag läuft unbefristet, Rechenzentrum in Nürnberg.',
    mindestlaenge: 15,
    felder: KIA_AV_FELDER,
    bauen: (eingabe) => kiaAvFrage(eingabe, kiaOffenerDatensatz('av', 'avs') || offen),
    uebernehmen(werte) {
      const a = kiaOffenerDatensatz('av', 'avs');
      if (!a) return toast('Der AV-Vertrag ist nicht mehr geöffnet. Nichts übernommen.', true);
      return kiaBestandSpeichern(a, () => kiaAvUebernehmen(a, werte), 'KI-Assistent: Pflichtinhalte nach Art. 28 als Entwurf ergänzt',
        () => 'Entwurf in die Notiz übernommen. Prüfpunkte nach Art. 28 bitte am Vertragstext setzen.');
    },
  });
}

/* ------------------------------------------------------------------ Impact assessment risks */

const KIA_DSFA_FELDER = [1, 2, 3].flatMap((n) => [
  { key: `risiko_${n}_beschreibung`, label: `Risiko ${n} — Beschreibung`, mehrzeilig: true },
  { key: `risiko_${n}_w`, label: `Risiko ${n} — Eintrittswahrscheinlichkeit (1 bis 5)` },
  { key: `risiko_${n}_s`, label: `Risiko ${n} — Schwere (1 bis 5)` },
]).concat([
  { key: 'abhilfemassnahmen', label: 'Abhilfemaßnahmen (Schlüssel aus dem Katalog)', mehrzeilig: true, hinweis: 'Nur Schlüssel, die es im Maßnahmen-Katalog gibt, werden übernommen.' },
  { key: 'notwendigkeit_rechtsgrundlage', label: 'Rechtsgrundlage', mehrzeilig: true, hinweis: 'Art. 35 Abs. 7 lit. b' },
  { key: 'notwendigkeit_zweckbindung', label: 'Notwendigkeit und Verhältnismäßigkeit', mehrzeilig: true, hinweis: 'Art. 35 Abs. 7 lit. b' },
  { key: 'notwendigkeit_minimierung', label: 'Datenminimierung', mehrzeilig: true, hinweis: 'Art. 5 Abs. 1 lit. c' },
]);

function kiaDsfaFrage(eingabe, v) {
  const angaben = kiaVvzAngaben(v);
  const zeilen = ['Verarbeitung aus dem Verzeichnis:',
    `- Bezeichnung: ${alsText(v.bezeichnung).trim() || '(ohne Bezeichnung)'}`,
    `- Zweck: ${kiaAusschnitt(v.zweck_beschreibung, 600) || '(nicht erfasst)'}`,
    `- Rechtsgrundlage: ${angaben.rechtsgrundlage}`,
    `- Datenkategorien: ${angaben.daten}`,
    `- Betroffene: ${angaben.betroffene}`,
    `- Empfänger: ${kiaAusschnitt(v.empfaenger_bemerkung, 300) || '(nicht erfasst)'}`,
    `- Aufbewahrung: ${kiaAusschnitt(v.loeschfrist_text, 300) || '(nicht erfasst)'}`,
    `- Besondere Kategorien: ${kiaAusschnitt(v.besondere_kategorien_bemerkung, 300) || '(kein Vermerk)'}`];
  if (eingabe) zeilen.push('', 'Ergänzende Hinweise des Anwenders:', eingabe);
  zeilen.push('', 'Eintrittswahrscheinlichkeit — verbindliche Skala:', RISIKO_SKALA_WS.length ? kiaSkalaText(RISIKO_SKALA_WS) : '1 bis 5');
  zeilen.push('', 'Schwere — verbindliche Skala:', RISIKO_SKALA_AW.length ? kiaSkalaText(RISIKO_SKALA_AW) : '1 bis 5');
  if (MASSNAHMEN_KATALOG.length) zeilen.push('', 'Maßnahmen-Katalog (nur diese Schlüssel sind zulässig):', ...MASSNAHMEN_KATALOG.map((m) => `${m.id} = ${m.cat}: ${m.txt}`));
  zeilen.push(kiaSchluesselListe(KIA_DSFA_FELDER, 'Jede Risikobeschreibung nennt in zwei bis vier Sätzen, welcher Nachteil welchen Betroffenen droht und wodurch. Die Werte für w und s sind ganze Zahlen von 1 bis 5 nach den obigen Skalen, als Ziffer ohne Text. abhilfemassnahmen ist eine mit Komma getrennte Liste von Schlüsseln aus dem Katalog, ohne Erläuterung. notwendigkeit_zweckbindung begründet nach Art. 35 Abs. 7 lit. b, warum die Verarbeitung zur Zweckerreichung notwendig und gegenüber dem Eingriff in die Rechte der Betroffenen verhältnismäßig ist, und nennt die geprüfte mildere Alternative.'));
  return {
    system: 'Du bist Datenschutzbeauftragter und entwirfst die Risikobetrachtung einer Datenschutz-Folgenabschätzung nach Art. 35 DSGVO. Du beziehst dich auf die Rechte und Freiheiten natürlicher Personen, bleibst konkret und erfindest keine technischen Gegebenheiten. Antworte auf Deutsch.',
    user: zeilen.join('\n'),
    temperatur: 0.2,
  };
}

/** The proposed remedy keys: those of the catalogue, and how many were not. */
function kiaMassnahmenSchluessel(text) {
  const teile = alsText(text).split(/[,;\n\r]+/).map((t) => t.trim()).filter(Boolean);
  const bekannt = teile.filter((k) => MASSNAHMEN_KATALOG.some((m) => m.id === k));
  return { bekannt, unbekannt: teile.length - bekannt.length };
}

// The proposal into the assessment: its record, up to three new risks to be rated, the remedies
// of the catalogue it lacks, and the necessity texts appended. Returns the toast.
function kiaDsfaUebernehmen(d, werte, verarbeitungId) {
  const v = liste(db.verarbeitungen).find((x) => x.id === verarbeitungId);
  d.verarbeitung_id = verarbeitungId;
  if (!alsText(d.titel).trim()) d.titel = `DSFA: ${(v && alsText(v.bezeichnung).trim()) || verarbeitungId}`;
  if (!Array.isArray(d.risiken)) d.risiken = [];
  const zeit = Date.now();
  let risiken = 0;
  for (const n of [1, 2, 3]) {
    const beschreibung = alsText(werte[`risiko_${n}_beschreibung`]).trim();
    if (!beschreibung) continue;
    d.risiken.push({ id: `r-ki-${zeit}-${n}`, beschreibung, w_vor: kiaSkalenwert(werte[`risiko_${n}_w`]), s_vor: kiaSkalenwert(werte[`risiko_${n}_s`]),
      w_nach: 0, s_nach: 0, massnahmen_ids: [], ki_entwurf: true });
    risiken += 1;
  }
  if (!Array.isArray(d.massnahmen)) d.massnahmen = [];
  const { bekannt, unbekannt } = kiaMassnahmenSchluessel(werte.abhilfemassnahmen);
  let massnahmen = 0;
  for (const key of bekannt) {
    if (d.massnahmen.includes(key)) continue;
    d.massnahmen.push(key);
    massnahmen += 1;
  }
  if (!istObjekt(d.notwendigkeit)) d.notwendigkeit = {};
  for (const [feld, ziel] of [['notwendigkeit_rechtsgrundlage', 'rechtsgrundlage'], ['notwendigkeit_zweckbindung', 'zweckbindung'], ['notwendigkeit_minimierung', 'minimierung']]) {
    if (alsText(werte[feld]).trim()) d.notwendigkeit[ziel] = kiaAnhaengen(d.notwendigkeit[ziel], werte[feld]);
  }
  return `${risiken} Risiko(en) und ${massnahmen} Maßnahme(n) übernommen.${unbekannt ? ` ${unbekannt} unbekannte(r) Maßnahmenschlüssel verworfen.` : ''} Bewertung nach Maßnahmen bitte selbst setzen.`;
}

function kiaDsfaVorschlag() {
  const offen = kiaOffenerDatensatz('dsfa', 'dsfa');
  if (!offen) {
    toast('Bitte zuerst eine DSFA öffnen.', true);
    return;
  }
  const optionen = liste(db.verarbeitungen).map((v) => ({
    wert: v.id, text: `${alsText(v.bezeichnung).trim() || v.id}${alsText(v.status) ? ` (${alsText(v.status)})` : ''}`,
  }));
  kiaAssistentOeffnen({
    titel: 'DSFA-Vorschlag aus einer Verarbeitung',
    hinweis: 'Wählen Sie die Verarbeitung aus dem Verzeichnis. Der Assistent schlägt Risiken mit Bewertung, Abhilfemaßnahmen aus dem Katalog und die Begründung nach Art. 35 Abs. 7 vor.',
    eingabeLabel: 'Ergänzende Hinweise (optional)',
    platzhalter: 'Was ist an dieser Verarbeitung besonders — Technik, Umfang, Beteiligte, bekannte Vorfälle?',
    beispiel: 'Die Sichtung der Bewerbungen wird durch ein Punktesystem vorsortiert; die Endauswahl trifft ein Mensch.',
    mindestlaenge: 0,
    auswahl: {
      label: 'Verarbeitung aus dem Verzeichnis', optionen, vorbelegt: alsText(offen.verarbeitung_id),
      leerHinweis: 'Im Verzeichnis ist noch keine Verarbeitung erfasst. Bitte zuerst eine anlegen.', fehlerText: 'Bitte eine Verarbeitung aus dem Verzeichnis wählen.',
    },
    felder: KIA_DSFA_FELDER,
    bauen: (eingabe, id) => kiaDsfaFrage(eingabe, liste(db.verarbeitungen).find((v) => v.id === id) || {}),
    uebernehmen(werte, id) {
      const d = kiaOffenerDatensatz('dsfa', 'dsfa');
      if (!d) return toast('Die DSFA ist nicht mehr geöffnet. Nichts übernommen.', true);
      return kiaBestandSpeichern(d, () => kiaDsfaUebernehmen(d, werte, id), 'KI-Assistent: Risiken und Begründung nach Art. 35 als Entwurf ergänzt', (meldung) => meldung);
    },
  });
}

/* ------------------------------------------------------------------ Retention period */

const KIA_LOESCH_FELDER = [
  { key: 'frist', label: 'Aufbewahrungsfrist' },
  { key: 'startzeitpunkt', label: 'Beginn der Frist', hinweis: 'z. B. Ende des Geschäftsjahres, Vertragsende, Ausscheiden' },
  { key: 'rechtsgrundlage_aufbewahrung', label: 'Rechtsgrundlage der Aufbewahrung', hinweis: 'z. B. § 147 Abs. 1 AO, § 257 Abs. 4 HGB, § 26 BDSG — oder ausdrücklich: keine, dann gilt Art. 17 DSGVO' },
  { key: 'begruendung', label: 'Begründung der Frist', mehrzeilig: true },
  { key: 'loeschverfahren', label: 'Löschverfahren' },
  { key: 'pruefhinweis', label: 'Vor der Übernahme zu prüfen', mehrzeilig: true },
];

/** The record's assigned rules that the deletion concept knows, one line each. */
function kiaLoeschRegelZeilen(v) {
  return (Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys : []).map((key) => loeschregelEffective(key)).filter(Boolean)
    .map((r) => `- ${r.datenart}: ${r.jahre} Jahre, Beginn ${vvzLabel(LOESCH_TRIGGER, r.trigger)}, Grundlage ${r.rechtsgrundlage}`);
}

function kiaLoeschFrage(eingabe, v) {
  const angaben = kiaVvzAngaben(v);
  const zeilen = ['Verarbeitung:',
    `- Bezeichnung: ${alsText(v.bezeichnung).trim() || '(ohne Bezeichnung)'}`,
    `- Fachbereich: ${kiaAusschnitt(v.fachbereich, 200) || '(nicht erfasst)'}`,
    `- Zweck: ${kiaAusschnitt(v.zweck_beschreibung, 600) || '(nicht erfasst)'}`,
    `- Rechtsgrundlage der Verarbeitung: ${angaben.rechtsgrundlage}`,
    `- Datenkategorien: ${angaben.daten}`,
    `- Betroffene: ${angaben.betroffene}`,
    `- bisheriger Freitext zur Löschfrist: ${kiaAusschnitt(v.loeschfrist_text, 400) || '(leer)'}`];
  const regeln = kiaLoeschRegelZeilen(v);
  if (regeln.length) zeilen.push('', 'Schon zugewiesene Regeln aus dem Löschkonzept (nicht widersprechen):', ...regeln);
  if (eingabe) zeilen.push('', 'Ergänzende Hinweise des Anwenders:', eingabe);
  zeilen.push(kiaSchluesselListe(KIA_LOESCH_FELDER, 'frist nennt eine Dauer in Jahren oder Monaten, sonst den Wortlaut kein Aufbewahrungsbedarf. rechtsgrundlage_aufbewahrung nennt Paragraph, Absatz und Gesetz — etwa § 147 Abs. 1 AO oder § 257 Abs. 4 HGB — oder ausdrücklich, dass keine Aufbewahrungspflicht besteht und deshalb Art. 17 Abs. 1 DSGVO greift. begruendung erklärt in zwei bis vier Sätzen, warum diese Frist zur Zweckerreichung nötig ist und ab wann sie läuft. pruefhinweis nennt, was der Verantwortliche vor der Übernahme selbst prüfen muss, insbesondere abweichende Branchenvorgaben und laufende Rechtsstreitigkeiten.'));
  return {
    system: 'Du bist Datenschutzbeauftragter und begründest die Aufbewahrungsfrist einer Verarbeitungstätigkeit. Du nennst Paragraphen nur, wenn du sie sicher zuordnen kannst, und erfindest keine Fristen. Wo keine Aufbewahrungspflicht besteht, sagst du das ausdrücklich und verweist auf Art. 17 DSGVO. Antworte auf Deutsch.',
    user: zeilen.join('\n'),
    temperatur: 0.2,
  };
}

function kiaLoeschUebernehmen(v, w) {
  v.loeschfrist_text = kiaAnhaengen(v.loeschfrist_text, kiaBlockText(kiaBlockUeberschrift(), [
    ['Aufbewahrungsfrist', w.frist], ['Beginn der Frist', w.startzeitpunkt], ['Rechtsgrundlage der Aufbewahrung', w.rechtsgrundlage_aufbewahrung],
    ['Begründung', w.begruendung], ['Löschverfahren', w.loeschverfahren], ['Vor der Freigabe zu prüfen', w.pruefhinweis]]));
}

function kiaLoeschfristBegruenden() {
  const offen = kiaOffenerDatensatz('verarbeitung', 'verarbeitungen');
  if (!offen) {
    toast('Bitte zuerst eine Verarbeitung öffnen.', true);
    return;
  }
  kiaAssistentOeffnen({
    titel: 'Löschfrist begründen',
    hinweis: 'Der Assistent leitet aus dieser Verarbeitung eine Aufbewahrungsfrist her und benennt die Rechtsgrundlage der Aufbewahrung. Ohne eine solche Pflicht gilt Art. 17 DSGVO: löschen, sobald der Zweck entfallen ist.',
    eingabeLabel: 'Ergänzende Hinweise (optional)',
    platzhalter: 'Welche Unterlagen entstehen dabei, gibt es steuerliche oder handelsrechtliche Bezüge, laufen Verträge nach?',
    beispiel: 'Es entstehen Lohnkonten und Entgeltnachweise; die Unterlagen gehen in die Buchführung ein.',
    mindestlaenge: 0,
    felder: KIA_LOESCH_FELDER,
    bauen: (eingabe) => kiaLoeschFrage(eingabe, kiaOffenerDatensatz('verarbeitung', 'verarbeitungen') || offen),
    uebernehmen(werte) {
      const v = kiaOffenerDatensatz('verarbeitung', 'verarbeitungen');
      if (!v) return toast('Die Verarbeitung ist nicht mehr geöffnet. Nichts übernommen.', true);
      return kiaBestandSpeichern(v, () => kiaLoeschUebernehmen(v, werte), 'KI-Assistent: Löschfrist begründet (Entwurf)',
        () => 'Begründung in den Freitext zur Löschfrist übernommen. Passende Regel aus dem Löschkonzept bitte zusätzlich zuweisen.');
    },
  });
}
