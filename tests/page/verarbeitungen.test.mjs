import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { datei, fakeHost, loadPage, ruhe } from './harness.mjs';


async function liste(verarbeitungen, extra = {}) {
  const page = await loadPage({ host: fakeHost({ files: datei({ verarbeitungen, ...extra }) }), antwort: 'ja' });
  page.get('go')('verarbeitungen');
  return page;
}

const zeilen = (page) => [...page.document.querySelectorAll('#content tbody tr')].map((tr) => tr.cells[1].querySelector('.row-link').textContent);

describe('record identifiers', () => {
  it('counts only v- numbers and never hands out a deleted one again, also in a file without the mark', async () => {
    const faelle = [
      [[], 'v-0001'],
      [[{ id: 'v-0001' }, { id: 'v-0007' }, { id: 'V-B01' }], 'v-0008'],
      [[{ id: 'vvz_1712345678901' }, { id: 'v-12345' }], 'v-12346'],
    ];
    for (const [verarbeitungen, erwartet] of faelle) {
      const page = await liste(verarbeitungen);
      assert.equal(page.get('nextVvzId')(), erwartet);
      page.close();
    }
    const page = await liste([{ id: 'v-0007', bezeichnung: 'A' }, { id: 'v-0008', bezeichnung: 'B' }]);
    await page.get('vvzLoeschen')('v-0008', 'frage');
    assert.equal(page.get('nextVvzId')(), 'v-0009');
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'Verarbeitung gelöscht: B');
    page.close();
  });
});

describe('list', () => {
  const bestand = [
    { id: 'v-0001', bezeichnung: 'Lohnabrechnung', fachbereich: 'Personal', status: 'aktiv', kategorie: 'HR', rechtsgrundlage_keys: ['bdsg_26', 'art6_1c', 'art6_1b'] },
    { id: 'v-0002', bezeichnung: 'Newsletter', zweck_beschreibung: 'personalisierte Werbung', status: 'entwurf', kategorie: 'Marketing', rechtsgrundlage_keys: ['art6_1a'] },
    { id: 'v-0003', bezeichnung: 'Altes CRM', status: 'archiviert', kategorie: 'Marketing', dsfa_erforderlich: 'ja' },
  ];

  it('shows every record with its columns, archived ones in grey', async () => {
    const page = await liste(bestand);
    assert.deepEqual(zeilen(page), ['Lohnabrechnung', 'Newsletter', 'Altes CRM']);
    const erste = page.document.querySelector('#content tbody tr').cells;
    assert.equal(erste[2].textContent, '§ 26 BDSG — Beschäftigungskontext, 6 Abs. 1 lit. c');
    assert.equal(erste[3].querySelector('.tag').className, 'tag green');
    const archiv = page.document.querySelector('tr[data-id="v-0003"]');
    assert.ok(archiv.classList.contains('archived'));
    assert.equal(archiv.cells[4].textContent, 'Pflicht');
    assert.match(page.text('.card-head h3'), /Alle Verarbeitungen \(3\)/);
    assert.deepEqual([...page.document.querySelectorAll('#vvzKategorie option')].map((o) => o.value), ['', 'HR', 'Marketing']);
    page.close();
  });

  it('filters by status, category and search text', async () => {
    const page = await liste(bestand);
    const suche = page.document.getElementById('vvzSuche');
    suche.value = 'personal';
    suche.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    assert.deepEqual(zeilen(page), ['Lohnabrechnung'], 'the detailed purpose is not searched');
    assert.equal(page.document.getElementById('vvzSuche').value, 'personal');
    page.get('vvzFilter').search = '';
    page.get('vvzFilter').kategorie = 'Marketing';
    page.get('vvzFilter').status = 'archiviert';
    page.get('render')();
    assert.deepEqual(zeilen(page), ['Altes CRM']);
    page.get('vvzFilter').status = 'aktiv';
    page.get('render')();
    assert.match(page.text('#content'), /Kein Treffer im Filter/);
    page.close();
  });

  it('shows the empty state and disables the report buttons without records', async () => {
    const page = await liste([]);
    assert.match(page.text('#content'), /Noch keine Verarbeitung erfasst/);
    assert.equal(page.document.getElementById('btnVvzDocx').disabled, true);
    page.close();
  });
});

describe('creating, duplicating and editing', () => {
  it('creates a record and opens it on the first tab', async () => {
    const page = await liste([]);
    page.set('vvzEditorTab', 'status');
    page.document.getElementById('btnNeueVerarbeitung').click();
    assert.deepEqual(JSON.parse(page.host.files['privanto-data.json']).verarbeitungen, [], 'a draft until saved');
    await page.get('saveDb')();
    const db = JSON.parse(page.host.files['privanto-data.json']);
    assert.equal(db.verarbeitungen[0].id, 'v-0001');
    assert.equal(db.verarbeitungen[0].status, 'entwurf');
    assert.equal(db.verarbeitungen[0].erstellt_am, page.get('today')());
    assert.equal(db.audit_log.at(-1).action, 'Verarbeitung angelegt: v-0001');
    assert.deepEqual(page.json('currentEditor'), { type: 'verarbeitung', id: 'v-0001' });
    assert.equal(page.get('vvzEditorTab'), 'grunddaten');
    assert.match(page.text('.editor-head'), /\(neue Verarbeitung\)/);
    page.close();
  });

  it('duplicates as a fresh draft that keeps its links', async () => {
    const original = {
      id: 'v-0004', nummer: 'V-9', bezeichnung: 'Zeiterfassung', status: 'aktiv', dsfa_id: 'dsfa-0001', av_ids: ['av-0001'],
      loeschregel_keys: ['lohn'], 'geprüft_am': '2026-01-01', 'geprüft_von': 'dsb@x.de', erstellt_am: '2020-01-01', zweck_html: '<p>x</p>',
    };
    const page = await liste([original]);
    page.document.querySelector('[data-dup="v-0004"]').click();
    await ruhe(page);
    const [alt, kopie] = JSON.parse(page.host.files['privanto-data.json']).verarbeitungen;
    // Loading completes the record with its (empty) anonymisation evidence.
    const geladen = { ...original, anonymisierung: page.json('emptyAnonymisierung()') };
    assert.deepEqual(alt, geladen);
    assert.deepEqual(kopie, {
      ...geladen, id: 'v-0005', bezeichnung: 'Zeiterfassung (Kopie)', status: 'entwurf', erstellt_am: page.get('today')(), 'geprüft_am': '', 'geprüft_von': '',
    });
    kopie.av_ids.push('x');
    assert.deepEqual(page.get('db').verarbeitungen[0].av_ids.length, 1, 'a deep copy');
    page.close();
  });

  it('binds fields and lists, warns about sensitive data and marks reviews', async () => {
    const page = await liste([{ id: 'v-0001', bezeichnung: '', datenkategorien_keys: [] }], { firma: { dsb: { email: 'dsb@kanzlei.de' } } });
    page.get('vvzOeffnen')('v-0001', 'betroffene');
    const box = page.document.querySelector('[data-liste="datenkategorien_keys"][value="gesundheit"]');
    box.checked = true;
    box.dispatchEvent(new page.window.Event('change', { bubbles: true }));
    assert.deepEqual(page.json('db.verarbeitungen[0].datenkategorien_keys'), ['gesundheit']);
    assert.equal(page.get('dirty'), true);
    assert.equal(page.document.querySelector('.alert-error'), null, 'warnings follow the last drawing');
    page.get('render')();
    assert.match(page.text('.alert-error'), /Sensible Datenkategorien nach Art\. 9 \/ 10 DSGVO enthalten\./);
    page.set('vvzEditorTab', 'status');
    page.get('render')();
    assert.match(page.text('.alert-warn'), /Verarbeitung enthält sensible Datenkategorien/);

    page.set('vvzEditorTab', 'grunddaten');
    page.get('render')();
    const name = page.document.querySelector('[data-vk="bezeichnung"]');
    name.value = 'Betriebsarzt <b>';
    name.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    page.document.getElementById('btnVvzGeprueft').click();
    await ruhe(page);
    const v = JSON.parse(page.host.files['privanto-data.json']).verarbeitungen[0];
    assert.equal(v.bezeichnung, 'Betriebsarzt <b>');
    assert.equal(v['geprüft_am'], page.get('today')());
    assert.equal(v['geprüft_von'], 'dsb@kanzlei.de');
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'Verarbeitung geprüft: Betriebsarzt <b>');
    assert.equal(page.document.querySelector('.editor-head h2 b'), null);
    page.close();
  });

  it('shows a missing record and the tabs of later modules without errors', async () => {
    const page = await liste([{ id: 'v-0001', dsfa_erforderlich: true }]);
    page.get('vvzOeffnen')('v-9999');
    assert.match(page.text('#content'), /Verarbeitung nicht gefunden\./);
    for (const tab of ['sicherheit', 'status', 'anonymisierung']) {
      page.get('vvzOeffnen')('v-0001', tab);
      assert.ok(page.text('#content').length > 0);
    }
    page.get('vvzOeffnen')('v-0001', 'sicherheit');
    assert.match(page.text('#content'), /Noch keine Regel zugewiesen\.[\s\S]*Kein AV zugeordnet\./);
    page.get('vvzOeffnen')('v-0001', 'status');
    assert.equal(page.document.getElementById('btnDsfaErstellen').disabled, false, 'the assessment module is there');
    page.close();
  });
});
