// Drives the real application window through WebKitWebDriver. Every test starts the built
// application with its own HOME and data directory; nothing is downloaded.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, chmodSync, readFileSync, readdirSync, existsSync } from 'node:fs';
import { createServer as httpServer } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Builder, Capabilities } from 'selenium-webdriver';

export const BUILD_DIR = process.env.PRIVANTO_BUILD_DIR || path.resolve(import.meta.dirname, '../../build');
export const APP = path.join(BUILD_DIR, 'privanto');

export const XWINDOW = path.join(BUILD_DIR, 'tests', 'e2e', 'xwindow');

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `check` until it returns a truthy value, which it returns; fails after `ms` naming
// the condition. Generous by default: the suite must pass with both cores busy.
export async function until(check, what, ms = 30000) {
  const ende = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > ende) throw new Error(`timed out waiting for ${what}`);
    await pause(50);
  }
}

/** Waits for a file whose name matches `muster` in the data folder's exports and returns its name. */
export function exportAbwarten(dataDir, muster, what) {
  return until(() => {
    try {
      return readdirSync(path.join(dataDir, 'exports')).find((n) => muster.test(n));
    } catch {
      return undefined;
    }
  }, what);
}

// Lines of the application's output that mean a programming fault in the shell.
const FAULTS = /\bCRITICAL\b|invalid \(NULL\) class pointer|g_signal_handler_disconnect: assertion/;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function waitForDriver(port, child) {
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver endete mit ${child.exitCode}`);
    try {
      const reply = await fetch(`http://127.0.0.1:${port}/status`);
      if (reply.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver antwortet nicht');
}

// A folder with a recording "xdg-open": every call appends its arguments to opened.log.
function recordingOpener(home) {
  const bin = path.join(home, 'bin');
  mkdirSync(bin, { recursive: true });
  const log = path.join(home, 'opened.log');
  writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$*" >> '${log}'\n`);
  chmodSync(path.join(bin, 'xdg-open'), 0o755);
  return { bin, log };
}

/**
 * An Ollama-like model server on this machine: every chat request is kept in `gesehen` and
 * answered with the text `antwort(request)`. Resolves { server, gesehen, basis }.
 */
export function modellServer(antwort) {
  const gesehen = [];
  const server = httpServer((req, res) => {
    let text = '';
    req.on('data', (teil) => { text += teil; });
    req.on('end', () => {
      const anfrage = JSON.parse(text || '{}');
      gesehen.push(anfrage);
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ message: { role: 'assistant', content: antwort(anfrage) }, eval_count: 12, prompt_eval_count: 80 }));
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, gesehen, basis: `http://127.0.0.1:${server.address().port}` })));
}

/** Chooses the local model server at `basis` on the settings page, as a user does, and saves. */
export async function modellWaehlen(app, basis) {
  await app.click('[data-modul="einstellungen"]');
  await app.type('#llmProvider', 'ollama');
  await app.waitFor(() => document.getElementById('llmEndpoint').value.endsWith('/api/chat'), 'the default endpoint');
  await app.type('#llmEndpoint', `${basis}/api/chat`);
  await app.click('#btnLlmSpeichern');
  await app.waitText('#llmErgebnis', /^✔ Gespeichert\.$/);
}

/**
 * A fresh home whose data folder already holds a data file: `inhalt` as bytes or text, or as
 * JSON when it is an object. Returns { home, dataDir }.
 */
export function homeMitDaten(inhalt) {
  const home = mkdtempSync(path.join(tmpdir(), 'privanto-e2e-'));
  const dataDir = path.join(home, 'Documents', 'Kalvera Privanto');
  mkdirSync(dataDir, { recursive: true });
  const bytes = typeof inhalt === 'string' || Buffer.isBuffer(inhalt) ? inhalt : JSON.stringify(inhalt);
  writeFileSync(path.join(dataDir, 'privanto-data.json'), bytes);
  return { home, dataDir };
}

const AXE = readFileSync(path.join(import.meta.dirname, '../../node_modules/axe-core/axe.min.js'), 'utf8');

/**
 * The serious and critical accessibility findings of axe-core on the window's page as it is now,
 * as readable lines naming `ansicht`; the count of all findings is printed. Loads axe-core into
 * the page the first time.
 */
export async function barrieren(app, ansicht) {
  await app.driver.executeScript(`if (!window.axe) { ${AXE} } return true;`);
  const verstoesse = await app.driver.executeScript(`return axe.run(document, { resultTypes: ['violations'] })
    .then((r) => r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, ziele: v.nodes.slice(0, 3).map((n) => n.target.join(' ')) })));`);
  const schwer = verstoesse.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  console.log(`${ansicht}: ${verstoesse.length} Hinweise, davon ${schwer.length} schwer`);
  return schwer.map((v) => `${ansicht}: ${v.id} (${v.impact}) ${v.help} — ${v.ziele.join(', ')}`);
}

/**
 * The environment of a system language such as "de_DE.UTF-8", compiled once into the build
 * folder (a fresh machine has no locale but C), so that the window runs as under that language.
 */
export function systemSprache(sprache) {
  const ordner = path.join(BUILD_DIR, 'locale');
  if (!existsSync(path.join(ordner, sprache))) {
    const [name, zeichensatz] = sprache.split('.');
    mkdirSync(ordner, { recursive: true });
    execFileSync('localedef', ['-i', name, '-f', zeichensatz, path.join(ordner, sprache)], { stdio: 'ignore' });
  }
  return { LOCPATH: ordner, LANG: sprache, LC_ALL: sprache };
}

// A session bus of its own, with an unlocked GNOME keyring as Secret Service or without one.
export function privaterBus({ mitSchluesselbund }) {
  const ordner = mkdtempSync(path.join(tmpdir(), 'privanto-keyring-'));
  const laufzeit = path.join(ordner, 'run');
  mkdirSync(laufzeit, { mode: 0o700 });
  // No service activation: only what is started here answers on this bus.
  const konfiguration = path.join(ordner, 'bus.conf');
  writeFileSync(konfiguration, `<busconfig><type>session</type><listen>unix:dir=${laufzeit}</listen><auth>EXTERNAL</auth>
    <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>`);
  const [adresse, pid] = execFileSync('dbus-daemon', [`--config-file=${konfiguration}`, '--fork', '--print-address=1', '--print-pid=1'], { encoding: 'utf8' }).trim().split('\n');
  const env = { ...process.env, HOME: ordner, XDG_RUNTIME_DIR: laufzeit, XDG_DATA_HOME: path.join(ordner, 'share'), DBUS_SESSION_BUS_ADDRESS: adresse };
  if (mitSchluesselbund) {
    const keyring = spawnSync('gnome-keyring-daemon', ['--replace', '--unlock', '--components=secrets', '--daemonize'], { env, input: 'test-passwort', encoding: 'utf8' });
    assert.equal(keyring.status, 0, keyring.stderr);
  }
  return { env: { DBUS_SESSION_BUS_ADDRESS: adresse }, stop: () => { try { process.kill(Number(pid)); } catch { /* gone */ } } };
}

// Starts the application (or, for benchmarks, another drivable `binary` with its
// `browserName`), with the command-line `args`. Returns { driver, home, dataDir, opened(),
// run(fn, ...args), stop(), ... }.
// The setup dialog of a new installation is left to open only with `einrichtung`: other tests
// start as a user who has set up, whatever their data.
export async function startApp({ home, env = {}, binary = APP, args = [], browserName = 'Kalvera Privanto', einrichtung = false } = {}) {
  home = home || mkdtempSync(path.join(tmpdir(), 'privanto-e2e-'));
  const dataDir = path.join(home, 'Documents', 'Kalvera Privanto');
  const opener = recordingOpener(home);
  const port = await freePort();
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_DATA_HOME: path.join(home, '.local/share'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
      // No desktop handlers: links and files go to the recording xdg-open.
      XDG_DATA_DIRS: path.join(home, 'no-handlers'),
      GSETTINGS_SCHEMA_DIR: '/usr/share/glib-2.0/schemas',
      PATH: `${opener.bin}:${process.env.PATH}`,
      PRIVANTO_AUTOMATION: '1',
      NO_AT_BRIDGE: '1',
      // Software rendering: faster and lighter under Xvfb, and the window shows what the page drew.
      GSK_RENDERER: 'cairo',
      WEBKIT_DISABLE_COMPOSITING_MODE: '1',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  // The application's output passes through the driver: shown as usual, and kept so that a
  // GLib CRITICAL fails the test.
  const output = [];
  for (const [stream, ziel] of [[driverProcess.stdout, process.stdout], [driverProcess.stderr, process.stderr]]) {
    stream.on('data', (chunk) => {
      output.push(chunk.toString());
      ziel.write(chunk);
    });
  }
  await waitForDriver(port, driverProcess);

  const caps = new Capabilities();
  caps.set('browserName', browserName);
  caps.set('webkitgtk:browserOptions', { binary, args });
  let driver;
  try {
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(caps).build();
  } catch (error) {
    driverProcess.kill();
    throw error;
  }

  const app = {
    driver,
    home,
    dataDir,
    // Runs a function in the page and returns its (awaited) result.
    run(fn, ...args) {
      // The driver evaluates the text itself; the page's policy forbids eval in page code.
      return driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const fn = (${fn.toString()});
         Promise.resolve().then(() => fn(...Array.from(arguments).slice(0, -1))).then(
           (value) => done({ ok: true, value: value === undefined ? null : value }),
           (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error && error.message) }));`,
        ...args,
      ).then((outcome) => {
        if (!outcome.ok) throw new Error(outcome.error);
        return outcome.value;
      });
    },
    // The driver cannot send input to this engine's views ("unsupported operation"), so these
    // helpers act in the page the way input does: set the value, then fire the events a user's
    // typing, choosing or clicking fires, including the element's default action.
    // Both wait until the element is there, as a user waits for the page to show it.
    async type(selector, text) {
      await app.element(selector);
      return app.run((sel, value) => {
        const el = document.querySelector(sel);
        el.focus();
        el.value = value;
        el.dispatchEvent(new Event('input', { bubbles: true }));
        el.dispatchEvent(new Event('change', { bubbles: true }));
      }, selector, text);
    },
    async click(selector) {
      await app.element(selector);
      return app.run((sel) => document.querySelector(sel).click(), selector);
    },
    // Answers the page's confirmation with its action button, which must say `label`.
    async confirm(label) {
      const knopf = '#bestaetigenDialog [data-wahl="ja"]';
      await app.element(knopf);
      assert.equal(await app.text(knopf), label);
      await app.click(knopf);
      await until(() => app.run(() => !document.getElementById('bestaetigenDialog')), 'the confirmation to close');
    },
    element(selector) {
      return until(() => app.run((sel) => !!document.querySelector(sel), selector), `the element ${selector}`);
    },
    // Waits until `fn` run in the page returns a truthy value; a page that is just
    // reloading counts as not yet.
    waitFor(fn, what, ...args) {
      return until(() => app.run(fn, ...args).catch(() => false), what);
    },
    // Waits until the element's text matches `pattern` and returns it.
    waitText(selector, pattern) {
      return until(() => app.text(selector).then((t) => (t !== null && pattern.test(t) ? t : null)), `${selector} to read ${pattern}`);
    },
    // Waits until every save the page has started has reached the host.
    saved() {
      // eslint-disable-next-line no-undef
      return app.run(() => letzteSpeicherung.then(() => true, () => true));
    },
    // Waits until the newest audit entry reads `action` and its save has reached the host.
    async audited(action, what = `the audit entry "${action}"`) {
      // eslint-disable-next-line no-undef
      await app.waitFor((a) => db.audit_log.at(-1)?.action === a, what, action);
      return app.saved();
    },
    text(selector) {
      return app.run((sel) => document.querySelector(sel)?.textContent ?? null, selector);
    },
    // Calls a host command through the page's bridge; rejects with the host's text.
    invoke(cmd, args) {
      return app.run((c, a) => window.__HOST__.core.invoke(c, a).then(
        (value) => ({ ok: true, value }),
        (error) => ({ ok: false, error, type: typeof error })), cmd, args);
    },
    opened() {
      return existsSync(opener.log) ? readFileSync(opener.log, 'utf8').split('\n').filter(Boolean) : [];
    },
    // The X server's picture of the window; the driver's own screenshot can lag behind the
    // page in this engine, so it serves only where ImageMagick's import is missing.
    async screenshot(name) {
      const file = path.join(BUILD_DIR, 'screenshots', `${name}.png`);
      mkdirSync(path.dirname(file), { recursive: true });
      // Two frames: the page has drawn and the view has handed its picture to the window.
      // (While a dialog of the page is open the page runs no script: then take it as it is.)
      await app.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))).catch(() => false);
      try {
        execFileSync('import', ['-window', 'root', file], { stdio: 'ignore' });
      } catch {
        writeFileSync(file, await driver.takeScreenshot(), 'base64');
      }
      return file;
    },
    // Waits until the page's start-up has finished.
    started() {
      return app.run(() => window.PRIVANTO_START.then(() => true));
    },
    // Chooses a data folder as the settings page does, and starts the page anew on it.
    async useDataDir(dir) {
      await app.started();
      await app.run((d) => window.sysSetDataDir(d), dir);
      await driver.navigate().refresh();
      await app.started();
      await app.einrichtungAbwarten();
    },
    // Waits until the page has decided whether to open the setup dialog on its own, and takes
    // the dialog away again unless the test is about it. Resolves whether it opened.
    async einrichtungAbwarten() {
      await app.waitFor(() => !!window.SETUPWIZARD, 'the page to load');
      const offen = await app.run(() => window.SETUPWIZARD.automatik);
      if (offen && !einrichtung) await app.run(() => document.getElementById('einrichtungDialog').remove());
      return offen;
    },
    // Everything the application printed so far.
    output() {
      return output.join('');
    },
    // The application's process id (the driver's child).
    pid() {
      return Number(execFileSync('pgrep', ['-P', String(driverProcess.pid), '-x', 'privanto'], { encoding: 'utf8' }).trim().split('\n')[0]);
    },
    // The page's web process (inside the sandbox it is a grandchild of the application).
    webProcessPid() {
      const zeilen = execFileSync('ps', ['-eo', 'pid=,ppid=,comm='], { encoding: 'utf8' }).trim().split('\n')
        .map((z) => z.trim().split(/\s+/));
      const nachkommen = new Set([app.pid()]);
      for (let neu = true; neu;) {
        neu = false;
        for (const [pid, ppid] of zeilen) {
          if (nachkommen.has(Number(ppid)) && !nachkommen.has(Number(pid))) {
            nachkommen.add(Number(pid));
            neu = true;
          }
        }
      }
      const web = zeilen.find(([pid, , comm]) => nachkommen.has(Number(pid)) && comm.startsWith('WebKitWebProc'));
      if (!web) throw new Error('no web process found');
      return Number(web[0]);
    },
    // Asks the window to close, as its close button does.
    closeWindow() {
      execFileSync(XWINDOW, ['close', String(app.pid())]);
    },
    // The application's windows on screen: [{ id, title }].
    windows() {
      try {
        return execFileSync(XWINDOW, ['list', String(app.pid())], { encoding: 'utf8' }).split('\n').filter(Boolean)
          .map((line) => ({ id: line.slice(0, line.indexOf(' ')), title: line.slice(line.indexOf(' ') + 1) }));
      } catch {
        return [];
      }
    },
    // Presses keys as a keyboard does (real X events): "Tab", "shift+Tab", "ctrl+s", "text:abc".
    keys(...keys) {
      execFileSync(XWINDOW, ['keys', String(app.pid()), ...keys]);
    },
    closeWindowById(id) {
      execFileSync(XWINDOW, ['close-id', String(id)]);
    },
    async stop() {
      let pid = null;
      try {
        pid = app.pid();
      } catch {
        // The application has already ended.
      }
      try {
        // A session whose page has died may never answer: the quit gets a bound.
        await Promise.race([driver.quit(), pause(15000)]);
      } catch {
        // Ending the session closes the window, which the driver may report as an error.
      } finally {
        driverProcess.kill();
      }
      // The application ends with its session; one that hangs (its page died) is ended here.
      const lebt = () => {
        try {
          process.kill(pid, 0);
          return true;
        } catch {
          return false;
        }
      };
      for (const ende = Date.now() + 10000; pid && lebt() && Date.now() < ende;) await pause(50);
      if (pid && lebt()) process.kill(pid, 'SIGKILL');
      // The application's last words arrive after it ended.
      await new Promise((r) => (driverProcess.exitCode !== null || driverProcess.signalCode !== null ? r() : driverProcess.once('exit', r)));
      const fault = output.join('').split('\n').find((line) => FAULTS.test(line));
      if (fault) throw new Error(`the application reported a fault: ${fault}`);
    },
  };
  if (browserName === 'Kalvera Privanto' && !einrichtung) {
    try {
      await app.einrichtungAbwarten();
    } catch (error) {
      await app.stop().catch(() => undefined);
      throw error;
    }
  }
  return app;
}
