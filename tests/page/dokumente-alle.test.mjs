// Every report and letter of one company, read back as Word files and as the PDF LibreOffice
// makes of them: styled, paginated, with German dates and labels instead of stored keys.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import JSZip from 'jszip';
import { fakeHost, loadPage } from './harness.mjs';
import { sofficeKonvertieren } from './dokumente-lesen.mjs';

const FIRMA = {
  name: 'Laborwerk Nord GmbH', rechtsform: 'GmbH', anschrift: { strasse: 'Hafenweg 3', plz: '20457', ort: 'Hamburg' }, bundesland: 'HH',
  kontakt: { telefon: '040 1', email: 'info@laborwerk.example' }, verantwortlicher: { name: 'Eva Groß', funktion: 'Geschäftsführerin', email: 'eva@laborwerk.example' },
  dsb: { typ: 'extern', name: 'Kanzlei Recht', ansprechpartner: 'Dana Datenschutz', anrede: 'frau', email: 'dsb@kanzlei.example', bestellung_am: '2026-01-15' },
  aufsichtsbehoerde: { name: 'Der Hamburgische Beauftragte für Datenschutz', anschrift: 'Ludwig-Erhard-Straße 22, 20459 Hamburg' },
};
const DATEN = {
  firma: FIRMA,
  verarbeitungen: [{ id: 'v-0001', nummer: '1', bezeichnung: 'Probenverwaltung', status: 'aktiv', zweck: 'Analyse von Proben', rechtsgrundlage_keys: ['art6_1b'],
    datenkategorien_keys: ['gesundheit'], betroffene: ['Kunden'], loeschregel_keys: ['lr_buchungsbelege'], erstellt_am: '2026-02-01', dsfa_status: 'in_pruefung' }],
  avs: [{ id: 'av-0001', name: 'Cloud Labor AG', status: 'aktiv', rechtsgrundlage_key: 'av_28', vertrags_von: '2025-01-01', pruefdatum: '2026-11-30', drittland: false }],
  dsfa: [{ id: 'dsfa-0001', titel: 'Genomanalyse', status: 'in_pruefung', verarbeitung_id: 'v-0001', erstellt_am: '2026-03-01' }],
  mitarbeiter: [{ id: 'ma-0001', anrede: 'herr', vorname: 'Tom', name: 'Kögl', eintritt_am: '2026-01-02', verpflichtung: { unterschrieben_am: '2026-01-03' } }],
  schulungen: [{ id: 'sch-0001', datum: '2026-05-04', thema: 'Grundschulung', teilnehmer_ids: ['ma-0001'], dauer_stunden: 2 }],
  auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', status: 'in_bearbeitung', eingegangen_am: '2026-12-01', absender: { name: 'Ayşe Yılmaz', anrede: 'frau' }, verarbeitungen_ids: ['v-0001'] }],
  vorfaelle: [{ id: 'vf-0001', art: 'Fehlversand', status: 'in_bearbeitung', entdeckt_am: '2026-12-10T08:00:00.000Z', kenntnis_gf_am: '2026-12-10T09:00:00.000Z',
    meldung_aufsicht: 'nicht_erforderlich', meldung_betroffene: 'nicht_erforderlich', art34_hohes_risiko: true, schaden_kategorien: ['vertraulichkeit'] }],
  dsb_meldungen: [{ id: 'dsbmeld-0001', art: 'erstmeldung', status: 'entwurf', datum_meldung: '2026-05-04', dsb_snapshot: { typ: 'extern', name: 'Kanzlei Recht', ansprechpartner: 'Dana Datenschutz' } }],
  einwilligungen: [{ id: 'ew-0001', art: 'newsletter', titel: 'Newsletter', text: 'Ich willige ein.', aktiv: true, letzte_aenderung: '2026-04-01' }],
};

// The documents: what writes each, and under which name it lands.
const DOKUMENTE = [
  ['record of processing', (g) => g('exportVvzReport')()],
  ['measures report', (g) => g('exportTomBericht')()],
  ['processor register', (g) => g('exportAvListe')()],
  ['processor report', (g) => g('exportAvBericht')(g('db').avs[0])],
  ['deletion concept', (g) => g('exportLoeschkonzeptReport')()],
  ['impact assessment', (g) => g('exportDsfaReport')(g('db').dsfa[0])],
  ['Art. 33 notification', (g) => g('exportMeldungArt33')(g('db').vorfaelle[0])],
  ['Art. 34 letter', (g) => g('exportInfoArt34')(g('db').vorfaelle[0])],
  ['Art. 15 answer', (g) => g('exportAuskunftsantwort')(g('db').auskunftsanfragen[0])],
  ['annual report', (g) => g('exportJahresbericht')(2026)],
  ['guideline', (g) => g('exportLeitlinie')()],
  ['privacy statement', (g) => g('exportDatenschutzerklaerung')()],
  ['applicant notice', (g) => g('exportBewerberInfo')()],
  ['customer notice', (g) => g('exportKundenInfo')()],
  ['consent form', (g) => g('exportEinwilligung')(g('db').einwilligungen[0])],
  ['officer notification', (g) => g('exportDsbMeldungArt37')(g('db').dsb_meldungen[0])],
];

const BILDER = ['record of processing', 'Art. 33 notification', 'annual report'];
const BILDER_ORDNER = path.join(process.env.PRIVANTO_BUILD_DIR || path.resolve(import.meta.dirname, '../../build'), 'dokumente');

const xmlText = (xml) => [...xml.matchAll(/<w:t[^>]*>([^<]*)<\/w:t>|<w:p[ >]|<w:tc>/g)].map((m) => (m[1] === undefined ? '\n' : m[1])).join('');

describe('every document of the program', () => {
  it('is a styled Word file with page numbers, German dates and labels instead of keys', async () => {
    const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(DATEN) } }), vendor: true });
    const g = page.get;
    const ordner = mkdtempSync(path.join(tmpdir(), 'privanto-alle-'));
    const geschrieben = [];
    for (const [was, schreiben] of DOKUMENTE) {
      const vorher = new Set(Object.keys(page.host.files));
      await schreiben(g);
      const neu = Object.keys(page.host.files).filter((n) => !vorher.has(n) && n.endsWith('.docx'));
      assert.equal(neu.length, 1, `${was}: one Word file (${page.text('#toast')})`);
      const zip = await JSZip.loadAsync(page.host.files[neu[0]]);
      for (const teil of ['word/styles.xml', 'word/numbering.xml', 'word/settings.xml', 'word/footer1.xml', 'docProps/core.xml']) assert.ok(zip.file(teil), `${was}: ${teil}`);
      const xml = await zip.file('word/document.xml').async('string');
      assert.match(xml, /<w:pStyle w:val="Heading[1-3]"\/>/, `${was}: its title is a heading`);
      const text = xmlText(xml);
      assert.deepEqual(text.match(/\d{4}-\d{2}-\d{2}/g), null, `${was}: no ISO date`);
      assert.deepEqual(text.match(/\b[a-z]+(?:_[a-z0-9]+)+\b/g), null, `${was}: no stored key`);
      assert.doesNotMatch(text, /Modul \d|Frau \/ Herr/, was);
      const datei = path.join(ordner, `${String(geschrieben.length + 1).padStart(2, '0')}.docx`);
      writeFileSync(datei, page.host.files[neu[0]]);
      geschrieben.push([was, datei]);

      // The program's own PDF of the same document.
      await g('alsPdf')(() => schreiben(g));
      const pdfName = neu[0].replace(/\.docx$/, '.pdf');
      assert.ok(page.host.files[pdfName], `${was}: ${pdfName} (${page.text('#toast')})`);
      const eigenesPdf = path.join(ordner, `${String(geschrieben.length).padStart(2, '0')}-eigen.pdf`);
      writeFileSync(eigenesPdf, page.host.files[pdfName]);
      const pdfText = execFileSync('pdftotext', ['-layout', eigenesPdf, '-'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
      const seiten = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [eigenesPdf], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }))[1]);
      assert.match(pdfText, new RegExp(`Seite ${seiten} von ${seiten}`), `${was} (PDF): page numbers`);
      assert.match(pdfText, /Laborwerk Nord GmbH/, `${was} (PDF): the company`);
      assert.deepEqual(pdfText.match(/\d{4}-\d{2}-\d{2}/g), null, `${was} (PDF): no ISO date`);
      assert.deepEqual(pdfText.match(/\b[a-z]+(?:_[a-z0-9]+)+\b/g), null, `${was} (PDF): no stored key`);
      if (BILDER.includes(was)) {
        mkdirSync(BILDER_ORDNER, { recursive: true });
        execFileSync('pdftoppm', ['-r', '60', '-png', '-f', '1', '-l', '1', '-singlefile', eigenesPdf, path.join(BILDER_ORDNER, `${was.replace(/[^A-Za-z0-9]+/g, '-')}-pdf`)],
          { stdio: 'ignore' });
      }
    }
    page.close();

    // One LibreOffice run turns them all into PDF; every page counts itself.
    sofficeKonvertieren('pdf', geschrieben.map(([, d]) => d), ordner, 300000);
    for (const [was, datei] of geschrieben) {
      const pdf = datei.replace(/\.docx$/, '.pdf');
      const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
      const seiten = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))[1]);
      assert.match(text, new RegExp(`Seite 1 von ${seiten}`), `${was}: page numbers`);
      assert.match(text, /Laborwerk Nord GmbH/, `${was}: the company`);
      assert.ok(readFileSync(pdf).length > 0);
      // The first page of three documents as pictures beside the build, to look at.
      if (BILDER.includes(was)) {
        mkdirSync(BILDER_ORDNER, { recursive: true });
        execFileSync('pdftoppm', ['-r', '60', '-png', '-f', '1', '-l', '1', '-singlefile', pdf, path.join(BILDER_ORDNER, `${was.replace(/[^A-Za-z0-9]+/g, '-')}-word`)]);
      }
    }
  });
});
