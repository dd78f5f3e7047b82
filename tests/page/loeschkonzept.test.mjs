import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';
import { datei, eingeben, fakeHost, gespeichert, loadPage } from './harness.mjs';

const seite = (daten, vendor = false) => loadPage({ host: fakeHost({ files: datei(daten) }), vendor });

// Two 10-year rules and a 6-year rule of the catalogue.
const ZEHN = 'lr_buchungsbelege';
const ZEHN_B = 'lr_handelsbuecher';
const SECHS = 'lr_geschaeftsbriefe_zugegangene_und_kopien_';
const FUENF = 'lr_e_mail_verfahren_interne_kommunikation';


describe('retention rule catalogue', () => {
  it('holds 143 rules in ten groups with keys from their names', async () => {
    const page = await seite({});
    const katalog = page.json('LOESCHREGEL_KATALOG');
    assert.equal(katalog.length, 143);
    const gruppen = new Map();
    for (const r of katalog) {
      const g = `${r.jahre}/${r.verfahren}/${r.trigger}`;
      gruppen.set(g, (gruppen.get(g) || 0) + 1);
    }
    assert.deepEqual(Object.fromEntries(gruppen), {
      '10/physisch/ende_gj': 61, '10/physisch/rechnungsdatum': 33, '10/physisch/vertragsende': 7, '10/logisch/ende_gj': 7,
      '10/logisch/rechnungsdatum': 3, '6/physisch/ende_gj': 21, '6/physisch/rechnungsdatum': 6, '6/physisch/vertragsende': 2,
      '5/physisch/ende_gj': 2, '3/physisch/ende_gj': 1,
    });
    const grundlage = { 10: '§ 147 AO / § 257 HGB (10 Jahre)', 6: '§ 257 HGB / § 147 AO (6 Jahre — Geschäftskorrespondenz)', 5: 'Branchenüblich / Vertragsvereinbarung (5 Jahre)', 3: '§ 195 BGB (Regelverjährung 3 Jahre)' };
    for (const r of katalog) assert.equal(r.rechtsgrundlage, grundlage[r.jahre], r.key);

    const slug = (t) => `lr_${t.toLowerCase().replace(/ä/g, 'ae').replace(/ö/g, 'oe').replace(/ü/g, 'ue').replace(/ß/g, 'ss')
      .replace(/[^a-z0-9]+/g, '_').replace(/^_+|_+$/g, '').slice(0, 40)}`;
    const abweichend = {
      'Geschäftsbriefe (zugegangene) und -kopien (versandt), wenn Buchungsbeleg': 'lr_geschaeftsbriefe_zugegangene_und_kopien__58',
      Kapitalerhöhungsunterlagen: 'lr_kapitalerhöhungsunterlagen',
    };
    for (const r of katalog) assert.equal(r.key, abweichend[r.datenart] || slug(r.datenart), r.datenart);
    assert.equal(new Set(katalog.map((r) => r.key)).size, 143);
    const key = (datenart) => katalog.find((r) => r.datenart === datenart).key;
    assert.equal(key('Abtretungserklärungen (Zessionen), soweit erledigt'), 'lr_abtretungserklaerungen_zessionen_soweit_');
    assert.equal(key('Außendienstabrechnungen (Buchungsbelege)'), 'lr_aussendienstabrechnungen_buchungsbelege');
    page.close();
  });
});

describe('effective rules and precedence', () => {
  it('applies overrides and regulatory minimums where each view asks for them', async () => {
    const faelle = [
      // [what, override, precedence, years, years with precedence, override mark, regulation, conflicts]
      ['no override', undefined, undefined, 10, 10, false, null, 0],
      ['12 years', { jahre: 12 }, undefined, 12, 12, true, null, 0],
      ['0 years is a value', { jahre: 0 }, undefined, 0, 0, true, null, 0],
      ['a note only', { notiz: 'Vertrag' }, undefined, 10, 10, true, null, 0],
      ['IVDR 15', undefined, { regulatorik: 'IVDR', mindestfrist_jahre: 15, begruendung: 'Art. 10 IVDR' }, 10, 15, false, 'IVDR', 1],
      ['IVDR 10', undefined, { regulatorik: 'IVDR', mindestfrist_jahre: 10 }, 10, 10, false, 'IVDR', 0],
      ['IVDR 8', undefined, { regulatorik: 'IVDR', mindestfrist_jahre: 8 }, 10, 10, false, 'IVDR', 0],
      ['no regulation named', undefined, { paragraph: '§ 1', mindestfrist_jahre: 20 }, 10, 10, false, null, 0],
      ['no minimum', undefined, { regulatorik: 'GxP' }, 10, 10, false, 'GxP', 0],
      ['override below the minimum', { jahre: 4 }, { regulatorik: 'MDR', mindestfrist_jahre: 5 }, 4, 5, true, 'MDR', 1],
    ];
    for (const [was, override, vorrang, jahre, mitVorrang, markiert, regulatorik, konflikte] of faelle) {
      const page = await seite({
        verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Labor', erstellt_am: '2020-01-01', loeschregel_keys: [ZEHN] }],
        loeschregeln_overrides: override ? { [ZEHN]: override } : {},
        loeschregeln_vorrang: vorrang ? { [ZEHN]: vorrang } : {},
      });
      const eff = page.get('loeschregelEffective')(ZEHN);
      const mit = page.get('loeschregelEffectiveMitVorrang')(ZEHN);
      assert.deepEqual([eff.jahre, mit.jahre, eff.override, mit.vorrang ? mit.vorrang.regulatorik : null], [jahre, mitVorrang, markiert, regulatorik], was);
      assert.equal(page.get('loeschKonfliktRadar')().length, konflikte, was);
      const plan = page.get('loeschPlan')(2020 + jahre).find((abschnitt) => abschnitt.jahr === 2020 + jahre);
      assert.deepEqual([...plan.zeilen.map((z) => z.faellig)], [2020 + jahre], `${was}: the plan counts without precedence`);
      page.close();
    }
    const page = await seite({});
    assert.equal(page.get('loeschregelEffective')('lr_gibt_es_nicht'), null);
    assert.equal(page.get('loeschregelEffectiveMitVorrang')('lr_gibt_es_nicht'), null);
    page.close();
  });

  it('lists each conflicting rule of a record on the radar', async () => {
    const page = await seite({
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Labor', loeschregel_keys: [ZEHN, ZEHN_B, 'lr_unbekannt'] }],
      loeschregeln_vorrang: { [ZEHN]: { regulatorik: 'IVDR', mindestfrist_jahre: 15, begruendung: '' }, [ZEHN_B]: { regulatorik: 'ISO 13485', mindestfrist_jahre: '12' } },
    });
    assert.deepEqual(page.json('loeschKonfliktRadar()').map((k) => [k.key, k.dsgvo_jahre, k.vorrang_jahre, k.regulatorik]), [[ZEHN, 10, 15, 'IVDR'], [ZEHN_B, 10, 12, 'ISO 13485']]);
    page.get('go')('loeschkonzept');
    page.document.querySelector('[data-tab="konflikt"]').click();
    assert.equal(page.text('#content .card h3 .tag'), '2 Konflikt(e)');
    assert.deepEqual([...page.document.querySelectorAll('.konflikte tbody tr')].map((tr) => tr.textContent), ['LaborBuchungsbelege10 J15 JIVDR—', 'LaborHandelsbücher10 J12 JISO 13485—']);
    page.close();
  });
});

describe('deletion concept page', () => {
  it('shows the figures, filters the catalogue and edits an override', async () => {
    const page = await seite({
      verarbeitungen: [{ id: 'v-0001', loeschregel_keys: [ZEHN, 'lr_unbekannt'] }, { id: 'v-0002', loeschregel_keys: [ZEHN] }],
      loeschregeln_overrides: { [SECHS]: { notiz: 'alt', rechtsgrundlage: 'Vertrag mit der Bank' } },
      loeschregeln_vorrang: { [ZEHN]: { regulatorik: 'IVDR', mindestfrist_jahre: 15 } },
    });
    page.get('go')('loeschkonzept');
    const kacheln = [...page.document.querySelectorAll('.tile-value')].map((t) => t.textContent);
    // The unknown key counts among the links and the rules in use.
    assert.deepEqual(kacheln, ['143', '1', '3', '2']);
    assert.deepEqual([...page.document.querySelectorAll('#loeschJahre option')].map((o) => o.textContent),
      ['— alle Jahre —', '15 Jahre (1)', '10 Jahre (110)', '6 Jahre (29)', '5 Jahre (2)', '3 Jahre (1)']);
    const zeile = page.document.querySelector(`tr[data-key="${ZEHN}"]`).cells;
    assert.deepEqual([zeile[1].textContent, zeile[5].textContent, zeile[6].textContent], ['15', '★ IVDR', '—']);
    assert.equal(page.document.querySelector(`tr[data-key="${SECHS}"]`).cells[4].textContent, 'Vertrag mit der Bank');

    page.document.querySelector(`tr[data-key="${ZEHN_B}"] td`).click();
    assert.match(page.text('#loeschRegelEditor h3'), /^Eigene Festlegung: Handelsbücher/);
    eingeben(page, '#loeschSuche', 'mit der bank');
    assert.equal(page.text('#loeschKatalogTitel'), 'Regel-Katalog (1 von 143)');
    assert.equal(page.document.getElementById('loeschRegelEditor'), null, 'filtering closes the editor');
    eingeben(page, '#loeschSuche', '');
    eingeben(page, '#loeschJahre', '5', 'change');
    assert.equal(page.text('#loeschKatalogTitel'), 'Regel-Katalog (2 von 143)');
    eingeben(page, '#loeschJahre', '', 'change');

    const speichern = async (key, felder) => {
      page.document.querySelector(`tr[data-key="${key}"] td`).click();
      for (const [id, wert] of Object.entries(felder)) page.document.getElementById(id).value = wert;
      page.document.getElementById('btnOverrideSpeichern').click();
      await page.get('letzteSpeicherung');
      return gespeichert(page).loeschregeln_overrides;
    };
    let overrides = await speichern(ZEHN_B, { ovJahre: '12', ovVerfahren: 'anonymisiert', ovTrigger: '', ovNotiz: '' });
    assert.deepEqual(overrides[ZEHN_B], { jahre: 12, verfahren: 'anonymisiert' });
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Löschregel eigens festgelegt: Handelsbücher');
    overrides = await speichern(ZEHN_B, { ovJahre: '', ovVerfahren: '', ovNotiz: 'nur Notiz' });
    assert.deepEqual(overrides[ZEHN_B], { notiz: 'nur Notiz' }, 'fields left empty are removed');
    overrides = await speichern(ZEHN_B, { ovNotiz: '' });
    assert.equal(ZEHN_B in overrides, false, 'an empty form deletes the override');
    // Changing the note keeps a stored legal basis, which the form does not show.
    overrides = await speichern(SECHS, { ovNotiz: 'neu' });
    assert.deepEqual(overrides[SECHS], { notiz: 'neu', rechtsgrundlage: 'Vertrag mit der Bank' });
    overrides = await speichern(SECHS, { ovNotiz: '' });
    assert.deepEqual(overrides[SECHS], { rechtsgrundlage: 'Vertrag mit der Bank' });
    page.document.querySelector(`tr[data-key="${SECHS}"] td`).click();
    page.document.getElementById('btnOverrideEntfernen').click();
    await page.get('letzteSpeicherung');
    assert.deepEqual(gespeichert(page).loeschregeln_overrides, {});
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Eigene Festlegung der Löschregel entfernt: Geschäftsbriefe (zugegangene) und -kopien (versandt)');
    page.close();
  });

  it('plans the due years around the current year', async () => {
    const C = new Date().getFullYear();
    const page = await seite({
      verarbeitungen: [
        { id: 'v-0001', bezeichnung: 'Alt', erstellt_am: `${C - 10}-05-01`, loeschregel_keys: [ZEHN, 'lr_unbekannt'] },
        { id: 'v-0002', bezeichnung: 'Briefe', erstellt_am: `${C - 9}-01-01`, loeschregel_keys: [SECHS] },
        { id: 'v-0003', bezeichnung: 'Ohne Datum', loeschregel_keys: [ZEHN_B] },
      ],
      loeschregeln_overrides: { [ZEHN_B]: { jahre: 1 } },
    });
    const plan = page.get('loeschPlan')(C).map((a) => [a.jahr, a.zeilen.map((z) => `${z.v.id}:${z.faellig}`)]);
    assert.deepEqual(JSON.parse(JSON.stringify(plan)), [
      [C - 1, []], [C, [`v-0001:${C}`]], [C + 1, [`v-0001:${C}`, `v-0003:${C + 1}`]], [C + 2, [`v-0003:${C + 1}`]],
    ]);
    page.get('go')('loeschkonzept');
    page.document.querySelector('[data-tab="plan"]').click();
    assert.deepEqual([...page.document.querySelectorAll('#content h4')].map((h) => h.textContent),
      [`Ende ${C - 1} fällig (0)`, `Ende ${C} fällig (1)`, `Ende ${C + 1} fällig (2)`, `Ende ${C + 2} fällig (1)`]);
    assert.equal(page.document.querySelector('#content tbody tr').textContent, `AltBuchungsbelege10 Jahre${C - 10}${C}physisch`);
    page.close();
  });

  it('draws the first rows of a busy year until all are asked for', async () => {
    const C = new Date().getFullYear();
    const verarbeitungen = Array.from({ length: 30 }, (_, i) => ({ id: `v-${String(i + 1).padStart(4, '0')}`, erstellt_am: `${C - 10}-01-01`, loeschregel_keys: [ZEHN] }));
    const page = await seite({ verarbeitungen });
    page.get('go')('loeschkonzept');
    page.document.querySelector('[data-tab="plan"]').click();
    const abschnitt = () => [...page.document.querySelectorAll('#content h4')].find((h) => h.textContent === `Ende ${C} fällig (30)`).nextElementSibling;
    assert.equal(abschnitt().querySelectorAll('tbody tr').length, 25);
    assert.equal(abschnitt().nextElementSibling.textContent, '… und 5 weitere Alle anzeigen');
    abschnitt().nextElementSibling.querySelector('button').click();
    assert.equal(abschnitt().querySelectorAll('tbody tr').length, 30);
    page.close();
  });

  it('shows where rules are used and opens a record on its deletion tab', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn', loeschregel_keys: [ZEHN, 'lr_unbekannt'] }, { id: 'v-0002', bezeichnung: 'Leer' }] });
    page.get('go')('loeschkonzept');
    page.document.querySelector('[data-tab="verwendung"]').click();
    assert.match(page.text('#content'), /LohnBuchungsbelege \(10 J\)lr_unbekanntLeerKeine Löschregeln zugewiesen — Freitext-Fallback aktiv\./);
    page.window.eval("db.verarbeitungen.splice(1, 1)");
    page.document.querySelector('[data-id="v-0002"]').click();
    assert.equal(page.text('#toast'), 'Diese Verarbeitung ist nicht mehr im Verzeichnis vorhanden.');
    assert.equal(page.get('currentEditor'), null);
    page.document.querySelector('button[data-id="v-0001"]').click();
    assert.deepEqual(page.json('currentEditor'), { type: 'verarbeitung', id: 'v-0001' });
    assert.equal(page.get('vvzEditorTab'), 'sicherheit');
    assert.deepEqual([...page.document.querySelectorAll('[data-regel-weg]')].map((b) => b.textContent), ['Buchungsbelege (10 J) ✕']);
    page.close();
  });
});

describe('deletion concept document', () => {
  const firma = { name: 'Labor Nord GmbH', verantwortlicher: { name: 'Eva Groß' }, dsb: { name: 'DSB Kanzlei', email: 'dsb@kanzlei.de' } };

  it('lists the rules of the company in its body, the catalogue only as an annex, in Word and PDF', async () => {
    const page = await seite({
      firma,
      verarbeitungen: [
        { id: 'v-0001', bezeichnung: 'Buchhaltung', loeschregel_keys: [ZEHN, 'lr_unbekannt', SECHS] },
        { id: 'v-0002', bezeichnung: 'Newsletter', loeschfrist_text: 'bis Widerruf' },
        { id: 'v-0003', loeschregel_keys: ['lr_unbekannt'] },
      ],
      loeschregeln_overrides: { [SECHS]: { jahre: 7, notiz: 'Vertragliche Nachweispflicht' }, [FUENF]: { jahre: 4 } },
      loeschregeln_vorrang: { [ZEHN]: { regulatorik: 'IVDR', paragraph: 'Art. 10', mindestfrist_jahre: 15, begruendung: 'Produktakte' } },
    }, true);
    await page.get('exportLoeschkonzeptReport')();
    const name = `exports/Loeschkonzept_Labor_Nord_GmbH_${page.get('today')()}`;
    const text = libreOfficeText(page.host.files[`${name}.docx`]);
    const zeilen = text.split('\n').map((z) => z.trim()).filter(Boolean);
    for (const zeile of ['Löschkonzept nach Art. 5 Abs. 1 lit. e / Art. 17 DSGVO', 'Verantwortlicher: Eva Groß', 'Datenschutzbeauftragter: DSB Kanzlei · dsb@kanzlei.de',
      '2. Löschregeln des Unternehmens', 'Datenart | Frist | Fristbeginn | Löschverfahren | Rechtsgrundlage | Verarbeitungen']) {
      assert.ok(zeilen.includes(zeile), zeile);
    }
    // Three rules: two the records link (one lengthened by a regulation, one set by the company), one set without a link.
    const tabelle = zeilen.slice(zeilen.indexOf('Datenart | Frist | Fristbeginn | Löschverfahren | Rechtsgrundlage | Verarbeitungen') + 1, zeilen.indexOf('3. Verknüpfung mit dem Verarbeitungsverzeichnis')).join('\n');
    assert.match(tabelle, /^Buchungsbelege \| 15 Jahre\nmindestens 15 Jahre nach IVDR Art\. 10 \(Produktakte\) \| .+ \| Buchhaltung$/m);
    assert.match(tabelle, /^Geschäftsbriefe \(zugegangene\) und -kopien \(versandt\) \| 7 Jahre\neigene Festlegung: Vertragliche Nachweispflicht \| .+ \| Buchhaltung$/m);
    assert.match(tabelle, /\| 4 Jahre\neigene Festlegung \| .+ \| —$/m);
    assert.equal(tabelle.match(/ \| /g).length, 3 * 5, 'three rules, not the catalogue');
    assert.ok(!text.includes('Gesamtkatalog'), 'no annex unless asked for');
    const abschnitt3 = zeilen.slice(zeilen.indexOf('3. Verknüpfung mit dem Verarbeitungsverzeichnis') + 1);
    assert.deepEqual(abschnitt3, [
      'Buchhaltung', 'Datenart | Frist | Rechtsgrundlage', 'Buchungsbelege | 15 Jahre | § 147 AO / § 257 HGB (10 Jahre)',
      'Geschäftsbriefe (zugegangene) und -kopien (versandt) | 7 Jahre | § 257 HGB / § 147 AO (6 Jahre — Geschäftskorrespondenz)',
      'Newsletter', 'Keine Löschregel verknüpft. Festgelegte Löschfrist: bis Widerruf',
      'v-0003', 'Keine Löschregel verknüpft. Festgelegte Löschfrist: —',
    ]);
    assert.match(page.get('loeschFristText')(page.db().verarbeitungen[0]), /^Buchungsbelege: 15 Jahre \(/, 'a letter names the period that counts');
    assert.equal(gespeichert(page).audit_log.at(-1).action, 'Löschkonzept exportiert');

    // With the annex, the whole catalogue follows, grouped by years.
    page.get('go')('loeschkonzept');
    page.document.getElementById('loeschMitKatalog').click();
    page.window.eval('db.verarbeitungen = []');
    await page.get('alsPdf')(page.get('exportLoeschkonzeptReport'));
    const pdf = pdfText(page.host.files[`${name}.pdf`]);
    assert.ok(pdf.text.includes('Es sind noch keine Verarbeitungen erfasst.'));
    const gruppen = [...pdf.text.matchAll(/^\s*(\d+ Jahre Aufbewahrungsfrist \(\d+ Regeln\))/gm)].map((m) => m[1]);
    assert.deepEqual(gruppen, ['15 Jahre Aufbewahrungsfrist (1 Regeln)', '10 Jahre Aufbewahrungsfrist (110 Regeln)', '7 Jahre Aufbewahrungsfrist (1 Regeln)',
      '6 Jahre Aufbewahrungsfrist (28 Regeln)', '5 Jahre Aufbewahrungsfrist (1 Regeln)', '4 Jahre Aufbewahrungsfrist (1 Regeln)', '3 Jahre Aufbewahrungsfrist (1 Regeln)']);
    assert.match(pdf.text, /Anhang: Gesamtkatalog der Löschregeln \(143 Einträge\)/);
    assert.ok(pdf.seiten > 1);
    page.close();
  });

  it('refuses without a company and writes nothing', async () => {
    const page = await seite({}, true);
    await page.get('exportLoeschkonzeptReport')();
    assert.equal(page.text('#toast'), 'Bitte zuerst Firma-Stammdaten setzen.');
    assert.deepEqual(Object.keys(page.host.files).filter((n) => n.startsWith('exports/')), []);
    page.close();
  });
});
