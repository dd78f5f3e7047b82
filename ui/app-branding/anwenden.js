'use strict';
/* global BRANDING_DEFAULT, brandingFarbe, brandingLesbar, brandingRead, html */
// Offers: brandingSlots, brandingLogoBildLaden, brandingVariable, brandingKopfSlot,
//   brandingApply.
// The branding on the page: colours, the customer in the top bar, the footer line. It runs after
// every redraw of the content (each search keystroke too), so it changes only what differs.

// What each top bar slot shows now, so that an unchanged branding leaves its nodes alone.
const brandingSlots = new WeakMap();

// The logo as a decoded image, for the document writers' aspect ratio.
function brandingLogoBildLaden(quelle) {
  const b = window.BRANDING;
  if (!b || b.logoQuelle === quelle) return;
  b.logoQuelle = quelle;
  b.logoBild = null;
  if (!quelle) return;
  const bild = new Image();
  bild.addEventListener('load', () => {
    if (b.logoQuelle === quelle) b.logoBild = bild;
  });
  bild.src = quelle;
}

function brandingVariable(name, wert) {
  const root = document.documentElement;
  if (root.style.getPropertyValue(name) !== wert) root.style.setProperty(name, wert);
}

/**
 * The top bar's first child: the logo (as an image only, so that an SVG's script never runs)
 * and the customer's name. A logo that does not load gives way to the name.
 */
function brandingKopfSlot(leiste, logo, name) {
  let slot = leiste.querySelector(':scope > .branding-slot');
  if (!slot) {
    slot = document.createElement('div');
    slot.className = 'branding-slot';
  }
  if (leiste.firstElementChild !== slot) leiste.prepend(slot);
  const stand = brandingSlots.get(slot);
  if (stand && stand.logo === logo && stand.name === name) return;
  brandingSlots.set(slot, { logo, name });
  const ersatz = name || 'Kalvera';
  slot.innerHTML = String(html`${logo && html`<img class="branding-logo" src="${logo}" alt="${ersatz}">`}<span class="branding-name"${logo && !name ? ' hidden' : ''}>${ersatz}</span>`);
  const bild = slot.querySelector('img');
  if (bild) {
    bild.addEventListener('error', () => {
      bild.remove();
      slot.querySelector('.branding-name').hidden = false;
    });
  }
}

function brandingApply() {
  const b = brandingRead();
  brandingVariable('--primary', brandingLesbar(brandingFarbe(b.primary_color, BRANDING_DEFAULT.primary_color)));
  brandingVariable('--accent', brandingFarbe(b.accent_color, BRANDING_DEFAULT.accent_color));
  const logo = b.logo_dataurl || b.firma_logo_pfad.trim();
  brandingLogoBildLaden(logo);
  const leiste = document.querySelector('.topbar');
  if (leiste) brandingKopfSlot(leiste, logo, b.kunde_name.trim());
  const fuss = document.getElementById('brandingFooter');
  if (fuss && fuss.textContent !== b.footer_zusatz) fuss.textContent = b.footer_zusatz;
}
