// Collects the deadlines of one small company under the time zone this process runs in, and
// prints them as JSON together with what each module's own helper says of the same records.
// Run by fristen.test.mjs with TZ set, once per zone.
import { datei, fakeHost, loadPage } from './harness.mjs';

export const FIRMA = {
  firma: { name: 'Muster GmbH', dsb_meldung_status: 'gemeldet', dsb: { typ: 'extern' } },
  auskunftsanfragen: [
    { id: 'ba-0001', eingegangen_am: '2026-01-31', frist_bis: '2026-02-28', status: 'neu', absender: { name: 'Eva' } },
    { id: 'ba-0002', eingegangen_am: '2026-02-01', frist_bis: '2026-03-01', frist_verlaengert_bis: '2026-04-15', status: 'verlaengert', absender: { name: 'Jan' } },
    { id: 'ba-0003', eingegangen_am: '2026-02-01', frist_bis: '2026-03-01', status: 'beantwortet', absender: { name: 'Zu' } },
  ],
  // Discovered at 02:30 in the night the clocks go back (in Europe).
  vorfaelle: [{ id: 'vf-0001', entdeckt_am: '2026-10-25T02:30', status: 'entdeckt', meldung_aufsicht: 'unbekannt', beschreibung: 'Laptop verloren' }],
  mitarbeiter: [{ id: 'ma-0001', vorname: 'Anna', name: 'Heute', eintritt_am: '2020-01-01', schulungsintervall_monate: 12, verpflichtung: { unterschrieben_am: '2020-01-01' } }],
  schulungen: [{ id: 'sch-0001', datum: '2025-03-10', thema: 'Grundschulung', teilnehmer_ids: ['ma-0001'] }],
  avs: [
    { id: 'av-0001', name: 'Genau ein Jahr', pruefdatum: '2025-03-10', status: 'aktiv' },
    { id: 'av-0002', name: 'Beendet', pruefdatum: '2020-01-01', status: 'beendet' },
  ],
  jahresberichte: [{ jahr: 2025 }],
  selbstcheck: { antworten: {}, letzte_pruefung: '2025-06-01', historie: [] },
};

const page = await loadPage({ host: fakeHost({ files: datei(FIRMA) }) });
const w = page.window;
const liste = page.json('fristenSammeln(db, new Date(2026, 2, 10, 12, 0))');
const modul = JSON.parse(w.eval(`JSON.stringify({
  anfragen: db.auskunftsanfragen.map((a) => [a.id, anfrageOffen(a), anfrageWirksameFrist(a).datum]),
  vorfall: { deadline: vorfallCountdown(db.vorfaelle[0]).deadline, entdeckt: zeitpunkt(db.vorfaelle[0].entdeckt_am) },
  schulung: naechsteSchulung(db.mitarbeiter[0]),
  avFaellig: avPruefungFaellig(db.avs[0], new Date(2026, 2, 10, 12, 0)),
  stufen: ['2026-03-09', '2026-03-10', '2026-03-24', '2026-03-25'].map((t) => fristStufe(t, '2026-03-10')),
})`));
console.log(JSON.stringify({ liste, modul }));
page.close();
