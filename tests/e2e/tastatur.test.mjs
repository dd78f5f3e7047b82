/* global db, dirty */
// The window worked with the keyboard alone, through real key events: a module by its number,
// a record row by Tab and Enter, typing, Ctrl+S, and Escape out of a dialog.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { homeMitDaten, startApp, until } from './harness.mjs';

describe('the keyboard', () => {
  it('reaches a record, edits and saves it, and leaves a dialog with the focus back', async () => {
    const { home } = homeMitDaten({ firma: { name: 'Tasten GmbH' }, verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn', status: 'aktiv' }] });
    const app = await startApp({ home });
    try {
      await app.started();
      app.keys('alt+4');
      await app.waitFor(() => document.querySelector('#content .row-link'), 'the records list');
      await app.run(() => document.getElementById('vvzSuche').focus());
      await until(async () => {
        if (await app.run(() => document.activeElement.classList.contains('row-link'))) return true;
        app.keys('Tab');
        return false;
      }, 'Tab to reach the record');
      app.keys('Return');
      await app.element('[data-vk="bezeichnung"]');
      await app.run(() => {
        const feld = document.querySelector('[data-vk="bezeichnung"]');
        feld.focus();
        feld.setSelectionRange(feld.value.length, feld.value.length);
      });
      app.keys('text: und Gehalt');
      await app.waitFor(() => db.verarbeitungen[0].bezeichnung === 'Lohn und Gehalt' && dirty, 'the typed text in the record');
      app.keys('ctrl+s');
      await app.waitFor(() => !dirty, 'the save');
      await app.saved();

      await app.run(() => document.getElementById('btnVvzLoeschen').focus());
      const ausloeser = await app.run(() => document.activeElement.textContent.trim());
      app.keys('Return');
      await app.element('#bestaetigenDialog');
      assert.equal(await app.run(() => document.activeElement.textContent), 'Abbrechen', 'the safe choice has the focus');
      app.keys('Escape');
      await app.waitFor(() => !document.getElementById('bestaetigenDialog'), 'the dialog to close');
      assert.equal(await app.run(() => document.activeElement.textContent.trim()), ausloeser, 'the focus is back on the button');
      assert.equal(await app.run(() => db.verarbeitungen.length), 1, 'nothing deleted');
    } finally {
      await app.stop();
    }
  });
});
