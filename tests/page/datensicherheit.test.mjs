import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage, ruhe } from './harness.mjs';

const GEMEINSAM = '/mnt/netz/datenschutz';
const firmaIn = (text) => JSON.parse(text).firma.name;

// Two workstations on one shared data directory: both pages talk to the same host files.
async function zweiArbeitsplaetze() {
  const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify({ firma: { name: 'Alt GmbH' } }) } });
  const vorbereiten = (w) => {
    w.localStorage.setItem('privanto_datadir', GEMEINSAM);
  };
  const a = await loadPage({ host, before: vorbereiten, antwort: 'ja' });
  const b = await loadPage({ host, before: vorbereiten, antwort: 'ja' });
  return { host, a, b };
}

describe('two workstations on one data file', () => {
  it('a read-only workstation neither restores nor backs up', async () => {
    const { host, a, b } = await zweiArbeitsplaetze();
    host.files['privanto-backup-2026-12-01.json'] = JSON.stringify({ firma: { name: 'Gestern' } });
    assert.equal(b.get('SYS_LOCK').readOnly, true);
    await b.get('sysRestoreFlow')('privanto-backup-2026-12-01.json');
    assert.equal(host.calls.some((c) => c.cmd === 'db_restore'), false);
    assert.equal(firmaIn(host.files['privanto-data.json']), 'Alt GmbH');
    assert.equal(b.text('#toast'), 'Nur-Lese-Modus: Wiederherstellung ist nicht möglich. anna bearbeitet die Datei gerade.');

    b.get('go')('einstellungen');
    await bis(() => b.document.getElementById('sysJetztSichern'), 'the settings page');
    const backupsVorher = host.calls.filter((c) => c.cmd === 'db_backup').length;
    b.document.getElementById('sysJetztSichern').click();
    await ruhe(b);
    assert.equal(host.calls.filter((c) => c.cmd === 'db_backup').length, backupsVorher);
    assert.match(b.text('#toast'), /^Nur-Lese-Modus: Sicherung wurde nicht angelegt\./);
    a.get('sysHeartbeatStoppen')();
    a.close();
    b.close();
  });

  it('taking over starts from the file as the other workstation left it', async () => {
    const { host, a, b } = await zweiArbeitsplaetze();
    // A keeps working after B has loaded its read-only view.
    a.get('db').firma.name = 'Neu GmbH';
    assert.equal(await a.get('saveDb')('Firma geändert'), true);

    b.document.querySelector('#sysLockBanner button').click();
    await ruhe(b);
    assert.equal(b.get('SYS_LOCK').held, true);
    assert.equal(b.get('db').firma.name, 'Neu GmbH', 'the taker sees what A saved');
    assert.equal(b.text('#toast'), 'Sie haben die Bearbeitung übernommen.');
    b.get('db').firma.telefon = '0711 1';
    assert.equal(await b.get('saveDb')('Telefon'), true);
    const gespeichert = JSON.parse(host.files['privanto-data.json']);
    assert.equal(gespeichert.firma.name, 'Neu GmbH');
    assert.equal(gespeichert.firma.telefon, '0711 1');

    // A's next save comes before its heartbeat: it must see the new lock and write nothing.
    a.get('db').firma.name = 'Überschrieben';
    assert.equal(await a.get('saveDb')('Firma geändert'), false);
    assert.equal(a.get('SYS_LOCK').readOnly, true);
    assert.equal(firmaIn(host.files['privanto-data.json']), 'Neu GmbH');
    assert.match(a.text('#sysLockBanner'), /Nur-Lese-Modus/);
    b.get('sysHeartbeatStoppen')();
    a.close();
    b.close();
  });
});

describe('record ids', () => {
  const v = (...ids) => ids.map((id) => ({ id }));
  const faelle = [
    { was: 'empty collection', liste: [], marke: undefined, erwartet: 'v-0001' },
    { was: 'largest present plus one', liste: v('v-0001', 'v-0007', 'v-0003'), marke: undefined, erwartet: 'v-0008' },
    { was: 'a deleted last id is not handed out again', liste: v('v-0001'), marke: 5, erwartet: 'v-0006' },
    { was: 'ids of another form count as 0', liste: v('v_1734000000000', 'x-0009', null, 'v-12'), marke: undefined, erwartet: 'v-0013' },
    { was: 'a mark below the ids present', liste: v('v-0042'), marke: 3, erwartet: 'v-0043' },
    { was: 'five digits stay five', liste: v('v-12345'), marke: undefined, erwartet: 'v-12346' },
  ];
  it('take the larger of the ids present and the high-water mark, and raise the mark', async () => {
    const page = await loadPage({ host: fakeHost() });
    for (const fall of faelle) {
      const db = page.get('db');
      db.meta.id_hoechststand = fall.marke === undefined ? undefined : { v: fall.marke };
      db.verarbeitungen = fall.liste.map((e) => (e.id === null ? null : e));
      assert.equal(page.get('neueId')('v', db.verarbeitungen), fall.erwartet, fall.was);
      assert.equal(db.meta.id_hoechststand.v, Number(fall.erwartet.slice(2)), fall.was);
    }
    page.close();
  });

  it('never give a new record of processing the id of a deleted one', async () => {
    const page = await loadPage({ host: fakeHost(), antwort: 'ja' });
    // Each new record kept by a save.
    const neu = () => {
      page.get('neueVerarbeitung')();
      return page.get('saveDb')();
    };
    await neu();
    await neu();
    await page.get('vvzLoeschen')('v-0002', 'Löschen?');
    await neu();
    assert.deepEqual(page.db().verarbeitungen.map((x) => x.id), ['v-0001', 'v-0003']);
    // The mark is saved with the data, so a restart does not forget it either.
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).meta.id_hoechststand.v, 3);
    page.close();
  });
});

describe('closing and unsaved changes', () => {
  it('asks to save, discard or stay while changes are unsaved', async () => {
    const host = fakeHost();
    const page = await loadPage({ host });
    const schliessen = page.get('PRIVANTO_SCHLIESSEN');
    assert.equal(await schliessen(), 'schliessen', 'nothing to lose');

    const antwort = async (wahl) => {
      const offen = schliessen();
      await ruhe(page);
      const knopf = page.document.querySelector(`#schliessenDialog [data-wahl="${wahl}"]`);
      assert.ok(knopf, `the question offers "${wahl}"`);
      knopf.click();
      return offen;
    };
    page.set('dirty', true);
    page.get('render')();
    assert.equal(page.document.getElementById('ungespeichert').hidden, false);
    assert.equal(await antwort('abbrechen'), 'bleiben');
    assert.equal(host.files['privanto-data.json'], undefined);
    assert.equal(await antwort('speichern'), 'schliessen');
    assert.ok(host.files['privanto-data.json'], 'saved before closing');
    assert.equal(page.get('dirty'), false);
    assert.equal(page.document.getElementById('ungespeichert').hidden, true);
    page.set('dirty', true);
    assert.equal(await antwort('verwerfen'), 'schliessen');

    // A save that fails keeps the window open.
    host.fail.save_db = 'Datenträger voll';
    assert.equal(await antwort('speichern'), 'bleiben');
    assert.equal(page.text('#toast'), 'Speichern fehlgeschlagen: Datenträger voll');
    page.close();
  });

  it('marks unsaved edits in the top bar and saves with Ctrl+S', async () => {
    const host = fakeHost();
    const page = await loadPage({ host });
    page.get('go')('organisation');
    const feld = page.document.querySelector('#content input[type="text"]');
    feld.value = 'Muster AG';
    feld.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    assert.equal(page.document.getElementById('ungespeichert').hidden, false);
    page.document.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }));
    await ruhe(page);
    assert.ok(host.calls.some((c) => c.cmd === 'save_db'));
    assert.equal(page.document.getElementById('ungespeichert').hidden, true);
    page.close();
  });
});

describe('drawing after host calls', () => {
  it('the settings page draws nothing once the user has moved on', async () => {
    const host = fakeHost();
    const langsam = host.invoke;
    let freigeben;
    const wartet = new Promise((r) => { freigeben = r; });
    host.invoke = async (cmd, args) => {
      if (cmd === 'base_path') await wartet;
      return langsam(cmd, args);
    };
    const page = await loadPage({ host });
    page.get('go')('einstellungen');
    page.get('go')('dashboard');
    freigeben();
    await ruhe(page);
    assert.equal(page.text('#content').includes('Metadaten'), false);
    assert.equal(page.text('#content').includes('Kunden-ID'), false);
    page.close();
  });

  it('a start page with entries that are no objects in the audit log', async () => {
    const daten = { audit_log: [null, 7, { ts: '2026-12-15T10:00:00.000Z', user: 'anna', action: 'Firma gespeichert' }] };
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(daten) } }) });
    assert.match(page.text('#content'), /Firma gespeichert/);
    page.close();
  });
});
