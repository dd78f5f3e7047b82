'use strict';
/* global aktionenAnmelden, alsText, db, dialogSchliessen, dialogZeigen, dsfaPflichtig, gefuellt,
   html, kiAffordance, kiDatenziel, leer, liste, listenSeite, llmChat, TOM_KATALOG, TOM_KATEGORIEN,
   tomEffective, tomGesamtScore, vvzSensibel, weitereTreffer */
// Offers: KIA_PRUEFUNGEN, KIA_PRUEF_ANKER, kiaNichtLeer, KIA_VVZ_PFLICHTANGABEN,
//   kiaAktiveVerarbeitungen, kiaPruefungVvz, KIA_DSFA_INDIZIEN, kiaPruefungDsfa, KIA_TOM_ZEILEN,
//   kiaPruefungTom, kiaPruefDialog, kiaPruefSchliessen, kiaPruefTabelle,
//   kiaBereichspruefungOeffnen, kiaBefundText, kiaEinordnen.
// Checks of a whole area by fixed rules: completeness of the records, probable need for impact
// assessments, gaps in the measures. They need no model; the model may only comment on the
// findings afterwards. Nothing is stored.

const KIA_PRUEFUNGEN = {
  vvz: () => kiaPruefungVvz(),
  dsfa: () => kiaPruefungDsfa(),
  tom: () => kiaPruefungTom(),
};

// The check buttons: after these elements, whether or not a model is configured.
const KIA_PRUEF_ANKER = [
  { key: 'vvz', anker: 'btnNeueVerarbeitung', label: 'Verzeichnis prüfen' },
  { key: 'dsfa', anker: 'btnNeueDsfa', label: 'DSFA-Bedarf prüfen' },
  { key: 'tom', anker: 'kiaAnkerTom', label: 'TOM-Lücken prüfen' },
];

// A stored list with at least one entry.
const kiaNichtLeer = (v) => Array.isArray(v) && v.length > 0;

// The mandatory items of a record, with the older fields that still count.
const KIA_VVZ_PFLICHTANGABEN = [
  ['Bezeichnung', 'Art. 30 Abs. 1', (v) => gefuellt(v.bezeichnung)],
  ['Zweck', 'Art. 30 Abs. 1 lit. b', (v) => gefuellt(v.zweck_beschreibung) || gefuellt(v.zweck)],
  ['Rechtsgrundlage', 'Art. 6 DSGVO', (v) => kiaNichtLeer(v.rechtsgrundlage_keys) || gefuellt(v.rechtsgrundlage_erlaeuterung) || gefuellt(v.rechtsgrundlage_text)],
  ['Betroffene', 'Art. 30 Abs. 1 lit. c', (v) => kiaNichtLeer(v.betroffene)],
  ['Datenkategorien', 'Art. 30 Abs. 1 lit. c', (v) => kiaNichtLeer(v.datenkategorien_keys)],
  ['Empfänger', 'Art. 30 Abs. 1 lit. d', (v) => gefuellt(v.empfaenger_bemerkung) || gefuellt(v.empfaenger)],
  ['Löschfrist', 'Art. 30 Abs. 1 lit. f', (v) => gefuellt(v.loeschfrist_text) || kiaNichtLeer(v.loeschregel_keys) || gefuellt(v.aufbewahrung)],
];

function kiaAktiveVerarbeitungen() {
  return liste(db.verarbeitungen).filter((v) => v.status === 'aktiv');
}

function kiaPruefungVvz() {
  const aktiv = kiaAktiveVerarbeitungen();
  const zeilen = [];
  for (const v of aktiv) {
    const fehlend = KIA_VVZ_PFLICHTANGABEN.filter(([, , da]) => !da(v)).map(([label, norm]) => `${label} (${norm})`);
    if (fehlend.length === 0) continue;
    const objekt = gefuellt(v.bezeichnung) ? alsText(v.bezeichnung).trim() : `Verarbeitung ${gefuellt(v.nummer) ? alsText(v.nummer) : v.id}`;
    zeilen.push({ objekt, id: v.id, fehlend, anzahl: fehlend.length });
  }
  let fazit = `${zeilen.length} von ${aktiv.length} Verarbeitung(en) haben Lücken bei den Pflichtangaben.`;
  if (aktiv.length === 0) fazit = 'Es sind keine aktiven Verarbeitungen erfasst. Ein Verzeichnis ist nach Art. 30 aber verpflichtend.';
  else if (zeilen.length === 0) fazit = 'Alle aktiven Verarbeitungen enthalten die geprüften Pflichtangaben.';
  return { titel: 'Vollständigkeit des Verarbeitungsverzeichnisses', norm: 'Art. 30 DSGVO', geprueft: `${aktiv.length} aktive Verarbeitung(en)`, zeilen, fazit };
}

// The hints of a likely impact assessment, read from a record's words and marks.
const KIA_DSFA_INDIZIEN = [
  ['systematische Bewertung oder Profiling (lit. a)', (text) => /scoring|bewertung|profil|automatisch.{0,20}entscheid|bonitaet/.test(text)],
  ['systematische Überwachung (lit. c)', (text) => /video|ueberwach|überwach|kamera|tracking|standort|telemetri/.test(text)],
  // A sensitive category chosen from the catalogue counts as much as one named in words.
  ['besondere Datenkategorien nach Art. 9 oder 10 (lit. b)', (text, v) => /gesundheit|krank|religion|gewerkschaft|biometri|genetisch|sexual|herkunft|strafe/.test(text) || vvzSensibel(v)],
  ['besondere Kategorien im Verzeichnis vermerkt (lit. b)', (text, v) => gefuellt(v.besondere_kategorien_bemerkung)],
  ['im Verzeichnis als DSFA-pflichtig markiert', (text, v) => dsfaPflichtig(v)],
];

function kiaPruefungDsfa() {
  const aktiv = kiaAktiveVerarbeitungen();
  const mitDsfa = new Set(liste(db.dsfa).map((d) => d.verarbeitung_id).filter((id) => !leer(id)));
  const zeilen = [];
  for (const v of aktiv) {
    const zweck = gefuellt(v.zweck_beschreibung) ? v.zweck_beschreibung : v.zweck;
    const text = [v.bezeichnung, zweck, v.besondere_kategorien_bemerkung, v.datenkategorien_freitext].map(alsText).join(' ').toLowerCase();
    const indizien = KIA_DSFA_INDIZIEN.filter(([, trifft]) => trifft(text, v)).map(([label]) => label);
    if (indizien.length === 0) continue;
    const objekt = gefuellt(v.bezeichnung) ? alsText(v.bezeichnung).trim() : v.id;
    zeilen.push(mitDsfa.has(v.id) ? { objekt, id: v.id, fehlend: ['DSFA liegt vor — Aktualität prüfen'], anzahl: 0, erledigt: true }
      : { objekt, id: v.id, fehlend: indizien, anzahl: indizien.length, erledigt: false });
  }
  const offen = zeilen.filter((z) => !z.erledigt).length;
  const fazit = offen === 0 ? 'Es wurden keine Verarbeitungen ohne DSFA gefunden, die die Kriterien erkennbar erfuellen.'
    : `Bei ${offen} Verarbeitung(en) liegen Indizien für eine DSFA-Pflicht vor, ohne dass eine DSFA dokumentiert ist. Die Indizien sind Stichworte aus der Beschreibung und ersetzen keine Prüfung im Einzelfall.`;
  return { titel: 'Wahrscheinlicher DSFA-Bedarf', norm: 'Art. 35 Abs. 3 DSGVO', geprueft: `${aktiv.length} aktive Verarbeitung(en)`, zeilen, fazit };
}

const KIA_TOM_ZEILEN = 40;

function kiaPruefungTom() {
  const titel = 'Lücken bei den technischen und organisatorischen Maßnahmen';
  if (TOM_KATALOG.length === 0) {
    return { titel, norm: 'Art. 32 DSGVO', geprueft: 'kein TOM-Katalog geladen', zeilen: [], fazit: 'Es konnte kein TOM-Katalog ausgewertet werden.' };
  }
  // Open is anything not recorded as complete or not applicable, an unknown status included.
  const offen = TOM_KATALOG.filter((m) => !['vollstaendig', 'na'].includes(tomEffective(m.key).status));
  const zeilen = offen.slice(0, KIA_TOM_ZEILEN).map((m) => {
    const kategorie = TOM_KATEGORIEN.find((k) => k.key === m.kategorie);
    return { objekt: m.name || m.key, id: m.key, fehlend: [`${kategorie ? kategorie.label : 'Maßnahme'} nicht vollständig als umgesetzt dokumentiert`], anzahl: 1 };
  });
  const score = tomGesamtScore();
  const ende = score.total > 0 ? ` (Reifegrad ${score.pct} Prozent).` : '.';
  const fazit = offen.length === 0 ? `Alle Maßnahmen des Katalogs sind als umgesetzt dokumentiert${ende}`
    : `${offen.length} Maßnahme(n) sind nicht als umgesetzt dokumentiert${ende}${offen.length > KIA_TOM_ZEILEN ? ' Angezeigt werden die ersten 40.' : ''}`;
  return { titel, norm: 'Art. 32 DSGVO', geprueft: `${TOM_KATALOG.length} Maßnahme(n) im Katalog`, zeilen, fazit };
}

/* ------------------------------------------------------------------ The result dialog */

// The open result and the number of its classification request (a later answer is dropped).
const kiaPruefDialog = { ergebnis: null, lauf: 0 };

function kiaPruefSchliessen() {
  kiaPruefDialog.ergebnis = null;
  kiaPruefDialog.lauf += 1;
  dialogSchliessen('kiaPruefDialog');
}

// The findings, a page of rows at a time: a large register may have a thousand.
function kiaPruefTabelle(e) {
  if (e.zeilen.length === 0) return html`<p>Keine Befunde.</p>`;
  const neuZeichnen = () => {
    const el = document.getElementById('kiaPruefTabelle');
    if (el && kiaPruefDialog.ergebnis === e) el.innerHTML = String(kiaPruefTabelle(e));
  };
  return html`<div class="table-wrap"><table class="tbl kia-pruef-tabelle"><thead><tr><th>Gegenstand</th><th>Befund</th></tr></thead>
    <tbody>${listenSeite('kiaPruefWeitere', e.zeilen, { neuZeichnen }).map((z) => html`<tr><td>${z.objekt}</td><td>${z.fehlend.map((f, i) => html`${i > 0 && html`<br>`}• ${f}`)}</td></tr>`)}</tbody></table></div>
    ${weitereTreffer('kiaPruefWeitere', e.zeilen.length, '')}`;
}

function kiaBereichspruefungOeffnen(key) {
  if (!Object.hasOwn(KIA_PRUEFUNGEN, key)) return;
  const e = KIA_PRUEFUNGEN[key]();
  kiaPruefDialog.ergebnis = e;
  kiaPruefDialog.lauf += 1;
  dialogZeigen('kiaPruefDialog', e.titel, html`<p class="note">${e.norm} · geprüft: ${e.geprueft}</p>
    <div class="alert alert-info" id="kiaPruefFazit">${e.fazit}</div><div id="kiaPruefTabelle">${kiaPruefTabelle(e)}</div><div id="kiaEinordnung"></div>`,
  html`<button type="button" class="btn" data-aktion="kia.pruefSchliessen">Schließen</button>${kiAffordance(html`<button type="button" class="btn btn-primary" id="kiaEinordnen" data-aktion="kia.einordnen">Einordnung durch die KI</button>`)}`,
  { klasse: 'kia-pruef-modal', schliessen: kiaPruefSchliessen });
}

/** The findings as the model reads them: the first 25 rows, one line each. */
function kiaBefundText(e) {
  return e.zeilen.slice(0, 25).map((z) => `- ${z.objekt}: ${z.fehlend.join('; ')}`).join('\n');
}

async function kiaEinordnen() {
  const e = kiaPruefDialog.ergebnis;
  const bereich = document.getElementById('kiaEinordnung');
  if (!e || !bereich) return;
  const lauf = kiaPruefDialog.lauf;
  const ziel = kiDatenziel();
  bereich.innerHTML = String(html`<p class="note">${ziel ? `Die Befunde werden an ${ziel} gesendet und dort eingeordnet …` : 'Das lokale Modell ordnet die Befunde ein …'}</p>`);
  const r = await llmChat({
    system: 'Du bist Datenschutzbeauftragter. Du ordnest eine bereits durchgefuehrte, regelbasierte Pruefung fachlich ein. Du erfindest keine zusätzlichen Befunde und wiederholst die Liste nicht. Antworte auf Deutsch, hoechstens 200 Woerter.',
    user: `Pruefung: ${e.titel} (${e.norm})\nErgebnis: ${e.fazit}\n\nBefunde:\n${kiaBefundText(e) || '(keine)'}\n\nOrdne ein: Wie dringend ist das, in welcher Reihenfolge sollte vorgegangen werden, und welches Risiko besteht bei Untaetigkeit?`,
    temperature: 0.3,
  });
  if (lauf !== kiaPruefDialog.lauf || !bereich.isConnected) return;
  bereich.innerHTML = String(r.error ? html`<p class="val-crit" id="kiaEinordnungFehler">Einordnung nicht möglich: ${r.error}</p>`
    : html`<div class="alert alert-warn kia-einordnung"><b>Einordnung (KI-Entwurf, fachlich zu prüfen):</b><p>${alsText(r.text)}</p></div>`);
}

aktionenAnmelden('kia', {
  pruefen: (el) => kiaBereichspruefungOeffnen(el.dataset.pruefung),
  pruefSchliessen: () => kiaPruefSchliessen(),
  einordnen: () => kiaEinordnen(),
});
