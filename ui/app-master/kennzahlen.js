'use strict';
/* global addDaysIso, alsText, anfrageOffen, datumText, db, eigen, istObjekt, naechsteSchulung,
   saveDbMitMeldung, snapshotGelesen, toms, zeitpunkt */
// Offers: masterMode, activeMandantId, ensureMasterSchema, detectMasterMode, masterMandanten,
//   masterSnapshot, masterEditionSetzen, activateMasterMode, deactivateMasterMode, masterListe,
//   masterAnfrageFrist, masterVorfallOffen, masterVorfallStunden, masterEingang, mandantKennzahlen,
//   mandantVorfallWerte, mandantTageswerte, masterKennzahlenSpeicher, masterKennzahlenAktuell,
//   masterZeilen, masterMittel, masterUebersicht, masterProzent.
// Master mode: an external data protection officer's overview of the client companies they look
// after. Each client's data file is imported as a snapshot into this file; nothing is written back.
// Every value of a snapshot comes from outside and is shown as text. This piece: the edition, the
// clients and the key figures of a snapshot.

let masterMode = false;
let activeMandantId = null;

function ensureMasterSchema() {
  if (!istObjekt(db.master_config)) db.master_config = { mandanten: [], letzte_synchronisation: '', version: '1.0' };
  if (!Array.isArray(db.master_config.mandanten)) db.master_config.mandanten = [];
  if (!istObjekt(db.master_snapshots)) db.master_snapshots = {};
}

function detectMasterMode() {
  ensureMasterSchema();
  masterMode = db.meta.product_edition === 'master';
  return masterMode;
}

function masterMandanten() {
  ensureMasterSchema();
  return db.master_config.mandanten.filter(istObjekt);
}

function masterSnapshot(id) {
  const s = eigen(db.master_snapshots, id);
  return istObjekt(s) ? s : null;
}

// Switches the edition and saves; a save that does not happen leaves the edition as it was.
async function masterEditionSetzen(edition, notiz) {
  ensureMasterSchema();
  const vorher = db.meta.product_edition;
  db.meta.product_edition = edition;
  if (await saveDbMitMeldung(notiz)) {
    masterMode = edition === 'master';
    return true;
  }
  db.meta.product_edition = vorher;
  return false;
}

function activateMasterMode() {
  return masterEditionSetzen('master', 'Master-Edition aktiviert');
}

async function deactivateMasterMode() {
  const ok = await masterEditionSetzen('standalone', 'Master-Edition deaktiviert');
  if (ok) activeMandantId = null;
  return ok;
}

/* ------------------------------------------------------------------ Key figures of a snapshot */

function masterListe(v) {
  return Array.isArray(v) ? v.filter(istObjekt) : [];
}

// The deadline of a request as the overview counts it: from its receipt only.
function masterAnfrageFrist(a) {
  const eingang = masterEingang(a);
  return eingang ? addDaysIso(eingang, a.status === 'verlaengert' ? 90 : 30) : '';
}

function masterVorfallOffen(v) {
  return v.status === 'entdeckt' || v.status === 'in_bearbeitung';
}

/** Hours since an incident's discovery, or null without a readable date. */
function masterVorfallStunden(v, jetzt) {
  const ms = zeitpunkt(v.entdeckt_am);
  return ms === null ? null : (jetzt.getTime() - ms) / 3600000;
}

// The receipt date of a request as YYYY-MM-DD, or "" when there is none that can be read.
function masterEingang(a) {
  const text = alsText(a.eingegangen_am).trim();
  if (/^\d{4}-\d{2}-\d{2}$/.test(text)) return text;
  return text ? addDaysIso(text, 0) : '';
}

/** The figures of one client's snapshot; null without one. */
function mandantKennzahlen(s, jetzt = new Date()) {
  if (!istObjekt(s)) return null;
  return { ...mandantTageswerte(s, jetzt), ...mandantVorfallWerte(masterListe(s.vorfaelle).filter(masterVorfallOffen), jetzt) };
}

/** The open incidents' figures, which move on by the hour: the 72 hours of Art. 33 DSGVO. */
function mandantVorfallWerte(offeneVorfaelle, jetzt) {
  let vorfAmpel = 'gruen';
  let vorf72hBald = 0;
  for (const v of offeneVorfaelle) {
    const stunden = masterVorfallStunden(v, jetzt);
    if (stunden === null) continue;
    if (stunden >= 72 && v.meldung_aufsicht !== 'ja') {
      vorfAmpel = 'rot';
      vorf72hBald += 1;
    } else if (stunden >= 48 && vorfAmpel === 'gruen') vorfAmpel = 'gelb';
  }
  return { vorfOffen: offeneVorfaelle.length, vorfAmpel, vorf72hBald };
}

/** A snapshot's other figures, which change only with the calendar day. */
function mandantTageswerte(s, jetzt) {
  const heute = datumText(jetzt);
  // A deadline of receipt + n days lies before today exactly when the receipt lies before
  // today − n, and at most 3 days ahead when the receipt is at most today + 3 − n: comparing
  // receipt dates keeps large snapshots fast.
  const grenzen = Object.fromEntries([30, 90].map((n) => [n, { rot: addDaysIso(heute, -n), gelb: addDaysIso(heute, 3 - n) }]));
  const verarbeitungen = masterListe(s.verarbeitungen);
  const dsfa = masterListe(s.dsfa);
  const offeneAnfragen = masterListe(s.auskunftsanfragen).filter(anfrageOffen);
  let anfragenAmpel = 'gruen';
  let anfragenFristRot = 0;
  for (const a of offeneAnfragen) {
    const eingang = masterEingang(a);
    if (!eingang) continue;
    const grenze = grenzen[a.status === 'verlaengert' ? 90 : 30];
    if (eingang < grenze.rot) {
      anfragenAmpel = 'rot';
      anfragenFristRot += 1;
    } else if (anfragenAmpel === 'gruen' && eingang <= grenze.gelb) anfragenAmpel = 'gelb';
  }
  const toms = Array.isArray(s.toms) ? s.toms : istObjekt(s.toms) ? Object.values(s.toms) : [];
  const tomEintraege = toms.filter(istObjekt);
  const tomPunkte = tomEintraege.reduce((summe, t) => summe + (t.status === 'vollstaendig' ? 1 : t.status === 'teilweise' ? 0.5 : 0), 0);
  const antworten = istObjekt(s.selbstcheck) && istObjekt(s.selbstcheck.antworten) ? Object.values(s.selbstcheck.antworten) : [];
  const punkte = antworten.map((a) => eigen({ ja: 1, teilweise: 0.5, nein: 0 }, a)).filter((x) => x !== undefined);
  const schulungen = masterListe(s.schulungen).map((x) => alsText(x.datum)).filter(Boolean);
  const jahr = String(jetzt.getFullYear());
  const kommende = schulungen.filter((d) => d >= heute).sort();
  const firmaName = istObjekt(s.firma) ? alsText(s.firma.name).trim() : '';
  return {
    verarb: verarbeitungen.filter((v) => v.status === 'aktiv').length,
    verarbAll: verarbeitungen.length,
    dsfaAll: dsfa.length,
    dsfaOffen: dsfa.filter((d) => d.status !== 'freigegeben').length,
    anfragenOffen: offeneAnfragen.length,
    anfragenAmpel,
    anfragenFristRot,
    tomPct: tomEintraege.length ? Math.round((tomPunkte / tomEintraege.length) * 100) : null,
    tomAnzahl: tomEintraege.length,
    advCount: masterListe(s.avs).length,
    maAktiv: masterListe(s.mitarbeiter).filter((m) => m.aktiv !== false).length,
    schulThisYear: schulungen.filter((d) => d.startsWith(jahr)).length,
    naechsteSchulung: kommende[0] || '',
    reifegrad: punkte.length ? Math.round((punkte.reduce((a, b) => a + b, 0) / punkte.length) * 100) : null,
    letzteAenderung: istObjekt(s.meta) ? alsText(s.meta.last_modified) : '',
    firmaName: firmaName || '(unbenannt)',
  };
}

// The figures of each snapshot: those of the day kept for the calendar day, the incidents'
// clock reckoned once a minute from the open incidents kept with them. A snapshot is never
// changed in place (an import replaces it).
const masterKennzahlenSpeicher = new WeakMap();

function masterKennzahlenAktuell(s, jetzt) {
  if (!istObjekt(s)) return null;
  const tag = datumText(jetzt);
  const minute = Math.floor(jetzt.getTime() / 60000);
  let gemerkt = masterKennzahlenSpeicher.get(s);
  if (!gemerkt || gemerkt.tag !== tag) {
    gemerkt = { tag, werte: mandantTageswerte(s, jetzt), offene: masterListe(s.vorfaelle).filter(masterVorfallOffen), minute: null, k: null };
    masterKennzahlenSpeicher.set(s, gemerkt);
  }
  if (gemerkt.minute !== minute) {
    gemerkt.k = { ...gemerkt.werte, ...mandantVorfallWerte(gemerkt.offene, jetzt) };
    gemerkt.minute = minute;
  }
  return gemerkt.k;
}

/**
 * Each client with its figures (null without snapshot), in configuration order. With
 * `ohneUngelesene`, a snapshot not parsed yet is left for later and its row marked `ausstehend`.
 */
function masterZeilen(jetzt = new Date(), { ohneUngelesene = false } = {}) {
  return masterMandanten().map((m) => (ohneUngelesene && !snapshotGelesen(db.master_snapshots, m.id)
    ? { mandant: m, k: null, ausstehend: true }
    : { mandant: m, k: masterKennzahlenAktuell(masterSnapshot(m.id), jetzt) }));
}

function masterMittel(werte) {
  const da = werte.filter((w) => typeof w === 'number');
  return da.length ? Math.round(da.reduce((a, b) => a + b, 0) / da.length) : null;
}

/** The overview over the clients that have a snapshot. */
function masterUebersicht(zeilen) {
  const mit = zeilen.map((z) => z.k).filter(Boolean);
  const summe = (feld) => mit.reduce((s, k) => s + k[feld], 0);
  return {
    mandanten: zeilen.length,
    verarb: summe('verarb'),
    dsfaOffen: summe('dsfaOffen'),
    anfragenOffen: summe('anfragenOffen'),
    vorfOffen: summe('vorfOffen'),
    rot: mit.filter((k) => k.anfragenAmpel === 'rot' || k.vorfAmpel === 'rot').length,
    tomPct: masterMittel(mit.map((k) => k.tomPct)),
    reifegrad: masterMittel(mit.map((k) => k.reifegrad)),
  };
}

const masterProzent = (wert) => (wert === null ? '—' : `${wert} %`);
