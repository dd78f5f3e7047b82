// Packs a Word template from its unpacked parts: the parts of ui/templates/gemeinsam, replaced
// and extended by those of the template's own folder, stored uncompressed with a fixed date so
// that the same sources always give the same bytes.
// Usage: node tools/pack-template.mjs TEMPLATE_FOLDER OUT.docx
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import JSZip from 'jszip';

const HIER = fileURLToPath(import.meta.url);
const GEMEINSAM = path.join(path.dirname(HIER), '..', 'ui', 'templates', 'gemeinsam');
const DATUM = new Date(Date.UTC(2026, 0, 1));

function teile(ordner, basis = ordner, gefunden = new Map()) {
  for (const eintrag of readdirSync(ordner, { withFileTypes: true })) {
    const voll = path.join(ordner, eintrag.name);
    if (eintrag.isDirectory()) teile(voll, basis, gefunden);
    else gefunden.set(path.relative(basis, voll).split(path.sep).join('/'), voll);
  }
  return gefunden;
}

/** The template of `ordner` as the bytes of a DOCX package. */
export async function packTemplate(ordner) {
  const alle = new Map([...teile(GEMEINSAM), ...teile(ordner)]);
  const zip = new JSZip();
  // [Content_Types].xml first, as Word writes it; the rest in name order.
  const namen = [...alle.keys()].sort((a, b) => (a === '[Content_Types].xml' ? -1 : b === '[Content_Types].xml' ? 1 : a.localeCompare(b)));
  for (const name of namen) zip.file(name, readFileSync(alle.get(name)), { date: DATUM });
  return zip.generateAsync({ type: 'uint8array', compression: 'STORE' });
}

if (process.argv[1] && path.resolve(process.argv[1]) === HIER) {
  const [ordner, ziel] = process.argv.slice(2);
  mkdirSync(path.dirname(ziel), { recursive: true });
  writeFileSync(ziel, await packTemplate(ordner));
}
