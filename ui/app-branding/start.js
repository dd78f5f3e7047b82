'use strict';
/* global BRANDING_DEFAULT, brandingApply, brandingGetForExport, brandingLogoLesen, brandingRead,
   brandingRenderSettings, brandingWrite */
// Offers: BRANDING, brandingBeobachten, brandingStarten.
// The branding's face to the other scripts, and its start: applied once the document is there,
// and again after every change of the content, where the settings card is mounted when its
// place appears.

const BRANDING = {
  read: brandingRead,
  write: brandingWrite,
  apply: brandingApply,
  renderSettings: brandingRenderSettings,
  getForExport: brandingGetForExport,
  DEFAULT: BRANDING_DEFAULT,
  // The reader of a chosen logo file, for every place that takes one.
  logoLesen: brandingLogoLesen,
  // The current logo once decoded, and the address it was loaded from.
  logoBild: null,
  logoQuelle: '',
};
window.BRANDING = BRANDING;

function brandingBeobachten() {
  const container = document.getElementById('settingsBranding');
  if (container && !container.dataset.brandingMontiert) brandingRenderSettings(container);
  brandingApply();
}

function brandingStarten() {
  brandingBeobachten();
  const inhalt = document.getElementById('content');
  if (inhalt) new MutationObserver(brandingBeobachten).observe(inhalt, { childList: true, subtree: true });
  // The data file's branding, once start-up has read it.
  if (window.PRIVANTO_START) window.PRIVANTO_START.then(brandingApply, brandingApply);
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', brandingStarten, { once: true });
else brandingStarten();
