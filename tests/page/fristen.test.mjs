import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import ICAL from 'ical.js';
import { bis, datei, fakeHost, klick, loadPage } from './harness.mjs';

const ZEITZONEN = ['Europe/Berlin', 'America/New_York'];
const STUNDE = 3600000;

// The small company of fristen-zeitzone.mjs, collected in a process of that time zone.
function inZeitzone(tz) {
  const ausgabe = execFileSync(process.execPath, [path.join(import.meta.dirname, 'fristen-zeitzone.mjs')], { env: { ...process.env, TZ: tz }, encoding: 'utf8' });
  return JSON.parse(ausgabe.split('\n').find((z) => z.startsWith('{')));
}

const heute = () => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const tagPlus = (tag, n) => {
  const [j, m, t] = tag.split('-').map(Number);
  return new Date(Date.UTC(j, m - 1, t + n)).toISOString().slice(0, 10);
};

describe('deadlines', () => {
  it('gathers each deadline as its own module reckons it, in both time zones', () => {
    for (const tz of ZEITZONEN) {
      const { liste, modul } = inZeitzone(tz);
      const eintrag = (quelle, id) => liste.find((e) => e.quelle === quelle && e.id === id);
      for (const [id, offen, frist] of modul.anfragen) {
        if (!offen) assert.equal(eintrag('anfrage', id), undefined, `${tz}: the answered request ${id} is absent`);
        else assert.equal(eintrag('anfrage', id).faellig, frist, `${tz}: ${id} as its page shows it`);
      }
      assert.equal(eintrag('anfrage', 'ba-0001').faellig, '2026-02-28', tz);
      assert.equal(eintrag('anfrage', 'ba-0001').stufe, 'ueberfaellig', tz);
      assert.equal(eintrag('anfrage', 'ba-0002').faellig, '2026-04-15', `${tz}: the extension counts`);
      const vorfall = eintrag('vorfall', 'vf-0001');
      assert.equal(vorfall.zeitpunkt, modul.vorfall.deadline, tz);
      assert.equal(Date.parse(vorfall.zeitpunkt) - modul.vorfall.entdeckt, 72 * STUNDE, `${tz}: 72 hours across the clock change`);
      assert.deepEqual([eintrag('schulung', 'ma-0001').faellig, eintrag('schulung', 'ma-0001').stufe], [modul.schulung, 'heute'], tz);
      assert.deepEqual([eintrag('av', 'av-0001').faellig, eintrag('av', 'av-0001').stufe], ['2026-03-10', 'heute'], `${tz}: checked a year ago`);
      assert.equal(modul.avFaellig, false, `${tz}: the register does not call it due yet`);
      assert.equal(eintrag('av', 'av-0002'), undefined, `${tz}: an ended processor`);
      assert.equal(liste.some((e) => e.quelle === 'verpflichtung' || e.quelle === 'dsb_meldung' || e.quelle === 'jahresbericht'), false, tz);
      assert.deepEqual(modul.stufen, ['ueberfaellig', 'heute', 'bald', 'spaeter'], `${tz}: yesterday, today, in 14 and in 15 days`);
      const faellig = liste.map((e) => e.faellig);
      assert.deepEqual(faellig, [...faellig].sort(), `${tz}: sorted by due date`);
    }
  });

  it('writes a calendar file that a real parser reads, with stable UIDs', async () => {
    const titel = `Prüfung der Übermittlung in Drittländer — ${'äöü'.repeat(60)}`.slice(0, 200);
    const daten = {
      firma: { name: 'Müller, Söhne; GmbH' },
      avs: [{ id: 'av-0001', name: titel, pruefdatum: tagPlus(heute(), -400), status: 'aktiv' }],
      vorfaelle: [{ id: 'vf-0001', entdeckt_am: new Date(Math.floor((Date.now() - 2 * STUNDE) / 1000) * 1000).toISOString(), status: 'entdeckt', meldung_aufsicht: 'unbekannt', beschreibung: 'Fehlversand' }],
    };
    const page = await loadPage({ host: fakeHost({ files: datei(daten) }) });
    const texte = [0, 1].map(() => page.get('fristenIcs')(page.get('fristenAktuell')(), { firma: 'Müller, Söhne; GmbH' }));
    const text = texte[0];
    assert.ok(text.split('\r\n').every((z) => Buffer.byteLength(z) <= 75), 'lines of at most 75 octets');
    assert.ok(!/[^\r]\n/.test(text), 'CRLF only');
    const kalender = new ICAL.Component(ICAL.parse(text));
    const ereignisse = kalender.getAllSubcomponents('vevent').map((v) => new ICAL.Event(v));
    const av = ereignisse.find((e) => e.uid === 'av-av-0001-pruefung@privanto');
    assert.equal(av.summary, `Prüfung des Auftragsverarbeiters ${titel}`);
    assert.equal(av.startDate.isDate, true);
    assert.equal(av.startDate.toString(), tagPlus(heute(), -35));
    assert.match(av.description, /Müller, Söhne; GmbH$/);
    const alarm = av.component.getFirstSubcomponent('valarm');
    assert.equal(alarm.getFirstPropertyValue('trigger').toString(), '-P1D');
    assert.equal(alarm.getFirstPropertyValue('action'), 'DISPLAY');
    const vorfall = ereignisse.find((e) => e.uid === 'vorfall-vf-0001-meldung@privanto');
    assert.equal(vorfall.startDate.isDate, false);
    assert.equal(vorfall.startDate.toJSDate().getTime(), Date.parse(daten.vorfaelle[0].entdeckt_am) + 72 * STUNDE);
    const uids = (t) => new ICAL.Component(ICAL.parse(t)).getAllSubcomponents('vevent').map((v) => v.getFirstPropertyValue('uid'));
    assert.deepEqual(uids(texte[1]), uids(text), 'the same UIDs in a second export');
    assert.equal(new Set(uids(text)).size, uids(text).length, 'no UID twice');
    page.close();
  });

  it('reminds at start, on the page and once on the desktop unless switched off', async () => {
    const ueberfaellig = { auskunftsanfragen: [{ id: 'ba-0001', eingegangen_am: '2026-01-02', frist_bis: '2026-02-02', status: 'neu', absender: { name: 'Eva' } }] };
    const faelle = [
      ['an overdue request', ueberfaellig, null, /^\d+ Frist(en)? überfällig/, 1],
      ['the desktop notice switched off', ueberfaellig, 'aus', /^\d+ Frist(en)? überfällig/, 0],
      ['nothing due', { firma: { dsb_meldung_status: 'gemeldet' }, jahresberichte: [{ jahr: new Date().getFullYear() - 1 }], selbstcheck: { letzte_pruefung: heute(), antworten: {}, historie: [] } }, null, null, 0],
    ];
    for (const [fall, daten, schalter, hinweis, meldungen] of faelle) {
      const host = fakeHost({ files: datei(daten) });
      const page = await loadPage({ host, before: (w) => schalter && w.localStorage.setItem('privanto_fristen_benachrichtigung', schalter) });
      const el = page.document.getElementById('fristenHinweis');
      if (hinweis) assert.match(el.textContent, new RegExp(`${hinweis.source}.* — Fristen ansehen$`), fall);
      else assert.equal(el.hidden, true, fall);
      const gesendet = host.calls.filter((c) => c.cmd === 'benachrichtigen');
      assert.equal(gesendet.length, meldungen, fall);
      if (meldungen) assert.equal(gesendet[0].args.text, el.querySelector('span').textContent, fall);
      page.close();
    }
  });

  it('collects again after a typed edit or a save, not for a redraw', async () => {
    const daten = { auskunftsanfragen: [{ id: 'ba-0001', eingegangen_am: '2026-01-05', frist_bis: '2026-02-05', status: 'neu', absender: { name: 'Eva' } }] };
    const page = await loadPage({ host: fakeHost({ files: datei(daten) }) });
    const frist = () => page.get('fristenAktuell')().find((e) => e.id === 'ba-0001')?.faellig;
    const vorher = page.get('fristenAktuell')();
    page.get('render')();
    assert.equal(page.get('fristenAktuell')(), vorher, 'a redraw keeps the list');
    const aendern = [
      ['a typed edit', (w) => {
        w.eval("db.auskunftsanfragen[0].frist_bis = '2026-03-01'");
        w.document.body.dispatchEvent(new w.Event('input', { bubbles: true }));
      }, '2026-03-01'],
      ['a save', async (w) => {
        w.eval("db.auskunftsanfragen[0].status = 'beantwortet'");
        await w.eval("saveDb('Beantwortet')");
      }, undefined],
    ];
    for (const [fall, tun, erwartet] of aendern) {
      await tun(page.window);
      assert.equal(frist(), erwartet, fall);
    }
    page.close();
  });

  it('lists, filters and opens the deadlines, and exports them as a calendar file', async () => {
    const daten = {
      firma: { name: 'Muster GmbH', dsb_meldung_status: 'gemeldet' },
      jahresberichte: [{ jahr: new Date().getFullYear() - 1 }],
      selbstcheck: { letzte_pruefung: heute(), antworten: {}, historie: [] },
      auskunftsanfragen: [
        { id: 'ba-0001', eingegangen_am: tagPlus(heute(), -40), frist_bis: tagPlus(heute(), -10), status: 'neu', absender: { name: 'Eva' } },
        { id: 'ba-0002', eingegangen_am: tagPlus(heute(), -5), frist_bis: tagPlus(heute(), 60), status: 'neu', absender: { name: 'Jan' } },
      ],
    };
    const host = fakeHost({ files: datei(daten) });
    const page = await loadPage({ host });
    const badge = () => page.text('#sidebar [data-modul="fristen"] .sb-badge');
    assert.equal(badge(), String(page.get('fristenAktuell')().filter((e) => e.stufe === 'ueberfaellig').length));
    // After a change the sidebar's count follows once the list is collected anew.
    page.get('db').auskunftsanfragen[1].frist_bis = tagPlus(heute(), -1);
    await page.get('saveDb')();
    page.get('render')();
    await bis(() => badge() === '2', 'the count of two overdue requests');
    page.get('db').auskunftsanfragen[1].frist_bis = tagPlus(heute(), 60);
    await page.get('saveDb')();
    page.get('render')();
    await bis(() => badge() === '1', 'the count back at one');
    await klick(page, '#btnFristenAnsehen');
    const zeilen = () => [...page.document.querySelectorAll('#fristenTabelle tbody tr')].map((tr) => tr.textContent);
    assert.match(zeilen()[0], /überfällig.*Anfrage Eva/);
    const eingeben = (id, wert) => {
      const el = page.document.getElementById(id);
      el.value = wert;
      el.dispatchEvent(new page.window.Event('change', { bubbles: true }));
    };
    eingeben('fristenHorizont', '14');
    assert.ok(!zeilen().some((z) => /Jan/.test(z)), 'a request due in 60 days is beyond 14 days');
    eingeben('fristenHorizont', '90');
    eingeben('fristenQuelle', 'anfrage');
    assert.equal(zeilen().length, 2);
    await klick(page, '#fristenTabelle tbody tr .row-link');
    assert.deepEqual(page.json('currentEditor'), { type: 'anfrage', id: 'ba-0001' });
    page.get('go')('fristen');
    await klick(page, '#btnFristenIcs');
    const name = Object.keys(host.files).find((n) => n.startsWith('exports/Fristen_Muster_GmbH_'));
    assert.ok(name && name.endsWith('.ics'), Object.keys(host.files).join());
    assert.match(host.files[name].toString('utf8'), /^BEGIN:VCALENDAR\r\n/);
    assert.equal(page.db().audit_log.at(-1).action, 'Fristen als Kalender exportiert');

    host.fail.write_export = 'Kein Speicherplatz';
    const vorher = page.db().audit_log.length;
    await klick(page, '#btnFristenIcs');
    assert.match(page.text('#toast'), /^Export fehlgeschlagen: Kein Speicherplatz/);
    assert.equal(page.db().audit_log.length, vorher, 'no audit entry for a failed write');
    page.close();
  });
});
