import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { datei, fakeHost, loadPage, ruhe } from './harness.mjs';

const seite = (daten = {}) => loadPage({ host: fakeHost({ files: datei(daten) }) });
const ids = (von, bis) => Array.from({ length: bis - von + 1 }, (_, i) => `sc-${String(von + i).padStart(2, '0')}`);
const antworten = (...gruppen) => Object.fromEntries(gruppen.flatMap(([von, bis, wert]) => ids(von, bis).map((id) => [id, wert])));

function selbstcheckTab(page) {
  page.window.eval("window._berTab = 'selbstcheck'; currentModule = 'berichte'; currentEditor = null; render()");
}

describe('self-check maturity', () => {
  it('scores the rated answers, leaves N/A out and counts the unanswered', async () => {
    const faelle = [
      ['all N/A', antworten([1, 48, 'na']), { score: 0, max: 0, pct: 0, offen: 0 }, 'red', '0.0 von 0 bewerteten Fragen'],
      ['one yes, one partly', antworten([1, 1, 'ja'], [2, 2, 'teilweise']), { score: 1.5, max: 2, pct: 75, offen: 46 }, 'yellow', '1.5 von 2 bewerteten Fragen'],
      ['three yes, three no', antworten([1, 3, 'ja'], [4, 6, 'nein']), { score: 3, max: 6, pct: 50, offen: 42 }, 'yellow', '3.0 von 6'],
      ['eight yes, two no', antworten([1, 8, 'ja'], [9, 10, 'nein']), { score: 8, max: 10, pct: 80, offen: 38 }, 'green', '8.0 von 10'],
      ['an unknown answer scores 0', antworten([1, 1, 'ja'], [2, 2, 'vielleicht']), { score: 1, max: 2, pct: 50, offen: 46 }, 'yellow', '1.0 von 2'],
      ['nothing answered', {}, { score: 0, max: 0, pct: 0, offen: 48 }, 'red', '48 von 48 Fragen unbeantwortet'],
    ];
    for (const [was, gegeben, erwartet, farbe, text] of faelle) {
      const page = await seite({ selbstcheck: { antworten: gegeben, letzte_pruefung: '', notiz: '' } });
      assert.deepEqual(page.json('selbstcheckReifegrad()'), erwartet, was);
      selbstcheckTab(page);
      assert.ok(page.document.getElementById('scProzent').classList.contains(farbe), `${was}: ${farbe}`);
      assert.ok(page.text('#scUebersicht').includes(text), `${was}: ${page.text('#scUebersicht')}`);
      page.close();
    }
  });

  it('saves each answer, highlights it and lists the gaps with their module', async () => {
    const page = await seite();
    selbstcheckTab(page);
    assert.equal(page.document.querySelectorAll('.sc-frage').length, 48);
    page.document.querySelector('[data-frage="sc-11"][data-wert="nein"]').click();
    await page.get('letzteSpeicherung');
    page.document.querySelector('[data-frage="sc-44"][data-wert="teilweise"]').click();
    await page.get('letzteSpeicherung');
    page.document.querySelector('[data-frage="sc-44"][data-wert="ja"]').click();
    await page.get('letzteSpeicherung');
    const gespeichert = JSON.parse(page.host.files['privanto-data.json']);
    assert.deepEqual(gespeichert.selbstcheck.antworten, { 'sc-11': 'nein', 'sc-44': 'ja' });
    assert.deepEqual(gespeichert.audit_log.map((e) => e.action), ['Selbstcheck: sc-11=nein', 'Selbstcheck: sc-44=teilweise', 'Selbstcheck: sc-44=ja']);
    assert.ok(page.document.querySelector('[data-frage="sc-44"][data-wert="ja"]').classList.contains('sc-ja'));
    assert.ok(!page.document.querySelector('[data-frage="sc-44"][data-wert="teilweise"]').classList.contains('sc-teilweise'));
    assert.match(page.text('#scEmpfehlungen'), /^HandlungsempfehlungenKlare Lücken \(1\)Haben Sie ein Verzeichnis Ihrer Verarbeitungstätigkeiten gem\. Art\. 30 DSGVO\? → Modul Verarbeitungsverzeichnis$/);
    page.document.getElementById('btnScAbschliessen').click();
    await page.get('letzteSpeicherung');
    assert.equal(page.db().selbstcheck.letzte_pruefung, page.get('today')());
    assert.equal(page.db().audit_log.at(-1).action, 'Selbstcheck abgeschlossen: Reifegrad 50 %');
    assert.equal(page.db().selbstcheck.historie.length, 0, 'closing takes no snapshot');
    page.close();
  });
});

describe('self-check history', () => {
  const snapshot = (datum, gesamt, sections = {}) => ({ datum, score_gesamt: gesamt, section_scores: sections, offene_findings: 40, beantwortete: 8 });

  it('refuses without answers, keeps the last 60 and resets on request', async () => {
    const page = await seite();
    selbstcheckTab(page);
    page.document.getElementById('btnScArchivieren').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Keine Antworten vorhanden — nichts zu archivieren.');
    assert.equal(page.host.calls.some((c) => c.cmd === 'save_db'), false);

    const voll = await seite({ selbstcheck: { antworten: antworten([1, 10, 'ja'], [11, 12, 'nein']), letzte_pruefung: '', notiz: '', historie: Array.from({ length: 60 }, (_, i) => snapshot(`2020-01-${String((i % 28) + 1).padStart(2, '0')}`, i)) } });
    voll.antworten('ja');
    selbstcheckTab(voll);
    voll.document.getElementById('btnScZuruecksetzen').click();
    await ruhe(voll);
    const sc = JSON.parse(voll.host.files['privanto-data.json']).selbstcheck;
    assert.equal(sc.historie.length, 60);
    assert.equal(sc.historie[0].score_gesamt, 1, 'the oldest is dropped');
    assert.deepEqual(sc.historie.at(-1), {
      datum: voll.get('today')(), score_gesamt: 83, offene_findings: 36, beantwortete: 12,
      section_scores: { 'Struktur und Verantwortlichkeit im Unternehmen': 100, 'Verzeichnis der Verarbeitungstätigkeiten': 0 },
    });
    assert.deepEqual([sc.antworten, sc.letzte_pruefung], [{}, voll.get('today')()]);
    assert.equal(JSON.parse(voll.host.files['privanto-data.json']).audit_log.at(-1).action, 'Selbstcheck-Snapshot archiviert (Score 83 %)');
    assert.deepEqual(voll.json('selbstcheckReifegrad()'), { score: 0, max: 0, pct: 0, offen: 48 });
    page.close();
    voll.close();
  });

  it('draws the last 12 snapshots, sections across gaps, and names as text', async () => {
    const eins = await seite({ selbstcheck: { antworten: {}, historie: [snapshot('2026-03-01', 40)] } });
    selbstcheckTab(eins);
    const punkt = eins.document.querySelector('#scHistorie circle');
    assert.deepEqual([punkt.getAttribute('cx'), punkt.getAttribute('cy')], ['370', '138.4']);
    assert.equal(punkt.textContent, 'Datum 01.03.2026 · Gesamt 40 % · offen 40');
    eins.close();

    const boese = '<img src=x onerror="window.angriff=1">';
    const historie = [
      ...Array.from({ length: 12 }, (_, i) => snapshot(`2025-01-${String(i + 1).padStart(2, '0')}`, 10)),
      snapshot('2026-01-01', 20, { A: 10, [boese]: 30 }), snapshot('2026-02-01', 30, { [boese]: 50 }), snapshot('2026-03-01', 120, { A: 90 }),
    ];
    const page = await seite({ selbstcheck: { antworten: {}, historie } });
    selbstcheckTab(page);
    const svg = page.document.getElementById('scHistorie');
    assert.equal(svg.getAttribute('viewBox'), '0 0 720 260');
    assert.equal(svg.querySelectorAll('circle').length, 12, 'the last 12');
    assert.deepEqual([...svg.querySelectorAll('text')].slice(5).map((t) => t.textContent).slice(-3), ['01.01.', '01.02.', '01.03.']);
    assert.equal(svg.querySelector('text:nth-of-type(6)').getAttribute('transform'), 'rotate(-30 40 250)');
    const linie = svg.querySelector('polyline[data-section="A"]');
    assert.equal(linie.getAttribute('points').split(' ').length, 2, 'A runs across the snapshot without it');
    assert.equal(linie.getAttribute('stroke'), '#0ea5e9');
    assert.equal(svg.querySelector(`polyline[data-section="${boese.replace(/"/g, '\\"')}"]`).getAttribute('stroke'), '#f59e0b');
    assert.equal(svg.querySelector('circle:last-of-type').getAttribute('cy'), '16', 'clamped to 100');
    assert.equal(page.document.querySelector('#scVerlauf img'), null);
    assert.ok(page.text('.sc-legende').includes(boese));
    assert.equal(page.get('window.angriff'), undefined);
    page.close();
  });
});
