import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, fakeHost, loadPage, ruhe } from './harness.mjs';

const DSB = { name: 'Dana Datenschutz', email: 'dsb@muster.de' };

// A page with the given data whose model calls go to `modell(frage)` (no server involved).
async function seite({ daten = {}, modell = async () => ({ text: '{}', error: null }), fail = {}, provider = 'ollama', endpoint = '' } = {}) {
  const inhalt = { meta: { llm_provider: provider, llm_endpoint: endpoint }, ...daten };
  const host = fakeHost({ files: { 'privanto-data.json': JSON.stringify(inhalt) }, fail });
  const page = await loadPage({ host });
  const fragen = [];
  page.window.llmChat = async (frage) => {
    fragen.push({ ...frage });
    return modell(frage, fragen.length);
  };
  return { page, host, fragen };
}

const antwort = (daten) => async () => ({ text: `Gern, hier der Vorschlag:\n\`\`\`json\n${JSON.stringify(daten)}\n\`\`\``, error: null });

// Types the description, asks for the proposal and waits for the result view.
async function vorschlagHolen(page, beschreibung) {
  // The button is busy while an earlier request of this dialog runs.
  await bis(() => !page.document.getElementById('kiaErzeugen').hasAttribute('aria-busy'), 'the button to be free');
  page.document.getElementById('kiaEingabe').value = beschreibung;
  page.document.getElementById('kiaErzeugen').click();
  await bis(() => page.document.querySelector('[data-kia-feld], #kiaFehler'), 'the result or error view');
}

const zeile = (page, key) => ({
  box: page.document.querySelector(`[data-kia-feld="${key}"]`),
  editor: page.document.querySelector(`[data-kia-wert="${key}"]`),
  text: page.document.querySelector(`[data-kia-feld="${key}"]`).closest('.kia-feld').textContent,
});

async function uebernehmen(page) {
  page.document.getElementById('kiaUebernehmen').click();
  await bis(() => !page.document.getElementById('kiaDialog') || !page.document.getElementById('kiaUebernahmeFehler').hidden, 'the take-over');
  await page.get('letzteSpeicherung');
}

describe('the JSON call of the assistants', () => {
  it('takes the object out of an answer and tries once more when there is none', async () => {
    const { page } = await seite();
    const schaelen = page.get('kiaJsonSchaelen');
    const faelle = [
      ['Hier das Ergebnis:\n```json\n{"a": "1"}\n```\nViel Erfolg!', { a: '1' }],
      ['```JSON {"b": [1, 2]} ```', { b: [1, 2] }],
      ['Vorwort {"c": {"d": "e"}} Nachwort', { c: { d: 'e' } }],
      ['{"a": 1} {"b": 2}', null],
      ['} verkehrt {', null],
      ['Kein JSON.', null],
      ['   ', null],
      [null, null],
    ];
    for (const [text, erwartet] of faelle) {
      const daten = schaelen(text);
      assert.deepEqual(daten === null ? null : JSON.parse(JSON.stringify(daten)), erwartet, String(text));
    }

    const formatregel = page.get('KIA_FORMATREGEL_JSON');
    assert.equal(formatregel, '\n\nAntworte AUSSCHLIESSLICH mit einem gültigen JSON-Objekt. Kein Vorwort, kein Nachwort, keine Code-Bloecke, keine Erklärung und KEINE Markdown-Formatierung.');
    const zweiterVersuch = 'Frage\n\nWICHTIG: Die vorherige Antwort war kein gueltiges JSON. Gib NUR das JSON-Objekt aus.';
    const kein = 'Das Modell hat kein verwertbares JSON geliefert. Bitte erneut versuchen oder die Angaben präziser formulieren.';
    const aufrufe = [
      ['object at once', [{ text: '```json\n{"x": "1"}\n```' }], undefined, { daten: { x: '1' }, fehler: null }, [['Frage', 0.2]]],
      ['two objects, then one', [{ text: '{"x": 1} {"y": 2}' }, { text: '{"x": "2"}' }], 0.3, { daten: { x: '2' }, fehler: null }, [['Frage', 0.3], [zweiterVersuch, 0.1]]],
      ['no object twice', [{ text: 'Gern!' }, { text: 'Leider nein.' }], 0.2, { daten: null, fehler: kein }, [['Frage', 0.2], [zweiterVersuch, 0.1]]],
      ['provider error', [{ error: 'Ollama HTTP 500: kaputt' }], 0.2, { daten: null, fehler: 'Ollama HTTP 500: kaputt' }, [['Frage', 0.2]]],
      ['error on the second attempt', [{ text: 'nichts' }, { error: 'Fetch-Fehler: weg' }], 0.2, { daten: null, fehler: 'Fetch-Fehler: weg' }, [['Frage', 0.2], [zweiterVersuch, 0.1]]],
    ];
    for (const [was, antworten, temperatur, erwartet, gefragt] of aufrufe) {
      const fragen = [];
      page.window.llmChat = async (frage) => {
        fragen.push(frage);
        return { text: '', error: null, ...antworten[fragen.length - 1] };
      };
      const r = await page.get('kiaJsonAufruf')('System', 'Frage', temperatur);
      assert.deepEqual(JSON.parse(JSON.stringify(r)), erwartet, was);
      assert.deepEqual(fragen.map((f) => [f.user, f.temperature]), gefragt, was);
      for (const f of fragen) assert.equal(f.system, `System${formatregel}`, was);
    }
    page.close();
  });
});

describe('assistant buttons', () => {
  it('stand after their anchors only while a provider is configured', async () => {
    const { page } = await seite({ provider: 'none', daten: { verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohn' }] } });
    const go = page.get('go');
    // To show a button is not there, wait until the decorator has looked at the last change.
    page.window.eval('window.kiaLaeufe = 0; const dekorieren = kiaDecorate; kiaDecorate = (root) => { kiaLaeufe += 1; return dekorieren(root); };');
    const dekoriert = () => {
      const vorher = page.window.kiaLaeufe;
      return bis(() => page.window.kiaLaeufe > vorher, 'the decorator to run after the change');
    };
    go('verarbeitungen');
    await dekoriert();
    assert.equal(page.document.getElementById('kiaBtn_verarbeitung'), null, 'no button without a provider');

    // A provider set later shows the buttons on the next drawing.
    page.window.eval("llmSettingsSet({ provider: 'ollama' })");
    // On the records list the area check stands between the anchor and the assistant.
    for (const [modul, anker, knopf, text, folge] of [['verarbeitungen', 'btnNeueVerarbeitung', 'kiaBtn_verarbeitung', '✨ Mit KI anlegen', ['kiaPruef_vvz', 'kiaBtn_verarbeitung']],
      ['vorfaelle', 'btnNeuerVorfall', 'kiaBtn_vorfall', '✨ Mit KI erfassen', ['kiaBtn_vorfall']], ['auskunft', 'btnNeueAnfrage', 'kiaBtn_auskunft', '✨ Mit KI entwerfen', ['kiaBtn_auskunft']]]) {
      go(modul);
      await bis(() => page.document.getElementById(knopf), knopf);
      const nach = [];
      for (let el = page.document.getElementById(anker).nextElementSibling; el && nach.length < folge.length; el = el.nextElementSibling) nach.push(el.id);
      assert.deepEqual(nach, folge, `${knopf} after its anchor`);
      assert.equal(page.text(`#${knopf}`), text);
      const nochmal = dekoriert();
      page.get('render')();
      await nochmal;
      assert.equal(page.document.querySelectorAll(`#${knopf}`).length, 1, 'one button per anchor');
    }
    // The assistants that complete a record stand after their anchors in its editor.
    page.window.eval("currentModule = 'verarbeitungen'; currentEditor = { type: 'verarbeitung', id: 'v-0001' }; vvzEditorTab = 'sicherheit'; render()");
    await bis(() => page.document.getElementById('kiaBtn_loeschfrist'), 'the retention assistant');
    assert.equal(page.document.getElementById('kiaAnkerLoeschfrist').nextElementSibling.id, 'kiaBtn_loeschfrist');
    assert.equal(page.text('#kiaBtn_loeschfrist'), '✨ Löschfrist begründen');

    page.window.eval("currentEditor = null; currentModule = 'vorfaelle'; render()");
    await bis(() => page.document.getElementById('kiaBtn_vorfall'), 'the incident button');
    page.document.getElementById('kiaBtn_vorfall').click();
    assert.equal(page.text('#kiaDialogTitel'), 'Datenpanne strukturiert erfassen');
    page.close();
  });

  it('says where the description goes before and while the model works', async () => {
    const faelle = [
      ['ollama', '', null, 'Das lokale Modell arbeitet. Die Daten verlassen Ihren Rechner nicht.'],
      ['ollama', 'http://192.168.1.5:11434/api/chat', 'an den Server 192.168.1.5:11434 gesendet', 'Ihre Beschreibung wurde an den Server 192.168.1.5:11434 gesendet.'],
      ['mistral', '', 'an Mistral La Plateforme (EU) gesendet', 'Ihre Beschreibung wurde an Mistral La Plateforme (EU) gesendet.'],
    ];
    for (const [provider, endpoint, vorab, warten] of faelle) {
      let freigeben;
      const { page } = await seite({ provider, endpoint, modell: () => new Promise((r) => { freigeben = r; }) });
      page.get('kiaVerarbeitungAnlegen')();
      const hinweis = page.text('#kiaDatenweg');
      if (vorab) assert.match(hinweis, new RegExp(vorab.replace(/[().]/g, '\\$&')), provider);
      else assert.equal(hinweis, null, provider);
      page.document.getElementById('kiaEingabe').value = 'Wir führen eine Bewerberdatenbank.';
      page.document.getElementById('kiaErzeugen').click();
      await bis(() => page.document.getElementById('kiaWarten'), 'the waiting view');
      assert.ok(page.text('#kiaWarten').includes(warten), `${provider} ${endpoint}: ${page.text('#kiaWarten')}`);
      assert.equal(page.text('#kiaWarten').includes('verlassen Ihren Rechner nicht'), vorab === null, provider);
      assert.ok(page.text('#kiaWarten').includes('Je nach Rechner dauert das einige Sekunden bis wenige Minuten.'));
      freigeben({ text: '', error: 'Abbruch' });
      await bis(() => page.document.getElementById('kiaFehler'), 'the failure view');
      page.close();
    }
  });
});

describe('the assistant dialog', () => {
  it('keeps the focus inside through its views, cancels on Escape and gives the focus back', async () => {
    const { page } = await seite({ modell: async () => ({ text: '', error: 'Verbindung abgelehnt' }) });
    page.get('go')('verarbeitungen');
    await bis(() => page.document.getElementById('kiaBtn_verarbeitung'), 'the assistant button');
    const knopf = page.document.getElementById('kiaBtn_verarbeitung');
    knopf.focus();
    knopf.click();
    const taste = (key) => page.document.activeElement.dispatchEvent(new page.window.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    assert.equal(page.document.activeElement.id, 'kiaEingabe');
    page.document.getElementById('kiaEingabe').value = 'Wir führen eine Bewerberdatenbank.';
    page.document.getElementById('kiaErzeugen').click();
    await bis(() => page.document.getElementById('kiaFehler'), 'the failure view');
    assert.ok(page.document.getElementById('kiaDialog').contains(page.document.activeElement), 'the focus is in the new view');
    assert.equal(page.document.querySelectorAll('.modal-backdrop').length, 1, 'one dialog, drawn anew');
    taste('Escape');
    assert.equal(page.document.getElementById('kiaDialog'), null);
    assert.equal(page.document.activeElement, knopf, 'the focus is back on the assistant button');
    page.close();
  });

  const VORSCHLAG = {
    bezeichnung: 'Bewerbermanagement', fachbereich: 'Personal', zweck_beschreibung: 'Durchführung von Bewerbungsverfahren',
    rechtsgrundlage: 'Art. 6 Abs. 1 lit. b DSGVO', rechtsgrundlage_erlaeuterung: 'Vorvertragliche Maßnahmen', datenkategorien: ['Name', 'E-Mail', 'Lebenslauf'],
    empfaenger: '<img src=x onerror="window.angriff=1">', loeschfrist_text: 'Sechs Monate nach Absage', system: { name: 'Personio', ort: 'EU' },
    besondere_kategorien: 'Ja', dsfa_hinweis: 7,
  };

  it('drafts a processing record from the ticked and edited values only', async () => {
    const verarbeitungen = [{ id: 'v-0001', bezeichnung: 'Lohn', status: 'aktiv' }, { id: 'v-0002', bezeichnung: 'Kunden', status: 'entwurf' }];
    const { page, host, fragen } = await seite({ daten: { verarbeitungen }, modell: antwort(VORSCHLAG) });
    page.get('go')('verarbeitungen');
    await bis(() => page.document.getElementById('kiaBtn_verarbeitung'), 'the button');
    page.document.getElementById('kiaBtn_verarbeitung').click();
    assert.equal(page.text('#kiaDialogTitel'), 'Verarbeitung aus Kurzbeschreibung anlegen');
    assert.match(page.text('.kia-beispiel'), /^Beispiel: Wir führen eine Bewerberdatenbank in Personio/);

    // Too short is refused without asking the model; fifteen characters are enough.
    page.document.getElementById('kiaEingabe').value = `  ${'x'.repeat(14)}  `;
    page.document.getElementById('kiaErzeugen').click();
    assert.equal(page.text('#toast'), 'Bitte beschreiben Sie den Sachverhalt etwas ausführlicher.');
    assert.equal(fragen.length, 0);
    await vorschlagHolen(page, 'Bewerber in X15');
    assert.equal(fragen.length, 1);

    const frage = fragen[0];
    assert.ok(frage.system.startsWith('Du bist Datenschutzbeauftragter und fuellst ein Verzeichnis von Verarbeitungstaetigkeiten nach Art. 30 DSGVO aus.'));
    assert.ok(frage.system.endsWith(page.get('KIA_FORMATREGEL_JSON')));
    assert.equal(frage.temperature, 0.2);
    const kategorien = page.json('VVZ_DATENKATEGORIEN').slice(0, 40).map((k) => k.label || k.key).join(', ');
    const schluessel = Object.keys(JSON.parse(frage.user.split('zurück:\n')[1].split('\n\nRegeln:')[0]));
    assert.deepEqual(schluessel, ['bezeichnung', 'fachbereich', 'zweck_beschreibung', 'rechtsgrundlage', 'rechtsgrundlage_erlaeuterung', 'datenkategorien',
      'personenkategorien', 'empfaenger', 'loeschfrist_text', 'system', 'besondere_kategorien', 'dsfa_hinweis']);
    assert.ok(frage.user.startsWith(`Beschreibung der Verarbeitung:\nBewerber in X15\n\nVerfügbare Datenkategorien (bevorzugt verwenden): ${kategorien}\nGib ein JSON-Objekt mit genau diesen Schlüsseln zurück:\n`));
    assert.ok(frage.user.endsWith('\n\nRegeln: rechtsgrundlage nennt Artikel, Absatz und Buchstabe der DSGVO. besondere_kategorien ist genau "ja" oder "nein". dsfa_hinweis nennt in einem Satz, ob die Kriterien nach Art. 35 Abs. 3 wahrscheinlich erfuellt sind und warum.'));

    // Values are text in their editors: lists joined, objects and numbers spelled out, markup inert.
    assert.equal(zeile(page, 'datenkategorien').editor.value, 'Name, E-Mail, Lebenslauf');
    assert.equal(zeile(page, 'system').editor.value, 'name: Personio; ort: EU');
    assert.equal(zeile(page, 'dsfa_hinweis').editor.value, '7');
    assert.equal(zeile(page, 'empfaenger').editor.value, VORSCHLAG.empfaenger);
    assert.equal(page.document.querySelector('#kiaDialog img'), null);
    const fehlt = zeile(page, 'personenkategorien');
    assert.equal(fehlt.box.checked, false);
    assert.ok(fehlt.text.includes('Kein Vorschlag — bitte selbst ausfüllen.'));
    assert.ok(zeile(page, 'rechtsgrundlage').text.includes('Unbedingt fachlich prüfen'));
    assert.ok(page.text('.kia-entwurf').startsWith('Entwurf. Die Vorschläge stammen von einem KI-Modell'));

    zeile(page, 'fachbereich').box.checked = false;
    zeile(page, 'bezeichnung').editor.value = 'Bewerbermanagement (geprüft)';
    await uebernehmen(page);
    assert.equal(page.document.getElementById('kiaDialog'), null);
    assert.equal(page.text('#toast'), 'Verarbeitung als Entwurf angelegt. Bitte prüfen und Status auf aktiv setzen.');
    assert.equal(page.get('window.angriff'), undefined);

    const gespeichert = JSON.parse(host.files['privanto-data.json']);
    const neu = gespeichert.verarbeitungen.at(-1);
    assert.equal(gespeichert.verarbeitungen.length, 3);
    assert.equal(neu.id, 'v-0003');
    const heute = page.get('today')();
    assert.deepEqual({
      nummer: neu.nummer, bezeichnung: neu.bezeichnung, fachbereich: neu.fachbereich, rechtsgrundlage: neu.rechtsgrundlage, empfaenger_bemerkung: neu.empfaenger_bemerkung,
      datenkategorien_freitext: neu.datenkategorien_freitext, system: neu.system, besondere_kategorien_bemerkung: neu.besondere_kategorien_bemerkung,
      dsfa_schwellwert_note: neu.dsfa_schwellwert_note, status: neu.status, ki_entwurf: neu.ki_entwurf, ki_erzeugt_am: neu.ki_erzeugt_am, erstellt_am: neu.erstellt_am,
    }, {
      nummer: '3', bezeichnung: 'Bewerbermanagement (geprüft)', fachbereich: '', rechtsgrundlage: 'Art. 6 Abs. 1 lit. b DSGVO', empfaenger_bemerkung: VORSCHLAG.empfaenger,
      datenkategorien_freitext: 'Name, E-Mail, Lebenslauf', system: 'name: Personio; ort: EU',
      besondere_kategorien_bemerkung: 'Besondere Kategorien nach Art. 9 DSGVO betroffen — gesonderte Rechtsgrundlage prüfen.',
      dsfa_schwellwert_note: '7', status: 'entwurf', ki_entwurf: true, ki_erzeugt_am: heute, erstellt_am: heute,
    });
    assert.equal('personenkategorien_freitext' in neu, false, 'an empty row adds no field');
    assert.equal(gespeichert.audit_log.at(-1).action, 'KI-Assistent: Verarbeitung als Entwurf angelegt');
    // The list shows the draft with its basis in words, the editor its texts and mark.
    assert.ok(page.document.querySelector('tr[data-id="v-0003"]').textContent.includes('Art. 6 Abs. 1 lit. b DSGVO'));
    page.window.eval("vvzOeffnen('v-0003', 'zwecke')");
    assert.ok(page.text('.editor-head h2').includes('KI-Entwurf'));
    assert.equal(page.document.querySelector('[data-vk="rechtsgrundlage"]').value, 'Art. 6 Abs. 1 lit. b DSGVO');
    page.close();
  });

  it('sets the Art. 9 remark only for a yes', async () => {
    const { page } = await seite();
    const entwurf = page.get('kiaVvzEntwurf');
    for (const [antwortText, gesetzt] of [['Ja', true], [' ja ', true], ['JA', true], ['nein', false], ['unklar', false], ['', false], ['ja, vermutlich', false]]) {
      assert.equal(entwurf({ besondere_kategorien: antwortText }).besondere_kategorien_bemerkung !== '', gesetzt, JSON.stringify(antwortText));
    }
    assert.equal(entwurf({}).bezeichnung, 'Neue Verarbeitung');
    page.close();
  });

  it('writes nothing when nothing is ticked, discards an answer after closing, and goes back with the text kept', async () => {
    let freigeben;
    let langsam = false;
    const { page, host } = await seite({
      modell: (frage, n) => (langsam ? new Promise((r) => { freigeben = r; }) : n === 1 ? { text: 'nichts', error: null } : antwort(VORSCHLAG)()),
    });
    const vorher = host.files['privanto-data.json'];
    page.get('kiaVerarbeitungAnlegen')();
    await vorschlagHolen(page, 'Eine Beschreibung, lang genug.');
    for (const box of page.document.querySelectorAll('[data-kia-feld]')) box.checked = false;
    page.document.getElementById('kiaUebernehmen').click();
    assert.equal(page.text('#toast'), 'Es ist nichts ausgewählt.');
    assert.ok(page.document.getElementById('kiaDialog'), 'the dialog stays');
    assert.equal(page.db().verarbeitungen.length, 0);
    assert.equal(host.files['privanto-data.json'], vorher);

    // Back to the input with the description kept; a request answered after closing is dropped.
    page.document.querySelector('[data-aktion="kia.zurueck"]').click();
    assert.equal(page.document.getElementById('kiaEingabe').value, 'Eine Beschreibung, lang genug.');
    langsam = true;
    page.document.getElementById('kiaErzeugen').click();
    await bis(() => page.document.getElementById('kiaWarten'), 'the waiting view');
    page.document.querySelector('[data-aktion="kia.schliessen"]').click();
    assert.equal(page.document.getElementById('kiaDialog'), null);
    // A dialog opened meanwhile stays as it is when the earlier answer arrives.
    page.get('kiaVerarbeitungAnlegen')();
    page.document.getElementById('kiaEingabe').value = 'Neu getippt';
    page.set('toastTimer', null);
    page.document.getElementById('toast').textContent = '';
    freigeben({ text: JSON.stringify(VORSCHLAG), error: null });
    await ruhe(page);
    assert.equal(page.document.getElementById('kiaEingabe').value, 'Neu getippt', 'the late answer changes nothing');
    assert.equal(page.document.querySelector('[data-kia-feld]'), null);
    assert.equal(page.text('#toast'), '');
    assert.equal(page.db().verarbeitungen.length, 0);
    page.close();
  });

  it('shows a provider error and retries with the same description', async () => {
    const { page, fragen } = await seite({ modell: async (frage, n) => (n === 1 ? { text: '', error: 'Ollama HTTP 404: model not found' } : antwort(VORSCHLAG)()) });
    page.get('kiaVerarbeitungAnlegen')();
    await vorschlagHolen(page, 'Eine Beschreibung, lang genug.');
    assert.equal(page.text('#kiaFehler'), 'Ollama HTTP 404: model not found');
    page.document.querySelector('[data-aktion="kia.zurueck"]').click();
    page.document.getElementById('kiaErzeugen').click();
    await bis(() => page.document.querySelector('[data-kia-feld]'), 'the result view');
    assert.deepEqual(fragen.map((f) => f.user.split('\n')[1]), ['Eine Beschreibung, lang genug.', 'Eine Beschreibung, lang genug.']);
    page.close();
  });

  it('keeps the dialog open with the reason when the take-over cannot be saved', async () => {
    for (const [was, vorbereiten, grund] of [
      ['host error', (page) => { page.host.fail.save_db = 'No space left on device (os error 28)'; }, 'No space left on device (os error 28)'],
      ['read-only', (page) => { page.window.SYS_LOCK = { readOnly: true, ownerName: 'Bert' }; }, 'Nur-Lese-Modus: Änderung wurde nicht gespeichert. Bert bearbeitet die Datei gerade.'],
    ]) {
      const { page, host } = await seite({ modell: antwort(VORSCHLAG) });
      page.get('kiaVerarbeitungAnlegen')();
      await vorschlagHolen(page, 'Eine Beschreibung, lang genug.');
      const gespeichert = host.calls.filter((c) => c.cmd === 'save_db').length;
      vorbereiten(page);
      await uebernehmen(page);
      assert.equal(page.text('#toast'), `Übernahme fehlgeschlagen: ${grund}`, was);
      assert.equal(page.text('#kiaUebernahmeFehler'), `Übernahme fehlgeschlagen: ${grund}`, was);
      assert.ok(page.document.getElementById('kiaDialog'), `${was}: the dialog stays`);
      assert.equal(page.db().verarbeitungen.length, 0, `${was}: nothing half-done in memory`);
      assert.ok(!page.db().audit_log.some((e) => e.action.startsWith('KI-Assistent')), `${was}: no audit entry`);
      if (was === 'read-only') assert.equal(host.calls.filter((c) => c.cmd === 'save_db').length, gespeichert, 'nothing written');
      page.close();
    }
  });

  it('offers a selection and hands the chosen record to the take-over', async () => {
    const { page } = await seite({ modell: antwort({ text: 'Vorschlag' }) });
    let erhalten = null;
    const oeffnen = (auswahl) => page.get('kiaAssistentOeffnen')({
      titel: 'Test', mindestlaenge: 0, auswahl, felder: [{ key: 'text', label: 'Text' }],
      bauen: (eingabe, wahl) => ({ system: 'S', user: `${eingabe}|${wahl}` }), uebernehmen: (werte, wahl) => { erhalten = [werte.text, wahl]; },
    });
    oeffnen({ label: 'Verarbeitung', optionen: [] });
    assert.equal(page.text('#kiaAuswahlLeer'), 'Es steht kein passender Datensatz zur Verfügung.');
    page.document.getElementById('kiaErzeugen').click();
    assert.equal(page.text('#toast'), 'Bitte einen Datensatz auswählen.');

    oeffnen({ label: 'Verarbeitung', optionen: [{ wert: 'v-0001', text: 'Lohn' }, { wert: 'v-0002', text: 'Kunden' }], vorbelegt: 'v-0002', fehlerText: 'Welche Verarbeitung?' });
    const wahl = page.document.getElementById('kiaAuswahl');
    assert.deepEqual([...wahl.options].map((o) => o.textContent), ['— bitte wählen —', 'Lohn', 'Kunden']);
    assert.equal(wahl.value, 'v-0002');
    wahl.value = '';
    page.document.getElementById('kiaErzeugen').click();
    assert.equal(page.text('#toast'), 'Welche Verarbeitung?');
    wahl.value = 'v-0001';
    await vorschlagHolen(page, '');
    await uebernehmen(page);
    assert.deepEqual(erhalten, ['Vorschlag', 'v-0001']);
    page.close();
  });
});

describe('incident and access-request assistants', () => {
  it('structure an incident into the fields its editor and notification show', async () => {
    const vorschlag = {
      art_des_vorfalls: 'Fehlversand einer E-Mail', kategorien_betroffene: 'rund 40 Bewerber', kategorien_daten: ['Name', 'E-Mail', 'Lebenslauf'],
      kontaktstelle: 'Dana Datenschutz, dsb@muster.de', folgen: 'Offenlegung von Bewerbungsunterlagen', massnahmen: 'Rückrufbitte an den Verteiler',
      meldepflicht_einschaetzung: 'Melden.', benachrichtigung_betroffene: 'Nicht nötig, Art. 34 Abs. 3 lit. b.',
    };
    const { page, host, fragen } = await seite({ daten: { firma: { name: 'Muster GmbH', dsb: DSB } }, modell: antwort(vorschlag) });
    page.get('kiaVorfallMelden')();
    const schilderung = 'Eine Bewerberliste ging an einen externen Verteiler.';
    await vorschlagHolen(page, schilderung);
    assert.ok(fragen[0].user.startsWith(`Schilderung des Vorfalls:\n${schilderung}\n\nDer Verantwortliche ist Muster GmbH. Anlaufstelle ist Dana Datenschutz (dsb@muster.de).\n\nGib ein JSON-Objekt`));
    assert.ok(fragen[0].user.endsWith('nennt die Ausnahmen nach Art. 34 Abs. 3, falls einschlaegig.'));
    assert.equal(fragen[0].temperature, 0.2);
    zeile(page, 'kontaktstelle').box.checked = false;
    await uebernehmen(page);
    assert.equal(page.text('#toast'), 'Vorfall angelegt. Meldeentscheidung nach Art. 33 bitte prüfen — Frist 72 Stunden ab Kenntnis.');

    const gespeichert = JSON.parse(host.files['privanto-data.json']);
    const v = gespeichert.vorfaelle[0];
    const heute = page.get('today')();
    assert.equal(v.id, 'vf-0001');
    assert.deepEqual([v.entdeckt_am, v.art, v.beschreibung, v.risiko_bewertung, v.massnahmen, v.status, v.meldung_aufsicht, v.meldung_betroffene, v.ki_entwurf],
      [heute, 'Fehlversand einer E-Mail', schilderung, 'Offenlegung von Bewerbungsunterlagen', 'Rückrufbitte an den Verteiler', 'entdeckt', 'unbekannt', 'unbekannt', true]);
    assert.equal(v.datenkategorien_frei, 'Betroffene Personen: rund 40 Bewerber\n\nBetroffene Daten: Name, E-Mail, Lebenslauf');
    assert.equal(v.notiz, 'Einschätzung zur Meldepflicht (Art. 33 Abs. 1): Melden.\n\nBenachrichtigung der Betroffenen (Art. 34): Nicht nötig, Art. 34 Abs. 3 lit. b.');
    assert.deepEqual(v.historie.map((h) => h.aktion), ['Vorfall erfasst']);
    assert.equal(gespeichert.audit_log.at(-1).action, 'KI-Assistent: Vorfall strukturiert erfasst');
    // The clock runs from midnight UTC of the day it was drafted.
    assert.equal(page.window.eval('vorfallCountdown(db.vorfaelle[0]).deadline'), new Date(Date.parse(`${heute}T00:00:00Z`) + 72 * 3600000).toISOString());

    // Without company or officer the request names them in general terms.
    const ohne = await seite({ modell: antwort(vorschlag) });
    ohne.page.get('kiaVorfallMelden')();
    await vorschlagHolen(ohne.page, schilderung);
    assert.ok(ohne.fragen[0].user.includes('Der Verantwortliche ist das Unternehmen. Anlaufstelle ist die oder der Datenschutzbeauftragte.\n'));
    ohne.page.close();
    page.close();
  });

  it('drafts an access request from the first 25 active records and keeps its answer letter', async () => {
    const verarbeitungen = [
      { id: 'v-0100', bezeichnung: 'Archiv', status: 'archiviert', zweck_beschreibung: 'alt' },
      ...Array.from({ length: 30 }, (_, i) => ({
        id: `v-${String(i + 1).padStart(4, '0')}`, bezeichnung: i === 0 ? '' : `Verarbeitung ${i + 1}`, status: 'aktiv',
        zweck_beschreibung: i === 1 ? 'z'.repeat(200) : 'Zweck', rechtsgrundlage: i === 2 ? 'Art. 6 Abs. 1 lit. f DSGVO' : '', loeschfrist_text: i === 3 ? 'l'.repeat(100) : '',
      })),
    ];
    const vorschlag = { betroffene_verarbeitungen: ['Verarbeitung 2', 'Verarbeitung 3'], antwortschreiben: 'Sehr geehrter Herr Muster, …', offene_punkte: 'Identität prüfen' };
    const { page, host, fragen } = await seite({ daten: { verarbeitungen, firma: { name: 'Muster GmbH', dsb: DSB } }, modell: antwort(vorschlag) });
    page.get('kiaAuskunftBeantworten')();
    await vorschlagHolen(page, 'Ein ehemaliger Bewerber verlangt Auskunft.');
    const user = fragen[0].user;
    assert.equal(fragen[0].temperature, 0.3);
    const kontext = user.split('Aktive Verarbeitungstaetigkeiten aus dem Verzeichnis:\n')[1].split('\n\n')[0].split('\n');
    assert.equal(kontext.length, 25);
    assert.equal(kontext[0], '- ohne Bezeichnung | Zweck: Zweck | Rechtsgrundlage: offen | Aufbewahrung: offen');
    assert.equal(kontext[1], `- Verarbeitung 2 | Zweck: ${'z'.repeat(120)} | Rechtsgrundlage: offen | Aufbewahrung: offen`);
    assert.ok(kontext[2].includes('| Rechtsgrundlage: Art. 6 Abs. 1 lit. f DSGVO |'));
    assert.ok(kontext[3].endsWith(`| Aufbewahrung: ${'l'.repeat(80)}`));
    assert.equal(kontext[24].split(' | ')[0], '- Verarbeitung 25');
    assert.ok(!user.includes('Archiv'));
    assert.ok(user.startsWith('Anliegen:\nEin ehemaliger Bewerber verlangt Auskunft.\n\nVerantwortlicher: Muster GmbH\nAnsprechpartner: Dana Datenschutz\n\n'));
    assert.ok(user.endsWith('insbesondere die Identitaetspruefung nach Art. 12 Abs. 6 und Rechte Dritter nach Art. 15 Abs. 4.'));
    await uebernehmen(page);
    assert.equal(page.text('#toast'), 'Anfrage angelegt. Identität prüfen und Entwurf vor dem Versand freigeben.');

    const gespeichert = JSON.parse(host.files['privanto-data.json']);
    const a = gespeichert.auskunftsanfragen[0];
    const heute = page.get('today')();
    assert.equal(a.id, 'ba-0001');
    assert.deepEqual([a.art, a.eingegangen_am, a.frist_bis, a.beschreibung, a.antwort_entwurf, a.notiz, a.status, a.ki_entwurf, a.identifiziert, a.verarbeitungen_ids, a.absender],
      ['auskunft', heute, page.get('anfrageGesetzlicheFrist')(heute), 'Verarbeitung 2, Verarbeitung 3', 'Sehr geehrter Herr Muster, …', 'Identität prüfen', 'in_bearbeitung', true, false, [], { name: '', email: '', anschrift: '' }]);
    assert.equal(gespeichert.audit_log.at(-1).action, 'KI-Assistent: Auskunftsersuchen mit Antwortentwurf angelegt');

    // The editor's last step holds the drafted letter for review.
    page.window.eval("db.auskunftsanfragen[0]._wizard_step = 5; currentModule = 'auskunft'; currentEditor = { type: 'anfrage', id: 'ba-0001' }; render()");
    assert.equal(page.document.getElementById('a_entwurf').value, 'Sehr geehrter Herr Muster, …');
    assert.ok(page.text('.editor-head h2').includes('KI-Entwurf'));
    page.close();
  });
});
