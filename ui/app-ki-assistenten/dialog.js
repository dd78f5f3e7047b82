'use strict';
/* global aktionenAnmelden, dialogSchliessen, dialogZeigen, fehlerText, hostHttpAbbrechen, html,
   KIA_ASSISTENTEN, KIA_PRUEF_ANKER, kiaDatenweg, kiaFunktion, kiaJsonAufruf, kiaTicket, kiaWertText, kiVerfuegbar, nachSeitenaenderung,
   render, saveDb, toast, today */
// Offers: kiaDialog, kiaLaufNummer, kiaMitStandard, kiaAssistentOeffnen, kiaSchliessen, kiaZeigen,
//   kiaAnsichtEingabe, kiaAnsichtWarten, kiaAnsichtFehler, kiaAnsichtErgebnis, kiaErzeugen,
//   kiaUebernehmen, kiaNeuSpeichern, kiaBestandSpeichern, kiaKnopf, kiaDecorate, kiaBeobachter,
//   kiaInit.
// The assistant dialog with its views, and the buttons placed after their anchors.

/* ------------------------------------------------------------------ The dialog */

// The open dialog: its assistant, the description typed, the chosen record, the proposal and
// the number of its request (an answer for an earlier number is discarded).
let kiaDialog = null;
let kiaLaufNummer = 0;

function kiaMitStandard(beschreibung) {
  const auswahl = beschreibung.auswahl ? {
    leerHinweis: 'Es steht kein passender Datensatz zur Verfügung.', fehlerText: 'Bitte einen Datensatz auswählen.', optionen: [], vorbelegt: '',
    ...beschreibung.auswahl,
  } : null;
  const mindestlaenge = Number.isFinite(beschreibung.mindestlaenge) ? beschreibung.mindestlaenge : 15;
  return { eingabeLabel: 'Ihre Beschreibung', platzhalter: '', beispiel: '', hinweis: '', ...beschreibung, mindestlaenge, auswahl };
}

/** Opens the dialog of an assistant (see KIA_ASSISTENTEN and the three assistants below). */
function kiaAssistentOeffnen(beschreibung) {
  if (!kiVerfuegbar()) {
    toast('Kein KI-Provider konfiguriert.', true);
    return;
  }
  kiaSchliessen();
  const a = kiaMitStandard(beschreibung);
  kiaDialog = { a, eingabe: '', auswahlWert: a.auswahl ? String(a.auswahl.vorbelegt || '') : '', gemerkteAuswahl: '', vorschlag: null, lauf: 0 };
  kiaAnsichtEingabe();
}

function kiaSchliessen() {
  if (kiaDialog && kiaDialog.lauf) hostHttpAbbrechen(kiaTicket());
  if (kiaDialog) dialogSchliessen('kiaDialog');
  kiaDialog = null;
}

// Each view of the assistant is the same dialog drawn anew: Escape still cancels, and closing
// gives the focus back to the button that opened the assistant.
function kiaZeigen(inhalt, knoepfe, fokus) {
  const { a } = kiaDialog;
  kiaDialog.huelle = dialogZeigen('kiaDialog', a.titel, html`${a.hinweis && html`<p class="note">${a.hinweis}</p>`}${inhalt}`, knoepfe,
    { klasse: 'kia-modal', schliessen: kiaSchliessen });
  const el = fokus && kiaDialog.huelle.querySelector(fokus);
  if (el) el.focus();
}

function kiaAnsichtEingabe() {
  const { a, eingabe, auswahlWert } = kiaDialog;
  const w = a.auswahl;
  const auswahl = w && (w.optionen.length === 0 ? html`<p class="note" id="kiaAuswahlLeer">${w.leerHinweis}</p>`
    : html`<label class="field">${w.label}<select id="kiaAuswahl"><option value="">— bitte wählen —</option>${w.optionen.map((o) => html`<option value="${o.wert}"${String(o.wert) === auswahlWert ? ' selected' : ''}>${o.text}</option>`)}</select></label>`);
  const { vorab } = kiaDatenweg();
  kiaZeigen(html`${auswahl}<label class="field">${a.eingabeLabel}<textarea id="kiaEingabe" rows="5"${a.platzhalter && html` placeholder="${a.platzhalter}"`}>${eingabe}</textarea></label>
    ${a.beispiel && html`<p class="note small kia-beispiel">Beispiel: ${a.beispiel}</p>`}${vorab && html`<div class="alert alert-warn" id="kiaDatenweg">${vorab}</div>`}`,
  html`<button type="button" class="btn" data-aktion="kia.schliessen">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="kiaErzeugen" data-aktion="kia.erzeugen">Vorschlag erzeugen</button>`, '#kiaEingabe');
}

function kiaAnsichtWarten() {
  const { arbeitet, hinweis } = kiaDatenweg();
  kiaZeigen(html`<div class="kia-warten" id="kiaWarten"><p><b>${arbeitet}</b> ${hinweis}</p>
    <p class="note">Je nach Rechner dauert das einige Sekunden bis wenige Minuten.</p></div>`,
  html`<button type="button" class="btn" data-aktion="kia.schliessen">Abbrechen</button>`, '[data-aktion="kia.schliessen"]');
}

function kiaAnsichtFehler(text) {
  kiaZeigen(html`<p class="kia-fehler" id="kiaFehler">${text}</p>`,
    html`<button type="button" class="btn" data-aktion="kia.schliessen">Schließen</button>
    <button type="button" class="btn btn-primary" data-aktion="kia.zurueck">Erneut versuchen</button>`, '[data-aktion="kia.zurueck"]');
}

function kiaAnsichtErgebnis() {
  const { a, vorschlag } = kiaDialog;
  const zeilen = a.felder.map((f) => {
    const wert = vorschlag[f.key];
    const an = wert.trim() !== '';
    // The check box's label names the field; the value field below it needs a name of its own.
    const name = `Vorschlag: ${f.label}`;
    const editor = f.mehrzeilig ? html`<textarea rows="3" data-kia-wert="${f.key}" data-eingabe="kia.wert" aria-label="${name}">${wert}</textarea>`
      : html`<input type="text" data-kia-wert="${f.key}" data-eingabe="kia.wert" aria-label="${name}" value="${wert}">`;
    return html`<div class="kia-feld"><label class="check-row"><input type="checkbox" data-kia-feld="${f.key}"${an ? ' checked' : ''}><span>${f.label}</span></label>
      ${editor}${!an && html`<span class="field-hint kia-leer">Kein Vorschlag — bitte selbst ausfüllen.</span>`}${f.hinweis && html`<span class="field-hint">${f.hinweis}</span>`}</div>`;
  });
  kiaZeigen(html`<div class="alert alert-warn kia-entwurf"><b>Entwurf.</b> Die Vorschläge stammen von einem KI-Modell und sind fachlich zu prüfen. Insbesondere die Rechtsgrundlage ist keine Rechtsberatung. Wählen Sie ab, was nicht passt.</div>
    <div class="kia-felder">${zeilen}</div><p class="kia-fehler" id="kiaUebernahmeFehler" hidden></p>`,
  html`<button type="button" class="btn" data-aktion="kia.schliessen">Verwerfen</button><button type="button" class="btn" data-aktion="kia.zurueck">Zurück</button>
    <button type="button" class="btn btn-primary" id="kiaUebernehmen" data-aktion="kia.uebernehmen">Ausgewählte übernehmen</button>`);
}

async function kiaErzeugen() {
  const d = kiaDialog;
  const feld = d.huelle.querySelector('#kiaEingabe');
  d.eingabe = feld ? feld.value : d.eingabe;
  const eingabe = d.eingabe.trim();
  if (d.a.mindestlaenge > 0 && eingabe.length < d.a.mindestlaenge) {
    toast('Bitte beschreiben Sie den Sachverhalt etwas ausführlicher.', true);
    return;
  }
  if (d.a.auswahl) {
    const wahl = d.huelle.querySelector('#kiaAuswahl');
    d.auswahlWert = wahl ? wahl.value : '';
    if (!d.auswahlWert) {
      toast(d.a.auswahl.fehlerText, true);
      return;
    }
  }
  d.gemerkteAuswahl = d.auswahlWert;
  kiaLaufNummer += 1;
  d.lauf = kiaLaufNummer;
  kiaAnsichtWarten();
  let ergebnis;
  try {
    const frage = d.a.bauen(eingabe, d.gemerkteAuswahl);
    ergebnis = await kiaJsonAufruf(frage.system, frage.user, frage.temperatur);
  } catch (e) {
    ergebnis = { daten: null, fehler: fehlerText(e) };
  }
  // Closed, or started again, meanwhile: this answer is no longer wanted.
  if (kiaDialog !== d || d.lauf !== kiaLaufNummer) return;
  if (!ergebnis.daten) {
    kiaAnsichtFehler(ergebnis.fehler || 'Unbekannter Fehler.');
    return;
  }
  d.vorschlag = Object.fromEntries(d.a.felder.map((f) => [f.key, kiaWertText(ergebnis.daten[f.key])]));
  kiaAnsichtErgebnis();
}

async function kiaUebernehmen() {
  const d = kiaDialog;
  const werte = {};
  for (const box of d.huelle.querySelectorAll('[data-kia-feld]')) {
    if (!box.checked) continue;
    const editor = d.huelle.querySelector(`[data-kia-wert="${box.dataset.kiaFeld}"]`);
    werte[box.dataset.kiaFeld] = editor ? editor.value.trim() : '';
  }
  if (Object.keys(werte).length === 0) {
    toast('Es ist nichts ausgewählt.', true);
    return;
  }
  const knopf = d.huelle.querySelector('#kiaUebernehmen');
  knopf.disabled = true;
  try {
    await d.a.uebernehmen(werte, d.gemerkteAuswahl);
  } catch (e) {
    const text = `Übernahme fehlgeschlagen: ${fehlerText(e)}`;
    toast(text, true);
    if (kiaDialog === d) {
      const zeile = d.huelle.querySelector('#kiaUebernahmeFehler');
      zeile.textContent = text;
      zeile.hidden = false;
      knopf.disabled = false;
    }
    return;
  }
  if (kiaDialog === d) kiaSchliessen();
}

/**
 * The end of every take-over: the new record is saved with the assistant's audit text; when
 * the save is refused or fails, the record is taken out again and the reason thrown, so that
 * the dialog stays open and nothing half-done remains in memory.
 */
async function kiaNeuSpeichern(sammlung, satz, audit, meldung) {
  if (!sammlung.includes(satz)) sammlung.push(satz);
  try {
    await saveDb(audit, { still: true, ablehnenWerfen: true });
  } catch (e) {
    const i = sammlung.indexOf(satz);
    if (i >= 0) sammlung.splice(i, 1);
    throw e;
  }
  toast(meldung);
  render();
}

/**
 * The end of a take-over into a record that exists: `aendern` changes it (and returns what the
 * notice `meldung` needs), the record is marked as drafted, and the save carries the
 * assistant's audit text. When the save is refused or fails, the record gets its content from
 * before back and the reason is thrown, so that the dialog stays open and nothing of the
 * proposal goes out later under another note.
 */
async function kiaBestandSpeichern(satz, aendern, audit, meldung) {
  const vorher = JSON.parse(JSON.stringify(satz));
  const ergebnis = aendern();
  satz.ki_entwurf = true;
  satz.ki_erzeugt_am = today();
  try {
    await saveDb(audit, { still: true, ablehnenWerfen: true });
  } catch (e) {
    for (const key of Object.keys(satz)) delete satz[key];
    Object.assign(satz, vorher);
    throw e;
  }
  toast(meldung(ergebnis));
  render();
}

aktionenAnmelden('kia', {
  starten(el) {
    const eintrag = KIA_ASSISTENTEN.find((e) => e.key === el.dataset.kia);
    const fn = eintrag && kiaFunktion(eintrag);
    if (fn) fn();
  },
  schliessen: () => kiaSchliessen(),
  erzeugen: () => kiaErzeugen(),
  zurueck() {
    kiaAnsichtEingabe();
  },
  uebernehmen: () => kiaUebernehmen(),
  // Typing into a row that had no proposal takes it in.
  wert(el) {
    const zeile = el.closest('.kia-feld');
    const box = zeile && zeile.querySelector('[data-kia-feld]');
    if (box && !box.checked && zeile.querySelector('.kia-leer') && el.value.trim() !== '') box.checked = true;
  },
});

/* ------------------------------------------------------------------ Buttons after their anchors */

function kiaKnopf(id, klasse, daten, text) {
  const knopf = document.createElement('button');
  knopf.type = 'button';
  knopf.className = klasse;
  knopf.id = id;
  Object.assign(knopf.dataset, daten);
  knopf.textContent = text;
  return knopf;
}

/**
 * Places the buttons after their anchors below `root`, each once: the area checks always, the
 * assistants only while a model is configured. Where both share an anchor, the check comes
 * first.
 */
function kiaDecorate(root = document) {
  for (const eintrag of KIA_PRUEF_ANKER) {
    const anker = root.querySelector(`#${eintrag.anker}`);
    if (!anker || document.getElementById(`kiaPruef_${eintrag.key}`)) continue;
    anker.after(kiaKnopf(`kiaPruef_${eintrag.key}`, 'kia-pruef-btn', { aktion: 'kia.pruefen', pruefung: eintrag.key }, `🔍 ${eintrag.label}`));
  }
  if (!kiVerfuegbar()) return;
  for (const eintrag of KIA_ASSISTENTEN) {
    const anker = root.querySelector(`#${eintrag.anker}`);
    if (!anker || document.getElementById(`kiaBtn_${eintrag.key}`) || !kiaFunktion(eintrag)) continue;
    const pruefung = KIA_PRUEF_ANKER.find((p) => p.anker === eintrag.anker);
    const pruefKnopf = pruefung && document.getElementById(`kiaPruef_${pruefung.key}`);
    (pruefKnopf && pruefKnopf.previousElementSibling === anker ? pruefKnopf : anker)
      .after(kiaKnopf(`kiaBtn_${eintrag.key}`, 'kia-btn', { aktion: 'kia.starten', kia: eintrag.key }, `✨ ${eintrag.label}`));
  }
}

let kiaBeobachter = null;

/** Decorates now and, 90 ms after the page's elements last changed, again; once. */
function kiaInit() {
  if (kiaBeobachter) return;
  kiaBeobachter = nachSeitenaenderung(() => kiaDecorate(document), 90);
  kiaDecorate(document);
}
