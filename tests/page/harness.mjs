// Loads the real page into jsdom: index.html's markup and its program scripts in their load
// order (read from index.html), with a fake host or none (plain browser mode).
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after } from 'node:test';
import { JSDOM } from 'jsdom';
import { packTemplate } from '../../tools/pack-template.mjs';

const UI = path.resolve(import.meta.dirname, '../../ui');
const INDEX = readFileSync(path.join(UI, 'index.html'), 'utf8');

const ALL_SCRIPTS = [...INDEX.matchAll(/<script src="([^"]+)"/g)].map((m) => m[1]);
// The program's scripts in load order.
export const SCRIPTS = ALL_SCRIPTS.filter((s) => !s.startsWith('vendor/'));

// Where the page's vendor libraries come from (the build packs the same files).
const NODE_MODULES = path.resolve(import.meta.dirname, '../../node_modules');
const VENDOR = {
  'vendor/jszip.min.js': 'jszip/dist/jszip.min.js',
  'vendor/jspdf.umd.min.js': 'jspdf/dist/jspdf.umd.min.js',
  'vendor/purify.min.js': 'dompurify/dist/purify.min.js',
  'vendor/quill.js': 'quill/dist/quill.js',
};

const PDF_FONTS = {
  normal: '400Regular/IBMPlexSans_400Regular.ttf',
  bold: '700Bold/IBMPlexSans_700Bold.ttf',
  italic: '400Regular_Italic/IBMPlexSans_400Regular_Italic.ttf',
  bolditalic: '700Bold_Italic/IBMPlexSans_700Bold_Italic.ttf',
};

// A script with a folder of its own (ui/app/ for app.js) is served as one script made of the
// pieces listed in the folder's teile.txt, joined in that order as the build joins them.
export function scriptPieces(script) {
  const liste = path.join(UI, script.replace(/\.js$/, ''), 'teile.txt');
  if (!existsSync(liste)) return null;
  return readFileSync(liste, 'utf8').split('\n').filter((line) => line && !line.startsWith('#'))
    .map((piece) => `${script.replace(/\.js$/, '')}/${piece}`);
}

function scriptSource(script) {
  const pieces = scriptPieces(script);
  if (pieces) return pieces.map((piece) => readFileSync(path.join(UI, piece), 'utf8')).join('');
  const file = script.startsWith('vendor/') ? path.join(NODE_MODULES, VENDOR[script]) : path.join(UI, script);
  return readFileSync(file, 'utf8');
}

/**
 * An in-memory host: `files` holds the data directory's files by name; every call is recorded
 * in `calls`. `fail` maps a command name to a rejection text.
 */
export function fakeHost({ files = {}, user = 'anna', fail = {} } = {}) {
  const host = { files: { ...files }, secrets: {}, calls: [], fail: { ...fail }, uuids: 0 };
  host.invoke = async (cmd, args = {}) => {
    host.calls.push({ cmd, args });
    if (host.fail[cmd]) throw host.fail[cmd];
    switch (cmd) {
      case 'load_db': return host.files['privanto-data.json'] ?? null;
      case 'save_db': host.files['privanto-data.json'] = args.data; return null;
      case 'os_user': return user;
      case 'new_uuid': host.uuids += 1; return `00000000-0000-4000-8000-${String(host.uuids).padStart(12, '0')}`;
      case 'read_lock': return host.files['privanto-data.lock'] ?? null;
      case 'write_lock': host.files['privanto-data.lock'] = args.data; return null;
      case 'clear_lock': delete host.files['privanto-data.lock']; return null;
      case 'base_path': return args.dir || '/home/anna/Documents/Kalvera Privanto';
      case 'db_backup': {
        if (!host.files['privanto-data.json']) return JSON.stringify({ created: false, reason: 'no-data' });
        const file = `privanto-backup-${args.today}.json`;
        const created = !(file in host.files);
        host.files[file] = host.files['privanto-data.json'];
        return JSON.stringify({ created, file, deleted: [] });
      }
      case 'take_backup': {
        if (!host.files['privanto-data.json']) return JSON.stringify({ created: false, reason: 'no-data' });
        const file = `privanto-prerestore-${args.ts}.json`;
        host.files[file] = host.files['privanto-data.json'];
        return JSON.stringify({ created: true, file });
      }
      case 'db_list_backups': {
        const liste = (prefix, feld) => Object.keys(host.files).filter((n) => n.startsWith(prefix)).sort()
          .map((name) => ({ name, [feld]: name.slice(prefix.length, -5), size: host.files[name].length }));
        return JSON.stringify({ daily: liste('privanto-backup-', 'date'), prerestore: liste('privanto-prerestore-', 'ts') });
      }
      case 'db_restore': {
        if (!(args.name in host.files)) throw 'Backup nicht gefunden';
        const prerestore = `privanto-prerestore-${args.ts}.json`;
        host.files[prerestore] = host.files['privanto-data.json'];
        host.files['privanto-data.json'] = host.files[args.name];
        return JSON.stringify({ prerestore, content: host.files[args.name] });
      }
      case 'write_export': {
        // As the host does: another document of that name stays, the new one is numbered.
        const [, stamm, endung] = /^(.*?)(\.[^.]*)?$/.exec(args.name);
        let name = `${args.subdir}/${args.name}`;
        for (let n = 2; !args.replace && name in host.files; n++) name = `${args.subdir}/${stamm} (${n})${endung || ''}`;
        host.files[name] = Buffer.from(args.b64, 'base64');
        return `${args.dir || '/daten'}/${name}`;
      }
      case 'db_keep_unreadable': {
        const name = `privanto-data.unlesbar-${args.ts}.json`;
        host.files[name] = host.files['privanto-data.json'];
        return `/daten/${name}`;
      }
      // The keyring: kept apart from the data directory's files.
      case 'secret_get': return host.secrets[args.name] ?? null;
      case 'secret_set': host.secrets[args.name] = args.value; return null;
      case 'secret_delete': delete host.secrets[args.name]; return null;
      default: return null;
    }
  };
  return host;
}

// Every page still open when a test file ends is closed then: its timers (the lock's heartbeat)
// would keep the file's process alive for good.
const offeneSeiten = new Set();
after(() => {
  for (const window of offeneSeiten) window.close();
});

/** The lock file of another workstation that last beat `alterMs` ago. */
export const fremdeSperre = (owner, alterMs = 1000, clientId = 'fremd-1') => JSON.stringify({ owner, clientId, since: Date.now() - alterMs, beat: Date.now() - alterMs });

/** The files of a fake host whose data file holds `daten`. */
export const datei = (daten) => ({ 'privanto-data.json': JSON.stringify(daten) });

/** What the page last wrote to its data file. */
export const gespeichert = (page) => JSON.parse(page.host.files['privanto-data.json']);

/**
 * Types `wert` into the field `selektor` as a user does: a check box is ticked or not, and the
 * event its change fires follows ("change" for check boxes and selects, "input" for text unless
 * `ereignis` says otherwise). Returns the field.
 */
export function eingeben(page, selektor, wert, ereignis) {
  const el = page.document.querySelector(selektor);
  assert.ok(el, selektor);
  if (el.type === 'checkbox') el.checked = wert;
  else el.value = wert;
  const auswahl = el.type === 'checkbox' || el.tagName === 'SELECT';
  el.dispatchEvent(new page.window.Event(ereignis || (auswahl ? 'change' : 'input'), { bubbles: true }));
  return el;
}

/**
 * Resolves once the page is at rest: no action's work still runs and every save it started has
 * reached the host.
 */
export async function ruhe(page) {
  await bis(() => page.get('laufendeAktionen') === 0, "the page's actions to end");
  await page.get('letzteSpeicherung');
}

/** Clicks `selektor` and waits until the page is at rest again. */
export async function klick(page, selektor) {
  const el = page.document.querySelector(selektor);
  assert.ok(el, selektor);
  el.click();
  await ruhe(page);
}

/** Waits until `bedingung()` holds, as a user waits for the page; fails naming `was` after 10 s. */
export async function bis(bedingung, was) {
  for (const ende = Date.now() + 10000; !bedingung();) {
    if (Date.now() > ende) throw new Error(`timed out waiting for ${was}`);
    await new Promise((r) => setTimeout(r, 5));
  }
}

/**
 * A fresh page. With `host`, the bridge object is present before the scripts run. Resolves
 * once start-up has finished; `page.get(name)` reads a global (also `let`/`const` ones).
 * `antwort` answers every confirmation the page asks ("ja", "abbrechen", or a function of the
 * question that returns one of them) by clicking that button of its dialog; the questions are
 * kept in `page.fragen`; `page.antworten(…)` changes the answer.
 * The setup dialog of a new installation opens on its own only with `einrichtung`: other tests
 * start as a user who has set up, whatever their data.
 */
export async function loadPage({ host = null, before = null, vendor = false, antwort = null, einrichtung = false } = {}) {
  const dom = new JSDOM(INDEX.replace(/<script[^>]*><\/script>/g, ''), { runScripts: 'dangerously', pretendToBeVisual: true, url: 'https://privanto.invalid/index.html' });
  const { window } = dom;
  offeneSeiten.add(window);
  const warnings = [];
  window.console.warn = (...args) => warnings.push(args.map(String).join(' '));
  if (host) window.__HOST__ = { core: { invoke: host.invoke } };
  // JSZip schedules its work with setImmediate, which jsdom's window lacks (browsers it
  // serves through postMessage, which jsdom does not deliver the way the library expects).
  window.setImmediate = (fn, ...args) => window.setTimeout(fn, 0, ...args);
  // jsdom has no MessageChannel; Node's serves the page's yields.
  window.MessageChannel = MessageChannel;
  // Nor streams that unpack; the engine of the window has them.
  window.DecompressionStream = DecompressionStream;
  // The page reads the PDF fonts and the Word templates from its own assets; here the fonts
  // come from node_modules and the templates are packed as the build packs them.
  if (vendor) {
    // The bytes in an ArrayBuffer of the page's own realm, as its fetch would give them.
    const antwort = (bytes) => ({
      ok: true,
      status: 200,
      arrayBuffer: async () => {
        const puffer = new window.ArrayBuffer(bytes.length);
        new window.Uint8Array(puffer).set(bytes);
        return puffer;
      },
    });
    window.fetch = async (url) => {
      const schrift = /vendor\/pdf\/IBMPlexSans-(\w+)\.ttf$/.exec(String(url));
      if (schrift && PDF_FONTS[schrift[1]]) return antwort(readFileSync(path.join(NODE_MODULES, '@expo-google-fonts/ibm-plex-sans', PDF_FONTS[schrift[1]])));
      const vorlage = /^templates\/([\w-]+)\.template\.docx$/.exec(String(url));
      const ordner = vorlage && path.join(UI, 'templates', vorlage[1]);
      if (ordner && existsSync(ordner)) return antwort(Buffer.from(await packTemplate(ordner)));
      return { ok: false, status: 404 };
    };
  }
  const fragen = [];
  let beantworten = antwort;
  new window.MutationObserver(() => {
    // A closed page has no document, while its last changes may still be reported.
    const dialog = window.document && window.document.getElementById('bestaetigenDialog');
    if (!beantworten || !dialog || dialog.dataset.beantwortet) return;
    dialog.dataset.beantwortet = 'ja';
    const frage = [...dialog.querySelectorAll('.modal > p')].map((p) => p.textContent).join('\n\n');
    fragen.push(frage);
    const wahl = typeof beantworten === 'function' ? beantworten(frage) : beantworten;
    dialog.querySelector(`[data-wahl="${wahl}"]`).click();
  }).observe(window.document.body, { childList: true });
  if (before) before(window);
  // Script elements, not eval: only scripts share the page's global `let` and `const` names.
  // The document libraries only when a test needs them (the rich-text editor never).
  // The page loads them on first use by script elements, which jsdom does not fetch: with
  // `vendor` they are there from the start, and the loader finds them present.
  for (const script of vendor ? [...Object.keys(VENDOR), ...SCRIPTS] : SCRIPTS) {
    const element = window.document.createElement('script');
    element.textContent = scriptSource(script) + `\n//# sourceURL=${script}`;
    window.document.head.append(element);
  }
  await window.PRIVANTO_START;
  // Start-up has only just ended: the dialog's own start is still waiting.
  if (!einrichtung) window.SETUPWIZARD.maybeShow = () => false;
  return {
    window,
    document: window.document,
    warnings,
    host,
    fragen,
    // From now on confirmations are answered so (see `antwort`).
    antworten: (neu) => { beantworten = neu; },
    get: (name) => window.eval(name),
    // A copy of a global's data in this realm, for deep comparisons.
    json: (name) => JSON.parse(window.eval(`JSON.stringify(${name})`)),
    db: () => JSON.parse(window.eval('JSON.stringify(db)')),
    set: (name, value) => { window.__wert = value; window.eval(`${name} = window.__wert`); },
    text: (selector) => window.document.querySelector(selector)?.textContent ?? null,
    close: () => {
      offeneSeiten.delete(window);
      window.close();
    },
  };
}
