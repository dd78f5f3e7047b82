/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

const company = (name) => JSON.stringify({ meta: { schema_version: '1.0.0', kunden_id: name }, firma: { name } }, null, 2);
const nameIn = (file) => JSON.parse(readFileSync(file, 'utf8')).firma.name;

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

describe('the chosen data folder', () => {
  it('is the folder the page reads, not only the one it writes', async () => {
    const home = mkdtempSync(path.join(tmpdir(), 'privanto-e2e-'));
    const standard = path.join(home, 'Documents', 'Kalvera Privanto');
    const shared = path.join(home, 'netz', 'Datenschutz');
    mkdirSync(standard, { recursive: true });
    mkdirSync(shared, { recursive: true });
    writeFileSync(path.join(standard, 'privanto-data.json'), company('Lokal GmbH'));
    writeFileSync(path.join(shared, 'privanto-data.json'), company('Geteilt GmbH'));
    const app = await startApp({ home });
    try {
      await app.started();
      assert.equal(await app.run(() => db.firma.name), 'Lokal GmbH');
      await app.useDataDir(shared);
      assert.equal(await app.run(() => db.firma.name), 'Geteilt GmbH');
      await app.click('[data-modul="organisation"]');
      await app.type('[data-k="kontakt.telefon"]', '0711 123');
      await app.click('#btnSave');
      await app.saved();
      const saved = JSON.parse(readFileSync(path.join(shared, 'privanto-data.json'), 'utf8'));
      assert.equal(saved.firma.name, 'Geteilt GmbH');
      assert.equal(saved.firma.kontakt.telefon, '0711 123');
      assert.equal(nameIn(path.join(standard, 'privanto-data.json')), 'Lokal GmbH', 'the default folder is left alone');
    } finally {
      await app.stop();
    }
  });
});

describe('closing the window', () => {
  it('asks about unsaved changes and saves them when asked to', async () => {
    const app = await startApp();
    try {
      await app.started();
      await app.click('[data-modul="organisation"]');
      await app.type('[data-k="name"]', 'Ungespeichert GmbH');
      assert.equal(await app.run(() => document.getElementById('ungespeichert').hidden), false);
      const pid = app.pid();

      app.closeWindow();
      await app.element('#schliessenDialog [data-wahl="abbrechen"]');
      await app.screenshot('schliessen-frage');
      await app.click('#schliessenDialog [data-wahl="abbrechen"]');
      await app.waitFor(() => !document.getElementById('schliessenDialog'), 'the question to close');
      assert.equal(alive(pid), true, 'staying keeps the window');
      assert.equal(await app.run(() => db.firma.name), 'Ungespeichert GmbH');

      app.closeWindow();
      await app.click('#schliessenDialog [data-wahl="speichern"]');
      await until(() => !alive(pid), 'the application to end after saving');
      assert.equal(nameIn(path.join(app.dataDir, 'privanto-data.json')), 'Ungespeichert GmbH');
    } finally {
      await app.stop();
    }
  });

  it('asks about a note typed into a request and keeps it when saved on closing', async () => {
    const { home, dataDir } = homeMitDaten({
      firma: { name: 'Anfrage GmbH' },
      auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', eingegangen_am: '2026-12-01', absender: { name: 'Max' }, status: 'neu', _wizard_step: 5 }],
    });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="auskunft"]');
      await app.click('[data-aktion="anfr.bearbeiten"][data-id="ba-0001"]');
      await app.type('#a_notiz', 'Rückruf am Montag vereinbart');
      assert.equal(await app.run(() => document.getElementById('ungespeichert').hidden), false);
      const pid = app.pid();
      app.closeWindow();
      await app.click('#schliessenDialog [data-wahl="speichern"]');
      await until(() => !alive(pid), 'the application to end after saving');
      assert.equal(JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).auskunftsanfragen[0].notiz, 'Rückruf am Montag vereinbart');
    } finally {
      await app.stop();
    }
    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="auskunft"]');
      await app.click('[data-aktion="anfr.bearbeiten"][data-id="ba-0001"]');
      await app.element('#a_notiz');
      assert.equal(await app.run(() => document.getElementById('a_notiz').value), 'Rückruf am Montag vereinbart');
    } finally {
      await app.stop();
    }
  });

  it('closes at once when everything is saved, without faults on the way out', async () => {
    const app = await startApp();
    try {
      await app.started();
      await app.run(() => window.saveDb('Manuelle Speicherung'));
      const pid = app.pid();
      app.closeWindow();
      await until(() => !alive(pid), 'the application to end');
    } finally {
      // stop() fails on any GLib CRITICAL the shell printed while closing.
      await app.stop();
    }
  });
});

describe('dialogs of the page', () => {
  it('are the application\'s own windows, and closing one answers "cancel"', async () => {
    const app = await startApp();
    try {
      await app.started();
      await app.run(() => {
        setTimeout(() => { window.antwort = window.confirm('Wirklich löschen?'); }, 0);
      });
      // The main window carries its page's title, the dialog the program's name.
      const titel = ['Kalvera Privanto — Dashboard', 'Kalvera Privanto'];
      const fenster = await until(() => {
        const offen = app.windows();
        return offen.length === 2 && offen.map((f) => f.title).join('|') === titel.join('|') && offen;
      }, 'the dialog window');
      await app.screenshot('dialog-bestaetigen');
      // The dialog is the window opened last.
      app.closeWindowById(fenster[fenster.length - 1].id);
      assert.equal(await app.waitFor(() => window.antwort === false, 'the page to receive the answer'), true);
      assert.equal(app.windows().length, 1);
    } finally {
      await app.stop();
    }
  });
});
