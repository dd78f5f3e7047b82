import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { datei, eingeben, fakeHost, loadPage, ruhe } from './harness.mjs';


async function organisation(daten = {}, before = null) {
  const page = await loadPage({ host: fakeHost({ files: datei(daten) }), before });
  page.get('go')('organisation');
  return page;
}

// Changes a bound control the way a user does.

describe('organisation', () => {
  it('validates VAT numbers without blocking', async () => {
    const page = await organisation();
    const pruefe = page.get('validateUstId');
    const faelle = [
      ['', true, ''], ['de 123 456 789', true, 'gültig (DE)'], ['DE12345', true, 'EU-Format erkannt, Prüfsumme nicht validiert'],
      ['ATU12345678', true, 'EU-Format erkannt, Prüfsumme nicht validiert'], ['123', false, 'Erwartet: DE + 9 Ziffern (z.B. DE123456789)'],
      ['D1', false, 'Erwartet: DE + 9 Ziffern (z.B. DE123456789)'],
    ];
    for (const [wert, ok, note] of faelle) assert.deepEqual({ ...pruefe(wert) }, { ok, note }, wert);
    eingeben(page, '#orgUstId', '123');
    assert.equal(page.text('#orgHinweis'), 'USt-IdNr: Erwartet: DE + 9 Ziffern (z.B. DE123456789)');
    assert.ok(page.document.getElementById('orgHinweis').classList.contains('val-crit'));
    page.close();
  });

  it('takes the effective authority from override, catalogue or the old copy', async () => {
    const page = await organisation({ firma: { aufsichtsbehoerde: { name: 'Alte Behörde', anschrift: 'Weg 1, 12345 Ort', telefon: '0123' } } });
    const effektiv = () => page.json('effectiveAufsichtsbehoerde()');
    assert.deepEqual(effektiv(), {
      quelle: 'legacy', id: '', name: 'Alte Behörde', anschrift: { strasse: '', plz: '', ort: '' }, anschrift_freitext: 'Weg 1, 12345 Ort',
      kontakt: { tel: '0123', fax: '', email: '' }, web: '', meldeformular_url: '',
    });
    page.get('db').firma.aufsichtsbehoerde_id = 'baylda-by';
    assert.equal(effektiv().quelle, 'katalog');
    assert.equal(effektiv().anschrift.ort, 'Ansbach');
    page.get('db').firma.aufsichtsbehoerde_override = { name: '  ', web: 'x' };
    assert.equal(effektiv().quelle, 'katalog', 'an override without a name is ignored');
    page.get('db').firma.aufsichtsbehoerde_override = { name: 'Eigene Stelle' };
    assert.deepEqual(effektiv(), {
      quelle: 'override', id: '', name: 'Eigene Stelle', anschrift: { strasse: '', plz: '', ort: '' },
      kontakt: { tel: '', fax: '', email: '' }, web: '', meldeformular_url: '',
    });
    page.close();
  });

  it('assigns the authority from the state, replacing a manual choice, never the federal one', async () => {
    const page = await organisation();
    eingeben(page, '#orgBehoerdeWahl', 'lfdi-bw');
    assert.equal(page.get('db').firma.aufsichtsbehoerde_id, 'lfdi-bw');
    eingeben(page, '#orgBundesland', 'BY');
    const f = page.json('db.firma');
    assert.equal(f.aufsichtsbehoerde_id, 'baylda-by');
    assert.deepEqual(f.aufsichtsbehoerde, {
      name: 'Bayerisches Landesamt für Datenschutzaufsicht (BayLDA)', anschrift: 'Promenade 18, 91522 Ansbach',
      telefon: '+49 981 180093-0', email: 'poststelle@lda.bayern.de', web: 'https://www.lda.bayern.de',
    });
    assert.match(page.text('#orgBehoerdeVorschau'), /Quelle: katalog · ID: baylda-by/);
    page.get('applyAufsichtsbehoerde')('BUND');
    assert.equal(page.get('db').firma.aufsichtsbehoerde_id, 'baylda-by');
    assert.equal(page.get('getAufsichtsbehoerdeByBundesland')('BUND').id, 'bfdi');
    assert.equal(page.get('getAufsichtsbehoerdeById')(''), null);
    assert.equal(page.get('AUFSICHTSBEHOERDEN_KATALOG').length, 17);
    page.close();
  });

  it('keeps the old copy as legacy when the automatic choice finds no state', async () => {
    const page = await organisation({ firma: { aufsichtsbehoerde_id: 'lfdi-bw', aufsichtsbehoerde: { name: 'LfDI BW' }, anschrift: { bundesland: '' } } });
    eingeben(page, '#orgBehoerdeWahl', '');
    assert.equal(page.get('db').firma.aufsichtsbehoerde_id, '');
    assert.equal(page.json('effectiveAufsichtsbehoerde()').quelle, 'legacy');
    assert.equal(page.get('dirty'), true);
    page.close();
  });

  it('checks the required fields on every tab, and roles save on their own', async () => {
    const page = await organisation();
    page.set('organisationTab', 'rollen');
    page.get('render')();
    page.document.getElementById('btnOrgSpeichern').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Pflichtfelder fehlen: Firmenname, Straße, PLZ, Ort, Verantwortlicher (Name)');
    assert.equal(page.host.calls.some((c) => c.cmd === 'save_db'), false);

    page.document.getElementById('btnRolleHinzu').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Bitte Name eingeben.');
    page.document.getElementById('rolleName').value = ' <i>Iris</i> ';
    page.document.getElementById('btnRolleHinzu').click();
    await ruhe(page);
    const gespeichert = JSON.parse(page.host.files['privanto-data.json']);
    assert.equal(gespeichert.firma.weitere_rollen[0].name, '<i>Iris</i>');
    assert.match(gespeichert.firma.weitere_rollen[0].id, /^rolle-\d+$/);
    assert.equal(gespeichert.audit_log.at(-1).action, 'Rolle hinzugefügt: Datenschutz-Koordinator');
    assert.equal(page.document.querySelector('#content i'), null);
    page.document.querySelector('[data-rolle-entfernen]').click();
    await ruhe(page);
    assert.deepEqual(JSON.parse(page.host.files['privanto-data.json']).firma.weitere_rollen, []);
    page.close();
  });

  it('saves complete master data with the back-filled authority', async () => {
    const page = await organisation({ firma: { name: 'Muster GmbH', anschrift: { strasse: 'Weg 1', plz: '80331', ort: 'München', bundesland: 'BY' }, verantwortlicher: { name: 'Eva' }, aufsichtsbehoerde: { name: '' } } });
    page.document.getElementById('btnOrgSpeichern').click();
    await ruhe(page);
    const db = JSON.parse(page.host.files['privanto-data.json']);
    assert.equal(db.firma.aufsichtsbehoerde_id, 'baylda-by');
    assert.equal(db.audit_log.at(-1).action, 'Firma-Stammdaten geändert (Tab firma)');
    page.close();
  });

  it('saves and removes an override without the required-field check', async () => {
    const page = await organisation();
    page.document.getElementById('btnOverrideSpeichern').click();
    await ruhe(page);
    assert.equal(page.text('#toast'), 'Bitte den Namen der Behörde angeben oder die abweichende Behörde entfernen.');
    page.document.getElementById('ovName').value = '  Eigene Stelle ';
    page.document.getElementById('ovOrt').value = 'Köln';
    page.document.getElementById('btnOverrideSpeichern').click();
    await ruhe(page);
    let db = JSON.parse(page.host.files['privanto-data.json']);
    assert.deepEqual(db.firma.aufsichtsbehoerde_override.anschrift, { strasse: '', plz: '', ort: 'Köln' });
    assert.equal(db.firma.aufsichtsbehoerde_override.name, 'Eigene Stelle');
    page.document.getElementById('btnOverrideLoeschen').click();
    await ruhe(page);
    db = JSON.parse(page.host.files['privanto-data.json']);
    assert.equal(db.firma.aufsichtsbehoerde_override, null);
    assert.deepEqual(db.audit_log.map((e) => e.action), ['Abweichende Aufsichtsbehörde gesetzt', 'Abweichende Aufsichtsbehörde entfernt']);
    page.close();
  });
});
