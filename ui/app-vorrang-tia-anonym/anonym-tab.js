'use strict';
/* global alsText, ANONYM_HERKUNFT_KATEGORIEN, ANONYMISIERUNGSVERFAHREN, anonymisierungErgaenzen,
   formFeld, html, karte, REIDENT_RISIKO_KRITERIEN, statusTag, textListe */
// Offers: ANONYM_VERFAHREN_TYPEN, ANONYM_EINWILLIGUNG, ANONYM_RESTRISIKO, anonymArt9Warnung,
//   anonymKatalogOptionen, anonymFeld, anonymFormular, renderVvzTabAnonymisierung.
// The records editor's tab for the evidence of anonymised or pseudonymised source data.

const ANONYM_VERFAHREN_TYPEN = [['anonymisierung', 'Anonymisierung'], ['pseudonymisierung', 'Pseudonymisierung'], ['synthetisch', 'Synthetische Daten']];
const ANONYM_EINWILLIGUNG = [['ja', 'ja (Broad/Study-Specific Consent)'], ['nein', 'nein'], ['nicht_erforderlich', 'nicht erforderlich (§ 27 BDSG / synthetisch)']];
const ANONYM_RESTRISIKO = [['ausgeschlossen', 'ausgeschlossen (anonym i.S. DSGVO)'], ['gering', 'gering'], ['mittel', 'mittel'], ['hoch', 'hoch']];

/**
 * Whether special categories are still processed: the origin is an Art. 9 category and a risk
 * of re-identification other than "ausgeschlossen" is chosen. The report asks this whether or
 * not the evidence is switched on; the tab only when it is.
 */
function anonymArt9Warnung(an) {
  const herkunft = ANONYM_HERKUNFT_KATEGORIEN.find((k) => k.key === an.herkunft_kategorie);
  const risiko = alsText(an.reidentifikations_risiko);
  return Boolean(herkunft && herkunft.art9 && risiko && risiko !== 'ausgeschlossen');
}

// A catalogue's entries as options; a stored key it does not hold stays as itself.
function anonymKatalogOptionen(katalog, wert, zusatz = () => '') {
  const optionen = [['', '— bitte wählen —'], ...katalog.map((e) => [e.key, `${e.label}${zusatz(e)}`])];
  if (wert && !optionen.some(([k]) => k === wert)) optionen.push([wert, wert]);
  return optionen;
}

// A field of the evidence: texts are in the record as they are typed and saved when left.
function anonymFeld(an, label, feld, opt = {}) {
  const text = opt.typ === 'checkbox' || opt.optionen || opt.typ === 'date' ? {} : { live: 'anon.feld', nachAenderung: true };
  return formFeld({ label, attr: 'data-anon', pfad: feld, eingabe: 'anon.feld', wert: an[feld], ...text, ...opt });
}

function anonymFormular(an) {
  const erledigt = textListe(an.reid_kriterien_erledigt);
  const auswahl = (paare) => [['', '—'], ...paare];
  return html`${anonymArt9Warnung(an) && html`<div class="card card-danger" role="alert"><h3>⚠ Warnung — Restrisiko nicht ausgeschlossen bei Art. 9-Daten.</h3>
      <p>Die Herkunft der Ausgangsdaten ist eine besondere Kategorie nach Art. 9 DSGVO, und das Re-Identifikations-Risiko ist nicht als ausgeschlossen bewertet. Es liegt daher weiterhin eine Verarbeitung besonderer Kategorien vor: Prüfen Sie ihre Rechtsgrundlage nach Art. 9 Abs. 2 DSGVO.</p></div>`}
    <h4>1. Herkunft der Ausgangsdaten</h4>
    ${anonymFeld(an, 'Herkunfts-Kategorie', 'herkunft_kategorie', { optionen: anonymKatalogOptionen(ANONYM_HERKUNFT_KATEGORIEN, alsText(an.herkunft_kategorie), (e) => (e.art9 ? ' [Art. 9]' : '')) })}
    <div class="form-grid">${anonymFeld(an, 'Verfahren-Typ', 'verfahren_typ', { optionen: auswahl(ANONYM_VERFAHREN_TYPEN) })}</div>
    ${anonymFeld(an, 'Herkunfts-Beschreibung', 'herkunft_beschreibung', { zeilen: 2 })}
    <h4>2. Einwilligung / Rechtsgrundlage der Ausgangsdatenerhebung</h4><div class="form-grid">
      ${anonymFeld(an, 'Einwilligung vorhanden?', 'einwilligung_vorhanden', { optionen: auswahl(ANONYM_EINWILLIGUNG) })}
      ${anonymFeld(an, 'Einwilligungsdokument (Dateiname)', 'einwilligung_dokument')}</div>
    <h4>3. Anonymisierungs- / Pseudonymisierungsverfahren</h4><div class="form-grid">
      ${anonymFeld(an, 'Verfahren', 'anonymisierungsverfahren', { optionen: anonymKatalogOptionen(ANONYMISIERUNGSVERFAHREN, alsText(an.anonymisierungsverfahren)) })}
      ${anonymFeld(an, 'Verfahrens-Notiz (Parameter, ε-Wert, k, Modell)', 'verfahren_notiz')}</div>
    <h4>4. Re-Identifikations-Risiko (WP29 05/2014)</h4><div class="form-grid">
      ${anonymFeld(an, 'Restrisiko', 'reidentifikations_risiko', { optionen: auswahl(ANONYM_RESTRISIKO) })}
      ${anonymFeld(an, 'Bewertungs-Datum', 'reid_bewertung_datum', { typ: 'date' })}</div>
    ${anonymFeld(an, 'Bewertungs-Methodik', 'reid_bewertung_methodik', { placeholder: 'Motivated Intruder Test, Statistische Analyse …' })}
    <h5>Geprüfte Kriterien (WP29 05/2014 §2.2)</h5>
    <div class="check-liste">${REIDENT_RISIKO_KRITERIEN.map((k) => html`<label class="check-row"><input type="checkbox" value="${k.key}" data-eingabe="anon.kriterium"${erledigt.includes(k.key) ? ' checked' : ''}>
      <span><b>${k.label}</b><br>${k.beschreibung}<br><span class="note">${k.wp29}</span></span></label>`)}</div>
    <h4>5. Sperrgutachten & Nachweise</h4>
    ${anonymFeld(an, 'Sperrgutachten (Ethikkommission / Datenschutzbehörde) vorhanden', 'sperrgutachten_vorhanden', { typ: 'checkbox' })}
    <div class="form-grid">${anonymFeld(an, 'Sperrgutachten-Dokument', 'sperrgutachten_dokument')}</div>
    <div class="row"><button type="button" class="btn btn-primary" id="btnAnonymNachweis" data-aktion="anon.bericht">Anonymisierungs-Nachweis (docx)</button>
      <button type="button" class="btn" id="btnAnonymNachweisPdf" data-aktion="anon.berichtPdf">Anonymisierungs-Nachweis (PDF)</button></div>`;
}

/** Draws the evidence of record `v` into `container`; the form only while it is switched on. */
function renderVvzTabAnonymisierung(container, v) {
  anonymisierungErgaenzen(v);
  const an = v.anonymisierung;
  const aktiv = an.aktiv === true;
  container.innerHTML = String(karte(html`Anonymisierungs-Nachweiskette ${aktiv ? statusTag('aktiv', 'green') : statusTag('nicht aktiv')}`, html`
    <p class="note">Dokumentiert die Herkunft der Ausgangsdaten, ggf. vorhandene Einwilligung, das Anonymisierungs-/Pseudonymisierungsverfahren und die Bewertung des Re-Identifikations-Restrisikos (WP29 05/2014). Optional pro Verarbeitung — aktivieren, wenn die Verarbeitung anonymisierte oder pseudonymisierte Ausgangsdaten nutzt.</p>
    ${anonymFeld(an, 'Diese Verarbeitung nutzt anonymisierte / pseudonymisierte Daten', 'aktiv', { typ: 'checkbox' })}
    ${aktiv && anonymFormular(an)}`));
}
