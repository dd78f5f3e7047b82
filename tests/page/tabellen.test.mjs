import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeZellen } from './dokumente-lesen.mjs';
import { datei, fakeHost, gespeichert, klick, loadPage } from './harness.mjs';

const ZWECK = `Lohnabrechnung für Beschäftigte mit Umlauten äöüß. ${'Sehr lange Beschreibung. '.repeat(80)}`.slice(0, 2000);
const DATEN = {
  firma: { name: 'Müller & Söhne GmbH' },
  avs: [{ id: 'av-0001', name: 'DATEV eG', status: 'aktiv' }],
  verarbeitungen: [
    { id: 'v-0001', nummer: '1', bezeichnung: '-Lohnbuchhaltung', status: 'aktiv', zweck: ZWECK, rechtsgrundlage_keys: ['art6_1b'], betroffene: ['Beschäftigte'], datenkategorien_keys: ['stammdaten'], av_ids: ['av-0001'], erstellt_am: '2026-03-01' },
    { id: 'v-0002', nummer: '2', bezeichnung: '=1+1', status: 'entwurf', zweck: '@SUM(A1)', erstellt_am: '2025-12-31' },
    { id: 'v-0003', bezeichnung: 'Alt', status: 'archiviert' },
  ],
};

// The columns of a read-back row by their header.
const alsSaetze = (reihen) => reihen.slice(1).filter((r) => r.some((z) => z.text)).map((r) => Object.fromEntries(reihen[0].map((k, i) => [k.text, r[i] || {}])));

describe('registers as spreadsheets', () => {
  it('exports the records so that Calc reads text as text, dates as dates and no formula', async () => {
    const host = fakeHost({ files: datei(DATEN) });
    const page = await loadPage({ host, vendor: true });
    page.get('go')('verarbeitungen');
    await klick(page, '#btnVvzXlsx');
    await klick(page, '#btnVvzCsv');
    const name = (endung) => Object.keys(host.files).find((n) => n.startsWith('exports/Verarbeitungsverzeichnis_Mueller_Soehne_GmbH_') && n.endsWith(endung));
    assert.ok(name('.xlsx') && name('.csv'), Object.keys(host.files).join());
    const csv = host.files[name('.csv')];
    assert.deepEqual([...csv.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'a byte order mark');
    assert.match(csv.toString('utf8'), /^\uFEFFID;Bezeichnung;Status;/);
    assert.ok(csv.toString('utf8').endsWith('\r\n'));
    const gelesen = [
      ['XLSX', alsSaetze(libreOfficeZellen(host.files[name('.xlsx')], 'register.xlsx'))],
      ['CSV', alsSaetze(libreOfficeZellen(csv, 'register.csv', 'CSV:59,34,76,1,,1031'))],
    ];
    for (const [art, saetze] of gelesen) {
      assert.equal(saetze.length, 2, `${art}: the archived record is left out`);
      const [lohn, formel] = saetze;
      assert.equal(lohn.Zweck.text, ZWECK, `${art}: 2,000 characters with umlauts`);
      assert.equal(lohn.Rechtsgrundlagen.text, 'Art. 6 Abs. 1 lit. b DSGVO — Vertragserfüllung / vorvertragliche Maßnahmen', art);
      assert.equal(lohn.Auftragsverarbeiter.text, 'DATEV eG', art);
      assert.equal(lohn['Erstellt am'].typ, 'date', `${art}: a date cell`);
      assert.equal(lohn['Erstellt am'].wert, '2026-03-01', art);
      // The CSV's date is shown in the reader's own format; the workbook carries TT.MM.JJJJ.
      if (art === 'XLSX') assert.equal(lohn['Erstellt am'].text, '01.03.2026');
      for (const zelle of [lohn.Bezeichnung, formel.Bezeichnung, formel.Zweck]) {
        assert.equal(zelle.formel, '', `${art}: ${zelle.text} is no formula`);
        assert.equal(zelle.typ, 'string', `${art}: ${zelle.text} is text`);
      }
      const wie = art === 'XLSX' ? '' : "'";
      assert.equal(lohn.Bezeichnung.text, `${wie}-Lohnbuchhaltung`, art);
      assert.equal(formel.Bezeichnung.text, `${wie}=1+1`, art);
    }
    const audit = gespeichert(page).audit_log.map((e) => e.action);
    assert.deepEqual(audit.filter((a) => a === 'Verarbeitungen als Tabelle exportiert').length, 2);
    page.close();
  });

  it('exports every register from its page, with labels instead of keys', async () => {
    const daten = {
      firma: { name: 'Muster AG' },
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Buchhaltung', erstellt_am: '2020-05-01', loeschregel_keys: ['lr_abrechnungsunterlagen'] }],
      avs: [{ id: 'av-0001', name: 'DATEV eG', status: 'prueflauf', rechtsgrundlage_key: 'geheimnistraeger', pruefdatum: '2026-02-03' }],
      risiko_register: [{ id: 'risk-0001', risiko_key: 'risk_ident', verarbeitung_id: 'v-0001', wahrscheinlichkeit: 3, auswirkung: 5, tom_keys: [] }],
      auskunftsanfragen: [{ id: 'ba-0001', eingegangen_am: '2026-01-31', absender: { name: '=Max Muster' }, art: 'berichtigung', status: 'in_bearbeitung', frist_bis: '2026-02-28' }],
      vorfaelle: [{ id: 'vf-0001', entdeckt_am: '2026-03-04T08:15', beschreibung: 'Fehlversand', ursache: 'phishing', status: 'entdeckt', anzahl_betroffene: 12, meldung_aufsicht: 'nicht_erforderlich' }],
      mitarbeiter: [{ id: 'ma-0001', vorname: 'Erika', name: 'Muster', eintritt_am: '2024-01-15', schulungsintervall_monate: 12, verpflichtung: { unterschrieben_am: '2024-01-15' } }],
      schulungen: [{ id: 'sch-0001', datum: '2025-06-02', thema: 'Grundschulung', teilnehmer_ids: ['ma-0001'] }],
    };
    const faelle = [
      ['adv', '#btnAvXlsx', 'AV-Verzeichnis', { Auftragsverarbeiter: 'DATEV eG', Status: 'In Prüfung', Rechtsgrundlage: /^Gesetzliche Dienstleistung durch Geheimnisträger/, Prüfdatum: ['date', '2026-02-03'] }],
      ['loeschkonzept', '#btnLoeschplanXlsx', 'Loeschplan', { Verarbeitung: 'Buchhaltung', Datenart: 'Abrechnungsunterlagen', 'Fristbeginn (Jahr)': ['float', '2020'], Löschverfahren: /\S/, Trigger: /\S/ }],
      ['risiko_tom', '#btnRisikenXlsx', 'Risiko-Register', { Risiko: 'Identitätsdiebstahl', Verarbeitung: 'Buchhaltung', 'Brutto': ['float', '15'], Kategorie: /\S/ }],
      ['auskunft', '#btnAnfragenXlsx', 'Betroffenenanfragen', { Absender: '=Max Muster', Recht: 'Berichtigung (Art. 16)', Status: 'In Bearbeitung', Frist: ['date', '2026-02-28'] }],
      ['vorfaelle', '#btnVorfaelleXlsx', 'Vorfaelle', { 'Entdeckt am': ['date', '2026-03-04'], Uhrzeit: '08:15', Ursache: 'Phishing / Social Engineering', Status: 'Entdeckt', 'Betroffene Personen': ['float', '12'], 'Meldung an die Aufsichtsbehörde (Art. 33)': 'nicht erforderlich' }],
      ['mitarbeiter', '#btnMitarbeiterXlsx', 'Mitarbeiter', { Name: 'Erika Muster', 'Letzte Schulung': ['date', '2025-06-02'], 'Thema der letzten Schulung': 'Grundschulung', 'Nächste Schulung fällig': ['date', '2026-06-02'], 'Verpflichtung unterschrieben': ['date', '2024-01-15'] }],
    ];
    const host = fakeHost({ files: datei(daten) });
    const page = await loadPage({ host, vendor: true });
    for (const [modul, knopf, stamm, erwartet] of faelle) {
      page.get('go')(modul);
      if (modul === 'risiko_tom') await klick(page, '[data-aktion="tom.tab"][data-tab="register"]');
      await klick(page, knopf);
      const name = Object.keys(host.files).find((n) => n.startsWith(`exports/${stamm}_Muster_AG_`) && n.endsWith('.xlsx'));
      assert.ok(name, `${stamm}: ${Object.keys(host.files).join()}`);
      const [zeile] = alsSaetze(libreOfficeZellen(host.files[name], `${stamm}.xlsx`));
      for (const [spalte, wert] of Object.entries(erwartet)) {
        const zelle = zeile[spalte];
        assert.ok(zelle, `${stamm}: column ${spalte}`);
        if (Array.isArray(wert)) assert.deepEqual([zelle.typ, zelle.wert], wert, `${stamm}: ${spalte}`);
        else if (wert instanceof RegExp) assert.match(zelle.text, wert, `${stamm}: ${spalte}`);
        else assert.equal(zelle.text, wert, `${stamm}: ${spalte}`);
        assert.equal(zelle.formel, '', `${stamm}: ${spalte} is no formula`);
      }
    }
    page.close();
  });

  it('writes an empty register as a sheet with its header only', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({}) }), vendor: true });
    const blatt = await page.get('tabelleVerarbeitungen')([]);
    const bytes = Buffer.from(await page.get('xlsxSchreiben')([blatt]));
    const reihen = libreOfficeZellen(bytes, 'leer.xlsx').filter((r) => r.some((z) => z.text));
    assert.equal(reihen.length, 1);
    assert.deepEqual(reihen[0].slice(0, 3).map((z) => z.text), ['ID', 'Bezeichnung', 'Status']);
    page.close();
  });

  it('fails honestly when the file cannot be written', async () => {
    const host = fakeHost({ files: datei(DATEN), fail: { write_export: 'Kein Speicherplatz' } });
    const page = await loadPage({ host, vendor: true });
    page.get('go')('verarbeitungen');
    await klick(page, '#btnVvzCsv');
    assert.match(page.text('#toast'), /^Export fehlgeschlagen: Kein Speicherplatz/);
    assert.equal(host.calls.filter((c) => c.cmd === 'save_db').length, 0, 'no audit entry');
    page.close();
  });
});
