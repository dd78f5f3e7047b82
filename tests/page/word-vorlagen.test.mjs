import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import JSZip from 'jszip';
import { packTemplate } from '../../tools/pack-template.mjs';
import { libreOfficeText } from './dokumente-lesen.mjs';
import { datei, fakeHost, gespeichert, loadPage } from './harness.mjs';

const TEMPLATES = path.resolve(import.meta.dirname, '../../ui/templates');

const FIRMA = {
  name: 'Müller & Söhne GmbH', anschrift: { strasse: 'Hauptstraße 5', plz: '80331', ort: 'München' },
  kontakt: { telefon: '089 123', email: 'info@mueller.example' }, hrb: 'HRB 4711', amtsgericht: 'München', ust_id: 'DE123456789',
  verantwortlicher: { name: 'Eva Groß', email: 'eva@mueller.example', funktion: 'Geschäftsführerin' },
  dsb: { name: 'DSB Kanzlei', ansprechpartner: 'Dr. Klein', anschrift: 'Weg 1, 10115 Berlin', email: 'dsb@kanzlei.example', telefon: '030 9', bestellung_am: '2026-01-15' },
  aufsichtsbehoerde: { name: 'BayLDA' },
};

async function seite(daten, { vendor = true, fail = {}, before } = {}) {
  return loadPage({ host: fakeHost({ files: datei(daten), fail }), vendor, before });
}

const exporte = (page) => Object.keys(page.host.files).filter((n) => n.startsWith('exports/'));

describe('filling placeholders', () => {
  it('merges split placeholders and fills each once, escaped and literally', async () => {
    const page = await seite({ firma: { ...FIRMA, name: 'Müller & Co $& <GmbH>', kontakt: {}, anschrift: { strasse: '  ', plz: '', ort: 'Köln' }, dsb: { name: '{{heute}} und {{x}}' } } }, { vendor: false });
    const fuellen = (xml) => {
      const werte = page.get('buildPlaceholderMap')();
      const zusammen = page.get('fixSplitPlaceholders')(xml);
      return { xml: page.get('replacePlaceholders')(zusammen, werte), unbelegt: page.get('unbelegtePlatzhalter')(zusammen, werte) };
    };
    const heute = page.get('today')();
    const faelle = [
      // The absorbed run's markup goes; its text after the braces joins the first run.
      ['<w:r><w:t>{{firma_</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>name}} AG</w:t></w:r>', '<w:r><w:t>Müller &amp; Co $&amp; &lt;GmbH&gt; AG</w:t></w:r>', 0],
      ['<w:t>{</w:t></w:r><w:r><w:t>{firma_name}}</w:t>', '<w:t>{</w:t></w:r><w:r><w:t>{firma_name}}</w:t>', 0],
      ['<w:t>{{ firma_name }}</w:t>', '<w:t>Müller &amp; Co $&amp; &lt;GmbH&gt;</w:t>', 0],
      ['<w:t>{{Firma_Name}}</w:t>', '<w:t>{{Firma_Name}}</w:t>', 0],
      ['<w:t>{{foo_bar}} {{foo_bar}}</w:t>', '<w:t>{{foo_bar}} {{foo_bar}}</w:t>', 2],
      // An inserted value is not read again: neither filled nor counted.
      ['<w:t>{{dsb_name}}</w:t>', '<w:t>{{heute}} und {{x}}</w:t>', 0],
      ['<w:t>[{{firma_telefon}}]</w:t>', '<w:t>[]</w:t>', 0],
      ['<w:t>{{dsb_bestellung_am}}</w:t>', `<w:t>${heute.split('-').reverse().join('.')}</w:t>`, 0],
      ['<w:t>{{firma_anschrift}}|{{firma_plz_ort}}|{{gf_funktion}}</w:t>', '<w:t>Köln|Köln|Geschäftsführerin</w:t>', 0],
      // Braces of two paragraphs are no placeholder; the markup between stays.
      ['<w:p><w:r><w:t>{{firma_</w:t></w:r></w:p><w:p><w:r><w:t>name}}</w:t></w:r></w:p>', '<w:p><w:r><w:t>{{firma_</w:t></w:r></w:p><w:p><w:r><w:t>name}}</w:t></w:r></w:p>', 0],
    ];
    for (const [quelle, erwartet, unbelegt] of faelle) assert.deepEqual(fuellen(quelle), { xml: erwartet, unbelegt }, quelle);
    page.close();
  });
});

describe('the three Word templates', () => {
  const VORLAGEN = ['bestellung-dsb', 'datenschutzleitlinie', 'mitarbeiterverpflichtung'];

  it('hold their placeholders in the main part, cover the value map and one split placeholder', async () => {
    const page = await seite({ firma: FIRMA }, { vendor: false });
    const index = page.json('TEMPLATES_INDEX');
    const schluessel = new Set([...Object.keys(page.json('buildPlaceholderMap()')), 'mitarbeiter_name']);
    const gefunden = new Set();
    let geteilt = 0;
    for (const id of VORLAGEN) {
      const tpl = index.find((t) => t.id === id);
      const zip = await JSZip.loadAsync(await packTemplate(path.join(TEMPLATES, path.basename(tpl.file, '.template.docx'))));
      const haupt = await zip.file('word/document.xml').async('string');
      const zusammen = page.get('fixSplitPlaceholders')(haupt);
      if (zusammen !== haupt) geteilt += 1;
      const schluesselHier = [...zusammen.matchAll(/\{\{([a-z_]+)\}\}/g)].map((m) => m[1]);
      for (const key of tpl.placeholderKeys) assert.ok(schluesselHier.includes(key), `${id}: ${key}`);
      for (const key of schluesselHier) gefunden.add(key);
      for (const name of Object.keys(zip.files).filter((n) => n !== 'word/document.xml' && !zip.files[n].dir)) {
        assert.doesNotMatch(await zip.file(name).async('string'), /\{\{/, `${id}: ${name} holds no placeholder`);
      }
      assert.ok(['word/styles.xml', 'word/settings.xml', 'word/theme/theme1.xml', 'word/fontTable.xml'].every((n) => zip.file(n)), `${id}: own parts`);
    }
    // The parts of the composed lines are there for the user's own templates.
    const fuerEigene = ['firma_hrb', 'firma_amtsgericht', 'firma_strasse', 'firma_plz', 'firma_email', 'firma_telefon', 'firma_ust_id', 'gf_name', 'gf_funktion', 'gf_email', 'dsb_ansprechpartner', 'dsb_email', 'dsb_telefon', 'aufsicht_name'];
    assert.deepEqual([...schluessel].filter((k) => !gefunden.has(k) && !fuerEigene.includes(k)), [], 'every other key occurs in some template');
    assert.equal(geteilt, 1, 'one template carries a split placeholder');
    const leitlinie = await JSZip.loadAsync(await packTemplate(path.join(TEMPLATES, 'Datenschutzleitlinie')));
    for (const teil of ['word/header1.xml', 'word/footer1.xml', 'word/footnotes.xml', 'word/endnotes.xml']) assert.ok(leitlinie.file(teil), teil);
    assert.match(await leitlinie.file('word/header1.xml').async('string'), /LOGO \/ Firmenname/);
    page.close();
  });

  it('leave no stray separators where the company leaves parts empty', async () => {
    const karg = { name: 'Karg GmbH', anschrift: { strasse: '', plz: '10115', ort: 'Berlin' }, verantwortlicher: { name: '' }, dsb: { name: 'DSB Nord' } };
    const page = await seite({ firma: karg }, { before: (w) => { w.prompt = () => 'Erika Muster'; } });
    const heute = page.get('today')();
    for (const [id, ordner] of [['bestellung-dsb', 'Bestellung-DSB'], ['datenschutzleitlinie', 'Datenschutzleitlinie'], ['mitarbeiterverpflichtung', 'Mitarbeiterverpflichtung']]) {
      await page.get('vorlageDocx')(page.get('TEMPLATES_INDEX').find((t) => t.id === id));
      const person = id === 'mitarbeiterverpflichtung' ? 'Erika_Muster_' : '';
      const zeilen = libreOfficeText(page.host.files[`exports/${ordner}_${person}Karg_GmbH_${heute}.docx`]).split('\n').map((z) => z.trim()).filter(Boolean);
      for (const zeile of zeilen) {
        assert.doesNotMatch(zeile, /\(\s*\)|·\s*·|:\s*·|,\s*,|,(?=\S)|^[·,]|·$|(Tel\.|E-Mail|USt-IdNr\.):$/, `${ordner}: ${zeile}`);
      }
    }
    page.close();
  });

  it('are filled from a complete company without gaps and keep every other part as it was', async () => {
    const page = await seite({ firma: FIRMA }, { before: (w) => { w.prompt = () => 'ERIKA MUSTER'; } });
    const heute = page.get('today')();
    const dateien = { 'bestellung-dsb': 'Bestellung-DSB', datenschutzleitlinie: 'Datenschutzleitlinie', mitarbeiterverpflichtung: 'Mitarbeiterverpflichtung' };
    for (const [id, ordner] of Object.entries(dateien)) {
      await page.get('vorlageDocx')(page.get('TEMPLATES_INDEX').find((t) => t.id === id));
      // A letter for a person names the person.
      const name = `exports/${ordner}_${id === 'mitarbeiterverpflichtung' ? 'ERIKA_MUSTER_' : ''}Mueller_Soehne_GmbH_${heute}.docx`;
      assert.ok(page.host.files[name], name);
      assert.equal(page.text('#toast'), `Exportiert: ${name.slice('exports/'.length)}`);
      const vorher = await JSZip.loadAsync(await packTemplate(path.join(TEMPLATES, ordner)));
      const nachher = await JSZip.loadAsync(page.host.files[name]);
      assert.deepEqual(Object.keys(nachher.files).sort(), Object.keys(vorher.files).sort());
      for (const teil of Object.keys(vorher.files).filter((n) => n !== 'word/document.xml' && !vorher.files[n].dir)) {
        assert.ok(Buffer.from(await nachher.file(teil).async('uint8array')).equals(Buffer.from(await vorher.file(teil).async('uint8array'))), `${ordner}: ${teil}`);
      }
      const text = libreOfficeText(page.host.files[name]);
      assert.doesNotMatch(text, /\{\{/, ordner);
      assert.match(text, /Müller & Söhne GmbH/, ordner);
      assert.equal(gespeichert(page).audit_log.at(-1).action, `Template exportiert: ${page.json('TEMPLATES_INDEX').find((t) => t.id === id).label}`);
    }
    assert.match(libreOfficeText(page.host.files[`exports/Mitarbeiterverpflichtung_ERIKA_MUSTER_Mueller_Soehne_GmbH_${heute}.docx`]), /ERIKA MUSTER/);
    assert.match(libreOfficeText(page.host.files[`exports/Bestellung-DSB_Mueller_Soehne_GmbH_${heute}.docx`]), /Dr\. Klein[\s\S]*15\.01\.2026[\s\S]*BayLDA/);
    page.close();
  });
});

describe('the templates page', () => {
  it('sends an empty company to the organisation and a cancelled prompt nowhere', async () => {
    const page = await seite({}, { before: (w) => { w.prompt = () => null; } });
    page.get('go')('vorlagen');
    const vorlage = (id) => page.get('TEMPLATES_INDEX').find((t) => t.id === id);
    await page.get('vorlageDocx')(vorlage('mitarbeiterverpflichtung'));
    assert.equal(page.get('currentModule'), 'vorlagen', 'a cancelled prompt does nothing');
    assert.equal(page.text('#toast'), '');
    await page.get('vorlageDocx')(vorlage('bestellung-dsb'));
    assert.equal(page.text('#toast'), 'Bitte zuerst Modul Organisation ausfüllen.');
    assert.equal(page.get('currentModule'), 'organisation');
    assert.deepEqual(exporte(page), []);
    page.close();
  });

  it('refuses templates that are missing or broken, and reports without handler', async () => {
    const page = await seite({ firma: FIRMA });
    const fetchen = page.window.fetch;
    page.window.fetch = async (url) => (String(url).includes('Kaputt') ? { ok: true, status: 200, arrayBuffer: async () => new TextEncoder().encode('kein zip').buffer } : fetchen(url));
    const exportieren = page.get('exportFromTemplate');
    await exportieren({ id: 'x', label: 'X', file: 'templates/Fehlt.template.docx', requireModule: 'organisation' });
    assert.equal(page.text('#toast'), 'Template nicht gefunden: templates/Fehlt.template.docx');
    await exportieren({ id: 'x', label: 'X', file: 'templates/Kaputt.template.docx', requireModule: 'organisation' });
    assert.equal(page.text('#toast'), 'Ungültiges Template.');
    const bericht = { id: 'neu', kind: 'generator', label: 'Neu', generator: 'unbekannt' };
    await page.get('vorlageDocx')(bericht);
    assert.equal(page.text('#toast'), 'Für diese Vorlage ist kein Erzeuger hinterlegt.');
    await page.get('vorlagePdf')(bericht);
    assert.equal(page.text('#toast'), 'Für diese Vorlage ist kein PDF-Erzeuger hinterlegt.');
    // A report that fails leaves the format switch reset.
    page.window.eval('exportAvListe = async () => { throw new Error("kaputt"); }');
    await assert.rejects(page.get('vorlagePdf')(page.json('TEMPLATES_INDEX').find((t) => t.id === 'av-verzeichnis')), /kaputt/);
    assert.equal(page.get('window.__exportFormat'), null);
    assert.deepEqual(exporte(page), []);
    page.close();
  });

  it('keeps the audit entry of a written file when no viewer opens it', async () => {
    const page = await seite({ firma: FIRMA }, { fail: { open_path: 'Kein Programm für .docx' } });
    await page.get('exportFromTemplate')(page.json('TEMPLATES_INDEX')[0]);
    assert.equal(exporte(page).length, 1);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Template exportiert: Bestellung DSB');
    assert.ok(page.warnings.some((w) => w.includes('Kein Programm für .docx')));
    page.close();
  });

  it('asks for the record of a record-bound document and cleans up after itself', async () => {
    const page = await seite({
      firma: FIRMA,
      vorfaelle: [{ id: 'vf-0001', titel: 'Fehlversand', entdeckt_am: '2026-12-01' }, { id: 'vf-0002', beschreibung: 'x'.repeat(90) }, { id: 'vf-0003', titel: 'Laptop', entdeckt_am: '2026-12-16T05:00:00.000Z' }],
    });
    const tasten = { an: 0, ab: 0 };
    const an = page.document.addEventListener.bind(page.document);
    const ab = page.document.removeEventListener.bind(page.document);
    page.document.addEventListener = (typ, ...rest) => { if (typ === 'keydown') tasten.an += 1; return an(typ, ...rest); };
    page.document.removeEventListener = (typ, ...rest) => { if (typ === 'keydown') tasten.ab += 1; return ab(typ, ...rest); };
    const waehlen = page.get('vorlageDatensatzWaehlen');
    const label = page.get('vorlageVorfallLabel');
    const vorfaelle = page.get('db').vorfaelle;
    const taste = (key) => page.document.activeElement.dispatchEvent(new page.window.KeyboardEvent('keydown', { key, bubbles: true }));
    const faelle = [
      [() => { page.document.getElementById('vorlageDatensatzWahl').value = '1'; taste('Enter'); }, 'vf-0002'],
      [() => taste('Escape'), null],
      [() => page.document.getElementById('vorlageDatensatzDialog').click(), null],
      [() => page.document.querySelector('[data-wahl="abbrechen"]').click(), null],
      [() => page.document.querySelector('[data-wahl="ok"]').click(), 'vf-0001'],
    ];
    for (const [handlung, erwartet] of faelle) {
      const ergebnis = waehlen('Meldung nach Art. 33 erzeugen', 'Welcher Vorfall?', vorfaelle, label);
      assert.equal(page.document.activeElement.id, 'vorlageDatensatzWahl');
      handlung();
      const gewaehlt = await ergebnis;
      assert.equal(gewaehlt ? gewaehlt.id : null, erwartet);
      assert.equal(page.document.getElementById('vorlageDatensatzDialog'), null);
    }
    assert.equal(tasten.an, tasten.ab, 'no key handler is left on the document');
    const lokal = new Date('2026-12-16T05:00:00.000Z');
    const uhr = `${String(lokal.getHours()).padStart(2, '0')}:${String(lokal.getMinutes()).padStart(2, '0')}`;
    assert.deepEqual([...vorfaelle].map(label), ['vf-0001 · Fehlversand · entdeckt 01.12.2026', `vf-0002 · ${'x'.repeat(80)}`, `vf-0003 · Laptop · entdeckt ${String(lokal.getDate()).padStart(2, '0')}.12.2026, ${uhr} Uhr`]);
    assert.equal(page.get('vorlageGeneratorAusfuehren')('unbekannt'), false);
    page.close();
  });
});
