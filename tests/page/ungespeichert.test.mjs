// Every editor keeps what is typed in its record at once: the unsaved mark shows, closing the
// window asks, and after saving it does not any more.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage } from './harness.mjs';

const DATEN = {
  firma: { name: 'Tipp GmbH' },
  verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn' }],
  mitarbeiter: [{ id: 'ma-0001', vorname: 'Anna', name: 'Alt' }],
  schulungen: [{ id: 'sch-0001', datum: '2026-01-10', thema: 'Grundlagen', teilnehmer_ids: [] }],
  auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', eingegangen_am: '2026-12-01', absender: { name: 'Max' }, status: 'neu', _wizard_step: 1 }],
  vorfaelle: [{ id: 'vf-0001', entdeckt_am: '2026-12-15T08:00:00.000Z', art: 'Fehlversand', status: 'entdeckt', _wizard_step: 1 }],
  dsb_meldungen: [{ id: 'dsbmeld-0001', art: 'erstmeldung', status: 'entwurf', dsb_snapshot: {} }],
};

// Where the field is and what typing into it leaves in the data.
const EDITOREN = [
  ['records', { modul: 'verarbeitungen', editor: { type: 'verarbeitung', id: 'v-0001' } }, '[data-vk="verantwortlicher_intern"]', 'Personal', (db) => db.verarbeitungen[0].verantwortlicher_intern],
  ['employee', { modul: 'mitarbeiter', editor: { type: 'mitarbeiter', id: 'ma-0001' } }, '#f_notiz', 'Neue Notiz', (db) => db.mitarbeiter[0].notiz],
  ['training', { modul: 'mitarbeiter', editor: { type: 'schulung', id: 'sch-0001' } }, '#s_thema', 'Phishing', (db) => db.schulungen[0].thema],
  ['request', { modul: 'auskunft', editor: { type: 'anfrage', id: 'ba-0001' } }, '#a_name', 'Max Muster', (db) => db.auskunftsanfragen[0].absender.name],
  ['incident', { modul: 'vorfaelle', editor: { type: 'vorfall', id: 'vf-0001' } }, '#v_art', 'Laptop verloren', (db) => db.vorfaelle[0].art],
  ['guideline', { modul: 'leitlinien' }, '#leitPreambel', 'Gilt für alle.', (db) => db.firma.leitlinien.preambel],
  ['notices', { modul: 'hinweise' }, '#hwIntro', 'Willkommen.', (db) => db.datenschutzhinweise.website_intro],
  ['officer notification', { modul: 'organisation', zeigen: "organisationTab = 'dsb_meldung'; window._dsbMeldEditor = 'dsbmeld-0001'" }, '[data-dm="anlass_notiz"]', 'Umzug der Kanzlei', (db) => db.dsb_meldungen[0].anlass_notiz],
  ['cookie banner', { modul: 'hinweise', tab: 'cookie' }, '#cbText', 'Kekse.', (db) => db.cookie_config.banner_text],
];

describe('typed edits', () => {
  for (const [was, { modul, editor, tab, zeigen }, selektor, text, gelesen] of EDITOREN) {
    it(`are in the record at once and asked for on closing: ${was}`, async () => {
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } }) });
      if (tab) page.set('hinweiseTab', tab);
      page.get('go')(modul);
      if (editor) page.set('currentEditor', editor);
      if (zeigen) page.window.eval(zeigen);
      if (editor || zeigen) page.get('render')();
      const feld = page.document.querySelector(selektor);
      assert.ok(feld, selektor);
      feld.value = text;
      feld.dispatchEvent(new page.window.Event('input', { bubbles: true }));
      assert.equal(gelesen(page.get('db')), text, 'in the record before any button');
      assert.equal(page.get('dirty'), true);
      assert.equal(page.document.getElementById('ungespeichert').hidden, false, 'the unsaved mark');

      // Closing asks; "Abbrechen" keeps the window, "Speichern" writes what was typed.
      const frage = page.get('vorDemSchliessen')();
      page.document.querySelector('#schliessenDialog [data-wahl="abbrechen"]').click();
      assert.equal(await frage, 'bleiben');
      const zweite = page.get('vorDemSchliessen')();
      page.document.querySelector('#schliessenDialog [data-wahl="speichern"]').click();
      assert.equal(await zweite, 'schliessen');
      assert.equal(gelesen(JSON.parse(page.host.files['privanto-data.json'])), text);
      assert.equal(await page.get('vorDemSchliessen')(), 'schliessen', 'nothing left to ask');
      page.close();
    });
  }

  it('are saved or kept before another folder or a backup replaces the page', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN), 'privanto-backup-2026-12-01.json': '{}' } });
    const page = await loadPage({ host, antwort: 'ja' });
    page.get('db').firma.name = 'Geändert GmbH';
    page.set('dirty', true);
    const abgebrochen = page.get('sysRestoreFlow')('privanto-backup-2026-12-01.json');
    await bis(() => page.document.getElementById('schliessenDialog'), 'the question');
    assert.match(page.text('#schliessenDialog'), /vor der Wiederherstellung gespeichert werden/);
    page.document.querySelector('#schliessenDialog [data-wahl="abbrechen"]').click();
    await abgebrochen;
    assert.equal(host.calls.some((c) => c.cmd === 'db_restore'), false, 'nothing restored');

    const gespeichert = page.get('sysRestoreFlow')('privanto-backup-2026-12-01.json');
    await bis(() => page.document.getElementById('schliessenDialog'), 'the question');
    assert.equal(page.text('#schliessenDialog [data-wahl="speichern"]'), 'Speichern und wiederherstellen');
    page.document.querySelector('#schliessenDialog [data-wahl="speichern"]').click();
    await gespeichert;
    const befehle = host.calls.map((c) => c.cmd);
    assert.ok(befehle.lastIndexOf('save_db') < befehle.lastIndexOf('db_restore'), 'saved before the restore');
    const sicherung = Object.keys(host.files).find((n) => n.startsWith('privanto-prerestore-'));
    assert.equal(JSON.parse(host.files[sicherung]).firma.name, 'Geändert GmbH', 'the edit is in the safety copy');
    page.close();
  });

  it('are asked about in one dialog that keeps the focus and gives it back', async () => {
    const page = await loadPage({ host: fakeHost() });
    const taste = (key, shiftKey = false) => page.document.activeElement.dispatchEvent(new page.window.KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true }));
    const knopf = page.document.getElementById('btnSave');
    knopf.focus();
    const frage = page.get('schliessenFragen')({ frage: 'Speichern?', weiter: 'wechseln' });
    const wahl = (w) => page.document.querySelector(`#schliessenDialog [data-wahl="${w}"]`);
    assert.equal(page.document.activeElement, wahl('speichern'));
    assert.equal(wahl('verwerfen').textContent, 'Verwerfen und wechseln');
    wahl('abbrechen').focus();
    taste('Tab');
    assert.equal(page.document.activeElement, wahl('speichern'), 'Tab from the last button goes to the first');
    taste('Tab', true);
    assert.equal(page.document.activeElement, wahl('abbrechen'), 'Shift+Tab from the first goes to the last');
    taste('Escape');
    assert.equal(await frage, 'abbrechen');
    assert.equal(page.document.getElementById('schliessenDialog'), null);
    assert.equal(page.document.activeElement, knopf, 'the focus is back where it was');
    page.close();
  });

  it('show in the window title beside module and company, and the keyboard saves, prints and changes modules', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } });
    const page = await loadPage({ host });
    let gedruckt = 0;
    page.window.print = () => { gedruckt += 1; };
    const taste = (key, mehr = {}) => page.document.body.dispatchEvent(new page.window.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mehr }));
    assert.equal(page.document.title, 'Kalvera Privanto — Dashboard — Tipp GmbH');
    const knopf = page.document.querySelector('#sidebar [data-modul="verarbeitungen"]');
    assert.equal(knopf.title, 'Verarbeitungsverzeichnis (Alt+4)');
    taste('4', { altKey: true });
    assert.equal(page.get('currentModule'), 'verarbeitungen');
    assert.equal(page.document.title, 'Kalvera Privanto — Verarbeitungsverzeichnis — Tipp GmbH');
    assert.equal(page.document.querySelector('#sidebar [aria-current="page"]').dataset.modul, 'verarbeitungen');
    taste('p', { ctrlKey: true });
    assert.equal(gedruckt, 1, 'Ctrl+P prints the page');

    page.get('go')('organisation');
    const feld = page.document.querySelector('[data-k="name"]');
    feld.value = 'Neu & Co. KG';
    feld.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    assert.equal(page.document.title, '• Kalvera Privanto — Organisation — Neu & Co. KG');
    taste('s', { ctrlKey: true });
    await bis(() => !page.get('dirty'), 'the save');
    assert.equal(page.document.title, 'Kalvera Privanto — Organisation — Neu & Co. KG');
    assert.equal(JSON.parse(host.files['privanto-data.json']).firma.name, 'Neu & Co. KG');
    page.close();
  });

  it('confirm with buttons that name the step, Cancel focused, and Enter in a field confirms a dialog', async () => {
    const page = await loadPage({ host: fakeHost() });
    const knopf = page.document.getElementById('btnSave');
    knopf.focus();
    const frage = page.get('bestaetigen')('Verarbeitung „Lohn“ wirklich löschen?\n\nDie Verknüpfungen bleiben.', 'Löschen', { titel: 'Verarbeitung löschen' });
    const dialog = page.document.getElementById('bestaetigenDialog');
    assert.deepEqual([...dialog.querySelectorAll('button')].map((b) => b.textContent), ['Abbrechen', 'Löschen']);
    assert.deepEqual([...dialog.querySelectorAll('p')].map((p) => p.textContent), ['Verarbeitung „Lohn“ wirklich löschen?', 'Die Verknüpfungen bleiben.']);
    assert.equal(page.text('#bestaetigenDialog h3'), 'Verarbeitung löschen');
    assert.equal(page.document.activeElement.textContent, 'Abbrechen', 'the safe choice has the focus');
    page.document.activeElement.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    assert.equal(await frage, false);
    assert.equal(page.document.activeElement, knopf, 'the focus is back');
    const ja = page.get('bestaetigen')('Wirklich?', 'Wiederherstellen', { gefahr: false });
    page.document.querySelector('#bestaetigenDialog [data-wahl="ja"]').click();
    assert.equal(await ja, true);

    let bestaetigt = 0;
    page.get('aktionenAnmelden')('probe', { ok: () => { bestaetigt += 1; } });
    const roh = page.get('roh');
    page.get('dialogZeigen')('probeDialog', 'Name', roh('<input id="probeFeld"><textarea id="probeText"></textarea>'),
      roh('<button type="button" class="btn">Abbrechen</button><button type="button" class="btn btn-primary" data-aktion="probe.ok">Übernehmen</button>'));
    const enter = (el) => el.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    enter(page.document.getElementById('probeText'));
    assert.equal(bestaetigt, 0, 'Enter in a text area is a new line');
    enter(page.document.getElementById('probeFeld'));
    assert.equal(bestaetigt, 1, 'Enter in a one-line field presses the main button');
    page.close();
  });
});

// Where "Neu…" is (module, button, the tab it is on), which collection the record goes to, and
// a field of its editor.
const NEUE = [
  ['record of processing', 'verarbeitungen', '#btnNeueVerarbeitung', 'verarbeitungen', '[data-vk="bezeichnung"]'],
  ['processor', 'adv', '#btnNeuerAv', 'avs', '[data-ak="name"]'],
  ['impact assessment', 'dsfa', '#btnNeueDsfa', 'dsfa', '[data-dk="titel"]'],
  ['employee', 'mitarbeiter', '#btnNeuerMitarbeiter', 'mitarbeiter', '#f_name'],
  ['training', 'mitarbeiter', '#btnNeueSchulung', 'schulungen', '#s_thema', "window._maTab = 'schulungen'"],
  ['request', 'auskunft', '#btnNeueAnfrage', 'auskunftsanfragen', '#a_name'],
  ['incident', 'vorfaelle', '#btnNeuerVorfall', 'vorfaelle', '#v_art'],
];

describe('new records', () => {
  for (const [was, modul, neu, sammlung, feld, tab] of NEUE) {
    it(`are drafts until edited or saved: ${was}`, async () => {
      const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } });
      const page = await loadPage({ host });
      const datei = host.files['privanto-data.json'];
      const vorher = page.json(`(db.${sammlung} || []).map((x) => x.id)`);
      const knopf = () => page.document.querySelector(neu).click();

      // Backing out of an untouched draft leaves the list, the data and the file as they were.
      if (tab) page.window.eval(tab);
      page.get('go')(modul);
      knopf();
      await bis(() => page.get('currentEditor'), 'the editor');
      const erste = page.get('currentEditor').id;
      assert.equal(page.get('dirty'), false, 'an untouched draft is no change');
      page.document.querySelector('.editor-head button').click();
      assert.equal(page.get('currentEditor'), null);
      assert.ok(page.document.querySelector(neu), 'back on the list');
      assert.deepEqual(page.json(`(db.${sammlung} || []).map((x) => x.id)`), vorher);
      assert.equal(await page.get('vorDemSchliessen')(), 'schliessen', 'nothing to ask');
      assert.equal(host.files['privanto-data.json'], datei);

      // One edit keeps it, also when the user goes to another module; it is saved with the rest.
      knopf();
      await bis(() => page.get('currentEditor'), 'the second editor');
      const id = page.get('currentEditor').id;
      assert.notEqual(id, erste, "the dropped draft's id is not handed out again");
      const eingabe = page.document.querySelector(feld);
      eingabe.value = 'Neu getippt';
      eingabe.dispatchEvent(new page.window.Event('input', { bubbles: true }));
      page.get('go')('dashboard');
      assert.equal(page.get('dirty'), true);
      assert.deepEqual(page.json(`db.${sammlung}.map((x) => x.id)`), [...vorher, id]);
      page.get('manuellSpeichern')();
      await page.get('letzteSpeicherung');
      page.close();

      const wieder = await loadPage({ host });
      const gespeichert = wieder.db();
      assert.deepEqual(gespeichert[sammlung].map((x) => x.id), [...vorher, id]);
      assert.equal(gespeichert.audit_log.filter((e) => / angelegt: /.test(e.action)).map((e) => e.action.split(': ')[1]).join(), id,
        'one creation, of the record that was kept');
      wieder.close();
    });
  }

  it('are kept by "Speichern" in their editor even when nothing was typed', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } });
    const page = await loadPage({ host });
    page.get('go')('verarbeitungen');
    page.document.querySelector('#btnNeueVerarbeitung').click();
    await bis(() => page.get('currentEditor'), 'the editor');
    // A second new record while the first is untouched takes the first one's place.
    page.get('neueVerarbeitung')();
    assert.deepEqual(page.json('db.verarbeitungen.map((v) => v.id)'), ['v-0001', 'v-0003']);
    page.document.querySelector('#btnVvzSpeichern').click();
    const gespeichert = () => JSON.parse(host.files['privanto-data.json']);
    await bis(() => gespeichert().verarbeitungen.length === 2, 'the saved record');
    assert.deepEqual(gespeichert().verarbeitungen.map((v) => v.id), ['v-0001', 'v-0003']);
    assert.deepEqual(gespeichert().audit_log.slice(-2).map((e) => e.action), ['Verarbeitung angelegt: v-0003', 'Verarbeitung geändert: v-0003']);
    page.close();
  });
});
