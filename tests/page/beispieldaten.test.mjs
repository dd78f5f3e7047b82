import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, fakeHost, fremdeSperre, gespeichert, klick, loadPage } from './harness.mjs';

const SAMMLUNGEN = ['verarbeitungen', 'avs', 'mitarbeiter', 'schulungen', 'auskunftsanfragen', 'vorfaelle', 'leitlinien', 'risiko_register', 'verpflichtungen'];

// The settings page of a page on `daten`, its confirmations answered "ja".
async function einstellungen(daten, { host = fakeHost({ files: datei(daten) }), before = null } = {}) {
  const page = await loadPage({ host, before, antwort: 'ja' });
  page.get('go')('einstellungen');
  await bis(() => page.document.getElementById('btnInstEinspielen'), 'the sample card');
  return page;
}

const anzahlen = (daten) => Object.fromEntries(SAMMLUNGEN.map((s) => [s, Array.isArray(daten[s]) ? daten[s].length : daten[s]]));

describe('sample data', () => {
  it('fills every module of an empty company, visibly and without false alarms, and a second time nothing', async () => {
    const page = await einstellungen({});
    assert.equal(page.document.getElementById('btnInstEntfernen'), null, 'nothing to remove yet');
    await klick(page, '#btnInstEinspielen');
    assert.match(page.fragen[0], /^Beispieldaten in alle Module einspielen\?\n\nEs werden rund 20 Datensätze angelegt/);
    const daten = gespeichert(page);
    assert.deepEqual(anzahlen(daten), {
      verarbeitungen: 5, avs: 3, mitarbeiter: 5, schulungen: 2, auskunftsanfragen: 2, vorfaelle: 1, leitlinien: 1, risiko_register: 3, verpflichtungen: 4,
    });
    assert.equal(Object.keys(daten.toms).length, 18);
    assert.deepEqual(Object.values(daten.toms).map((t) => t.status).filter((s) => s === 'teilweise').length, 3);
    assert.equal(daten.audit_log.at(-1).action, 'Beispieldaten eingespielt');
    assert.equal(page.text('#toast'), 'Beispieldaten eingespielt: 24 Stammdatenfelder ergänzt, 5 Verarbeitungstätigkeiten, 3 Auftragsverarbeiter, '
      + '5 Beschäftigte, 2 Schulungen, 2 Betroffenenanfragen, 1 Vorfälle, 1 Leitlinien, 3 Risiken, 4 Verpflichtungen, 18 technische und organisatorische Maßnahmen.');
    for (const s of SAMMLUNGEN) assert.ok(daten[s].every((r) => r.beispiel === true && /^\d{4}-\d\d-\d\d$/.test(r.beispiel_erzeugt_am)), s);
    assert.equal(daten.firma.anschrift.bundesland, 'NW');
    assert.match(daten.firma.aufsichtsbehoerde.name, /Nordrhein-Westfalen/);
    assert.equal(page.text('#instAnzahl'), `${5 + 3 + 5 + 2 + 2 + 1 + 1 + 3 + 4 + 18} Beispiel-Datensätze sind derzeit im Bestand.`);

    // Each module shows its samples, marked, and none raises an alarm.
    const go = page.get('go');
    go('dashboard');
    const kachel = [...page.document.querySelectorAll('.tile')].find((t) => /Offene Vorfälle/.test(t.textContent));
    assert.match(kachel.textContent, /Offene Vorfälle\s*0/);
    go('risiko_tom');
    await klick(page, '[data-aktion="tom.tab"][data-tab="register"]');
    assert.equal(page.document.querySelectorAll('#risikoTabelle tbody tr').length, 3, 'three risks in the register');
    go('auskunft');
    const anfragen = page.text('#content');
    assert.match(anfragen, /Ehemaliger Bewerber/);
    assert.match(anfragen, /Newsletter-Abonnentin/);
    assert.doesNotMatch(anfragen, /überfällig/);
    go('verarbeitungen');
    assert.equal([...page.document.querySelectorAll('#content tbody tr')].filter((tr) => /Beispiel/.test(tr.textContent)).length, 5, 'five tagged records');
    go('adv');
    assert.match(page.text('#content'), /Beispiel Logistik AG/);

    go('einstellungen');
    await bis(() => page.document.getElementById('btnInstEinspielen'), 'the sample card');
    await klick(page, '#btnInstEinspielen');
    assert.match(page.fragen[1], /^Es sind bereits 44 Beispiel-Datensätze vorhanden\. Fehlende ergänzen\?$/);
    assert.equal(page.text('#toast'), 'Beispieldaten eingespielt: Es war bereits alles vorhanden.');
    assert.deepEqual(anzahlen(gespeichert(page)), anzahlen(daten));
    page.close();
  });

  it('fills only what is missing and leaves values of another form as they are', async () => {
    const faelle = [
      ['a company with an empty city', { firma: { name: 'Eigene AG', anschrift: { strasse: 'Am Markt 2', ort: '' } } }, (d) => {
        assert.equal(d.firma.name, 'Eigene AG');
        assert.equal(d.firma.anschrift.strasse, 'Am Markt 2');
        assert.equal(d.firma.anschrift.ort, 'Münster');
      }],
      ['an address as one line and a collection that is no list', { firma: { anschrift: 'Hauptstr. 1, 10115 Berlin' }, avs: { alt: 1 } }, (d) => {
        assert.equal(d.firma.anschrift, 'Hauptstr. 1, 10115 Berlin');
        assert.deepEqual(d.avs, { alt: 1 });
        assert.equal(d.firma.name, 'Muster GmbH');
      }],
      ['an own record with a sample id', { verarbeitungen: [{ id: 'V-B01', bezeichnung: 'Eigene Lohnabrechnung' }] }, (d) => {
        assert.equal(d.verarbeitungen.filter((v) => v.id === 'V-B01').length, 1);
        assert.equal(d.verarbeitungen[0].bezeichnung, 'Eigene Lohnabrechnung');
        assert.equal(d.verarbeitungen[0].beispiel, undefined);
      }],
    ];
    for (const [, daten, pruefen] of faelle) {
      const page = await einstellungen(daten);
      await klick(page, '#btnInstEinspielen');
      pruefen(gespeichert(page));
      page.close();
    }
  });

  it('removes exactly the marked records and keeps what the user made or changed', async () => {
    const eigene = {
      firma: { name: 'Eigene AG' },
      verarbeitungen: [{ id: 'V-B01', bezeichnung: 'Eigene Lohnabrechnung' }, { id: 'v-0001', bezeichnung: 'Webshop', av_ids: ['av-b-hr'] }],
      mitarbeiter: [{ id: 'ma-0001', name: 'Eigen', vorname: 'Eva' }],
      toms: { tom_eigen: { status: 'vollstaendig' } },
    };
    const page = await einstellungen(eigene);
    await klick(page, '#btnInstEinspielen');
    const katalog = page.json('TOM_KATALOG');
    // A sample rating the user changes on the measures page, and a copy of a sample record.
    page.get('tomFeldSetzen')(katalog[0].key, 'status', 'nicht');
    page.get('duplicateVerarbeitung')('V-B02');
    await page.get('letzteSpeicherung');
    const vorher = page.db();
    const markiert = SAMMLUNGEN.reduce((n, s) => n + vorher[s].filter((r) => r.beispiel === true).length, 0)
      + Object.values(vorher.toms).filter((t) => t.beispiel === true).length;
    const kopie = vorher.verarbeitungen.find((v) => v.bezeichnung === 'Bewerbermanagement (Kopie)');
    assert.ok(kopie, 'the copy');
    assert.equal(kopie.beispiel, undefined, 'the copy is the user\'s');

    page.get('go')('einstellungen');
    await bis(() => page.document.getElementById('btnInstEntfernen'), 'the remove button');
    await klick(page, '#btnInstEntfernen');
    assert.match(page.fragen.at(-1), new RegExp(`^${markiert} Beispiel-Datensätze entfernen\\?\\n\\nEs werden ausschließlich`));
    assert.equal(page.text('#toast'), `${markiert} Beispiel-Datensätze entfernt.`);
    const nachher = gespeichert(page);
    assert.equal(nachher.audit_log.at(-1).action, 'Beispieldaten entfernt');
    assert.deepEqual(nachher.verarbeitungen.map((v) => v.id), ['V-B01', 'v-0001', kopie.id]);
    assert.deepEqual(nachher.verarbeitungen[1], vorher.verarbeitungen[1], 'the record linking a sample processor unchanged');
    assert.deepEqual(nachher.mitarbeiter, eigene.mitarbeiter);
    assert.deepEqual(Object.keys(nachher.toms).sort(), ['tom_eigen', katalog[0].key].sort());
    assert.equal(nachher.toms[katalog[0].key].status, 'nicht');
    assert.deepEqual(nachher.firma, vorher.firma, 'the company stays as loaded');
    for (const s of ['avs', 'schulungen', 'auskunftsanfragen', 'vorfaelle', 'leitlinien', 'risiko_register', 'verpflichtungen']) assert.deepEqual(nachher[s], [], s);
    assert.equal(page.document.getElementById('btnInstEntfernen'), null, 'nothing left to remove');
    page.close();
  });

  it('changes nothing in a read-only view', async () => {
    const host = fakeHost({ files: { ...datei({ verarbeitungen: [{ id: 'V-B09', beispiel: true }] }), 'privanto-data.lock': fremdeSperre('Bert') } });
    const page = await einstellungen(null, { host, before: (w) => w.localStorage.setItem('privanto_datadir', '/mnt/netz/datenschutz') });
    const vorher = page.db();
    for (const knopf of ['#btnInstEinspielen', '#btnInstEntfernen']) {
      await klick(page, knopf);
      assert.match(page.text('#toast'), /^Nur-Lese-Modus: Beispieldaten wurden nicht (eingespielt|entfernt)\. Bert bearbeitet/, knopf);
      assert.deepEqual(page.db(), vorher, knopf);
    }
    assert.deepEqual(page.fragen, [], 'nothing asked');
    page.close();
  });
});
