/* global db */
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { homeMitDaten, startApp, until } from './harness.mjs';

async function tabOeffnen(app) {
  await app.click('[data-modul="organisation"]');
  await app.click('[data-aktion="org.tab"][data-tab="dsb_meldung"]');
  await app.element('#btnDsbMeldungNeu');
}

async function geaendert(app, pfad, wert) {
  const vorher = await app.run(() => db.audit_log.length);
  await app.type(`[data-dm="${pfad}"]`, wert);
  await app.waitFor((n) => db.audit_log.length > n && db.audit_log.at(-1).action === 'DSB-Meldung geändert (dsbmeld-0001)', `the save of ${pfad}`, vorher);
  await app.saved();
}

describe('officer notifications in the real window', () => {
  it('refuses without a contact person, keeps a notification with its letters across a restart and deletes it', async () => {
    const { home, dataDir } = homeMitDaten({ firma: { name: 'Bäckerei Korn GmbH', anschrift: { ort: 'Köln' }, verantwortlicher: { name: 'Karl Korn' }, dsb: { name: 'Kanzlei Recht', email: 'dsb@recht.de' } } });
    let app = await startApp({ home });
    try {
      await app.started();
      await tabOeffnen(app);
      await app.click('#btnDsbMeldungNeu');
      await app.waitText('#toast', /^Bitte zuerst den DSB im Tab „Datenschutzbeauftragter" hinterlegen\.$/);
      assert.equal(await app.run(() => db.dsb_meldungen.length), 0);

      await app.click('[data-aktion="org.tab"][data-tab="dsb"]');
      await app.type('[data-k="dsb.ansprechpartner"]', 'Dana Datenschutz');
      await app.click('#btnOrgSpeichern');
      await app.saved();
      await app.click('[data-aktion="org.tab"][data-tab="dsb_meldung"]');
      await app.click('#btnDsbMeldungNeu');
      await app.audited('DSB-Meldung angelegt (dsbmeld-0001)', 'the new record');
      await geaendert(app, 'anlass_notiz', 'Neuer Ansprechpartner');
      await geaendert(app, 'art', 'wechsel');
      await app.element('#dsbVorher');
      await geaendert(app, 'dsb_vorher_snapshot.ansprechpartner', 'Otto Alt');

      const name = `DSB-Meldung-Art37_dsbmeld-0001_${await app.run(() => window.today())}`;
      await app.click('#dsbMeldEditor [data-aktion="dsbm.docx"]');
      await until(() => existsSync(path.join(dataDir, 'exports', `${name}.docx`)), 'the Word letter');
      await app.audited('DSB-Meldung Art. 37 exportiert', 'the Word audit entry');
      await app.click('#dsbMeldEditor [data-aktion="dsbm.pdf"]');
      await until(() => existsSync(path.join(dataDir, 'exports', `${name}.pdf`)), 'the PDF letter');
      await app.audited('DSB-Meldung Art. 37 exportiert (PDF)', 'the PDF audit entry');
      await geaendert(app, 'status', 'gemeldet');
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      await tabOeffnen(app);
      assert.match(await app.text('#dsbMeldungen tbody tr'), /dsbmeld-0001Wechsel des DSB \(Ablösung\).*Dana Datenschutzgemeldet/);
      const m = await app.run(() => db.dsb_meldungen[0]);
      assert.deepEqual([m.anlass_notiz, m.dsb_vorher_snapshot.ansprechpartner, m.status], ['Neuer Ansprechpartner', 'Otto Alt', 'gemeldet']);
      assert.equal(await app.run(() => db.firma.dsb_meldung_status), 'offen', 'a change of officer is no first notification');
      await app.click('#dsbMeldungen [data-aktion="dsbm.loeschen"]');
      await app.confirm('Löschen');
      await app.audited('DSB-Meldung gelöscht (dsbmeld-0001)', 'the deletion');
      await app.waitText('#content', /Noch keine DSB-Meldung erfasst\./);
    } finally {
      await app.stop();
    }
  });
});
