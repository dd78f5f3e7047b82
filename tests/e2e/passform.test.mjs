// Every page and editor at the window's smallest size: no control runs past its card or the
// visible part of its table, every select shows its whole choice, and axe-core finds no serious
// or critical accessibility fault.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { barrieren, homeMitDaten, startApp } from './harness.mjs';

const DATEN = {
  firma: { name: 'Laborwerk Nord GmbH', anschrift: { strasse: 'Hafenweg 3', plz: '20457', ort: 'Hamburg' }, dsb: { typ: 'extern', name: 'Kanzlei Recht' } },
  verarbeitungen: [1, 2, 3].map((i) => ({ id: `v-000${i}`, bezeichnung: `Probenverwaltung mit einem langen Namen ${i}`, status: 'aktiv', kategorie: 'Labor',
    rechtsgrundlage_keys: ['art6_1b', 'art9_2h'], dsfa_erforderlich: 'ja', anonymisierung: { aktiv: true, herkunft_kategorie: 'bioproben', reidentifikations_risiko: 'gering' } })),
  avs: [{ id: 'av-0001', name: 'Cloud Labor AG mit sehr langem Firmennamen', status: 'aktiv', vertrags_von: '2025-01-01', drittland: true, drittland_laender: 'USA, Indien',
    tia: { empfaenger_land: 'US', ergebnis: 'unzulaessig', wiedervorlage_datum: '2027-03-01' } }],
  dsfa: [{ id: 'dsfa-0001', titel: 'Genomanalyse', status: 'in_pruefung', verarbeitung_id: 'v-0001' }],
  mitarbeiter: [{ id: 'ma-0001', vorname: 'Tom', name: 'Kögl', eintritt_am: '2026-01-02', abteilung: 'Labor', position: 'Laborleitung' }],
  schulungen: [{ id: 'sch-0001', datum: '2026-05-04', thema: 'Grundschulung', teilnehmer_ids: ['ma-0001'] }],
  auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', status: 'in_bearbeitung', eingegangen_am: '2026-12-01', absender: { name: 'Ayşe Yılmaz' } }],
  vorfaelle: [{ id: 'vf-0001', art: 'Fehlversand', beschreibung: 'Fehlversand einer E-Mail', status: 'in_bearbeitung', entdeckt_am: '2026-12-10T08:00:00.000Z' }],
  cookie_config: { kategorien: [{ key: 'notwendig', label: 'Notwendig', beschreibung: 'Für den Betrieb der Website nötig.', cookies: [{ name: 'sitzung', zweck: 'Anmeldung', laufzeit: 'Sitzung', anbieter: 'eigene' }] }] },
};

const EDITOREN = [['verarbeitungen', 'verarbeitung', 'v-0001'], ['adv', 'av', 'av-0001'], ['dsfa', 'dsfa', 'dsfa-0001'], ['mitarbeiter', 'mitarbeiter', 'ma-0001'],
  ['auskunft', 'anfrage', 'ba-0001'], ['vorfaelle', 'vorfall', 'vf-0001']];

// What does not fit on the page drawn now, as readable lines.
function passtNicht() {
  const funde = [];
  const main = document.querySelector('.main');
  if (main.scrollWidth > main.clientWidth + 1) funde.push(`the page scrolls sideways (${main.scrollWidth} > ${main.clientWidth})`);
  const messen = document.createElement('canvas').getContext('2d');
  for (const el of document.querySelectorAll('#content button, #content select, #content input, #content textarea, .modal button, .modal select, .modal input, .modal textarea')) {
    if (el.offsetParent === null) continue;
    const box = el.getBoundingClientRect();
    const rahmen = (el.closest('.table-wrap') || el.closest('.card, .modal, .tile, .editor-head') || document.getElementById('content')).getBoundingClientRect();
    const name = (el.textContent || el.value || el.id || el.tagName).trim().slice(0, 30);
    if (box.right > rahmen.right + 1 || box.left < rahmen.left - 1) funde.push(`${el.tagName} „${name}“ at ${Math.round(box.left)}–${Math.round(box.right)}, its card ${Math.round(rahmen.left)}–${Math.round(rahmen.right)}`);
    if (el.tagName === 'SELECT' && el.selectedIndex >= 0) {
      messen.font = getComputedStyle(el).font;
      const text = el.options[el.selectedIndex].text;
      if (messen.measureText(text).width > el.clientWidth - 24) funde.push(`select „${text.slice(0, 40)}“ is cut off (${el.clientWidth} px)`);
    }
  }
  return funde;
}

// Draws each module page, each tab of six editors and each kind of dialog in turn;
// `pruefen(name)` looks at each.
async function jedeAnsicht(app, pruefen) {
  const module = await app.run(() => [...document.querySelectorAll('#sidebar [data-modul]')].map((b) => b.dataset.modul));
  const gezeichnet = () => app.waitFor(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))), 'the view drawn');
  for (const modul of module) {
    await app.click(`#sidebar [data-modul="${modul}"]`);
    await gezeichnet();
    await pruefen(modul);
  }
  for (const [modul, type, id] of EDITOREN) {
    await app.click(`#sidebar [data-modul="${modul}"]`);
    await app.driver.executeScript('currentEditor = { type: arguments[0], id: arguments[1] }; render(); return true;', type, id);
    await gezeichnet();
    await pruefen(`${modul} (${type})`);
    const reiter = await app.run(() => [...document.querySelectorAll('#content [data-tab]')].map((b) => b.dataset.tab));
    for (const tab of reiter.slice(1)) {
      await app.click(`#content [data-tab="${tab}"]`);
      await gezeichnet();
      await pruefen(`${modul} (${type}, ${tab})`);
    }
  }
  // The page's dialogs, each closed with Escape as a user would leave it.
  for (const [name, oeffnen] of [
    ['confirmation', "bestaetigen('Verarbeitung „Lohn“ wirklich löschen?', 'Löschen');"],
    ['unsaved question', 'schliessenFragen();'],
    ['calendar', "go('mitarbeiter'); currentEditor = { type: 'mitarbeiter', id: 'ma-0001' }; render(); kalenderOeffnen(document.getElementById('f_eintritt'));"],
    ['guideline responsibility', "go('leitlinien'); leitVerantwDialog();"],
    ['consent', "go('hinweise'); einwilligungDialog();"],
    ['cookie category', "go('hinweise'); cookieKatDialog(0);"],
    ['cookie provider', "go('hinweise'); cookieVendorDialog();"],
    ['document record choice', "vorlageDatensatzWaehlen('Vorlage „Auskunft“', 'Für welche Anfrage?', [{ id: 'ba-0001' }], (d) => d.id);"],
    ['new client', 'masterNeuDialog();'],
    ['client import', 'masterImportDialog();'],
    ['processing templates', "go('verarbeitungen'); openVorlagenPicker(); vorlageWaehlen('vvz_klinische_pruefung');"],
    ['template import', 'openVorlagenImport();'],
  ]) {
    await app.driver.executeScript(`${oeffnen} return true;`);
    await app.element('.modal-backdrop');
    await gezeichnet();
    await pruefen(`dialog: ${name}`);
    await app.driver.executeScript("document.querySelector('.modal-backdrop').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })); return true;");
    await app.waitFor(() => !document.querySelector('.modal-backdrop'), `the dialog "${name}" to close on Escape`);
  }
  await app.driver.executeScript('currentEditor = null; render(); return true;');
}

describe('every page and editor', () => {
  let app;
  before(async () => {
    app = await startApp({ home: homeMitDaten(DATEN).home });
    await app.started();
    await app.driver.manage().window().setRect({ width: 1024, height: 700 });
    await app.waitFor(() => window.innerWidth === 1024 && window.innerHeight === 700, 'the window at its smallest size');
  });
  after(() => app?.stop());

  it('cuts off no control at 1024 × 700', async () => {
    const funde = [];
    await jedeAnsicht(app, async (ansicht) => {
      funde.push(...(await app.run(passtNicht)).map((f) => `${ansicht}: ${f}`));
      await app.screenshot(`passform-${ansicht.replace(/\W+/g, '-')}`);
    });
    assert.deepEqual(funde, []);
  });

  it("shrinks to 1024 × 640, which a 1366 × 768 laptop has below GNOME's bars, with every module in reach", async () => {
    await app.driver.manage().window().setRect({ width: 1024, height: 640 });
    await app.waitFor(() => window.innerHeight === 640, 'the window at 640 pixels high');
    await app.click('#sidebar [data-modul="dashboard"]');
    const funde = await app.run(passtNicht);
    // The module list scrolls where it is longer than the window.
    const unerreichbar = await app.run(() => {
      const sidebar = document.getElementById('sidebar');
      const letzter = [...sidebar.querySelectorAll('[data-modul]')].at(-1);
      const rollt = ['auto', 'scroll'].includes(getComputedStyle(sidebar).overflowY);
      return !rollt && letzter.getBoundingClientRect().bottom > window.innerHeight;
    });
    await app.driver.manage().window().setRect({ width: 1024, height: 700 });
    await app.waitFor(() => window.innerHeight === 700, 'the window back at 700 pixels high');
    assert.deepEqual(funde, []);
    assert.equal(unerreichbar, false, 'the last module is in reach');
  });

  it('has no serious or critical accessibility violation', async () => {
    const funde = [];
    await jedeAnsicht(app, async (ansicht) => {
      funde.push(...(await barrieren(app, ansicht)));
    });
    assert.deepEqual(funde, []);
  });
});
