import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { homeMitDaten, modellServer, modellWaehlen, startApp } from './harness.mjs';

describe('area checks in the real window', () => {
  let modell;
  before(async () => { modell = await modellServer(() => 'Zuerst die Rechtsgrundlage nachtragen.\nDann die Löschfrist.'); });
  after(() => modell.server.close());

  it('checks the records without a model and lets a model comment on the findings', async () => {
    const { home } = homeMitDaten({
      verarbeitungen: [{ id: 'v-0001', status: 'aktiv', bezeichnung: 'Lohnabrechnung', zweck: 'Vergütung', betroffene: ['Mitarbeiter'], datenkategorien_keys: ['stammdaten'] }],
    });
    let app = await startApp({ home });
    try {
      await app.started();
      await app.click('[data-modul="verarbeitungen"]');
      await app.waitText('#kiaPruef_vvz', /^🔍 Verzeichnis prüfen$/);
      await app.click('#kiaPruef_vvz');
      await app.waitText('#kiaPruefDialog tbody', /Lohnabrechnung.*• Rechtsgrundlage \(Art\. 6 DSGVO\).*• Empfänger \(Art\. 30 Abs\. 1 lit\. d\).*• Löschfrist/);
      assert.equal(await app.run(() => document.getElementById('kiaEinordnen')), null, 'no classification without a model');
      await app.click('[data-aktion="kia.pruefSchliessen"]');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await modellWaehlen(app, modell.basis);
      await app.click('[data-modul="verarbeitungen"]');
      await app.click('#kiaPruef_vvz');
      await app.click('#kiaEinordnen');
      await app.waitText('#kiaEinordnung .kia-einordnung', /Einordnung \(KI-Entwurf, fachlich zu prüfen\):Zuerst die Rechtsgrundlage nachtragen\.\nDann die Löschfrist\./);
      assert.match(modell.gesehen[0].messages.at(-1).content, /^Pruefung: Vollständigkeit des Verarbeitungsverzeichnisses \(Art\. 30 DSGVO\)/);
      await app.screenshot('bereichspruefung');
    } finally {
      await app.stop();
    }
  });
});
