// The calendar of employees and requests, in two time zones with their own summer time: the
// file runs itself once per zone, since a process keeps the zone it started with.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { fakeHost, loadPage } from './harness.mjs';

const ZONEN = ['Europe/Berlin', 'America/New_York'];

if (!process.env.PRIVANTO_TZ_LAUF) {
  // Without the runner's own context variable the child reports and exits as a run of its own.
  const umgebung = { ...process.env };
  delete umgebung.NODE_TEST_CONTEXT;
  describe('calendar dates in every time zone', () => {
    for (const zone of ZONEN) {
      it(`hold in ${zone}`, () => {
        const lauf = spawnSync(process.execPath, ['--test', fileURLToPath(import.meta.url)], { env: { ...umgebung, TZ: zone, PRIVANTO_TZ_LAUF: '1' }, encoding: 'utf8' });
        assert.equal(lauf.status, 0, lauf.stdout + lauf.stderr);
      });
    }
  });
} else {
  // Local wall-clock times of this process's zone.
  const um = (datum, stunde, minute = 0) => {
    const [j, m, t] = datum.split('-').map(Number);
    return new Date(j, m - 1, t, stunde, minute);
  };

  describe(`calendar dates in ${process.env.TZ}`, () => {
    it('counts an incident in the year of its local date', async () => {
      // 00:30 on New Year's Day in Berlin, 18:30 on New Year's Eve in New York.
      const neujahr = '2025-12-31T23:30:00.000Z';
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify({ vorfaelle: [{ id: 'vf-0001', entdeckt_am: neujahr, status: 'entdeckt' }] }) } }) });
      const berlin = process.env.TZ === 'Europe/Berlin';
      assert.deepEqual([page.get('jahresberichtDaten')(2026).vorfaelle, page.get('jahresberichtDaten')(2025).vorfaelle], berlin ? [1, 0] : [0, 1]);
      assert.equal(page.get('imJahr')('2026-01-01', 2026), true, 'a date text by its year');
      page.close();
    });

    it('adds days and months and counts days across clock changes', async () => {
      const page = await loadPage({ host: fakeHost() });
      const addDaysIso = page.get('addDaysIso');
      const addMonthsIso = page.get('addMonthsIso');
      const daysBetween = page.get('daysBetween');
      const fmtDate = page.get('fmtDate');
      for (const [datum, tage, erwartet] of [
        ['2026-03-28', 2, '2026-03-30'], ['2026-03-29', 1, '2026-03-30'], ['2026-10-24', 2, '2026-10-26'], ['2026-10-25', -1, '2026-10-24'],
        ['2024-02-28', 1, '2024-02-29'], ['2024-02-28', 2, '2024-03-01'], ['', 1, ''], ['kaputt', 1, ''], ['2026-02-30', 1, ''],
      ]) assert.equal(addDaysIso(datum, tage), erwartet, `${datum} + ${tage}`);
      for (const [a, b, erwartet] of [['2026-03-28', '2026-03-30', 2], ['2026-10-24', '2026-10-26', 2], ['2026-03-30', '2026-03-28', -2], ['', '2026-01-01', null], ['2026-01-01', 'x', null]]) {
        assert.equal(daysBetween(a, b), erwartet, `${a} → ${b}`);
      }
      for (const [datum, monate, erwartet] of [
        ['2026-01-31', 1, '2026-02-28'], ['2028-01-31', 1, '2028-02-29'], ['2026-03-31', 1, '2026-04-30'], ['2024-02-29', 12, '2025-02-28'],
        ['2026-12-15', 1, '2027-01-15'], ['2026-12-15', 12, '2027-12-15'], ['2025-11-30', 3, '2026-02-28'],
      ]) assert.equal(addMonthsIso(datum, monate), erwartet, `${datum} + ${monate} Monate`);
      const silvester = new Date('2025-12-31T23:30:00.000Z');
      for (const [wert, erwartet] of [
        ['2026-01-31', '31.01.2026'], ['', '—'], [null, '—'], ['kaputt', 'kaputt'],
        ['2025-12-31T23:30:00.000Z', `${String(silvester.getDate()).padStart(2, '0')}.${String(silvester.getMonth() + 1).padStart(2, '0')}.${silvester.getFullYear()}`],
      ]) assert.equal(fmtDate(wert), erwartet, String(wert));
      if (process.env.TZ === 'Europe/Berlin') assert.equal(fmtDate('2025-12-31T23:30:00.000Z'), '01.01.2026');
      page.close();
    });

    it('tells a training due on its day and a request due by its calendar month', async () => {
      const page = await loadPage({ host: fakeHost() });
      const status = page.get('schulungFaellig');
      page.window.eval("db.schulungen = [{ id: 'sch-0001', datum: '2025-03-10', teilnehmer_ids: ['ma-0001'] }, { id: 'sch-0002', datum: '2026-01-31', teilnehmer_ids: ['ma-0002'] }]");
      const ma = { id: 'ma-0001', schulungsintervall_monate: 12 };
      for (const [jetzt, warum, faellig] of [
        [um('2026-03-09', 12), 'Fällig in 1 Tag(en)', false],
        [um('2026-03-10', 0, 30), 'Fällig in 0 Tag(en)', true],
        [um('2026-03-10', 23, 30), 'Fällig in 0 Tag(en)', true],
        [um('2026-03-11', 0, 30), 'Überfällig seit 1 Tag(en)', true],
      ]) assert.deepEqual([status(ma, jetzt).warum, status(ma, jetzt).faellig], [warum, faellig], jetzt.toString());
      assert.equal(page.get('naechsteSchulung')({ id: 'ma-0002', schulungsintervall_monate: 1 }), '2026-02-28');
      assert.equal(status({ id: 'ma-0003' }).warum, 'Noch nie geschult');

      const frist = page.get('anfrageFrist');
      const gesetzlich = page.get('anfrageGesetzlicheFrist');
      assert.equal(gesetzlich('2026-02-01'), '2026-03-01');
      assert.equal(gesetzlich('2026-01-31'), '2026-02-28');
      const heute = um('2026-03-01', 9);
      for (const [was, anfrage, erwartet] of [
        ['due today', { frist_bis: '2026-03-01', status: 'neu' }, { tage_verbleibend: 0, kritisch: true, abgelaufen: false }],
        ['due yesterday', { frist_bis: '2026-02-28', status: 'in_bearbeitung' }, { tage_verbleibend: -1, kritisch: true, abgelaufen: true }],
        ['answered', { frist_bis: '2026-02-28', status: 'beantwortet' }, { tage_verbleibend: -1, kritisch: false, abgelaufen: true }],
        ['no deadline', { frist_bis: '', status: 'neu' }, { tage_verbleibend: null, kritisch: false, abgelaufen: false }],
        // An extension counts no further than three months after receipt.
        ['capped', { eingegangen_am: '2025-11-30', frist_bis: '2025-12-30', frist_verlaengert_bis: '2062-02-28', status: 'verlaengert' }, { tage_verbleibend: -1, kritisch: true, abgelaufen: true }],
        ['extended', { eingegangen_am: '2026-01-20', frist_bis: '2026-02-20', frist_verlaengert_bis: '2026-03-10', status: 'verlaengert' }, { tage_verbleibend: 9, kritisch: false, abgelaufen: false }],
      ]) assert.deepEqual({ ...frist(anfrage, heute) }, erwartet, was);
      page.close();
    });

    it('stops the clock once the authority was notified and says whether it was in time', async () => {
      const page = await loadPage({ host: fakeHost() });
      const ampel = (v) => page.get('vorfallAmpelTag')(v, new Date('2026-06-20T08:00:00.000Z'));
      const start = { entdeckt_am: '2026-06-01T08:00:00.000Z', status: 'gemeldet' };
      const faelle = [
        ['2026-06-03T08:00:00.000Z', 'gemeldet nach 48 h', 'green'],
        ['2026-06-05T08:00:00.000Z', 'gemeldet nach 96 h', 'red'],
        ['2026-06-04', 'gemeldet am 04.06.2026', 'green'],
        ['2026-06-05', 'gemeldet am 05.06.2026', 'red'],
      ];
      for (const [gemeldet, text, farbe] of faelle) {
        const tag = String(ampel({ ...start, gemeldet_am: gemeldet }));
        assert.equal(tag.replace(/<[^>]+>/g, ''), text, gemeldet);
        assert.match(tag, new RegExp(`tag-${farbe}|${farbe}`), gemeldet);
      }
      assert.match(String(ampel({ ...start, gemeldet_am: '' })).replace(/<[^>]+>/g, ''), /^überzogen \d+ h$/);
      page.close();
    });

    it('runs the 72-hour clock in real hours across clock changes', async () => {
      const page = await loadPage({ host: fakeHost() });
      const uhr = page.get('vorfallCountdown');
      const ampel = (v, jetzt) => String(page.get('vorfallAmpelTag')(v, jetzt)).replace(/<[^>]+>/g, '');
      const utc = (text) => new Date(text);
      const stunden = (v, jetzt) => uhr(v, jetzt).stunden_verbleibend;
      const neu = { entdeckt_am: '2026-06-01T08:00:00.000Z', status: 'entdeckt' };
      assert.deepEqual({ ...uhr(neu, utc('2026-06-01T08:00:00.000Z')) }, { stunden_verbleibend: 72, ampel: 'gruen', deadline: '2026-06-04T08:00:00.000Z', ueberzogen: false });
      assert.equal(uhr({ ...neu, kenntnis_gf_am: '2026-06-01T18:00:00.000Z' }).deadline, '2026-06-04T18:00:00.000Z', 'knowledge 10 hours later');
      assert.equal(uhr({ ...neu, kenntnis_gf_am: '2026-05-31T08:00:00.000Z' }).deadline, '2026-06-03T08:00:00.000Z', 'knowledge before discovery');
      // A day apart on the wall clock, but the spring change takes an hour away and the autumn
      // change adds one: in Berlin 49 and 47 real hours are left, not the 48 of a wall-clock sum.
      for (const [start, jetzt, berlin] of [[um('2026-03-28', 10), um('2026-03-29', 10), 49], [um('2026-10-24', 10), um('2026-10-25', 10), 47]]) {
        const v = { entdeckt_am: '', kenntnis_gf_am: page.get('lokalerZeitwert')(start.toISOString()), status: 'entdeckt' };
        assert.equal(uhr(v).deadline, new Date(start.getTime() + 72 * 3600000).toISOString(), 'deadline 72 real hours after the local start');
        assert.equal(stunden(v, jetzt), (start.getTime() + 72 * 3600000 - jetzt.getTime()) / 3600000);
        if (process.env.TZ === 'Europe/Berlin') assert.equal(stunden(v, jetzt), berlin);
      }
      if (process.env.TZ === 'Europe/Berlin') {
        const maerz = { kenntnis_gf_am: '2026-03-28T10:00', status: 'entdeckt' };
        assert.equal(page.get('fmtDate')(uhr(maerz).deadline), '31.03.2026');
        assert.equal(new Date(uhr(maerz).deadline).getHours(), 11);
        assert.deepEqual([stunden(maerz, um('2026-03-29', 10)), uhr(maerz, um('2026-03-29', 10)).ampel], [49, 'gruen']);
      }
      const start = utc('2026-06-01T08:00:00.000Z').getTime();
      for (const [nachStunden, farbe, text] of [[72 - 48, 'gelb', '48 h'], [72 - 12, 'rot', '12 h'], [72.5, 'rot', 'überzogen 0 h'], [73.5, 'rot', 'überzogen 1 h'], [0.75, 'gruen', '71 h']]) {
        const jetzt = new Date(start + nachStunden * 3600000);
        assert.deepEqual([uhr(neu, jetzt).ampel, ampel(neu, jetzt)], [farbe, text], `${nachStunden} h after the start`);
      }
      for (const v of [{ entdeckt_am: '' }, { entdeckt_am: 'gestern' }, { entdeckt_am: '2026-02-30' }]) {
        assert.equal(uhr(v).stunden_verbleibend, null, v.entdeckt_am);
        assert.equal(ampel(v, new Date()), '—');
      }
      // A plain date (an assistant's draft) starts the clock at midnight UTC of that day.
      assert.equal(uhr({ entdeckt_am: '2026-06-01', status: 'entdeckt' }).deadline, '2026-06-04T00:00:00.000Z');
      assert.equal(ampel({ ...neu, status: 'geschlossen' }, new Date()), 'abgeschlossen');
      page.close();
    });

    it('keeps the instant of an unchanged time and orders incidents by it', async () => {
      const alt = '2025-12-31T23:30:00.000Z';
      const lokal = '2026-03-28T09:30';
      const page = await loadPage({ host: fakeHost({ files: { 'privanto-data.json': JSON.stringify({ vorfaelle: [
        { id: 'vf-0001', entdeckt_am: '2026-03-28T09:15:00.000Z', status: 'entdeckt', beschreibung: 'UTC' },
        { id: 'vf-0002', entdeckt_am: lokal, status: 'entdeckt', beschreibung: 'lokal' },
        { id: 'vf-0003', entdeckt_am: alt, status: 'gemeldet', beschreibung: 'Silvester' },
        { id: 'vf-0004', entdeckt_am: alt, status: 'geschlossen', beschreibung: 'zu' },
      ] }) } }) });
      page.get('go')('vorfaelle');
      const reihe = [...page.document.querySelectorAll('#content tbody tr')].map((tr) => tr.dataset.id);
      const utcZuerst = Date.parse('2026-03-28T09:15:00.000Z') > new Date(2026, 2, 28, 9, 30).getTime();
      assert.deepEqual(reihe.slice(0, 2), utcZuerst ? ['vf-0001', 'vf-0002'] : ['vf-0002', 'vf-0001']);
      const silvester = new Date(alt);
      const tag = `${String(silvester.getDate()).padStart(2, '0')}.${String(silvester.getMonth() + 1).padStart(2, '0')}.${silvester.getFullYear()}`;
      assert.equal(page.document.querySelector('tr[data-id="vf-0003"] td').textContent, tag);
      // The old notified incident is red and counted; the closed one is neither.
      assert.deepEqual([...page.document.querySelectorAll('.tile-value')].map((t) => t.textContent), ['4', '3', '3', '0']);
      page.set('currentEditor', { type: 'vorfall', id: 'vf-0003' });
      page.get('render')();
      page.document.getElementById('btnVorfallSpeichern').click();
      await page.get('letzteSpeicherung');
      assert.equal(JSON.parse(page.host.files['privanto-data.json']).vorfaelle[2].entdeckt_am, alt, 'the shown time taken over unchanged');
      page.close();
    });
  });
}
