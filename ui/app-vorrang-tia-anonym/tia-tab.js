'use strict';
/* global ADV_DRITTLAND_GRUNDLAGEN, alsText, datumDeutsch, datumText, daysBetween,
   DRITTLAENDER_HOCHRISIKO, formFeld, html, istObjekt, kalenderTag, karte, schrittLeiste,
   statusTag, textListe, tiaErgaenzen, TIA_ZUSATZMASSNAHMEN, US_ZUGRIFFSGESETZE */
// Offers: tiaSchritt, TIA_SCHRITTE, TIA_ERGEBNISSE, TIA_VERSCHLUESSELUNG_RUHEND,
//   TIA_VERSCHLUESSELUNG_TRANSPORT, TIA_RESTRISIKO, US_GESETZ_FLAGGE, paarLabel,
//   tiaErgebnisTag, tiaMonateBisWiedervorlage, tiaWiedervorlageTag, tiaUsEmpfaenger,
//   tiaLaenderOptionen, tiaFeld, tiaSchritt1, tiaSchritt2, tiaSchritt3, tiaSchritt4,
//   tiaSchrittInhalt, renderAvTabTia, tiaInZwoelfMonaten.
// The processor editor's tab for a transfer impact assessment: four steps from the recipient
// to the result, each change saved at once.

// The step shown, for every processor alike while the program runs.
let tiaSchritt = 1;

const TIA_SCHRITTE = ['Schritt 1 — Empfänger', 'Schritt 2 — US-Prüfung', 'Schritt 3 — Zusatzmaßnahmen', 'Schritt 4 — Restrisiko'];
const TIA_ERGEBNISSE = [['transfer_zulaessig', 'Transfer zulässig'], ['zusatzmassnahmen_erforderlich', 'Zusatzmaßnahmen erforderlich'], ['unzulaessig', 'Transfer unzulässig']];
const TIA_VERSCHLUESSELUNG_RUHEND = [['keine', 'keine'], ['standard', 'Standard (Provider-Schlüssel)'], ['kunde_haelt_schluessel', 'Kunde hält Schlüssel (BYOK)'], ['zero_knowledge', 'Zero-Knowledge / HYOK']];
const TIA_VERSCHLUESSELUNG_TRANSPORT = [['keine', 'keine'], ['tls_1_2', 'TLS 1.2'], ['tls_1_3', 'TLS 1.3'], ['mtls', 'mTLS']];
const TIA_RESTRISIKO = [['gering', 'gering'], ['mittel', 'mittel'], ['hoch', 'hoch']];

// The flag of the assessment each US law's key belongs to.
const US_GESETZ_FLAGGE = { fisa_702: 'fisa702', eo_12333: 'eo12333', cloud_act: 'cloud_act', nsl: 'national_security_letters', fisc: 'fisc' };

/** The label of a stored key in a list of [key, label] pairs: the key itself when it has none, "—" for no key. */
function paarLabel(paare, key) {
  if (!alsText(key).trim()) return '—';
  const paar = paare.find(([k]) => k === key);
  return paar ? paar[1] : alsText(key);
}

// Green only for an admissible transfer: a red "unzulässig" must never read as done.
function tiaErgebnisTag(t) {
  const farbe = { transfer_zulaessig: 'green', zusatzmassnahmen_erforderlich: 'orange', unzulaessig: 'red' }[t.ergebnis];
  const inhalt = farbe ? statusTag(paarLabel(TIA_ERGEBNISSE, t.ergebnis), farbe) : statusTag(t.ergebnis ? alsText(t.ergebnis) : 'noch nicht bewertet', 'orange');
  return html`<span id="tiaErgebnisTag">${inhalt}</span>`;
}

/** Months until the review date (at local midnight), rounded; null without a valid date. */
function tiaMonateBisWiedervorlage(tia, jetzt = new Date()) {
  const tag = kalenderTag(tia && tia.wiedervorlage_datum);
  if (!tag || !/^\d{4}-\d{2}-\d{2}$/.test(alsText(tia.wiedervorlage_datum).trim())) return null;
  const mitternacht = new Date(tag.getUTCFullYear(), tag.getUTCMonth(), tag.getUTCDate());
  return Math.round((mitternacht - jetzt) / (30 * 24 * 60 * 60 * 1000));
}

/**
 * The review's tag: missed only from the day after its date on; a review close enough to round
 * to no month counts its days.
 */
function tiaWiedervorlageTag(tia, jetzt = new Date()) {
  const monate = tiaMonateBisWiedervorlage(tia, jetzt);
  if (monate === null) return '';
  const tage = daysBetween(datumText(jetzt), tia.wiedervorlage_datum.trim());
  if (tage < 0) return statusTag('überfällig', 'red');
  if (monate <= 0) return statusTag(`${tage} Tag(e) offen`, 'orange');
  return statusTag(`${monate} Monat(e) offen`, 'green');
}

/** Whether step 2 asks for the US laws: a recipient in the USA, or one subject to US law. */
function tiaUsEmpfaenger(t) {
  return ['us', 'usa'].includes(alsText(t.empfaenger_land).trim().toLowerCase()) || t.empfaenger_ist_uspersonrelated === true;
}

// The countries of the catalogue; a stored key it does not hold stays choosable as itself.
function tiaLaenderOptionen(land) {
  const optionen = [['', '— bitte wählen —'], ...DRITTLAENDER_HOCHRISIKO.map((l) => [l.key, `${l.label}${l.kritisch ? ' ⚠' : ''}`])];
  if (land && !optionen.some(([k]) => k === land)) optionen.push([land, land]);
  return optionen;
}

// A field of the assessment: texts are in the record as they are typed and saved when left.
function tiaFeld(t, label, pfad, opt = {}) {
  const wert = pfad.split('.').reduce((o, k) => (istObjekt(o) ? o[k] : undefined), t);
  const text = opt.typ === 'checkbox' || opt.optionen || opt.typ === 'date' ? {} : { live: 'tia.feld', nachAenderung: true };
  return formFeld({ label, attr: 'data-tia', pfad, eingabe: 'tia.feld', wert, ...text, ...opt });
}

function tiaSchritt1(t) {
  const grundlagen = ADV_DRITTLAND_GRUNDLAGEN.length;
  return html`<h4>Schritt 1 — Empfänger & Rechtsgrundlage</h4><div class="form-grid">
    ${tiaFeld(t, 'Assessment-Datum', 'assessment_datum', { typ: 'date' })}${tiaFeld(t, 'Assessor (Name)', 'assessor')}
    ${tiaFeld(t, 'Wiedervorlage-Datum', 'wiedervorlage_datum', { typ: 'date' })}
    ${tiaFeld(t, 'Empfänger-Land (ISO oder Kürzel)', 'empfaenger_land', { optionen: tiaLaenderOptionen(alsText(t.empfaenger_land)) })}
    ${tiaFeld(t, 'Bundesland (nur US)', 'empfaenger_bundesland_us', { placeholder: 'z. B. California' })}</div>
    ${tiaFeld(t, 'Empfänger ist U.S.-Person / unterliegt CLOUD Act', 'empfaenger_ist_uspersonrelated', { typ: 'checkbox' })}
    <p class="note">Die Rechtsgrundlage der Übermittlung (Art. 44 ff. DSGVO) erfassen Sie im Reiter „Drittland & Sub-AVs“. Katalog: ${grundlagen} Grundlagen (SCC, BCR, DPF, Ausnahmen Art. 49).</p>`;
}

function tiaSchritt2(t) {
  const zugriffe = istObjekt(t.zugriffsbefugnisse_behoerden) ? t.zugriffsbefugnisse_behoerden : {};
  const sonstige = formFeld({ label: 'Sonstige Zugriffsgesetze (Komma-getrennt)', attr: 'data-tia', pfad: 'zugriffsbefugnisse_behoerden.sonstige', live: 'tia.feld', eingabe: 'tia.feld', nachAenderung: true,
    wert: textListe(zugriffe.sonstige).join(', '), placeholder: 'z. B. Cybersecurity Law CN, SORM RU' });
  if (!tiaUsEmpfaenger(t)) {
    return html`<h4>Schritt 2 — Behördenzugriffe (Nicht-US)</h4><p>Empfänger ist weder in den USA noch U.S.-Person.</p>
      <p class="note">Dokumentieren Sie vergleichbare Zugriffsgesetze des Empfängerlandes (etwa China, Russland, Indien) unter „Sonstige“.</p>${sonstige}`;
  }
  return html`<h4>Schritt 2 — US-Behördenzugriffe</h4><p class="note">Prüfen Sie, welche der US-Zugriffsnormen den Empfänger typischerweise betreffen (Schrems II / EDPB 01/2020).</p>
    <div class="check-liste">${US_ZUGRIFFSGESETZE.map((g) => html`<label class="check-row"><input type="checkbox" data-gesetz="${g.key}" data-eingabe="tia.usGesetz"${zugriffe[US_GESETZ_FLAGGE[g.key]] === true ? ' checked' : ''}>
      <span><b>${g.label}</b><br>${g.beschreibung}<br><span class="note">Typisch betroffen: ${g.betrifft_typischerweise}</span></span></label>`)}</div>${sonstige}`;
}

function tiaSchritt3(t) {
  const gewaehlt = textListe(t.zusatzmassnahmen);
  const gruppe = (titel, passt) => html`<h5>${titel}</h5><div class="check-liste">${TIA_ZUSATZMASSNAHMEN.filter(passt).map((m) => html`<label class="check-row"><input type="checkbox" value="${m.key}" data-eingabe="tia.massnahme"${gewaehlt.includes(m.key) ? ' checked' : ''}>
    <span><b>${m.label}</b><br>${m.beschreibung}<br><span class="note">Wirksamkeit: ${m.wirksamkeit} · ${m.edpb_bezug}</span></span></label>`)}</div>`;
  return html`<h4>Schritt 3 — Technische, organisatorische und vertragliche Zusatzmaßnahmen</h4>
    <p class="note">Auswahl aus EDPB Recommendations 01/2020 v2.0. Kombination technischer und vertraglicher Maßnahmen empfohlen.</p>
    <div class="form-grid">${tiaFeld(t, 'Verschlüsselung ruhend', 'verschluesselung_ruhend', { optionen: [['', '—'], ...TIA_VERSCHLUESSELUNG_RUHEND] })}
    ${tiaFeld(t, 'Verschlüsselung Transport', 'verschluesselung_transport', { optionen: [['', '—'], ...TIA_VERSCHLUESSELUNG_TRANSPORT] })}</div>
    ${tiaFeld(t, 'Pseudonymisierung vor Transfer', 'pseudonymisierung', { typ: 'checkbox' })}
    ${gruppe('Technisch', (m) => m.kategorie === 'technisch')}${gruppe('Organisatorisch', (m) => m.kategorie !== 'technisch' && m.kategorie !== 'vertraglich')}
    ${gruppe('Vertraglich', (m) => m.kategorie === 'vertraglich')}
    ${tiaFeld(t, 'Zusatz-Notiz zu Maßnahmen', 'zusatz_notiz', { zeilen: 2 })}`;
}

function tiaSchritt4(t) {
  return html`<h4>Schritt 4 — Restrisiko-Bewertung & Ergebnis</h4><div class="form-grid">
    ${tiaFeld(t, 'Restrisiko', 'restrisiko_bewertung', { optionen: [['', '—'], ...TIA_RESTRISIKO] })}
    ${tiaFeld(t, 'Ergebnis', 'ergebnis', { optionen: [['', '— noch offen —'], ...TIA_ERGEBNISSE] })}</div>
    ${tiaFeld(t, 'Weitere Mitigation erforderlich', 'mitigation_erforderlich', { typ: 'checkbox' })}
    ${tiaFeld(t, 'Begründung Restrisiko', 'restrisiko_begruendung', { zeilen: 3 })}
    <div class="form-grid">${tiaFeld(t, 'Nächste Wiedervorlage', 'wiedervorlage_datum', { typ: 'date' })}</div>
    ${tiaFeld(t, 'Begründung Ergebnis', 'ergebnis_begruendung', { zeilen: 3 })}
    <p><button type="button" class="btn btn-primary" id="btnTiaZwoelfMonate" data-aktion="tia.zwoelfMonate">Wiedervorlage in 12 Monaten</button></p>`;
}

function tiaSchrittInhalt(t) {
  return [tiaSchritt1, tiaSchritt2, tiaSchritt3, tiaSchritt4][tiaSchritt - 1](t);
}

/** Draws the assessment of processor `a` into `container`. */
function renderAvTabTia(container, a) {
  tiaErgaenzen(a);
  const t = a.tia;
  container.innerHTML = String(karte(html`Transfer Impact Assessment (Schrems II · EDPB 01/2020) ${tiaErgebnisTag(t)}`, html`
    <p class="note">Pflicht bei jeder Datenübermittlung in ein Drittland ohne Angemessenheitsbeschluss. Der Wizard führt in vier Schritten zur Restrisiko-Bewertung.</p>
    <p class="note">Liegt das Empfängerland in der EU oder im EWR oder gilt für es ein Angemessenheitsbeschluss, ist es kein Drittland ohne angemessenes Schutzniveau: Schließen Sie die Prüfung dann mit dem Ergebnis „Transfer zulässig“ ab.</p>
    ${schrittLeiste(TIA_SCHRITTE, tiaSchritt, 'tia.schritt', { nummern: false })}
    <div class="tia-schritt">${tiaSchrittInhalt(t)}</div>
    <div class="row tia-fuss"><span>Wiedervorlage: ${datumDeutsch(t.wiedervorlage_datum) || '—'} ${tiaWiedervorlageTag(t)}</span><span class="spacer"></span>
      <button type="button" class="btn" id="btnTiaZurueck" data-aktion="tia.zurueck"${tiaSchritt === 1 ? ' disabled' : ''}>← Zurück</button>
      <button type="button" class="btn btn-primary" id="btnTiaWeiter" data-aktion="tia.weiter"${tiaSchritt === 4 ? ' disabled' : ''}>Weiter →</button></div>`, {
    kopf: html`<div class="row"><button type="button" class="btn" id="btnTiaBericht" data-aktion="tia.bericht">TIA-Bericht (docx)</button>
      <button type="button" class="btn" id="btnTiaBerichtPdf" data-aktion="tia.berichtPdf">TIA-Bericht (PDF)</button></div>`,
  }));
}

// Today's local date in a year, as the calendar counts it (29 February gives 1 March).
function tiaInZwoelfMonaten(jetzt = new Date()) {
  return datumText(new Date(jetzt.getFullYear() + 1, jetzt.getMonth(), jetzt.getDate()));
}
