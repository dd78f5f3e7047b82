/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import JSZip from 'jszip';
import { By } from 'selenium-webdriver';
import { homeMitDaten, startApp, until } from './harness.mjs';

// A logo of 120 × 40 pixels: a blue bar on white, as a real PNG file.
function pngLogo() {
  const [breite, hoehe] = [120, 40];
  const chunk = (typ, daten) => {
    const laenge = Buffer.alloc(4);
    laenge.writeUInt32BE(daten.length);
    const rest = Buffer.concat([Buffer.from(typ), daten]);
    const pruef = Buffer.alloc(4);
    pruef.writeUInt32BE(crc32(rest));
    return Buffer.concat([laenge, rest, pruef]);
  };
  const kopf = Buffer.alloc(13);
  kopf.writeUInt32BE(breite, 0);
  kopf.writeUInt32BE(hoehe, 4);
  kopf.set([8, 2, 0, 0, 0], 8);
  const zeilen = [];
  for (let y = 0; y < hoehe; y++) {
    const zeile = Buffer.alloc(1 + breite * 3, 0xff);
    zeile[0] = 0;
    for (let x = 0; x < breite; x++) if (y > 10 && y < 30 && x > 8 && x < 112) zeile.set([0x1d, 0x4e, 0xd8], 1 + x * 3);
    zeilen.push(zeile);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', kopf),
    chunk('IDAT', deflateSync(Buffer.concat(zeilen))), chunk('IEND', Buffer.alloc(0))]);
}

const SVG_MIT_SKRIPT = '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="30" onload="alert(1)"><script>alert(2); console.error("svg lief")</script><rect width="80" height="30" fill="#b91c1c"/></svg>';

describe('branding in the real window', () => {
  it('shows the customer in the top bar and in documents, keeps it across a restart, never runs an SVG and resets', async () => {
    const ordner = mkdtempSync(path.join(tmpdir(), 'privanto-logo-'));
    const png = path.join(ordner, 'kunde.png');
    writeFileSync(png, pngLogo());
    const svg = path.join(ordner, 'logo.png');
    writeFileSync(svg, SVG_MIT_SKRIPT);
    const { home, dataDir } = homeMitDaten({ firma: { name: 'Muster GmbH' } });
    const knopfFarbe = (app) => app.run(() => getComputedStyle(document.getElementById('btnSave')).backgroundColor);
    const logoGeladen = (app) => app.waitFor(() => {
      const bild = document.querySelector('.topbar > .branding-slot img');
      return bild && bild.complete && bild.naturalWidth > 0;
    }, 'the logo in the top bar');

    let app = await startApp({ home });
    try {
      await app.started();
      assert.equal(await app.text('.topbar > .branding-slot'), 'Kalvera UG');
      const vorher = await knopfFarbe(app);
      assert.equal(vorher, 'rgb(21, 132, 99)');
      await app.click('[data-modul="einstellungen"]');
      await app.type('#branding_kunde_name', 'Wehrlicht Beratung');
      await app.type('#branding_primary_color', '#1d4ed8');
      await app.type('#branding_footer_zusatz', 'Betreut durch Wehrlicht IT-Security');
      await app.driver.findElement(By.css('#brandingLogoDatei')).sendKeys(png);
      await app.element('#brandingVorschau img');
      await app.click('#btnBrandingSpeichern');
      await app.waitText('#toast', /^Branding gespeichert und angewendet$/);
      await logoGeladen(app);
      assert.equal(await app.text('.topbar > .branding-slot .branding-name'), 'Wehrlicht Beratung');
      assert.equal(await knopfFarbe(app), 'rgb(29, 78, 216)');
      assert.equal(await app.text('#brandingFooter'), 'Betreut durch Wehrlicht IT-Security');
      await app.screenshot('branding');

      const stamp = await app.run(() => window.today());
      await app.run(() => window.exportTomBericht());
      const bericht = path.join(dataDir, 'exports', `TOM-Bericht-Art32_Muster_GmbH_${stamp}.docx`);
      await until(() => existsSync(bericht), 'the report');
      const zip = await JSZip.loadAsync(readFileSync(bericht));
      assert.deepEqual([...(await zip.file('word/media/image1.png').async('nodebuffer'))], [...pngLogo()]);
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await logoGeladen(app);
      assert.equal(await app.text('.topbar > .branding-slot .branding-name'), 'Wehrlicht Beratung');
      assert.equal(await knopfFarbe(app), 'rgb(29, 78, 216)');

      // An SVG, even one named .png, is only ever an image: its script does not run.
      await app.click('[data-modul="einstellungen"]');
      await app.driver.findElement(By.css('#brandingLogoDatei')).sendKeys(svg);
      await app.waitFor(() => document.querySelector('#brandingVorschau img')?.src.startsWith('data:image/svg+xml;base64,'), 'the SVG in the preview');
      await app.click('#btnBrandingSpeichern');
      await app.waitText('#toast', /^Branding gespeichert und angewendet$/);
      await logoGeladen(app);
      // An open alert would fail every further command of the driver.
      assert.equal(await app.run(() => document.querySelectorAll('svg, .modal-backdrop').length), 0);
      assert.doesNotMatch(app.output(), /svg lief/);

      await app.click('#btnBrandingZuruecksetzen');
      await app.confirm('Zurücksetzen');
      await app.waitText('#toast', /^Auf Kalvera-Standard zurückgesetzt$/);
      await app.saved();
      assert.equal(await app.text('.topbar > .branding-slot'), 'Kalvera UG');
      assert.equal(await knopfFarbe(app), 'rgb(21, 132, 99)');
      assert.equal(await app.run(() => 'branding' in db.meta), false);
      assert.equal('branding' in JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).meta, false);
    } finally {
      await app.stop();
    }
  });
});
