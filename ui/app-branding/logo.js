'use strict';
/* global arrayBufferToBase64, bildArtAusBytes */
// Offers: BRANDING_LOGO_GRENZE, BRANDING_SVG_ANFANG, brandingLogoArt, brandingLogoLesen.
// A logo file judged by its bytes, never by its name or the type the file chooser reports.

const BRANDING_LOGO_GRENZE = 500 * 1024;

// An SVG document: before its root element only white space, the XML declaration, comments
// and a document type.
const BRANDING_SVG_ANFANG = /^(?:\s+|<\?xml[^>]*\?>|<!--[\s\S]*?-->|<!DOCTYPE[^>[]*(?:\[[\s\S]*?\])?\s*>)*<svg[\s>/]/i;

/** The image type of a file's bytes: "image/png", "image/jpeg", "image/svg+xml" or "". */
function brandingLogoArt(bytes) {
  const art = bildArtAusBytes(bytes);
  if (art) return `image/${art}`;
  const text = new TextDecoder('utf-8').decode(bytes.subarray(0, 4096)).replace(/^\uFEFF/, '');
  return BRANDING_SVG_ANFANG.test(text) ? 'image/svg+xml' : '';
}

/**
 * Reads a chosen logo file as a data URL of the type its bytes show. Rejects with the German
 * notice for a file too large (checked before reading), unreadable, or of another kind.
 */
async function brandingLogoLesen(datei) {
  if (!datei) throw new Error('Logo konnte nicht gelesen werden');
  if (datei.size > BRANDING_LOGO_GRENZE) throw new Error('Logo zu groß (max 500 KB)');
  let bytes;
  try {
    bytes = new Uint8Array(await datei.arrayBuffer());
  } catch {
    throw new Error('Logo konnte nicht gelesen werden');
  }
  const art = brandingLogoArt(bytes);
  if (!art) throw new Error('Nur PNG-, JPEG- oder SVG-Dateien können als Logo verwendet werden.');
  return `data:${art};base64,${arrayBufferToBase64(bytes)}`;
}
