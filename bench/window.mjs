/* global AKTIONEN, RISIKO_KATALOG, VVZ_VORLAGEN, db, loeschKonfliktRadar, loeschPlan, loeschVerwendungNachRegel */
// Figures of the real window: memory against a bare WebKitGTK window, saves through the lent
// descriptor against the same POSIX sequence in C, the longest freeze of a save, start-up with
// a large data file and typing in the records search. Medians; run through bench/run (under
// Xvfb, after a build).
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { BUILD_DIR, startApp } from '../tests/e2e/harness.mjs';
import { grosseDatenbank } from './make-large-db.mjs';

const RUNS = Number(process.env.BENCH_RUNS || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(2).padStart(10);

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

function rawReplace(mb) {
  return Number(execFileSync(path.join(BUILD_DIR, 'bench', 'bench_save_db'), ['--raw', String(mb), String(RUNS)], { encoding: 'utf8' }));
}

// A home whose data folder holds `datenbank` as the page would have saved it.
function homeMit(datenbank) {
  const home = mkdtempSync(path.join(tmpdir(), 'privanto-bench-'));
  const dataDir = path.join(home, 'Documents', 'Kalvera Privanto');
  mkdirSync(dataDir, { recursive: true });
  const text = JSON.stringify(datenbank, null, 2);
  writeFileSync(path.join(dataDir, 'privanto-data.json'), text);
  return { home, megabytes: Buffer.byteLength(text) / 1e6 };
}

// Starts the window, waits until the page is ready and returns the milliseconds from the page's
// load to its ready mark (null for the bare window) together with the app.
async function starten(options) {
  const app = await startApp(options);
  const bereit = await app.run(async (mitMarke) => {
    if (!mitMarke) return null;
    await window.PRIVANTO_START;
    return performance.getEntriesByName('privanto-bereit')[0].startTime;
  }, !options.binary);
  return { app, bereit };
}

async function speicherFiguren() {
  console.log('\nSpeichern: Text der Seite bis zur dauerhaften Umbenennung (ms), Median');
  console.log('  Größe      Seite       POSIX   Faktor');
  const { app } = await starten({});
  for (const mb of [20, 100]) {
    const zeiten = await app.run(async (groesse, runs) => {
      const text = 'x'.repeat(groesse * 1024 * 1024);
      const out = [];
      for (let i = 0; i < runs; i++) {
        const t = performance.now();
        await window.datenSchreiben(text);
        out.push(performance.now() - t);
      }
      return out;
    }, mb, RUNS);
    const roh = rawReplace(mb);
    console.log(`  ${String(mb).padStart(3)} MB ${fmt(median(zeiten))}  ${fmt(roh)}   ×${(median(zeiten) / roh).toFixed(2)}`);
  }
  await app.stop();

  // The longest pause between two animation frames while a 6 MB database is saved, and the time
  // of the whole save.
  const { home, megabytes } = homeMit(grosseDatenbank(1));
  const gross = await starten({ home });
  const pausen = await gross.app.run(async (runs) => {
    const out = [];
    for (let i = 0; i < runs; i++) {
      const frames = [];
      let laeuft = true;
      const zaehlen = (zeit) => { frames.push(zeit); if (laeuft) requestAnimationFrame(zaehlen); };
      await new Promise((r) => requestAnimationFrame((zeit) => { zaehlen(zeit); r(); }));
      const anfang = performance.now();
      await window.saveDb('Messung', { still: true });
      const dauer = performance.now() - anfang;
      laeuft = false;
      await new Promise((r) => requestAnimationFrame(r));
      let laengste = 0;
      for (let k = 1; k < frames.length; k++) laengste = Math.max(laengste, frames[k] - frames[k - 1]);
      out.push({ laengste, dauer });
    }
    return out;
  }, Math.max(RUNS, 5));
  await gross.app.stop();
  const laengste = median(pausen.map((p) => p.laengste));
  const dauer = median(pausen.map((p) => p.dauer));
  console.log(`  ${megabytes.toFixed(2)} MB Datenbank: Speichern ${dauer.toFixed(2)} ms, längste Pause ${laengste.toFixed(2)} ms (Ziel ≤ 30 ms)`);
}

async function startFiguren() {
  const { home, megabytes } = homeMit(grosseDatenbank(1.6));
  const leer = [];
  const gross = [];
  for (let i = 0; i < RUNS; i++) {
    const a = await starten({});
    leer.push(a.bereit);
    await a.app.stop();
    const b = await starten({ home });
    gross.push(b.bereit);
    await b.app.stop();
  }
  console.log(`\nStart vom Laden der Seite bis zum Dashboard (ms), Median`);
  console.log(`  leere Datenbank        ${fmt(median(leer))}`);
  console.log(`  ${megabytes.toFixed(2)} MB Datendatei  ${fmt(median(gross))}   ×${(median(gross) / median(leer)).toFixed(2)}`);
}

async function speicherbedarf() {
  const bare = path.join(BUILD_DIR, 'bench', 'bench_bare_window');
  const privanto = [];
  const leer = [];
  for (let i = 0; i < RUNS; i++) {
    for (const [binary, ziel] of [[path.join(BUILD_DIR, 'privanto'), privanto], [bare, leer]]) {
      const { app } = await starten(binary.endsWith('privanto') ? {} : { binary, browserName: 'Bare' });
      // Memory settles after the first paints; wait for two frames and a quiet second.
      await app.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 1000)))));
      ziel.push(pssTree(pidOf(binary)));
      await app.stop();
    }
  }
  console.log('\nSpeicher (PSS) auf dem Dashboard gegen ein leeres WebKitGTK-Fenster (MiB), Median');
  console.log(`  Privanto        ${fmt(median(privanto))}`);
  console.log(`  leeres Fenster  ${fmt(median(leer))}   ×${(median(privanto) / median(leer)).toFixed(2)}`);
}

// Typing into a list's search field: milliseconds from the keystroke to the next painted frame.
function tippen(app, modul, feldId, texte) {
  return app.run(async (m, id, folge) => {
    window.go(m);
    const feld = document.getElementById(id);
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    await frame();
    const r = [];
    for (const text of folge) {
      const t = performance.now();
      feld.value = text;
      feld.dispatchEvent(new Event('input', { bubbles: true }));
      await frame();
      r.push(performance.now() - t);
    }
    return r;
  }, modul, feldId, texte);
}

// The markup a keystroke drew in the records list, given to a bare WebKitGTK window on the
// same page markup and style sheet: the engine's own share of a keystroke.
async function bareSuche(seite, markups) {
  const { app } = await starten({ binary: path.join(BUILD_DIR, 'bench', 'bench_bare_window'), browserName: 'Bare' });
  const zeiten = await app.run(async (inhalt, folge) => {
    document.documentElement.innerHTML = inhalt;
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    await frame();
    const tabelle = document.getElementById('vvzTabelle');
    const r = [];
    for (const markup of folge) {
      const t = performance.now();
      tabelle.innerHTML = markup;
      await frame();
      r.push(performance.now() - t);
    }
    return r;
  }, seite, markups);
  await app.stop();
  return zeiten;
}

async function suchFiguren() {
  console.log('\nSuche: Tastendruck bis gemalter Frame (ms), Median');
  const folge = ['B', 'Be', 'Bew', 'Bewe', 'Bewer', 'Bewerb', 'Bewerbe', 'Bewerber', 'Bewerbe', 'Bewerb', 'Bewer'];
  for (const anzahl of [1000, 10000]) {
    const datenbank = grosseDatenbank();
    datenbank.verarbeitungen = Array.from({ length: anzahl }, (_, i) => ({ ...datenbank.verarbeitungen[i % 5000], id: `v-${String(i + 1).padStart(5, '0')}` }));
    const { app } = await starten({ home: homeMit(datenbank).home });
    const zeiten = await tippen(app, 'verarbeitungen', 'vvzSuche', folge);
    // The page as it stands, with its style sheet inline, and the list after each keystroke.
    const [seite, markups] = await app.run(async (texte) => {
      const css = await (await fetch('styles.css')).text();
      const markup = [];
      const feld = document.getElementById('vvzSuche');
      for (const text of texte) {
        feld.value = text;
        feld.dispatchEvent(new Event('input', { bubbles: true }));
        markup.push(document.getElementById('vvzTabelle').innerHTML);
      }
      const kopie = document.documentElement.cloneNode(true);
      for (const el of kopie.querySelectorAll('script, link, meta')) el.remove();
      kopie.querySelector('head').insertAdjacentHTML('beforeend', `<style>${css.replace(/url\([^)]*\)/g, 'none')}</style>`);
      return [kopie.innerHTML, markup];
    }, folge);
    await app.stop();
    const bare = await bareSuche(seite, markups);
    console.log(`  Verarbeitungsverzeichnis, ${String(anzahl).padStart(5)} Verarbeitungen ${fmt(median(zeiten))}   leeres Fenster mit derselben Liste ${fmt(median(bare))}   ×${(median(zeiten) / median(bare)).toFixed(2)} (Ziel ≤ 1,2)`);
  }
  // The processor register counts each row's links to 2,000 records.
  const datenbank = grosseDatenbank();
  datenbank.verarbeitungen = datenbank.verarbeitungen.slice(0, 2000);
  const { app } = await starten({ home: homeMit(datenbank).home });
  const zeiten = await tippen(app, 'adv', 'avSuche', ['D', 'Di', 'Die', 'Dien', 'Diens', 'Dienst', 'Dienstl', 'Dienstle', 'Dienstl', 'Dienst', 'Diens']);
  await app.stop();
  console.log(`  AV-Register, ${datenbank.avs.length} AVs und ${datenbank.verarbeitungen.length} Verarbeitungen      ${fmt(median(zeiten))}`);
}

// The branding is applied after every redraw of the content: a stored logo of 500 KB must not
// make the records search slower.
async function brandingFiguren() {
  console.log('\nBranding: Suche im Verarbeitungsverzeichnis, 1.000 Verarbeitungen, Tastendruck bis gemalter Frame (ms), Median');
  const logo = `data:image/png;base64,${Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(500 * 1024 - 8, 7)]).toString('base64')}`;
  const woerter = ['B', 'Be', 'Bew', 'Bewe', 'Bewer', 'Bewerb', 'Bewerbe', 'Bewerber', 'Bewerbe', 'Bewerb', 'Bewer'];
  for (const [was, branding] of [['ohne Logo', undefined], ['mit 500-KB-Logo', { kunde_name: 'Kunde AG', logo_dataurl: logo }]]) {
    const datenbank = grosseDatenbank();
    datenbank.verarbeitungen = datenbank.verarbeitungen.slice(0, 1000);
    if (branding) datenbank.meta = { ...datenbank.meta, branding };
    const { app } = await starten({ home: homeMit(datenbank).home });
    // The first round falls into the work that follows start-up (backup, lock, collecting the
    // parsed file), which grows with the file: only the later rounds count.
    await tippen(app, 'verarbeitungen', 'vvzSuche', woerter);
    const zeiten = [...await tippen(app, 'verarbeitungen', 'vvzSuche', woerter), ...await tippen(app, 'verarbeitungen', 'vvzSuche', woerter)];
    await app.stop();
    console.log(`  ${was.padEnd(18)} ${fmt(median(zeiten))}`);
  }
}

// The deletion plan, the usage by rule and the conflict radar, and the plan tab drawn, for
// records that link three rules each and were created over 17 years.
async function loeschFiguren() {
  console.log('\nLöschkonzept: Plan, Verwendung und Konfliktradar berechnet, Plan-Tab gezeichnet (ms), Median');
  console.log('  Verarbeitungen   berechnet   je Verknüpfung (µs)   Plan-Tab');
  const schluessel = ['lr_buchungsbelege', 'lr_geschaeftsbriefe_zugegangene_und_kopien_', 'lr_handelsbuecher'];
  for (const anzahl of [500, 1000, 2000, 5000]) {
    const datenbank = grosseDatenbank();
    datenbank.verarbeitungen = Array.from({ length: anzahl }, (_, i) => ({
      ...datenbank.verarbeitungen[i % 5000], id: `v-${String(i + 1).padStart(5, '0')}`,
      erstellt_am: `${2010 + (i % 17)}-03-01`, loeschregel_keys: schluessel,
    }));
    datenbank.loeschregeln_vorrang = { lr_handelsbuecher: { regulatorik: 'IVDR', mindestfrist_jahre: 15 } };
    const { app } = await starten({ home: homeMit(datenbank).home });
    const figuren = await app.run(async (runs) => {
      const rechnen = [];
      const zeichnen = [];
      for (let i = 0; i < runs; i++) {
        let t = performance.now();
        loeschPlan();
        loeschVerwendungNachRegel();
        loeschKonfliktRadar();
        rechnen.push(performance.now() - t);
        window.go('dashboard');
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        // eslint-disable-next-line no-undef -- the page's own tab state
        loeschTab = 'plan';
        t = performance.now();
        window.go('loeschkonzept');
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        zeichnen.push(performance.now() - t);
      }
      return { rechnen, zeichnen };
    }, RUNS);
    await app.stop();
    const rechnen = median(figuren.rechnen);
    console.log(`  ${String(anzahl).padStart(14)} ${fmt(rechnen)} ${fmt((rechnen * 1000) / (anzahl * schluessel.length))}            ${fmt(median(figuren.zeichnen))}`);
  }
}

// Every dated duty of a large company: 10,000 requests, 5,000 employees, 1,000 processors and
// 2,000 records collected, and the deadline page drawn to the painted frame.
async function fristenFiguren() {
  console.log('\nFristen: 10.000 Anfragen, 5.000 Beschäftigte, 1.000 AV, 2.000 Verarbeitungen (ms), Median');
  const datenbank = grosseFirma(1);
  datenbank.verarbeitungen = datenbank.verarbeitungen.slice(0, 2000);
  const { app } = await starten({ home: homeMit(datenbank).home });
  const figuren = await app.run(async (runs) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const sammeln = [];
    const seite = [];
    let anzahl = 0;
    for (let i = 0; i < runs + 1; i++) {
      let t = performance.now();
      // eslint-disable-next-line no-undef -- the page's own function
      anzahl = fristenSammeln(db, new Date()).length;
      sammeln.push(performance.now() - t);
      window.go('dashboard');
      await frame();
      // A change of the data: the page collects anew.
      // eslint-disable-next-line no-undef -- the page's own counter
      datenStand += 1;
      t = performance.now();
      window.go('fristen');
      await frame();
      seite.push(performance.now() - t);
    }
    // The first round falls into the work that follows start-up.
    return { sammeln: sammeln.slice(1), seite: seite.slice(1), anzahl };
  }, RUNS);
  await app.stop();
  console.log(`  ${figuren.anzahl} Fristen: fristenSammeln ${fmt(median(figuren.sammeln))} (Ziel ≤ 50), Seite bis gemalt ${fmt(median(figuren.seite))} (Ziel ≤ 100)`);
}

// Module 3 with every employee in ten trainings of 20, module 9 with its requests: the page
// drawn to the next frame, per record.
async function personenFiguren() {
  console.log('\nMitarbeiter & Schulung und Betroffenenrechte: Seite gezeichnet (ms), Median');
  const faelle = [['mitarbeiter', 1000], ['mitarbeiter', 5000], ['auskunft', 2000], ['auskunft', 10000]];
  for (const [modul, anzahl] of faelle) {
    const datenbank = grosseDatenbank(0.1);
    const nr = (i) => String(i + 1).padStart(5, '0');
    if (modul === 'mitarbeiter') {
      datenbank.mitarbeiter = Array.from({ length: anzahl }, (_, i) => ({ id: `ma-${nr(i)}`, vorname: 'Erika', name: `Muster ${i}`, position: 'Sachbearbeitung', eintritt_am: '2020-01-01', verpflichtung: { unterschrieben_am: i % 3 ? '2020-01-02' : '' }, schulungsintervall_monate: 12 }));
      datenbank.schulungen = Array.from({ length: anzahl / 2 }, (_, i) => ({ id: `sch-${nr(i)}`, datum: `20${16 + (i % 10)}-0${1 + (i % 9)}-15`, thema: 'Grundschulung',
        teilnehmer_ids: Array.from({ length: 20 }, (__, k) => `ma-${nr((Math.floor(i / 10) * 20 + k) % anzahl)}`) }));
    } else {
      datenbank.auskunftsanfragen = Array.from({ length: anzahl }, (_, i) => ({ id: `ba-${nr(i)}`, eingegangen_am: `2026-${String(1 + (i % 12)).padStart(2, '0')}-10`, absender: { name: `Person ${i}` }, art: 'auskunft', status: i % 3 ? 'beantwortet' : 'neu', frist_bis: `2026-${String(1 + (i % 12)).padStart(2, '0')}-28` }));
    }
    const { app } = await starten({ home: homeMit(datenbank).home });
    const zeiten = await app.run(async (m, runs) => {
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const out = [];
      for (let i = 0; i < runs; i++) {
        window.go('dashboard');
        await frame();
        const t = performance.now();
        window.go(m);
        await frame();
        out.push(performance.now() - t);
      }
      return out;
    }, modul, RUNS);
    await app.stop();
    const ms = median(zeiten);
    console.log(`  ${modul.padEnd(12)} ${String(anzahl).padStart(6)} ${fmt(ms)} ms ${fmt((ms * 1000) / anzahl)} µs je Datensatz`);
  }
}

// An external officer's master file: 100 clients, each with a snapshot of about 1 MB. The
// master dashboard drawn to the next frame, and one save of the whole file against the same
// bytes written by the POSIX sequence in C.
async function masterFiguren() {
  const mandanten = Array.from({ length: 100 }, (_, i) => ({ id: `m${i + 1}`, name: `Mandant ${i + 1}`, ansprechpartner: '', email: '', letzter_import: '2026-12-01' }));
  const snapshot = grosseDatenbank(0.16);
  const datenbank = grosseDatenbank(0.01);
  datenbank.meta = { ...(datenbank.meta || {}), product_edition: 'master' };
  datenbank.master_config = { mandanten, letzte_synchronisation: '', version: '1.0' };
  datenbank.master_snapshots = Object.fromEntries(mandanten.map((m) => [m.id, snapshot]));
  const { home, megabytes } = homeMit(datenbank);
  console.log(`\nMaster-Modus: 100 Mandanten, Datendatei ${megabytes.toFixed(2)} MB (ms), Median`);
  const { app, bereit } = await starten({ home });
  console.log(`  Start mit eingerückter Datei bis bereit:   ${fmt(bereit)} ms`);
  const [erstes, zeichnen, speichern] = await app.run(async (runs) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    // The first drawing computes every client's figures; later ones within the minute reuse them.
    const t0 = performance.now();
    window.go('master_dashboard');
    await frame();
    const e = performance.now() - t0;
    const z = [];
    const s = [];
    for (let i = 0; i < runs; i++) {
      window.go('master_view');
      await frame();
      const t = performance.now();
      window.go('master_dashboard');
      await frame();
      z.push(performance.now() - t);
    }
    // The first save serialises every snapshot once; the later ones reuse their texts.
    for (let i = 0; i <= runs; i++) {
      const t2 = performance.now();
      await window.saveDb('Messung', { still: true });
      s.push(performance.now() - t2);
    }
    return [e, z, s];
  }, RUNS);
  await app.stop();
  // Start-up with the file as the page wrote it: the dashboard's first frame comes before the
  // snapshots are parsed, their figures follow between frames.
  const wieder = await starten({ home });
  const fertig = await wieder.app.run(async () => {
    while (/wird gelesen/.test(document.getElementById('masterTabelle').textContent)) await new Promise((r) => setTimeout(r, 20));
    return performance.now();
  });
  await wieder.app.stop();
  console.log(`  Start mit der geschriebenen Datei bis bereit: ${fmt(wieder.bereit)} ms (Ziel ≤ 3000 ms), alle Kennzahlen nach ${fmt(fertig)} ms`);
  // The page writes the snapshots without indentation: compare with writing the file it wrote.
  const geschrieben = statSync(path.join(home, 'Documents', 'Kalvera Privanto', 'privanto-data.json')).size / 1e6;
  const roh = rawReplace(Math.max(1, Math.round(geschrieben)));
  console.log(`  geschriebene Datendatei: ${geschrieben.toFixed(2)} MB`);
  console.log(`  Master-Dashboard gezeichnet, zum ersten Mal: ${fmt(erstes)} ms, danach: ${fmt(median(zeichnen))} ms (Ziel ≤ 100 ms)`);
  const spaeter = median(speichern.slice(1));
  console.log(`  erste Speicherung:                         ${fmt(speichern[0])} ms`);
  console.log(`  jede weitere Speicherung:                  ${fmt(spaeter)} ms, POSIX in C ${fmt(roh)} ms, Faktor ×${(spaeter / roh).toFixed(2)}`);
}

// The register tab with 50, 200 and 500 entries against 1,000 records (each row lists every
// record), drawn to the next frame; the proposal over 500, 2,000 and 5,000 records.
async function risikoFiguren() {
  console.log('\nRisiko-Register (ms), Median');
  const datenbank = grosseDatenbank(0.2);
  const { app } = await starten({ home: homeMit(datenbank).home });
  const tab = await app.run(async (runs) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const keys = RISIKO_KATALOG.map((r) => r.key);
    // The module remembers its tab: open the register once, then draw the module anew.
    window.go('risiko_tom');
    document.querySelector('[data-aktion="tom.tab"][data-tab="register"]').click();
    const out = {};
    for (const anzahl of [50, 200, 500]) {
      db.risiko_register = Array.from({ length: anzahl }, (_, i) => ({ id: `risk-${i + 1}`, risiko_key: keys[i % keys.length], verarbeitung_id: db.verarbeitungen[i % db.verarbeitungen.length].id, wahrscheinlichkeit: 3, auswirkung: 3, tom_keys: [] }));
      const zeiten = [];
      for (let i = 0; i < runs; i++) {
        window.go('dashboard');
        await frame();
        const t = performance.now();
        window.go('risiko_tom');
        await frame();
        zeiten.push(performance.now() - t);
      }
      out[anzahl] = zeiten.sort((a, b) => a - b)[Math.floor(zeiten.length / 2)];
    }
    return { out, verarbeitungen: db.verarbeitungen.length };
  }, RUNS);
  for (const [anzahl, ms] of Object.entries(tab.out)) {
    console.log(`  Register-Tab ${String(anzahl).padStart(4)} Einträge, ${tab.verarbeitungen} Verarbeitungen: ${fmt(ms)} ms ${fmt((ms * 1000) / Number(anzahl))} µs je Zeile (Ziel ≤ 100 ms bei 200)`);
  }
  const vorschlag = await app.run(async (runs) => {
    const alle = db.verarbeitungen;
    const out = {};
    for (const anzahl of [500, 2000, 5000]) {
      db.verarbeitungen = Array.from({ length: anzahl }, (_, i) => ({ ...alle[i % alle.length], id: `v-${i + 1}` }));
      db.risiko_register = [];
      const zeiten = [];
      for (let i = 0; i < runs; i++) {
        const t = performance.now();
        window.risikoVorschlaege();
        zeiten.push(performance.now() - t);
      }
      out[anzahl] = zeiten.sort((a, b) => a - b)[Math.floor(zeiten.length / 2)];
    }
    return out;
  }, RUNS);
  await app.stop();
  for (const [anzahl, ms] of Object.entries(vorschlag)) {
    console.log(`  Vorschlag aus ${String(anzahl).padStart(5)} Verarbeitungen: ${fmt(ms)} ms ${fmt((ms * 1000) / Number(anzahl))} µs je Verarbeitung`);
  }
  console.log(`  Verhältnis µs je Verarbeitung 5.000 / 500: ×${((vorschlag[5000] / 5000) / (vorschlag[500] / 500)).toFixed(2)} (Ziel ≤ 1,5)`);
}

// The annual report for a year with 1,000, 5,000 and 20,000 requests and as many incidents,
// against 2,000 processing activities and 500 assessments: figures with findings, the preview
// drawn to the next frame, and the Word package.
async function jahresberichtFiguren() {
  console.log('\nJahresbericht (ms), Median');
  const datenbank = grosseDatenbank(0.4);
  datenbank.firma = { ...(datenbank.firma || {}), name: 'Bench GmbH' };
  const { app } = await starten({ home: homeMit(datenbank).home });
  const zeilen = await app.run(async (runs) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const tag = (i) => `2026-${String((i % 12) + 1).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`;
    db.dsfa = Array.from({ length: 500 }, (_, i) => ({ id: `dsfa-${i + 1}`, verarbeitung_id: db.verarbeitungen[i].id, status: 'entwurf', erstellt_am: tag(i) }));
    window._berTab = 'jahresbericht';
    window._berJahr = '2026';
    const out = [];
    for (const n of [1000, 5000, 20000]) {
      db.auskunftsanfragen = Array.from({ length: n }, (_, i) => ({ id: `ba-${i + 1}`, eingegangen_am: tag(i), beantwortet_am: i % 3 ? tag(i + 5) : '', art: 'auskunft', status: i % 3 ? 'beantwortet' : 'neu' }));
      db.vorfaelle = Array.from({ length: n }, (_, i) => ({ id: `vf-${i + 1}`, entdeckt_am: `${tag(i)}T08:00:00.000Z`, art: 'Fehlversand', meldung_aufsicht: i % 2 ? 'ja' : 'nein', status: 'geschlossen' }));
      const figuren = [];
      const vorschau = [];
      const docx = [];
      for (let i = 0; i < runs; i++) {
        let t = performance.now();
        const k = window.jahresberichtDaten(2026);
        const befunde = window.jahresberichtFeststellungen(k);
        figuren.push(performance.now() - t);
        window.go('dashboard');
        await frame();
        t = performance.now();
        window.go('berichte');
        await frame();
        vorschau.push(performance.now() - t);
        t = performance.now();
        await window.docxPaket(window.jahresberichtTeile(2026, k, befunde, window.jahresberichtVorjahr(2026), db.firma));
        docx.push(performance.now() - t);
      }
      out.push({ n, figuren: median(figuren), vorschau: median(vorschau), docx: median(docx) });
    }
    return out;
  }, RUNS);
  await app.stop();
  for (const z of zeilen) {
    const je = (ms) => fmt((ms * 1000) / (2 * z.n));
    console.log(`  ${String(z.n).padStart(6)} Anfragen + Vorfälle: Kennzahlen ${fmt(z.figuren)} ms (${je(z.figuren)} µs je Satz), Vorschau ${fmt(z.vorschau)} ms, DOCX ${fmt(z.docx)} ms (${je(z.docx)} µs je Satz)`);
  }
  const [, fuenf, zwanzig] = zeilen;
  console.log(`  Vierfache Daten (5.000 → 20.000): Kennzahlen ×${(zwanzig.figuren / fuenf.figuren).toFixed(2)}, Vorschau ×${(zwanzig.vorschau / fuenf.vorschau).toFixed(2)}, DOCX ×${(zwanzig.docx / fuenf.docx).toFixed(2)} (Ziel ≤ etwa 5)`);
}

// A large company (1,000 records and processors, 500 risk entries, 5,000 employees with 500
// trainings, 10,000 requests), or a share of it.
function grosseFirma(massstab) {
  const n = (zahl) => Math.round(zahl * massstab);
  const nr = (i) => String(i + 1).padStart(5, '0');
  const datenbank = grosseDatenbank(0.2 * massstab);
  datenbank.avs = Array.from({ length: n(1000) }, (_, i) => ({ id: `av-${nr(i)}`, name: `Dienstleister ${i + 1} GmbH`, status: 'aktiv' }));
  datenbank.mitarbeiter = Array.from({ length: n(5000) }, (_, i) => ({ id: `ma-${nr(i)}`, vorname: 'Erika', name: `Muster ${i}`, position: 'Sachbearbeitung', eintritt_am: '2020-01-01', schulungsintervall_monate: 12 }));
  datenbank.schulungen = Array.from({ length: n(500) }, (_, i) => ({ id: `sch-${nr(i)}`, datum: `20${16 + (i % 10)}-0${1 + (i % 9)}-15`, thema: 'Grundschulung',
    teilnehmer_ids: Array.from({ length: 20 }, (__, k) => `ma-${nr((i * 20 + k) % n(5000))}`) }));
  datenbank.auskunftsanfragen = Array.from({ length: n(10000) }, (_, i) => ({ id: `ba-${nr(i)}`, eingegangen_am: `2026-${String(1 + (i % 12)).padStart(2, '0')}-10`, absender: { name: `Person ${i}` }, art: 'auskunft', status: i % 3 ? 'beantwortet' : 'neu', frist_bis: `2026-${String(1 + (i % 12)).padStart(2, '0')}-28` }));
  datenbank.risiko_register = Array.from({ length: n(500) }, (_, i) => ({ id: `risk-${nr(i)}`, risiko_key: 'risk_disk', verarbeitung_id: `v-${String((i % n(1000)) + 1).padStart(4, '0')}`, wahrscheinlichkeit: 2, auswirkung: 3 }));
  return datenbank;
}

// Each view's go() to the painted frame with the large company and with a tenth of it; the
// floor is a one-word change of the page title, measured the same way.
async function ansichtenFiguren() {
  console.log('\nAnsichten: go() bis zum gemalten Bild (ms), Median; Faktor zur Untergrenze, Wachstum vom Zehntel zum Ganzen');
  const NAMEN = ['Untergrenze (Titel)', 'Fälligkeits-Kalender', 'Schulungen', 'Schulungs-Editor', 'Risiko-Register', 'Klassifizierung', 'Betroffenenrechte', 'Verarbeitungen', 'Auftragsverarbeiter'];
  const zeiten = {};
  for (const massstab of [0.1, 1]) {
    const { app } = await starten({ home: homeMit(grosseFirma(massstab)).home });
    zeiten[massstab] = await app.run(async (runs) => {
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      // Each view as [what makes it ready, what draws it]; only the drawing is timed.
      const modul = (name, vorher = () => {}) => [vorher, () => window.go(name)];
      const ansichten = [
        [() => {}, () => { document.getElementById('pageTitle').textContent = `Titel ${Math.random()}`; }],
        modul('mitarbeiter', () => { window._maTab = 'kalender'; }),
        modul('mitarbeiter', () => { window._maTab = 'schulungen'; }),
        [() => { window._maTab = 'schulungen'; window.go('mitarbeiter'); }, () => AKTIONEN.schul.bearbeiten({ dataset: { id: 'sch-00001' } })],
        [() => window.go('risiko_tom'), () => AKTIONEN.tom.tab({ dataset: { tab: 'register' } })],
        modul('klassifizierung'), modul('auskunft'), modul('verarbeitungen'), modul('adv'),
      ];
      const out = ansichten.map(() => []);
      for (let i = 0; i < runs; i++) {
        for (const [k, [vorher, ansicht]] of ansichten.entries()) {
          window.go('dashboard');
          vorher();
          await frame();
          const t = performance.now();
          ansicht();
          await frame();
          out[k].push(performance.now() - t);
        }
      }
      return out;
    }, RUNS);
    await app.stop();
  }
  const boden = median(zeiten[1][0]);
  NAMEN.forEach((name, k) => {
    const klein = median(zeiten[0.1][k]);
    const gross = median(zeiten[1][k]);
    console.log(`  ${name.padEnd(22)} Zehntel ${fmt(klein)}  ganz ${fmt(gross)}  ×${(gross / boden).toFixed(1)} Untergrenze  ×${(gross / klein).toFixed(1)} Wachstum`);
  });
  console.log('  (Ziel: jede Ansicht ≤ 5× Untergrenze, Wachstum ≤ 2× bei zehnfachen Daten)');
}

// A file of templates just under the import's 2 MiB limit, each as full as a built-in one.
function vorlagenDatei(home) {
  const vorlage = (i) => ({
    key: `bench_${i}`, label: `Verarbeitung ${i}`, branche: ['generisch', 'compliance', 'lifescience', 'labor'][i % 4], icon: '📄', beschreibung: 'Eine Vorlage aus einer großen Sammlung, wie eine Kanzlei sie für ihre Mandanten pflegt.',
    vorlage: {
      kategorie: 'Verwaltung', zweck: 'Verarbeitung personenbezogener Daten zur Erfüllung eines Vertrags mit den betroffenen Personen und gesetzlicher Pflichten des Unternehmens. '.repeat(3),
      rechtsgrundlage_keys: ['art6_1b', 'art6_1c'], rechtsgrundlage_erlaeuterung: 'Art. 6 Abs. 1 lit. b und c DSGVO; Vertragserfüllung und gesetzliche Aufbewahrungspflichten. '.repeat(2),
      betroffene: ['Kunden', 'Interessenten'], datenkategorien_keys: ['stammdaten', 'kontaktdaten'], empfaenger_kategorien: ['Interne Buchhaltung'],
      tom_massnahmen_ids: ['tom_zug_01', 'tom_zugr_01'], tom_bemerkung: 'Zugriff nur für die zuständige Abteilung.', dsfa_erforderlich: i % 7 === 0,
      dsfa_schwellwert_note: 'Keine DSFA erforderlich.', notiz_hilfe: 'Prüfen: sind die Empfänger vollständig?',
    },
  });
  const grenze = 2 * 1024 * 1024;
  const liste = [];
  let text = '[]';
  for (let i = 0; ; i += 1) {
    const naechster = JSON.stringify([...liste, vorlage(i)]);
    if (Buffer.byteLength(naechster) >= grenze) break;
    liste.push(vorlage(i));
    text = naechster;
  }
  const datei = path.join(home, 'vorlagen.json');
  writeFileSync(datei, text);
  return { datei, anzahl: liste.length, megabytes: Buffer.byteLength(text) / 1e6 };
}

async function vorlagenFiguren() {
  const { app } = await starten({});
  const { datei, anzahl, megabytes } = vorlagenDatei(app.home);
  console.log(`\nVorlagen: ${anzahl} Vorlagen (${megabytes.toFixed(2)} MB) importieren bis gezeichneter Auswahl (ms), Median`);
  const zeiten = [];
  const pausen = [];
  for (let lauf = 0; lauf < RUNS; lauf += 1) {
    await app.run(() => {
      // Each run imports into the built-in catalogue alone.
      VVZ_VORLAGEN.splice(20);
      window.go('verarbeitungen');
      window.openVorlagenImport();
    });
    // The longest gap between frames while the file is read, imported and drawn.
    await app.run(PAUSE_BEGINNEN);
    const start = Date.now();
    await app.driver.findElement({ css: '#vorlagenDatei' }).sendKeys(datei);
    await app.waitFor(() => document.querySelectorAll('#vorlagenDialog .vorlage-karte').length > 20, 'the picker with the imports');
    await app.run(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
    zeiten.push(Date.now() - start);
    pausen.push(await app.run(PAUSE_ENDE));
    await app.run(() => window.dialogSchliessen('vorlagenDialog'));
  }
  await app.stop();
  console.log(`  Import und Auswahl        ${fmt(median(zeiten))}   (Ziel ≤ 1000 ms)`);
  console.log(`  längste Pause zwischen Frames ${fmt(median(pausen))}`);
}

// The longest gap between frames from now until `pauseEnde` is called in the page.
const PAUSE_BEGINNEN = () => {
  window.__benchPause = { laengste: 0, zuletzt: performance.now(), aktiv: true };
  const schritt = (t) => {
    const p = window.__benchPause;
    p.laengste = Math.max(p.laengste, t - p.zuletzt);
    p.zuletzt = t;
    if (p.aktiv) requestAnimationFrame(schritt);
  };
  requestAnimationFrame(schritt);
};
const PAUSE_ENDE = () => {
  window.__benchPause.aktiv = false;
  return window.__benchPause.laengste;
};

// 10,000 records written as XLSX and as CSV, and each file imported through the dialog into a
// company without records: reading and mapping to the preview, then creating and saving to the
// notice.
async function tabellenFiguren() {
  console.log('\nTabellen: 10.000 Verarbeitungen (ms), Median');
  const datenbank = grosseDatenbank(2);
  datenbank.verarbeitungen = datenbank.verarbeitungen.slice(0, 10000);
  const { app } = await starten({ home: homeMit(datenbank).home });
  const arten = ['xlsx', 'csv'];
  const figuren = Object.fromEntries(arten.map((art) => [art, { export: [], exportPause: [], lesen: [], anlegen: [], importPause: [] }]));
  const dateien = {};
  for (let lauf = 0; lauf < RUNS; lauf += 1) {
    for (const art of arten) {
      await app.run(PAUSE_BEGINNEN);
      const { ms, b64, pause } = await app.run(async (a, mitBytes) => {
        const t = performance.now();
        // eslint-disable-next-line no-undef -- the page's own functions
        const blatt = await tabelleVerarbeitungen(db.verarbeitungen);
        // eslint-disable-next-line no-undef -- the page's own functions
        const bytes = a === 'xlsx' ? await xlsxSchreiben([blatt]) : await csvSchreiben(blatt);
        const ms = performance.now() - t;
        // The gap that ends with the writing shows at the next frame.
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        window.__benchPause.aktiv = false;
        let text = '';
        for (let i = 0; mitBytes && i < bytes.length; i += 32768) text += String.fromCharCode(...bytes.subarray(i, i + 32768));
        return { ms, b64: btoa(text), pause: window.__benchPause.laengste };
      }, art, !dateien[art]);
      figuren[art].exportPause.push(pause);
      figuren[art].export.push(ms);
      if (!dateien[art]) {
        dateien[art] = path.join(app.home, `vvz-10000.${art}`);
        writeFileSync(dateien[art], Buffer.from(b64, 'base64'));
      }
    }
    for (const art of arten) {
      await app.run(() => {
        db.verarbeitungen = [];
        window.go('verarbeitungen');
        document.getElementById('btnTabellenImportOeffnen').click();
      });
      await app.element('#tabellenImportDatei');
      await app.run(PAUSE_BEGINNEN);
      // Each phase is timed in the page, from the file's change event or the button's click to
      // the frame that shows its result, not by the driver's polling.
      await app.run(() => {
        const zeiten = {};
        window.__benchImport = zeiten;
        const dialog = document.getElementById('tabellenImportDialog');
        dialog.addEventListener('change', (e) => { if (e.target.id === 'tabellenImportDatei') zeiten.datei = performance.now(); }, true);
        dialog.addEventListener('click', (e) => { if (e.target.id === 'btnTabellenImport') zeiten.klick = performance.now(); }, true);
        const gezeichnet = (feld) => requestAnimationFrame(() => { zeiten[feld] = performance.now(); });
        const beobachter = new MutationObserver(() => {
          if (!zeiten.vorschau && /10000 Verarbeitungen werden angelegt/.test(document.getElementById('tabellenImportAnzahl')?.textContent || '')) {
            zeiten.vorschau = true;
            gezeichnet('vorschau');
          }
          if (zeiten.klick && !zeiten.fertig && /10000 Verarbeitungen aus .* importiert/.test(document.getElementById('toast').textContent)) {
            zeiten.fertig = true;
            beobachter.disconnect();
            gezeichnet('fertig');
          }
        });
        beobachter.observe(document.body, { childList: true, subtree: true, characterData: true });
      });
      await app.driver.findElement({ css: '#tabellenImportDatei' }).sendKeys(dateien[art]);
      await app.waitFor(() => typeof window.__benchImport.vorschau === 'number', 'the preview');
      // The notice of the run before stays in the page until the next one.
      await app.run(() => {
        document.getElementById('toast').textContent = '';
      });
      await app.click('#btnTabellenImport');
      await app.waitFor(() => typeof window.__benchImport.fertig === 'number', 'the notice');
      const zeiten = await app.run(() => window.__benchImport);
      figuren[art].lesen.push(zeiten.vorschau - zeiten.datei);
      figuren[art].anlegen.push(zeiten.fertig - zeiten.klick);
      figuren[art].importPause.push(await app.run(PAUSE_ENDE));
    }
  }
  await app.stop();
  for (const art of arten) {
    const f = figuren[art];
    const name = art.toUpperCase().padEnd(4);
    console.log(`  Export ${name} ${fmt(median(f.export))} (Ziel ≤ 1000), längste Pause ${fmt(median(f.exportPause))} (Ziel ≤ 100)`);
    console.log(`  Import ${name} Lesen und Zuordnen ${fmt(median(f.lesen))}, Anlegen und Speichern ${fmt(median(f.anlegen))}, zusammen ${fmt(median(f.lesen) + median(f.anlegen))} (Ziel ≤ 2000), längste Pause ${fmt(median(f.importPause))} (Ziel ≤ 100)`);
  }
}

// One pass of the field assistant's decorator right after a redraw, on the measures page (two
// buttons per measure row) and in the records editor, against the redraw itself.
async function assistenzFiguren() {
  const datenbank = grosseDatenbank();
  datenbank.meta = { ...datenbank.meta, llm_provider: 'ollama' };
  const { app } = await starten({ home: homeMit(datenbank).home });
  console.log('\nFeld-Assistent: Dekoration nach dem Neuzeichnen (ms), Median (Ziel: Dekoration ≤ 20 ms)');
  for (const [name, oeffnen] of [['Maßnahmen', () => { window.risikoTomTab = 'tom'; window.go('risiko_tom'); }],
    ['Verarbeitungs-Editor', () => { window.vvzOeffnen(db.verarbeitungen[0].id, 'zwecke'); }]]) {
    await app.run(oeffnen);
    const figuren = await app.run(async (runs) => {
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const zeichnen = [];
      const dekorieren = [];
      const knoepfe = [];
      for (let i = 0; i < runs; i++) {
        await frame();
        const t0 = performance.now();
        window.render();
        const t1 = performance.now();
        knoepfe.push(window.kiDecorate(document));
        dekorieren.push(performance.now() - t1);
        zeichnen.push(t1 - t0);
      }
      return { zeichnen, dekorieren, knoepfe: knoepfe[0] };
    }, Math.max(RUNS, 5));
    console.log(`  ${name.padEnd(22)} Neuzeichnen ${fmt(median(figuren.zeichnen))}   Dekoration ${fmt(median(figuren.dekorieren))}   (${figuren.knoepfe} Knöpfe)`);
  }
  await app.stop();
}

// Each area check from the click to the drawn result, with 2,000 active records of which half
// miss mandatory items, and the whole measure catalogue unrated.
async function pruefungFiguren() {
  const datenbank = grosseDatenbank();
  datenbank.verarbeitungen = datenbank.verarbeitungen.slice(0, 2000).map((v, i) => ({ ...v, status: 'aktiv', ...(i % 2 ? { loeschfrist_text: '', loeschregel_keys: [], empfaenger_bemerkung: '' } : {}) }));
  const { app } = await starten({ home: homeMit(datenbank).home });
  console.log('\nBereichsprüfungen: Klick bis gezeichnetes Ergebnis (ms), Median (Ziel ≤ 300 ms)');
  for (const [name, modul, knopf] of [['Verzeichnis', 'verarbeitungen', 'kiaPruef_vvz'], ['DSFA-Bedarf', 'dsfa', 'kiaPruef_dsfa'], ['TOM-Lücken', 'risiko_tom', 'kiaPruef_tom']]) {
    await app.run((m) => window.go(m), modul);
    await app.waitFor((id) => document.getElementById(id), `the button ${knopf}`, knopf);
    const zeiten = await app.run(async (id, runs) => {
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const r = [];
      for (let i = 0; i < runs; i++) {
        await frame();
        const t = performance.now();
        document.getElementById(id).click();
        await frame();
        r.push(performance.now() - t);
        window.kiaPruefSchliessen();
      }
      return r;
    }, knopf, Math.max(RUNS, 5));
    console.log(`  ${name.padEnd(14)} ${fmt(median(zeiten))}`);
  }
  await app.stop();
}

// Switching to the records editor's tab with two formatting editors, until they are drawn.
async function reichFiguren() {
  const datenbank = grosseDatenbank(0.1);
  const { app } = await starten({ home: homeMit(datenbank).home });
  const zeiten = await app.run(async (runs, id) => {
    const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const r = [];
    for (let i = 0; i < runs; i++) {
      window.vvzOeffnen(id, 'grunddaten');
      await frame();
      const t = performance.now();
      document.querySelector('[data-tab="zwecke"]').click();
      while (document.querySelectorAll('#content .ql-editor').length < 2) await new Promise((w) => setTimeout(w, 1));
      await frame();
      r.push(performance.now() - t);
    }
    return r;
  }, Math.max(RUNS, 5), datenbank.verarbeitungen[0].id);
  await app.stop();
  console.log('\nReiter mit zwei Formatier-Editoren bis gezeichnet (ms), Median (Ziel ≤ 100 ms)');
  console.log(`  Verarbeitung: Zweck & Rechtsgrundlage ${fmt(median(zeiten))}   (erster Wechsel mit Laden der Bibliothek: ${fmt(zeiten[0])})`);
}

// BENCH_NUR=suche,start runs only the named groups.
const GRUPPEN = {
  speicher: speicherbedarf, speichern: speicherFiguren, start: startFiguren, suche: suchFiguren, branding: brandingFiguren, loesch: loeschFiguren, personen: personenFiguren, master: masterFiguren, risiko: risikoFiguren, jahresbericht: jahresberichtFiguren, ansichten: ansichtenFiguren, vorlagen: vorlagenFiguren, assistenz: assistenzFiguren, pruefungen: pruefungFiguren, reich: reichFiguren, fristen: fristenFiguren, tabellen: tabellenFiguren,
};
const nur = process.env.BENCH_NUR ? process.env.BENCH_NUR.split(',') : Object.keys(GRUPPEN);
for (const [name, gruppe] of Object.entries(GRUPPEN)) if (nur.includes(name)) await gruppe();
