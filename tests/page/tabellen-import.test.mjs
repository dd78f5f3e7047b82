import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { libreOfficeArbeitsmappe } from './dokumente-lesen.mjs';
import { bis, datei, eingeben, fakeHost, fremdeSperre, gespeichert, klick, loadPage, ruhe } from './harness.mjs';

const VORHANDEN = [
  { id: 'v-0007', bezeichnung: 'Lohnbuchhaltung', zweck: 'Entgelt', status: 'aktiv' },
];
const KOPF = 'Name der Verarbeitung;Zweck;Rechtsgrundlage;Betroffene Personen;Datenkategorien;Drittland;Löschfrist;Erstellt am;Sonstiges';
const ZEILEN = [
  'Bewerbermanagement;Auswahl von Bewerbern;Art. 6 Abs. 1 lit. b DSGVO, § 26 BDSG;Bewerber, Externe Gutachter;Bewerbungsdaten (Lebenslauf, Zeugnisse), Noten;Ja: USA (Standardvertragsklauseln);6 Monate;01.03.2026;intern',
  ';;;;;;;;',
  ';Ohne Namen;;;;;;;',
  'Lohnbuchhaltung;Doppelt;;;;Nein;;;',
  'Videoüberwachung Müller;<img src=x onerror=alert(1)>;Hausrecht;;;;72 Stunden;;',
];
const csvText = (zeilen = ZEILEN, trenner = ';') => [KOPF, ...zeilen].map((z) => z.replaceAll(';', trenner)).join('\r\n');

// The records page with the import dialog open and `bytes` chosen as the file `name`.
async function dateiWaehlen(host, bytes, name) {
  const page = await loadPage({ host, vendor: true });
  page.get('go')('verarbeitungen');
  await klick(page, '#btnTabellenImportOeffnen');
  const feld = page.document.getElementById('tabellenImportDatei');
  Object.defineProperty(feld, 'files', { value: [new page.window.File([bytes], name)], configurable: true });
  feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  await bis(() => page.document.querySelector('#tabellenImportVorschau, #tabellenImportInhalt .alert'), 'the mapping step or a refusal');
  return page;
}

// A workbook whose sheet's packed bytes are overwritten in the middle.
async function beschaedigteMappe() {
  const zip = new JSZip();
  zip.file('xl/workbook.xml', '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="A" sheetId="1"/></sheets></workbook>');
  zip.file('xl/worksheets/sheet1.xml', `<worksheet>${'<row><c t="inlineStr"><is><t>Zeile</t></is></c></row>'.repeat(2000)}</worksheet>`);
  const bytes = await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
  const stelle = Buffer.from(bytes).indexOf('xl/worksheets/sheet1.xml') + 40;
  bytes.fill(0xff, stelle, stelle + 40);
  return Buffer.from(bytes);
}

const neueSaetze = (page) => gespeichert(page).verarbeitungen.filter((v) => v.id !== 'v-0007');

describe('records of processing from a spreadsheet', () => {
  it('imports LibreOffice, UTF-8 and Windows-1252 files through the mapping step, leaving the records before it alone', async () => {
    const faelle = [
      ['LibreOffice workbook', () => libreOfficeArbeitsmappe(Buffer.from(csvText(), 'utf8'), 'vvz.xlsx'), 'vvz.xlsx'],
      ['semicolon CSV, UTF-8 with BOM', () => Buffer.from(`\uFEFF${csvText()}`, 'utf8'), 'vvz.csv'],
      ['comma CSV, Windows-1252', () => Buffer.from(csvText(ZEILEN.map((z) => z.replace('Art. 6 Abs. 1 lit. b DSGVO, § 26 BDSG', '"Art. 6 Abs. 1 lit. b DSGVO, § 26 BDSG"')
        .replace('Bewerber, Externe Gutachter', '"Bewerber, Externe Gutachter"').replace('Bewerbungsdaten (Lebenslauf, Zeugnisse), Noten', '"Bewerbungsdaten (Lebenslauf, Zeugnisse), Noten"')), ','), 'latin1'), 'vvz.csv'],
    ];
    for (const [fall, bytes, name] of faelle) {
      const host = fakeHost({ files: datei({ firma: { name: 'Muster AG' }, verarbeitungen: VORHANDEN, meta: { id_hoechststand: { v: 7 } } }) });
      const page = await dateiWaehlen(host, bytes(), name);
      const vorschau = page.text('#tabellenImportVorschau');
      assert.match(vorschau, /2 Verarbeitungen werden angelegt/, `${fall}: ${vorschau}`);
      assert.match(vorschau, /Zeile 3: leere Zeile/, fall);
      assert.match(vorschau, /Zeile 4: keine Bezeichnung/, fall);
      assert.match(vorschau, /Zeile 5: „Lohnbuchhaltung“ gibt es schon/, fall);
      assert.match(vorschau, /Nicht übernommen: Sonstiges/, fall);
      assert.equal(page.document.getElementById('tabImportSpalte0').value, 'bezeichnung', `${fall}: guessed from the header`);
      assert.equal(page.document.querySelector('#tabellenImportDialog img'), null, `${fall}: the cells shown as text`);
      const vorher = JSON.stringify(page.get('db').verarbeitungen);
      await klick(page, '#btnTabellenImport');
      const daten = gespeichert(page);
      assert.equal(JSON.stringify(daten.verarbeitungen.slice(0, 1)), vorher, `${fall}: the record before is unchanged`);
      const [bewerber, video] = neueSaetze(page);
      assert.deepEqual([bewerber.id, video.id], ['v-0008', 'v-0009'], `${fall}: new ids above the mark`);
      assert.equal(bewerber.bezeichnung, 'Bewerbermanagement', fall);
      assert.deepEqual(bewerber.rechtsgrundlage_keys, ['art6_1b', 'bdsg_26'], fall);
      assert.deepEqual(bewerber.betroffene, ['Bewerber'], fall);
      assert.equal(bewerber.personenkategorien_freitext, 'Externe Gutachter', `${fall}: what the catalogue lacks stays as text`);
      assert.deepEqual(bewerber.datenkategorien_keys, ['bewerbungsdaten'], fall);
      assert.equal(bewerber.datenkategorien_freitext, 'Noten', fall);
      assert.deepEqual([bewerber.drittland, bewerber.drittland_laender, bewerber.drittland_garantien], [true, 'USA', 'Standardvertragsklauseln'], fall);
      assert.equal(bewerber.erstellt_am, '2026-03-01', `${fall}: the date cell`);
      assert.equal(video.bezeichnung, 'Videoüberwachung Müller', `${fall}: umlauts`);
      assert.deepEqual([video.rechtsgrundlage_keys, video.rechtsgrundlage_erlaeuterung], [[], 'Hausrecht'], `${fall}: an unknown legal basis as text`);
      assert.equal(video.zweck, '<img src=x onerror=alert(1)>', fall);
      const eintrag = daten.audit_log.find((e) => e.action.startsWith('VVZ-Import'));
      assert.equal(eintrag.action, `VVZ-Import: 2 Verarbeitungen aus ${name}`, fall);
      const sicherung = Object.keys(host.files).find((n) => n.startsWith('privanto-prerestore-') && n.includes('vor-import'));
      assert.ok(sicherung, `${fall}: a backup first`);
      assert.equal(JSON.parse(host.files[sicherung]).verarbeitungen.length, 1, `${fall}: the backup holds the state before`);
      assert.match(page.text('#toast'), new RegExp(`2 Verarbeitungen aus ${name.replace('.', '\\.')} importiert\\. Sicherung vorher: privanto-prerestore-`), fall);
      // The purpose shown in the editor as text, never as markup.
      page.get('vvzOeffnen')(video.id, 'zwecke');
      await ruhe(page);
      assert.equal(page.document.querySelector('#content img'), null, fall);
      assert.match(page.document.getElementById('content').innerHTML, /&lt;img src=x onerror=alert\(1\)&gt;/, fall);
      page.close();
    }
  });

  it('imports a name that exists as a copy when asked, and follows a changed mapping', async () => {
    const host = fakeHost({ files: datei({ verarbeitungen: VORHANDEN }) });
    // A blank line above the header: rows are named by their number in the file.
    const page = await dateiWaehlen(host, Buffer.from(`;;;\r\n${csvText()}`), 'vvz.csv');
    assert.match(page.text('#tabellenImportVorschau'), /Zeile 4: leere Zeile/);
    const kopie = page.document.querySelector('input[name="tabImportDoppelte"][value="kopie"]');
    kopie.checked = true;
    kopie.dispatchEvent(new page.window.Event('change', { bubbles: true }));
    eingeben(page, '#tabImportSpalte8', 'kategorie');
    await ruhe(page);
    assert.match(page.text('#tabellenImportVorschau'), /3 Verarbeitungen werden angelegt/);
    await klick(page, '#btnTabellenImport');
    const neu = neueSaetze(page);
    assert.deepEqual(neu.map((v) => v.bezeichnung), ['Bewerbermanagement', 'Lohnbuchhaltung (Kopie)', 'Videoüberwachung Müller']);
    assert.equal(neu[0].kategorie, 'intern');
    page.close();
  });

  it('reads CSV by RFC 4180: quotes, doubled quotes, line breaks in a field, CR, CRLF and empty fields', async () => {
    const faelle = [
      ['a;b\r\nc;d', [['a', 'b'], ['c', 'd']]],
      ['"a;b";"c""d"\n', [['a;b', 'c"d']]],
      ['"Zeile\r\neins";x\nz;y', [['Zeile\r\neins', 'x'], ['z', 'y']]],
      ['a;\n;b', [['a', ''], ['', 'b']]],
      ['a;b;', [['a', 'b', '']]],
      ['a\r\rb', [['a'], [''], ['b']]],
      // Text after a closing quote is kept; an open quote runs to the end.
      ['"ab"cd;"offen', [['abcd', 'offen']]],
      // The apostrophe that kept a formula-like text from being evaluated is dropped.
      ["'=1+1;'-Lohn;'Text;\"'@x\"", [['=1+1', '-Lohn', "'Text", '@x']]],
      ['a,b\n"1,5",2', [['a', 'b'], ['1,5', '2']]],
    ];
    const page = await loadPage({ host: fakeHost({ files: datei({}) }) });
    for (const [text, erwartet] of faelle) {
      const zeilen = await page.get('tabelleDateiLesen')(Buffer.from(text), 'fall.csv');
      assert.deepEqual(JSON.parse(JSON.stringify(zeilen)), erwartet, JSON.stringify(text));
    }
    page.close();
  });

  it('reads workbooks as other writers make them: shared and rich strings, prefixes, numbers, dates, truth values', async () => {
    const ns = 'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';
    const faelle = [
      ['1900 dates', '', '2026-03-01'],
      ['1904 dates', '<x:workbookPr date1904="1"/>', '2026-03-01'],
    ];
    for (const [fall, system, tag] of faelle) {
      const zip = new JSZip();
      zip.file('xl/workbook.xml', `<x:workbook ${ns}>${system}<x:sheets><x:sheet name="VVZ" sheetId="1" r:id="rId7"/></x:sheets></x:workbook>`);
      zip.file('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="worksheet" Target="/xl/worksheets/blatt.xml"/></Relationships>');
      zip.file('xl/sharedStrings.xml', `<x:sst ${ns}><x:si><x:t>Bezeichnung</x:t></x:si><x:si><x:r><x:t>Mül</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t xml:space="preserve">ler &amp; Co </x:t></x:r><x:rPh><x:t>ミュ</x:t></x:rPh></x:si></x:sst>`);
      zip.file('xl/styles.xml', `<x:styleSheet ${ns}><x:numFmts><x:numFmt numFmtId="170" formatCode="TT.MM.JJJJ"/><x:numFmt numFmtId="171" formatCode="0.00&quot; Tage&quot;"/></x:numFmts>`
        + '<x:cellXfs><x:xf numFmtId="0"/><x:xf numFmtId="170"/><x:xf numFmtId="171"/><x:xf numFmtId="14"/></x:cellXfs></x:styleSheet>');
      zip.file('xl/worksheets/blatt.xml', `<x:worksheet ${ns}><x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="C1" t="inlineStr"><x:is><x:t>Erstellt</x:t></x:is></x:c></x:row>`
        + `<x:row r="3"><x:c r="A3" t="s"><x:v>1</x:v></x:c><x:c r="B3" s="2"><x:v>12.5</x:v></x:c><x:c r="C3" s="1"><x:v>${system ? 44620 : 46082}</x:v></x:c><x:c r="D3" t="b"><x:v>1</x:v></x:c>`
        + '<x:c r="E3" t="str"><x:f>A1&amp;"x"</x:f><x:v>=Formel &lt;Text&gt;</x:v></x:c><x:c r="F3" s="3"/>'
        // Attributes on lines of their own, a cell and a row without their place.
        + '<x:c\n  r="G3"\tt="inlineStr"><x:is><x:t>Zeile</x:t></x:is></x:c><x:c t="inlineStr"><x:is><x:t>ohne Ort</x:t></x:is></x:c></x:row>'
        + '<x:row\n><x:c><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>');
      const bytes = await zip.generateAsync({ type: 'uint8array' });
      const page = await loadPage({ host: fakeHost({ files: datei({}) }), vendor: true });
      const zeilen = await page.get('tabelleDateiLesen')(bytes, 'fremd.xlsx');
      assert.deepEqual(JSON.parse(JSON.stringify(zeilen)), [
        ['Bezeichnung', '', 'Erstellt'], [], ['Müller & Co ', '12.5', tag, 'Ja', '=Formel <Text>', '', 'Zeile', 'ohne Ort'], ['7'],
      ], fall);
      page.close();
    }
  });

  it('refuses what it cannot read and changes nothing', async () => {
    const faelle = [
      ['an empty file', Buffer.alloc(0), 'leer.csv', /Die Datei ist leer/],
      ['a file that is no spreadsheet', Buffer.from('%PDF-1.7 …'), 'bericht.pdf', /keine Tabelle/],
      ['a broken workbook', Buffer.from('PK\u0003\u0004kaputt'), 'kaputt.xlsx', /keine lesbare Excel-Arbeitsmappe/],
      ['a workbook whose packed sheet is damaged', await beschaedigteMappe(), 'beschaedigt.xlsx', /beschädigt \(ein Teil lässt sich nicht entpacken\)/],
      ['a header only', Buffer.from(KOPF), 'kopf.csv', /nur eine Kopfzeile/],
    ];
    for (const [fall, bytes, name, meldung] of faelle) {
      const host = fakeHost({ files: datei({ verarbeitungen: VORHANDEN }) });
      const vorher = host.files['privanto-data.json'];
      const page = await dateiWaehlen(host, bytes, name);
      assert.match(page.text('#tabellenImportInhalt .alert'), meldung, fall);
      assert.equal(page.document.getElementById('btnTabellenImport').disabled, true, fall);
      assert.equal(host.files['privanto-data.json'], vorher, fall);
      page.close();
    }
  });

  it('imports nothing in read-only mode, without its backup or when the save fails', async () => {
    const gesperrt = fakeHost({ files: { ...datei({ verarbeitungen: VORHANDEN }), 'privanto-data.lock': fremdeSperre('Bernd') } });
    let page = await loadPage({ host: gesperrt, vendor: true });
    page.get('go')('verarbeitungen');
    await klick(page, '#btnTabellenImportOeffnen');
    assert.match(page.text('#toast'), /^Nur-Lese-Modus: Import ist nicht möglich\. Bernd bearbeitet die Datei gerade\./);
    assert.equal(page.document.getElementById('tabellenImportDialog'), null);
    page.close();

    const host = fakeHost({ files: datei({ verarbeitungen: VORHANDEN }), fail: { save_db: 'Datenträger voll' } });
    page = await dateiWaehlen(host, Buffer.from(csvText()), 'vvz.csv');
    await klick(page, '#btnTabellenImport');
    assert.match(page.text('#tabellenImportInhalt'), /nicht gespeichert; es wurde nichts importiert/);
    assert.deepEqual([...page.get('db').verarbeitungen.map((v) => v.id)], ['v-0007'], 'the records taken out again');
    page.close();

    const ohneSicherung = fakeHost({ files: datei({ verarbeitungen: VORHANDEN, meta: { id_hoechststand: { v: 20 } } }), fail: { take_backup: 'Kein Platz' } });
    page = await dateiWaehlen(ohneSicherung, Buffer.from(csvText()), 'vvz.csv');
    await klick(page, '#btnTabellenImport');
    await bis(() => /Sicherung vor dem Import ist fehlgeschlagen/.test(page.text('#tabellenImportInhalt')), 'the refusal');
    assert.match(page.text('#tabellenImportInhalt'), /Kein Platz\. Es wurde nichts importiert\./);
    assert.deepEqual([[...page.get('db').verarbeitungen.map((v) => v.id)], page.get('db').meta.id_hoechststand.v], [['v-0007'], 20]);
    assert.equal(ohneSicherung.calls.filter((c) => c.cmd === 'save_db').length, 0, 'nothing saved');
    page.close();
  });
});
