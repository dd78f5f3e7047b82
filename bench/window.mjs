// Start-up, memory and bridge figures of the real window against a bare WebKitGTK window.
// Run through bench/run (under Xvfb, after a build).
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { BUILD_DIR, startApp } from '../tests/e2e/harness.mjs';
import { grosseDatenbank } from './make-large-db.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(1).padStart(9);

// PSS of a process and all its descendants, in MiB.
function pssTree(rootPid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch { /* the process ended meanwhile */ }
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    try {
      const m = /Pss:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (m) total += Number(m[1]);
    } catch { /* gone */ }
    stack.push(...(children.get(pid) || []));
  }
  return total / 1024;
}

function pidOf(binary) {
  return Number(execFileSync('pgrep', ['-n', '-f', binary], { encoding: 'utf8' }).trim());
}

// Milliseconds from asking the driver for a session to the page's first contentful paint.
async function startAndPaint(options, markName) {
  const asked = Date.now();
  const app = await startApp(options);
  const figures = await app.run(async (mark) => {
    for (let i = 0; i < 500 && (mark && performance.getEntriesByName(mark).length === 0); i++) await new Promise((r) => setTimeout(r, 10));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
    const ready = mark ? performance.getEntriesByName(mark)[0].startTime : null;
    return { origin: performance.timeOrigin, paint: paint ? paint.startTime : null, ready };
  }, markName);
  await new Promise((r) => setTimeout(r, 1500));
  const binary = options.binary || path.join(BUILD_DIR, 'privanto');
  const pss = pssTree(pidOf(binary));
  return { app, paint: figures.origin + figures.paint - asked, ready: figures.ready === null ? null : figures.origin + figures.ready - asked, pss };
}

async function startupFigures() {
  const bare = path.join(BUILD_DIR, 'bench', 'bench_bare_window');
  const rows = { app: [], bare: [], appPss: [], barePss: [] };
  for (let i = 0; i < RUNS; i++) {
    const a = await startAndPaint({}, 'privanto-bereit');
    rows.app.push(a.paint);
    rows.appPss.push(a.pss);
    await a.app.stop();
    const b = await startAndPaint({ binary: bare, browserName: 'Bare' }, null);
    rows.bare.push(b.paint);
    rows.barePss.push(b.pss);
    await b.app.stop();
  }
  console.log('\nStart bis erster Paint (ms) und PSS (MiB), Median');
  console.log(`  Privanto     ${fmt(median(rows.app))} ms ${fmt(median(rows.appPss))} MiB`);
  console.log(`  leeres Fenster${fmt(median(rows.bare))} ms ${fmt(median(rows.barePss))} MiB`);
  console.log(`  Verhältnis   ${fmt(median(rows.app) / median(rows.bare))}    ${fmt(median(rows.appPss) / median(rows.barePss))}`);
}

async function bridgeFigures() {
  const app = await startApp();
  await app.started();
  console.log('\nsave_db über die Brücke gegen write+fsync+rename in C (ms), Median');
  for (const mb of [1, 20, 100]) {
    const times = await app.run(async (size, runs) => {
      const data = 'x'.repeat(size * 1024 * 1024);
      const out = [];
      for (let i = 0; i < runs; i++) {
        const t = performance.now();
        await window.__HOST__.core.invoke('save_db', { data });
        out.push(performance.now() - t);
      }
      return out;
    }, mb, RUNS);
    const raw = Number(execFileSync(path.join(BUILD_DIR, 'bench', 'bench_save_db'), ['--raw', String(mb), String(RUNS)], { encoding: 'utf8' }));
    console.log(`  ${String(mb).padStart(3)} MB ${fmt(median(times))} ${fmt(raw)}  ×${(median(times) / raw).toFixed(2)}`);
  }
  await app.stop();
}

async function largeDatabaseFigures() {
  const text = JSON.stringify(grosseDatenbank(), null, 2);
  const starts = { leer: [], gross: [] };
  let renders = [];
  let saves = [];
  for (let i = 0; i < RUNS; i++) {
    const leer = await startAndPaint({}, 'privanto-bereit');
    starts.leer.push(leer.ready);
    await leer.app.stop();
    const home = mkdtempSync(path.join(tmpdir(), 'privanto-bench-'));
    const dataDir = path.join(home, 'Documents', 'Kalvera Privanto');
    mkdirSync(dataDir, { recursive: true });
    writeFileSync(path.join(dataDir, 'privanto-data.json'), text);
    const gross = await startAndPaint({ home }, 'privanto-bereit');
    starts.gross.push(gross.ready);
    const inPage = await gross.app.run(async () => {
      const r = [];
      for (let k = 0; k < 5; k++) {
        const t = performance.now();
        window.render();
        r.push(performance.now() - t);
      }
      const t = performance.now();
      await window.saveDb();
      return { r, s: performance.now() - t };
    });
    renders = renders.concat(inPage.r);
    saves.push(inPage.s);
    await gross.app.stop();
  }
  const mb = Math.round(Buffer.byteLength(text) / (1 << 20));
  const raw = Number(execFileSync(path.join(BUILD_DIR, 'bench', 'bench_save_db'), ['--raw', String(mb), String(RUNS)], { encoding: 'utf8' }));
  console.log(`\nGroße Datenbank (${(Buffer.byteLength(text) / 1e6).toFixed(1)} MB), Median in ms`);
  console.log(`  Start bis Dashboard, leer  ${fmt(median(starts.leer))}`);
  console.log(`  Start bis Dashboard, groß  ${fmt(median(starts.gross))}  ×${(median(starts.gross) / median(starts.leer)).toFixed(2)}`);
  console.log(`  render() des Dashboards    ${fmt(median(renders))}`);
  console.log(`  saveDb                     ${fmt(median(saves))}  ×${(median(saves) / raw).toFixed(2)} gegen ${raw.toFixed(1)} roh`);
}

// Typing in the records list's search: from the keystroke to the next painted frame.
async function searchFigures() {
  console.log('\nSuche im Verarbeitungsverzeichnis: Tastendruck bis gemalter Frame (ms), Median');
  for (const count of [1000, 10000]) {
    const datenbank = grosseDatenbank();
    datenbank.verarbeitungen = Array.from({ length: count }, (_, i) => ({ ...datenbank.verarbeitungen[i % 5000], id: `v-${String(i + 1).padStart(5, '0')}` }));
    const home = mkdtempSync(path.join(tmpdir(), 'privanto-bench-'));
    const dataDir = path.join(home, 'Documents', 'Kalvera Privanto');
    mkdirSync(dataDir, { recursive: true });
    writeFileSync(path.join(dataDir, 'privanto-data.json'), JSON.stringify(datenbank));
    const { app } = await startAndPaint({ home }, 'privanto-bereit');
    const zeiten = await app.run(async () => {
      window.go('verarbeitungen');
      const feld = document.getElementById('vvzSuche');
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      await frame();
      const r = [];
      for (const text of ['B', 'Be', 'Bew', 'Bewe', 'Bewer', 'Bewerb', 'Bewerbe', 'Bewerber', 'Bewerbe', 'Bewerb', 'Bewer']) {
        const t = performance.now();
        feld.value = text;
        feld.dispatchEvent(new Event('input', { bubbles: true }));
        await frame();
        r.push(performance.now() - t);
      }
      return r;
    });
    await app.stop();
    console.log(`  ${String(count).padStart(6)} Verarbeitungen  ${fmt(median(zeiten))}`);
  }
}

await startupFigures();
await bridgeFigures();
await largeDatabaseFigures();
await searchFigures();
