import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, eingeben, fakeHost, fremdeSperre, gespeichert, klick, loadPage } from './harness.mjs';

const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

const dialog = (page) => page.document.getElementById('einrichtungDialog');
const schrittNr = (page) => Number(/Schritt (\d) \/ 5/.exec(page.text('.einrichtung-stand'))[1]);

// A page whose setup dialog was opened by hand; `before` prepares the window first.
async function offen({ daten = {}, host = fakeHost({ files: datei(daten) }), before = null } = {}) {
  const page = await loadPage({ host, before, antwort: 'ja' });
  page.window.SETUPWIZARD.start();
  return page;
}

function waehlen(page, selektor) {
  const el = page.document.querySelector(selektor);
  assert.ok(el, selektor);
  el.checked = true;
  el.dispatchEvent(new page.window.Event('change', { bubbles: true }));
}

// Chooses `bytes` in the logo field, as the file chooser does.
async function logoWaehlen(page, bytes, name) {
  const feld = page.document.getElementById('einrichtungLogo');
  const datei = new page.window.File([bytes], name, { type: 'image/png' });
  Object.defineProperty(feld, 'files', { value: [datei], configurable: true });
  feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  await bis(() => page.get('laufendeAktionen') === 0, 'the logo to be read');
}

/**
 * Goes through the five steps as a user does, entering what `eingaben` holds: the company's and
 * the officer's fields by name, the assistant's mode and fields, colours, a logo, templates.
 * Finishes unless `fertig` is false.
 */
async function einrichten(page, { firma = {}, dsb = {}, ki = {}, farben = {}, logo = null, vorlagen = [] } = {}, { fertig = true } = {}) {
  for (const [feld, wert] of Object.entries(firma)) eingeben(page, `#einrichtung_firma_${feld}`, wert);
  await klick(page, '#einrichtungWeiter');
  if (dsb.typ) waehlen(page, `#einrichtung_dsb_typ_${dsb.typ}`);
  for (const [feld, wert] of Object.entries(dsb)) if (feld !== 'typ') eingeben(page, `#einrichtung_dsb_${feld}`, wert);
  await klick(page, '#einrichtungWeiter');
  if (ki.mode) waehlen(page, `#einrichtung_ki_mode_${ki.mode}`);
  for (const [feld, wert] of Object.entries(ki)) if (feld !== 'mode') eingeben(page, `#einrichtung_ki_${feld}`, wert);
  await klick(page, '#einrichtungWeiter');
  for (const [feld, wert] of Object.entries(farben)) eingeben(page, `#einrichtung_branding_${feld}`, wert);
  if (logo) await logoWaehlen(page, ...logo);
  await klick(page, '#einrichtungWeiter');
  for (const key of vorlagen) await klick(page, `[data-aktion="einrichtung.vorlage"][data-key="${key}"]`);
  if (fertig) await klick(page, '#einrichtungWeiter');
}

describe('setup dialog', () => {
  it('opens on its own only on a new installation it may write to', async () => {
    const faelle = [
      ['an empty data folder', {}, true],
      ['no company name and never set up', { datei: { firma: { name: '  ' } } }, true],
      ['a company name', { datei: { firma: { name: 'Muster GmbH' } } }, false],
      ['set up, the name emptied later', { datei: { firma: { name: '' }, meta: { setup_completed: true } } }, false],
      ['a read-only view', {
        files: { 'privanto-data.lock': fremdeSperre('Bert') },
        before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz/datenschutz'),
      }, false],
      ['a data file that could not be read', { fail: { load_db: 'Eingabe-/Ausgabefehler' } }, false],
    ];
    for (const [fall, { datei: daten, files = {}, fail = {}, before = null }, oeffnet] of faelle) {
      const host = fakeHost({ files: daten ? { ...files, ...datei(daten) } : files, fail });
      const page = await loadPage({ host, before, einrichtung: true });
      assert.equal(dialog(page), null, `${fall}: not with the first page`);
      assert.equal(await page.window.SETUPWIZARD.automatik, oeffnet, fall);
      assert.equal(!!dialog(page), oeffnet, fall);
      if (oeffnet) {
        assert.equal(page.text('#einrichtungDialogTitel'), 'Willkommen im Privanto');
        assert.equal(page.document.activeElement.id, 'einrichtung_firma_name', `${fall}: the focus in the dialog`);
      }
      page.close();
    }
  });

  it('stays open on Escape and a press beside it, and keeps every value going back and forth', async () => {
    const page = await offen();
    const huelle = dialog(page);
    huelle.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    const druck = new page.window.MouseEvent('mousedown', { bubbles: true, cancelable: true });
    huelle.dispatchEvent(druck);
    huelle.click();
    assert.ok(dialog(page), 'still open');
    assert.ok(druck.defaultPrevented, 'the focus stays in the dialog');
    assert.ok(page.document.getElementById('einrichtungZurueck').disabled, '"Zurück" on step 1');

    await einrichten(page, {
      firma: { name: 'Müller <b>GmbH</b>', plz: '50667', bundesland: 'Nordrhein-Westfalen' },
      dsb: { typ: 'intern', name: 'Erika Beispiel', email: 'dsb@example.org' },
      ki: { mode: 'ollama', ollama_url: 'http://localhost:11434/' },
    }, { fertig: false });
    assert.equal(schrittNr(page), 5);
    assert.equal(page.text('#einrichtungWeiter'), 'Fertigstellen');
    for (let n = 5; n > 1; n--) await klick(page, '#einrichtungZurueck');
    assert.equal(page.document.getElementById('einrichtung_firma_name').value, 'Müller <b>GmbH</b>');
    assert.equal(page.document.getElementById('einrichtung_firma_bundesland').value, 'Nordrhein-Westfalen');
    await klick(page, '#einrichtungWeiter');
    assert.ok(page.document.getElementById('einrichtung_dsb_typ_intern').checked);
    assert.equal(page.document.getElementById('einrichtung_dsb_email').value, 'dsb@example.org');
    assert.match(page.text('.einrichtung-behoerde'), /^Zustaendige Aufsichtsbehoerde: .*Nordrhein-Westfalen/);
    await klick(page, '#einrichtungWeiter');
    assert.ok(page.document.getElementById('einrichtung_ki_mode_ollama').checked);
    assert.equal(page.document.getElementById('einrichtung_ki_ollama_url').value, 'http://localhost:11434/');
    // An emptied address is the local server's again once the step is left.
    eingeben(page, '#einrichtung_ki_ollama_url', '');
    await klick(page, '#einrichtungWeiter');
    await klick(page, '#einrichtungZurueck');
    assert.equal(page.document.getElementById('einrichtung_ki_ollama_url').value, 'http://127.0.0.1:11434');
    assert.ok(!page.host.calls.some((c) => c.cmd === 'save_db'), 'nothing written before finishing');
    page.close();
  });

  it('tells the authority for the state chosen, or that it comes later', async () => {
    const page = await offen();
    const laender = page.json('EINRICHTUNG_LAENDER');
    const katalog = page.json('AUFSICHTSBEHOERDEN_KATALOG');
    const bundeslaender = page.json('BUNDESLAENDER');
    assert.equal(laender.length, 16);
    const gefunden = new Set();
    for (const name of laender) {
      const b = page.get('einrichtungBehoerde')(name);
      assert.ok(b, `${name}: an authority`);
      const land = bundeslaender.find((l) => l.key === b.bundesland_key);
      assert.equal(land.label.replace('ü', 'ue'), name, `${name}: that state's authority`);
      gefunden.add(b.id);
    }
    assert.equal(gefunden.size, 16, 'sixteen different authorities');
    assert.ok(katalog.some((b) => !gefunden.has(b.id)), 'the federal authority is never chosen by a state');
    await klick(page, '#einrichtungWeiter');
    assert.equal(page.text('#einrichtungKoerper p:last-child'), 'Kein Bundesland in Schritt 1 gewählt - Behörde wird später zugeordnet.');
    page.close();
  });

  it('writes what was entered in one save, and only a written save is welcomed', async () => {
    const nw = (page) => page.json('AUFSICHTSBEHOERDEN_KATALOG').find((b) => b.bundesland_key === 'NW');
    const faelle = [
      ['nothing entered', {}, (daten, page) => {
        assert.equal(daten.firma.name, '');
        assert.equal(daten.firma.anschrift.land, 'DE');
        assert.equal(daten.firma.dsb.typ, 'extern');
        assert.equal(daten.meta.setup_completed, true);
        assert.ok(Math.abs(Date.parse(daten.meta.setup_completed_at) - Date.now()) < 60000, daten.meta.setup_completed_at);
        assert.deepEqual(daten.meta.ki, { mode: 'skip' });
        assert.equal(daten.audit_log.at(-1).action, 'First-Run-Setup abgeschlossen (0 Verarbeitungen aus Vorlagen)');
        assert.equal(daten.branding, undefined, 'colours untouched: no branding');
        assert.equal(daten.meta.branding, undefined);
        assert.equal(page.text('#toast'), 'Einrichtung abgeschlossen. Willkommen!');
      }],
      ['a company in Nordrhein-Westfalen', {
        firma: { name: 'Muster GmbH', rechtsform: 'GmbH', ust_id: 'DE123456789', strasse: 'Hauptstr. 1', plz: '50667', ort: 'Köln', bundesland: 'Nordrhein-Westfalen' },
        dsb: { name: 'Datenschutz Beispiel', email: 'dsb@example.org', telefon: '+49 221 1' },
      }, (daten, page) => {
        assert.equal(daten.firma.name, 'Muster GmbH');
        assert.deepEqual(daten.firma.anschrift, { strasse: 'Hauptstr. 1', plz: '50667', ort: 'Köln', bundesland: 'NW', land: 'DE' });
        assert.equal(daten.firma.dsb.email, 'dsb@example.org');
        const b = nw(page);
        assert.equal(daten.firma.aufsichtsbehoerde_id, b.id);
        assert.equal(daten.firma.aufsichtsbehoerde.name, b.name);
        assert.equal(daten.firma.aufsichtsbehoerde.email, b.kontakt.email);
        assert.match(daten.firma.aufsichtsbehoerde.anschrift, new RegExp(b.anschrift.plz));
      }],
      ['three templates', { vorlagen: ['vvz_bewerber', 'vvz_beschaeftigte', 'vvz_newsletter'] }, (daten) => {
        assert.deepEqual(daten.verarbeitungen.map((v) => v.id), ['v-0001', 'v-0002', 'v-0003']);
        assert.equal(daten.verarbeitungen[0].bezeichnung, 'Bewerbermanagement');
        assert.ok(daten.verarbeitungen[1].zweck.startsWith('Personalverwaltung'));
        assert.equal(daten.audit_log.at(-1).action, 'First-Run-Setup abgeschlossen (3 Verarbeitungen aus Vorlagen)');
      }],
      ['a changed colour', { farben: { primary: '#7c3aed', secondary: '#065f46' } }, (daten, page) => {
        assert.deepEqual(daten.branding, { primary_color: '#7c3aed' }, 'the untouched colour is not given');
        assert.equal(daten.meta.branding.primary_color, '#7c3aed');
        assert.equal(daten.meta.branding.accent_color, undefined);
        assert.equal(page.document.documentElement.style.getPropertyValue('--primary'), '#7c3aed');
      }],
      ['a logo', { logo: [PNG, 'logo.png'] }, (daten, page) => {
        const url = `data:image/png;base64,${PNG.toString('base64')}`;
        assert.equal(daten.branding.logo, url);
        assert.equal(daten.meta.branding.logo_dataurl, url);
        assert.equal(page.document.querySelector('.branding-slot img').getAttribute('src'), url);
      }],
      ['the local assistant', { ki: { mode: 'ollama', ollama_url: 'http://192.168.1.5:11434/' } }, (daten) => {
        assert.deepEqual(daten.meta.ki, { mode: 'ollama', ollama_url: 'http://192.168.1.5:11434' });
        assert.equal(daten.meta.llm_provider, 'ollama');
        assert.equal(daten.meta.llm_endpoint, 'http://192.168.1.5:11434/api/chat');
      }],
      ['a Mistral key', { ki: { mode: 'mistral', mistral_key: 'geheim-0123456789' } }, (daten, page) => {
        assert.deepEqual(daten.meta.ki, { mode: 'mistral' });
        assert.equal(daten.meta.llm_provider, 'mistral');
        assert.equal(page.host.secrets.llm_api_key, 'geheim-0123456789');
        assert.equal(page.host.secrets.llm_api_key_origin, 'https://api.mistral.ai');
        assert.ok(!page.host.files['privanto-data.json'].includes('geheim'), 'the key is not in the data file');
      }],
    ];
    for (const [fall, eingaben, pruefen] of faelle) {
      const page = await offen();
      await einrichten(page, eingaben);
      assert.equal(dialog(page), null, `${fall}: closed`);
      assert.equal(page.get('dirty'), false, fall);
      const daten = gespeichert(page);
      assert.equal(daten.audit_log.filter((e) => e.action.startsWith('First-Run-Setup')).length, 1, `${fall}: one save`);
      pruefen(daten, page);
      page.close();
    }
  });

  it('skips a template that fails and makes the records once on a double click', async () => {
    const page = await offen();
    page.window.eval(`VVZ_VORLAGEN.push({ key: 'kaputt', label: 'Kaputt', icon: '', beschreibung: '', get vorlage() { throw new Error('defekt'); } })`);
    await einrichten(page, { vorlagen: ['vvz_bewerber', 'kaputt', 'vvz_buchhaltung'] }, { fertig: false });
    assert.equal(page.text('#einrichtungZaehler'), `Ausgewaehlt: 3 / ${page.get('VVZ_VORLAGEN').length}`);
    const knopf = page.document.getElementById('einrichtungWeiter');
    knopf.click();
    knopf.click();
    await bis(() => !dialog(page), 'the dialog to close');
    await page.get('letzteSpeicherung');
    const daten = gespeichert(page);
    assert.deepEqual(daten.verarbeitungen.map((v) => v.bezeichnung), ['Bewerbermanagement', 'Buchhaltung (HGB/AO)']);
    assert.equal(daten.audit_log.at(-1).action, 'First-Run-Setup abgeschlossen (2 Verarbeitungen aus Vorlagen)');
    assert.ok(page.warnings.some((w) => /kaputt/.test(w)), page.warnings.join('\n'));
    page.close();
  });

  it('refuses a logo over 500 KB and stores none', async () => {
    const page = await offen();
    const meldungen = [];
    page.window.alert = (text) => meldungen.push(text);
    const gross = Buffer.concat([PNG, Buffer.alloc(600 * 1024)]);
    await einrichten(page, { logo: [gross, 'gross.png'] });
    assert.deepEqual(meldungen, ['Datei zu groß (max 500 KB)']);
    const text = page.host.files['privanto-data.json'];
    assert.ok(!text.includes('data:image'), 'no logo anywhere');
    assert.equal(gespeichert(page).branding, undefined);
    page.close();
  });

  it('welcomes nobody when the save is refused or fails, and keeps the entries unsaved', async () => {
    const faelle = [
      ['a read-only view', { files: { 'privanto-data.lock': fremdeSperre('Bert') } }, /^Nur-Lese-Modus: /],
      ['a failing disk', { fail: { save_db: 'Kein Speicherplatz mehr verfügbar' } }, /^Speichern fehlgeschlagen: Kein Speicherplatz/],
    ];
    for (const [fall, optionen, meldung] of faelle) {
      const host = fakeHost(optionen);
      const page = await offen({ host, before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz/datenschutz') });
      await einrichten(page, { firma: { name: 'Muster GmbH' }, vorlagen: ['vvz_bewerber'] });
      assert.equal(dialog(page), null, `${fall}: closed`);
      assert.match(page.text('#toast'), meldung, fall);
      assert.ok(page.document.getElementById('toast').classList.contains('error'), fall);
      assert.equal(page.get('dirty'), true, `${fall}: unsaved`);
      assert.equal(page.get('db').firma.name, 'Muster GmbH', `${fall}: kept in memory`);
      assert.equal(page.get('db').verarbeitungen.length, 1, fall);
      assert.equal(host.files['privanto-data.json'], undefined, `${fall}: nothing written`);
      page.close();
    }
  });

  it('tests the local server through the host without the page origin', async () => {
    const faelle = [
      ['answers', async () => ({ status: 200, body: '{"models":[]}' }), 'OK - Ollama erreichbar', 'val-ok'],
      ['refuses the origin', async () => ({ status: 403, body: '' }), 'HTTP 403', 'val-crit'],
      ['is not running', async () => { throw new Error('Verbindung abgelehnt'); }, 'nicht erreichbar', 'val-crit'],
    ];
    for (const [fall, antwort, text, klasse] of faelle) {
      const anfragen = [];
      const page = await offen({
        before: (w) => {
          w.__HOST__.http = { model: (url, optionen) => { anfragen.push([url, optionen.method]); return antwort(); } };
        },
      });
      await klick(page, '#einrichtungWeiter');
      await klick(page, '#einrichtungWeiter');
      waehlen(page, '#einrichtung_ki_mode_ollama');
      eingeben(page, '#einrichtung_ki_ollama_url', 'http://localhost:11434//');
      await klick(page, '#einrichtungOllamaTesten');
      assert.deepEqual(anfragen, [['http://localhost:11434/api/tags', 'GET']], fall);
      assert.equal(page.text('#einrichtungOllamaStatus'), text, fall);
      assert.ok(page.document.getElementById('einrichtungOllamaStatus').classList.contains(klasse), fall);
      page.close();
    }
  });

  it('starts with the stored company, its state given as key', async () => {
    const page = await offen({ daten: { firma: { name: '', anschrift: { ort: 'Erfurt', bundesland: 'TH' }, dsb: { typ: 'intern', email: 'a@b.de' } } } });
    assert.equal(page.document.getElementById('einrichtung_firma_ort').value, 'Erfurt');
    assert.equal(page.document.getElementById('einrichtung_firma_bundesland').value, 'Thueringen');
    await klick(page, '#einrichtungWeiter');
    assert.ok(page.document.getElementById('einrichtung_dsb_typ_intern').checked);
    assert.match(page.text('.einrichtung-behoerde'), /Thüringer Landesbeauftragter/);
    page.close();
  });
});
