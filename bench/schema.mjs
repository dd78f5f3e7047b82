// The schema step that completes every processor's transfer assessment and every record's
// anonymisation evidence, on the large data file (5,000 records, 500 processors), in the page's
// own scripts (jsdom): the median of fresh runs, of runs on completed data, and how much the
// saved data file grows. Usage: node bench/schema.mjs
import { fakeHost, loadPage } from '../tests/page/harness.mjs';
import { grosseDatenbank } from './make-large-db.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(2).padStart(10);

const page = await loadPage({ host: fakeHost() });
const text = JSON.stringify(grosseDatenbank());
const schritt = page.get('vorrangTiaAnonymEnsureSchema');
const erst = [];
const wieder = [];
let vorher = 0;
let nachher = 0;
for (let i = 0; i < RUNS; i++) {
  page.set('db', page.window.JSON.parse(text));
  vorher = page.window.JSON.stringify(page.get('db'), null, 2).length;
  let t = performance.now();
  schritt();
  erst.push(performance.now() - t);
  t = performance.now();
  schritt();
  wieder.push(performance.now() - t);
  nachher = page.window.JSON.stringify(page.get('db'), null, 2).length;
}
const daten = JSON.parse(text);
console.log(`\nSchema-Schritt TIA/Anonymisierung, ${daten.verarbeitungen.length} Verarbeitungen und ${daten.avs.length} AVs (ms), Median (Ziel ≤ 50 ms)`);
console.log(`  erster Lauf         ${fmt(median(erst))}`);
console.log(`  auf ergänzten Daten ${fmt(median(wieder))}`);
console.log(`  Datendatei ${(vorher / 1e6).toFixed(2)} MB → ${(nachher / 1e6).toFixed(2)} MB (+${(((nachher - vorher) / vorher) * 100).toFixed(1)} %)`);
page.close();
