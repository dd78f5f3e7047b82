import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, eingeben, fakeHost, loadPage } from './harness.mjs';
import { libreOfficeText, pdfText } from './dokumente-lesen.mjs';


async function seite(daten = {}, { vendor = false, fail = {} } = {}) {
  return loadPage({ host: fakeHost({ files: datei(daten), fail }), vendor });
}

// Opens an assessment's editor on a step.
function editor(page, id, schritt) {
  page.window.eval(`db.dsfa.find((d) => d.id === ${JSON.stringify(id)}).wizard_step = ${schritt}; currentModule = 'dsfa'; currentEditor = { type: 'dsfa', id: ${JSON.stringify(id)} }; render()`);
}


const dsfa = (id, extra = {}) => ({ id, titel: `DSFA ${id}`, status: 'entwurf', erstellt_am: '2026-01-10', ...extra });

describe('impact assessments: threshold analysis', () => {
  it('decides mandatory from the ticked criteria and keeps remarks without redrawing', async () => {
    const faelle = [
      [['sens_data'], 'pflicht', 'DSFA-Pflicht erkannt — 1 von 9 Kriterien treffen zu.'],
      [['grosse_menge', 'drittland'], 'pflicht', 'DSFA-Pflicht erkannt — 2 von 9 Kriterien treffen zu.'],
      [['grosse_menge'], 'keine', 'Keine DSFA-Pflicht auf Basis dieser Kriterien — 1 von 9 Kriterien treffen zu.'],
      [['bewertung'], 'pflicht', 'DSFA-Pflicht erkannt — 1 von 9 Kriterien treffen zu.'],
    ];
    for (const [kriterien, ergebnis, text] of faelle) {
      // A malformed analysis from a hand-edited file is replaced when the step is drawn.
      const page = await seite({ dsfa: [dsfa('dsfa-0001', { schwellwert: 'kaputt' })] });
      editor(page, 'dsfa-0001', 2);
      assert.equal(page.document.querySelectorAll('[data-kriterium]').length, 9);
      for (const k of kriterien) eingeben(page, `[data-kriterium="${k}"]`, true);
      const d = page.db().dsfa[0];
      assert.equal(d.schwellwert.ergebnis, ergebnis, kriterien.join('+'));
      assert.deepEqual(d.schwellwert.kriterien.map((k) => k.key), kriterien, 'entries in the order of first use');
      assert.equal(page.text('#dsfaErgebnis'), text);
      assert.ok(page.document.getElementById('dsfaErgebnis').classList.contains(ergebnis));
      page.close();
    }

    const page = await seite({ dsfa: [dsfa('dsfa-0001')] });
    editor(page, 'dsfa-0001', 2);
    eingeben(page, '[data-kriterium="bewertung"]', true);
    eingeben(page, '[data-kriterium="bewertung"]', false);
    assert.equal(page.db().dsfa[0].schwellwert.ergebnis, 'keine', 'unticking stores the new result');
    const feld = page.document.querySelector('[data-kriterium-note="monitoring"]');
    eingeben(page, '[data-kriterium-note="monitoring"]', 'Kameras im Lager');
    assert.equal(page.document.querySelector('[data-kriterium-note="monitoring"]'), feld, 'no redraw while typing');
    const sw = page.db().dsfa[0].schwellwert;
    assert.deepEqual(sw.kriterien.at(-1), { key: 'monitoring', trifft_zu: false, note: 'Kameras im Lager' });
    assert.equal(sw.ergebnis, 'keine', 'a remark leaves the result alone');
    assert.equal(page.get('dirty'), true);
    page.close();
  });
});

describe('impact assessments: risks', () => {
  it('scores each risk into its band, also outside the offered range', async () => {
    const page = await seite();
    const baender = [[0, 'ampel-1', 'gering'], [4, 'ampel-1', 'gering'], [5, 'ampel-2', 'mittel'], [9, 'ampel-2', 'mittel'], [10, 'ampel-3', 'hoch'],
      [14, 'ampel-3', 'hoch'], [15, 'ampel-4', 'sehr hoch'], [25, 'ampel-4', 'sehr hoch'], [30, 'ampel-4', 'sehr hoch']];
    for (const [score, klasse, text] of baender) {
      assert.deepEqual([page.get('ampelClassFor')(score), page.get('ampelText')(score)], [klasse, text], String(score));
    }
    page.close();
  });

  it('adds, edits and removes risks in the matrix step', async () => {
    const page = await seite({ dsfa: [dsfa('dsfa-0001')] });
    editor(page, 'dsfa-0001', 5);
    const zellen = [...page.document.querySelectorAll('#dsfaMatrix .dsfa-zelle')];
    assert.equal(zellen.length, 25);
    assert.deepEqual([zellen[0].textContent, zellen[0].title, zellen[0].className], ['5', 'W=1 S=5', 'dsfa-zelle ampel-2']);
    assert.deepEqual([zellen[24].textContent, zellen[24].title], ['5', 'W=5 S=1']);
    assert.deepEqual([zellen[4].textContent, zellen[4].className], ['25', 'dsfa-zelle ampel-4']);
    assert.ok(page.text('#content').includes('Noch keine Risiken erfasst.'));

    page.document.getElementById('btnRisikoNeu').click();
    page.document.getElementById('btnRisikoNeu').click();
    const [erstes, zweites] = page.db().dsfa[0].risiken;
    assert.match(erstes.id, /^r-\d+$/);
    assert.notEqual(erstes.id, zweites.id);
    const sel = (id, feld) => `[data-risiko="${id}"][data-risiko-feld="${feld}"]`;
    eingeben(page, sel(erstes.id, 'w_vor'), '4');
    eingeben(page, sel(erstes.id, 's_vor'), '4');
    eingeben(page, sel(erstes.id, 'w_nach'), 'abc');
    eingeben(page, sel(erstes.id, 's_nach'), '7');
    const text = page.document.querySelector(sel(erstes.id, 'beschreibung'));
    eingeben(page, sel(erstes.id, 'beschreibung'), 'Unbefugter Zugriff auf Bewerberdaten');
    assert.equal(page.document.querySelector(sel(erstes.id, 'beschreibung')), text, 'no redraw while describing');
    const r = page.db().dsfa[0].risiken[0];
    assert.deepEqual([r.w_vor, r.s_vor, r.w_nach, r.s_nach, r.beschreibung], [4, 4, 0, 7, 'Unbefugter Zugriff auf Bewerberdaten']);
    const boxen = [...page.document.querySelectorAll(`[data-risiko-zeile="${erstes.id}"] .dsfa-score`)].map((b) => [b.textContent, b.classList.contains('ampel-4') ? 4 : b.classList.contains('ampel-1') ? 1 : 0]);
    assert.deepEqual(boxen, [['16', 4], ['-', 1]]);

    page.document.querySelector(`[data-aktion="dsfa.risikoWeg"][data-risiko="${zweites.id}"]`).click();
    assert.deepEqual(page.db().dsfa[0].risiken.map((x) => x.id), [erstes.id]);
    page.close();
  });
});

describe('impact assessments: ids and links', () => {
  it('never hands out an id again that an assessment or a record has had', async () => {
    const faelle = [
      ['none yet', {}, 'dsfa-0001'],
      ['after a time id', { dsfa: [dsfa('dsfa-0001'), dsfa('dsfa-1765843200000')] }, 'dsfa-1765843200001'],
      ['deleted newest still linked', { dsfa: [dsfa('dsfa-0001'), dsfa('dsfa-0002')], verarbeitungen: [{ id: 'v-0001', dsfa_id: 'dsfa-0003' }] }, 'dsfa-0004'],
      ['deleted newest remembered', { dsfa: [dsfa('dsfa-0001')], meta: { id_hoechststand: { dsfa: 5 } } }, 'dsfa-0006'],
    ];
    for (const [was, daten, erwartet] of faelle) {
      const page = await seite(daten);
      page.get('go')('dsfa');
      page.document.getElementById('btnNeueDsfa').click();
      await page.get('saveDb')();
      const neu = page.db().dsfa.at(-1);
      assert.equal(neu.id, erwartet, was);
      assert.deepEqual([neu.titel, neu.status, neu.verarbeitung_id, neu.wizard_step], ['Neue DSFA', 'entwurf', null, 1], was);
      assert.equal(page.db().audit_log.at(-1).action, `DSFA angelegt: ${erwartet}`, was);
      assert.deepEqual(page.json('currentEditor'), { type: 'dsfa', id: erwartet }, was);
      page.close();
    }
  });

  it('creates the skeleton from a record, linked both ways, and keeps the link when deleted', async () => {
    const daten = {
      firma: { name: 'Muster GmbH', dsb: { email: 'dsb@muster.de' } },
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Videoüberwachung', dsfa_erforderlich: true, dsfa_id: null }],
    };
    const page = await seite(daten);
    page.window.eval("vvzOeffnen('v-0001', 'status')");
    const knopf = page.document.getElementById('btnDsfaErstellen');
    assert.equal(knopf.disabled, false);
    const jetzt = Date.now();
    knopf.click();
    await page.get('letzteSpeicherung');
    const db = page.db();
    const d = db.dsfa[0];
    assert.match(d.id, /^dsfa-\d{13}$/);
    assert.ok(Number(d.id.slice(5)) >= jetzt);
    assert.deepEqual([d.verarbeitung_id, d.titel, d.status, d.erstellt_von, db.verarbeitungen[0].dsfa_id], ['v-0001', 'DSFA: Videoüberwachung', 'entwurf', 'dsb@muster.de', d.id]);
    assert.equal(db.audit_log.at(-1).action, 'DSFA-Skelett erstellt aus Verarbeitung v-0001');
    assert.deepEqual(page.json('currentEditor'), { type: 'dsfa', id: d.id });
    assert.ok(page.text('.editor-head h2').startsWith('DSFA: Videoüberwachung'));
    assert.ok(page.document.querySelector('#content #kiaAnkerDsfa'), 'the anchor of the in-editor assistant');

    // A second skeleton in the same millisecond takes the next free number.
    page.window.eval(`Date.now = () => ${Number(d.id.slice(5))}`);
    await page.get('dsfaAusVerarbeitung')('v-0001');
    const zweite = `dsfa-${Number(d.id.slice(5)) + 1}`;
    assert.equal(page.db().dsfa[1].id, zweite);

    // Deleted, the record keeps its link, and the next assessment gets a number above it.
    page.antworten('ja');
    page.get('go')('dsfa');
    page.document.querySelector(`[data-del="${zweite}"]`).click();
    await bis(() => page.db().dsfa.length === 1, 'the deletion');
    await page.get('letzteSpeicherung');
    assert.deepEqual(page.db().dsfa.map((x) => x.id), [d.id]);
    assert.equal(page.db().audit_log.at(-1).action, 'DSFA gelöscht');
    assert.equal(page.db().verarbeitungen[0].dsfa_id, zweite);
    assert.ok(Number(page.get('nextDsfaId')().slice(5)) > Number(zweite.slice(5)));
    page.close();
  });

  it('counts a mandatory record as done once an approved assessment is linked to it in step 1', async () => {
    const page = await seite({ verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Scoring', dsfa_erforderlich: true }], dsfa: [dsfa('dsfa-0001')] });
    const zeile = () => page.get('dashFortschritt')().find((f) => f.key === 'dsfa');
    assert.deepEqual([zeile().erledigt, zeile().gesamt], [0, 1]);
    editor(page, 'dsfa-0001', 1);
    eingeben(page, '#dsfaVerarbeitung', 'v-0001');
    eingeben(page, '[data-dk="status"]', 'freigegeben');
    assert.ok(page.text('.editor-head h2').includes('Freigegeben'), 'the badge follows the status');
    assert.deepEqual([zeile().erledigt, zeile().gesamt], [1, 1]);
    assert.equal(page.db().verarbeitungen[0].dsfa_id, undefined, 'linking in step 1 leaves the record alone');
    eingeben(page, '#dsfaVerarbeitung', '');
    assert.equal(page.db().dsfa[0].verarbeitung_id, null);
    page.close();
  });

  it('shows a missing assessment as such', async () => {
    const page = await seite({ dsfa: [dsfa('dsfa-0001')] });
    page.window.eval("currentModule = 'dsfa'; currentEditor = { type: 'dsfa', id: 'dsfa-0099' }; render()");
    assert.ok(page.text('#content').includes('DSFA nicht gefunden.'));
    page.close();
  });
});

describe('impact assessment report', () => {
  const daten = {
    firma: { name: 'Muster GmbH' },
    verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Video Lager' }],
    dsfa: [dsfa('dsfa-0001', {
      verarbeitung_id: 'v-0001', erstellt_von: 'dsb@muster.de',
      beschreibung: { zweck: 'Schutz vor Diebstahl', datenfluss: '', betroffene: '', daten: '', empfaenger: '', speicherdauer: '72 Stunden' },
      freigabe: { pruefer_dsb: { name: 'Dana DSB', am: '2026-02-01' }, pruefer_gf: { name: '', am: '' } },
    })],
  };

  // Steps 2, 5 and 6 filled as a user fills them.
  function ausfuellen(page) {
    editor(page, 'dsfa-0001', 2);
    eingeben(page, '[data-kriterium="drittland"]', true);
    eingeben(page, '[data-kriterium-note="monitoring"]', 'nur Lagerhalle');
    eingeben(page, '[data-kriterium="drittland"]', false);
    eingeben(page, '[data-kriterium="sens_data"]', true);
    page.document.querySelector('[data-aktion="dsfa.schritt"][data-schritt="5"]').click();
    page.document.getElementById('btnRisikoNeu').click();
    page.document.getElementById('btnRisikoNeu').click();
    const id = page.json('db.dsfa[0].risiken[0].id');
    eingeben(page, `[data-risiko="${id}"][data-risiko-feld="beschreibung"]`, 'Beobachtung von Beschäftigten');
    eingeben(page, `[data-risiko="${id}"][data-risiko-feld="w_vor"]`, '4');
    eingeben(page, `[data-risiko="${id}"][data-risiko-feld="s_vor"]`, '4');
    page.document.querySelector('[data-aktion="dsfa.schritt"][data-schritt="6"]').click();
    eingeben(page, '[data-massnahme="m-widerspruch"]', true);
    eingeben(page, '[data-massnahme="m-verschl-ruhe"]', true);
    eingeben(page, '[data-massnahme="m-mfa"]', true);
    eingeben(page, '[data-massnahme="m-mfa"]', false);
  }

  it('writes Word without an audit entry and PDF with one, listing only what was touched', async () => {
    const page = await seite(daten, { vendor: true });
    ausfuellen(page);
    const vorher = page.db().audit_log.length;
    const heute = page.get('today')();
    const name = `exports/DSFA_Video_Lager_${heute}`;
    page.document.getElementById('btnDsfaDocx').click();
    await bis(() => page.host.files[`${name}.docx`], 'the Word report');
    assert.equal(page.text('#toast'), `DSFA-Report exportiert: DSFA_Video_Lager_${heute}.docx`);
    await page.get('letzteSpeicherung');
    assert.equal(page.db().audit_log.length, vorher, 'the Word path writes no audit entry');

    const zeilen = libreOfficeText(page.host.files[`${name}.docx`]).split('\n').map((z) => z.trimEnd()).filter((z) => z.trim());
    const ab = (kopf, n) => zeilen.slice(zeilen.indexOf(kopf) + 1, zeilen.indexOf(kopf) + 1 + n);
    assert.deepEqual(ab('2. Schwellwertanalyse', 4), [
      '• [ ] Datenübermittlung in Drittländer ohne Angemessenheitsbeschluss.',
      '• [ ] Systematische umfangreiche Überwachung öffentlich zugänglicher Bereiche (Video). — nur Lagerhalle',
      '• [X] Verarbeitung besonderer Datenkategorien nach Art. 9 (Gesundheit, Religion, Biometrie, ...) oder Art. 10 (Strafurteile) im großen Umfang.',
      'Ergebnis: DSFA-Pflicht',
    ]);
    assert.deepEqual(ab('5. Risiko-Analyse (5×5-Matrix)', 3), [
      'Nr. | Risiko | Vor Maßnahmen | Nach Maßnahmen',
      '1 | Beobachtung von Beschäftigten | W=4 × S=4 = 16 (sehr hoch) | W=0 × S=0 = 0 (gering)',
      '2 | — | W=0 × S=0 = 0 (gering) | W=0 × S=0 = 0 (gering)',
    ]);
    assert.deepEqual(ab('6. Maßnahmen', 3), ['Bereich: Maßnahme', 'Kryptografie: Verschlüsselung ruhender Daten (AES-256, at-rest).',
      'Betroffene: Prozess für Widerspruch/Berichtigung/Löschung dokumentiert.']);
    for (const erwartet of ['Verknüpfte Verarbeitung: Video Lager', 'Zwecke: Schutz vor Diebstahl', 'Datenflüsse: —', 'Speicherdauer: 72 Stunden',
      'Datenschutzbeauftragter: Dana DSB · 01.02.2026', 'Geschäftsführung: — · —', 'Muster GmbH']) {
      assert.ok(zeilen.includes(erwartet), erwartet);
    }
    assert.equal(zeilen.at(-1), 'Datenschutzbeauftragter |  | Geschäftsführung', 'a line to sign for each, side by side');

    page.document.getElementById('btnDsfaPdf').click();
    await bis(() => page.host.files[`${name}.pdf`], 'the PDF report');
    await page.get('letzteSpeicherung');
    assert.equal(page.db().audit_log.at(-1).action, 'DSFA-Report exportiert (PDF)');
    const pdf = pdfText(page.host.files[`${name}.pdf`]).text;
    assert.match(pdf, /Beobachtung von Beschäftigten\s+W=4 × S=4 = 16 \(sehr hoch\)/);
    assert.match(pdf, /Datenschutzbeauftragter\s+Geschäftsführung/);
    page.close();
  });

  it('says so in red when the host refuses the file', async () => {
    const page = await seite(daten, { vendor: true, fail: { write_export: 'Permission denied (os error 13)' } });
    editor(page, 'dsfa-0001', 6);
    page.document.getElementById('btnDsfaDocx').click();
    await bis(() => /fehlgeschlagen/.test(page.text('#toast')), 'the failure notice');
    assert.equal(page.text('#toast'), 'Export fehlgeschlagen: Permission denied (os error 13)');
    assert.ok(page.document.getElementById('toast').classList.contains('error'));
    page.close();
  });
});
