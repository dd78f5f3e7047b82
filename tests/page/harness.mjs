// Loads the real page into jsdom: index.html's markup and its program scripts in their load
// order (read from index.html), with a fake host or none (plain browser mode).
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { JSDOM } from 'jsdom';

const UI = path.resolve(import.meta.dirname, '../../ui');
const INDEX = readFileSync(path.join(UI, 'index.html'), 'utf8');

// The program's scripts in load order; the vendor libraries are not needed for page logic.
export const SCRIPTS = [...INDEX.matchAll(/<script src="([^"]+)"/g)].map((m) => m[1]).filter((s) => !s.startsWith('vendor/'));

/**
 * An in-memory host: `files` holds the data directory's files by name; every call is recorded
 * in `calls`. `fail` maps a command name to a rejection text.
 */
export function fakeHost({ files = {}, user = 'anna', fail = {} } = {}) {
  const host = { files: { ...files }, calls: [], fail: { ...fail }, uuids: 0 };
  host.invoke = async (cmd, args = {}) => {
    host.calls.push({ cmd, args });
    if (host.fail[cmd]) throw host.fail[cmd];
    switch (cmd) {
      case 'load_db': return host.files['privanto-data.json'] ?? null;
      case 'save_db': host.files['privanto-data.json'] = args.data; return null;
      case 'os_user': return user;
      case 'new_uuid': host.uuids += 1; return `00000000-0000-4000-8000-${String(host.uuids).padStart(12, '0')}`;
      case 'db_backup': return JSON.stringify({ created: true, file: `privanto-backup-${args.today}.json`, deleted: [] });
      case 'db_keep_unreadable': {
        const name = `privanto-data.unlesbar-${args.ts}.json`;
        host.files[name] = host.files['privanto-data.json'];
        return `/daten/${name}`;
      }
      default: return null;
    }
  };
  return host;
}

/**
 * A fresh page. With `host`, the bridge object is present before the scripts run. Resolves
 * once start-up has finished; `page.get(name)` reads a global (also `let`/`const` ones).
 */
export async function loadPage({ host = null, before = null } = {}) {
  const dom = new JSDOM(INDEX.replace(/<script[^>]*><\/script>/g, ''), { runScripts: 'dangerously', url: 'privanto://app/index.html' });
  const { window } = dom;
  const warnings = [];
  window.console.warn = (...args) => warnings.push(args.map(String).join(' '));
  if (host) window.__HOST__ = { core: { invoke: host.invoke } };
  if (before) before(window);
  // Script elements, not eval: only scripts share the page's global `let` and `const` names.
  for (const script of SCRIPTS) {
    const element = window.document.createElement('script');
    element.textContent = readFileSync(path.join(UI, script), 'utf8') + `\n//# sourceURL=${script}`;
    window.document.head.append(element);
  }
  await window.PRIVANTO_START;
  return {
    window,
    document: window.document,
    warnings,
    host,
    get: (name) => window.eval(name),
    // A copy of a global's data in this realm, for deep comparisons.
    json: (name) => JSON.parse(window.eval(`JSON.stringify(${name})`)),
    db: () => JSON.parse(window.eval('JSON.stringify(db)')),
    set: (name, value) => { window.__wert = value; window.eval(`${name} = window.__wert`); },
    text: (selector) => window.document.querySelector(selector)?.textContent ?? null,
    close: () => window.close(),
  };
}
