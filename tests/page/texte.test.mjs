import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText } from './dokumente-lesen.mjs';
import { datei, fakeHost, loadPage } from './harness.mjs';

const FIRMA = { name: 'Müller GmbH', anschrift: { strasse: 'Hauptstraße 5', plz: '80331', ort: 'München' } };

describe('document XML', () => {
  it('drops the characters XML forbids and turns a vertical tab or form feed into a line break', async () => {
    const page = await loadPage({ host: fakeHost(), vendor: true });
    const xmlEsc = page.get('xmlEsc');
    const verboten = ['\u0000', '\u0001', '\u0008', '\u000e', '\u001f', '\ufffe', '\uffff', '\udfff', '\ud800'];
    for (const z of verboten) assert.equal(xmlEsc(`a${z}b`), 'ab', `U+${z.charCodeAt(0).toString(16)}`);
    assert.equal(xmlEsc('a\u000bb\u000cc'), 'a\nb\nc');
    assert.equal(xmlEsc('😀 <&>"\''), '😀 &lt;&amp;&gt;&quot;&apos;', 'a whole surrogate pair stays');

    const teile = [page.get('p')(`Zeile eins\u000bZeile zwei ${verboten.join('')}Ende`), page.get('kv')('Name', 'A\tB\u0007C')];
    await page.get('writeDocx')(teile, 'Steuerzeichen.docx', 'Test');
    const text = libreOfficeText(page.host.files['exports/Steuerzeichen.docx']);
    assert.deepEqual(text.split('\n').filter(Boolean), ['Zeile eins', 'Zeile zwei Ende', 'Name: A BC']);
    page.close();
  });
});

describe('failed exports', () => {
  for (const format of ['docx', 'pdf']) {
    it(`report a failed ${format} write in red and record nothing`, async () => {
      const host = fakeHost({ files: datei({ firma: FIRMA }), fail: { write_export: 'Permission denied (os error 13)' } });
      const page = await loadPage({ host, vendor: true });
      const schreiben = () => page.get('writeDocx')([page.get('p')('x')], 'Bericht.docx', 'Bericht exportiert');
      if (format === 'pdf') await page.get('alsPdf')(schreiben);
      else await schreiben();
      assert.equal(page.text('#toast'), 'Export fehlgeschlagen: Permission denied (os error 13)');
      assert.ok(page.document.getElementById('toast').classList.contains('error'));
      assert.equal(host.calls.some((c) => c.cmd === 'save_db' || c.cmd === 'open_path'), false);
      page.close();
    });
  }
});

describe('records report texts', () => {
  it('prints the purpose once and stored markup with its formatting', async () => {
    const page = await loadPage({ host: fakeHost(), vendor: true });
    const v = {
      id: 'v-0001', bezeichnung: 'Lohn', status: 'aktiv', zweck: 'Abrechnung der Gehälter', zweck_beschreibung: 'Abrechnung der Gehälter',
      rechtsgrundlage_erlaeuterung_html: '<p>Erster <b>Absatz</b></p><ul><li>Punkt 1</li><li>Punkt <i>2</i></li></ul><script>x()</script>',
    };
    const teile = page.get('vvzBerichtTeile')([v], FIRMA, '2026-12-15').join('');
    assert.equal(teile.split('Abrechnung der Gehälter').length - 1, 1, 'the purpose once');
    assert.ok(!teile.includes('&lt;p&gt;') && !teile.includes('&lt;b&gt;'), 'no markup as text');
    const texte = [...teile.matchAll(/<w:t xml:space="preserve">([^<]*)<\/w:t>/g)].map((m) => m[1]);
    for (const zeile of ['Erster ', 'Absatz', '• ', 'Punkt 1', 'Punkt ', '2']) assert.ok(texte.includes(zeile), zeile);
    assert.match(teile, /<w:rPr><w:b\/><\/w:rPr><w:t xml:space="preserve">Absatz<\/w:t>/, 'bold');
    assert.match(teile, /<w:rPr><w:i\/><\/w:rPr><w:t xml:space="preserve">2<\/w:t>/, 'italic');
    assert.equal(teile.split('<w:ind w:left="284"/>').length - 1, 2, 'two indented items');
    assert.ok(!texte.some((t) => t.includes('x()')), 'script content is no text');
    page.close();
  });

  it('reads the DSFA flag the same way in the list, the editor and the report', async () => {
    const faelle = [[true, true], ['ja', true], ['nein', false], ['false', false], ['', false], [false, false], [undefined, false], ['Nein ', false]];
    const page = await loadPage({ host: fakeHost() });
    for (const [wert, pflicht] of faelle) {
      const v = { id: 'v-0001', bezeichnung: 'X', status: 'aktiv', dsfa_erforderlich: wert };
      assert.equal(page.get('dsfaPflichtig')(v), pflicht, String(wert));
      page.get('db').verarbeitungen = [v];
      page.get('go')('verarbeitungen');
      assert.equal(page.document.querySelector('#content tbody').textContent.includes('Pflicht'), pflicht, `list: ${wert}`);
      page.get('vvzOeffnen')('v-0001', 'status');
      assert.equal(page.document.querySelector('[data-vk="dsfa_erforderlich"]').checked, pflicht, `editor: ${wert}`);
      const bericht = page.get('vvzBerichtTeile')([v], FIRMA, '2026-12-15').join('');
      assert.equal(bericht.includes('DSFA erforderlich'), pflicht, `report: ${wert}`);
      page.set('currentEditor', null);
    }
    page.close();
  });
});

describe('screen texts', () => {
  it('shows activity times in local time and German parser errors', async () => {
    const page = await loadPage({ host: fakeHost() });
    const ortszeit = page.get('ortszeit');
    const ts = '2026-12-15T17:44:00.000Z';
    const d = new Date(ts);
    const zwei = (n) => String(n).padStart(2, '0');
    assert.equal(ortszeit(ts), `${zwei(d.getDate())}.12.2026 ${zwei(d.getHours())}:44`);
    assert.equal(ortszeit('kaputt'), 'kaputt');
    page.close();

    const kaputt = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': '{"firma": kaputt' } }) });
    assert.match(kaputt.text('.alert-error'), /^Die Datendatei war nicht lesbar \(die Datei privanto-data\.json enthält kein gültiges JSON; technische Angabe: /);
    kaputt.close();
  });

  it('words the lock notice without an owner or a readable time', async () => {
    const lock = JSON.stringify({ clientId: 'fremd', since: 'gestern', beat: Date.now() });
    const page = await loadPage({
      host: fakeHost({ files: { 'privanto-data.lock': lock } }),
      before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz'),
    });
    assert.match(page.text('#sysLockBanner'), /^⚠ Diese Datenbank wird gerade von einem anderen Nutzer bearbeitet\. Sie sind im Nur-Lese-Modus/);
    assert.equal(await page.get('saveDb')('x'), false);
    assert.equal(page.text('#toast'), 'Nur-Lese-Modus: Änderung wurde nicht gespeichert. Ein anderer Nutzer bearbeitet die Datei gerade.');
    page.close();
  });

  it('tags a record without status grey and starts each module at the top', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'X', status: '' }] }) }) });
    page.get('vvzOeffnen')('v-0001');
    const tag = page.document.querySelector('#content h2 .tag');
    assert.equal(tag.textContent, 'ohne Status');
    assert.equal(tag.className, 'tag ');

    const flaeche = page.document.querySelector('.main');
    // The position is set before the next frame.
    const bild = () => new Promise((r) => page.window.requestAnimationFrame(r));
    page.set('currentEditor', null);
    page.get('go')('verarbeitungen');
    await bild();
    flaeche.scrollTop = 300;
    page.get('vvzOeffnen')('v-0001');
    await bild();
    assert.equal(flaeche.scrollTop, 0, 'an editor opens at the top');
    page.set('currentEditor', null);
    page.get('render')();
    await bild();
    assert.equal(flaeche.scrollTop, 300, 'back from the editor, the list is where it was');
    page.get('go')('klassifizierung');
    await bild();
    assert.equal(flaeche.scrollTop, 0, 'another module starts at the top');
    page.close();
  });
});

// What the screens show: German words with their umlauts, labels instead of stored keys.
describe('screen texts', () => {
  const DATEN = {
    firma: { ...FIRMA, dsb: { typ: 'extern', name: 'Kanzlei Recht' } },
    verarbeitungen: [{
      id: 'v-0001', bezeichnung: 'Lohn', status: 'entwurf', rechtsgrundlage_keys: ['art6_1b'], datenkategorien_keys: ['bonitaet'], loeschregel_keys: ['lr_buchungsbelege'],
      erstellt_am: '2026-01-05', 'geprüft_am': '2026-05-06',
    }],
    schulungen: [{ id: 'sch-0001', datum: '2026-03-04', thema: 'Grundlagen', teilnehmer_ids: ['ma-0001'] }],
    audit_log: [{ ts: '2026-12-15T17:44:00.000Z', user: 'anna', action: 'Verarbeitung angelegt: v-0001' }],
    avs: [{ id: 'av-0001', name: 'Cloud AG', status: 'aktiv', rechtsgrundlage_key: 'av_28', pruefdatum: '2026-11-30' }],
    dsfa: [{ id: 'dsfa-0001', titel: 'Videoanalyse', status: 'in_pruefung', verarbeitung_id: 'v-0001' }],
    mitarbeiter: [{ id: 'ma-0001', vorname: 'Tom', name: 'Kögl', eintritt_am: '2026-01-02' }],
    auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', status: 'in_bearbeitung', eingegangen_am: '2026-12-01', absender: { name: 'Ayşe Yılmaz' } }],
    vorfaelle: [{ id: 'vf-0001', art: 'Fehlversand', status: 'in_bearbeitung', entdeckt_am: '2026-12-10T08:00:00.000Z', meldung_aufsicht: 'nicht_erforderlich' }],
  };
  const RESTE = /\b(Placeholder|Template|Overrides?|Line-Chart|Vendor(en)?|Custom)\b|Pruef|Loesch|Eintraege|Massnahm|Uebersicht|Aenderung/;
  const SCHLUESSEL = /\b[a-z]+(?:_[a-z0-9]+)+\b/g;
  const ISO_DATUM = /\b\d{4}-\d{2}-\d{2}\b/;

  it('hold no English or transliterated leftovers, no stored key and no ISO date on any page or editor', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei(DATEN) }) });
    const ansichten = [...page.json('MODULES.map((m) => m.key)').map((modul) => [modul]),
      ['verarbeitungen', { type: 'verarbeitung', id: 'v-0001' }], ['adv', { type: 'av', id: 'av-0001' }], ['dsfa', { type: 'dsfa', id: 'dsfa-0001' }],
      ['mitarbeiter', { type: 'mitarbeiter', id: 'ma-0001' }], ['auskunft', { type: 'anfrage', id: 'ba-0001' }], ['vorfaelle', { type: 'vorfall', id: 'vf-0001' }]];
    const funde = [];
    const gezeigt = [];
    for (const [modul, editor] of ansichten) {
      page.get('go')(modul);
      if (editor) {
        page.set('currentEditor', editor);
        page.get('render')();
      }
      gezeigt.push([`${modul}${editor ? ` (${editor.type})` : ''}`, page.document.querySelector('.app').cloneNode(true)]);
      for (const tab of [...page.document.querySelectorAll('#content [data-tab]')].map((b) => b.dataset.tab).slice(1)) {
        page.document.querySelector(`#content [data-tab="${tab}"]`).click();
        gezeigt.push([`${modul}${editor ? ` (${editor.type})` : ''}, ${tab}`, page.document.querySelector('.app').cloneNode(true)]);
      }
    }
    for (const [wo, flaeche] of gezeigt) {
      // Each text on its own; placeholders of Word templates (in code) are names to type as shown.
      const gang = page.document.createTreeWalker(flaeche, page.window.NodeFilter.SHOW_TEXT);
      const texte = [];
      for (let knoten = gang.nextNode(); knoten; knoten = gang.nextNode()) if (!knoten.parentElement.closest('code')) texte.push(knoten.data);
      texte.push(...[...flaeche.querySelectorAll('[title], [placeholder], [aria-label]')]
        .flatMap((el) => ['title', 'placeholder', 'aria-label'].map((a) => el.getAttribute(a) || '')));
      for (const text of texte) {
        const rest = RESTE.exec(text);
        if (rest) funde.push(`${wo}: „${rest[0]}“ in „${text.slice(Math.max(0, rest.index - 30), rest.index + 30).replace(/\s+/g, ' ')}“`);
        for (const m of text.matchAll(SCHLUESSEL)) funde.push(`${wo}: Schlüssel „${m[0]}“`);
        const iso = ISO_DATUM.exec(text);
        if (iso) funde.push(`${wo}: Datum „${iso[0]}“ in „${text.slice(Math.max(0, iso.index - 30), iso.index + 30).replace(/\s+/g, ' ')}“`);
      }
    }
    assert.deepEqual([...new Set(funde)], []);
    page.close();
  });
});
