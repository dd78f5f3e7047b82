'use strict';
// Offers: BRANDING_MIN_KONTRAST, brandingRgb, brandingHex, brandingKontrast, brandingLesbar,
//   brandingAbdunkeln.
// The brand colour carries white text and stands as text on white: it must stay readable.

// The contrast that normal text needs against its background.
const BRANDING_MIN_KONTRAST = 4.5;

function brandingRgb(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

function brandingHex(rgb) {
  return `#${rgb.map((k) => Math.max(0, Math.min(255, Math.round(k))).toString(16).padStart(2, '0')).join('')}`;
}

/** The contrast of a colour #rrggbb against white, by the relative luminance of sRGB. */
function brandingKontrast(hex) {
  const linear = (k) => {
    const c = k / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const [r, g, b] = brandingRgb(hex).map(linear);
  return 1.05 / (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05);
}

function brandingAbdunkeln(hex, faktor) {
  return brandingHex(brandingRgb(hex).map((k) => Math.floor(k * faktor)));
}

/**
 * The colour the page uses for `hex`: the colour itself when it is readable on white, else the
 * same hue darkened just enough to reach the contrast.
 */
function brandingLesbar(hex) {
  if (brandingKontrast(hex) >= BRANDING_MIN_KONTRAST) return hex;
  // Black (factor 0) is always readable, the colour itself (factor 1) is not.
  let lesbar = 0;
  let zuHell = 1;
  for (let i = 0; i < 24; i++) {
    const mitte = (lesbar + zuHell) / 2;
    if (brandingKontrast(brandingAbdunkeln(hex, mitte)) >= BRANDING_MIN_KONTRAST) lesbar = mitte;
    else zuHell = mitte;
  }
  return brandingAbdunkeln(hex, lesbar);
}
