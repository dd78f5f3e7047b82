// The version has one source, CMake's project version; the page's APP_VERSION and package.json
// must say the same. Usage: node tools/check-version.mjs VERSION
import { readFileSync } from 'node:fs';
import path from 'node:path';

const root = path.resolve(import.meta.dirname, '..');
const expected = process.argv[2];
const page = /const APP_VERSION = '([^']+)';/.exec(readFileSync(path.join(root, 'ui/app/rahmen.js'), 'utf8'));
const npm = JSON.parse(readFileSync(path.join(root, 'package.json'), 'utf8')).version;
const found = { 'ui/app/rahmen.js (APP_VERSION)': page ? page[1] : '(fehlt)', 'package.json': npm };
const wrong = Object.entries(found).filter(([, v]) => v !== expected);
for (const [where, v] of wrong) console.error(`${where}: ${v}, CMake: ${expected}`);
if (wrong.length) process.exit(1);
console.log(`Version ${expected}: CMake, Seite und package.json stimmen überein.`);
