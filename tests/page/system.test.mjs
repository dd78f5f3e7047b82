import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, fremdeSperre, loadPage, ruhe } from './harness.mjs';

const GEMEINSAM = '/mnt/netz/datenschutz';

// A page on a shared data directory, optionally with a lock file already there.
function gemeinsameSeite({ lock, files = {}, before, antwort = null } = {}) {
  const host = fakeHost({ files: lock ? { ...files, 'privanto-data.lock': lock } : files });
  return loadPage({
    host,
    antwort,
    before: (w) => {
      w.localStorage.setItem('privanto_datadir', GEMEINSAM);
      if (before) before(w);
    },
  });
}


describe('pure helpers', () => {
  it('compares versions part by part', async () => {
    const page = await loadPage({ host: fakeHost() });
    const cmp = page.get('sysSemverCmp');
    const faelle = [
      ['2026.4.5', '2026.4.5.0', 0], ['2026.10', '2026.9', 1], ['2026.4.5', '2026.4.10', -1],
      [' 2026.4.5 ', '2026.4.5', 0], ['2026.x.1', '2026.0.1', 0], ['2026.4b', '2026.4', 0],
      ['', '0', 0], ['1', '', 1], [undefined, '0.0.1', -1],
    ];
    for (const [a, b, erwartet] of faelle) assert.equal(cmp(a, b), erwartet, `${a} vs ${b}`);
    page.close();
  });

  it('formats sizes and keeps only https download links', async () => {
    const page = await loadPage({ host: fakeHost() });
    const groesse = page.get('sysFmtGroesse');
    const faelle = [[0, '0 B'], [1023, '1023 B'], [1024, '1,0 KB'], [1536, '1,5 KB'], [1048575, '1024,0 KB'], [1048576, '1,00 MB'], [5347737, '5,10 MB']];
    for (const [b, text] of faelle) assert.equal(groesse(b), text);
    const sicher = page.get('sysSichereUrl');
    const fallback = page.get('SYS_UPDATE_FALLBACK');
    assert.equal(sicher('https://www.kalvera.de/downloads/privanto/Privanto 2026.5.zip'), 'https://www.kalvera.de/downloads/privanto/Privanto%202026.5.zip');
    for (const schlecht of ['http://www.kalvera.de/x.zip', 'javascript:alert(1)', 'file:///etc/passwd', '', null, 'keine adresse']) {
      assert.equal(sicher(schlecht), fallback, String(schlecht));
    }
    assert.match(page.get('sysZeitstempel')(), /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d$/);
    page.close();
  });
});

describe('multi-user lock', () => {
  it('guards the default data directory too, and knows its own program after a reload', async () => {
    const host = fakeHost();
    const eigen = 'rechner/4242/777';
    const ohneHost = host.invoke;
    host.invoke = async (cmd, args) => (cmd === 'instance_id' ? eigen : ohneHost(cmd, args));
    const page = await loadPage({ host });
    assert.equal(page.get('SYS_LOCK').held, true);
    const eintrag = JSON.parse(host.files['privanto-data.lock']);
    assert.equal(eintrag.clientId, eigen);
    assert.equal(host.calls.find((c) => c.cmd === 'write_lock').args.dir, undefined);
    page.get('sysHeartbeatStoppen')();
    page.close();

    // The page reloads while its lock is still fresh: the same program holds it.
    const wieder = await loadPage({ host });
    assert.equal(wieder.get('SYS_LOCK').held, true);
    assert.equal(wieder.document.getElementById('sysLockBanner'), null);
    wieder.get('sysHeartbeatStoppen')();
    wieder.close();
  });

  it('takes the fresh lock of a program on this machine that has ended, and only that', async () => {
    for (const [beendet, gehalten] of [[true, true], [false, false]]) {
      const host = fakeHost({ files: { 'privanto-data.lock': fremdeSperre('Anna', 5000, 'rechner/99/1') } });
      const ohneHost = host.invoke;
      host.invoke = async (cmd, args) => (cmd === 'instance_gone' ? args.id === 'rechner/99/1' && beendet : ohneHost(cmd, args));
      const page = await loadPage({ host });
      assert.equal(page.get('SYS_LOCK').held, gehalten, `ended: ${beendet}`);
      assert.equal(!!page.document.getElementById('sysLockBanner'), !gehalten);
      page.get('sysHeartbeatStoppen')();
      page.close();
    }
  });

  it('takes a lock 121 seconds old and respects one 119 seconds old', async () => {
    const alt = await gemeinsameSeite({ lock: fremdeSperre('Bert', 121_000) });
    assert.equal(alt.get('SYS_LOCK').held, true);
    assert.equal(alt.document.getElementById('sysLockBanner'), null);
    const eintrag = JSON.parse(alt.host.files['privanto-data.lock']);
    assert.equal(eintrag.clientId, alt.get('SYS_LOCK').clientId);
    assert.equal(eintrag.owner, 'anna');
    alt.get('sysHeartbeatStoppen')();
    alt.close();

    const frisch = await gemeinsameSeite({ lock: fremdeSperre('<b>Bert</b>', 119_000) });
    const lock = frisch.get('SYS_LOCK');
    assert.equal(lock.readOnly, true);
    assert.equal(lock.held, false);
    const banner = frisch.document.getElementById('sysLockBanner');
    assert.match(banner.textContent, /Diese Datenbank wird gerade von <b>Bert<\/b> bearbeitet \(seit \d\d:\d\d Uhr\)\. Sie sind im Nur-Lese-Modus/);
    assert.equal(banner.querySelectorAll('b').length, 2, 'the owner name stays text');
    assert.equal(JSON.parse(frisch.host.files['privanto-data.lock']).owner, '<b>Bert</b>', 'the other lock is left alone');

    // Saving in read-only mode writes nothing and names the owner.
    frisch.document.getElementById('btnSave').click();
    await ruhe(frisch);
    assert.equal(frisch.host.calls.some((c) => c.cmd === 'save_db'), false);
    assert.equal(frisch.text('#toast'), 'Nur-Lese-Modus: Änderung wurde nicht gespeichert. <b>Bert</b> bearbeitet die Datei gerade.');
    // A module's own success notice must not replace the refusal.
    frisch.get('go')('risiko_tom');
    frisch.document.getElementById('btnTomSpeichern').click();
    await ruhe(frisch);
    assert.match(frisch.text('#toast'), /^Nur-Lese-Modus/);
    assert.equal(await frisch.get('saveDb')('x'), false);
    frisch.close();
  });

  it('loses the lock at a heartbeat when another workstation took over', async () => {
    const page = await gemeinsameSeite();
    const lock = page.get('SYS_LOCK');
    assert.equal(lock.held, true);
    page.host.files['privanto-data.lock'] = fremdeSperre('Carla', 1000, 'fremd-2');
    await page.get('sysHeartbeat')();
    assert.equal(lock.held, false);
    assert.equal(lock.readOnly, true);
    assert.equal(lock.timer, null);
    assert.match(page.text('#sysLockBanner'), /von Carla bearbeitet/);
    page.close();
  });

  it('takes over after confirmation and beats with the shortened interval', async () => {
    const page = await gemeinsameSeite({ lock: fremdeSperre('Bert', 5000), antwort: 'ja' });
    const lock = page.get('SYS_LOCK');
    lock.heartbeatMs = 20;
    page.document.querySelector('#sysLockBanner button').click();
    await ruhe(page);
    assert.equal(lock.held, true);
    assert.equal(page.document.getElementById('sysLockBanner'), null);
    assert.equal(page.text('#toast'), 'Sie haben die Bearbeitung übernommen.');
    const vorher = page.host.calls.filter((c) => c.cmd === 'write_lock').length;
    await bis(() => page.host.calls.filter((c) => c.cmd === 'write_lock').length >= vorher + 2, 'heartbeats to rewrite the record');
    await page.get('sysLockFreigeben')();
    assert.equal(page.host.files['privanto-data.lock'], undefined);
    assert.equal(lock.timer, null);
    page.close();
  });
});

describe('backups on the settings page', () => {
  it('answers "Jetzt sichern" twice and lists the files as text', async () => {
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': '{}', 'privanto-backup-<i>x</i>.json': 'abc' } }) });
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('sysJetztSichern'), 'the settings page');
    const sichern = async () => {
      page.document.getElementById('sysJetztSichern').click();
      await ruhe(page);
      return page.text('#toast');
    };
    // The start-up already took today's backup.
    assert.equal(await sichern(), 'Für heute besteht bereits eine Sicherung.');
    delete page.host.files[`privanto-backup-${page.get('sysHeute')()}.json`];
    assert.equal(await sichern(), 'Sicherung angelegt.');
    const namen = [...page.document.querySelectorAll('#sysPanel tbody tr td:first-child')].map((td) => td.textContent);
    assert.ok(namen.includes('privanto-backup-<i>x</i>.json'));
    assert.equal(page.document.querySelector('#sysPanel i'), null);
    page.close();
  });

  it('refuses a backup without a data file', async () => {
    const page = await loadPage({ host: fakeHost() });
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('sysJetztSichern'), 'the settings page');
    page.document.getElementById('sysJetztSichern').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Sicherung nicht möglich: Es gibt noch keine gespeicherte Datendatei.');
    assert.match(page.text('#sysPanel'), /Noch keine vorhanden\./);
    page.close();
  });

  it('names the reason when a backup fails, at start and on "Jetzt sichern"', async () => {
    const grund = 'Der Ordner „/daten/backups“ ist eine symbolische Verknüpfung; aus Sicherheitsgründen wird dort nichts gelesen oder geschrieben.';
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': '{}' }, fail: { db_backup: grund } }) });
    assert.equal(page.text('.alert-warn'), `Die tägliche Sicherung konnte nicht angelegt werden: ${grund}`);
    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('sysJetztSichern'), 'the settings page');
    page.document.getElementById('sysJetztSichern').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), `Sicherung nicht möglich: ${grund}`);
    page.close();
  });

  it('restores after confirmation with a safety copy, or reports the failure', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': '{"a":1}', 'privanto-backup-2026-12-01.json': '{"a":0}' } });
    const page = await loadPage({ host, antwort: 'ja' });
    const { fragen } = page;
    await page.get('sysRestoreFlow')('privanto-backup-2026-12-01.json');
    assert.match(fragen[0], /^Sicherung „privanto-backup-2026-12-01\.json" wiederherstellen\?\n\nDer aktuelle Stand/);
    assert.equal(host.files['privanto-data.json'], '{"a":0}');
    assert.ok(Object.keys(host.files).some((n) => /^privanto-prerestore-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.json$/.test(n)));
    assert.equal(page.text('#toast'), 'Wiederhergestellt. Die Anwendung wird neu geladen …');
    await page.get('sysRestoreFlow')('privanto-backup-fehlt.json');
    assert.equal(page.text('#toast'), 'Wiederherstellung fehlgeschlagen: Backup nicht gefunden');
    page.close();
  });
});

describe('update check', () => {
  const antworten = [
    ['newer', { json: async () => ({ version: '2026.4.10', notes: '<script>x</script>Neu', url: 'http://unsicher.example/x' }) }, /Version 2026\.4\.10 ist verfügbar\. Sie verwenden 2026\.4\.5\./, { version: '2026.4.10', neuer: true }],
    ['equal', { json: async () => ({ version: '2026.4.5' }) }, /Sie verwenden die aktuelle Version 2026\.4\.5\./, { version: '2026.4.5', neuer: false }],
    ['older', { text: async () => '{"version":"2026.3"}' }, /Ihre Version 2026\.4\.5 ist neuer als die veröffentlichte \(2026\.3\)\. Vermutlich eine Vorabfassung\./, { version: '2026.3', neuer: false }],
    ['without version', { json: async () => ({ notes: 'x' }) }, /Prüfung nicht möglich: Antwort ohne Versionsangabe/, null],
    ['garbage', { text: async () => '<html>' }, /Prüfung nicht möglich: Die Antwort des Update-Servers ist keine lesbare Versionsdatei \(kein JSON\)\.Ohne Internetverbindung ist das normal/, null],
    ['not found', { status: 404, text: async () => '{"version":"2099.1"}' }, /Prüfung nicht möglich: Update-Server antwortet mit HTTP 404\./, null],
    ['server error', { status: 500, text: async () => '{"version":"2099.1"}' }, /Prüfung nicht möglich: Update-Server antwortet mit HTTP 500\./, null],
    ['list', { status: 200, text: async () => '[1]' }, /Prüfung nicht möglich: Die Antwort des Update-Servers ist keine Versionsdatei \(kein JSON-Objekt\)\./, null],
    ['no reply', null, /Prüfung nicht möglich: keine Antwort/, null],
    ['odd reply', {}, /Prüfung nicht möglich: unbekannte Antwortform/, null],
  ];
  for (const [name, antwort, text, ergebnis] of antworten) {
    it(`shows the ${name} reply`, async () => {
      const geoeffnet = [];
      const page = await loadPage({ host: fakeHost() });
      page.window.__HOST__.http = { fetch: async (url, opts) => { assert.equal(opts.method, 'GET'); return antwort; } };
      page.window.__HOST__.opener = { openUrl: async (url) => geoeffnet.push(url) };
      const box = page.document.createElement('div');
      page.document.body.append(box);
      assert.deepEqual(JSON.parse(JSON.stringify(await page.get('sysUpdatePruefen')(box))), ergebnis);
      assert.match(box.textContent, text);
      assert.equal(box.querySelector('script'), null);
      if (name === 'newer') {
        assert.match(box.textContent, /<script>x<\/script>Neu/);
        box.querySelector('button').click();
        assert.deepEqual(geoeffnet, [page.get('SYS_UPDATE_FALLBACK')]);
      }
      page.close();
    });
  }
});
