'use strict';
/* global dateiFeld, einrichtungBehoerde, EINRICHTUNG_FARBEN, EINRICHTUNG_LAENDER, formFeld, html,
   VVZ_VORLAGEN */
// Offers: einrichtungFeld, einrichtungWahl, einrichtungFirma, einrichtungBehoerdeZeile,
//   einrichtungDsb, einrichtungKi, einrichtungLogoVorschau, einrichtungBranding,
//   einrichtungZaehler, einrichtungVorlagen, EINRICHTUNG_SCHRITT.
// The five steps' bodies, drawn from the dialog's state; every field writes it as it is typed.

function einrichtungFeld(label, pfad, wert, optionen = {}) {
  return formFeld({ label, attr: 'data-feld', pfad, eingabe: 'einrichtung.feld', wert, id: `einrichtung_${pfad.replace('.', '_')}`, ...optionen });
}

// A choice of radio buttons for the value under `pfad`; a change redraws the step.
function einrichtungWahl(pfad, legende, gewaehlt, wahlen) {
  const name = `einrichtung_${pfad.replace('.', '_')}`;
  return html`<fieldset class="einrichtung-wahl"><legend>${legende}</legend>${wahlen.map(([wert, label]) => html`<label class="check-row">
    <input type="radio" name="${name}" id="${name}_${wert}" value="${wert}" data-feld="${pfad}" data-eingabe="einrichtung.wahl"${wert === gewaehlt ? ' checked' : ''}><span>${label}</span></label>`)}</fieldset>`;
}

function einrichtungFirma({ firma }) {
  return html`<h4>Ihre Firmen-Stammdaten</h4>
    <p class="note">Diese Angaben erscheinen auf allen exportierten DSGVO-Dokumenten (VVZ, TOM-Bericht, DSFA).</p>
    <div class="form-grid">${einrichtungFeld('Firmenname *', 'firma.name', firma.name, { placeholder: 'Muster GmbH' })}
      ${einrichtungFeld('Rechtsform', 'firma.rechtsform', firma.rechtsform, { placeholder: 'GmbH / UG / Einzelunternehmen' })}
      ${einrichtungFeld('USt-ID', 'firma.ust_id', firma.ust_id, { placeholder: 'DE123456789' })}
      ${einrichtungFeld('Anschrift', 'firma.strasse', firma.strasse, { placeholder: 'Musterstrasse 1' })}
      ${einrichtungFeld('PLZ', 'firma.plz', firma.plz, { placeholder: '12345' })}
      ${einrichtungFeld('Ort', 'firma.ort', firma.ort, { placeholder: 'Musterstadt' })}
      ${einrichtungFeld('Bundesland *', 'firma.bundesland', firma.bundesland, { optionen: [['', '(bitte wählen)'], ...EINRICHTUNG_LAENDER.map((n) => [n, n])] })}</div>
    <p class="note">Aus dem Bundesland wird automatisch die zustaendige Aufsichtsbehoerde ermittelt.</p>`;
}

function einrichtungBehoerdeZeile(land) {
  if (!land) return html`<p class="note">Kein Bundesland in Schritt 1 gewählt - Behörde wird später zugeordnet.</p>`;
  const b = einrichtungBehoerde(land);
  if (!b) return html`<p class="note">Für ${land} kann die Behörde später unter Meldung DSB ausgewählt werden.</p>`;
  return html`<p class="einrichtung-behoerde"><b>Zustaendige Aufsichtsbehoerde:</b> ${b.name}</p>`;
}

function einrichtungDsb({ dsb, firma }) {
  const extern = dsb.typ !== 'intern';
  return html`<h4>Datenschutzbeauftragte:r (DSB)</h4>
    ${einrichtungWahl('dsb.typ', 'Art der Bestellung', extern ? 'extern' : 'intern', [['extern', 'Externe:r DSB'], ['intern', 'Interne:r DSB']])}
    <div class="form-grid">${einrichtungFeld('Name', 'dsb.name', dsb.name, { placeholder: extern ? 'Datenschutzkanzlei Beispiel' : 'Erika Mustermann' })}
      ${einrichtungFeld('E-Mail', 'dsb.email', dsb.email, { typ: 'email', placeholder: extern ? 'dsb@kanzlei-beispiel.de' : 'datenschutz@muster-gmbh.de' })}
      ${einrichtungFeld('Telefon', 'dsb.telefon', dsb.telefon, { typ: 'tel', placeholder: '+49 ...' })}</div>
    ${einrichtungBehoerdeZeile(firma.bundesland)}`;
}

function einrichtungKi({ ki }) {
  const teil = ki.mode === 'ollama'
    ? html`<div class="form-grid">${einrichtungFeld('Ollama-URL', 'ki.ollama_url', ki.ollama_url, { typ: 'url' })}</div>
      <div class="row"><button type="button" class="btn" id="einrichtungOllamaTesten" data-aktion="einrichtung.ollamaTesten">Verbindung testen</button>
        <span id="einrichtungOllamaStatus" class="note" role="status"></span></div>`
    : ki.mode === 'mistral'
      ? html`<div class="form-grid"><label class="field">Mistral API-Key<input type="password" id="einrichtung_ki_mistral_key" autocomplete="off" data-feld="ki.mistral_key" data-eingabe="einrichtung.feld" value="${ki.mistral_key}" placeholder="z.B. 32 Zeichen aus der Mistral-Konsole"></label></div>
        <p class="note">Der Key wird lokal in der App-Konfiguration gespeichert (nicht in die Wolke gesendet).</p>`
      : '';
  return html`<h4>KI-Assistent einrichten (optional)</h4>
    <p class="note">Mit dem KI-Assistenten können Sie Freitextfelder wie Zweck, Risikobeschreibung oder Maßnahmen per Klick generieren lassen.</p>
    ${einrichtungWahl('ki.mode', 'KI-Anbieter', ki.mode, [['ollama', 'Ollama (lokal)'], ['mistral', 'Mistral API'], ['skip', 'Ueberspringen']])}
    ${teil}`;
}

function einrichtungLogoVorschau(logo) {
  return logo ? html`<img class="branding-vorschau-bild" src="${logo}" alt="Logo-Vorschau">` : html`<span class="note">(kein Logo gewählt)</span>`;
}

function einrichtungBranding({ branding }) {
  const farbe = (label, feld) => einrichtungFeld(label, `branding.${feld}`, branding[feld] || EINRICHTUNG_FARBEN[feld], { typ: 'color' });
  return html`<h4>Corporate Branding (optional)</h4>
    <p class="note">Ihr Logo und Ihre Firmenfarben erscheinen auf allen exportierten Dokumenten. Diesen Schritt können Sie ueberspringen und später unter Einstellungen &gt; Branding nachpflegen.</p>
    <div class="form-grid">${dateiFeld({ label: 'Logo hochladen (PNG/SVG, max. 500 KB)', id: 'einrichtungLogo', accept: 'image/png,image/svg+xml,image/jpeg', eingabe: 'einrichtung.logo', knopf: 'Logo-Datei wählen …' })}
      <div class="branding-vorschau" id="einrichtungLogoVorschau">${einrichtungLogoVorschau(branding.logo)}</div>
      ${farbe('Primaerfarbe', 'primary')}${farbe('Sekundaerfarbe', 'secondary')}</div>`;
}

function einrichtungZaehler(vorlagen) {
  return `Ausgewaehlt: ${vorlagen.length} / ${Array.isArray(VVZ_VORLAGEN) ? VVZ_VORLAGEN.length : 0}`;
}

function einrichtungVorlagen({ vorlagen }) {
  const katalog = Array.isArray(VVZ_VORLAGEN) ? VVZ_VORLAGEN : [];
  const karten = katalog.map((t) => {
    const an = vorlagen.includes(t.key);
    return html`<button type="button" class="vorlage-karte einrichtung-karte${an ? ' on' : ''}" aria-pressed="${an ? 'true' : 'false'}" data-aktion="einrichtung.vorlage" data-key="${t.key}">
      <span class="einrichtung-karte-kopf"><span aria-hidden="true">${t.icon || '📄'}</span> <b>${t.label}</b></span>
      <span class="note">${[...String(t.beschreibung || '')].slice(0, 110).join('')}</span></button>`;
  });
  return html`<h4>Vorlagen für typische Verarbeitungen</h4>
    <p class="note">Waehlen Sie alle Prozesse, die es in Ihrer Firma gibt. Bei Abschluss legen wir für jeden ausgewaehlten Prozess automatisch einen VVZ-Eintrag an, den Sie danach nur noch anpassen.</p>
    <p class="einrichtung-zaehler" id="einrichtungZaehler" role="status">${einrichtungZaehler(vorlagen)}</p>
    <div class="einrichtung-raster">${karten.length ? karten : html`<p class="note">Vorlagen-Katalog nicht geladen.</p>`}</div>`;
}

// The body of each step, by its number.
const EINRICHTUNG_SCHRITT = { 1: einrichtungFirma, 2: einrichtungDsb, 3: einrichtungKi, 4: einrichtungBranding, 5: einrichtungVorlagen };
