import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { datei, fakeHost, loadPage } from './harness.mjs';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';

const seite = (daten = {}, opt = {}) => loadPage({ host: fakeHost({ files: datei(daten), fail: opt.fail || {} }), vendor: opt.vendor || false });

// Measures rated so that the maturity is exactly `pct`: 50 rated, 3 not applicable.
function toms(katalog, pct) {
  if (pct === null) return Object.fromEntries(katalog.map((k) => [k, { status: 'na' }]));
  const voll = Math.floor(pct / 2);
  return Object.fromEntries(katalog.map((k, i) => [k, { status: i >= 50 ? 'na' : i < voll ? 'vollstaendig' : i === voll && pct % 2 ? 'teilweise' : 'nicht' }]));
}

const zehn = Array.from({ length: 10 }, (_, i) => ({ id: `ma-${i}`, name: `M${i}`, aktiv: true }));
const anfrage = (beantwortet) => ({ id: 'ba-0001', eingegangen_am: '2025-03-01', beantwortet_am: beantwortet, art: 'auskunft', status: beantwortet ? 'beantwortet' : 'neu' });
const schulung = (n) => ({ id: 'sch-0001', datum: '2025-05-05', thema: 'Grundlagen', teilnehmer_ids: zehn.slice(0, n).map((m) => m.id) });

describe('annual report findings', () => {
  it('derives each finding from its condition and orders them by severity', async () => {
    const probe = await seite();
    const katalog = probe.json('TOM_KATALOG').map((m) => m.key);
    const heute = probe.get('today')();
    const vorTagen = (n) => probe.get('addDaysIso')(heute, -n);
    probe.close();
    const thema = (befunde, t) => befunde.filter((b) => b.thema === t).map((b) => [b.schwere, b.befund]);
    const faelle = [
      ['30 days', { auskunftsanfragen: [anfrage('2025-03-31')] }, 'Bearbeitungsdauer', [['mittel', 'Die durchschnittliche Bearbeitungsdauer beträgt 30 Tage und liegt nahe an der Monatsfrist.']]],
      ['31 days', { auskunftsanfragen: [anfrage('2025-04-01')] }, 'Bearbeitungsdauer', [['hoch', 'Die durchschnittliche Bearbeitungsdauer beträgt 31 Tage und überschreitet die Monatsfrist.']]],
      ['21 days', { auskunftsanfragen: [anfrage('2025-03-22')] }, 'Bearbeitungsdauer', []],
      ['an answer date that cannot be read is left out', { auskunftsanfragen: [anfrage('2025-04-01'), { ...anfrage('irgendwann'), id: 'ba-0002' }] }, 'Bearbeitungsdauer',
        [['hoch', 'Die durchschnittliche Bearbeitungsdauer beträgt 31 Tage und überschreitet die Monatsfrist.']]],
      ['one open request', { auskunftsanfragen: [anfrage('')] }, 'Betroffenenanfragen', [['hoch', '1 von 1 Anfrage ist nicht als beantwortet dokumentiert.']]],
      ['8 of 10 trained', { mitarbeiter: zehn, schulungen: [schulung(8)] }, 'Schulungsquote', []],
      ['7 of 10 trained', { mitarbeiter: zehn, schulungen: [schulung(7)] }, 'Schulungsquote', [['mittel', '7 Teilnahmen bei 10 aktiven Beschäftigten.']]],
      ['no training', {}, 'Schulung', [['hoch', 'Im Berichtsjahr ist keine Datenschutzschulung dokumentiert.']]],
      ['measures 59 %', { toms: toms(katalog, 59) }, 'TOM-Reifegrad', [['hoch', 'Der Umsetzungsgrad der technischen und organisatorischen Maßnahmen liegt bei 59 Prozent.']]],
      ['measures 60 %', { toms: toms(katalog, 60) }, 'TOM-Reifegrad', [['mittel', 'Der Umsetzungsgrad der technischen und organisatorischen Maßnahmen liegt bei 60 Prozent.']]],
      ['measures 79 %', { toms: toms(katalog, 79) }, 'TOM-Reifegrad', [['mittel', 'Der Umsetzungsgrad der technischen und organisatorischen Maßnahmen liegt bei 79 Prozent.']]],
      ['measures 80 %', { toms: toms(katalog, 80) }, 'TOM-Reifegrad', []],
      ['measures not computable', { toms: toms(katalog, null) }, 'TOM-Reifegrad', []],
      ['no check date', {}, 'Wirksamkeitsprüfung', [['mittel', 'Es ist keine Überprüfung des Datenschutzmanagements dokumentiert.']]],
      ['check 366 days ago', { selbstcheck: { antworten: {}, letzte_pruefung: vorTagen(366) } }, 'Wirksamkeitsprüfung', [['mittel', 'Die letzte dokumentierte Überprüfung liegt 366 Tage zurück.']]],
      ['check 365 days ago', { selbstcheck: { antworten: {}, letzte_pruefung: vorTagen(365) } }, 'Wirksamkeitsprüfung', []],
      ['marked for an assessment without one', { verarbeitungen: [{ id: 'v-1', status: 'aktiv', dsfa_erforderlich: 'ja', loeschregel_keys: ['x'] }], avs: [{ id: 'av-1' }] }, 'Folgenabschätzung',
        [['hoch', '1 Verarbeitung ist als DSFA-pflichtig markiert, ohne dass eine DSFA vorliegt.']]],
      ['assessment present', { verarbeitungen: [{ id: 'v-1', status: 'aktiv', dsfa_erforderlich: true }], dsfa: [{ id: 'dsfa-0001', verarbeitung_id: 'v-1' }] }, 'Folgenabschätzung', []],
      ['no processors', { verarbeitungen: [{ id: 'v-1', status: 'aktiv' }, { id: 'v-2', status: 'aktiv' }] }, 'Auftragsverarbeitung', [['mittel', 'Es sind keine Auftragsverarbeiter erfasst.']]],
      ['no deletion rules', { verarbeitungen: [{ id: 'v-1', status: 'aktiv' }, { id: 'v-2', status: 'aktiv' }] }, 'Löschkonzept', [['mittel', '2 aktive Verarbeitungen ohne zugeordnete Löschregel.']]],
    ];
    for (const [was, daten, t, erwartet] of faelle) {
      const page = await seite(daten);
      const befunde = page.json('jahresberichtFeststellungen(jahresberichtDaten(2025))');
      assert.deepEqual(thema(befunde, t), erwartet, was);
      const schwere = befunde.map((b) => ['hoch', 'mittel', 'niedrig'].indexOf(b.schwere));
      assert.deepEqual(schwere, [...schwere].sort((a, b) => a - b), `${was}: ordered by severity`);
      page.close();
    }
    // Nothing answered: findings 5 and 6, and the maturity tile says so.
    const leer = await seite();
    const befunde = leer.json('jahresberichtFeststellungen(jahresberichtDaten(2025))');
    assert.deepEqual(thema(befunde, 'Reifegrad'), [['hoch', 'Der Selbstcheck weist einen Reifegrad von 0 Prozent aus.'], ['niedrig', '48 Frage(n) im Selbstcheck sind unbeantwortet.']]);
    leer.window.eval("window._berTab = 'jahresbericht'; window._berJahr = '2025'; currentModule = 'berichte'; render()");
    assert.match(leer.text('#jbKacheln'), /Selbstcheck-Reifegrad—noch nichts erfasst/);
    assert.match(leer.text('#jbKacheln'), /Mitarbeiter aktiv00 verpflichtet · 0 geschult/);
    leer.close();
  });

  it('words the development and picks the comparison report', async () => {
    const page = await seite({ jahresberichte: [{ jahr: 2025, erstellt_am: '2026-01-10', anfragen: 5 }, { jahr: 2024, erstellt_am: '2025-01-10' }, { jahr: 2025, erstellt_am: '2026-02-01', anfragen: 9 }, { jahr: 2027 }] });
    const delta = page.get('jbDelta');
    for (const [neu, alt, prozent, besser, text] of [
      [5, 5, false, null, 'unverändert (Vorjahr 5)'], [62, 60, true, true, '+2 Prozentpunkte (Vorjahr 60 %) — Verbesserung'], [40, 40, true, null, 'unverändert (Vorjahr 40 %)'],
      [3, 5, false, false, '-2 (Vorjahr 5) — Verbesserung'], [7, 5, false, false, '+2 (Vorjahr 5) — Verschlechterung'],
      [null, 5, true, true, 'kein Vorjahreswert'], [5, null, false, null, 'kein Vorjahreswert'], [5, undefined, false, null, 'kein Vorjahreswert'],
    ]) assert.equal(delta(neu, alt, prozent, besser), text, `${neu} / ${alt}`);
    const vorjahr = page.get('jahresberichtVorjahr');
    assert.equal(vorjahr(2026).erstellt_am, '2026-01-10', 'the first stored of the latest earlier year');
    assert.equal(vorjahr(2025).jahr, 2024);
    assert.equal(vorjahr(2024), null, 'later years only: no comparison');
    page.close();
  });
});

describe('annual report export', () => {
  const firma = { name: 'Müller & Söhne GmbH', anschrift: { strasse: 'Markt 1', plz: '50667', ort: 'Köln' }, verantwortlicher: { name: 'Vera Chefin', funktion: 'Geschäftsführerin' }, dsb: { name: 'Dana DSB', email: 'dsb@ms.de' } };

  it('writes the document and keeps exactly one snapshot per written file', async () => {
    const daten = {
      firma, verarbeitungen: [{ id: 'v-1', status: 'aktiv', loeschregel_keys: ['r'] }], avs: [{ id: 'av-1' }],
      auskunftsanfragen: [anfrage('')], vorfaelle: [{ id: 'vf-0001', entdeckt_am: '2026-03-03', art: 'Fehlversand', meldung_aufsicht: 'nein' }],
      jahresberichte: [{ jahr: 2025, erstellt_am: '2026-01-05', verarb: 1, anfragen: 0, vorfaelle: 2, schulungen: 0, reifegrad_pct: 0, tom_pct: 0 }],
    };
    const page = await seite({ ...daten, auskunftsanfragen: [{ ...anfrage(''), eingegangen_am: '2026-02-01' }] }, { vendor: true });
    const name = 'exports/Datenschutzbericht_2026_Mueller_Soehne_GmbH';
    assert.equal(await page.get('exportJahresbericht')(2026), true);
    assert.equal(page.db().jahresberichte.length, 2);
    assert.deepEqual(page.db().jahresberichte[1], { jahr: 2026, erstellt_am: page.get('today')(), verarb: 1, dsfa: 0, anfragen: 1, vorfaelle: 1, schulungen: 0, ma_aktiv: 0, reifegrad_pct: 0, tom_pct: 0 });
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'Jahresbericht 2026 exportiert');
    const zeilen = libreOfficeText(page.host.files[`${name}.docx`]).split('\n').map((z) => z.trim()).filter(Boolean);
    for (const kopf of ['Datenschutzbericht 2026', '1. Allgemeines', '2. Tätigkeit der oder des Datenschutzbeauftragten (Art. 39 DSGVO)', '3. Kennzahlen im Überblick',
      '4. Entwicklung gegenüber dem Vorjahr', '5. Selbstcheck-Reifegrad', '6. Betroffenenanfragen im Berichtsjahr', '7. Vorfälle im Berichtsjahr', '8. Schulungen im Berichtsjahr',
      '9. Feststellungen und Empfehlungen', '10. Ausblick', 'Erstellt mit Kalvera Privanto v2026.4.5']) assert.ok(zeilen.includes(kopf), kopf);
    assert.ok(zeilen.includes('Vergleichsgrundlage ist der Bericht für 2025, erstellt am 05.01.2026.'));
    assert.ok(zeilen.includes('Vorfälle: 1 — -1 (Vorjahr 2) — Verbesserung'));
    // The incidents of the year as a table with a header row.
    const vorfall = zeilen.indexOf('Entdeckt | Vorfall | Meldung nach Art. 33 | Benachrichtigung nach Art. 34');
    assert.ok(vorfall > 0);
    assert.equal(zeilen[vorfall + 1], '03.03.2026 | Fehlversand | nein | noch offen');
    assert.ok(zeilen.includes('Für das kommende Berichtsjahr werden vorrangig die folgenden Handlungsfelder bearbeitet:'));
    assert.ok(zeilen.includes('Nachrangig, aber im Jahresverlauf einzuplanen:'));
    assert.ok(!zeilen.some((z) => z.startsWith('• Reifegrad: Selbstcheck vollständig')), 'low findings stay out of the outlook');
    assert.match(zeilen.join('\n'), /Ort, Datum: Köln, \d\d\.\d\d\.\d{4}\nDana DSB \| {2}\| Vera Chefin/);

    await page.get('alsPdf')(() => page.get('exportJahresbericht')(2026));
    assert.equal(page.db().jahresberichte.length, 3, 'every export adds a snapshot');
    const pdf = pdfText(page.host.files[`${name}.pdf`]).text;
    assert.match(pdf, /10\. Ausblick/);
    assert.match(pdf, /Müller & Söhne GmbH/);
    page.close();

    // A file that could not be written leaves no snapshot behind.
    const fehler = await seite(daten, { vendor: true, fail: { write_export: 'Permission denied (os error 13)' } });
    assert.equal(await fehler.get('exportJahresbericht')(2026), false);
    assert.equal(fehler.text('#toast'), 'Export fehlgeschlagen: Permission denied (os error 13)');
    assert.equal(fehler.db().jahresberichte.length, 1);
    await fehler.get('saveDb')('danach');
    assert.equal(JSON.parse(fehler.host.files['privanto-data.json']).jahresberichte.length, 1);
    fehler.close();

    // A written file whose audit save fails is written: the notice says both, and the snapshot
    // and the entry wait for the next save.
    for (const pdf of [false, true]) {
      const ohneSpeichern = await seite(daten, { vendor: true, fail: { save_db: 'Operation not permitted (os error 1)' } });
      const schreiben = () => ohneSpeichern.get('exportJahresbericht')(2026);
      assert.equal(await (pdf ? ohneSpeichern.get('alsPdf')(schreiben) : schreiben()), true, `pdf: ${pdf}`);
      const datei = `${name}.${pdf ? 'pdf' : 'docx'}`;
      assert.ok(ohneSpeichern.host.files[datei], datei);
      assert.equal(ohneSpeichern.text('#toast'), `Dokument geschrieben: ${datei.slice('exports/'.length)}. Der Protokolleintrag konnte nicht gespeichert werden: Operation not permitted (os error 1)`);
      assert.ok(ohneSpeichern.document.getElementById('toast').classList.contains('warn'));
      assert.equal(ohneSpeichern.db().jahresberichte.length, 2);
      assert.match(ohneSpeichern.db().audit_log.at(-1).action, /^Jahresbericht 2026 exportiert/);
      assert.equal(ohneSpeichern.get('dirty'), true);
      assert.equal(ohneSpeichern.document.getElementById('ungespeichert').hidden, false);
      delete ohneSpeichern.host.fail.save_db;
      await ohneSpeichern.get('saveDb')('danach');
      const gespeichert = JSON.parse(ohneSpeichern.host.files['privanto-data.json']);
      assert.equal(gespeichert.jahresberichte.length, 2);
      assert.ok(gespeichert.audit_log.some((e) => e.action.startsWith('Jahresbericht 2026 exportiert')));
      ohneSpeichern.close();
    }
  });
});
