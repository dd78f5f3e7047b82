import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText } from './dokumente-lesen.mjs';
import { datei, fakeHost, loadPage, ruhe } from './harness.mjs';


// db.toms with the first `n` measures set to `status`, the rest to `rest` (or unrated).
function bewertung(page, verteilung) {
  const toms = {};
  const katalog = page.get('TOM_KATALOG');
  let i = 0;
  for (const [status, anzahl] of verteilung) {
    for (let k = 0; k < anzahl; k++, i++) toms[katalog[i].key] = { status };
  }
  return toms;
}

function changeEvent(page, el, wert) {
  el.value = wert;
  el.dispatchEvent(new page.window.Event(el.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }));
}

describe('maturity and protection classes', () => {
  it('maps maturity to the achieved class at the inclusive bounds', async () => {
    const page = await loadPage({ host: fakeHost() });
    const faelle = [
      ['nothing rated', [], { done: 0, total: 106, pct: 0 }, 0],
      ['all not applicable', [['na', 53]], { done: 0, total: 0, pct: 0 }, 0],
      ['48 complete, 5 not', [['vollstaendig', 48], ['nicht', 5]], { done: 96, total: 106, pct: 91 }, 5],
      ['47 complete, 6 not', [['vollstaendig', 47], ['nicht', 6]], { done: 94, total: 106, pct: 89 }, 4],
      ['an unknown status scores 0 and stays applicable', [['vollstaendig', 52], ['erledigt', 1]], { done: 104, total: 106, pct: 98 }, 5],
      ['exactly 60 % of the applicable ones', [['vollstaendig', 18], ['teilweise', 6], ['nicht', 6], ['na', 23]], { done: 42, total: 60, pct: 70 }, 3],
      ['all partial', [['teilweise', 53]], { done: 53, total: 106, pct: 50 }, 2],
    ];
    for (const [name, verteilung, score, klasse] of faelle) {
      page.get('db').toms = bewertung(page, verteilung);
      assert.deepEqual(page.json('tomGesamtScore()'), score, name);
      assert.equal(page.get('tomKumulierteSchutzklasse')(), klasse, name);
    }
    page.get('db').toms = Object.fromEntries(page.get('TOM_KATALOG').filter((m) => m.kategorie === 'eingabe').map((m) => [m.key, { status: 'na' }]));
    assert.deepEqual(page.json("tomKategorieScore('eingabe')"), { done: 0, total: 0, pct: 0 });
    page.close();
  });

  it('derives the needed class from the records through the many-to-one links', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({
      verarbeitungen: [{ id: 'v-0001', datenkategorien_keys: ['personaldaten'] }, { id: 'v-0002', datenkategorien_keys: ['kontaktdaten'] }, { id: 'v-0003' }],
      klassifizierungen: { kat_leistung: { begruendung: 'nur Zielvereinbarung' } },
    }) }) });
    const aggregat = page.get('klassifizierungAggregate');
    const personal = aggregat(page.get('db').verarbeitungen[0]);
    assert.equal(personal.max, 4);
    assert.deepEqual([...personal.beitraege].map(([e, n]) => `${e.key}:${n}`), ['kat_arbeitsleistung:3', 'kat_berufsgen:2', 'kat_leistung:4', 'kat_lohn:3', 'kat_sozialversich:3', 'kat_steuer:3', 'kat_zeiterfassung:3']);
    assert.equal(aggregat(page.get('db').verarbeitungen[1]).max, 0);
    assert.equal(aggregat(page.get('db').verarbeitungen[2]).max, 0);
    const leistung = page.get('KLASSIFIZIERUNGS_KATALOG').find((e) => e.key === 'kat_leistung');
    assert.deepEqual(page.json(`effectiveKlassifizierung(KLASSIFIZIERUNGS_KATALOG[${page.get('KLASSIFIZIERUNGS_KATALOG').indexOf(leistung)}])`),
      { stufe: 4, override: true, ungueltig: false, begruendung: 'nur Zielvereinbarung', 'letzt_geprüft': '' });
    // An override outside 1 to 5 is ignored with a mark to check it.
    for (const falsch of [7, 0, -1, 2.5, 'hoch']) {
      page.get('db').klassifizierungen.kat_leistung.schutzklasse = falsch;
      const eff = page.json(`effectiveKlassifizierung(KLASSIFIZIERUNGS_KATALOG[${page.get('KLASSIFIZIERUNGS_KATALOG').indexOf(leistung)}])`);
      assert.deepEqual([eff.stufe, eff.ungueltig], [leistung.vor, true], String(falsch));
    }
    page.get('go')('klassifizierung');
    assert.match(page.document.querySelector('select[data-key="kat_leistung"]').closest('tr').textContent, /Prüfen/);
    delete page.get('db').klassifizierungen.kat_leistung.schutzklasse;
    assert.equal(page.get('tomBenoetigteSchutzklasse')(), 4);
    page.get('db').klassifizierungen.kat_leistung.schutzklasse = 2;
    assert.equal(page.get('tomBenoetigteSchutzklasse')(), 3);
    page.close();
  });

  it('shows the warning card only when the need exceeds the measures', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({ verarbeitungen: [{ id: 'v-0001', datenkategorien_keys: ['bonitaet'] }] }) }) });
    page.get('go')('risiko_tom');
    assert.match(page.text('.card-warn'), /Ihre Verarbeitungen benötigen Schutzklasse 4, Ihr TOM-Reifegrad entspricht aktuell nur Schutzklasse 0\./);
    assert.equal(page.document.querySelectorAll('.tile-value')[1].className, 'tile-value val-crit');
    page.get('db').toms = bewertung(page, [['vollstaendig', 53]]);
    page.get('render')();
    assert.equal(page.document.querySelector('.card-warn'), null);
    assert.equal(page.document.querySelectorAll('.tile-value')[2].textContent, '100%');
    page.close();
  });
});

describe('editing', () => {
  it('creates, keeps and removes classification overrides by the rules', async () => {
    const page = await loadPage({ host: fakeHost(), antwort: 'abbrechen' });
    page.get('go')('klassifizierung');
    const wahl = (key) => page.document.querySelector(`select[data-field="schutzklasse"][data-key="${key}"]`);
    changeEvent(page, wahl('kat_gesundheit'), '2');
    assert.deepEqual(page.json('db.klassifizierungen.kat_gesundheit'), { schutzklasse: 2, 'letzt_geprüft': page.get('today')() });
    const zeile = wahl('kat_gesundheit').closest('tr');
    assert.match(zeile.textContent, /Prüfen/);
    assert.match(zeile.textContent, /eigene/);
    changeEvent(page, wahl('kat_gesundheit'), '5');
    assert.equal(page.json('db.klassifizierungen').kat_gesundheit, undefined, 'the catalogue class without a reason removes the override');

    changeEvent(page, wahl('kat_kinder'), '1');
    assert.doesNotMatch(wahl('kat_kinder').closest('tr').textContent, /Prüfen/);
    const grund = page.document.querySelector('input[data-field="begruendung"][data-key="kat_adresse"]');
    changeEvent(page, grund, 'nur Firmenadressen');
    assert.deepEqual(page.json('db.klassifizierungen.kat_adresse'), { schutzklasse: 1, begruendung: 'nur Firmenadressen', 'letzt_geprüft': page.get('today')() });
    page.get('render')();
    changeEvent(page, wahl('kat_adresse'), '1');
    assert.equal(page.json('db.klassifizierungen.kat_adresse').schutzklasse, 1, 'with a reason the entry stays');

    page.document.getElementById('btnKlassReset').click();
    await ruhe(page);
    assert.equal(Object.keys(page.json('db.klassifizierungen')).length, 2, 'a cancelled reset keeps the overrides');
    page.document.getElementById('btnKlassSpeichern').click();
    await ruhe(page);
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'Klassifizierung aktualisiert (2 eigene Einstufungen)');
    page.close();
  });

  it('rates measures, creates entries for notes and saves the catalogue', async () => {
    const page = await loadPage({ host: fakeHost() });
    page.get('go')('risiko_tom');
    const notiz = page.document.querySelector('input[data-tom="tom_zutr_02"][data-field="notiz"]');
    changeEvent(page, notiz, 'Schlüsselbuch im Sekretariat');
    assert.deepEqual(page.json('db.toms.tom_zutr_02'), { status: 'nicht', notiz: 'Schlüsselbuch im Sekretariat', 'geprüft_am': page.get('today')() });
    changeEvent(page, page.document.querySelector('select[data-tom="tom_zutr_01"]'), 'vollstaendig');
    assert.match(page.text('.card .pill[title="Reifegrad"]'), /^20% \(2\/10\)$/);
    page.document.getElementById('btnTomSpeichern').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'TOM gespeichert (2)');
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'TOM-Katalog aktualisiert (2 Einträge)');
    assert.ok(page.document.getElementById('kiaAnkerTom'));
    page.close();
  });
});

describe('TOM report', () => {
  it('writes the four sections with maturity and the gap, readable in LibreOffice', async () => {
    const firma = { name: 'Muster GmbH', anschrift: { strasse: 'Weg 1', plz: '10115', ort: 'Berlin' } };
    const page = await loadPage({ host: fakeHost({ files: datei({ firma, verarbeitungen: [{ id: 'v-0001', datenkategorien_keys: ['bonitaet'] }] }) }), vendor: true });
    page.get('db').toms = { ...bewertung(page, [['vollstaendig', 24], ['teilweise', 2]]), tom_zutr_01: { status: 'vollstaendig', verantwortlicher: 'Haustechnik', notiz: 'Transponder', 'geprüft_am': '2026-12-01' } };
    await page.get('exportTomBericht')();
    const name = `exports/TOM-Bericht-Art32_Muster_GmbH_${page.get('today')()}.docx`;
    const zeilen = libreOfficeText(page.host.files[name]).split('\n');
    for (const zeile of ['TOM-Bericht nach Art. 32 DSGVO', 'Reifegrad global: 47 % (50/106 Punkte)', 'Kumulierte Schutzklasse: SK 2 — Intern',
      'Benötigte Schutzklasse: SK 4 — Streng vertraulich', 'Delta: Handlungsbedarf: +2 Stufe(n)',
      '1. Vertraulichkeit (Art. 32 Abs. 1 lit. b DSGVO)', '2. Integrität (Art. 32 Abs. 1 lit. b DSGVO)',
      '3. Verfügbarkeit und Belastbarkeit (Art. 32 Abs. 1 lit. b/c DSGVO)', '4. Verfahren zur regelmäßigen Überprüfung (Art. 32 Abs. 1 lit. d DSGVO)',
      'Zutrittskontrolle — Reifegrad 100 % (10/10)', 'Maßnahme | Status | Verantwortlich | Notiz und Prüfung', 'Auftragskontrolle — Reifegrad 0 % (0/4)']) {
      assert.ok(zeilen.includes(zeile), zeile);
    }
    // Each category's measures as one table: the measure with its description, status, who, note and check.
    assert.match(zeilen.join('\n'), /^Zutritt nur für autorisierte Personen\nZutritt zu Geschäfts- und Serverräumen [^\n]*\| Vollständig \| Haustechnik \| Transponder\nZuletzt geprüft: 01\.12\.2026$/m);
    assert.equal(JSON.parse(page.host.files['privanto-data.json']).audit_log.at(-1).action, 'TOM-Bericht exportiert');

    page.get('db').verarbeitungen = [];
    const teile = page.get('tomBerichtTeile')(firma, '2026-12-15').join('');
    assert.match(teile, /Benötigte Schutzklasse: <\/w:t><\/w:r><w:r><w:tab\/><\/w:r><w:r><w:t xml:space="preserve">SK —</);
    assert.match(teile, /Anforderung erfüllt/);
    page.close();
  });

  it('refuses without a company name', async () => {
    const page = await loadPage({ host: fakeHost(), vendor: true });
    await page.get('exportTomBericht')();
    assert.equal(page.text('#toast'), 'Bitte zuerst Firma-Stammdaten setzen.');
    assert.equal(Object.keys(page.host.files).some((n) => n.startsWith('exports/')), false);
    page.close();
  });
});
