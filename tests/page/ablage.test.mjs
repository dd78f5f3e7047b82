import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, fakeHost, klick, loadPage, ruhe } from './harness.mjs';

const LIESMICH = ['Dateiablage des Kalvera Privantos', '='.repeat(33), '', 'Legen Sie hier Ihre Belege ab — zum Beispiel unterzeichnete',
  'Auftragsverarbeitungsverträge (AVV), Nachweise zu technischen und', 'organisatorischen Maßnahmen oder Schulungsbescheinigungen.', '',
  'Dieser Ordner liegt neben Ihrer Datenbank. Wenn Sie den Datenordner', 'kopieren oder sichern, sind Datenbank und Belege zusammen gesichert.', '',
  'In der Anwendung können Sie bei jedem Auftragsverarbeiter den', 'Dateinamen des zugehörigen AVV eintragen. Die Anwendung verweist dann',
  'auf die Datei in diesem Ordner.'].join('\r\n');

const aufrufe = (host, cmd) => host.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

describe('the evidence folder', () => {
  it('writes its note once, in the chosen data directory, and opens the folder there', async () => {
    const host = fakeHost({ files: datei({ avs: [{ id: 'av-0001', name: 'Cloud AG' }] }) });
    const page = await loadPage({ host, before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz/Datenschutz') });
    assert.equal(await page.get('ablageOeffnen')(), true);
    assert.equal(await page.get('ablageOeffnen')(), true);
    assert.deepEqual(Object.keys(host.files).filter((n) => n.startsWith('dokumente/')), ['dokumente/_LIESMICH.txt']);
    assert.equal(host.files['dokumente/_LIESMICH.txt'].toString('utf8'), LIESMICH);
    assert.deepEqual(JSON.parse(JSON.stringify(aufrufe(host, 'write_export').map((a) => [a.dir, a.subdir, a.name, a.replace]))), [['/mnt/netz/Datenschutz', 'dokumente', '_LIESMICH.txt', true],
      ['/mnt/netz/Datenschutz', 'dokumente', '_LIESMICH.txt', true]]);
    assert.deepEqual(JSON.parse(JSON.stringify(aufrufe(host, 'open_path').at(-1))), { dir: '/mnt/netz/Datenschutz', path: '/mnt/netz/Datenschutz/dokumente' });

    // The processor editor's button opens the same folder.
    page.set('avEditorTab', 'vertrag');
    page.window.eval("currentModule = 'adv'; currentEditor = { type: 'av', id: 'av-0001' }; render()");
    const knopf = page.document.getElementById('btnAvAblage');
    assert.equal(knopf.disabled, false);
    const vorher = aufrufe(host, 'open_path').length;
    await klick(page, '#btnAvAblage');
    assert.equal(aufrufe(host, 'open_path').length, vorher + 1);
    page.close();
  });

  it('says so when it cannot open the folder, and in a plain browser writes nothing', async () => {
    const faelle = [
      ['write_export fails', { write_export: 'Keine Berechtigung' }, 'Die Ablage konnte nicht geöffnet werden.'],
      ['open_path fails', { open_path: 'Der Pfad liegt außerhalb des Datenordners.' }, 'Die Ablage konnte nicht geöffnet werden.'],
    ];
    for (const [was, fail, meldung] of faelle) {
      const host = fakeHost({ fail });
      const page = await loadPage({ host });
      assert.equal(await page.get('ablageOeffnen')(), false, was);
      assert.equal(page.text('#toast'), meldung, was);
      page.close();
    }
    // No folder known: the note's path says nothing and the data directory is unknown.
    const host = fakeHost();
    const eigen = host.invoke;
    host.invoke = async (cmd, args) => (cmd === 'write_export' ? '' : cmd === 'base_path' ? '' : eigen(cmd, args));
    const ohne = await loadPage({ host });
    assert.equal(await ohne.get('ablageOeffnen')(), false);
    assert.equal(ohne.text('#toast'), 'Die Ablage konnte nicht geöffnet werden.');
    ohne.close();

    const browser = await loadPage();
    assert.equal(await browser.get('ablageOeffnen')(), false);
    assert.equal(browser.text('#toast'), 'Die Dateiablage steht nur in der Desktop-Anwendung zur Verfügung.');
    browser.get('go')('einstellungen');
    await bis(() => browser.document.getElementById('ablageKarte'), 'the card');
    assert.match(browser.text('#ablageKarte'), /Diese Funktion steht nur in der installierten Desktop-Anwendung zur Verfügung\./);
    await bis(() => browser.document.querySelector('#sysPanel .card'), 'the rest of the settings page');
    browser.close();
  });

  it('shows where the folder is, with the separator of the path', async () => {
    for (const [basis, ort] of [['/home/anna/Documents/Kalvera Privanto', 'Speicherort: /home/anna/Documents/Kalvera Privanto/dokumente'],
      ['C:\\Users\\anna\\Documents\\Kalvera Privanto', 'Speicherort: C:\\Users\\anna\\Documents\\Kalvera Privanto\\dokumente']]) {
      const host = fakeHost();
      const eigen = host.invoke;
      host.invoke = async (cmd, args) => (cmd === 'base_path' ? basis : eigen(cmd, args));
      const page = await loadPage({ host });
      page.get('go')('einstellungen');
      await bis(() => page.text('#ablageOrt'), 'the place');
      await bis(() => page.document.querySelector('#sysPanel .card'), 'the rest of the settings page');
      await ruhe(page);
      assert.equal(page.text('#ablageOrt'), ort);
      assert.equal(page.document.querySelector('#ablageKarte code').textContent, 'dokumente');
      page.close();
    }
  });
});
