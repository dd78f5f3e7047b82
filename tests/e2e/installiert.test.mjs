/* global db, erweiterungFehltGemeldet */
import { describe, it, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { BUILD_DIR, startApp } from './harness.mjs';

// The build installed into a prefix of its own, as a package or an administrator installs it.
let programm;
before(() => {
  const prefix = mkdtempSync(path.join(tmpdir(), 'privanto-installiert-'));
  execFileSync('cmake', ['--install', BUILD_DIR, '--prefix', prefix], { stdio: 'ignore' });
  programm = path.join(prefix, 'bin', 'privanto');
});

const aufruf = (...args) => spawnSync(programm, args, { encoding: 'utf8', env: { ...process.env, DISPLAY: '' } });

describe('the installed program', () => {
  it('answers its command line in German without a window', () => {
    const faelle = [
      [['--version'], 0, /^Kalvera Privanto 2026\.4\.5\n$/, /^$/],
      [['--help'], 0, /^Aufruf: privanto \[OPTION …\]\n[\s\S]*--daten-ordner=ORDNER/, /^$/],
      [['--daten-ordner', '/gibt/es/nicht'], 2, /^$/, /^privanto: --daten-ordner: Der Ordner „\/gibt\/es\/nicht“ existiert nicht\.\n$/],
      [['--daten-ordner', '/etc/hostname'], 2, /^$/, /ist kein Ordner\./],
      [['--unbekannt'], 2, /^$/, /^privanto: Unbekannte oder unvollständige Option\.\n\nAufruf: privanto/],
      [['datei.json'], 2, /^$/, /^privanto: Unerwartetes Argument\./],
    ];
    for (const [args, status, stdout, stderr] of faelle) {
      const r = aufruf(...args);
      assert.equal(r.status, status, args.join(' '));
      assert.match(r.stdout, stdout, args.join(' '));
      assert.match(r.stderr, stderr, args.join(' '));
    }
  });

  it('finds its extension at the installed place and keeps to the data folder it was given', async () => {
    const ordner = mkdtempSync(path.join(tmpdir(), 'privanto-ordner-'));
    writeFileSync(path.join(ordner, 'privanto-data.json'), JSON.stringify({ firma: { name: 'Ordner GmbH' }, meta: { setup_completed: true } }));
    const home = mkdtempSync(path.join(tmpdir(), 'privanto-e2e-'));
    mkdirSync(path.join(home, 'Documents'));
    const app = await startApp({ home, binary: programm, args: ['--daten-ordner', ordner] });
    try {
      await app.started();
      assert.equal(await app.run(() => db.firma.name), 'Ordner GmbH');
      assert.equal(await app.run(() => typeof window.__PRIVANTO_DATENDATEI__), 'object', 'saves through the lent descriptor');
      assert.equal(await app.run(() => erweiterungFehltGemeldet), false);
      await app.click('[data-modul="einstellungen"]');
      await app.waitText('#content', /mit --daten-ordner festgelegt/);
      await app.run(async () => {
        db.firma.name = 'Ordner GmbH & Co. KG';
        return window.saveDb('Name geändert');
      });
      assert.equal(JSON.parse(readFileSync(path.join(ordner, 'privanto-data.json'), 'utf8')).firma.name, 'Ordner GmbH & Co. KG');
      assert.equal(existsSync(path.join(home, 'Documents', 'Kalvera Privanto', 'privanto-data.json')), false, 'nothing in the default folder');
    } finally {
      await app.stop();
    }
  });
});
