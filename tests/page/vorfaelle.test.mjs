import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';
import { bis, datei, fakeHost, loadPage } from './harness.mjs';

const zeilenVon = (text) => text.split('\n').map((z) => z.trim()).filter(Boolean);

function inReihe(zeilen, reihe) {
  let bei = -1;
  for (const zeile of reihe) {
    const i = zeilen.indexOf(zeile, bei + 1);
    assert.ok(i > bei, `"${zeile}" after line ${bei}: ${JSON.stringify(zeilen.slice(bei + 1, bei + 6))}`);
    bei = i;
  }
}

// The local wall-clock time of an instant, as the documents print it.
const ortsUhr = (instant) => {
  const d = new Date(instant);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
};

const FIRMA = {
  name: 'Bäckerei Groß & Söhne', anschrift: { strasse: 'Mühlweg 3', plz: '01067', ort: 'Dresden' }, kontakt: { telefon: '0351 1', email: 'post@baeckerei.example' },
  verantwortlicher: { name: 'Jörg Groß', funktion: 'Inhaber', email: 'joerg@baeckerei.example' }, dsb: { name: 'Datenschutz Süd', email: 'dsb@sued.example' },
  aufsichtsbehoerde: { name: 'Sächsische Datenschutzbeauftragte', anschrift: 'Devrientstraße 5, 01067 Dresden' },
};

const VORFALL = {
  id: 'vf-0001', entdeckt_am: '2026-11-02T08:00:00.000Z', kenntnis_gf_am: '2026-11-02T10:00', art: 'Fehlversand', ursache: 'kometeneinschlag',
  beschreibung: 'Lohnabrechnungen an falsche Empfänger verschickt.', betroffen_verarbeitungen_ids: ['v-0001', 'v-0404'], anzahl_betroffene: 12,
  schaden_kategorien: ['vertraulichkeit'], art34_hohes_risiko: true, meldung_aufsicht: 'ja', meldung_betroffene: 'nicht_erforderlich', status: 'in_bearbeitung', _wizard_step: 5,
};

const heuteDeutsch = (page) => page.get('today')().split('-').reverse().join('.');

describe('incident documents', () => {
  it('write the Art. 33 notification with its sections and fallbacks, in Word and PDF', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({ firma: FIRMA, verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohnabrechnung', zweck: 'Vergütung', datenkategorien_keys: ['bankdaten'] }], vorfaelle: [VORFALL] }) }), vendor: true });
    await page.get('exportMeldungArt33')(page.get('db').vorfaelle[0]);
    const name = `exports/Meldung-Art33_vf-0001_${page.get('today')()}`;
    const zeilen = zeilenVon(libreOfficeText(page.host.files[`${name}.docx`]));
    inReihe(zeilen, [
      'Meldung einer Verletzung des Schutzes personenbezogener Daten', 'nach Art. 33 DSGVO', 'Vorgang / Aktenzeichen: vf-0001',
      'Meldung an: Sächsische Datenschutzbeauftragte', 'Anschrift Behörde: Devrientstraße 5, 01067 Dresden', `Datum der Meldung: ${heuteDeutsch(page)}`,
      '1. Verantwortlicher', 'Name: Bäckerei Groß & Söhne', 'Anschrift: Mühlweg 3, 01067 Dresden', 'Vertreten durch: Jörg Groß (Inhaber)', 'Kontakt: 0351 1 · post@baeckerei.example',
      '2. Datenschutzbeauftragter', 'Name: Datenschutz Süd', 'Kontakt: dsb@sued.example · —',
      '3. Beschreibung der Verletzung des Schutzes personenbezogener Daten', 'Art des Vorfalls: Fehlversand', 'Ursachenkategorie: kometeneinschlag',
      'Verletzung von Schutzzielen: Verletzung der Vertraulichkeit (unbefugte Offenlegung)', 'Lohnabrechnungen an falsche Empfänger verschickt.', `Entdeckt am: 02.11.2026, ${ortsUhr('2026-11-02T08:00:00.000Z')} Uhr`, 'Kenntnis Verantwortlicher am: 02.11.2026, 10:00 Uhr',
      '4. Kategorien und ungefähre Zahl der betroffenen Personen', 'Anzahl betroffene Personen (Schätzung): 12', 'Datenkategorien (Freitext): —',
      'Betroffene Verarbeitungen aus dem VVZ', '• Lohnabrechnung', 'Zweck: Vergütung',
      '5. Wahrscheinliche Folgen der Verletzung', '(noch nicht bewertet)', '6. Ergriffene und vorgeschlagene Maßnahmen', '(keine dokumentiert)',
      '7. Meldung an Betroffene (Art. 34 DSGVO)', 'Hohes Risiko für Betroffene?: ja', 'Information an Betroffene: nicht erforderlich (kein hohes Risiko)',
      // Discovered weeks ago and not notified yet: the notification is late.
      '8. Gründe für die verspätete Meldung (Art. 33 Abs. 1 Satz 2 DSGVO)', '(Die Gründe werden nachgereicht.)', 'Jörg Groß', 'Inhaber',
    ]);
    assert.ok(!zeilen.some((z) => z.startsWith('Kontakt Behörde')), 'no authority contact line without a contact');
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'Meldung Art. 33 exportiert');

    page.window.eval("Object.assign(db.vorfaelle[0], { beschreibung: '', betroffen_verarbeitungen_ids: ['v-0404'] })");
    await page.get('alsPdf')(() => page.get('exportMeldungArt33')(page.get('db').vorfaelle[0]));
    const pdf = pdfText(page.host.files[`${name}.pdf`]).text;
    for (const text of ['(keine Beschreibung)', '(keine Zuordnung)', 'Bäckerei Groß & Söhne', 'Sächsische Datenschutzbeauftragte']) assert.ok(pdf.includes(text), text);
    page.close();
  });

  it('write the Art. 34 letter and hide its buttons once high risk is unticked', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({ firma: FIRMA, vorfaelle: [VORFALL] }) }), vendor: true });
    await page.get('exportInfoArt34')(page.get('db').vorfaelle[0]);
    const name = `exports/Info-Art34_vf-0001_${page.get('today')()}.docx`;
    inReihe(zeilenVon(libreOfficeText(page.host.files[name])), [
      'Bäckerei Groß & Söhne', 'Mühlweg 3, 01067 Dresden', 'Kontakt: 0351 1 · post@baeckerei.example', `Ort, Datum: Dresden, ${heuteDeutsch(page)}`,
      'Wichtige Information zu einem Datenschutz-Vorfall', '1. Was ist passiert?', 'Lohnabrechnungen an falsche Empfänger verschickt.',
      '2. Wahrscheinliche Folgen', '(Folgen werden aktuell bewertet.)', '3. Ergriffene Maßnahmen zur Eindämmung', '(Maßnahmen werden umgehend eingeleitet.)',
      '4. Was Sie selbst tun können', '5. Ansprechpartner für Rückfragen', 'Datenschutzbeauftragter: Datenschutz Süd · dsb@sued.example · —',
      'Verantwortlicher: Jörg Groß · joerg@baeckerei.example · Inhaber', 'Mit freundlichen Grüßen', 'Jörg Groß',
    ]);
    page.set('currentEditor', { type: 'vorfall', id: 'vf-0001' });
    page.get('render')();
    assert.ok(page.document.getElementById('btnInfoDocx') && page.document.getElementById('btnInfoPdf'));
    page.document.querySelector('.step[data-schritt="4"]').click();
    page.document.getElementById('v_risiko').click();
    page.document.getElementById('btnVorfallSpeichern').click();
    await page.get('letzteSpeicherung');
    page.document.querySelector('.step[data-schritt="5"]').click();
    assert.equal(page.document.getElementById('btnInfoDocx'), null);
    assert.ok(page.document.getElementById('btnMeldungDocx'));
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).vorfaelle[0].art34_hohes_risiko, false);
    page.close();
  });

  it('are written from the screen on a read-only workstation, which saves nothing', async () => {
    const frisch = Date.now() - 5000;
    const sperre = JSON.stringify({ owner: 'Bert', clientId: 'fremd', since: frisch, beat: frisch });
    const host = fakeHost({ files: { ...datei({ firma: FIRMA, vorfaelle: [VORFALL] }), 'privanto-data.lock': sperre } });
    const page = await loadPage({ host, vendor: true, before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz/ds') });
    assert.equal(page.get('SYS_LOCK').readOnly, true);
    page.get('go')('vorfaelle');
    page.set('currentEditor', { type: 'vorfall', id: 'vf-0001' });
    page.get('render')();
    const massnahmen = page.document.getElementById('v_massn');
    massnahmen.value = 'Empfänger zur Löschung aufgefordert';
    massnahmen.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    for (const knopf of ['#btnMeldungDocx', '#btnMeldungPdf']) {
      page.document.getElementById('toast').textContent = '';
      page.document.querySelector(knopf).click();
      await bis(() => page.text('#toast') !== '' && !page.text('#toast').includes('exportiert'), `the notice of ${knopf}`);
      assert.equal(page.text('#toast'), 'Nur-Lese-Modus: Dokument geschrieben, Änderungen nicht gespeichert.', knopf);
    }
    const name = `exports/Meldung-Art33_vf-0001_${page.get('today')()}`;
    assert.ok(zeilenVon(libreOfficeText(host.files[`${name}.docx`])).some((z) => z.includes('Empfänger zur Löschung aufgefordert')), 'what was on screen');
    assert.ok(host.files[`${name}.pdf`]);
    assert.equal(host.calls.some((c) => c.cmd === 'save_db'), false);
    page.close();
  });

  it('ask for the reasons of a late notification and print them, and only then', async () => {
    const jetzt = Date.now();
    const vor = (stunden) => new Date(jetzt - stunden * 3600000).toISOString();
    const faelle = [
      ['in time', { entdeckt_am: vor(10), gemeldet_am: '' }, false],
      ['late, not notified', { entdeckt_am: vor(80), gemeldet_am: '' }, true],
      ['notified in time', { entdeckt_am: vor(100), gemeldet_am: vor(90) }, false],
      ['notified late', { entdeckt_am: vor(200), gemeldet_am: vor(100) }, true],
    ];
    for (const [was, zeiten, spaet] of faelle) {
      const v = { ...VORFALL, kenntnis_gf_am: '', ...zeiten };
      const page = await loadPage({ host: fakeHost({ files: datei({ firma: FIRMA, vorfaelle: [v] }) }), vendor: true });
      page.get('go')('vorfaelle');
      page.set('currentEditor', { type: 'vorfall', id: 'vf-0001' });
      page.get('render')();
      assert.equal(!!page.document.getElementById('v_verspaetung'), spaet, was);
      assert.equal(!!page.document.getElementById('vorfallVerspaetungHinweis'), spaet, was);
      if (spaet) {
        const gruende = page.document.getElementById('v_verspaetung');
        gruende.value = 'Der Vorfall wurde erst durch die Prüfung des Dienstleisters bestätigt.';
        gruende.dispatchEvent(new page.window.Event('input', { bubbles: true }));
        page.document.getElementById('btnMeldungDocx').click();
        await bis(() => page.db().audit_log.at(-1)?.action === 'Meldung Art. 33 exportiert', 'the notification to be written');
        await bis(() => !page.document.getElementById('vorfallVerspaetungHinweis'), 'the redraw after the export');
        assert.equal(page.db().vorfaelle[0].gruende_verspaetung, 'Der Vorfall wurde erst durch die Prüfung des Dienstleisters bestätigt.');
      }
      const zeilen = page.get('vorfallMeldungTeile')(page.get('db').vorfaelle[0], page.get('db').firma).join('');
      assert.equal(zeilen.includes('8. Gründe für die verspätete Meldung'), spaet, was);
      if (spaet) assert.ok(zeilen.includes('Der Vorfall wurde erst durch die Prüfung des Dienstleisters bestätigt.'), was);
      page.close();
    }
  });
});
