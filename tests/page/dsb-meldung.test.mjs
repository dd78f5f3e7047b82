import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage, ruhe } from './harness.mjs';
import { absaetze, libreOfficeText, pdfText } from './dokumente-lesen.mjs';

const FIRMA = {
  name: 'Müller & Söhne GmbH', rechtsform: 'GmbH', anschrift: { strasse: 'Markt 1', plz: '50667', ort: 'Köln' }, kontakt: { telefon: '0221 1', email: 'info@ms.de' },
  verantwortlicher: { name: 'Vera Chefin', funktion: 'Geschäftsführerin' },
  dsb: { typ: 'extern', name: 'Kanzlei Recht', ansprechpartner: 'Dana Datenschutz', email: 'dsb@recht.de', bestellung_am: '2026-01-15', fachkunde_nachweis: 'Zertifikat' },
};
const seite = (daten, opt = {}) => loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify(daten) } }), vendor: opt.vendor || false });

function tabOeffnen(page) {
  page.window.eval("currentModule = 'organisation'; currentEditor = null; organisationTab = 'dsb_meldung'; render()");
}

function aendern(page, pfad, wert) {
  const el = page.document.querySelector(`[data-dm="${pfad}"]`);
  el.value = wert;
  el.dispatchEvent(new page.window.Event('change', { bubbles: true }));
}

describe('paths into a record', () => {
  it('reads and writes by dotted path, creating what is missing', async () => {
    const page = await seite({});
    const deepGet = page.get('deepGet');
    const deepSet = page.get('deepSet');
    const faelle = [
      [{}, 'a.b', 1, { a: { b: 1 } }],
      [{ a: 'text' }, 'a.b', 2, { a: { b: 2 } }],
      [{ dsb_vorher_snapshot: null }, 'dsb_vorher_snapshot.email', 'x@y.de', { dsb_vorher_snapshot: { email: 'x@y.de' } }],
      [{ a: { c: 1 } }, 'a.b', 3, { a: { c: 1, b: 3 } }],
    ];
    for (const [start, pfad, wert, erwartet] of faelle) {
      const o = page.window.JSON.parse(JSON.stringify(start));
      assert.equal(deepGet(o, pfad), undefined, pfad);
      deepSet(o, pfad, wert);
      assert.deepEqual(JSON.parse(page.window.JSON.stringify(o)), erwartet, pfad);
      assert.equal(deepGet(o, pfad), wert);
    }
    page.close();
  });
});

describe('officer notifications', () => {
  it('keeps the officer as notified, shows the previous one for a change and closes a deleted record', async () => {
    const page = await seite({ firma: { ...FIRMA, dsb: { ...FIRMA.dsb, ansprechpartner: '' } } });
    tabOeffnen(page);
    page.document.getElementById('btnDsbMeldungNeu').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Bitte zuerst den DSB im Tab „Datenschutzbeauftragter" hinterlegen.');
    assert.deepEqual(page.db().dsb_meldungen, []);
    page.window.eval("db.firma.dsb.ansprechpartner = 'Dana Datenschutz'");
    page.document.getElementById('btnDsbMeldungNeu').click();
    await ruhe(page);
    const m = page.db().dsb_meldungen[0];
    assert.deepEqual([m.id, m.art, m.status, m.gesetzlicher_vertreter, m.datum_bestellung, m.erstellt_von, m.dsb_vorher_snapshot], ['dsbmeld-0001', 'erstmeldung', 'entwurf', 'Vera Chefin', '2026-01-15', 'dsb@recht.de', null]);
    assert.deepEqual(m.dsb_snapshot, { typ: 'extern', name: 'Kanzlei Recht', ansprechpartner: 'Dana Datenschutz', anschrift: '', email: 'dsb@recht.de', telefon: '', fachkunde: 'Zertifikat' });
    assert.equal(page.db().audit_log.at(-1).action, 'DSB-Meldung angelegt (dsbmeld-0001)');
    page.window.eval("db.firma.dsb.email = 'neu@recht.de'");
    assert.equal(page.json('db.dsb_meldungen[0].dsb_snapshot.email'), 'dsb@recht.de', 'the snapshot stays');

    assert.equal(page.document.getElementById('dsbVorher'), null);
    aendern(page, 'art', 'wechsel');
    await ruhe(page);
    assert.ok(page.document.getElementById('dsbVorher'), 'the previous officer appears at once');
    aendern(page, 'dsb_vorher_snapshot.email', 'alt@recht.de');
    await ruhe(page);
    assert.deepEqual(page.json('db.dsb_meldungen[0].dsb_vorher_snapshot'), { ansprechpartner: '', email: 'alt@recht.de', bestellt_am: '' });
    assert.equal(page.db().audit_log.at(-1).action, 'DSB-Meldung geändert (dsbmeld-0001)');

    page.antworten('ja');
    page.document.querySelector('#dsbMeldungen [data-aktion="dsbm.loeschen"]').click();
    await ruhe(page);
    assert.deepEqual([page.db().dsb_meldungen.length, page.document.getElementById('dsbMeldEditor')], [0, null]);
    assert.equal(page.db().audit_log.at(-1).action, 'DSB-Meldung gelöscht (dsbmeld-0001)');
    page.close();
  });

  it('marks the company as notified when a first notification is reported, not when a letter is written', async () => {
    const faelle = [
      ['letter of a draft', 'erstmeldung', [], 'offen'],
      ['first notification reported', 'erstmeldung', ['gemeldet', 'empfangsbestaetigt', 'entwurf'], 'gemeldet'],
      ['a change never', 'aenderung', ['gemeldet'], 'offen'],
    ];
    for (const [was, art, statusFolge, erwartet] of faelle) {
      const page = await seite({ firma: FIRMA }, { vendor: true });
      tabOeffnen(page);
      page.document.getElementById('btnDsbMeldungNeu').click();
      await ruhe(page);
      aendern(page, 'art', art);
      await ruhe(page);
      page.document.querySelector('#dsbMeldEditor [data-aktion="dsbm.docx"]').click();
      await bis(() => Object.keys(page.host.files).some((n) => n.startsWith('exports/')), 'the letter in exports/');
      await ruhe(page);
      for (const status of statusFolge) {
        aendern(page, 'status', status);
        await ruhe(page);
      }
      const gespeichert = JSON.parse(page.host.files['privanto-data.json']);
      assert.equal(gespeichert.firma.dsb_meldung_status, erwartet, was);
      assert.equal(gespeichert.audit_log.filter((e) => e.action === 'DSB-Meldung-Status: gemeldet').length, erwartet === 'gemeldet' ? 1 : 0, was);
      assert.equal(gespeichert.dsb_meldungen[0].status, statusFolge.at(-1) || 'entwurf', `${was}: the record keeps the user's status`);
      page.close();
    }
  });

  it('names one person as the representative and signer, never two mixed', async () => {
    const vo = { name: 'Vera Chefin', funktion: 'Geschäftsführerin', email: 'vera@firma.de', telefon: '0221 1' };
    const faelle = [
      ['', ['Name: Vera Chefin', 'Funktion: Geschäftsführerin', 'E-Mail / Telefon: vera@firma.de · 0221 1', 'Vera Chefin · Geschäftsführerin']],
      ['Vera Chefin', ['Name: Vera Chefin', 'Funktion: Geschäftsführerin', 'Vera Chefin · Geschäftsführerin']],
      ['Eva Vertreterin', ['Name: Eva Vertreterin', 'Funktion: Gesetzlicher Vertreter', 'E-Mail / Telefon: — · —', 'Eva Vertreterin · Gesetzlicher Vertreter']],
    ];
    const page = await seite({ firma: { ...FIRMA, verantwortlicher: vo } });
    for (const [vertreter, zeilen] of faelle) {
      const meldung = { id: 'dsbmeld-0001', art: 'erstmeldung', dsb_snapshot: {}, gesetzlicher_vertreter: vertreter };
      const text = absaetze(page.get('dsbMeldungTeile')(meldung, page.get('db').firma));
      for (const zeile of zeilen) assert.ok(text.includes(zeile), `${vertreter || 'leer'}: ${zeile}`);
      assert.equal(text.some((z) => z.includes('Eva Vertreterin · Geschäftsführerin') || (vertreter === 'Eva Vertreterin' && z.includes('vera@firma.de'))), false);
    }
    page.close();
  });

  it('writes the letter of each occasion with its sections and declaration', async () => {
    const faelle = [
      ['erstmeldung', null, ['5. Erklärung', 'Wir teilen der zuständigen Aufsichtsbehörde hiermit die Kontaktdaten'], ['4. Vorheriger Datenschutzbeauftragter']],
      ['aenderung', { ansprechpartner: 'Alt', email: '', bestellt_am: '01.01.2020' }, ['4. Vorheriger Datenschutzbeauftragter', 'Bestellt am: 01.01.2020', 'Wir zeigen der zuständigen Aufsichtsbehörde hiermit eine Änderung'], ['Abberufen zum:']],
      ['wechsel', null, ['5. Erklärung', 'den Wechsel des Datenschutzbeauftragten an'], ['4. Vorheriger Datenschutzbeauftragter']],
      ['abberufung', { ansprechpartner: 'Alt', email: 'alt@x.de', bestellt_am: '' }, ['5. Erklärung der Abberufung', 'Abberufen zum: 04.05.2026', '[ ] nicht erforderlich (Voraussetzungen nach Art. 37 Abs. 1 DSGVO / § 38 BDSG entfallen)', '[ ] beabsichtigt und wird gesondert gemeldet'], []],
    ];
    for (const [art, vorher, da, nichtDa] of faelle) {
      const meldung = { id: 'dsbmeld-0001', art, datum_meldung: '2026-05-04', dsb_snapshot: { typ: 'intern', name: 'Kanzlei Recht', ansprechpartner: 'Dana' }, dsb_vorher_snapshot: vorher, gesetzlicher_vertreter: '', notiz: 'Nur intern: Größe prüfen', status: 'entwurf' };
      const page = await seite({ firma: FIRMA, dsb_meldungen: [meldung] }, { vendor: true });
      assert.equal(await page.get('exportDsbMeldungArt37')(page.get('db').dsb_meldungen[0]), true);
      const text = libreOfficeText(page.host.files[`exports/DSB-Meldung-Art37_dsbmeld-0001_${page.get('today')()}.docx`]);
      const zeilen = text.split('\n').map((z) => z.trim());
      for (const z of ['(zuständige Aufsichtsbehörde)', 'Typ: intern bestellt', 'Firma / Rechtsform: Müller & Söhne GmbH (GmbH)', 'Ort, Datum: Köln, 04.05.2026', 'Vera Chefin · Geschäftsführerin', ...da]) {
        assert.ok(zeilen.some((zeile) => zeile.includes(z)), `${art}: ${z}`);
      }
      for (const z of nichtDa) assert.ok(!text.includes(z), `${art}: no ${z}`);
      assert.ok(!text.includes('Nur intern'), `${art}: the internal note stays out of the letter`);
      assert.equal(page.db().audit_log.at(-1).action, 'DSB-Meldung Art. 37 exportiert');
      if (art === 'abberufung') {
        await page.get('alsPdf')(() => page.get('exportDsbMeldungArt37')(page.get('db').dsb_meldungen[0]));
        const pdf = pdfText(page.host.files[`exports/DSB-Meldung-Art37_dsbmeld-0001_${page.get('today')()}.pdf`]).text;
        assert.match(pdf, /5\. Erklärung der Abberufung/);
        assert.match(pdf, /Müller & Söhne GmbH/);
      }
      page.close();
    }
  });
});
