import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { libreOfficeHtml } from './dokumente-lesen.mjs';
import { bis, datei, eingeben, fakeHost, gespeichert, klick, loadPage, ruhe } from './harness.mjs';

const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
const JPEG = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01]);
const SVG = Buffer.from('<?xml version="1.0"?>\n<!-- Kundenlogo -->\n<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)" width="40" height="20"><script>alert(2)</script><rect width="40" height="20" fill="#c00"/></svg>');
const FIRMA = { name: 'Müller & Söhne GmbH' };

// WCAG's contrast of #rrggbb against white, worked out here on its own.
function kontrastZuWeiss(hex) {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255)
    .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 1.05 / (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05);
}

async function einstellungen(daten = { firma: FIRMA }) {
  const host = fakeHost({ files: datei(daten) });
  const page = await loadPage({ host, antwort: 'ja' });
  page.get('go')('einstellungen');
  await bis(() => page.document.getElementById('btnBrandingSpeichern'), 'the branding card');
  return page;
}

// Chooses `bytes` as the file `name` in the card's logo field, as the file chooser does.
async function logoWaehlen(page, bytes, name, typ = 'image/png') {
  const feld = page.document.getElementById('brandingLogoDatei');
  const datei = new page.window.File([bytes], name, { type: typ });
  Object.defineProperty(feld, 'files', { value: [datei], configurable: true });
  feld.dispatchEvent(new page.window.Event('change', { bubbles: true }));
  await ruhe(page);
}

describe('branding', () => {
  it('reads the stored record over its defaults and gives the documents their form', async () => {
    const faelle = [
      ['no record', undefined, { kunde_name: 'Kalvera UG', primary_color: '#158463' },
        { logo: '', primary: '#158463', accent: '#0EA5E9', kunde: 'Kalvera UG', footer: 'Powered by Kalvera — Wehrlicht IT-Security' }],
      ['empty texts', { kunde_name: '', primary_color: '', accent_color: '', footer_zusatz: '' }, { kunde_name: '', primary_color: '' },
        { logo: '', primary: '#158463', accent: '#0EA5E9', kunde: 'Kalvera', footer: '' }],
      ['a path only', { firma_logo_pfad: 'logos/kunde.png' }, { firma_logo_pfad: 'logos/kunde.png', logo_dataurl: '' },
        { logo: 'logos/kunde.png', primary: '#158463', accent: '#0EA5E9', kunde: 'Kalvera UG', footer: 'Powered by Kalvera — Wehrlicht IT-Security' }],
      ['odd values of a hand-edited file', { kunde_name: 7, primary_color: 'red; x', accent_color: '#12345', __proto__: { kunde_name: 'geerbt' } },
        { kunde_name: 'Kalvera UG', primary_color: 'red; x' }, { logo: '', primary: '#158463', accent: '#0EA5E9', kunde: 'Kalvera UG', footer: 'Powered by Kalvera — Wehrlicht IT-Security' }],
    ];
    for (const [fall, branding, gelesen, exportForm] of faelle) {
      const meta = branding === undefined ? {} : { branding: JSON.parse(JSON.stringify(branding)) };
      const page = await loadPage({ host: fakeHost({ files: datei({ meta }) }) });
      const read = JSON.parse(JSON.stringify(page.window.BRANDING.read()));
      for (const [feld, wert] of Object.entries(gelesen)) assert.equal(read[feld], wert, `${fall}: ${feld}`);
      assert.deepEqual(JSON.parse(JSON.stringify(page.window.BRANDING.getForExport())), exportForm, fall);
      page.close();
    }
  });

  it('applies colours, the top bar slot and the footer, and leaves unchanged nodes alone', async () => {
    const page = await loadPage({ host: fakeHost({ files: datei({ meta: { branding: { kunde_name: 'Kunde <AG>', footer_zusatz: 'Beratung: Wehrlicht', logo_dataurl: `data:image/png;base64,${PNG.toString('base64')}` } } }) }) });
    const { document } = page;
    const root = document.documentElement.style;
    assert.equal(root.getPropertyValue('--primary'), '#158463');
    assert.equal(root.getPropertyValue('--accent'), '#0EA5E9');
    const leiste = document.querySelector('.topbar');
    const slot = leiste.firstElementChild;
    assert.equal(slot.className, 'branding-slot');
    assert.equal(slot.querySelector('img').getAttribute('alt'), 'Kunde <AG>');
    assert.equal(slot.querySelector('.branding-name').textContent, 'Kunde <AG>');
    assert.equal(slot.querySelector('b, script'), null, 'the name is text');
    assert.equal(document.getElementById('brandingFooter').textContent, 'Beratung: Wehrlicht');

    // A redraw of the content (a search keystroke) applies again without touching anything.
    const aenderungen = [];
    const beobachter = new page.window.MutationObserver((liste) => aenderungen.push(...liste));
    const alles = { attributes: true, childList: true, subtree: true, characterData: true };
    beobachter.observe(slot, alles);
    beobachter.observe(document.getElementById('brandingFooter'), alles);
    beobachter.observe(document.documentElement, { attributes: true });
    page.window.BRANDING.apply();
    page.get('render')();
    await ruhe(page);
    assert.deepEqual(aenderungen, []);
    beobachter.disconnect();
    assert.equal(leiste.firstElementChild, slot);

    // A logo that does not load gives way to the name; without a name it says "Kalvera".
    page.window.eval("db.meta.branding = { kunde_name: '', firma_logo_pfad: 'logos/fehlt.png' }");
    page.window.BRANDING.apply();
    assert.equal(slot.querySelector('.branding-name').hidden, true);
    slot.querySelector('img').dispatchEvent(new page.window.Event('error'));
    assert.equal(slot.querySelector('img'), null);
    assert.equal(slot.querySelector('.branding-name').hidden, false);
    assert.equal(slot.textContent, 'Kalvera');

    // Colours: kept, darkened just enough to carry white text, or the default for anything else.
    for (const [gewaehlt, erwartet] of [['#158463', '#158463'], ['#ffff00', null], ['#0EA5E9', null], ['red; x', '#158463'], ['#158463; color: red', '#158463']]) {
      page.window.eval(`db.meta.branding = { primary_color: ${JSON.stringify(gewaehlt)} }`);
      page.window.BRANDING.apply();
      const genutzt = root.getPropertyValue('--primary');
      if (erwartet) assert.equal(genutzt, erwartet, gewaehlt);
      else {
        assert.ok(kontrastZuWeiss(genutzt) >= 4.5, `${gewaehlt} → ${genutzt}`);
        assert.ok(kontrastZuWeiss(genutzt) < 4.7, `${gewaehlt} → ${genutzt} is darkened no more than needed`);
        const [r, g, b] = [1, 3, 5].map((i) => parseInt(genutzt.slice(i, i + 2), 16));
        const [r0, g0, b0] = [1, 3, 5].map((i) => parseInt(gewaehlt.slice(i, i + 2), 16));
        assert.ok(Math.abs(r / (g || 1) - r0 / (g0 || 1)) < 0.05 && b <= b0, `${gewaehlt} → ${genutzt} keeps its hue`);
      }
      assert.equal(page.window.BRANDING.getForExport().primary, /^#[0-9a-f]{6}$/i.test(gewaehlt) ? gewaehlt : '#158463', 'the export form keeps the chosen colour');
    }
    page.close();
  });

  it('judges a logo by its bytes and keeps the previous one after a refusal', async () => {
    const page = await einstellungen();
    const logo = () => page.window.eval('db.meta.branding?.logo_dataurl');
    const faelle = [
      ['a PNG', PNG, 'logo.png', 'image/png', 'data:image/png;base64,'],
      ['a JPEG named .png', JPEG, 'logo.png', 'image/png', 'data:image/jpeg;base64,'],
      ['an SVG with a script', SVG, 'logo.svg', 'image/svg+xml', 'data:image/svg+xml;base64,'],
      ['an SVG named logo.png', SVG, 'logo.png', 'image/png', 'data:image/svg+xml;base64,'],
      ['a text named logo.png', Buffer.from('Dies ist kein Bild.'), 'logo.png', 'image/png', 'Nur PNG-, JPEG- oder SVG-Dateien können als Logo verwendet werden.'],
      ['an HTML page named logo.svg', Buffer.from('<html><body><svg></svg></body></html>'), 'logo.svg', 'image/svg+xml', 'Nur PNG-, JPEG- oder SVG-Dateien können als Logo verwendet werden.'],
      ['a 600 KB PNG', Buffer.concat([PNG, Buffer.alloc(600 * 1024)]), 'gross.png', 'image/png', 'Logo zu groß (max 500 KB)'],
    ];
    let vorher = logo();
    for (const [fall, bytes, name, typ, erwartet] of faelle) {
      await logoWaehlen(page, bytes, name, typ);
      if (erwartet.startsWith('data:')) {
        assert.equal(logo(), erwartet + bytes.toString('base64'), fall);
        assert.equal(page.document.querySelector('#brandingVorschau img').getAttribute('src'), logo(), fall);
        vorher = logo();
      } else {
        assert.equal(page.text('#toast'), erwartet, fall);
        assert.match(page.document.getElementById('toast').className, /error/, fall);
        assert.equal(logo(), vorher, `${fall}: the previous logo stays`);
        assert.equal(page.document.getElementById('brandingLogoDatei').value, '', `${fall}: the field is cleared`);
      }
    }
    // Shown only as an image: nothing of the SVG became markup of the page.
    await logoWaehlen(page, SVG, 'logo.svg', 'image/svg+xml');
    await klick(page, '#btnBrandingSpeichern');
    assert.equal(page.document.querySelector('svg'), null);
    assert.ok(![...page.document.scripts].some((s) => s.textContent.includes('alert(2)')));
    assert.equal(page.document.querySelector('.branding-slot img').getAttribute('src').startsWith('data:image/svg+xml;base64,'), true);
    assert.equal(page.document.querySelector('.branding-slot [onload]'), null);

    // "Logo entfernen" drops only the uploaded logo.
    eingeben(page, '#branding_firma_logo_pfad', 'logos/kunde.png');
    await klick(page, '#btnBrandingLogoEntfernen');
    assert.equal(logo(), '');
    assert.equal(page.window.eval('db.meta.branding.firma_logo_pfad'), 'logos/kunde.png');
    assert.equal(page.document.getElementById('btnBrandingLogoEntfernen'), null);
    page.close();
  });

  it('says saved and reset only when the file was written', async () => {
    const page = await einstellungen();
    eingeben(page, '#branding_kunde_name', '  Kunde AG  ');
    assert.equal(page.get('dirty'), true, 'a typed name is an unsaved change');
    assert.equal(page.text('.branding-slot'), 'Kunde AG', 'and shows at once');
    eingeben(page, '#branding_primary_color', '#ffff00');
    assert.match(page.text('#brandingKontrast'), /^Die Primärfarbe #ffff00 ist auf Weiß schwer lesbar\. Die Anwendung verwendet sie abgedunkelt \(#[0-9a-f]{6}\)/);
    eingeben(page, '#branding_primary_color', '#1d4ed8');
    assert.equal(page.document.getElementById('brandingKontrast').hidden, true);
    await klick(page, '#btnBrandingSpeichern');
    assert.equal(page.text('#toast'), 'Branding gespeichert und angewendet');
    const branding = gespeichert(page).meta.branding;
    assert.deepEqual({ kunde_name: branding.kunde_name, primary_color: branding.primary_color, accent_color: branding.accent_color }, { kunde_name: 'Kunde AG', primary_color: '#1d4ed8', accent_color: '#0EA5E9' });
    assert.equal(page.document.documentElement.style.getPropertyValue('--primary'), '#1d4ed8');
    assert.equal(page.text('.branding-slot'), 'Kunde AG');
    assert.equal(page.get('dirty'), false);
    assert.ok(!gespeichert(page).audit_log.some((e) => /branding/i.test(e.action)), 'no audit entry');

    // A refused or failed save says so, and the change stays as an unsaved one.
    for (const [fall, vorbereiten, meldung] of [
      ['read-only', (p) => { p.window.SYS_LOCK = { readOnly: true, ownerName: 'Bert' }; }, /^Nur-Lese-Modus: /],
      ['host fails', (p) => { p.host.fail.save_db = 'Datenträger voll'; }, /^Speichern fehlgeschlagen: Datenträger voll$/],
    ]) {
      const andere = await einstellungen({ firma: FIRMA, meta: { branding: { kunde_name: 'Alt GmbH' } } });
      vorbereiten(andere);
      eingeben(andere, '#branding_kunde_name', 'Neu GmbH');
      await klick(andere, '#btnBrandingSpeichern');
      assert.match(andere.text('#toast'), meldung, fall);
      assert.match(andere.document.getElementById('toast').className, /error/, fall);
      assert.equal(gespeichert(andere).meta.branding.kunde_name, 'Alt GmbH', fall);
      assert.equal(andere.get('dirty'), true, fall);
      await klick(andere, '#btnBrandingZuruecksetzen');
      assert.match(andere.text('#toast'), meldung, `${fall}: reset`);
      assert.equal(gespeichert(andere).meta.branding.kunde_name, 'Alt GmbH', `${fall}: reset`);
      andere.close();
    }

    // The reset asks, removes the record from the file and brings back the defaults.
    await klick(page, '#btnBrandingZuruecksetzen');
    assert.deepEqual(page.fragen.at(-1), 'Branding auf Kalvera-Standard zurücksetzen?');
    assert.equal(page.text('#toast'), 'Auf Kalvera-Standard zurückgesetzt');
    assert.equal('branding' in gespeichert(page).meta, false);
    assert.equal(page.document.documentElement.style.getPropertyValue('--primary'), '#158463');
    assert.equal(page.text('.branding-slot'), 'Kalvera UG');
    assert.equal(page.document.getElementById('branding_kunde_name').value, 'Kalvera UG');
    page.close();
  });

  it('puts a PNG logo into Word and PDF documents, and no other kind', async () => {
    const dir = mkdtempSync(path.join(tmpdir(), 'privanto-logo-'));
    const faelle = [
      ['PNG', `data:image/png;base64,${PNG.toString('base64')}`, 1],
      ['SVG', `data:image/svg+xml;base64,${SVG.toString('base64')}`, 0],
      ['SVG claiming to be a PNG', `data:image/png;base64,${SVG.toString('base64')}`, 0],
      ['a path', 'logos/kunde.png', 0],
    ];
    for (const [fall, logo, bilder] of faelle) {
      const host = fakeHost({ files: datei({ firma: FIRMA, meta: { branding: { logo_dataurl: logo.startsWith('data:') ? logo : '', firma_logo_pfad: logo.startsWith('data:') ? '' : logo } } }) });
      const page = await loadPage({ host, vendor: true });
      await page.get('exportTomBericht')();
      await page.get('alsPdf')(page.get('exportTomBericht'));
      await ruhe(page);
      const name = (endung) => Object.keys(host.files).find((n) => n.startsWith('exports/') && n.endsWith(endung));
      const word = libreOfficeHtml(host.files[name('.docx')]);
      const erster = [...word.body.children].find((el) => el.getAttribute('title') !== 'header');
      assert.equal(erster.querySelectorAll('img').length, bilder, `${fall}: Word`);
      assert.equal(word.querySelectorAll('img').length, bilder, `${fall}: Word, nowhere else`);
      const pdf = path.join(dir, `${fall.replace(/\W/g, '_')}.pdf`);
      writeFileSync(pdf, host.files[name('.pdf')]);
      // Images of the first page; a PNG's transparency comes as a mask of its own.
      const liste = execFileSync('pdfimages', ['-list', '-f', '1', '-l', '1', pdf], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
        .trim().split('\n').slice(2).filter((z) => z.split(/\s+/)[3] === 'image');
      assert.equal(liste.length, bilder, `${fall}: PDF`);
      page.close();
    }
  });
});
