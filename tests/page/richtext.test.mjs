import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { libreOfficeHtml, pdfText } from './dokumente-lesen.mjs';
import { bis, datei, fakeHost, klick, loadPage, ruhe } from './harness.mjs';

const FIRMA = { name: 'Muster GmbH' };

async function seite(verarbeitungen = [], meta = {}) {
  return loadPage({ host: fakeHost({ files: datei({ meta, firma: FIRMA, verarbeitungen }) }), vendor: true });
}

// The runs of Word paragraphs as [text, formats] per paragraph, with the indent.
function absaetze(xml) {
  return [...xml.matchAll(/<w:p>([\s\S]*?)<\/w:p>/g)].map(([, inhalt]) => ({
    einzug: /<w:ind w:left="284"\/>/.test(inhalt),
    runs: [...inhalt.matchAll(/<w:r>([\s\S]*?)<\/w:r>/g)].map(([, run]) => {
      const treffer = /<w:t[^>]*>([\s\S]*?)<\/w:t>/.exec(run);
      const text = treffer ? treffer[1] : run.includes('<w:br/>') ? '⏎' : '';
      const formate = ['b', 'i', 'u', 'color'].filter((f) => new RegExp(`<w:${f}\\b`).test(run));
      return formate.length ? [text, formate.join('+')] : [text];
    }),
  }));
}

async function editor(page, id = 'v-0001', tab = 'zwecke') {
  page.get('vvzOeffnen')(id, tab);
  await bis(() => page.document.querySelector('.wysiwyg-wrap .ql-editor'), 'the editor');
  const ta = page.document.querySelector('[data-vk="zweck_beschreibung"]');
  return { ta, quill: page.window.Quill.find(ta.parentElement.querySelector('.ql-container')) };
}

describe('the rich-text converter and sanitiser', () => {
  it('turns markup into Word paragraphs and plain text into one', async () => {
    const page = await seite();
    const R = page.window.RICHDOCX;
    const faelle = [
      ['a < b', [{ einzug: false, runs: [['a &lt; b']] }]],
      ['<p>Zweck <b>wichtig</b></p><ul><li>eins</li><li>zwei</li></ul>', [
        { einzug: false, runs: [['Zweck '], ['wichtig', 'b']] }, { einzug: true, runs: [['• '], ['eins']] }, { einzug: true, runs: [['• '], ['zwei']] }]],
      ['<ol><li>a</li><p>dazwischen</p><li>b</li></ol>', [{ einzug: true, runs: [['1. '], ['a']] }, { einzug: true, runs: [['2. '], ['b']] }]],
      ['<p><strong>fett <em>und kursiv</em></strong> <u>unter</u></p>', [{ einzug: false, runs: [['fett ', 'b'], ['und kursiv', 'b+i'], [' '], ['unter', 'u']] }]],
      ['<p>a\u00a0\u00a0 b<br>c</p>', [{ einzug: false, runs: [['a b'], ['⏎'], ['c']] }]],
      ['<p><a href="https://x.de">https://x.de</a> und <a href="mailto:a@b.de">Mail</a></p>', [{ einzug: false, runs: [['https://x.de', 'u+color'], [' und '], ['Mail', 'u+color'], [' (mailto:a@b.de)']] }]],
      ['', []],
    ];
    for (const [html, erwartet] of faelle) assert.deepEqual(absaetze(R.htmlToDocxRuns(html)), erwartet, html);
    assert.equal(R.hasHtml('a < b'), false);
    assert.equal(R.hasHtml('<p>x</p>'), true);
    assert.match(R.htmlToDocxRuns('<p>x</p>', { bold: true, size: 20 }), /<w:rPr><w:b\/><w:sz w:val="20"\/><\/w:rPr>/);
    page.close();
  });

  it('keeps only text and the allowed elements of hostile markup', async () => {
    const page = await seite();
    const bereinigen = page.get('richBereinigen');
    const faelle = [
      ['<img src=x onerror="window.__boese=1">Text', 'Text'],
      ['<script>window.__boese=1</script><p>ok</p>', '<p>ok</p>'],
      ['<a href="  JaVaScRiPt:alert(1)">Link</a>', '<a>Link</a>'],
      ['<a href="https://ok.de" onclick="x()" target="_blank">ok</a>', '<a href="https://ok.de">ok</a>'],
      ['<p style="color:red" class="x">farbig</p>', '<p>farbig</p>'],
      ['<svg onload="x()"><circle/></svg>nach', 'nach'],
      ['<iframe src="https://x.de"></iframe><b>fett</b>', '<b>fett</b>'],
    ];
    for (const [html, erwartet] of faelle) assert.equal(bereinigen(html), erwartet, html);
    assert.equal(page.window.__boese, undefined);
    assert.equal(page.get('htmlToPlain')('<p>Eins <b>zwei</b></p><p></p><p></p><ul><li>a</li><li>b<br>c</li></ul>'), 'Eins zwei\n\na\nb\nc');
    page.close();
  });
});

describe('the formatting editor', () => {
  it('stores text and markup, starts again from the markup, and takes plain text as text', async () => {
    const page = await seite([{ id: 'v-0001', bezeichnung: 'Lohn', zweck_beschreibung: 'Vertrag <Kunde> prüfen' }]);
    let { ta, quill } = await editor(page);
    assert.equal(page.document.querySelector('.wysiwyg-wrap .ql-editor').textContent, 'Vertrag <Kunde> prüfen');
    assert.equal(page.get('dirty'), false, 'opening marks nothing as changed');
    assert.equal(ta.hidden, true);

    quill.setText('Abrechnung der Gehälter\nPunkt eins\nPunkt zwei\n', 'user');
    quill.formatText(0, 10, 'bold', true, 'user');
    quill.formatLine(24, 20, 'list', 'bullet', 'user');
    let v = page.json('db.verarbeitungen[0]');
    assert.equal(v.zweck_beschreibung, 'Abrechnung der Gehälter\nPunkt eins\nPunkt zwei');
    assert.equal(v.zweck_beschreibung_html, '<p><strong>Abrechnung</strong> der Gehälter</p><ul><li>Punkt eins</li><li>Punkt zwei</li></ul>');
    assert.equal(page.get('dirty'), true);

    page.set('dirty', false);
    ({ ta, quill } = await editor(page, 'v-0001', 'zwecke'));
    page.get('render')();
    ({ ta, quill } = await editor(page));
    assert.ok(page.document.querySelector('.wysiwyg-wrap .ql-editor strong'), 'the formatting is back');
    assert.equal(page.get('dirty'), false);

    // A text put into the field without the editor, as an assistant's take-over does.
    ta.value = 'Neuer Text <von außen>';
    ta.dispatchEvent(new page.window.Event('input', { bubbles: true }));
    v = page.json('db.verarbeitungen[0]');
    assert.deepEqual([v.zweck_beschreibung, v.zweck_beschreibung_html], ['Neuer Text <von außen>', '<p>Neuer Text &lt;von außen&gt;</p>']);
    assert.equal(page.document.querySelector('.wysiwyg-wrap .ql-editor').textContent, 'Neuer Text <von außen>');

    quill.deleteText(0, quill.getLength(), 'user');
    v = page.json('db.verarbeitungen[0]');
    assert.deepEqual([v.zweck_beschreibung, v.zweck_beschreibung_html], ['', '']);
    page.close();
  });

  it('lets the model rewrite a field, which Ctrl+Z takes back', async () => {
    const page = await seite([], { llm_provider: 'ollama' });
    page.get('go')('verarbeitungen');
    const karte = page.document.createElement('div');
    karte.className = 'card';
    karte.innerHTML = '<textarea name="notiz">alt</textarea>';
    page.document.getElementById('content').append(karte);
    const ta = karte.querySelector('textarea');
    await bis(() => page.get('isEnriched')(ta), 'the editor');
    const quill = page.window.Quill.find(karte.querySelector('.ql-container'));
    const knopf = karte.querySelector('.wysiwyg-ki');
    assert.equal(knopf.title, 'KI-Vorschlag für dieses Feld (Ollama/Mistral)');
    let freigeben;
    const fragen = [];
    page.window.llmChat = (frage) => {
      fragen.push(frage);
      return new Promise((r) => { freigeben = r; });
    };
    knopf.click();
    await bis(() => freigeben, 'the request');
    assert.deepEqual([knopf.disabled, knopf.textContent], [true, '🤖 ...']);
    assert.equal(fragen[0].user, 'Formuliere die interne Notiz professionell und knapp. Bestehender Text:\n\nalt');
    freigeben({ text: '', error: 'Ollama HTTP 500' });
    await ruhe(page);
    assert.deepEqual([knopf.disabled, knopf.textContent, page.text('#toast')], [false, '🤖 KI', 'KI-Fehler: Ollama HTTP 500']);

    for (const [antwort, text] of [[{ text: '  ', error: null }, 'alt'], [{ text: 'Neu <b>formuliert</b>', error: null }, 'Neu <b>formuliert</b>']]) {
      page.window.llmChat = async () => antwort;
      await klick(page, '.wysiwyg-ki');
      assert.equal(quill.getText().trim(), text);
    }
    assert.equal(page.text('#toast'), 'KI-Vorschlag eingefügt');
    assert.equal(ta.value, 'Neu <b>formuliert</b>');
    // Undo puts the caret back and scrolls to it; jsdom measures no ranges.
    page.window.Range.prototype.getBoundingClientRect = () => ({ top: 0, bottom: 0, left: 0, right: 0, width: 0, height: 0 });
    page.window.Range.prototype.getClientRects = () => [];
    quill.history.undo();
    assert.equal(quill.getText().trim(), 'alt');
    page.close();
  });

  it('gives no model button to a field that has its own assistant', async () => {
    const page = await seite([{ id: 'v-0001', bezeichnung: 'Lohn' }], { llm_provider: 'ollama' });
    await editor(page);
    await bis(() => page.document.querySelector('[data-ki-btn="vvz_zweck_praezisieren"]'), 'the field assistant');
    assert.equal(page.document.querySelector('.wysiwyg-ki'), null);
    page.close();
  });
});

describe('rich fields in the records report', () => {
  it('print their formatting in Word and PDF, and a stale markup gives way to the plain text', async () => {
    const v = {
      id: 'v-0001', bezeichnung: 'Lohn', status: 'aktiv', zweck: 'Abrechnung',
      zweck_beschreibung: 'Abrechnung der Gehälter\nStammdaten\nBankverbindung',
      zweck_beschreibung_html: '<p><strong>Abrechnung</strong> der <em>Gehälter</em></p><ul><li>Stammdaten</li><li>Bankverbindung</li></ul>',
      rechtsgrundlage_erlaeuterung: 'Siehe Vertrag',
      rechtsgrundlage_erlaeuterung_html: '<p><u>Siehe</u> <a href="https://vertrag.example">Vertrag</a></p>',
      empfaenger_bemerkung: 'Neu geschrieben von einem Assistenten', empfaenger_bemerkung_html: '<p>Alter Text</p>',
      besondere_kategorien_bemerkung_html: '<p><strong>Keine</strong> Gesundheitsdaten</p>',
    };
    const page = await seite([v]);
    await page.get('exportVvzReport')();
    await page.get('alsPdf')(page.get('exportVvzReport'));
    const name = Object.keys(page.host.files).find((n) => n.endsWith('.docx'));
    const dokument = libreOfficeHtml(page.host.files[name]);
    const text = (sel) => [...dokument.querySelectorAll(sel)].map((el) => el.textContent.replace(/\s+/g, ' ').trim());
    assert.ok(text('b, strong').includes('Abrechnung'), 'bold');
    assert.ok(text('b, strong').includes('Keine'), 'markup whose plain field is empty');
    assert.ok(text('i, em').includes('Gehälter'), 'italic');
    assert.ok(text('u').includes('Siehe'), 'underline');
    const absatzTexte = text('p');
    assert.ok(absatzTexte.includes('• Stammdaten') && absatzTexte.includes('• Bankverbindung'), 'bullet items');
    assert.ok(absatzTexte.some((t) => t === 'Siehe Vertrag (https://vertrag.example)'), 'the link with its address');
    assert.ok(absatzTexte.includes('Neu geschrieben von einem Assistenten') && !absatzTexte.includes('Alter Text'), 'a stale markup gives way');
    const pdf = pdfText(page.host.files[name.replace(/\.docx$/, '.pdf')]);
    assert.match(pdf.text, /Abrechnung der Gehälter/);
    assert.ok(pdf.schriften.some((s) => /Bold/.test(s)) && pdf.schriften.some((s) => /Italic/.test(s)), pdf.schriften.join(', '));
    page.close();
  });
});
