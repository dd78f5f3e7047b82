import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText, pdfText, tabellenzeilen } from './dokumente-lesen.mjs';
import { bis, datei, eingeben, fakeHost, gespeichert, loadPage } from './harness.mjs';


async function seite(daten, { vendor = false, bestaetigen = true } = {}) {
  const page = await loadPage({ host: fakeHost({ files: datei(daten) }), vendor, antwort: bestaetigen ? 'ja' : 'abbrechen' });
  return page;
}

// A check made a month ago, which is not yet due again on whatever day the suite runs.
const vorEinemMonat = (() => {
  const d = new Date();
  d.setDate(1);
  d.setMonth(d.getMonth() - 1);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-01`;
})();
const zeilenIds = (page) => [...page.document.querySelectorAll('#avTabelle tbody tr')].map((tr) => tr.dataset.id);


describe('processor logic', () => {
  it('hands out ids above every number ever used or still linked', async () => {
    const faelle = [
      [{ avs: [] }, 'av-0001'],
      [{ avs: [{ id: 'av-0001' }, { id: 'av-0003' }, { id: 'av-b-hr' }] }, 'av-0004'],
      // A deleted processor still linked from a record keeps its number.
      [{ avs: [{ id: 'av-0003' }], verarbeitungen: [{ id: 'v-0001', av_ids: ['av-0004'] }] }, 'av-0005'],
    ];
    for (const [daten, erwartet] of faelle) {
      const page = await seite(daten);
      assert.equal(page.get('nextAvId')(), erwartet, JSON.stringify(daten));
      page.close();
    }
    // Deleting the newest and creating one never reissues its id, so no links are inherited.
    const page = await seite({ avs: [{ id: 'av-0001', name: 'Alt' }, { id: 'av-0002', name: 'Neu' }], verarbeitungen: [{ id: 'v-0001', av_ids: ['av-0002'] }] });
    await page.get('avLoeschen')('av-0002', 'frage');
    page.get('neuerAv')();
    await page.get('saveDb')();
    assert.deepEqual(page.json('advVerknuepftMitVerarbeitungen("av-0003")'), []);
    await page.get('avLoeschen')('av-0003', 'frage');
    page.get('neuerAv')();
    await page.get('saveDb')();
    assert.deepEqual(gespeichert(page).avs.map((a) => a.id), ['av-0001', 'av-0004']);
    assert.deepEqual(gespeichert(page).audit_log.map((e) => e.action), ['AV gelöscht: Neu', 'AV angelegt: av-0003', 'AV gelöscht: av-0003', 'AV angelegt: av-0004']);
    assert.deepEqual(gespeichert(page).verarbeitungen[0].av_ids, ['av-0002']);
    page.close();
  });

  it('sums up the check points and tells when a review is due', async () => {
    const page = await seite({});
    const punkte = page.json('ADV_PRUEFPUNKTE').map((pp) => pp.key);
    assert.equal(punkte.length, 22);
    const text = page.get('avPruefpunkteText');
    const mit = (fn) => ({ pruefpunkte: Object.fromEntries(punkte.map((key, i) => [key, fn(i)])) });
    assert.equal(text({}), '0% erfüllt (0/22)');
    assert.equal(text(mit(() => 'na')), '0% erfüllt (0/0, 22 n.a.)');
    assert.equal(text(mit((i) => (i < 11 ? 'ok' : i < 13 ? 'na' : i < 15 ? 'nicht_ok' : ''))), '55% erfüllt (11/20, 2 n.a.)');

    const faellig = page.get('avPruefungFaellig');
    const faelle = [
      ['', new Date(2026, 11, 15), true],
      ['2026-12-15', new Date(2026, 11, 15), false],
      ['2025-12-15', new Date(2026, 11, 15), false],
      ['2025-12-14', new Date(2026, 11, 15), true],
      // Twelve months before 29 February is 1 March of the year before, as on the dashboard.
      ['2027-03-01', new Date(2028, 1, 29), false],
      ['2027-02-28', new Date(2028, 1, 29), true],
    ];
    for (const [pruefdatum, jetzt, erwartet] of faelle) {
      assert.equal(faellig({ pruefdatum }, jetzt), erwartet, `${pruefdatum} at ${jetzt.toDateString()}`);
    }
    page.close();
  });

  it('writes every input back by its data-ak path without redrawing', async () => {
    const page = await seite({ avs: [{ id: 'av-0001', name: 'Cloud AG' }] });
    page.get('avOeffnen')('av-0001');
    const av = () => page.db().avs[0];
    eingeben(page, '[data-ak="name"]', 'Cloud AG & Co.');
    assert.equal(page.document.querySelector('#btnAvSpeichern') !== null, true);
    page.document.querySelector('[data-tab="vertrag"]').click();
    const stunden = eingeben(page, '[data-ak="meldepflicht_frist_h"]', '');
    assert.equal(av().meldepflicht_frist_h, 0);
    assert.equal(page.document.querySelector('[data-ak="meldepflicht_frist_h"]'), stunden, 'not redrawn');
    eingeben(page, '[data-ak="meldepflicht_frist_h"]', '500');
    assert.equal(av().meldepflicht_frist_h, 500);
    eingeben(page, '[data-ak="pruefpunkte.pp_dauer"]', 'ok', 'change');
    assert.deepEqual(av().pruefpunkte, { pp_dauer: 'ok' });
    page.document.querySelector('[data-tab="drittland"]').click();
    eingeben(page, '[data-ak="drittland"]', true, 'change');
    assert.equal(av().drittland, true);
    page.document.getElementById('btnSubAvNeu').click();
    eingeben(page, '[data-ak="sub_avs.0.land"]', 'USA');
    assert.deepEqual(av().sub_avs, [{ name: '', land: 'USA', taetigkeit: '' }]);
    page.document.querySelector('[data-tab="tom"]').click();
    eingeben(page, 'input[value="zutritt"]', true, 'change');
    eingeben(page, 'input[value="zugriff"]', true, 'change');
    eingeben(page, 'input[value="zutritt"]', false, 'change');
    assert.deepEqual(av().tom_zusicherungen, ['zugriff']);
    assert.equal(page.get('dirty'), true);
    assert.equal(page.host.files['privanto-data.json'], datei({ avs: [{ id: 'av-0001', name: 'Cloud AG' }] })['privanto-data.json'], 'nothing saved yet');
    page.document.getElementById('btnAvSpeichern').click();
    await page.get('letzteSpeicherung');
    assert.equal(gespeichert(page).avs[0].name, 'Cloud AG & Co.');
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'AV geändert: Cloud AG & Co.');
    page.close();
  });
});

describe('processor register', () => {
  const bestand = {
    firma: { name: 'Muster GmbH' },
    avs: [
      { id: 'av-0001', name: 'Steuerbüro Klein', anschrift: 'Weg 1, Berlin', status: 'aktiv', pruefdatum: vorEinemMonat, tom_zusicherungen: ['zutritt', 'zugriff'] },
      { id: 'av-0002', name: 'Cloud Inc.', anschrift: 'Seattle', status: 'prueflauf', drittland: true, drittland_laender: 'USA', notiz: 'SCC unterzeichnet' },
      { id: 'av-0003', name: '', status: 'beendet', vertrags_von: '2020-01-01', vertrags_bis: '2024-12-31' },
    ],
    verarbeitungen: [
      { id: 'v-0001', bezeichnung: 'Lohn', av_ids: ['av-0001'] },
      { id: 'v-0002', bezeichnung: 'Shop', av_ids: ['av-0002', 'av-0001'] },
      { id: 'v-0003', bezeichnung: 'Alt', av_ids: ['av-0099'] },
      { id: 'v-0004', bezeichnung: 'Ohne' },
    ],
  };

  it('shows the figures and rows, filters by text and status, and keeps links of a deleted processor', async () => {
    const page = await seite(bestand);
    page.get('go')('adv');
    const kacheln = [...page.document.querySelectorAll('.tile')].map((t) => [t.querySelector('.tile-title').textContent, t.querySelector('.tile-value').textContent]);
    // A link to a processor that no longer exists still counts as a record with a processor.
    assert.deepEqual(kacheln, [['AV-Verträge', '3'], ['Drittland', '1'], ['Prüfung fällig', '2'], ['VVZ-Verknüpfungen', '3']]);
    const zeile = page.document.querySelector('tr[data-id="av-0002"]').cells;
    assert.deepEqual([...zeile].slice(1, 7).map((td) => td.textContent), ['Cloud Inc.Seattle', '—', 'Ja (USA)', '—', '1 VVZ', '—']);
    assert.deepEqual([...page.document.querySelector('tr[data-id="av-0001"]').cells].slice(4, 6).map((td) => td.textContent), ['2 TOM', '2 VVZ']);
    assert.deepEqual([...page.document.querySelector('tr[data-id="av-0003"]').cells].slice(1, 3).map((td) => td.textContent), ['(ohne Name)', '01.01.2020 bis 31.12.2024']);

    const suche = page.document.getElementById('avSuche');
    suche.focus();
    eingeben(page, '#avSuche', 'scc');
    assert.deepEqual(zeilenIds(page), ['av-0002']);
    assert.ok(suche.isConnected && page.document.activeElement === suche, 'the field stays with its focus');
    eingeben(page, '#avSuche', '');
    eingeben(page, '#avStatus', 'beendet', 'change');
    assert.deepEqual(zeilenIds(page), ['av-0003']);
    eingeben(page, '#avSuche', 'klein');
    assert.equal(page.text('#avTabelle'), 'Kein Treffer im Filter' + 'Filter anpassen oder neuen AV anlegen.');
    eingeben(page, '#avSuche', '');
    eingeben(page, '#avStatus', '', 'change');

    page.antworten('ja');
    page.document.querySelector('[data-del="av-0001"]').click();
    await bis(() => page.fragen.length === 1 && !page.document.getElementById('bestaetigenDialog'), 'the question');
    await page.get('letzteSpeicherung');
    assert.equal(page.fragen[0], 'AV "Steuerbüro Klein" wirklich löschen? Verknüpfungen in Verarbeitungen bleiben als IDs bestehen, werden aber leer angezeigt.');
    const danach = gespeichert(page);
    assert.deepEqual(danach.avs.map((a) => a.id), ['av-0002', 'av-0003']);
    assert.deepEqual(danach.verarbeitungen[0].av_ids, ['av-0001']);
    assert.equal(danach.audit_log.at(-1).action, 'AV gelöscht: Steuerbüro Klein');
    assert.equal(page.text('.tile:nth-child(4) .tile-value'), '3');
    page.close();
  });

  it('opens a row on its basic data, links a record and marks it checked without any e-mail', async () => {
    const page = await seite(bestand);
    page.get('go')('adv');
    page.set('avEditorTab', 'verknuepfungen');
    page.document.querySelector('tr[data-id="av-0002"] td').click();
    assert.equal(page.document.querySelector('.tab.active').dataset.tab, 'grunddaten');
    assert.equal(page.text('.editor-head h2'), 'Cloud Inc. prueflauf');
    assert.equal(page.document.querySelector('.editor-head .tag').className, 'tag orange');
    assert.ok(page.document.querySelector('.card h3 #kiaAnkerAv'));
    page.document.querySelector('[data-tab="verknuepfungen"]').click();
    assert.match(page.text('#content'), /Diese AV wird genutzt in 1 Verarbeitung\(en\)/);
    // Without a chosen record nothing happens.
    page.document.getElementById('btnAvVerknuepfen').click();
    await page.get('letzteSpeicherung');
    assert.equal(page.host.calls.filter((c) => c.cmd === 'save_db').length, 0);
    assert.deepEqual([...page.document.querySelectorAll('#avVvzWahl option')].map((o) => o.value), ['', 'v-0001', 'v-0003', 'v-0004']);
    eingeben(page, '#avVvzWahl', 'v-0004', 'change');
    page.document.getElementById('btnAvVerknuepfen').click();
    await page.get('letzteSpeicherung');
    assert.deepEqual(gespeichert(page).verarbeitungen[3].av_ids, ['av-0002']);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'AV av-0002 verknüpft mit Verarbeitung v-0004');
    assert.match(page.text('#content'), /Diese AV wird genutzt in 2 Verarbeitung\(en\)/);

    page.document.getElementById('btnAvGeprueft').click();
    await page.get('letzteSpeicherung');
    const av = gespeichert(page).avs[1];
    assert.deepEqual([av.pruefdatum, av.pruefer], [page.get('today')(), '']);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'AV geprüft: Cloud Inc.');

    page.get('avOeffnen')('av-0404');
    assert.equal(page.text('#content .card p'), 'AV nicht gefunden.');
    page.document.getElementById('btnAvZurueck').click();
    assert.equal(page.get('currentEditor'), null);
    page.close();
  });
});

describe('processor documents', () => {
  const daten = {
    firma: { name: 'Müller & Söhne GmbH' },
    avs: [
      {
        id: 'av-0001', name: 'Cloud Inc.', anschrift: '1 Main St, Seattle', ust_id: 'US123', kontakt_email: 'dpo@cloud.example', kontakt_telefon: '+1 555',
        rechtsgrundlage_key: 'av_28', vertrags_von: '2025-01-01', drittland: true, drittland_laender: 'USA', drittland_grundlage_key: 'eu_std_46',
        sub_avs: [{ name: 'Hoster LLC', land: 'USA', taetigkeit: 'Rechenzentrum' }, { name: 'Mail GmbH', land: 'DE', taetigkeit: '' }],
        tom_zusicherungen: ['zutritt', 'quantensicher'], pruefpunkte: { pp_gegenstand: 'ok', pp_dauer: 'nicht_ok', pp_poenale: 'na' },
        pruefdatum: '2026-11-30', pruefer: 'dsb@kanzlei.de', meldepflicht_frist_h: 24, notiz: 'Jährlich prüfen', status: 'aktiv',
      },
      { id: 'av-0002', name: '', rechtsgrundlage_key: 'unbekannt' },
    ],
    verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Webshop', zweck: 'Bestellungen', av_ids: ['av-0001'] }],
  };

  it('writes the register with every processor, readable in LibreOffice, and its PDF twin', async () => {
    const page = await seite(daten, { vendor: true });
    await page.get('exportAvListe')();
    const name = `exports/AV-Verzeichnis_Mueller_Soehne_GmbH_${page.get('today')()}`;
    const zeilen = libreOfficeText(page.host.files[`${name}.docx`]).split('\n').map((z) => z.trim()).filter(Boolean);
    const erwartet = [
      'Auftragsverarbeiter-Verzeichnis nach Art. 28 DSGVO', 'Müller & Söhne GmbH',
      'Übersicht', 'Nr. | Auftragsverarbeiter | Vertrag | Drittland | Prüfdatum',
      '1 | Cloud Inc. | 01.01.2025 bis unbefristet | Ja — USA | 30.11.2026', '2 | av-0002 | — bis unbefristet | Nein | —',
      '1. Cloud Inc.', 'ID: av-0001', 'Anschrift: 1 Main St, Seattle', 'USt-IdNr: US123', 'Kontakt: dpo@cloud.example · +1 555',
      'Rechtsgrundlage: Auftragsverarbeitung nach Art. 28 DSGVO', 'Vertrag: 01.01.2025 bis unbefristet',
      'Drittland: Ja — USA (Grundlage: EU-Standardvertragsklauseln 2021/914 (Art. 46 DSGVO))',
      'Sub-AVs: Hoster LLC (USA), Mail GmbH (DE)', 'TOM-Zusicherungen: Zutrittskontrolle zu Systemen; quantensicher',
      'Prüfdatum: 30.11.2026', 'Notiz: Jährlich prüfen',
      '2. av-0002', 'ID: av-0002', 'Anschrift: —', 'USt-IdNr: —', 'Kontakt: ·', 'Rechtsgrundlage: —', 'Vertrag: — bis unbefristet',
      'Drittland: Nein', 'Sub-AVs: keine', 'TOM-Zusicherungen: —', 'Prüfdatum: —', 'Notiz: —',
    ];
    assert.deepEqual(zeilen.filter((z) => !z.startsWith('Stand: ')), erwartet);
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'AV-Verzeichnis exportiert');

    await page.get('alsPdf')(page.get('exportAvListe'));
    const pdf = pdfText(page.host.files[`${name}.pdf`]).text;
    for (const text of [/Auftragsverarbeiter-Verzeichnis nach Art\. 28 DSGVO/, /Sub-AVs +Hoster LLC \(USA\), Mail GmbH \(DE\)/, /2\. av-0002/]) assert.match(pdf, text);
    assert.equal(page.get('window.__exportFormat'), null);
    page.close();
  });

  it('writes the report of one processor with all sections', async () => {
    const page = await seite(daten, { vendor: true });
    await page.get('exportAvBericht')(page.get('db').avs[0]);
    const name = `exports/AV-Bericht_Cloud_Inc_${page.get('today')()}`;
    const text = libreOfficeText(page.host.files[`${name}.docx`]);
    const zeilen = text.split('\n').map((z) => z.trim()).filter(Boolean);
    for (const zeile of [
      'AV-Bericht nach Art. 28 DSGVO', 'Auftragsverarbeiter: Cloud Inc.', 'Kontakt: dpo@cloud.example · +1 555', 'Status: aktiv',
      'Rechtsgrundlage der Datenweitergabe: Auftragsverarbeitung nach Art. 28 DSGVO', 'Vertragsende: unbefristet', 'Meldepflicht Vorfälle: 24 Stunden',
      'Prüfpunkt | Rechtsbezug | Stand', 'Gibt es eine Regelung zum Gegenstand des Vertrages? | Art. 4 Nr. 2 und Art. 28 DSGVO | OK',
      'Sind Beginn und Ende des Auftrages im Vertrag geregelt? | — | Nicht OK', 'Ist der Verwendungszweck im Vertrag geregelt? | — | offen',
      'Pönale geregelt? | — | n.a.', '• Zutrittskontrolle zu Systemen', '• quantensicher',
      'Ja — Länder: USA · Rechtsgrundlage: EU-Standardvertragsklauseln 2021/914 (Art. 46 DSGVO)',
      'Unterauftragnehmer | Land | Tätigkeit', 'Hoster LLC | USA | Rechenzentrum', 'Mail GmbH | DE | —', '• Webshop — Zweck: Bestellungen', 'Interne Notiz', 'Jährlich prüfen',
    ]) assert.ok(zeilen.includes(zeile), zeile);
    assert.equal(zeilen.filter((z) => z.startsWith('•')).length, 2 + 1, 'two assurances and one record as a list');
    assert.equal(zeilen.filter((z) => / \| (OK|Nicht OK|offen|n\.a\.)$/.test(z)).length, 22, 'every check point a row');
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'AV-Bericht exportiert');

    // A record from before the incident deadline existed, without note, links or assurances.
    await page.get('alsPdf')(() => page.get('exportAvBericht')(page.get('db').avs[1]));
    const pdf = pdfText(page.host.files[`exports/AV-Bericht_av-0002_${page.get('today')()}.pdf`]).text;
    for (const zeile of ['Meldepflicht Vorfälle: —', 'Keine TOM-Zusicherungen im Vertrag aufgeführt.', 'Keine Sub-AVs eingesetzt.',
      'Aktuell keine Verarbeitung im VVZ mit diesem AV verknüpft.', 'Rechtsgrundlage der Datenweitergabe: —']) assert.ok(tabellenzeilen(pdf).includes(zeile), zeile);
    assert.ok(!pdf.includes('Interne Notiz'));
    page.close();
  });

  it('refuses without a company or processors and writes nothing', async () => {
    const faelle = [
      [{ avs: daten.avs }, 'exportAvListe', 'Bitte zuerst Firma-Stammdaten setzen.'],
      [{ firma: daten.firma }, 'exportAvListe', 'Keine AVs vorhanden.'],
      [{ avs: daten.avs }, 'exportAvBericht', 'Bitte zuerst Firma-Stammdaten setzen.'],
    ];
    for (const [bestand, fn, meldung] of faelle) {
      const page = await seite(bestand, { vendor: true });
      await page.get(fn)(page.get('db').avs[0]);
      assert.equal(page.text('#toast'), meldung);
      assert.deepEqual(Object.keys(page.host.files).filter((n) => n.startsWith('exports/')), []);
      page.close();
    }
    const page = await seite({ firma: daten.firma });
    page.get('go')('adv');
    assert.equal(page.document.getElementById('btnAvDocx').disabled, true);
    assert.equal(page.document.getElementById('btnAvPdf').disabled, true);
    page.close();
  });
});
