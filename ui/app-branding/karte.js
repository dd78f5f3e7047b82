'use strict';
/* global aktionenAnmelden, bestaetigen, BRANDING_DEFAULT, BRANDING_MELDUNG_MS,
   BRANDING_MIN_KONTRAST, brandingBearbeiten, brandingFarbe,
   brandingKontrast, brandingLesbar, brandingLogoLesen, brandingRead,
   brandingSpeichern, brandingWrite, dateiFeld, db, dirty: writable, fehlerText, formFeld, html, toast,
   ungespeichertAnzeigen */
// Offers: brandingKarte, brandingKontrastHinweis, brandingVorschau, brandingRenderSettings,
//   brandingKarteNeu, brandingLogoLaeuft.
// The settings card: every field is the stored record as it is typed; the buttons save it.

function brandingKontrastHinweis(b) {
  const gewaehlt = brandingFarbe(b.primary_color, BRANDING_DEFAULT.primary_color);
  if (brandingKontrast(gewaehlt) >= BRANDING_MIN_KONTRAST) return '';
  return html`Die Primärfarbe ${gewaehlt} ist auf Weiß schwer lesbar. Die Anwendung verwendet sie abgedunkelt (${brandingLesbar(gewaehlt)}), damit Schrift darauf und daneben lesbar bleibt; gespeichert bleibt ${gewaehlt}.`;
}

function brandingVorschau(b) {
  const logo = b.logo_dataurl || b.firma_logo_pfad.trim();
  return html`<span>Aktuelles Logo:</span>${logo ? html`<img class="branding-vorschau-bild" src="${logo}" alt="${b.kunde_name.trim() || 'Kalvera'}">` : html`<span class="note">(kein Logo hinterlegt)</span>`}
    ${b.logo_dataurl && html`<button type="button" class="btn btn-small" id="btnBrandingLogoEntfernen" data-aktion="branding.logoEntfernen">Logo entfernen</button>`}`;
}

function brandingKarte() {
  const b = brandingRead();
  const feld = (label, name, optionen = {}) => formFeld({ label, attr: 'data-feld', pfad: name, eingabe: 'branding.feld', wert: b[name], id: `branding_${name}`, ...optionen });
  const farbe = (label, name) => feld(label, name, { typ: 'color', wert: brandingFarbe(b[name], BRANDING_DEFAULT[name]) });
  return html`<h3>Branding — Kunden-Design</h3>
    <p class="note">Diese Einstellungen werden in <code>db.meta.branding</code> gespeichert und in Header, DOCX- und PDF-Export übernommen.</p>
    <div class="form-grid">${feld('Kunden-/Firmenname', 'kunde_name')}${feld('Footer-Zusatz', 'footer_zusatz')}
      ${farbe('Primaerfarbe', 'primary_color')}${farbe('Akzentfarbe', 'accent_color')}
      ${dateiFeld({
    label: 'Logo (PNG/SVG, max 500 KB)', id: 'brandingLogoDatei', accept: 'image/png,image/jpeg,image/svg+xml', eingabe: 'branding.logo', knopf: 'Logo-Datei wählen …',
    hinweis: 'Word- und PDF-Dokumente übernehmen PNG- und JPEG-Logos; ein SVG-Logo erscheint nur in der Anwendung.',
  })}
      ${feld('Logo-Pfad (Datei)', 'firma_logo_pfad', { placeholder: 'z.B. logos/kunde.png' })}</div>
    <p class="alert alert-warn" id="brandingKontrast" role="status"${brandingKontrastHinweis(b) ? '' : ' hidden'}>${brandingKontrastHinweis(b)}</p>
    <div class="branding-vorschau" id="brandingVorschau">${brandingVorschau(b)}</div>
    <div class="row"><button type="button" class="btn btn-primary" id="btnBrandingSpeichern" data-aktion="branding.speichern">Speichern &amp; anwenden</button>
      <button type="button" class="btn" id="btnBrandingZuruecksetzen" data-aktion="branding.zuruecksetzen">Auf Kalvera-Standard zurücksetzen</button></div>`;
}

function brandingRenderSettings(container) {
  if (!container) return;
  container.dataset.brandingMontiert = '1';
  container.innerHTML = String(brandingKarte());
}

function brandingKarteNeu() {
  const container = document.getElementById('settingsBranding');
  if (container) brandingRenderSettings(container);
}

// A logo file still being read: saving waits for it.
let brandingLogoLaeuft = Promise.resolve();

aktionenAnmelden('branding', {
  // The page shows an edit at once, as a preview; "Speichern & anwenden" keeps it.
  feld(el) {
    brandingBearbeiten(el.dataset.feld, el.value);
    window.BRANDING.apply();
    const hinweis = document.getElementById('brandingKontrast');
    if (el.dataset.feld !== 'primary_color' || !hinweis) return;
    const text = String(brandingKontrastHinweis(brandingRead()));
    hinweis.innerHTML = text;
    hinweis.hidden = !text;
  },
  logo(el) {
    const datei = el.files && el.files[0];
    if (!datei) return undefined;
    brandingLogoLaeuft = brandingLogoLesen(datei).then((url) => {
      // Another file may have been chosen meanwhile: the last choice counts.
      if (el.files[0] !== datei) return;
      brandingBearbeiten('logo_dataurl', url);
      window.BRANDING.apply();
      const vorschau = document.getElementById('brandingVorschau');
      if (vorschau) vorschau.innerHTML = String(brandingVorschau(brandingRead()));
    }, (e) => {
      toast(fehlerText(e), true, BRANDING_MELDUNG_MS);
      el.value = '';
    });
    return brandingLogoLaeuft;
  },
  logoEntfernen() {
    brandingBearbeiten('logo_dataurl', '');
    window.BRANDING.apply();
    const datei = document.getElementById('brandingLogoDatei');
    if (datei) datei.value = '';
    const vorschau = document.getElementById('brandingVorschau');
    if (vorschau) vorschau.innerHTML = String(brandingVorschau(brandingRead()));
  },
  async speichern() {
    await brandingLogoLaeuft;
    const b = brandingRead();
    const geschrieben = await brandingWrite({ kunde_name: b.kunde_name.trim(), footer_zusatz: b.footer_zusatz.trim(), firma_logo_pfad: b.firma_logo_pfad.trim() });
    brandingKarteNeu();
    if (geschrieben) toast('Branding gespeichert und angewendet', false, BRANDING_MELDUNG_MS);
  },
  async zuruecksetzen() {
    if (!(await bestaetigen('Branding auf Kalvera-Standard zurücksetzen?', 'Zurücksetzen', { titel: 'Branding' }))) return;
    if (Object.hasOwn(db.meta, 'branding')) {
      delete db.meta.branding;
      dirty = true;
      ungespeichertAnzeigen();
    }
    const geschrieben = await brandingSpeichern();
    window.BRANDING.apply();
    brandingKarteNeu();
    if (geschrieben) toast('Auf Kalvera-Standard zurückgesetzt', false, BRANDING_MELDUNG_MS);
  },
});
