import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { datei, fakeHost, loadPage, ruhe } from './harness.mjs';

const seite = (daten = {}) => loadPage({ host: fakeHost({ files: datei(daten) }) });

const ILLEGZ = ['tom_zutr_01', 'tom_zutr_02', 'tom_zug_01', 'tom_zug_03', 'tom_zug_06', 'tom_zugr_01', 'tom_zugr_02', 'tom_zugr_04', 'tom_wg_01', 'tom_wg_02'];
const alle = (keys, status) => Object.fromEntries(keys.map((k) => [k, { status }]));

function registerTab(page) {
  page.window.eval("currentModule = 'risiko_tom'; currentEditor = null; risikoTomTab = 'register'; render()");
}

// Chooses as a user does: the list gets the focus first.
function waehlen(page, selektor, wert) {
  const el = page.document.querySelector(selektor);
  el.dispatchEvent(new page.window.FocusEvent('focusin', { bubbles: true }));
  el.value = wert;
  el.dispatchEvent(new page.window.Event('change', { bubbles: true }));
}

describe('risk rating', () => {
  it('rates gross and net against the effectiveness of the linked measures', async () => {
    const faelle = [
      ['defaults, nothing implemented', { risiko_key: 'risk_illegz' }, {}, [3, 4, 12, 3, 12, 3, 0]],
      ['all ten complete', { risiko_key: 'risk_illegz', tom_keys: ILLEGZ }, alle(ILLEGZ, 'vollstaendig'), [3, 4, 12, 3, 6, 2, 100]],
      ['all ten partial', { risiko_key: 'risk_illegz', tom_keys: ILLEGZ }, alle(ILLEGZ, 'teilweise'), [3, 4, 12, 3, 9, 2, 50]],
      ['gross 1 fully covered stays 1', { risiko_key: 'risk_illegz', wahrscheinlichkeit: 1, auswirkung: 1 }, alle(ILLEGZ, 'vollstaendig'), [1, 1, 1, 1, 1, 1, 100]],
      ['a half rounds up', { risiko_key: 'risk_ungewmod', wahrscheinlichkeit: 3, auswirkung: 3, tom_keys: ['tom_ei_01', 'tom_ei_02', 'tom_zugr_03'] },
        { tom_ei_01: { status: 'vollstaendig' } }, [3, 3, 9, 2, 8, 2, 33]],
      ['no mapping', { risiko_key: 'risk_zwang' }, {}, [1, 5, 5, 2, 5, 2, 0]],
      ['empty list takes the mapping', { risiko_key: 'risk_illegz', tom_keys: [] }, alle(ILLEGZ, 'vollstaendig'), [3, 4, 12, 3, 6, 2, 100]],
      ['unknown keys and not applicable score 0', { risiko_key: 'risk_illegz', tom_keys: ['tom_gibt_es_nicht', 'tom_zutr_01'] }, { tom_zutr_01: { status: 'na' } }, [3, 4, 12, 3, 12, 3, 0]],
      ['0 falls back to the defaults', { risiko_key: 'risk_ident', wahrscheinlichkeit: 0, auswirkung: 0 }, {}, [2, 5, 10, 3, 10, 3, 0]],
    ];
    for (const [was, eintrag, toms, [ws, aw, brutto, bruttoAmpel, netto, nettoAmpel, wirksamkeit]] of faelle) {
      const page = await seite({ toms });
      const b = page.get('risikoBewertung')(eintrag);
      const ampel = page.get('risikoAmpel');
      assert.deepEqual([b.ws, b.aw, b.brutto, ampel(b.brutto), b.netto, ampel(b.netto), b.wirksamkeit], [ws, aw, brutto, bruttoAmpel, netto, nettoAmpel, wirksamkeit], was);
      page.close();
    }
    const page = await seite();
    assert.equal(page.get('risikoBewertung')({ risiko_key: 'risk_gibt_es_nicht' }), null);
    assert.equal(page.get('risikoSkalaTitel')(page.get('RISIKO_SKALA_WS'), 3), '3 – möglich: Kann im normalen Betriebsablauf vorkommen. Einzelne Fälle sind bekannt oder plausibel.');
    assert.equal(page.get('risikoSkalaTitel')(page.get('RISIKO_SKALA_AW'), 6), '');
    page.close();
  });
});

describe('risk proposal', () => {
  async function vorschlagen(page) {
    page.document.getElementById('btnRisikoVorschlag').click();
    await page.get('letzteSpeicherung');
    await ruhe(page);
    return page.db().risiko_register;
  }

  it('seeds the base set once and says so when there is nothing new', async () => {
    const page = await seite();
    registerTab(page);
    assert.ok(page.text('#content').includes('Noch kein Risiko im Register'));
    const register = await vorschlagen(page);
    assert.deepEqual(register.map((e) => [e.id, e.risiko_key, e.verarbeitung_id]), [['risk-0001', 'risk_illegz', ''], ['risk-0002', 'risk_ungewmod', ''], ['risk-0003', 'risk_datenverl', '']]);
    assert.deepEqual(register[0].tom_keys, ILLEGZ);
    assert.equal(register[0].notiz, 'Schutzziel nach Art. 32 Abs. 1 lit. b DSGVO; für jede Verarbeitung zu betrachten.');
    assert.equal(page.db().audit_log.at(-1).action, 'Risiko-Register vorbefüllt (3 Vorschläge)');
    assert.match(page.text('#toast'), /^3 Risiken vorgeschlagen\. Bitte Bewertung prüfen/);
    const gespeichert = page.host.calls.filter((c) => c.cmd === 'save_db').length;
    await vorschlagen(page);
    assert.equal(page.text('#toast'), 'Es ließ sich nichts Neues ableiten — alle vorgeschlagenen Risiken stehen bereits im Register.');
    assert.equal(page.host.calls.filter((c) => c.cmd === 'save_db').length, gespeichert, 'nothing saved');
    page.close();
  });

  it('derives risks from the records and processors by plain substrings, each once', async () => {
    const faelle = [
      ['video', [{ id: 'v-0001', bezeichnung: 'Videoüberwachung Eingang' }, { id: 'v-0002', bezeichnung: 'Kamera Lager' }], [], [['risk_ueberw', 'v-0001'], ['risk_geoprofil', 'v-0001']]],
      ['inside a word', [{ id: 'v-0001', bezeichnung: 'Beantwortung von Anfragen' }], [], [['risk_ueberw', 'v-0001'], ['risk_geoprofil', 'v-0001']]],
      ['category keys', [{ id: 'v-0001', bezeichnung: 'A', datenkategorien_keys: ['personaldaten'] }, { id: 'v-0002', bezeichnung: 'B', datenkategorien_keys: ['zahlungsdaten'] },
        { id: 'v-0003', bezeichnung: 'C', zweck: 'x', datenkategorien_keys: ['gesundheit'] }], [], [['risk_arbeitspl', 'v-0001'], ['risk_finverl', 'v-0002'], ['risk_art9', 'v-0003']]],
      ['art9 flag', [{ id: 'v-0001', bezeichnung: 'Akte', art9: true }], [], [['risk_art9', 'v-0001']]],
      ['processor without agreement', [], [{ id: 'av-0001', dpa_vorhanden: false }], [['risk_weiterg', '']]],
      ['processor without the flag', [], [{ id: 'av-0001' }], []],
    ];
    for (const [was, verarbeitungen, avs, erwartet] of faelle) {
      const page = await seite({ verarbeitungen, avs });
      registerTab(page);
      const register = await vorschlagen(page);
      assert.deepEqual(register.slice(3).map((e) => [e.risiko_key, e.verarbeitung_id]), erwartet, was);
      if (was === 'video') assert.equal(register[3].notiz, 'Abgeleitet aus „Videoüberwachung Eingang“: systematische Beobachtung.');
      page.close();
    }
  });
});

describe('the register tab', () => {
  it('adds with fresh ids after deletions and edits the entry a row shows, past hidden ones', async () => {
    const page = await seite({
      verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn' }],
      risiko_register: [
        { id: 'rr-b1', risiko_key: 'risk_alt_unbekannt', wahrscheinlichkeit: 2, auswirkung: 2 },
        { id: 'risk-0001', risiko_key: 'risk_illegz', wahrscheinlichkeit: 3, auswirkung: 4, verarbeitung_id: 'v-9999' },
        { id: 'risk-0002', risiko_key: 'risk_zwang', wahrscheinlichkeit: 1, auswirkung: 5 },
      ],
    });
    registerTab(page);
    const zeilen = () => [...page.document.querySelectorAll('#risikoTabelle tbody tr')];
    assert.equal(zeilen().length, 2, 'the unknown key is not shown');
    const erste = zeilen()[0];
    assert.equal(erste.querySelector('[data-feld="verarbeitung_id"]').value, '', 'a deleted record shows as übergreifend');
    assert.equal(erste.querySelectorAll('[data-feld="verarbeitung_id"] option').length, 1, 'the full list only once the row is used');
    assert.equal(page.db().risiko_register[1].verarbeitung_id, 'v-9999', 'and keeps its id');
    assert.match(erste.textContent, /Illegaler Zugriff.*Kategorie: Vertraulichkeit.*Brutto 12.*Netto 12.*Wirksamkeit 0%/);
    assert.equal(erste.querySelector('[data-feld="wahrscheinlichkeit"]').title, '3 – möglich: Kann im normalen Betriebsablauf vorkommen. Einzelne Fälle sind bekannt oder plausibel.');

    waehlen(page, '#risikoTabelle tbody tr:first-child [data-feld="wahrscheinlichkeit"]', '5');
    assert.deepEqual(page.db().risiko_register.map((e) => e.wahrscheinlichkeit), [2, 5, 1], 'the first visible row is the second entry');
    assert.match(zeilen()[0].textContent, /Brutto 20/);
    assert.equal(page.get('dirty'), true);
    page.document.querySelector('#risikoTabelle tbody tr:first-child [data-aktion="risiko.weg"]').click();
    assert.deepEqual(page.db().risiko_register.map((e) => e.id), ['rr-b1', 'risk-0002']);

    // New entries never take a number that was used: risk-0001 was deleted, risk-0002 is there.
    waehlen(page, '#risikoKatalogWahl', 'risk_tod');
    page.document.getElementById('btnRisikoZumRegister').click();
    waehlen(page, '#risikoKatalogWahl', 'risk_tod');
    page.document.getElementById('btnRisikoZumRegister').click();
    const register = page.db().risiko_register;
    assert.deepEqual(register.map((e) => e.id), ['rr-b1', 'risk-0002', 'risk-0003', 'risk-0004']);
    assert.deepEqual([register[2].verarbeitung_id, register[2].wahrscheinlichkeit, register[2].auswirkung, register[2].tom_keys], ['', 1, 5, []]);
    page.document.querySelector('#risikoTabelle tbody tr:nth-child(2) [data-aktion="risiko.weg"]').click();
    waehlen(page, '#risikoKatalogWahl', 'risk_ident');
    page.document.getElementById('btnRisikoZumRegister').click();
    assert.equal(page.db().risiko_register.at(-1).id, 'risk-0005');

    waehlen(page, '#risikoTabelle tbody tr:first-child [data-feld="verarbeitung_id"]', 'v-0001');
    assert.equal(page.db().risiko_register[1].verarbeitung_id, 'v-0001');
    const auswahl = page.document.querySelector('#risikoTabelle tbody tr:first-child [data-feld="verarbeitung_id"]');
    assert.deepEqual([auswahl.value, auswahl.options.length], ['v-0001', 2], 'redrawn with its choice');
    auswahl.dispatchEvent(new page.window.FocusEvent('focusin', { bubbles: true }));
    assert.deepEqual([...auswahl.options].map((o) => o.textContent), ['(übergreifend)', 'Lohn']);
    assert.equal(auswahl.value, 'v-0001', 'filling the list keeps the choice');
    page.document.getElementById('btnRisikoSpeichern').click();
    await page.get('letzteSpeicherung');
    assert.equal(page.db().audit_log.at(-1).action, 'Risiko-Register aktualisiert (4 Positionen)');
    page.close();
  });

  it('shows the matrix of the 17 mapped risks with labels and the colours of their measures', async () => {
    const page = await seite({ toms: { tom_pv_01: { status: 'vollstaendig' }, tom_ak_02: { status: 'teilweise' } } });
    page.window.eval("currentModule = 'risiko_tom'; risikoTomTab = 'matrix'; render()");
    const zeilen = [...page.document.querySelectorAll('#risikoMatrix tbody tr')];
    assert.equal(zeilen.length, 17);
    assert.ok(!page.text('#risikoMatrix').includes('verfuegbarkeit'), 'labels, never keys');
    const kontrolle = zeilen.find((z) => z.textContent.startsWith('Hinderung der Kontrolle'));
    assert.match(kontrolle.textContent, /Missbrauch der Daten75%/);
    assert.ok(kontrolle.querySelector('.tag.ampel-1'), 'effectiveness 0.75 is green');
    assert.deepEqual([...kontrolle.querySelectorAll('.chips .tag')].map((t) => t.className), ['tag tom-status-vollstaendig', 'tag tom-status-teilweise']);
    const verfuegbarkeit = zeilen.find((z) => z.textContent.startsWith('Verlust der Verfügbarkeit'));
    assert.match(verfuegbarkeit.textContent, /Verfügbarkeit0%/);
    assert.ok(verfuegbarkeit.querySelector('.tag.ampel-4'));
    page.close();
  });
});
