import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { bis, datei, fakeHost, gespeichert, klick, loadPage, ruhe } from './harness.mjs';

const DATEN = {
  meta: { llm_provider: 'ollama' },
  firma: { name: 'Muster GmbH' },
  verarbeitungen: [{ id: 'v-0001', bezeichnung: 'Lohnabrechnung', zweck: 'Vergütung' }],
  avs: [{ id: 'av-0001', name: 'Cloud AG' }],
  dsfa: [{ id: 'dsfa-0001', titel: 'Genomanalyse' }],
  mitarbeiter: [{ id: 'ma-0001', vorname: 'Tom', name: 'Kögl' }],
  schulungen: [{ id: 'sch-0001', thema: 'Grundlagen', datum: '2026-01-10', teilnehmer_ids: [] }],
  auskunftsanfragen: [{ id: 'ba-0001', art: 'auskunft', eingegangen_am: '2026-12-01', status: 'neu' }],
  vorfaelle: [{ id: 'vf-0001', titel: 'Laptop verloren', entdeckt_am: '2026-12-01T10:00' }],
};

async function seite(daten = DATEN) {
  return loadPage({ host: fakeHost({ files: datei(daten) }), antwort: 'ja' });
}

// Waits until the page's decorator has given every field of the registry its button.
async function dekoriert(page) {
  await ruhe(page);
  const felder = page.json('KI_FELDER');
  await bis(() => felder.every((f) => [...page.document.querySelectorAll(f.selektor)].every((el) => el.hasAttribute('data-ki-done'))), 'the decorator');
}

describe('the field prompts', () => {
  it('build their system text from the base, the addition and the format rule, and their user text from the form', async () => {
    const page = await seite();
    const prompts = page.get('LLM_PROMPTS');
    const basis = page.get('LLM_SYSTEM_BASE');
    const regel = page.get('KI_FORMATREGEL');
    assert.ok(regel.startsWith(' Antworte NUR mit dem fertigen Text'));
    assert.equal(Object.keys(prompts).length, 34);
    for (const [key, prompt] of Object.entries(prompts)) {
      const eigen = ['vvz_zweck_praezisieren', 'anonym_consent_vorschlagen'].includes(key);
      assert.ok(prompt.system.startsWith(`${basis} `), key);
      assert.equal(prompt.system.endsWith(regel), !eigen, `${key}: format rule`);
    }
    assert.equal(prompts.tom_massnahme.system, `${basis} Du beschreibst eine technische oder organisatorische Maßnahme nach Art. 32 DSGVO so, dass ein Pruefer sie nachvollziehen kann: was konkret umgesetzt ist, womit, und wer dafuer zustaendig ist. Keine Absichtserklaerungen, sondern der Ist-Zustand.${regel}`);
    assert.equal(page.get('kiUserBlock')({ aktuell: '  ', umfeld: '' }, 'Schreib.'),
      'Aktueller Inhalt des Feldes:\n(leer)\n\nKontext aus dem Formular:\n(kein weiterer Kontext verfuegbar)\n\nAufgabe: Schreib.');
    assert.equal(prompts.vvz_zweck_praezisieren.user({ aktuell: 'Lohn', umfeld: '- Name: X' }),
      'Aktueller Inhalt des Feldes:\nLohn\n\nKontext aus dem Formular:\n- Name: X\n\nAufgabe: Formuliere eine praezisere, DSGVO-konforme Zweckbeschreibung (1-3 Saetze).');
    const felder = page.json('KI_FELDER');
    assert.equal(felder.length, 34);
    assert.ok(felder.every((f) => f.prompt in prompts), 'every field names a prompt of the library');
    assert.deepEqual(felder.find((f) => f.selektor === '#cbText'), { selektor: '#cbText', prompt: 'einwilligung_text', label: 'Einwilligung formulieren' });
    page.close();
  });
});

describe('the context of a field', () => {
  it('takes at most 14 filled fields around it, cut and labelled as a user sees them', async () => {
    const page = await seite();
    const box = page.document.createElement('div');
    box.className = 'card';
    const lang = 'x'.repeat(250);
    box.innerHTML = `<label for="fFor">Per for</label><input id="fFor" value="eins">
      <label class="field">Umschließend <input id="fUm" value="zwei"><span class="field-hint">Hinweistext</span><div class="ki-btn-row"><button>🤖 Knopf</button></div></label>
      <input placeholder="Platzhalter" value="drei"><input name="nameFeld" value="vier"><input id="nurId" value="fünf"><input value="sechs">
      <input type="password" value="geheim"><input type="hidden" value="versteckt"><input type="file">
      <input type="checkbox" checked aria-label="x"><input type="checkbox"><input value="  ">
      <select id="wahl"><option value="a">Erste</option><option value="b" selected>Zweite Wahl</option></select>
      <label for="lang">${'L'.repeat(70)}</label><textarea id="lang">${lang}</textarea>
      <textarea id="ziel">mein Text</textarea>
      <input value="elf"><input value="zwölf"><input value="dreizehn"><input value="vierzehn"><input value="fünfzehn">`;
    page.document.body.append(box);
    const { aktuell, umfeld } = page.get('kiCtxFromForm')(box.querySelector('#ziel'));
    assert.equal(aktuell, 'mein Text');
    assert.deepEqual(umfeld.split('\n'), [
      '- Per for: eins', '- Umschließend: zwei', '- Platzhalter: drei', '- nameFeld: vier', '- nurId: fünf', '- Feld: sechs', '- Feld: ja',
      '- wahl: Zweite Wahl', `- ${'L'.repeat(60)}: ${'x'.repeat(200)}…`, '- Feld: elf', '- Feld: zwölf', '- Feld: dreizehn', '- Feld: vierzehn', '- Feld: fünfzehn',
    ]);
    page.close();
  });
});

// Every view a user can reach: module pages, editors, their tabs and steps, and the dialogs.
async function jedeAnsicht(page, ansehen) {
  const klickeAlle = async (merkmal) => {
    const werte = [...page.document.querySelectorAll(`#content [${merkmal}]`)].map((b) => b.getAttribute(merkmal));
    for (const wert of [...new Set(werte)]) {
      const knopf = page.document.querySelector(`#content [${merkmal}="${wert}"]`);
      if (!knopf) continue;
      knopf.click();
      await dekoriert(page);
      await ansehen();
      if (merkmal === 'data-tab') await klickeAlle('data-schritt');
    }
  };
  for (const modul of Object.keys(page.json('SEITEN'))) {
    page.get('go')(modul);
    await dekoriert(page);
    await ansehen();
    await klickeAlle('data-tab');
  }
  for (const [type, id] of [['verarbeitung', 'v-0001'], ['av', 'av-0001'], ['dsfa', 'dsfa-0001'], ['mitarbeiter', 'ma-0001'], ['schulung', 'sch-0001'], ['anfrage', 'ba-0001'], ['vorfall', 'vf-0001']]) {
    page.set('currentEditor', { type, id });
    page.get('render')();
    await dekoriert(page);
    await ansehen();
    await klickeAlle('data-tab');
    await klickeAlle('data-schritt');
  }
  page.set('currentEditor', null);
  page.set('loeschTab', 'katalog');
  page.get('go')('loeschkonzept');
  await klick(page, '#content [data-aktion="loesch.regel"]');
  await dekoriert(page);
  await ansehen();
  for (const [modul, dialog] of [['hinweise', 'einwilligungDialog()'], ['hinweise', 'cookieKatDialog(0)']]) {
    page.get('go')(modul);
    page.window.eval(dialog);
    await dekoriert(page);
    await ansehen();
    page.get('dialogSchliessen')(page.document.querySelector('.modal-backdrop').id);
  }
}

describe('the fields the assistant serves', () => {
  it('are drawn by their pages, each with its button, and no button without a model', async () => {
    const page = await seite();
    const felder = page.json('KI_FELDER');
    const gefunden = new Set();
    const ohneKnopf = [];
    await jedeAnsicht(page, async () => {
      for (const f of felder) {
        for (const feld of page.document.querySelectorAll(f.selektor)) {
          gefunden.add(f.selektor);
          const zeile = feld.nextElementSibling;
          if (!zeile || !zeile.classList.contains('ki-btn-row')) ohneKnopf.push(f.selektor);
        }
      }
    });
    assert.deepEqual(felder.map((f) => f.selektor).filter((s) => !gefunden.has(s)), [], 'every selector finds its field');
    assert.deepEqual([...new Set(ohneKnopf)], []);

    page.set('risikoTomTab', 'tom');
    page.get('go')('risiko_tom');
    await dekoriert(page);
    const zeile = page.document.querySelector('#content tr:has(input[data-tom])');
    assert.deepEqual([...zeile.querySelectorAll('.ki-btn')].map((b) => b.textContent), ['🤖 Maßnahme beschreiben', '🤖 Maßnahme beschreiben']);
    page.close();
  });

  it('appear once a model is chosen and the page is drawn again', async () => {
    const page = await seite({ ...DATEN, meta: {} });
    // Counts the decorator's runs, which the page's observer starts by the function's name.
    const dekorieren = page.get('kiDecorate');
    let laeufe = 0;
    page.window.kiDecorate = (...args) => {
      laeufe += 1;
      return dekorieren(...args);
    };
    page.get('vvzOeffnen')('v-0001', 'zwecke');
    await bis(() => laeufe > 0, 'the decorator after the drawing');
    assert.equal(page.document.querySelector('.ki-btn'), null);
    page.get('llmSettingsSet')({ provider: 'ollama' });
    page.get('render')();
    await bis(() => page.document.querySelector('[data-vk="zweck_beschreibung"] + .ki-btn-row .ki-btn'), 'the button after a redraw');
    page.close();
  });

  it('say where the text goes', async () => {
    const faelle = [
      [{ llm_provider: 'ollama' }, 'Zweck präzisieren (lokaler DSGVO-Assistent)'],
      [{ llm_provider: 'ollama', llm_endpoint: 'http://gpu.firma.example:11434' }, 'Zweck präzisieren (Text wird an den Server gpu.firma.example:11434 gesendet)'],
      [{ llm_provider: 'mistral' }, 'Zweck präzisieren (Text wird an Mistral La Plateforme (EU) gesendet)'],
    ];
    for (const [meta, titel] of faelle) {
      const page = await seite({ ...DATEN, meta });
      page.get('vvzOeffnen')('v-0001', 'zwecke');
      await bis(() => page.document.querySelector('[data-ki-btn="vvz_zweck_praezisieren"]'), 'the button');
      assert.equal(page.document.querySelector('[data-ki-btn="vvz_zweck_praezisieren"]').title, titel);
      page.close();
    }
  });
});

describe('the proposal', () => {
  async function fragen(antwort) {
    const page = await seite();
    page.get('vvzOeffnen')('v-0001', 'zwecke');
    await bis(() => page.document.querySelector('[data-ki-btn="vvz_zweck_praezisieren"]'), 'the button');
    const anfragen = [];
    let antworten;
    page.window.llmChat = (frage) => {
      anfragen.push(frage);
      return typeof antwort === 'function' ? new Promise((r) => { antworten = r; }) : Promise.resolve(antwort);
    };
    page.document.querySelector('[data-ki-btn="vvz_zweck_praezisieren"]').click();
    return { page, anfragen, antworten: (a) => antworten(a) };
  }

  it('goes into the field through its binding after editing, marks the page unsaved and saves with it', async () => {
    const { page, anfragen } = await fragen({ text: 'Abrechnung der <b>Vergütung</b>', tokens: 42, latency_ms: 310, error: null });
    await ruhe(page);
    assert.equal(anfragen[0].temperature, 0.3);
    assert.match(anfragen[0].user, /^Aktueller Inhalt des Feldes:\n/);
    assert.match(anfragen[0].user, /- Kurzbeschreibung Zweck \*: Vergütung/);
    assert.match(page.text('#kiVorschlagDialog .note'), /^Provider: Ollama \(lokal\) · Modell: /);
    assert.equal(page.text('#kiVerbrauch'), '42 Tokens · 310 ms');
    const antwort = page.document.getElementById('kiAntwort');
    assert.equal(antwort.value, 'Abrechnung der <b>Vergütung</b>', 'markup of an answer is text');
    antwort.value = 'Abrechnung der Vergütung, bearbeitet';
    await klick(page, '#kiUebernehmen');
    assert.equal(page.document.getElementById('kiVorschlagDialog'), null);
    assert.equal(page.text('#toast'), 'KI-Vorschlag übernommen.');
    assert.equal(page.json('db.verarbeitungen[0].zweck_beschreibung'), 'Abrechnung der Vergütung, bearbeitet');
    assert.equal(page.get('dirty'), true);
    assert.equal(page.document.getElementById('ungespeichert').hidden, false);
    await klick(page, '#btnVvzSpeichern');
    assert.equal(gespeichert(page).verarbeitungen[0].zweck_beschreibung, 'Abrechnung der Vergütung, bearbeitet');
    page.close();
  });

  it('shows an error and writes nothing', async () => {
    const { page } = await fragen({ text: '', tokens: 0, latency_ms: 5, error: 'Ollama HTTP 500: kaputt' });
    const vorher = page.document.querySelector('[data-vk="zweck_beschreibung"]').value;
    await ruhe(page);
    assert.equal(page.text('#kiStatus'), '✘ Fehler: Ollama HTTP 500: kaputt');
    assert.equal(page.document.getElementById('kiUebernehmen').disabled, true);
    assert.equal(page.document.getElementById('kiAntwortFeld').hidden, true);
    assert.equal(page.document.querySelector('[data-vk="zweck_beschreibung"]').value, vorher);
    assert.equal(page.get('dirty'), false);
    page.close();
  });

  it('drops an answer that comes after closing, and keeps a proposal whose field was drawn anew', async () => {
    const spaet = await fragen(() => null);
    spaet.page.document.querySelector('[data-aktion="ki.verwerfen"]').click();
    spaet.antworten({ text: 'zu spät', tokens: 1, latency_ms: 1, error: null });
    await ruhe(spaet.page);
    assert.equal(spaet.page.document.getElementById('kiVorschlagDialog'), null);
    assert.equal(spaet.page.get('dirty'), false);
    spaet.page.close();

    const { page } = await fragen({ text: 'Vorschlag', tokens: 1, latency_ms: 1, error: null });
    await ruhe(page);
    page.get('render')();
    await klick(page, '#kiUebernehmen');
    assert.equal(page.text('#kiStatus'), 'Das Feld ist nicht mehr geöffnet. Vorschlag nicht übernommen.');
    assert.equal(page.document.getElementById('kiAntwort').value, 'Vorschlag');
    assert.equal(page.get('dirty'), false);
    page.close();
  });
});
