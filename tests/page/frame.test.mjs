import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, fakeHost, loadPage, ruhe } from './harness.mjs';


describe('loading, completion and migrations', () => {
  const faelle = [
    {
      name: 'an empty object becomes a complete database with a new customer id',
      daten: {},
      pruefe: (db) => {
        assert.equal(db.meta.schema_version, '1.0.0');
        assert.match(db.meta.kunden_id, /^00000000-0000-4000-8000-/);
        assert.equal(db.firma.verantwortlicher.funktion, 'Geschäftsführer');
        assert.deepEqual(db.selbstcheck, { antworten: {}, letzte_pruefung: '', notiz: '', historie: [] });
        assert.deepEqual(db['tom_maßnahmen'], []);
      },
    },
    {
      name: 'present keys are kept whatever their type, and the customer id stays',
      daten: { meta: { kunden_id: 'fest', schema_version: '0.9' }, avs: 'kaputt', toms: { a: { status: 'x' } } },
      pruefe: (db) => {
        assert.equal(db.meta.kunden_id, 'fest');
        assert.equal(db.meta.schema_version, '0.9');
        assert.equal(db.avs, 'kaputt');
        assert.deepEqual(db.toms, { a: { status: 'x' } });
      },
    },
    {
      name: 'records of processing get their new fields only where empty',
      daten: {
        verarbeitungen: [
          { zweck: 'A', zweck_beschreibung: 'B', empfaenger: ['IT', 'HR'], aufbewahrung: '10 Jahre' },
          { zweck: 'A', zweck_beschreibung: '   ', rechtsgrundlage_text: 'Vertrag', empfaenger: [] },
          'kein Objekt',
        ],
      },
      pruefe: (db) => {
        const [a, b, c] = db.verarbeitungen;
        assert.equal(a.zweck_beschreibung, 'B');
        assert.equal(a.empfaenger_bemerkung, 'IT, HR');
        assert.equal(a.loeschfrist_text, '10 Jahre');
        assert.equal(a.zweck, 'A', 'old fields stay');
        assert.equal(b.zweck_beschreibung, 'A');
        assert.equal(b.rechtsgrundlage_erlaeuterung, 'Vertrag');
        assert.equal(b.empfaenger_bemerkung, undefined);
        assert.equal(c, 'kein Objekt');
      },
    },
    {
      name: 'requests map their old type and sender fields',
      katalog: true,
      daten: {
        auskunftsanfragen: [
          { art: 'auskunft_art15', betroffener: 'Max', kontakt: 'Weg 1', eingegangen_am: '2026-01-02', verarbeitungen: ['v-0001'] },
          { art: 'sonstiges_art99' },
          { art: 'loeschung_art17', absender: { name: 'Erika' }, betroffener: 'Max' },
        ],
      },
      pruefe: (db) => {
        const [a, b, c] = db.auskunftsanfragen;
        assert.equal(a.art, 'auskunft');
        assert.deepEqual(a.absender, { name: 'Max', anschrift: 'Weg 1' });
        assert.equal(a.eingang_datum, '2026-01-02');
        assert.deepEqual(a.verarbeitungen_ids, ['v-0001']);
        assert.equal(b.art, 'sonstiges_art99');
        assert.deepEqual(b.verarbeitungen_ids, []);
        assert.equal(c.art, 'loeschung');
        assert.equal(c.absender.name, 'Erika');
      },
    },
    {
      name: 'incidents and impact assessments get their new shapes',
      daten: {
        vorfaelle: [{ titel: 'Laptop verloren', typ: 'verlust', schaden_kategorien: 'x' }],
        dsfa: [
          { schwellwert_kriterien: ['k1'], schwellwert_ueberschritten: true, massnahmen_ids: ['m1'], dsb_konsultiert_am: '2026-02-01' },
          { schwellwert: { kriterien: 'x', ergebnis: 'nein' }, freigabe: { pruefer_gf: { name: 'GF', am: '2026-03-01' } } },
        ],
      },
      pruefe: (db) => {
        const [v] = db.vorfaelle;
        assert.equal(v.beschreibung, 'Laptop verloren');
        assert.equal(v.ursache, 'verlust');
        assert.deepEqual(v.schaden_kategorien, []);
        assert.deepEqual(v.betroffen_verarbeitungen_ids, []);
        const [a, b] = db.dsfa;
        assert.deepEqual(a.schwellwert, { kriterien: ['k1'], ergebnis: 'pflicht' });
        assert.deepEqual(a.massnahmen, ['m1']);
        assert.deepEqual(a.freigabe.pruefer_dsb, { name: '', am: '2026-02-01' });
        assert.equal(a.beschreibung.speicherdauer, '');
        assert.equal(a.notwendigkeit.betroffenenrechte, '');
        assert.deepEqual(b.schwellwert, { kriterien: [], ergebnis: 'nein' });
        assert.deepEqual(b.freigabe.pruefer_gf, { name: 'GF', am: '2026-03-01' });
        assert.deepEqual(b.freigabe.pruefer_dsb, { name: '', am: '' });
      },
    },
  ];
  for (const fall of faelle) {
    it(fall.name, async () => {
      const before = fall.katalog ? (w) => w.eval(
        "var BETROFFENENRECHTE_ARTEN = ['auskunft','berichtigung','loeschung','einschraenkung','uebertragbarkeit','widerspruch'].map((key) => ({ key }));",
      ) : null;
      const page = await loadPage({ host: fakeHost({ files: datei(fall.daten) }), before });
      fall.pruefe(page.db());
      page.close();
    });
  }

  it('never hands out again an id that an older file still points at', async () => {
    const alt = {
      meta: { schema_version: '1.0.0' },
      verarbeitungen: [{ id: 'v-0001' }, { id: 'v-0002', av_ids: ['av-0004'] }],
      dsfa: [{ id: 'dsfa-0001', verarbeitung_id: 'v-0003' }],
      risiko_register: [{ id: 'risk-0003', verarbeitung_id: 'v-0003' }],
      schulungen: [{ id: 'sch-0001', teilnehmer_ids: ['ma-0007'] }],
      audit_log: [{ ts: '2026-01-01T00:00:00Z', user: 'anna', action: 'v-0099' }],
    };
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(alt) } }) });
    const neu = () => ['v', 'av', 'dsfa', 'risk', 'ma', 'sch', 'vf'].map((p) => page.get('neueId')(p, []));
    const marke = JSON.stringify(page.db().meta.id_hoechststand);
    page.get('schemaKette')();
    assert.equal(JSON.stringify(page.db().meta.id_hoechststand), marke, 'a second run raises nothing');
    assert.deepEqual(neu(), ['v-0004', 'av-0005', 'dsfa-0002', 'risk-0004', 'ma-0008', 'sch-0002', 'vf-0001']);
    page.close();
  });

  it('runs the chain a second time without changing anything', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei(faelle[4].daten) }) });
    const einmal = JSON.stringify(page.db());
    page.get('schemaKette')();
    assert.equal(JSON.stringify(page.db()), einmal);
    page.close();
  });

  it('starts a new database for a first start, for null and keeps the file unwritten', async () => {
    for (const files of [{}, { 'privanto-data.json': 'null' }]) {
      const host = fakeHost({ files });
      const page = await loadPage({ host });
      const db = page.db();
      assert.ok(db.meta.kunden_id);
      assert.deepEqual(db.verarbeitungen, []);
      assert.equal(host.calls.some((c) => c.cmd === 'save_db'), false);
      assert.match(page.text('#content'), /Willkommen im Kalvera Privanto/);
      page.close();
    }
    const page = await loadPage({ host: fakeHost() });
    assert.equal(page.db().meta.last_modified_by, 'anna');
    page.close();
  });

  it('keeps a copy of an unreadable data file and says where', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': '{"firma": kaputt' } });
    const page = await loadPage({ host });
    const kopie = Object.keys(host.files).find((n) => n.startsWith('privanto-data.unlesbar-'));
    assert.equal(host.files[kopie], '{"firma": kaputt');
    assert.match(page.text('.alert-error'), new RegExp(`gesichert als /daten/${kopie}`));
    assert.ok(page.warnings.some((w) => w.startsWith('DB parse')));
    await page.get('saveDb')('Test');
    assert.ok(host.files['privanto-data.json'].startsWith('{'));
    page.close();
  });

  it('saves nothing when the unreadable file cannot be copied', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': 'kaputt' }, fail: { db_keep_unreadable: 'Permission denied (os error 13)' } });
    const page = await loadPage({ host });
    assert.match(page.text('.alert-error'), /Permission denied \(os error 13\).*Nur-Lese-Modus/);
    await page.get('saveDb')('Test');
    assert.equal(host.files['privanto-data.json'], 'kaputt');
    assert.match(page.text('#toast'), /nicht überschrieben/);
    page.close();
  });

  it('shows the folder and the error when the data file cannot be read', async () => {
    const host = fakeHost({ fail: { load_db: 'No such device (os error 19)' } });
    const page = await loadPage({
      host,
      before: (w) => w.localStorage.setItem('privanto_datadir', '//server/freigabe/datenschutz'),
    });
    const text = page.text('#content');
    assert.match(text, /Die Daten konnten nicht geladen werden/);
    assert.match(text, /\/\/server\/freigabe\/datenschutz/);
    assert.match(text, /No such device \(os error 19\)/);
    page.document.getElementById('btnSave').click();
    await ruhe(page);
    assert.equal(host.calls.some((c) => c.cmd === 'save_db'), false);
    page.close();
  });
});

describe('what the start tells about the data file', () => {
  const SICHERUNGEN = { 'privanto-backup-2026-11-30.json': '{"alt":1}', 'privanto-backup-2026-12-01.json': '{"alt":2}' };
  const angebot = (page) => page.document.querySelector('[data-aktion="sys.wiederherstellen"]')?.dataset.name;

  it('names its data folder to the host before it reads anything', async () => {
    const host = fakeHost();
    const page = await loadPage({ host, before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz/ds') });
    assert.deepEqual(JSON.parse(JSON.stringify(host.calls[0])), { cmd: 'data_dir_set', args: { dir: '/mnt/netz/ds' } });
    page.close();
  });

  it('says an empty file is empty and replaces it only by a save the user asks for', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': '', ...SICHERUNGEN } });
    const page = await loadPage({ host });
    assert.match(page.text('.alert-error'), /^Die Datendatei privanto-data\.json ist leer \(0 Bytes\)\..*erst ersetzt, wenn Sie ausdrücklich „Speichern“ wählen/);
    assert.equal(angebot(page), 'privanto-backup-2026-12-01.json');
    assert.equal(await page.get('saveDb')('Firma geändert'), false);
    assert.equal(page.text('#toast'), 'Nicht gespeichert: Die Datendatei war beim Start leer und wird erst durch „Speichern“ ersetzt.');
    assert.equal(host.files['privanto-data.json'], '');
    page.document.getElementById('btnSave').click();
    await page.get('letzteSpeicherung');
    assert.equal(JSON.parse(host.files['privanto-data.json']).audit_log.at(-1).action, 'Manuelle Speicherung');
    assert.equal(await page.get('saveDb')('Danach'), true);
    page.close();
  });

  it('opens a file nested too deep to be written back read-only, with the newest backup offered', async () => {
    const tief = `{"a": ${'['.repeat(3000)}${']'.repeat(3000)}, "firma": {"name": "Tief GmbH"}}`;
    const host = fakeHost({ files: { 'privanto-data.json': tief, ...SICHERUNGEN } });
    const page = await loadPage({ host });
    assert.match(page.text('.alert-error'), /^Die Datei ist zu tief verschachtelt, um gespeichert zu werden \(mehr als 2000 Ebenen\)\..*Nur-Lese-Modus/);
    assert.equal(page.db().firma.name, 'Tief GmbH');
    assert.equal(angebot(page), 'privanto-backup-2026-12-01.json');
    page.document.getElementById('btnSave').click();
    await page.get('letzteSpeicherung');
    assert.equal(host.files['privanto-data.json'], tief);
    assert.match(page.text('#toast'), /^Nicht gespeichert: Die Datei ist zu tief verschachtelt/);
    page.close();
  });

  it('counts nesting outside strings only', async () => {
    const page = await loadPage({ host: fakeHost() });
    const tiefe = page.get('verschachtelungsTiefe');
    const faelle = [['{}', 1], ['{"a": [[1], {"b": []}]}', 4], ['{"a": "[[[{{"}', 1], ['{"a": "\\"[[", "b": [1]}', 2], ['"[["', 0], ['[[]]', 2]];
    for (const [text, erwartet] of faelle) assert.equal(tiefe(page.window.JSON.parse(text)), erwartet, text);
    page.close();
  });

  it('calls a file that is not UTF-8 damaged and offers the newest backup, keeping the damaged one', async () => {
    const host = fakeHost({ files: { 'privanto-data.json': 'beschädigt', ...SICHERUNGEN }, fail: { load_db: 'Die Datei ist kein gültiger UTF-8-Text und kann nicht gelesen werden.' } });
    const page = await loadPage({ host, antwort: 'ja' });
    const { fragen } = page;
    const text = page.text('#content');
    assert.match(text, /Die Datendatei privanto-data\.json ist beschädigt: Sie ist kein gültiger UTF-8-Text\. Sie bleibt unverändert\./);
    assert.doesNotMatch(text, /Netzwerkverbindung/);
    page.document.querySelector('[data-aktion="sys.wiederherstellen"]').click();
    await bis(() => host.files['privanto-data.json'] !== 'beschädigt', 'the restore');
    assert.equal(fragen.length, 1);
    assert.equal(host.files['privanto-data.json'], '{"alt":2}');
    assert.ok(Object.values(host.files).includes('beschädigt'), 'the damaged file is kept as the safety copy');
    page.close();
  });
});

describe('saving', () => {
  it('writes two-space JSON with the audit entry and keeps the newest 500 entries', async () => {
    const alt = Array.from({ length: 600 }, (_, i) => ({ ts: 't', user: 'u', action: `alt ${i}` }));
    const host = fakeHost({ files: datei({ audit_log: alt }) });
    const page = await loadPage({ host });
    await page.get('saveDb')('Manuelle Speicherung');
    const text = host.files['privanto-data.json'];
    assert.equal(text, JSON.stringify(JSON.parse(text), null, 2));
    const db = JSON.parse(text);
    assert.equal(db.audit_log.length, 500);
    assert.equal(db.audit_log[0].action, 'alt 101');
    assert.deepEqual({ ...db.audit_log[499], ts: 'x' }, { ts: 'x', user: 'anna', action: 'Manuelle Speicherung' });
    assert.equal(db.meta.app_version, '2026.4.5');
    assert.equal(page.text('#toast'), 'Gespeichert');
    assert.equal(page.get('dirty'), false);
    page.close();
  });

  it('saves without a note, keeping the author when the host names none', async () => {
    const host = fakeHost({ files: datei({ meta: { kunden_id: 'k', last_modified: 'alt', last_modified_by: 'bert' } }), user: '' });
    const page = await loadPage({ host });
    await page.get('saveDb')();
    const db = JSON.parse(host.files['privanto-data.json']);
    assert.notEqual(db.meta.last_modified, 'alt');
    assert.equal(db.meta.last_modified_by, 'bert');
    assert.deepEqual(db.audit_log, []);
    page.close();
  });

  it('refuses to write in read-only mode and names the owner', async () => {
    const host = fakeHost();
    const page = await loadPage({ host });
    page.window.SYS_LOCK = { readOnly: true, ownerName: '<b>Bert</b>' };
    await page.get('saveDb')('Änderung');
    assert.equal(host.calls.some((c) => c.cmd === 'save_db'), false);
    assert.equal(page.text('#toast'), 'Nur-Lese-Modus: Änderung wurde nicht gespeichert. <b>Bert</b> bearbeitet die Datei gerade.');
    assert.equal(page.document.querySelector('#toast b'), null);
    assert.ok(!(page.db().audit_log || []).some((e) => e.action === 'Änderung'), 'a refused write leaves no audit entry');
    page.close();
  });

  it('sends overlapping saves to the host in the order they were made', async () => {
    const host = fakeHost();
    const langsam = host.invoke;
    let erster = true;
    host.invoke = async (cmd, args) => {
      if (cmd === 'save_db' && erster) {
        erster = false;
        await new Promise((r) => setTimeout(r, 30));
      }
      return langsam(cmd, args);
    };
    const page = await loadPage({ host });
    const saveDb = page.get('saveDb');
    await Promise.all([saveDb('eins'), saveDb('zwei')]);
    const gesendet = host.calls.filter((c) => c.cmd === 'save_db').map((c) => JSON.parse(c.args.data).audit_log.at(-1).action);
    assert.deepEqual(gesendet, ['eins', 'zwei']);
    assert.equal(JSON.parse(host.files['privanto-data.json']).audit_log.length, 2);
    page.close();
  });

  it('rejects with the host message and stays dirty when the host fails', async () => {
    const host = fakeHost({ fail: { save_db: 'No space left on device (os error 28)' } });
    const page = await loadPage({ host });
    page.set('dirty', true);
    await assert.rejects(page.get('saveDb')('x'), (e) => e === 'No space left on device (os error 28)');
    assert.equal(page.get('dirty'), true);
    assert.ok(!(page.db().audit_log || []).some((e) => e.action === 'x'), 'a failed write leaves no audit entry');
    // The next save that succeeds carries only its own entry.
    delete host.fail.save_db;
    await page.get('saveDb')('y');
    assert.deepEqual(JSON.parse(host.files['privanto-data.json']).audit_log.map((e) => e.action), ['y']);
    page.close();
  });

  it('makes the text in steps that join to one plain serialisation', async () => {
    const page = await loadPage({ host: fakeHost() });
    const faelle = [
      {},
      { leer: [], null: null, text: 'Zeile\neins "zwei"', zahl: 3 },
      { verarbeitungen: [{ id: 'v-0001', liste: [1, [2, []], { a: null }] }, 'x', null], meta: { tief: { tiefer: [{}] } } },
      { vorher: 1, weg: undefined, fn: () => 1, nachher: [undefined, () => 1] },
      // A list long enough to be written in several runs, under a key that JSON escapes.
      { 'Schlüssel "mit"\n': Array.from({ length: 3000 }, (_, i) => ({ id: `v-${i}`, teile: [i, { tief: [] }], weg: undefined })), danach: {} },
    ];
    for (const fall of faelle) {
      page.set('db', fall);
      assert.equal((await page.get('datenTeile')()).join(''), JSON.stringify(fall, null, 2));
    }
    page.close();
  });

  it('makes the text again when the user touches the page during a save, and keeps the mark', async () => {
    const host = fakeHost({ files: datei({ verarbeitungen: Array.from({ length: 50 }, (_, i) => ({ id: `v-${i}`, bezeichnung: 'alt' })) }) });
    const page = await loadPage({ host });
    const takt = page.get('arbeitsTakt');
    let pausen = 0;
    for (const eingriff of [false, true]) {
      page.set('dirty', true);
      let pause = 0;
      // Every step is due. At the last pause, when every record is written, the user types into
      // the first and the last one.
      page.set('arbeitsTakt', () => ({
        faellig: () => true,
        async freigeben() {
          pause += 1;
          if (eingriff && pause === pausen) {
            page.document.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'a' }));
            for (const i of [0, 49]) page.get('db').verarbeitungen[i].bezeichnung = 'neu';
          }
        },
      }));
      await page.get('saveDb')('Messung');
      page.set('arbeitsTakt', takt);
      pausen = pause;
      const namen = JSON.parse(host.files['privanto-data.json']).verarbeitungen.map((v) => v.bezeichnung);
      assert.deepEqual([namen[0], namen[49], page.get('dirty')], eingriff ? ['neu', 'neu', true] : ['alt', 'alt', false]);
    }
    page.close();
  });

  it('writes a large text as UTF-8 in pieces of at most a megabyte without splitting a character, also from parts and bytes', async () => {
    const stuecke = [];
    // Each piece arrives in the save's one buffer: it is read at once, strictly.
    const lesen = (bytes) => new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    const page = await loadPage({
      host: fakeHost(),
      before: (w) => {
        w.__PRIVANTO_DATENDATEI__ = { laden: async () => null, beginnen: async () => undefined, teil: (bytes) => stuecke.push(lesen(bytes)), abschliessen: async () => undefined, abbrechen: () => undefined };
      },
    });
    const MB = 1 << 20;
    const lachen = '\u{1F600}';
    const ganz = `${'a'.repeat(MB - 1)}${lachen}${'b'.repeat(MB)}${lachen}`;
    // A part may come as its UTF-8 bytes already (a client snapshot): those are written as they are.
    const bytes = new TextEncoder().encode(`${lachen}${'b'.repeat(MB - 2)}`);
    for (const eingabe of [ganz, ['a'.repeat(MB - 1), `${lachen}${'b'.repeat(5)}`, `${'b'.repeat(MB - 5)}${lachen}`], ['', 'a'.repeat(MB - 1) + lachen, 'b'.repeat(MB), lachen],
      ['a'.repeat(MB - 1), bytes, `bb${lachen}`]]) {
      stuecke.length = 0;
      await page.get('datenSchreiben')(eingabe);
      assert.equal(stuecke.join(''), ganz);
      for (const stueck of stuecke) {
        assert.ok(stueck.length > 0 && stueck.length <= MB, `piece of ${stueck.length}`);
        assert.ok(!/^[\udc00-\udfff]|[\ud800-\udbff]$|\ufffd/.test(stueck), 'no surrogate pair split');
      }
    }
    page.close();
  });

  it('keeps nothing across a reload in plain browser mode', async () => {
    const erste = await loadPage();
    assert.equal(erste.get('DESKTOP_HOST'), false);
    await erste.get('saveDb')('Manuelle Speicherung');
    assert.equal(JSON.parse(await erste.get('invoke')('load_db')).audit_log.length, 1);
    erste.close();
    const zweite = await loadPage();
    assert.equal(await zweite.get('invoke')('load_db'), null);
    assert.deepEqual(zweite.db().audit_log, []);
    await assert.rejects(zweite.get('invoke')('db_restore', {}), /Wiederherstellung nur in der Desktop-Fassung/);
    zweite.close();
  });
});

describe('helpers', () => {
  it('escapes the five characters and turns nothing into the empty string', async () => {
    const page = await loadPage({ host: fakeHost() });
    const esc = page.get('esc');
    assert.equal(esc(`<a href="x">Müller & 'Söhne'</a>`), '&lt;a href=&quot;x&quot;&gt;Müller &amp; &#39;Söhne&#39;&lt;/a&gt;');
    assert.equal(esc(null), '');
    assert.equal(esc(undefined), '');
    assert.equal(esc(0), '0');
    assert.match(page.get('nowStamp')(), /^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}$/);
    assert.match(page.get('today')(), /^\d{4}-\d\d-\d\d$/);
    page.close();
  });
});
