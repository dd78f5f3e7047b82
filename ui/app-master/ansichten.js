'use strict';
/* global activeMandantId, alsText, anfrageOffen, APP_VERSION, behoerde, currentModule, db,
   detectMasterMode, fmtDate, html, inhaltSetzen, istObjekt, kachel, karte, listenSeite, mandantKennzahlen,
   masterAnfrageFrist, masterListe, masterMandanten, masterProzent, masterSnapshot, masterUebersicht,
   masterVorfallOffen, masterVorfallStunden, masterZeilen, render, sidebarAktivSetzen, snapshotBeschaedigt,
   snapshotsNachlesen, statusTag, today, weitereTreffer */
// Offers: masterSidebarEintrag, renderMasterSidebar, masterPunkt, masterTabellenZeile,
//   masterNachlesen, masterNachlesenStarten, renderMasterDashboard, masterTabelle,
//   masterAmpelKlasse, masterStammdaten, masterVorfallAmpelText, renderMasterView,
//   appendMasterSettings.
// The master pages: sidebar, dashboard, the read-only view of one client and the settings card.

/* ------------------------------------------------------------------ Sidebar */

function masterSidebarEintrag(text, badge, aktion, { modul = '', id = '' } = {}) {
  return html`<button type="button" class="sb-item"${modul && html` data-modul="${modul}"`}${id && html` data-id="${id}"`} data-aktion="${aktion}"><span class="sb-nr">${badge}</span><span class="sb-label">${text}</span></button>`;
}

function renderMasterSidebar(sidebar) {
  const mandanten = masterMandanten();
  inhaltSetzen(sidebar, html`<div class="sb-head"><div class="sb-maker">Kalvera</div><div class="sb-version">DSB Master v${APP_VERSION}</div></div>
    <div class="sb-firma"><div class="sb-firma-name">DSB-Master-Edition</div><div class="sb-firma-id">${mandanten.length} ${mandanten.length === 1 ? 'Mandant' : 'Mandanten'}</div></div>
    ${masterSidebarEintrag('Master-Dashboard', 'M', 'nav.modul', { modul: 'master_dashboard' })}
    ${masterSidebarEintrag('Einstellungen', 'E', 'nav.modul', { modul: 'einstellungen' })}
    <div class="sb-title">Mandanten</div>
    ${mandanten.map((m) => masterSidebarEintrag(alsText(m.name) || m.id, 'M', 'master.oeffnen', { id: m.id }))}`);
  sidebarAktivSetzen(sidebar, currentModule === 'master_view'
    ? [...sidebar.querySelectorAll('[data-aktion="master.oeffnen"]')].find((el) => el.dataset.id === activeMandantId)
    : sidebar.querySelector(`[data-modul="${currentModule}"]`));
}

/* ------------------------------------------------------------------ Master dashboard */

function masterPunkt(ampel) {
  return html`<span class="ampel-punkt ${ampel}" title="${ampel}"></span>`;
}

function masterTabellenZeile({ mandant: m, k, ausstehend }) {
  const name = html`<td><b>${alsText(m.name) || m.id}</b>${k && html`<div class="note">${k.firmaName}</div>`}</td>`;
  if (!k) {
    const grund = ausstehend ? 'Snapshot wird gelesen …'
      : snapshotBeschaedigt(db.master_snapshots, m.id) ? 'Snapshot beschädigt – bitte neu importieren' : 'Kein Snapshot vorhanden';
    return html`<tr data-id="${m.id}">${name}<td colspan="7" class="note">${grund}</td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" data-id="${m.id}" data-aktion="master.entfernen">Entfernen</button></td></tr>`;
  }
  return html`<tr data-id="${m.id}">${name}<td>${k.verarb} / ${k.verarbAll}</td><td>${k.dsfaAll}${k.dsfaOffen > 0 && html` <span class="note">(${k.dsfaOffen} offen)</span>`}</td>
    <td class="nowrap">${masterPunkt(k.anfragenAmpel)} ${k.anfragenOffen}${k.anfragenFristRot > 0 && html` <span class="val-crit">${k.anfragenFristRot} überfällig</span>`}</td>
    <td class="nowrap">${masterPunkt(k.vorfAmpel)} ${k.vorfOffen}${k.vorf72hBald > 0 && html` <span class="val-crit">(72h!)</span>`}</td>
    <td>${masterProzent(k.tomPct)}</td><td>${masterProzent(k.reifegrad)}</td><td class="nowrap">${fmtDate(m.letzter_import)}</td>
    <td class="actions nowrap"><button type="button" class="btn btn-small" data-id="${m.id}" data-aktion="master.oeffnen">Öffnen</button>
    <button type="button" class="btn btn-small btn-danger" title="Entfernen" data-id="${m.id}" data-aktion="master.entfernen">×</button></td></tr>`;
}

// The snapshots being read for the dashboard after its first frame.
let masterNachlesen = null;

// Reads the snapshots not parsed yet between frames, then draws the dashboard with them.
function masterNachlesenStarten() {
  const snapshots = db.master_snapshots;
  if (masterNachlesen === snapshots) return;
  masterNachlesen = snapshots;
  snapshotsNachlesen(snapshots).finally(() => {
    if (masterNachlesen === snapshots) masterNachlesen = null;
    if (db.master_snapshots === snapshots && currentModule === 'master_dashboard') render();
  });
}

function renderMasterDashboard(c) {
  const zeilen = masterZeilen(new Date(), { ohneUngelesene: true });
  const ausstehend = zeilen.some((z) => z.ausstehend);
  if (ausstehend) masterNachlesenStarten();
  // Sums over some of the clients would read as all of them.
  const u = ausstehend ? Object.fromEntries(Object.keys(masterUebersicht([])).map((feld) => [feld, '…'])) : masterUebersicht(zeilen);
  u.mandanten = zeilen.length;
  const rotGruen = (wert) => (typeof wert === 'number' ? { klasse: wert > 0 ? 'val-crit' : 'val-ok', immer: true } : {});
  const prozent = (wert) => (ausstehend ? wert : masterProzent(wert));
  const tabelle = zeilen.length === 0
    ? html`<div class="empty"><h4>Noch keine Mandanten konfiguriert.</h4><p class="note">Legen Sie mit „+ Mandant hinzufügen“ den ersten Mandanten an und importieren Sie danach dessen Snapshot.</p></div>`
    : html`<div class="table-wrap"><table class="tbl" id="masterTabelle"><thead><tr><th>Mandant</th><th>Verarb.</th><th>DSFAs</th><th>Anfragen</th><th>Vorfälle</th><th>TOM %</th><th>Reifegrad</th><th>Snapshot</th><th></th></tr></thead>
      <tbody>${listenSeite('masterWeitere', zeilen).map(masterTabellenZeile)}</tbody></table></div>${weitereTreffer('masterWeitere', zeilen.length, '')}`;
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
      ${kachel({ titel: 'TOM-Reifegrad Ø', wert: prozent(u.tomPct), unter: '' })}
      ${kachel({ titel: 'Reifegrad Ø', wert: prozent(u.reifegrad), unter: '' })}</div>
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
