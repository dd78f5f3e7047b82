import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { datei, fakeHost, loadPage, ruhe } from './harness.mjs';

const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

function vorTagen(tage, monate = 0) {
  const d = new Date();
  d.setMonth(d.getMonth() - monate);
  d.setDate(d.getDate() - tage);
  return iso(d);
}

const vollstaendig = {
  bezeichnung: 'Lohn', zweck: 'Abrechnung', rechtsgrundlage_keys: ['art6_1b'], betroffene: ['beschaeftigte'],
  datenkategorien_keys: ['stammdaten'], loeschfrist_text: '10 Jahre',
};

async function seite(daten) {
  return loadPage({ host: fakeHost({ files: datei(daten) }) });
}

describe('dashboard', () => {
  it('shows an empty database with the welcome card, zero tiles and nothing recorded', async () => {
    const page = await seite({});
    const tiles = [...page.document.querySelectorAll('.tile-value')].map((t) => t.textContent);
    assert.deepEqual(tiles, ['0', '0', '0', '0']);
    assert.match(page.text('.card-welcome'), /Willkommen im Kalvera Privanto/);
    const werte = [...page.document.querySelectorAll('.progress-value')].map((t) => t.textContent);
    assert.equal(werte.length, 8);
    assert.equal(werte[0], '0 von 6 · 0\u00a0%');
    // The measures are counted against their catalogue even before any is rated.
    assert.deepEqual(werte.slice(2), ['noch nichts erfasst', 'noch nichts erfasst', '0 von 53 · 0\u00a0%', 'noch nichts erfasst', 'noch nichts erfasst', 'noch nichts erfasst']);
    assert.equal(page.text('#dsbBadge'), 'Entwurf');
    assert.equal(page.text('.card:last-child .note'), 'Noch keine Aktivitäten aufgezeichnet.');
    page.document.getElementById('btnFirmaEinrichten').click();
    assert.equal(page.get('currentModule'), 'organisation');
    assert.equal(page.text('#pageTitle'), 'Organisation');
    page.get('go')('leitlinien');
    assert.equal(page.text('#pageTitle'), 'Leitlinien');
    assert.equal(page.text('#content h2'), 'Leitlinien und Grundsätze');
    page.close();
  });

  it('counts the key figures, unchecked after twelve months and a day', async () => {
    const page = await seite({
      verarbeitungen: [
        { id: 'v-0001', status: 'aktiv', 'geprüft_am': vorTagen(1, 12) },
        { id: 'v-0002', status: 'aktiv', 'geprüft_am': vorTagen(1) },
        { id: 'v-0003', status: 'entwurf', 'geprüft_am': '' },
      ],
      dsfa: [{ status: 'freigegeben' }, { status: 'entwurf' }, { status: 'pruefung' }],
      vorfaelle: [{ status: 'geschlossen' }, { status: 'offen' }],
    });
    assert.deepEqual(page.json('dashKennzahlen()'), { aktiv: 2, ungeprueft: 2, offeneDsfa: 2, offeneVorfaelle: 1 });
    const values = [...page.document.querySelectorAll('.tile-value')];
    assert.deepEqual(values.map((v) => v.className), ['tile-value val-ok', 'tile-value val-warn', 'tile-value val-warn', 'tile-value val-crit']);
    page.close();
  });

  it('computes the progress of each area', async () => {
    const page = await seite({
      firma: { name: 'Muster GmbH', anschrift: { ort: '  ' }, verantwortlicher: { name: 'Eva' }, dsb: { name: 'Dr. D', email: 'd@x.de' }, aufsichtsbehoerde: { name: 'BayLDA' }, leitlinien: { version: '1.0', ziele: [{ aktiv: false }], grundsaetze: [{ aktiv: true }] } },
      verarbeitungen: [
        { ...vollstaendig, id: 'v-0001', dsfa_erforderlich: 'ja' },
        { ...vollstaendig, id: 'v-0002', zweck: '', zweck_beschreibung: 'ausführlich', dsfa_erforderlich: true },
        { id: 'v-0003', bezeichnung: 'X', aufbewahrung: '3 Jahre', loeschregel_keys: [] },
      ],
      dsfa: [{ verarbeitung_id: 'v-0001', status: 'freigegeben' }, { verarbeitung_id: 'v-0002', status: 'entwurf' }],
      avs: [{ name: 'Cloud AG' }, { name: 'Druck GmbH', dpa_vorhanden: false }, { name: '' }],
      // Only the catalogue's keys count; "zutritt" is no measure of the catalogue.
      toms: { tom_zutr_01: { status: 'vollstaendig' }, zutritt: { status: 'vollstaendig' }, zugang: { status: '' } },
      mitarbeiter: [{ id: 'm-1', verpflichtung: { unterschrieben_am: '2026-01-01' } }, { id: 'm-2' }, { id: 'm-3', verpflichtung_datenschutz_datum: '2026-02-02' }],
      verpflichtungen: [{ mitarbeiter_id: 'm-2' }],
    });
    const items = Object.fromEntries(page.json('dashFortschritt()').map((i) => [i.key, [i.erledigt, i.gesamt, i.prozent]]));
    assert.deepEqual(items, {
      organisation: [5, 6, 83],
      leitlinien: [2, 6, 33],
      verarbeitungen: [1, 3, 33],
      adv: [1, 3, 33],
      risiko_tom: [1, 53, 2],
      mitarbeiter: [3, 3, 100],
      loeschkonzept: [3, 3, 100],
      dsfa: [1, 2, 50],
    });
    const dsfaZeile = page.document.querySelector('[data-ziel="dsfa"]');
    assert.equal(dsfaZeile.querySelector('.progress-value').textContent, '1 von 2 · 50\u00a0%');
    assert.match(dsfaZeile.querySelector('.bar-fill').getAttribute('style'), /width:50%;background:#f59e0b/);
    assert.equal(dsfaZeile.getAttribute('title'), 'freigegebene DSFA zu den als pflichtig gekennzeichneten Verarbeitungen');
    dsfaZeile.click();
    assert.equal(page.get('currentModule'), 'dsfa');
    page.close();
  });

  it('marks modules with data in the sidebar and escapes the company name', async () => {
    const page = await seite({ firma: { name: '<img src=x onerror=alert(1)>' }, verarbeitungen: [{}], selbstcheck: { antworten: { q1: 2 } } });
    const done = [...page.document.querySelectorAll('.sb-item.done')].map((b) => b.dataset.modul);
    assert.deepEqual(done, ['organisation', 'verarbeitungen', 'berichte']);
    assert.equal(page.text('.sb-firma-name'), '<img src=x onerror=alert(1)>');
    assert.equal(page.document.querySelector('.sb-firma img'), null);
    assert.equal(page.document.querySelector('.sb-item.active').dataset.modul, 'dashboard');
    page.close();
  });

  it('lists the five newest activities, newest first', async () => {
    const audit_log = Array.from({ length: 7 }, (_, i) => ({ ts: `2026-12-0${i + 1}T10:00:00.000Z`, user: i === 6 ? '' : 'anna', action: `Aktion ${i + 1}` }));
    const page = await seite({ audit_log });
    const zeilen = [...page.document.querySelectorAll('.tbl tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent));
    assert.deepEqual(zeilen[0], ['07.12.2026 10:00', '-', 'Aktion 7']);
    assert.deepEqual(zeilen.map((z) => z[2]), ['Aktion 7', 'Aktion 6', 'Aktion 5', 'Aktion 4', 'Aktion 3']);
    page.close();
  });

  it('toggles the release switch with two audit entries and the badge', async () => {
    const host = fakeHost();
    const page = await loadPage({ host });
    const schalten = async () => {
      const box = page.document.getElementById('dsbReady');
      box.checked = !box.checked;
      box.dispatchEvent(new page.window.Event('change', { bubbles: true }));
      await ruhe(page);
    };
    await schalten();
    assert.equal(page.text('#dsbBadge'), 'DSB-freigegeben');
    await schalten();
    assert.equal(page.text('#dsbBadge'), 'Entwurf');
    const gespeichert = JSON.parse(host.files['privanto-data.json']);
    assert.deepEqual(gespeichert.audit_log.map((e) => e.action), ['DSB-Freigabe aktiviert', 'DSB-Freigabe zurückgezogen']);
    assert.equal(gespeichert.meta.dsb_ready, false);
    page.close();
  });

  it('labels unknown keys as themselves', async () => {
    const page = await seite({});
    assert.equal(page.get('modulLabel')('vorfaelle'), 'Vorfälle');
    assert.equal(page.get('modulLabel')('master_view'), 'master_view');
    assert.equal(page.get('risikoKategorieLabel')('integritaet'), 'Integrität');
    assert.equal(page.get('risikoKategorieLabel')('neu'), 'neu');
    page.close();
  });
});
