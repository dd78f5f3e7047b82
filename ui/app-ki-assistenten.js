'use strict';
/* global LLM_OLLAMA_BASIS, VVZ_DATENKATEGORIEN, aktionenAnmelden, db, emptyVerarbeitung, fehlerText, html, istObjekt,
   kiVerfuegbar, liste, llmChat, llmProviderInfo, llmSettingsGet, neueAnfrage, neuerVorfall,
   personenEreignisseEnsureSchema, render, saveDb, toast, today */
// Offers: KIA_FORMATREGEL_JSON, KIA_ZWEITER_VERSUCH, KIA_KEIN_JSON, KIA_ASSISTENTEN, kiaFunktion,
//   kiaJsonSchaelen, kiaChat, kiaJsonAufruf, kiaWertText, kiaSchluesselListe, kiaLokalerHost,
//   kiaDatenweg, kiaDialog, kiaLaufNummer, kiaMitStandard, kiaAssistentOeffnen, kiaSchliessen,
//   kiaZeigen, kiaAnsichtEingabe, kiaAnsichtWarten, kiaAnsichtFehler, kiaAnsichtErgebnis,
//   kiaErzeugen, kiaUebernehmen, kiaNeuSpeichern, kiaDecorate, kiaBeobachter, kiaInit,
//   kiaFirmaName, kiaDsb, KIA_VVZ_FELDER, kiaVvzFrage, kiaVvzEntwurf, kiaVerarbeitungAnlegen,
//   KIA_VORFALL_FELDER, kiaVorfallFrage, kiaAbsaetze, kiaVorfallEntwurf, kiaVorfallMelden,
//   KIA_AUSKUNFT_FELDER, kiaVvzKontext, kiaAuskunftFrage, kiaAuskunftEntwurf,
//   kiaAuskunftBeantworten.
// Form assistants: a whole record drafted by the language model from a few sentences. The
// model must answer with one JSON object; the user sees every proposed value, may untick and
// edit it, and only ticked values are written. What the model returns is untrusted text: it
// reaches the dialog as escaped values and the records as plain strings.

const KIA_FORMATREGEL_JSON = '\n\nAntworte AUSSCHLIESSLICH mit einem gültigen JSON-Objekt. Kein Vorwort, kein Nachwort, keine Code-Bloecke, keine Erklärung und KEINE Markdown-Formatierung.';
const KIA_ZWEITER_VERSUCH = 'WICHTIG: Die vorherige Antwort war kein gueltiges JSON. Gib NUR das JSON-Objekt aus.';
const KIA_KEIN_JSON = 'Das Modell hat kein verwertbares JSON geliefert. Bitte erneut versuchen oder die Angaben praeziser formulieren.';

/**
 * The assistant buttons: key, the element they stand after, label and the function they start.
 * Functions are looked up by name when the buttons are placed, so an assistant whose code has
 * not landed yet shows no button.
 */
const KIA_ASSISTENTEN = [
  { key: 'verarbeitung', anker: 'btnNeueVerarbeitung', label: 'Mit KI anlegen', funktion: 'kiaVerarbeitungAnlegen' },
  { key: 'vorfall', anker: 'btnNeuerVorfall', label: 'Mit KI erfassen', funktion: 'kiaVorfallMelden' },
  { key: 'auskunft', anker: 'btnNeueAnfrage', label: 'Mit KI entwerfen', funktion: 'kiaAuskunftBeantworten' },
  { key: 'avvertrag', anker: 'kiaAnkerAv', label: 'AV-Vertrag entwerfen', funktion: 'kiaAvVertragEntwerfen' },
  { key: 'dsfavorschlag', anker: 'kiaAnkerDsfa', label: 'DSFA-Vorschlag', funktion: 'kiaDsfaVorschlag' },
  { key: 'loeschfrist', anker: 'kiaAnkerLoeschfrist', label: 'Löschfrist begründen', funktion: 'kiaLoeschfristBegruenden' },
];

function kiaFunktion(eintrag) {
  const fn = window[eintrag.funktion];
  return typeof fn === 'function' ? fn : null;
}

/* ------------------------------------------------------------------ The JSON call */

/** The JSON object in a model answer (inside the first fenced block, if any), or null. */
function kiaJsonSchaelen(text) {
  let t = String(text === undefined || text === null ? '' : text).trim();
  if (!t) return null;
  const block = /```(?:json)?([\s\S]*?)```/i.exec(t);
  if (block) t = block[1].trim();
  const anfang = t.indexOf('{');
  const ende = t.lastIndexOf('}');
  if (anfang < 0 || ende < anfang) return null;
  try {
    const daten = JSON.parse(t.slice(anfang, ende + 1));
    return istObjekt(daten) ? daten : null;
  } catch {
    return null;
  }
}

async function kiaChat(frage) {
  try {
    return await llmChat(frage);
  } catch (e) {
    return { text: '', error: fehlerText(e) };
  }
}

/**
 * One assistant request: the object the model answered with, after at most one second
 * attempt. Resolves { daten, fehler }, exactly one of them set.
 */
async function kiaJsonAufruf(system, user, temperatur) {
  const systemText = `${system}${KIA_FORMATREGEL_JSON}`;
  const erste = await kiaChat({ system: systemText, user, temperature: typeof temperatur === 'number' ? temperatur : 0.2 });
  if (erste.error) return { daten: null, fehler: erste.error };
  let daten = kiaJsonSchaelen(erste.text);
  if (daten) return { daten, fehler: null };
  const zweite = await kiaChat({ system: systemText, user: `${user}\n\n${KIA_ZWEITER_VERSUCH}`, temperature: 0.1 });
  if (zweite.error) return { daten: null, fehler: zweite.error };
  daten = kiaJsonSchaelen(zweite.text);
  return daten ? { daten, fehler: null } : { daten: null, fehler: KIA_KEIN_JSON };
}

/** A proposed value as text: lists joined by ", ", objects as "key: value", yes/no in German. */
function kiaWertText(wert) {
  if (wert === undefined || wert === null) return '';
  if (typeof wert === 'string') return wert;
  if (typeof wert === 'boolean') return wert ? 'ja' : 'nein';
  if (Array.isArray(wert)) return wert.map(kiaWertText).filter((t) => t.trim() !== '').join(', ');
  if (istObjekt(wert)) return Object.entries(wert).map(([k, w]) => `${k}: ${kiaWertText(w)}`).join('; ');
  return String(wert);
}

/** The closing lines of every assistant's user text: the keys to fill, then its rules. */
function kiaSchluesselListe(felder, regeln) {
  const leerObjekt = Object.fromEntries(felder.map((f) => [f.key, '']));
  return `Gib ein JSON-Objekt mit genau diesen Schlüsseln zurück:\n${JSON.stringify(leerObjekt, null, 2)}\n\nRegeln: ${regeln}`;
}

/* ------------------------------------------------------------------ Where the data go */

function kiaLokalerHost(endpoint) {
  try {
    return ['127.0.0.1', 'localhost', '[::1]'].includes(new URL(endpoint).hostname);
  } catch {
    return false;
  }
}

/**
 * What the dialog says about the model and the way the description takes: only a model on this
 * machine keeps the data here; a cloud service or another server receives the description.
 */
function kiaDatenweg() {
  const s = llmSettingsGet();
  const info = llmProviderInfo(s.provider);
  const endpoint = s.endpoint || info.endpoint_default || LLM_OLLAMA_BASIS;
  if (s.provider === 'ollama' && kiaLokalerHost(endpoint)) {
    return { arbeitet: 'Das lokale Modell arbeitet.', hinweis: 'Die Daten verlassen Ihren Rechner nicht.', vorab: '' };
  }
  let ziel = info.label;
  if (s.provider === 'ollama') {
    try {
      ziel = `den Server ${new URL(endpoint).host}`;
    } catch {
      ziel = 'den eingestellten Server';
    }
  }
  return {
    arbeitet: s.provider === 'mistral' ? 'Das Modell des Cloud-Dienstes arbeitet.' : 'Das Modell arbeitet.',
    hinweis: `Ihre Beschreibung wurde an ${ziel} gesendet.`,
    vorab: `Beim Erzeugen wird Ihre Beschreibung an ${ziel} gesendet. Geben Sie nur an, was dieser Dienst erhalten darf.`,
  };
}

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
  const huelle = document.createElement('div');
  huelle.id = 'kiaDialog';
  huelle.className = 'modal-backdrop';
  huelle.innerHTML = '<div class="modal kia-modal" role="dialog" aria-modal="true" aria-labelledby="kiaTitel"></div>';
  huelle.addEventListener('keydown', (e) => { if (e.key === 'Escape') kiaSchliessen(); });
  document.body.append(huelle);
  const a = kiaMitStandard(beschreibung);
  kiaDialog = { a, huelle, eingabe: '', auswahlWert: a.auswahl ? String(a.auswahl.vorbelegt || '') : '', gemerkteAuswahl: '', vorschlag: null, lauf: 0 };
  kiaAnsichtEingabe();
}

function kiaSchliessen() {
  if (kiaDialog) kiaDialog.huelle.remove();
  kiaDialog = null;
}

function kiaZeigen(inhalt, fokus) {
  const { a, huelle } = kiaDialog;
  huelle.firstElementChild.innerHTML = String(html`<h3 id="kiaTitel">${a.titel}</h3>${a.hinweis && html`<p class="note">${a.hinweis}</p>`}${inhalt}`);
  const el = fokus && huelle.querySelector(fokus);
  if (el) el.focus();
}

function kiaAnsichtEingabe() {
  const { a, eingabe, auswahlWert } = kiaDialog;
  const w = a.auswahl;
  const auswahl = w && (w.optionen.length === 0 ? html`<p class="note" id="kiaAuswahlLeer">${w.leerHinweis}</p>`
    : html`<label class="field">${w.label}<select id="kiaAuswahl"><option value="">— bitte wählen —</option>${w.optionen.map((o) => html`<option value="${o.wert}"${String(o.wert) === auswahlWert ? ' selected' : ''}>${o.text}</option>`)}</select></label>`);
  const { vorab } = kiaDatenweg();
  kiaZeigen(html`${auswahl}<label class="field">${a.eingabeLabel}<textarea id="kiaEingabe" rows="5"${a.platzhalter && html` placeholder="${a.platzhalter}"`}>${eingabe}</textarea></label>
    ${a.beispiel && html`<p class="note small kia-beispiel">Beispiel: ${a.beispiel}</p>`}${vorab && html`<div class="alert alert-warn" id="kiaDatenweg">${vorab}</div>`}
    <div class="row modal-actions"><button type="button" class="btn" data-aktion="kia.schliessen">Abbrechen</button>
    <button type="button" class="btn btn-primary" id="kiaErzeugen" data-aktion="kia.erzeugen">Vorschlag erzeugen</button></div>`, '#kiaEingabe');
}

function kiaAnsichtWarten() {
  const { arbeitet, hinweis } = kiaDatenweg();
  kiaZeigen(html`<div class="kia-warten" id="kiaWarten"><p><b>${arbeitet}</b> ${hinweis}</p>
    <p class="note">Je nach Rechner dauert das einige Sekunden bis wenige Minuten.</p></div>
    <div class="row modal-actions"><button type="button" class="btn" data-aktion="kia.schliessen">Abbrechen</button></div>`);
}

function kiaAnsichtFehler(text) {
  kiaZeigen(html`<p class="kia-fehler" id="kiaFehler">${text}</p>
    <div class="row modal-actions"><button type="button" class="btn" data-aktion="kia.schliessen">Schließen</button>
    <button type="button" class="btn btn-primary" data-aktion="kia.zurueck">Erneut versuchen</button></div>`);
}

function kiaAnsichtErgebnis() {
  const { a, vorschlag } = kiaDialog;
  const zeilen = a.felder.map((f) => {
    const wert = vorschlag[f.key];
    const an = wert.trim() !== '';
    const editor = f.mehrzeilig ? html`<textarea rows="3" data-kia-wert="${f.key}" data-eingabe="kia.wert">${wert}</textarea>`
      : html`<input type="text" data-kia-wert="${f.key}" data-eingabe="kia.wert" value="${wert}">`;
    return html`<div class="kia-feld"><label class="check-row"><input type="checkbox" data-kia-feld="${f.key}"${an ? ' checked' : ''}><span>${f.label}</span></label>
      ${editor}${!an && html`<span class="field-hint kia-leer">Kein Vorschlag — bitte selbst ausfuellen.</span>`}${f.hinweis && html`<span class="field-hint">${f.hinweis}</span>`}</div>`;
  });
  kiaZeigen(html`<div class="alert alert-warn kia-entwurf"><b>Entwurf.</b> Die Vorschlaege stammen von einem KI-Modell und sind fachlich zu pruefen. Insbesondere die Rechtsgrundlage ist keine Rechtsberatung. Waehlen Sie ab, was nicht passt.</div>
    <div class="kia-felder">${zeilen}</div><p class="kia-fehler" id="kiaUebernahmeFehler" hidden></p>
    <div class="row modal-actions"><button type="button" class="btn" data-aktion="kia.schliessen">Verwerfen</button><button type="button" class="btn" data-aktion="kia.zurueck">Zurück</button>
    <button type="button" class="btn btn-primary" id="kiaUebernehmen" data-aktion="kia.uebernehmen">Ausgewählte übernehmen</button></div>`);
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

/** Places the assistant buttons after their anchors below `root`, once per anchor. */
function kiaDecorate(root = document) {
  if (!kiVerfuegbar()) return;
  for (const eintrag of KIA_ASSISTENTEN) {
    const anker = root.querySelector(`#${eintrag.anker}`);
    if (!anker || anker.dataset.kiaDekoriert || !kiaFunktion(eintrag)) continue;
    const knopf = document.createElement('button');
    knopf.type = 'button';
    knopf.className = 'kia-btn';
    knopf.id = `kiaBtn_${eintrag.key}`;
    knopf.dataset.aktion = 'kia.starten';
    knopf.dataset.kia = eintrag.key;
    knopf.textContent = `✨ ${eintrag.label}`;
    anker.after(knopf);
    anker.dataset.kiaDekoriert = '1';
  }
}

let kiaBeobachter = null;

/** Decorates now and, 90 ms after the page's elements last changed, again; once. */
function kiaInit() {
  if (kiaBeobachter) return;
  let zeitgeber = null;
  kiaBeobachter = new MutationObserver(() => {
    clearTimeout(zeitgeber);
    zeitgeber = setTimeout(() => kiaDecorate(document), 90);
  });
  kiaBeobachter.observe(document.body, { childList: true, subtree: true });
  kiaDecorate(document);
}

/* ------------------------------------------------------------------ The three assistants */

function kiaFirmaName() {
  const name = db.firma && typeof db.firma.name === 'string' ? db.firma.name.trim() : '';
  return name || 'das Unternehmen';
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
