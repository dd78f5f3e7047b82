import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { bis, datei, fakeHost, klick, loadPage, ruhe } from './harness.mjs';
import { sofficeKonvertieren } from './dokumente-lesen.mjs';

const seite = (daten = {}, opt = {}) => loadPage({ host: fakeHost({ files: datei(daten), ...opt }) });

// Noon local time, so that day arithmetic does not touch midnight.
const JETZT = new Date(2026, 5, 15, 12, 0, 0);
const tageVorher = (n) => {
  const d = new Date(JETZT);
  d.setDate(d.getDate() - n);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const stundenVorher = (h) => new Date(JETZT.getTime() - h * 3600000).toISOString();

/** A client's data file as the CSV LibreOffice Calc makes of the report's first sheet. */
function calcCsv(bytes) {
  const dir = mkdtempSync(path.join(tmpdir(), 'privanto-calc-'));
  const file = path.join(dir, 'bericht.xls');
  writeFileSync(file, bytes);
  sofficeKonvertieren('csv:Text - txt - csv (StarCalc):44,34,76', [file], dir);
  return readFileSync(path.join(dir, 'bericht.csv'), 'utf8');
}

function csvZeilen(text) {
  return text.trim().split('\n').map((zeile) => {
    const zellen = [''];
    let inAnfuehrung = false;
    for (let i = 0; i < zeile.length; i++) {
      const z = zeile[i];
      if (z === '"' && inAnfuehrung && zeile[i + 1] === '"') zellen[zellen.length - 1] += zeile[++i];
      else if (z === '"') inAnfuehrung = !inAnfuehrung;
      else if (z === ',' && !inAnfuehrung) zellen.push('');
      else zellen[zellen.length - 1] += z;
    }
    return zellen;
  });
}

describe('key figures of a client snapshot', () => {
  it('counts records, deadlines, clocks and maturity as the overview shows them', async () => {
    const page = await seite();
    const kennzahlen = (s) => JSON.parse(JSON.stringify(page.get('mandantKennzahlen')(s, JETZT)));
    const faelle = [
      ['1 of 3 active records', { verarbeitungen: [{ status: 'aktiv' }, { status: 'entwurf' }, { status: 'archiviert' }] }, { verarb: 1, verarbAll: 3 }],
      ['request 31 days old, new', { auskunftsanfragen: [{ eingegangen_am: tageVorher(31), status: 'neu' }] }, { anfragenOffen: 1, anfragenAmpel: 'rot', anfragenFristRot: 1 }],
      ['request 31 days old, extended', { auskunftsanfragen: [{ eingegangen_am: tageVorher(31), status: 'verlaengert' }] }, { anfragenAmpel: 'gruen', anfragenFristRot: 0 }],
      ['extended, 3 days before day 90', { auskunftsanfragen: [{ eingegangen_am: tageVorher(87), status: 'verlaengert' }] }, { anfragenAmpel: 'gelb' }],
      ['extended, past day 90', { auskunftsanfragen: [{ eingegangen_am: tageVorher(91), status: 'verlaengert' }] }, { anfragenAmpel: 'rot', anfragenFristRot: 1 }],
      ['answered and undated requests', { auskunftsanfragen: [{ eingegangen_am: tageVorher(60), status: 'beantwortet' }, { status: 'neu' }] }, { anfragenOffen: 1, anfragenAmpel: 'gruen' }],
      ['incident 50 h', { vorfaelle: [{ entdeckt_am: stundenVorher(50), status: 'entdeckt' }] }, { vorfOffen: 1, vorfAmpel: 'gelb', vorf72hBald: 0 }],
      ['incident 73 h', { vorfaelle: [{ entdeckt_am: stundenVorher(73), status: 'in_bearbeitung' }] }, { vorfAmpel: 'rot', vorf72hBald: 1 }],
      ['incident 73 h, reported', { vorfaelle: [{ entdeckt_am: stundenVorher(73), status: 'entdeckt', meldung_aufsicht: 'ja' }] }, { vorfAmpel: 'gelb', vorf72hBald: 0 }],
      ['closed and unreadable incidents', { vorfaelle: [{ entdeckt_am: stundenVorher(100), status: 'geschlossen' }, { entdeckt_am: 'gestern', status: 'entdeckt' }] }, { vorfOffen: 1, vorfAmpel: 'gruen' }],
      ['self-check ja, nein, na', { selbstcheck: { antworten: { a: 'ja', b: 'nein', c: 'na' } } }, { reifegrad: 50 }],
      ['self-check only na', { selbstcheck: { antworten: { a: 'na' } } }, { reifegrad: null }],
      ['measures', { toms: { a: { status: 'vollstaendig' }, b: { status: 'teilweise' }, c: { status: 'nicht' } } }, { tomPct: 50, tomAnzahl: 3 }],
      ['trainings', { schulungen: [{ datum: '2026-01-10' }, { datum: '2026-07-01' }, { datum: '2026-06-20' }, { datum: '2025-12-01' }] }, { schulThisYear: 3, naechsteSchulung: '2026-06-20' }],
      ['nothing at all', {}, { verarb: 0, dsfaAll: 0, anfragenOffen: 0, vorfOffen: 0, tomPct: null, reifegrad: null, maAktiv: 0, firmaName: '(unbenannt)', naechsteSchulung: '' }],
      ['collections of the wrong type', { verarbeitungen: 'x', dsfa: {}, mitarbeiter: [null, { aktiv: false }, {}], firma: { name: '  Muster AG ' } }, { verarbAll: 0, dsfaAll: 0, maAktiv: 1, firmaName: 'Muster AG' }],
    ];
    for (const [was, snapshot, erwartet] of faelle) {
      const k = kennzahlen(snapshot);
      for (const [feld, wert] of Object.entries(erwartet)) assert.deepEqual(k[feld], wert, `${was}: ${feld}`);
    }
    assert.equal(page.get('mandantKennzahlen')(null), null);
    page.close();
  });

  it('keeps them for the day and moves the incident clock each minute, as a fresh count would', async () => {
    const page = await seite();
    const snapshot = {
      auskunftsanfragen: [{ eingegangen_am: tageVorher(29), status: 'neu' }],
      vorfaelle: [{ entdeckt_am: new Date(JETZT.getTime() - 71.99 * 3600000).toISOString(), status: 'entdeckt' }],
    };
    const aktuell = page.get('masterKennzahlenAktuell');
    const frisch = (jetzt) => JSON.parse(JSON.stringify(page.get('mandantKennzahlen')(snapshot, jetzt)));
    const spaeter = (ms) => new Date(JETZT.getTime() + ms);
    for (const [was, jetzt, erwartet] of [
      ['now', JETZT, { vorfAmpel: 'gelb', anfragenAmpel: 'gelb' }],
      ['the same minute', spaeter(100), { vorfAmpel: 'gelb' }],
      ['two minutes on: past 72 hours', spaeter(120000), { vorfAmpel: 'rot', vorf72hBald: 1, anfragenAmpel: 'gelb' }],
      ['two days on: the request overdue', spaeter(2 * 86400000), { anfragenAmpel: 'rot', anfragenFristRot: 1 }],
    ]) {
      const k = JSON.parse(JSON.stringify(aktuell(snapshot, jetzt)));
      assert.deepEqual(k, frisch(jetzt), was);
      for (const [feld, wert] of Object.entries(erwartet)) assert.equal(k[feld], wert, `${was}: ${feld}`);
    }
    page.close();
  });

  it('sums over the clients with a snapshot and averages only what they have', async () => {
    const page = await seite({
      meta: { product_edition: 'master' },
      master_config: { mandanten: [{ id: 'a', name: 'Alpha' }, { id: 'b', name: 'Beta' }] },
      master_snapshots: { a: { verarbeitungen: [{ status: 'aktiv' }], toms: { x: { status: 'teilweise' } }, auskunftsanfragen: [{ eingegangen_am: '2020-01-01', status: 'neu' }] } },
    });
    assert.equal(page.get('currentModule'), 'master_dashboard', 'a master file opens on the master dashboard');
    const werte = [...page.document.querySelectorAll('#masterKacheln .tile-value')].map((t) => t.textContent);
    assert.deepEqual(werte, ['2', '1', '0', '1', '0', '1', '50 %', '—']);
    assert.ok(page.document.querySelector('#masterKacheln .tile:nth-child(6) .tile-value').classList.contains('val-crit'));
    assert.ok(page.document.querySelector('#masterKacheln .tile:nth-child(5) .tile-value').classList.contains('val-ok'));
    const zeilen = [...page.document.querySelectorAll('#masterTabelle tbody tr')];
    assert.match(zeilen[0].textContent, /Alpha.*\(unbenannt\).*1 \/ 1.*1 überfällig/);
    assert.equal(zeilen[1].querySelector('td[colspan]').textContent, 'Kein Snapshot vorhanden');
    assert.equal(zeilen[1].querySelector('[data-aktion="master.entfernen"]').textContent, 'Entfernen');
    // The sidebar offers only the overview, the settings and the clients.
    const eintraege = [...page.document.querySelectorAll('#sidebar .sb-item')].map((b) => b.textContent);
    assert.deepEqual(eintraege, ['MMaster-Dashboard', 'EEinstellungen', 'MAlpha', 'MBeta']);
    assert.match(page.text('#sidebar'), /DSB Master v2026\.4\.5.*2 Mandanten/);
    // Going from page to page moves the mark; the sidebar is not drawn again.
    const beta = page.document.querySelector('#sidebar [data-id="b"]');
    const offen = () => [...page.document.querySelectorAll('#sidebar .active')].map((b) => [b.textContent, b.getAttribute('aria-current')]);
    assert.deepEqual(offen(), [['MMaster-Dashboard', 'page']]);
    await klick(page, '#sidebar [data-id="b"]');
    assert.deepEqual(offen(), [['MBeta', 'page']]);
    await klick(page, '#sidebar [data-modul="master_dashboard"]');
    assert.deepEqual(offen(), [['MMaster-Dashboard', 'page']]);
    assert.equal(page.document.querySelector('#sidebar [data-id="b"]'), beta);
    page.close();
  });
});

describe('clients and snapshots', () => {
  const markup = '<img src=x onerror="window.angriff=1">';
  const snapshot = {
    meta: { app_version: '2026.4.5', last_modified: '2026-06-01T10:00:00.000Z' },
    firma: { name: `Kunde ${markup}`, rechtsform: 'GmbH', anschrift: { strasse: 'Weg 1', plz: '10115', ort: 'Berlin' }, dsb: { name: 'Dana' }, aufsichtsbehoerde: { name: 'BlnBDI' } },
    verarbeitungen: [{ status: 'aktiv' }],
    auskunftsanfragen: [{ eingegangen_am: '2026-01-01', status: 'neu', art: 'auskunft', absender: { name: markup } }],
    vorfaelle: [{ entdeckt_am: '2026-01-01T08:00:00Z', status: 'entdeckt', art: markup }],
    dsfa: [{ id: 'dsfa-0001', titel: markup, status: 'entwurf', erstellt_am: '2026-02-03' }],
  };

  async function dateiWaehlen(page, inhalt) {
    const feld = page.document.getElementById('masterDatei');
    Object.defineProperty(feld, 'files', { configurable: true, value: [new page.window.File([inhalt], 'privanto-data.json', { type: 'application/json' })] });
    feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
    await bis(() => page.text('#masterVorschau') !== '', 'the preview');
  }

  it('adds a client, imports its data file, shows it as text and removes it from the file on disk', async () => {
    const page = await seite({ meta: { product_edition: 'master' } });
    const alerts = [];
    page.window.alert = (text) => alerts.push(text);
    page.antworten('ja');

    page.document.getElementById('btnMandantNeu').click();
    await bis(() => page.document.getElementById('masterNeuId'), 'the new-client dialog');
    assert.match(page.document.getElementById('masterNeuId').value, /^[0-9a-f]{8}$/, 'prefilled from a fresh id');
    page.document.getElementById('masterNeuName').value = '  ';
    page.document.getElementById('masterNeuSpeichern').click();
    await bis(() => !page.document.getElementById('masterNeuSpeichern').hasAttribute('aria-busy'), 'the refusal');
    page.document.getElementById('masterNeuId').value = ' kunde1 ';
    page.document.getElementById('masterNeuName').value = ' Kunde Eins ';
    page.document.getElementById('masterNeuSpeichern').click();
    await page.get('letzteSpeicherung');
    assert.deepEqual(page.json('db.master_config.mandanten'), [{ id: 'kunde1', name: 'Kunde Eins', ansprechpartner: '', email: '', letzter_import: '' }]);
    assert.equal(page.db().audit_log.at(-1).action, 'Mandant angelegt');
    page.document.getElementById('btnMandantNeu').click();
    await bis(() => page.document.getElementById('masterNeuId'), 'the new-client dialog');
    page.document.getElementById('masterNeuId').value = 'kunde1';
    page.document.getElementById('masterNeuName').value = 'Doppelt';
    page.document.getElementById('masterNeuSpeichern').click();
    assert.deepEqual(alerts, ['ID und Name pflicht.', 'ID existiert bereits.']);
    page.document.querySelector('[data-aktion="master.dialogZu"]').click();

    // Not a data file: refused in the preview, the import stays disabled.
    page.document.getElementById('btnSnapshotImport').click();
    for (const [inhalt, meldung] of [['[1, 2]', /^Keine Privanto-Datendatei: Die Datei enthält eine Liste/], ['42', /^Keine Privanto-Datendatei: .*eine Zahl/],
      ['null', /^Keine Privanto-Datendatei: .*null/], ['{ kaputt', /^Die Datei ist kein gültiges JSON \(abgeschnitten oder beschädigt\)\. Technische Angabe: /]]) {
      await dateiWaehlen(page, inhalt);
      assert.match(page.text('#masterVorschau'), meldung, inhalt);
      assert.equal(page.document.getElementById('masterImportieren').disabled, true, inhalt);
    }
    // A value that cannot be text is left empty: the preview still draws.
    await dateiWaehlen(page, JSON.stringify({ ...snapshot, vorfaelle: [{ id: 'vf-0001', entdeckt_am: { toString: 1 }, status: 'entdeckt' }] }));
    assert.match(page.text('#masterVorschau'), /^Kunde .* · 1 Vorfälle\. Version: 2026\.4\.5$/);
    await dateiWaehlen(page, `\uFEFF${JSON.stringify(snapshot)}`);
    assert.equal(page.text('#masterVorschau'), `Kunde ${markup} · 1 Verarb. · 1 DSFAs · 1 offene Anfragen · 1 Vorfälle. Version: 2026.4.5`);
    assert.equal(page.document.querySelector('#masterVorschau img'), null);
    page.document.getElementById('masterImportieren').click();
    await page.get('letzteSpeicherung');
    assert.equal(page.document.getElementById('masterDialog'), null);
    const gespeichert = JSON.parse(page.host.files['privanto-data.json']);
    assert.deepEqual(gespeichert.master_snapshots.kunde1.firma, snapshot.firma);
    assert.equal(gespeichert.master_config.mandanten[0].letzter_import, page.get('today')());
    assert.equal(gespeichert.audit_log.at(-1).action, 'Mandant-Snapshot importiert: kunde1');

    // The read-only view shows everything from the snapshot as text.
    page.document.querySelector('#masterTabelle [data-aktion="master.oeffnen"]').click();
    assert.match(page.text('#content h2'), /^Kunde Eins Read-only$/);
    assert.match(page.text('#masterViewZeile'), /Weg 1, 10115 Berlin · Snapshot vom \d\d\.\d\d\.\d{4}, App-Version 2026\.4\.5/);
    assert.equal(page.document.querySelector('#content img'), null);
    assert.ok(page.text('#content').includes(markup));
    assert.match(page.text('#content'), /ROT \d+ h/);
    assert.equal(page.get('window.angriff'), undefined);

    page.document.querySelector('#sidebar [data-modul="master_dashboard"]').click();
    page.document.querySelector('#masterTabelle [data-aktion="master.entfernen"]').click();
    await bis(() => page.json('db.master_config.mandanten').length === 0, 'the removal');
    await page.get('letzteSpeicherung');
    const danach = JSON.parse(page.host.files['privanto-data.json']);
    assert.deepEqual([danach.master_config.mandanten, danach.master_snapshots], [[], {}]);
    assert.equal(danach.audit_log.at(-1).action, 'Mandant entfernt: kunde1');
    page.close();
  });

  it('keeps the configuration as it was when the import cannot be saved', async () => {
    const page = await seite({ meta: { product_edition: 'master' }, master_config: { mandanten: [{ id: 'k', name: 'K', letzter_import: '2026-01-01' }] }, master_snapshots: { k: { firma: { name: 'Alt' } } } });
    page.host.fail.save_db = 'No space left on device (os error 28)';
    page.document.getElementById('btnSnapshotImport').click();
    await dateiWaehlen(page, JSON.stringify({ firma: { name: 'Neu' } }));
    page.document.getElementById('masterImportieren').click();
    await page.get('letzteSpeicherung');
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Speichern fehlgeschlagen: No space left on device (os error 28)');
    assert.ok(page.document.getElementById('masterDialog'), 'the dialog stays open');
    assert.deepEqual([page.json('db.master_snapshots.k.firma.name'), page.json('db.master_config.mandanten[0].letzter_import')], ['Alt', '2026-01-01']);
    page.close();
  });

  it('switches the edition from the settings card and back from the dashboard', async () => {
    const page = await seite();
    page.antworten('ja');
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('masterKarte'), 'the client card');
    assert.match(page.text('#masterKarte'), /Standalone \(Einzelkunde\)/);
    page.document.getElementById('btnMasterSchalter').click();
    await page.get('letzteSpeicherung');
    await ruhe(page);
    assert.equal(page.get('currentModule'), 'master_dashboard');
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).meta.product_edition, 'master');
    page.document.getElementById('btnMasterAus').click();
    await page.get('letzteSpeicherung');
    await ruhe(page);
    assert.equal(page.get('currentModule'), 'dashboard');
    const gespeichert = JSON.parse(page.host.files['privanto-data.json']);
    assert.deepEqual([gespeichert.meta.product_edition, gespeichert.audit_log.map((e) => e.action)], ['standalone', ['Master-Edition aktiviert', 'Master-Edition deaktiviert']]);
    assert.ok(page.document.querySelector('#sidebar [data-modul="verarbeitungen"]'), 'the company modules are back');
    page.close();
  });
});

describe('saving a master file', () => {
  it('writes the same data as a plain serialisation, with a replaced snapshot as it is now', async () => {
    const page = await seite({
      meta: { product_edition: 'master' },
      master_config: { mandanten: [{ id: 'a"b', name: 'A' }, { id: 'c', name: 'C' }] },
      master_snapshots: { 'a"b': { firma: { name: 'Zeile\nzwei "Anführung"' }, liste: [1, { x: null }] }, c: 'kein Objekt' },
    });
    // The snapshots come as their UTF-8 bytes.
    const alsText = (teile) => teile.map((t) => (typeof t === 'string' ? t : new TextDecoder().decode(t))).join('');
    const text = alsText(await page.get('datenTeile')());
    assert.deepEqual(JSON.parse(text), page.db());
    page.window.eval("db.master_snapshots.c = { firma: { name: 'Neu' } }");
    assert.deepEqual(JSON.parse(alsText(await page.get('datenTeile')())).master_snapshots.c, { firma: { name: 'Neu' } });
    await page.get('saveDb')('Messung');
    assert.deepEqual(JSON.parse(page.host.files['privanto-data.json']), page.db());
    page.window.eval('db.master_snapshots = {}');
    assert.equal(alsText(await page.get('datenTeile')()), JSON.stringify(page.db(), null, 2), 'without snapshots the file is as before');
    page.close();
  });
});

describe('reading a master file', () => {
  const mandanten = [{ id: 'a"b', name: 'Alpha' }, { id: 'c', name: 'Gamma' }, { id: 'd', name: 'Delta' }];
  const snapshots = {
    'a"b': { firma: { name: 'Müller <b>GmbH</b>' }, verarbeitungen: [{ status: 'aktiv' }, { status: 'entwurf' }], toms: { x: { status: 'vollstaendig' } } },
    c: { firma: { name: 'Gamma AG' }, verarbeitungen: [{ status: 'aktiv', zweck: 'Zeile\neins "zwei"' }] },
    // A value that cannot be turned into text is emptied as anywhere in a data file.
    d: { firma: { name: 'Delta KG', rechtsform: { toString: 'kein Text' } } },
  };
  const datenbank = { meta: { product_edition: 'master' }, master_config: { mandanten }, master_snapshots: snapshots };
  const zeilenText = (page) => [...page.document.querySelectorAll('#masterTabelle tbody tr')].map((z) => [...z.cells].map((td) => td.textContent.trim()).join(' | '));

  // The file as the page writes it: every snapshot on a line of its own at the end.
  async function geschrieben() {
    const page = await seite(datenbank);
    await page.get('saveDb')('Messung');
    const text = page.host.files['privanto-data.json'];
    page.close();
    return text;
  }
  const snapshotZeilen = (text) => text.split('\n').filter((z) => /^ {4}"(a\\"b|c|d)": /.test(z));
  // A page started on the data file `text`, once every client's figures are in.
  async function geoeffnet(text) {
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': text } }) });
    await bis(() => !/wird gelesen/.test(page.text('#masterTabelle')), 'the figures of every client');
    return page;
  }

  it('shows each snapshot as a file read whole would, and writes the lines back as they were', async () => {
    const text = await geschrieben();
    assert.equal(snapshotZeilen(text).length, 3);
    const neu = await geoeffnet(text);
    const zeilen = zeilenText(neu);
    assert.match(zeilen[0], /^AlphaMüller <b>GmbH<\/b> \| 1 \/ 2 \|.*\| 100 % \|/);
    assert.match(zeilen[1], /^GammaGamma AG \| 1 \/ 1 \|/);
    assert.equal(neu.document.querySelector('#masterTabelle b b'), null, 'a snapshot\'s name is text');
    assert.deepEqual([...neu.document.querySelectorAll('#masterKacheln .tile-value')].map((t) => t.textContent).slice(0, 2), ['3', '2']);
    assert.equal(neu.get('masterSnapshot')('d').firma.rechtsform, '');
    assert.equal(neu.get('masterSnapshot')('c').verarbeitungen[0].zweck, 'Zeile\neins "zwei"');
    await neu.get('saveDb')('Messung');
    assert.deepEqual(snapshotZeilen(neu.host.files['privanto-data.json']), snapshotZeilen(text));
    neu.close();
  });

  it('names a damaged snapshot, shows the others and keeps its line as it was', async () => {
    const text = (await geschrieben()).replace(/^ {4}"c": .*$/m, '    "c": {"firma": {"name": "Gam,');
    const neu = await geoeffnet(text);
    const zeilen = zeilenText(neu);
    assert.match(zeilen[0], /^AlphaMüller/);
    assert.match(zeilen[1], /^Gamma \| Snapshot beschädigt – bitte neu importieren \|/);
    assert.match(zeilen[2], /^DeltaDelta KG \|/);
    assert.match(neu.text('#toast'), /Der Snapshot des Mandanten „c“ ist beschädigt/);
    await neu.get('saveDb')('Messung');
    assert.deepEqual(snapshotZeilen(neu.host.files['privanto-data.json']), snapshotZeilen(text));
    neu.close();
  });

  it('finds the snapshots only where the page put them, and otherwise reads the file whole', async () => {
    const page = await seite();
    const abtrennen = (text) => page.get('snapshotsAbtrennen')(new TextEncoder().encode(text));
    const text = await geschrieben();
    const ids = (geteilt) => geteilt && [...geteilt.eintraege].map(([id]) => id);
    const faelle = [
      ['as written', text, ['a"b', 'c', 'd']],
      ['with CRLF and a final line break', `${text.replace(/\n/g, '\r\n')}\r\n`, ['a"b', 'c', 'd']],
      ['indented throughout', JSON.stringify(datenbank, null, 2), null],
      ['a comma after the last', text.replace(/(\n {4}"d": .*)\n/, '$1,\n'), null],
      ['no comma between two', text.replace(/,(\n {4}"c")/, '$1'), null],
      ['no snapshots', JSON.stringify({ master_snapshots: {} }, null, 2), null],
    ];
    for (const [name, eingabe, erwartet] of faelle) {
      const geteilt = abtrennen(eingabe);
      assert.deepEqual(ids(geteilt), erwartet, name);
      if (geteilt) assert.deepEqual({ ...JSON.parse(geteilt.kopf), master_snapshots: undefined }, { ...JSON.parse(eingabe), master_snapshots: undefined }, name);
    }
    // A rest that is no JSON is the whole file's error.
    const kaputt = text.replace('"product_edition"', 'product_edition');
    assert.throws(() => page.get('datenParsen')(new TextEncoder().encode(kaputt)), (e) => e.name === 'SyntaxError');
    page.close();
  });
});

describe('meta report', () => {
  it('writes one row per client that LibreOffice Calc reads, with special characters intact', async () => {
    const page = await seite({
      meta: { product_edition: 'master' },
      master_config: { mandanten: [{ id: 'a', name: 'Müller & Söhne "<GmbH>"' }, { id: 'b', name: "O'Brien" }] },
      master_snapshots: { a: { firma: { name: 'A & B\u0001\u001f' }, verarbeitungen: [{ status: 'aktiv' }, {}], schulungen: [{ datum: '2099-03-04' }], meta: { last_modified: '2026-06-01T10:00:00Z' } } },
    });
    page.document.getElementById('btnMetaReport').click();
    const name = `exports/DSB-Meta-Report_${page.get('today')()}.xls`;
    await bis(() => page.text('#toast') !== '', 'a notice');
    assert.equal(page.text('#toast'), 'Meta-Report exportiert.');
    const xml = Buffer.from(page.host.files[name]).toString('utf8');
    assert.ok(xml.includes('O&apos;Brien') && xml.includes('&quot;&lt;GmbH&gt;&quot;'));
    // eslint-disable-next-line no-control-regex -- characters XML 1.0 forbids
    assert.doesNotMatch(xml, /[\u0000-\u0008\u000b\u000c\u000e-\u001f]/, 'no character XML forbids');
    const zeilen = csvZeilen(calcCsv(page.host.files[name]));
    assert.equal(zeilen[0].length, 17);
    assert.deepEqual(zeilen[0].slice(0, 3), ['Mandant', 'Firma', 'Verarbeitungen (aktiv/gesamt)']);
    assert.deepEqual(zeilen[1], ['Müller & Söhne "<GmbH>"', 'A & B', '1/2', '0', '0', '0', '0', '0', 'gruen', '—', '—', '0', '0', '0', '04.03.2099', '01.06.2026', '']);
    assert.deepEqual(zeilen[2], ["O'Brien", ...Array(15).fill('—'), 'Kein Snapshot vorhanden']);
    assert.equal(zeilen.length, 3);
    page.close();
  });

  it('says why when the host cannot write the report', async () => {
    const page = await seite({ meta: { product_edition: 'master' } }, { fail: { write_export: 'Permission denied (os error 13)' } });
    await page.get('exportMetaReport')();
    assert.equal(page.text('#toast'), 'Meta-Report konnte nicht gespeichert werden: Permission denied (os error 13)');
    page.close();
  });
});
