import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

// Runs an action of the page and waits until its audit entry is written.
async function mitEintrag(app, tun, aktion) {
  await tun();
  await app.audited(aktion);
}

describe('guideline and notices in the real window', () => {
  it('keeps goals, a role, a consent and a vendor across a restart and writes the privacy statement', async () => {
    const { home, dataDir } = homeMitDaten({ firma: { name: 'Seehof Hotel GmbH', anschrift: { strasse: 'Uferweg 1', plz: '23730', ort: 'Neustadt' } } });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="leitlinien"]');
      await app.element('#leitZiele');
      await mitEintrag(app, () => app.click('#btnZieleKeine'), 'Datenschutzziele aktualisiert');
      for (const ziel of ['vertraulichkeit', 'sicherheit']) {
        await mitEintrag(app, () => app.click(`input[data-ziel="${ziel}"]`), 'Datenschutzziele aktualisiert');
      }
      await app.waitText('#leitKennzahlen .tile-value', /^2\/12$/);

      await app.click('#btnRolleZuweisen');
      await app.element('#leitDialog #lvRolle');
      await app.run(() => {
        document.querySelector('#lvRolle').value = 'dsb';
        document.querySelector('#lvName').value = 'Dana Schutz';
        document.querySelector('#lvBereiche input[data-bereich="vvz"]').checked = true;
      });
      await mitEintrag(app, () => app.click('#lvSpeichern'), 'Verantwortlichkeit hinzugefügt');
      await app.waitText('#leitVerantw tbody', /DatenschutzbeauftragterDana Schutz/);

      await app.click('[data-modul="hinweise"]');
      await app.click('[data-aktion="hinw.tab"][data-tab="einwilligungen"]');
      await mitEintrag(app, () => app.click('[data-typ="ew_newsletter"]'), 'Einwilligung aus Katalog übernommen');
      await app.waitText('#hwEinwilligungen tbody', /^Einwilligung Newsletter/);

      await app.click('[data-aktion="hinw.tab"][data-tab="cookie"]');
      await app.click('#btnVendorNeu');
      await app.element('#hwDialog #vName');
      await app.run(() => {
        document.querySelector('#vName').value = 'Matomo';
        document.querySelector('#vUrl').value = 'https://matomo.org/privacy-policy/';
      });
      await mitEintrag(app, () => app.click('#vSpeichern'), 'Anbieter angelegt');
      await app.click('#hwVendoren a');
      await until(() => app.opened().some((z) => z.includes('https://matomo.org/privacy-policy/')), 'the vendor page in the system browser');
      assert.equal(await app.run(() => location.href), 'privanto://app/index.html', 'the window stays on the application');
      await app.screenshot('hinweise-cookie');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="leitlinien"]');
      await app.waitText('#leitKennzahlen .tile-value', /^2\/12$/);
      const angehakt = await app.run(() => [...document.querySelectorAll('#leitZiele input[data-ziel]')].filter((b) => b.checked).map((b) => b.dataset.ziel));
      assert.deepEqual(angehakt, ['vertraulichkeit', 'sicherheit']);
      assert.match(await app.text('#leitVerantw tbody'), /DatenschutzbeauftragterDana Schutz.*Verarbeitungsverzeichnis führen und aktualisieren/);
      assert.equal(await app.run(() => document.querySelector('[data-modul="leitlinien"]').classList.contains('done')), true);
      await app.screenshot('leitlinien');

      await app.click('[data-modul="hinweise"]');
      await app.click('[data-aktion="hinw.tab"][data-tab="einwilligungen"]');
      await app.waitText('#hwEinwilligungen tbody', /^Einwilligung Newsletter/);
      await app.click('[data-aktion="hinw.tab"][data-tab="cookie"]');
      await app.waitText('#hwVendoren tbody', /^MatomoAnalyse \/ StatistikDE/);

      await app.click('[data-aktion="hinw.tab"][data-tab="hinweise"]');
      const name = `Datenschutzerklaerung_Seehof_Hotel_GmbH_${await app.run(() => window.today())}`;
      await mitEintrag(app, () => app.click('#btnDseDocx'), 'Datenschutzerklärung exportiert');
      assert.ok(existsSync(path.join(dataDir, 'exports', `${name}.docx`)));
      await mitEintrag(app, () => app.click('#btnDsePdf'), 'Datenschutzerklärung exportiert (PDF)');
      assert.equal(readFileSync(path.join(dataDir, 'exports', `${name}.pdf`)).subarray(0, 5).toString(), '%PDF-');
    } finally {
      await app.stop();
    }
    const gespeichert = JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8'));
    assert.equal(gespeichert.einwilligungen[0].art, 'ew_newsletter');
    assert.equal(gespeichert.cookie_config.vendoren[0].name, 'Matomo');
  });
});
