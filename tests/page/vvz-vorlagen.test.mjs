import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText } from './dokumente-lesen.mjs';
import { bis, datei, fakeHost, gespeichert, klick, loadPage, ruhe } from './harness.mjs';

async function seite(daten = {}, optionen = {}) {
  const page = await loadPage({ host: fakeHost({ files: datei(daten) }), antwort: 'ja', ...optionen });
  page.get('go')('verarbeitungen');
  return page;
}

const karten = (page) => [...page.document.querySelectorAll('#vorlagenDialog .vorlage-karte')];
const gewaehlt = (page) => karten(page).filter((k) => k.classList.contains('on')).map((k) => k.dataset.key);
const detail = (page) => page.text('#vorlagenDetail').replace(/\s+/g, ' ');

// Chooses `inhalt` (text, or a stand-in for a file) in the import dialog's file field.
async function importieren(page, inhalt, name = 'vorlagen.json') {
  await klick(page, '#btnVorlageImport');
  const feld = page.document.getElementById('vorlagenDatei');
  const datei = typeof inhalt === 'string' ? new page.window.File([inhalt], name, { type: 'application/json' }) : inhalt;
  Object.defineProperty(feld, 'files', { configurable: true, value: [datei] });
  feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  await ruhe(page);
}

describe('the template catalogue', () => {
  it('holds 20 templates in three fields whose keys the catalogues know', async () => {
    const page = await seite();
    const vorlagen = page.json('VVZ_VORLAGEN');
    const schluessel = (name, feld = 'key') => new Set(page.json(name).map((e) => e[feld]));
    const bekannt = {
      rechtsgrundlage_keys: schluessel('VVZ_RECHTSGRUNDLAGEN'),
      datenkategorien_keys: schluessel('VVZ_DATENKATEGORIEN'),
      tom_massnahmen_ids: schluessel('TOM_KATALOG'),
      loeschregel_keys: schluessel('LOESCHREGEL_KATALOG'),
    };
    assert.equal(vorlagen.length, 20);
    assert.equal(vorlagen[0].key, 'vvz_beschaeftigte');
    assert.deepEqual(['generisch', 'compliance', 'lifescience'].map((b) => page.get('getVvzVorlagenByBranche')(b).length), [12, 4, 4]);
    assert.equal(page.get('getVvzVorlagenByBranche')('').length, 20);
    assert.deepEqual(vorlagen.filter((t) => t.sensibel).map((t) => t.key), ['vvz_bgm', 'vvz_forschung_hum', 'vvz_ivdr_vigilanz', 'vvz_klinische_pruefung']);
    assert.deepEqual(vorlagen.filter((t) => t.vorlage.dsfa_erforderlich).map((t) => t.key),
      ['vvz_video', 'vvz_bgm', 'vvz_forschung_hum', 'vvz_ivdr_vigilanz', 'vvz_klinische_pruefung', 'vvz_distri_drittland']);
    assert.equal(vorlagen.filter((t) => t.vorlage.loeschfrist_text).length, 13);
    assert.deepEqual(vorlagen.filter((t) => 'zweck_beschreibung' in t.vorlage).map((t) => t.key), ['vvz_beschaeftigte']);
    const ohneRegel = new Set();
    for (const t of vorlagen) {
      assert.equal(t.vorlage.bezeichnung, t.label);
      assert.ok(t.vorlage.zweck && t.vorlage.rechtsgrundlage_erlaeuterung && t.vorlage.notiz_hilfe, `${t.key}: texts`);
      for (const [feld, keys] of Object.entries(bekannt)) {
        for (const k of t.vorlage[feld]) {
          if (feld === 'loeschregel_keys' && !keys.has(k)) ohneRegel.add(k);
          else assert.ok(keys.has(k), `${t.key}: ${feld} ${k}`);
        }
      }
    }
    assert.deepEqual([...ohneRegel].sort(), ['lr_beschwerden', 'lr_betriebsratsakten', 'lr_bewerbungsunterlagen', 'lr_kaufvertraege_wenn_erfuellt',
      'lr_kundenkarteien', 'lr_lieferscheine_wenn_buchungsbeleg', 'lr_lohnunterlagen']);
    assert.equal(page.get('getVvzVorlageByKey')('vvz_gibt_es_nicht'), null);
    page.close();
  });
});

describe('filling a record from a template', () => {
  it('fills only what is blank or empty and leaves the rest as it was', async () => {
    const page = await seite();
    const fuellen = (satz, key) => JSON.parse(JSON.stringify(page.get('applyVvzVorlage')(page.window.JSON.parse(JSON.stringify(satz)), key)));
    const leer = () => JSON.parse(page.window.JSON.stringify(page.get('emptyVerarbeitung')()));
    const beschaeftigte = page.json('VVZ_VORLAGEN')[0].vorlage;
    const faelle = [
      ['a purpose of three blanks is replaced', { ...leer(), zweck: '   ' }, 'vvz_beschaeftigte', (v) => assert.equal(v.zweck, beschaeftigte.zweck)],
      ['one legal basis is kept as the only one', { ...leer(), rechtsgrundlage_keys: ['art6_1a'] }, 'vvz_beschaeftigte',
        (v) => assert.deepEqual(v.rechtsgrundlage_keys, ['art6_1a'])],
      ['the video template asks for an impact assessment', leer(), 'vvz_video', (v) => assert.equal(v.dsfa_erforderlich, true)],
      ['true stays under a template that says false', { ...leer(), dsfa_erforderlich: true }, 'vvz_beschaeftigte', (v) => assert.equal(v.dsfa_erforderlich, true)],
      ['the note names the template and its hints', leer(), 'vvz_beschaeftigte', (v) => assert.equal(v.notiz,
        `[Aus Vorlage: Beschäftigten-Datenverwaltung]\nKlassifizierungs-Hinweis: ${beschaeftigte.klassifizierung_hinweise}\nPraxis-Hinweis: ${beschaeftigte.notiz_hilfe}\n`)],
      ['an earlier note follows after a blank line', { ...leer(), notiz: 'Alt' }, 'vvz_video', (v) => assert.match(v.notiz, /^\[Aus Vorlage: Videoüberwachung Betriebsgelände\]\n.*\nPraxis-Hinweis: .*\n\nAlt$/s)],
      ['the deletion text comes only from a template that has one', { ...leer(), loeschfrist_text: '' }, 'vvz_buchhaltung', (v) => assert.equal(v.loeschfrist_text, '')],
      ['a template with a deletion text fills it', leer(), 'vvz_video', (v) => assert.match(v.loeschfrist_text, /72 Stunden/)],
      ['a given deletion text stays', { ...leer(), loeschfrist_text: '5 Jahre' }, 'vvz_video', (v) => assert.equal(v.loeschfrist_text, '5 Jahre')],
      ['ids, status, people, dates and third country stay', { ...leer(), id: 'v-0042', nummer: 'N-1', status: 'aktiv', verantwortlicher_intern: 'Eva', fachbereich: 'HR',
        drittland: true, drittland_laender: 'USA', av_ids: ['av-0001'], erstellt_am: '2025-01-02', bezeichnung: 'Eigene' }, 'vvz_crm_b2b', (v) => {
        assert.deepEqual([v.id, v.nummer, v.status, v.verantwortlicher_intern, v.fachbereich, v.drittland, v.drittland_laender, v.av_ids, v.erstellt_am, v.bezeichnung],
          ['v-0042', 'N-1', 'aktiv', 'Eva', 'HR', true, 'USA', ['av-0001'], '2025-01-02', 'Eigene']);
        assert.equal(v.vorlage_key, 'vvz_crm_b2b');
        assert.deepEqual(v.betroffene, ['Kunden', 'Interessenten', 'Geschäftspartner']);
      }],
      ['an unknown key changes nothing', { ...leer(), zweck: '' }, 'vvz_unbekannt', (v) => assert.deepEqual(v, { ...leer(), id: v.id, zweck: '' })],
    ];
    for (const [was, satz, key, pruefen] of faelle) {
      const v = fuellen(satz, key);
      try {
        pruefen(v);
      } catch (e) {
        e.message = `${was}: ${e.message}`;
        throw e;
      }
    }
    const v = fuellen(leer(), 'vvz_beschaeftigte');
    v.betroffene.push('Neu');
    assert.deepEqual(page.json('VVZ_VORLAGEN')[0].vorlage.betroffene, ['Mitarbeiter', 'Ehemalige Mitarbeiter', 'Auszubildende'], 'the record holds a copy of the list');
    page.close();
  });
});

describe('the picker', () => {
  it('shows the columns, one chosen card with its detail, and closes without effect', async () => {
    const page = await seite();
    await klick(page, '#btnAusVorlage');
    const dialog = page.document.getElementById('vorlagenDialog');
    assert.deepEqual([...dialog.querySelectorAll('.vorlagen-spalte h4')].map((h) => h.textContent), ['Generisch (12)', 'Compliance / Nachweis (4)', 'Life-Science (4)']);
    assert.equal(dialog.querySelectorAll('.vorlage-karte .tag.red').length, 4);
    assert.equal(detail(page), 'Wähle links eine Vorlage aus, um die Details zu sehen.');
    assert.equal(page.document.getElementById('vorlagenUebernehmen').disabled, true);

    await klick(page, '[data-key="vvz_video"]');
    await klick(page, '[data-key="vvz_beschaeftigte"]');
    assert.deepEqual(gewaehlt(page), ['vvz_beschaeftigte']);
    assert.equal(karten(page).filter((k) => k.getAttribute('aria-pressed') === 'true').length, 1);
    const text = detail(page);
    const abschnitte = [...dialog.querySelectorAll('#vorlagenDetail h5')].map((h) => h.textContent);
    assert.deepEqual(abschnitte, ['Zweck', 'Rechtsgrundlagen', 'Betroffene', 'Datenkategorien', 'Empfänger-Kategorien', 'Löschregel-Referenzen',
      'TOM-Empfehlung', 'DSFA', 'Klassifizierung', 'Praxis-Hinweis']);
    for (const teil of ['4 Maßnahmen vorausgewählt', '§ 26 BDSG — Beschäftigungskontext', '⚠ Keine besonderen Kategorien', 'DSFA nicht standardmäßig erforderlich.',
      'lr_lohnunterlagen, lr_gehaltslisten_sonderzahlungslisten_wenn_']) assert.ok(text.includes(teil), teil);
    assert.equal(page.document.getElementById('vorlagenUebernehmen').disabled, false);
    await klick(page, '[data-key="vvz_bgm"]');
    assert.ok(detail(page).includes('Art. 9 / 10') && detail(page).includes('DSFA erforderlich.') && detail(page).includes('Löschfrist'));

    const schliessen = [
      ['Abbrechen', () => dialog.querySelector('[data-aktion="vorlagen.abbrechen"]').click()],
      ['Escape', () => page.document.getElementById('vorlagenDialog').dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))],
      ['the backdrop', () => page.document.getElementById('vorlagenDialog').click()],
    ];
    for (const [wie, tun] of schliessen) {
      if (!page.document.getElementById('vorlagenDialog')) await klick(page, '#btnAusVorlage');
      tun();
      await ruhe(page);
      assert.equal(page.document.getElementById('vorlagenDialog'), null, wie);
    }
    assert.equal(page.db().verarbeitungen.length, 0);
    assert.equal(page.host.calls.some((c) => c.cmd === 'save_db'), false);
    page.close();
  });

  it('takes the chosen template into a new, saved record and opens it', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0003', bezeichnung: 'Alt' }] });
    await klick(page, '#btnAusVorlage');
    await klick(page, '[data-key="vvz_video"]');
    await klick(page, '#vorlagenUebernehmen');
    assert.equal(page.document.getElementById('vorlagenDialog'), null);
    const v = gespeichert(page).verarbeitungen.at(-1);
    assert.deepEqual([v.id, v.bezeichnung, v.dsfa_erforderlich, v.vorlage_key], ['v-0004', 'Videoüberwachung Betriebsgelände', true, 'vvz_video']);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Verarbeitung aus Vorlage angelegt: Videoüberwachung Betriebsgelände');
    assert.deepEqual(page.json('currentEditor'), { type: 'verarbeitung', id: 'v-0004' });
    assert.equal(page.document.querySelector('[data-vk="bezeichnung"]').value, 'Videoüberwachung Betriebsgelände');
    assert.equal(page.text('#toast'), 'Vorlage übernommen — im Editor anpassen.');
    assert.ok(!page.text('#content').includes('Aus Vorlage: '), 'the note is stored, not shown');
    page.close();
  });

  it('keeps the save’s refusal on screen and the record as an unsaved change', async () => {
    const page = await seite();
    page.window.SYS_LOCK = { readOnly: true, ownerName: 'Bert' };
    await klick(page, '#btnAusVorlage');
    await klick(page, '[data-key="vvz_bewerber"]');
    await klick(page, '#vorlagenUebernehmen');
    assert.match(page.text('#toast'), /^Nur-Lese-Modus: Änderung wurde nicht gespeichert\./);
    assert.equal(page.host.calls.some((c) => c.cmd === 'save_db'), false);
    assert.equal(page.get('dirty'), true);
    page.close();
  });
});

describe('importing templates', () => {
  const vorlage = (key, label, extra = {}) => ({ key, label, branche: 'generisch', vorlage: { zweck: `Zweck ${label}` }, ...extra });

  it('takes valid templates in the shape the merge knows and refuses the rest with a notice', async () => {
    const faelle = [
      ['too large, not read', { size: 2 * 1024 * 1024 + 1, name: 'gross.json', text: () => assert.fail('read') }, 'Datei zu groß (max 2 MB)', 0],
      ['broken JSON', '[{"key": "x",', /^JSON-Fehler: /, 0],
      ['a list', JSON.stringify([vorlage('eigen_a', 'Eigene A'), vorlage('eigen_b', 'Eigene B')]), '2 Vorlage(n) importiert (sitzungslokal)', 2],
      ['with byte-order mark, under VVZ_VORLAGEN', `\uFEFF${JSON.stringify({ VVZ_VORLAGEN: [vorlage('eigen_c', 'Eigene C')] })}`, '1 Vorlage(n) importiert (sitzungslokal)', 1],
      ['a single template', JSON.stringify(vorlage('eigen_d', 'Eigene D')), '1 Vorlage(n) importiert (sitzungslokal)', 1],
      ['without key or label, or not an object', JSON.stringify([{ label: 'Ohne Key' }, { key: 'ohne_label' }, { key: ' ', label: 'Leer' }, 'text', null, 7]),
        'Keine gültigen Vorlagen im JSON gefunden', 0],
      ['another shape', JSON.stringify({ vorlagen: [vorlage('x', 'X')] }), 'Keine gültigen Vorlagen im JSON gefunden', 0],
    ];
    const page = await seite();
    let anzahl = page.json('VVZ_VORLAGEN').length;
    for (const [was, inhalt, meldung, neu] of faelle) {
      await importieren(page, inhalt);
      if (meldung instanceof RegExp) assert.match(page.text('#toast'), meldung, was);
      else assert.equal(page.text('#toast'), meldung, was);
      anzahl += neu;
      assert.equal(page.json('VVZ_VORLAGEN').length, anzahl, was);
      assert.equal(Boolean(page.document.getElementById('vorlagenDialog')), neu > 0, `${was}: the picker opens after an import`);
      page.get('dialogSchliessen')('vorlagenDialog');
      page.get('dialogSchliessen')('vorlagenImportDialog');
    }
    page.close();
  });

  it('keeps wrong types out of records, numbers taken keys and shows file content as text', async () => {
    const page = await seite();
    const boese = {
      key: 'vvz_bewerber', label: '<img src=x onerror="window.__boese=1">', branche: 'labor', icon: 5, beschreibung: { de: 'x' }, sensibel: 'ja',
      vorlage: {
        zweck: { de: 'Objekt' }, rechtsgrundlage_erlaeuterung: 'Text bleibt', betroffene: ['Gäste', 3, { a: 1 }], datenkategorien_keys: 'stammdaten',
        rechtsgrundlage_keys: ['art6_1a', 'eigene_grundlage'], dsfa_erforderlich: 'ja', fremd: 'weg', ['__proto__']: { verseucht: true },
      },
    };
    const text = `[${JSON.stringify(boese)}, ${JSON.stringify(boese)}]`.replace(/"fremd"/g, '"__proto__":{"verseucht":true},"fremd"');
    await importieren(page, text);
    await importieren(page, JSON.stringify([boese]));
    const importiert = page.json('VVZ_VORLAGEN').slice(20);
    assert.deepEqual(importiert.map((t) => t.key), ['custom_vvz_bewerber', 'custom_vvz_bewerber_2', 'custom_vvz_bewerber_3']);
    assert.deepEqual(importiert[0], {
      key: 'custom_vvz_bewerber', label: boese.label, branche: 'labor', icon: '📄', beschreibung: '', sensibel: false,
      vorlage: { bezeichnung: boese.label, rechtsgrundlage_erlaeuterung: 'Text bleibt', rechtsgrundlage_keys: ['art6_1a', 'eigene_grundlage'], betroffene: ['Gäste'] },
    });
    assert.equal(page.get('getVvzVorlageByKey')('vvz_bewerber').label, 'Bewerbermanagement', 'the built-in one stays');

    // Shown in a column of their own, as text.
    const dialog = page.document.getElementById('vorlagenDialog');
    assert.equal(dialog.querySelector('.vorlagen-raster').classList.contains('spalten-4'), true);
    assert.equal([...dialog.querySelectorAll('.vorlagen-spalte h4')].at(-1).textContent, 'Importiert (3)');
    assert.equal(dialog.querySelector('img'), null);
    await klick(page, '[data-key="custom_vvz_bewerber_3"]');
    assert.ok(detail(page).includes('<img src=x'));
    assert.ok(detail(page).includes('eigene_grundlage'), 'an unknown legal basis is shown as its key');
    await klick(page, '#vorlagenUebernehmen');
    const v = gespeichert(page).verarbeitungen.at(-1);
    assert.deepEqual([v.bezeichnung, v.zweck, v.betroffene, v.datenkategorien_keys, v.dsfa_erforderlich, v.vorlage_key],
      [boese.label, '', ['Gäste'], [], false, 'custom_vvz_bewerber_3']);
    assert.equal(page.get('({}).verseucht'), undefined);
    assert.equal(page.window.__boese, undefined);
    assert.equal(page.document.querySelector('#content img'), null, 'the name is text in the editor too');
    page.close();

    // Imports last for the session only.
    const neu = await loadPage({ host: page.host });
    assert.equal(neu.json('VVZ_VORLAGEN').length, 20);
    assert.ok(!page.host.files['privanto-data.json'].includes('custom_vvz_bewerber_2'));
    neu.close();
  });
});

describe('a picker with many imported templates', () => {
  it('draws a page of cards per column and turns to the next inside the dialog', async () => {
    const page = await seite();
    const vorlagen = Array.from({ length: 150 }, (_, i) => ({ key: `labor_${i + 1}`, label: `Labor ${i + 1}`, branche: 'labor' }));
    await importieren(page, JSON.stringify(vorlagen));
    const spalte = () => page.document.getElementById('vorlagenSpalte3');
    const namen = () => [...spalte().querySelectorAll('.vorlage-karte')].map((k) => k.dataset.key);
    const N = page.get('ZEILEN_JE_SEITE');
    assert.equal(namen().length, N);
    assert.match(spalte().textContent, new RegExp(`… und ${150 - N} weitere`));
    for (let seite = 1; seite * N < 150; seite++) await klick(page, '#vorlagenSpalte3 [data-schritt="1"]:not([disabled])');
    assert.ok(page.document.getElementById('vorlagenDialog'), 'the dialog stays');
    assert.deepEqual([namen().length, namen().at(-1)], [150 - Math.floor(149 / N) * N, 'labor_150']);
    assert.equal(page.document.activeElement.dataset.schritt, '-1', 'the focus moves to the button still enabled');
    await klick(page, '[data-key="labor_150"]');
    assert.deepEqual(gewaehlt(page), ['labor_150']);
    page.close();
  });
});

describe('five standard records', () => {
  it('creates the missing ones under one audit entry, then skips them', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Eigenes' }] });
    const ereignisse = [];
    page.document.addEventListener('privanto:vvz-refresh', (e) => ereignisse.push(e.detail.created));
    await klick(page, '#btnStandardVvz');
    assert.equal(page.fragen[0], 'Es werden 5 Basis-Verarbeitungen angelegt (Beschäftigte, Bewerber, CRM B2B, Newsletter, Buchhaltung).\n\nBereits vorhandene Bezeichnungen werden übersprungen.\n\nFortfahren?');
    assert.equal(page.text('#toast'), 'Bulk-Anlage: 5 neu, 0 übersprungen');
    const daten = gespeichert(page);
    assert.deepEqual(daten.verarbeitungen.map((v) => [v.id, v.bezeichnung]), [['v-0001', 'Eigenes'], ['v-0002', 'Beschäftigten-Datenverwaltung'],
      ['v-0003', 'Bewerbermanagement'], ['v-0004', 'Kunden-CRM (B2B)'], ['v-0005', 'Newsletter Fachzielgruppe'], ['v-0006', 'Buchhaltung (HGB/AO)']]);
    assert.equal(daten.audit_log.at(-1).action, 'Bulk-Anlage: 5 Standard-Verarbeitungen angelegt');
    assert.deepEqual(ereignisse, [5]);
    assert.equal(page.document.querySelectorAll('#content tbody tr').length, 6);

    const speichernVorher = page.host.calls.filter((c) => c.cmd === 'save_db').length;
    await klick(page, '#btnStandardVvz');
    assert.equal(page.text('#toast'), 'Bulk-Anlage: 0 neu, 5 übersprungen');
    assert.equal(page.host.calls.filter((c) => c.cmd === 'save_db').length, speichernVorher, 'nothing new, nothing saved');
    assert.deepEqual(ereignisse, [5]);
    page.close();
  });

  it('keeps nothing when the save is refused, and changes nothing when cancelled', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Bewerbermanagement' }] });
    page.window.SYS_LOCK = { readOnly: true, ownerName: 'Bert' };
    const ereignisse = [];
    page.document.addEventListener('privanto:vvz-refresh', (e) => ereignisse.push(e.detail));
    await klick(page, '#btnStandardVvz');
    assert.equal(page.text('#toast'), 'Nur-Lese-Modus: Änderung wurde nicht gespeichert. Bert bearbeitet die Datei gerade.');
    assert.deepEqual(page.db().verarbeitungen.map((v) => v.id), ['v-0001']);
    assert.equal(page.document.querySelectorAll('#content tbody tr').length, 1);
    assert.deepEqual(ereignisse, []);

    page.window.SYS_LOCK = null;
    page.antworten('abbrechen');
    await klick(page, '#btnStandardVvz');
    assert.deepEqual(page.db().verarbeitungen.map((v) => v.id), ['v-0001']);
    assert.equal(page.host.calls.some((c) => c.cmd === 'save_db'), false);
    page.close();
  });
});

describe('a record from a template in the report', () => {
  it('prints labels that have no chip in the editor and the legal bases by name', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({ firma: { name: 'Beispiel GmbH' } }) }), vendor: true });
    page.get('go')('verarbeitungen');
    await page.get('neueVerarbeitungAusVorlage')('vvz_bewerber');
    await ruhe(page);
    assert.ok(!page.get('VVZ_BETROFFENE').includes('Initiativ-Bewerber'));
    await page.get('exportVvzReport')();
    await bis(() => Object.keys(page.host.files).some((n) => n.endsWith('.docx')), 'the report');
    const name = Object.keys(page.host.files).find((n) => n.endsWith('.docx'));
    const zeilen = libreOfficeText(page.host.files[name]).split('\n');
    for (const zeile of ['Bewerber, Initiativ-Bewerber, Praktikanten', '• Art. 6 Abs. 1 lit. b DSGVO — Vertragserfüllung / vorvertragliche Maßnahmen', '• § 26 BDSG — Beschäftigungskontext']) {
      assert.ok(zeilen.includes(zeile), zeile);
    }
    assert.ok(!zeilen.some((z) => z.includes('Aus Vorlage') || z.includes('vvz_bewerber')), 'no note, no template key');
    page.close();
  });
});
