// Writes a realistic large data file (about 10 MB at scale 1): 5,000 records of processing,
// 500 processors, 2,000 requests and 2,000 incidents. Usage: node bench/make-large-db.mjs FILE
import { writeFileSync } from 'node:fs';

const pad = (n) => String(n).padStart(4, '0');
const datum = (i) => `2026-${String((i % 12) + 1).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`;

export function grosseDatenbank(massstab = 1) {
  const anzahl = (n) => Math.round(n * massstab);
  const verarbeitungen = Array.from({ length: anzahl(5000) }, (_, i) => ({
    id: `v-${pad(i + 1)}`,
    bezeichnung: `Verarbeitung ${i + 1}: Bewerbermanagement und Personalakte`,
    status: i % 7 === 0 ? 'entwurf' : 'aktiv',
    zweck: 'Durchführung des Beschäftigungsverhältnisses, Lohnabrechnung und Zeiterfassung',
    zweck_beschreibung: 'Die Daten werden zur Begründung, Durchführung und Beendigung des Beschäftigungsverhältnisses verarbeitet.',
    rechtsgrundlage_keys: ['art6_1b', 'bdsg_26'],
    betroffene: ['Mitarbeiter', 'Bewerber'],
    datenkategorien_keys: ['stammdaten', 'kontaktdaten', 'zahlungsdaten'],
    empfaenger_kategorien: ['Steuerberater', 'Krankenkasse'],
    loeschfrist_text: '10 Jahre nach Ende des Kalenderjahres',
    loeschregel_keys: i % 3 === 0 ? ['lohnunterlagen'] : [],
    'geprüft_am': datum(i),
    dsfa_erforderlich: i % 50 === 0 ? 'ja' : 'nein',
    av_ids: [`av-${pad((i % 500) + 1)}`],
  }));
  const avs = Array.from({ length: anzahl(500) }, (_, i) => ({
    id: `av-${pad(i + 1)}`, name: `Dienstleister ${i + 1} GmbH`, dpa_vorhanden: i % 10 !== 0,
    leistung: 'Hosting und Wartung der Personalsoftware', land: i % 20 === 0 ? 'US' : 'DE', letzte_pruefung: datum(i),
  }));
  const auskunftsanfragen = Array.from({ length: anzahl(2000) }, (_, i) => ({
    id: `a-${pad(i + 1)}`, art: 'auskunft', status: i % 4 === 0 ? 'offen' : 'erledigt', eingang_datum: datum(i),
    absender: { name: `Person ${i + 1}`, anschrift: `Musterstraße ${i + 1}, 80331 München` }, verarbeitungen_ids: [`v-${pad((i % 5000) + 1)}`],
  }));
  const vorfaelle = Array.from({ length: anzahl(2000) }, (_, i) => ({
    id: `vf-${pad(i + 1)}`, beschreibung: 'Fehlversand einer E-Mail mit Personaldaten an einen falschen Empfänger',
    status: i % 5 === 0 ? 'offen' : 'geschlossen', entdeckt_am: `${datum(i)}T08:00:00.000Z`,
    betroffen_verarbeitungen_ids: [`v-${pad((i % 5000) + 1)}`], schaden_kategorien: ['vertraulichkeit'],
  }));
  const audit_log = Array.from({ length: 500 }, (_, i) => ({ ts: `${datum(i)}T09:00:00.000Z`, user: 'anna', action: `Verarbeitung geändert: v-${pad(i + 1)}` }));
  return {
    meta: { schema_version: '1.0.0', app_version: '2026.4.5', last_modified: '2026-12-01T00:00:00.000Z', last_modified_by: 'anna', kunden_id: '9b2f0c1e-5d7a-4c3b-8e1f-0a2b3c4d5e6f', dsb_ready: true, product_edition: 'standalone' },
    firma: { name: 'Muster Logistik GmbH', anschrift: { ort: 'München' } },
    verarbeitungen, avs, auskunftsanfragen, vorfaelle, audit_log,
  };
}

if (process.argv[2]) {
  const text = JSON.stringify(grosseDatenbank(), null, 2);
  writeFileSync(process.argv[2], text);
  console.log(`${process.argv[2]}: ${(text.length / 1e6).toFixed(1)} MB`);
}
