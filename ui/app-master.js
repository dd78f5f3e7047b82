'use strict';
/* global alsText, anfrageOffen, unlesbareWerteLeeren, xmlEsc, dialogSchliessen, dialogZeigen, APP_VERSION, DESKTOP_HOST, addDaysIso, aktionenAnmelden, arrayBufferToBase64, browserDownload, currentEditor: writable,
   currentModule: writable, datumText, db, dbDirArg, fehlerText, fmtDate, html, invoke, istObjekt, kachel, karte, render,
   saveDbMitMeldung, statusTag, toast, today, zeitpunkt */
// Offers: masterMode, activeMandantId, ensureMasterSchema, detectMasterMode, masterMandanten,
//   masterSnapshot, masterEditionSetzen, activateMasterMode, deactivateMasterMode, masterListe,
//   masterAnfrageFrist, masterVorfallOffen, masterVorfallStunden, masterEingang, mandantKennzahlen,
//   masterKennzahlenSpeicher, masterKennzahlenAktuell, masterZeilen, masterMittel,
//   masterUebersicht, masterProzent, masterSidebarEintrag, renderMasterSidebar, masterPunkt,
//   masterTabellenZeile, renderMasterDashboard, masterTabelle, masterAmpelKlasse, masterStammdaten,
//   masterVorfallAmpelText, renderMasterView, appendMasterSettings, masterImport, masterDialog,
//   masterDialogSchliessen, masterNeuDialog, masterAnlegen, masterImportDialog, masterKeinObjekt,
//   masterDateiLesen, masterImportieren, masterEntfernen, masterZelle, META_SPALTEN, metaZeile,
//   metaReportXml, exportMetaReport, masterAnsicht.
// Master mode: an external data protection officer's overview of the client companies they look
// after. Each client's data file is imported as a snapshot into this file; nothing is written back.
// Every value of a snapshot comes from outside and is shown as text.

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
  const s = db.master_snapshots[id];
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
  const offeneVorfaelle = masterListe(s.vorfaelle).filter(masterVorfallOffen);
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
  const toms = Array.isArray(s.toms) ? s.toms : istObjekt(s.toms) ? Object.values(s.toms) : [];
  const tomEintraege = toms.filter(istObjekt);
  const tomPunkte = tomEintraege.reduce((summe, t) => summe + (t.status === 'vollstaendig' ? 1 : t.status === 'teilweise' ? 0.5 : 0), 0);
  const antworten = istObjekt(s.selbstcheck) && istObjekt(s.selbstcheck.antworten) ? Object.values(s.selbstcheck.antworten) : [];
  const punkte = antworten.map((a) => ({ ja: 1, teilweise: 0.5, nein: 0 })[a]).filter((x) => x !== undefined);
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
    vorfOffen: offeneVorfaelle.length,
    vorfAmpel,
    vorf72hBald,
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

// The figures of each snapshot, kept for the minute they were computed in: a snapshot is never
// changed in place (an import replaces it), and the clocks move on by the minute at most.
const masterKennzahlenSpeicher = new WeakMap();

function masterKennzahlenAktuell(s, jetzt) {
  if (!s) return null;
  const minute = Math.floor(jetzt.getTime() / 60000);
  const gemerkt = masterKennzahlenSpeicher.get(s);
  if (gemerkt && gemerkt.minute === minute) return gemerkt.k;
  const k = mandantKennzahlen(s, jetzt);
  masterKennzahlenSpeicher.set(s, { minute, k });
  return k;
}

/** Each client with its figures (null without snapshot), in configuration order. */
function masterZeilen(jetzt = new Date()) {
  return masterMandanten().map((m) => ({ mandant: m, k: masterKennzahlenAktuell(masterSnapshot(m.id), jetzt) }));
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

/* ------------------------------------------------------------------ Sidebar */

function masterSidebarEintrag(text, badge, aktion, { aktiv = false, modul = '', id = '' } = {}) {
  return html`<button type="button" class="sb-item${aktiv ? ' active' : ''}"${modul && html` data-modul="${modul}"`}${id && html` data-id="${id}"`} data-aktion="${aktion}"><span class="sb-nr">${badge}</span><span class="sb-label">${text}</span></button>`;
}

function renderMasterSidebar(sidebar) {
  const mandanten = masterMandanten();
  sidebar.innerHTML = String(html`<div class="sb-head"><div class="sb-maker">Kalvera</div><div class="sb-version">DSB Master v${APP_VERSION}</div></div>
    <div class="sb-firma"><div class="sb-firma-name">DSB-Master-Edition</div><div class="sb-firma-id">${mandanten.length} ${mandanten.length === 1 ? 'Mandant' : 'Mandanten'}</div></div>
    ${masterSidebarEintrag('Master-Dashboard', 'M', 'nav.modul', { aktiv: currentModule === 'master_dashboard', modul: 'master_dashboard' })}
    ${masterSidebarEintrag('Einstellungen', 'E', 'nav.modul', { aktiv: currentModule === 'einstellungen', modul: 'einstellungen' })}
    <div class="sb-title">Mandanten</div>
    ${mandanten.map((m) => masterSidebarEintrag(alsText(m.name) || m.id, 'M', 'master.oeffnen', { aktiv: currentModule === 'master_view' && activeMandantId === m.id, id: m.id }))}`);
}

/* ------------------------------------------------------------------ Master dashboard */

function masterPunkt(ampel) {
  return html`<span class="ampel-punkt ${ampel}" title="${ampel}"></span>`;
}

function masterTabellenZeile({ mandant: m, k }) {
  const name = html`<td><b>${alsText(m.name) || m.id}</b>${k && html`<div class="note">${k.firmaName}</div>`}</td>`;
  if (!k) {
    return html`<tr data-id="${m.id}">${name}<td colspan="7" class="note">Kein Snapshot vorhanden</td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" data-id="${m.id}" data-aktion="master.entfernen">Entfernen</button></td></tr>`;
  }
  return html`<tr data-id="${m.id}">${name}<td>${k.verarb} / ${k.verarbAll}</td><td>${k.dsfaAll}${k.dsfaOffen > 0 && html` <span class="note">(${k.dsfaOffen} offen)</span>`}</td>
    <td class="nowrap">${masterPunkt(k.anfragenAmpel)} ${k.anfragenOffen}${k.anfragenFristRot > 0 && html` <span class="val-crit">${k.anfragenFristRot} überfällig</span>`}</td>
    <td class="nowrap">${masterPunkt(k.vorfAmpel)} ${k.vorfOffen}${k.vorf72hBald > 0 && html` <span class="val-crit">(72h!)</span>`}</td>
    <td>${masterProzent(k.tomPct)}</td><td>${masterProzent(k.reifegrad)}</td><td class="nowrap">${fmtDate(m.letzter_import)}</td>
    <td class="actions nowrap"><button type="button" class="btn btn-small" data-id="${m.id}" data-aktion="master.oeffnen">Öffnen</button>
    <button type="button" class="btn btn-small btn-danger" title="Entfernen" data-id="${m.id}" data-aktion="master.entfernen">×</button></td></tr>`;
}

function renderMasterDashboard(c) {
  const zeilen = masterZeilen();
  const u = masterUebersicht(zeilen);
  const rotGruen = (wert) => ({ klasse: wert > 0 ? 'val-crit' : 'val-ok', immer: true });
  const tabelle = zeilen.length === 0
    ? html`<div class="empty"><h4>Noch keine Mandanten konfiguriert.</h4><p class="note">Legen Sie mit „+ Mandant hinzufügen“ den ersten Mandanten an und importieren Sie danach dessen Snapshot.</p></div>`
    : html`<div class="table-wrap"><table class="tbl" id="masterTabelle"><thead><tr><th>Mandant</th><th>Verarb.</th><th>DSFAs</th><th>Anfragen</th><th>Vorfälle</th><th>TOM %</th><th>Reifegrad</th><th>Snapshot</th><th></th></tr></thead>
      <tbody>${zeilen.map(masterTabellenZeile)}</tbody></table></div>`;
  const knoepfe = html`<div class="row"><button type="button" class="btn btn-primary" id="btnMandantNeu" data-aktion="master.neu">+ Mandant hinzufügen</button>
    <button type="button" class="btn" id="btnSnapshotImport" data-aktion="master.import">Snapshot importieren</button>
    <button type="button" class="btn" id="btnMetaReport" data-aktion="master.report">Meta-Report Excel</button></div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>DSB-Master-Dashboard <span class="pill">Master-Edition</span></h2>
    <p>Aggregierter Überblick über alle Mandanten (${u.mandanten}). Read-only. Zum Editieren eines Mandanten öffnen Sie die jeweilige Kunden-Instanz.</p></div>
    <div class="tiles" id="masterKacheln">
      ${kachel({ titel: 'Mandanten', wert: u.mandanten, unter: '' })}
      ${kachel({ titel: 'Aktive Verarbeitungen Σ', wert: u.verarb, unter: '' })}
      ${kachel({ titel: 'Offene DSFAs', wert: u.dsfaOffen, unter: '' })}
      ${kachel({ titel: 'Offene Anfragen', wert: u.anfragenOffen, unter: '', ...rotGruen(u.anfragenOffen) })}
      ${kachel({ titel: 'Offene Vorfälle', wert: u.vorfOffen, unter: '', ...rotGruen(u.vorfOffen) })}
      ${kachel({ titel: 'Mandanten Rot', wert: u.rot, unter: '', ...rotGruen(u.rot) })}
      ${kachel({ titel: 'TOM-Reifegrad Ø', wert: masterProzent(u.tomPct), unter: '' })}
      ${kachel({ titel: 'Reifegrad Ø', wert: masterProzent(u.reifegrad), unter: '' })}</div>
    ${karte('Mandanten-Übersicht', html`${knoepfe}${tabelle}`)}
    ${karte('Master-Konfiguration', html`<p>Diese Master-Instanz aggregiert ${u.mandanten} Mandanten-Snapshots. Für jeden Mandanten wird der DSGVO-Daten-Export (privanto-data.json der Kunden-Instanz) importiert.</p>
      <button type="button" class="btn btn-danger" id="btnMasterAus" data-aktion="master.ausDashboard">Master-Modus deaktivieren</button>`)}`);
}

/* ------------------------------------------------------------------ Read-only client view */

function masterTabelle(kopf, zeilen, leerText) {
  if (zeilen.length === 0) return html`<p class="note">${leerText}</p>`;
  return html`<div class="table-wrap"><table class="tbl"><thead><tr>${kopf.map((k) => html`<th>${k}</th>`)}</tr></thead><tbody>${zeilen}</tbody></table></div>`;
}

function masterAmpelKlasse(ampel) {
  return { rot: 'val-crit', gelb: 'val-warn', gruen: 'val-ok' }[ampel];
}

function masterStammdaten(firma) {
  const f = istObjekt(firma) ? firma : {};
  const dsb = istObjekt(f.dsb) ? f.dsb : {};
  const behoerde = istObjekt(f.aufsichtsbehoerde) ? f.aufsichtsbehoerde : {};
  const register = [alsText(f.hrb), alsText(f.amtsgericht) && `(${alsText(f.amtsgericht)})`].filter(Boolean).join(' ');
  const zeile = (label, wert) => html`<tr><th>${label}</th><td>${wert || '—'}</td></tr>`;
  return html`<table class="tbl kv-tabelle"><tbody>${zeile('Rechtsform', alsText(f.rechtsform))}${zeile('Handelsregister', register)}
    ${zeile('USt-IdNr.', alsText(f.ust_id))}${zeile('Branche', alsText(f.branche))}
    ${zeile('Datenschutzbeauftragter', [alsText(dsb.name), alsText(dsb.typ), alsText(dsb.email), alsText(dsb.telefon)].filter(Boolean).join(' · '))}
    ${zeile('Aufsichtsbehörde', alsText(behoerde.name))}</tbody></table>`;
}

function masterVorfallAmpelText(v, jetzt) {
  const stunden = masterVorfallStunden(v, jetzt);
  if (stunden === null) return '—';
  const wort = stunden >= 72 ? 'ROT' : stunden >= 48 ? 'GELB' : 'GRÜN';
  return `${wort} ${Math.floor(stunden)} h`;
}

function renderMasterView(c) {
  const m = masterMandanten().find((x) => x.id === activeMandantId);
  const zurueck = html`<button type="button" class="btn btn-small" data-modul="master_dashboard" data-aktion="nav.modul">← Zurück zur Übersicht</button>`;
  if (!m) {
    c.innerHTML = String(html`<div class="card"><h3>Mandant nicht gefunden</h3>${zurueck}</div>`);
    return;
  }
  const name = alsText(m.name) || m.id;
  const kopf = html`<div class="editor-head">${zurueck}<div><h2>${name} <span class="pill">Read-only</span></h2></div></div>`;
  const s = masterSnapshot(m.id);
  if (!s) {
    c.innerHTML = String(html`${kopf}<div class="card"><h3>Kein Snapshot vorhanden</h3><p class="note">Bitte im Master-Dashboard zuerst einen Snapshot importieren.</p></div>`);
    return;
  }
  const jetzt = new Date();
  const k = mandantKennzahlen(s, jetzt);
  const firma = istObjekt(s.firma) ? s.firma : {};
  const ad = istObjekt(firma.anschrift) ? firma.anschrift : {};
  const adresse = [alsText(ad.strasse), `${alsText(ad.plz)} ${alsText(ad.ort)}`.trim()].filter(Boolean).join(', ');
  const version = istObjekt(s.meta) ? alsText(s.meta.app_version) : '';
  const anfragen = masterListe(s.auskunftsanfragen).filter(anfrageOffen).map((a) => {
    const frist = masterAnfrageFrist(a);
    return html`<tr><td>${fmtDate(a.eingegangen_am)}</td><td>${alsText(a.art) || '—'}</td><td>${(istObjekt(a.absender) && alsText(a.absender.name)) || '—'}</td>
      <td class="${frist && frist < today() ? 'val-crit' : ''}">${fmtDate(frist)}</td><td>${statusTag(alsText(a.status) || '—')}</td></tr>`;
  });
  const vorfaelle = masterListe(s.vorfaelle).filter(masterVorfallOffen).map((v) => html`<tr><td>${fmtDate(v.entdeckt_am)}</td><td>${alsText(v.art) || '—'}</td>
    <td>${alsText(v.ursache) || '—'}</td><td class="nowrap">${masterVorfallAmpelText(v, jetzt)}</td><td>${statusTag(alsText(v.status) || '—')}</td></tr>`);
  const dsfa = masterListe(s.dsfa).map((d) => html`<tr><td class="mono">${alsText(d.id) || '—'}</td><td>${alsText(d.titel) || '—'}</td><td>${statusTag(alsText(d.status) || '—')}</td>
    <td>${fmtDate(alsText(d.letzte_aenderung) || alsText(d.erstellt_am))}</td></tr>`);
  c.innerHTML = String(html`${kopf}
    <p class="note" id="masterViewZeile">${k.firmaName}${adresse && html` · ${adresse}`} · Snapshot vom ${fmtDate(m.letzter_import)}, App-Version ${version || '—'}</p>
    <div class="tiles">
      ${kachel({ titel: 'Aktive Verarbeitungen', wert: k.verarb, unter: `von ${k.verarbAll}` })}
      ${kachel({ titel: 'DSFAs', wert: k.dsfaAll, unter: `${k.dsfaOffen} offen` })}
      ${kachel({ titel: 'Offene Anfragen', wert: k.anfragenOffen, unter: `${k.anfragenFristRot} überfällig`, klasse: masterAmpelKlasse(k.anfragenAmpel), immer: true })}
      ${kachel({ titel: 'Offene Vorfälle', wert: k.vorfOffen, unter: `${k.vorf72hBald} über 72 h`, klasse: masterAmpelKlasse(k.vorfAmpel), immer: true })}
      ${kachel({ titel: 'TOM-Reifegrad', wert: masterProzent(k.tomPct), unter: `${k.tomAnzahl} Maßnahmen bewertet` })}
      ${kachel({ titel: 'Reifegrad', wert: masterProzent(k.reifegrad), unter: 'Selbstcheck' })}
      ${kachel({ titel: 'Mitarbeiter aktiv', wert: k.maAktiv, unter: '' })}
      ${kachel({ titel: `Schulungen ${jetzt.getFullYear()}`, wert: k.schulThisYear, unter: k.naechsteSchulung ? `nächste ${fmtDate(k.naechsteSchulung)}` : '' })}</div>
    ${karte('Stammdaten (Read-only)', masterStammdaten(firma))}
    ${karte(`Offene Betroffenenanfragen (${anfragen.length})`, masterTabelle(['Eingegangen', 'Art', 'Anfragender', 'Frist', 'Status'], anfragen, 'Keine offenen Anfragen.'))}
    ${karte('Offene Vorfälle', masterTabelle(['Entdeckt', 'Art', 'Ursache', 'Ampel 72h', 'Status'], vorfaelle, 'Keine offenen Vorfälle.'))}
    ${karte('DSFAs', masterTabelle(['ID', 'Titel', 'Status', 'Letzte Änderung'], dsfa, 'Keine DSFAs.'))}`);
}

/* ------------------------------------------------------------------ Settings card */

function appendMasterSettings(c) {
  if (document.getElementById('masterKarte')) return;
  const aktiv = detectMasterMode();
  c.insertAdjacentHTML('beforeend', String(karte(html`DSB-Master-Edition ${statusTag(aktiv ? 'Master-Modus aktiv' : 'Standalone (Einzelkunde)', aktiv ? 'green' : '')}`,
    html`<p class="note">Aggregiert Datenschutz-Kennzahlen über alle betreuten Mandanten. Nur für den DSB gedacht.</p>
      ${aktiv ? html`<button type="button" class="btn btn-danger" id="btnMasterSchalter" data-aktion="master.ausEinstellungen">Master-Modus deaktivieren</button>`
    : html`<button type="button" class="btn" id="btnMasterSchalter" data-aktion="master.an">Master-Modus aktivieren</button>`}`, { id: 'masterKarte' })));
}

/* ------------------------------------------------------------------ Dialogs */

// The open dialog's state: a parsed snapshot waiting for "Importieren".
const masterImport = { daten: null };

function masterDialog(titel, inhalt, knopf) {
  masterDialogSchliessen();
  dialogZeigen('masterDialog', titel, inhalt, html`<button type="button" class="btn" data-aktion="master.dialogZu">Abbrechen</button>${knopf}`,
    { schliessen: masterDialogSchliessen });
}

function masterDialogSchliessen() {
  dialogSchliessen('masterDialog');
  masterImport.daten = null;
}

async function masterNeuDialog() {
  let vorschlag = '';
  try {
    vorschlag = String(await invoke('new_uuid')).slice(0, 8);
  } catch {
    vorschlag = crypto.randomUUID().slice(0, 8);
  }
  const feld = (label, id, wert = '', typ = 'text') => html`<label class="field">${label}<input type="${typ}" id="${id}" value="${wert}"></label>`;
  masterDialog('Mandant hinzufügen', html`<div class="form-grid">${feld('Kürzel / ID', 'masterNeuId', vorschlag)}${feld('Anzeigename', 'masterNeuName')}
    ${feld('Ansprechpartner', 'masterNeuKontakt')}${feld('E-Mail', 'masterNeuEmail', '', 'email')}</div>`,
  html`<button type="button" class="btn btn-primary" id="masterNeuSpeichern" data-aktion="master.anlegen">Speichern</button>`);
}

async function masterAnlegen() {
  const wert = (id) => document.getElementById(id).value.trim();
  const m = { id: wert('masterNeuId'), name: wert('masterNeuName'), ansprechpartner: wert('masterNeuKontakt'), email: wert('masterNeuEmail'), letzter_import: '' };
  if (!m.id || !m.name) {
    window.alert('ID und Name pflicht.');
    return;
  }
  if (masterMandanten().some((x) => x.id === m.id)) {
    window.alert('ID existiert bereits.');
    return;
  }
  db.master_config.mandanten.push(m);
  if (!(await saveDbMitMeldung('Mandant angelegt'))) {
    db.master_config.mandanten.splice(db.master_config.mandanten.indexOf(m), 1);
    return;
  }
  masterDialogSchliessen();
  render();
}

function masterImportDialog() {
  const mandanten = masterMandanten();
  masterDialog('Snapshot importieren', html`<p class="note">Wählen Sie die privanto-data.json der Kunden-Instanz und ordnen Sie sie einem Mandanten zu.</p>
    <label class="field">Mandant<select id="masterImportMandant">${mandanten.map((m) => html`<option value="${m.id}">${alsText(m.name) || m.id}</option>`)}</select></label>
    <label class="field">privanto-data.json Datei<input type="file" id="masterDatei" accept=".json,application/json" data-eingabe="master.datei" data-nach-aenderung></label>
    <p id="masterVorschau" class="note"></p>`,
  html`<button type="button" class="btn btn-primary" id="masterImportieren" data-aktion="master.importieren" disabled>Importieren</button>`);
}

// What a file holds at its top level when that is no data object, in words.
function masterKeinObjekt(wert) {
  if (Array.isArray(wert)) return 'eine Liste';
  if (wert === null) return 'den Wert null';
  return { number: 'eine Zahl', string: 'einen Text', boolean: 'einen Wahrheitswert' }[typeof wert] || 'keinen Datensatz';
}

/** Reads the chosen file: a client's data file is previewed and may be imported; anything else is refused. */
async function masterDateiLesen(el) {
  masterImport.daten = null;
  const vorschau = document.getElementById('masterVorschau');
  const knopf = document.getElementById('masterImportieren');
  knopf.disabled = true;
  vorschau.className = 'note';
  vorschau.textContent = '';
  const datei = el.files && el.files[0];
  if (!datei) return;
  let daten;
  try {
    daten = JSON.parse((await datei.text()).replace(/^\uFEFF/, ''));
  } catch (e) {
    vorschau.className = 'note val-crit';
    vorschau.textContent = `Die Datei ist kein gültiges JSON (abgeschnitten oder beschädigt). Technische Angabe: ${fehlerText(e)}`;
    return;
  }
  // The dialog may have been closed or the file changed while it was read.
  if (!document.getElementById('masterDialog') || el.files[0] !== datei) return;
  if (istObjekt(daten)) unlesbareWerteLeeren(daten);
  if (!istObjekt(daten)) {
    vorschau.className = 'note val-crit';
    vorschau.textContent = `Keine Privanto-Datendatei: Die Datei enthält ${masterKeinObjekt(daten)} statt eines Datenobjekts.`;
    return;
  }
  const k = mandantKennzahlen(daten);
  const firma = istObjekt(daten.firma) ? alsText(daten.firma.name).trim() : '';
  const version = istObjekt(daten.meta) ? alsText(daten.meta.app_version) : '';
  vorschau.innerHTML = String(html`<b>${firma || '—'}</b> · ${k.verarb} Verarb. · ${k.dsfaAll} DSFAs · ${k.anfragenOffen} offene Anfragen · ${k.vorfOffen} Vorfälle. Version: ${version || '—'}`);
  masterImport.daten = daten;
  knopf.disabled = false;
}

async function masterImportieren() {
  const id = document.getElementById('masterImportMandant').value;
  const m = masterMandanten().find((x) => x.id === id);
  if (!m) {
    window.alert('Bitte zuerst einen Mandanten anlegen und auswählen.');
    return;
  }
  const daten = masterImport.daten;
  if (!daten) return;
  const vorher = { snapshot: db.master_snapshots[id], datum: m.letzter_import };
  db.master_snapshots[id] = daten;
  m.letzter_import = today();
  if (!(await saveDbMitMeldung(`Mandant-Snapshot importiert: ${id}`))) {
    if (vorher.snapshot === undefined) delete db.master_snapshots[id];
    else db.master_snapshots[id] = vorher.snapshot;
    m.letzter_import = vorher.datum;
    return;
  }
  masterDialogSchliessen();
  render();
}

async function masterEntfernen(id) {
  const liste = db.master_config.mandanten;
  const m = liste.find((x) => istObjekt(x) && x.id === id);
  if (!m || !window.confirm('Mandant und Snapshot wirklich entfernen?')) return;
  const position = liste.indexOf(m);
  const snapshot = db.master_snapshots[id];
  liste.splice(position, 1);
  delete db.master_snapshots[id];
  if (!(await saveDbMitMeldung(`Mandant entfernt: ${id}`))) {
    liste.splice(position, 0, m);
    if (snapshot !== undefined) db.master_snapshots[id] = snapshot;
    return;
  }
  if (activeMandantId === id) {
    activeMandantId = null;
    if (currentModule === 'master_view') currentModule = 'master_dashboard';
  }
  render();
}

/* ------------------------------------------------------------------ Meta report */

function masterZelle(wert) {
  return typeof wert === 'number'
    ? `<Cell><Data ss:Type="Number">${wert}</Data></Cell>`
    : `<Cell><Data ss:Type="String">${xmlEsc(wert)}</Data></Cell>`;
}

const META_SPALTEN = ['Mandant', 'Firma', 'Verarbeitungen (aktiv/gesamt)', 'DSFAs', 'DSFAs offen', 'Anfragen offen', 'Anfragen ueberfaellig', 'Vorfaelle offen',
  'Vorfall-Ampel', 'TOM %', 'Reifegrad %', 'ADV', 'Mitarbeiter aktiv', 'Schulungen Jahr', 'Nächste Schulung', 'Zuletzt geändert', 'Fehler'];

/** The cells of one client's row of the meta report. */
function metaZeile({ mandant: m, k }) {
  const name = alsText(m.name) || m.id;
  if (!k) return [name, ...Array(15).fill('—'), 'Kein Snapshot vorhanden'];
  const zahlOderStrich = (w) => (w === null ? '—' : w);
  return [name, k.firmaName, `${k.verarb}/${k.verarbAll}`, k.dsfaAll, k.dsfaOffen, k.anfragenOffen, k.anfragenFristRot, k.vorfOffen, k.vorfAmpel,
    zahlOderStrich(k.tomPct), zahlOderStrich(k.reifegrad), k.advCount, k.maAktiv, k.schulThisYear, fmtDate(k.naechsteSchulung), fmtDate(k.letzteAenderung), ''];
}

/** The SpreadsheetML 2003 text of the meta report. Counts are typed as numbers only where stated. */
function metaReportXml(rows, stand = today()) {
  const zeile = (zellen, stil = '') => `<Row${stil}>${zellen.join('')}</Row>`;
  const text = (w) => `<Cell><Data ss:Type="String">${xmlEsc(w)}</Data></Cell>`;
  const kopf = zeile(META_SPALTEN.map(text), ' ss:StyleID="hdr"');
  const daten = rows.map((r) => zeile(metaZeile(r).map((w) => text(w))));
  const meta = [zeile([text('Erstellt am'), text(stand)]), zeile([text('Anzahl Mandanten'), masterZelle(rows.length)]),
    zeile([text('Master-Instanz'), text(`Kalvera Privanto v${APP_VERSION}`)])];
  return '<?xml version="1.0" encoding="UTF-8"?>\n<?mso-application progid="Excel.Sheet"?>\n'
    + '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">'
    + '<Styles><Style ss:ID="hdr"><Font ss:Bold="1"/><Interior ss:Color="#4C1D95" ss:Pattern="Solid"/></Style></Styles>'
    + `<Worksheet ss:Name="DSB-Meta-Report"><Table>${kopf}${daten.join('')}</Table></Worksheet>`
    + `<Worksheet ss:Name="Metadaten"><Table>${meta.join('')}</Table></Worksheet></Workbook>`;
}

/**
 * Writes the meta report into "exports". In the desktop window a refused write is a red notice
 * with the host's reason (the window has no download to fall back on); in a plain browser the
 * file is offered as a download.
 */
async function exportMetaReport(rows = masterZeilen()) {
  const name = `DSB-Meta-Report_${today()}.xls`;
  const bytes = new TextEncoder().encode(metaReportXml(rows));
  if (!DESKTOP_HOST) {
    browserDownload(bytes, name, 'application/vnd.ms-excel');
    toast('Meta-Report als Browser-Download.');
    return;
  }
  try {
    await invoke('write_export', dbDirArg({ subdir: 'exports', name, b64: arrayBufferToBase64(bytes) }));
  } catch (e) {
    toast(`Meta-Report konnte nicht gespeichert werden: ${fehlerText(e)}`, true);
    return;
  }
  toast('Meta-Report exportiert.');
}

/* ------------------------------------------------------------------ Actions */

function masterAnsicht(modul) {
  currentModule = modul;
  currentEditor = null;
  render();
}

aktionenAnmelden('master', {
  async an() {
    if (!window.confirm('Master-Modus aktivieren? Diese Instanz wird zum DSB-Dashboard.')) return;
    if (await activateMasterMode()) masterAnsicht('master_dashboard');
  },
  async ausEinstellungen() {
    if (!window.confirm('Master-Modus deaktivieren?')) return;
    await deactivateMasterMode();
    render();
  },
  async ausDashboard() {
    if (!window.confirm('Master-Modus deaktivieren? Die Konfiguration bleibt gespeichert.')) return;
    if (await deactivateMasterMode()) masterAnsicht('dashboard');
  },
  oeffnen(el) {
    activeMandantId = el.dataset.id;
    masterAnsicht('master_view');
  },
  neu: () => masterNeuDialog(),
  anlegen: () => masterAnlegen(),
  import: () => masterImportDialog(),
  datei: (el) => masterDateiLesen(el),
  importieren: () => masterImportieren(),
  dialogZu: () => masterDialogSchliessen(),
  entfernen: (el) => masterEntfernen(el.dataset.id),
  report: () => exportMetaReport(),
});
