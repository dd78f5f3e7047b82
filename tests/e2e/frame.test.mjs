import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startApp } from './harness.mjs';

const dataFile = (app) => path.join(app.dataDir, 'privanto-data.json');

describe('page frame in the real window', () => {
  it('starts empty, saves the release switch and shows it again after a restart', async () => {
    let app = await startApp();
    const home = app.home;
    try {
      await app.started();
      assert.match(await app.run(() => document.querySelector('.card-welcome').textContent), /Willkommen im Kalvera Privanto/);
      assert.equal(existsSync(dataFile(app)), false, 'a first start writes no data file');
      await app.screenshot('dashboard-leer');

      for (const badge of ['DSB-freigegeben', 'Entwurf']) {
        await app.click('#dsbReady');
        await app.waitText('#dsbBadge', new RegExp(`^${badge}$`));
        await app.saved();
      }
      const saved = JSON.parse(readFileSync(dataFile(app), 'utf8'));
      assert.deepEqual(saved.audit_log.map((e) => e.action), ['DSB-Freigabe aktiviert', 'DSB-Freigabe zurückgezogen']);
    } finally {
      await app.stop();
    }

    app = await startApp({ home });
    try {
      await app.started();
      const actions = await app.run(() => [...document.querySelectorAll('.tbl tbody tr td:last-child')].map((td) => td.textContent));
      assert.deepEqual(actions, ['DSB-Freigabe zurückgezogen', 'DSB-Freigabe aktiviert']);
      const backups = readdirSync(path.join(app.dataDir, 'backups'));
      assert.equal(backups.length, 1, 'the start with a data file takes the day\'s backup');
      assert.match(backups[0], /^privanto-backup-\d{4}-\d\d-\d\d\.json$/);
    } finally {
      await app.stop();
    }
  });

  it('keeps an unreadable data file and never overwrites its bytes', async () => {
    const home = mkdtempSync(path.join(tmpdir(), 'privanto-e2e-'));
    const dataDir = path.join(home, 'Documents', 'Kalvera Privanto');
    mkdirSync(dataDir, { recursive: true });
    const broken = '{"firma": {"name": "Müller GmbH"}, kaputt';
    writeFileSync(path.join(dataDir, 'privanto-data.json'), broken);
    const app = await startApp({ home });
    try {
      await app.started();
      const notice = await app.run(() => document.querySelector('.alert-error').textContent);
      const copies = readdirSync(dataDir).filter((n) => n.startsWith('privanto-data.unlesbar-'));
      assert.equal(copies.length, 1);
      assert.ok(notice.includes(path.join(dataDir, copies[0])), notice);
      await app.run(() => window.saveDb('Manuelle Speicherung'));
      assert.equal(readFileSync(path.join(dataDir, copies[0]), 'utf8'), broken);
      assert.equal(JSON.parse(readFileSync(path.join(dataDir, 'privanto-data.json'), 'utf8')).audit_log.length, 1);
      await app.screenshot('dashboard-unlesbar');
    } finally {
      await app.stop();
    }
  });

  it('explains an unreachable data directory and saves nothing', async () => {
    const home = mkdtempSync(path.join(tmpdir(), 'privanto-e2e-'));
    writeFileSync(path.join(home, 'Documents'), 'kein Ordner');
    const app = await startApp({ home });
    try {
      await app.started();
      const text = await app.run(() => document.getElementById('content').textContent);
      assert.match(text, /Die Daten konnten nicht geladen werden/);
      assert.ok(text.includes(`Das ist kein Ordner: ${path.join(home, 'Documents', 'Kalvera Privanto')}`), text);
      await app.run(() => document.getElementById('btnSave').click());
      assert.equal(readFileSync(path.join(home, 'Documents'), 'utf8'), 'kein Ordner');
    } finally {
      await app.stop();
    }
  });
});
