'use strict';
/* global aktionenAnmelden, APP_VERSION, currentEditor: writable, currentModule: writable, db,
   entwurfPruefen, fokusMerken, fokusWiederherstellen, fristenUeberfaellig, fristenZahlHtml,
   gefuellt, hinweise, hookAufrufen, hookVorhanden, html, istObjekt, kachel, kalenderTaste, karte,
   leer, leitlinie, manuellSpeichern, ortszeit, RISIKO_KATEGORIE_LABEL, saveDbMitMeldung,
   sicherungAngebot, spaet, SPAETE_NAMEN, START_STOERUNG, TOM_KATALOG, toms,
   ungespeichertAnzeigen */
// Offers: MODULES, modulLabel, risikoKategorieLabel, go, einerAktiv, moduleHasData,
//   ersteAlternative, liste, verarbeitungVollstaendig, dsfaPflichtig, fortschritt, dashFortschritt,
//   vorZwoelfMonaten, dashKennzahlen, renderDsbBadge, sidebarItem, tastenkuerzel, gesetzteInhalte,
//   inhaltSetzen, sidebarAktivSetzen, renderSidebar, fortschrittFarbe, fortschrittZeile,
//   letzteAktivitaeten, renderDashboard, renderFolgt, SEITEN, EDITOREN, zeichenFunktion,
//   renderStoerung, renderLauf, listenScrollStand, letzteAnsicht, ansichtSchluessel,
//   scrollStandMerken, scrollStandSetzen, seiteNochAktuell, render, toastTimer, toast.
/* ------------------------------------------------------------------ Navigation */

const MODULES = [
  { key: 'dashboard', nr: '0', label: 'Dashboard', group: 'start' },
  { key: 'fristen', nr: 'F', label: 'Fristen & Termine', group: 'start' },
  { key: 'organisation', nr: '1', label: 'Organisation', group: 'kern' },
  { key: 'leitlinien', nr: '2', label: 'Leitlinien', group: 'kern' },
  { key: 'mitarbeiter', nr: '3', label: 'Mitarbeiter & Schulung', group: 'kern' },
  { key: 'verarbeitungen', nr: '4', label: 'Verarbeitungsverzeichnis', group: 'kern' },
  { key: 'klassifizierung', nr: '5', label: 'Klassifizierung', group: 'kern' },
  { key: 'risiko_tom', nr: '6', label: 'Risiko & TOM', group: 'kern' },
  { key: 'adv', nr: '7', label: 'ADV', group: 'kern' },
  { key: 'hinweise', nr: '8', label: 'Hinweise & Einwilligung', group: 'kern' },
  { key: 'auskunft', nr: '9', label: 'Betroffenenrechte', group: 'kern' },
  { key: 'dsfa', nr: '10', label: 'DSFA', group: 'kern' },
  { key: 'vorfaelle', nr: '11', label: 'Vorfälle', group: 'kern' },
  { key: 'loeschkonzept', nr: '12', label: 'Löschkonzept', group: 'kern' },
  { key: 'berichte', nr: '13', label: 'Berichte & Selbstcheck', group: 'kern' },
  { key: 'vorlagen', nr: 'V', label: 'Vorlagen', group: 'tools' },
  { key: 'einstellungen', nr: 'E', label: 'Einstellungen', group: 'tools' },
];

function modulLabel(key) {
  const m = MODULES.find((x) => x.key === key);
  return m ? m.label : key;
}

function risikoKategorieLabel(key) {
  return Object.hasOwn(RISIKO_KATEGORIE_LABEL, key) ? RISIKO_KATEGORIE_LABEL[key] : key;
}

function go(mod) {
  currentModule = mod;
  currentEditor = null;
  render();
}

/** Whether a stored list holds an entry marked `aktiv` true. */
function einerAktiv(l) {
  return Array.isArray(l) && l.some((x) => istObjekt(x) && x.aktiv === true);
}

/** Whether a module shows its completion mark in the sidebar. */
function moduleHasData(key) {
  const f = db.firma || {};
  switch (key) {
    case 'organisation': return !leer(f.name);
    case 'mitarbeiter': return gefuellt(db.mitarbeiter);
    case 'verarbeitungen': return gefuellt(db.verarbeitungen);
    case 'klassifizierung': return gefuellt(db.klassifizierungen) || gefuellt(db.datenkategorien);
    case 'risiko_tom': return gefuellt(db.toms) || gefuellt(db.risiko_register) || gefuellt(db['tom_maßnahmen']) || gefuellt(db.risikoanalysen);
    case 'adv': return gefuellt(db.avs) || gefuellt(db.adv_vertraege);
    case 'auskunft': return gefuellt(db.auskunftsanfragen);
    case 'dsfa': return gefuellt(db.dsfa);
    case 'vorfaelle': return gefuellt(db.vorfaelle);
    case 'loeschkonzept':
      return gefuellt(db.loeschregeln) || gefuellt(db.loeschregeln_vorrang) || gefuellt(db.loeschregeln_overrides)
        || (Array.isArray(db.verarbeitungen) && db.verarbeitungen.some((v) => v && gefuellt(v.loeschregel_keys)));
    case 'berichte': return gefuellt(db.jahresberichte) || gefuellt(db.selbstcheck && db.selbstcheck.antworten);
    case 'leitlinien': {
      const ll = istObjekt(f.leitlinien) ? f.leitlinien : {};
      return einerAktiv(ll.ziele) || einerAktiv(ll.grundsaetze);
    }
    case 'hinweise': {
      const h = istObjekt(db.datenschutzhinweise) ? db.datenschutzhinweise : {};
      const cc = istObjekt(db.cookie_config) ? db.cookie_config : {};
      return (istObjekt(h.bausteine) && einerAktiv(Object.values(h.bausteine))) || gefuellt(db.einwilligungen) || gefuellt(cc.vendoren);
    }
    default: return false;
  }
}

/* ------------------------------------------------------------------ Dashboard figures */


// The first present alternative decides: a non-empty text, a list test that holds, true.
function ersteAlternative(...werte) {
  for (const w of werte) {
    if (Array.isArray(w) ? w.length > 0 : gefuellt(w)) return true;
  }
  return false;
}

function liste(v) {
  return Array.isArray(v) ? v.filter((x) => x && typeof x === 'object') : [];
}

function verarbeitungVollstaendig(v) {
  return gefuellt(v.bezeichnung)
    && ersteAlternative(v.zweck, v.zweck_html)
    && ersteAlternative(v.rechtsgrundlage_keys, v.rechtsgrundlage_text, v.rechtsgrundlage_key)
    && gefuellt(v.betroffene)
    && gefuellt(v.datenkategorien_keys)
    && ersteAlternative(v.loeschfrist_text, v.loeschregel_keys, v.aufbewahrung);
}

// Older files store the flag as text: "nein", "false" and the empty text mean no, as false does.
function dsfaPflichtig(v) {
  const wert = v ? v.dsfa_erforderlich : false;
  if (typeof wert === 'string') return !['nein', 'false', ''].includes(wert.trim().toLowerCase());
  return Boolean(wert);
}

function fortschritt(key, label, erledigt, gesamt, was) {
  return { key, label, ziel: key, erledigt, gesamt, was, prozent: gesamt === 0 ? null : Math.round((100 * erledigt) / gesamt) };
}

/** The eight progress items of the dashboard. */
function dashFortschritt() {
  const f = db.firma || {};
  const get = (o, k) => (o && typeof o === 'object' ? o[k] : undefined);
  const stammdaten = [f.name, get(f.anschrift, 'ort'), get(f.verantwortlicher, 'name'), get(f.dsb, 'name'), get(f.dsb, 'email'), get(f.aufsichtsbehoerde, 'name')];
  const ll = istObjekt(f.leitlinien) ? f.leitlinien : {};
  const leitlinie = [ll.version, ll.freigabe_gf_am, ll.preambel, einerAktiv(ll.ziele), einerAktiv(ll.grundsaetze), gefuellt(ll.verantwortlichkeiten)];
  const verarbeitungen = liste(db.verarbeitungen);
  const avs = liste(db.avs);
  const toms = istObjekt(db.toms) ? db.toms : {};
  const tomGesamt = TOM_KATALOG.length;
  const mitarbeiter = liste(db.mitarbeiter);
  const verpflichtungen = liste(db.verpflichtungen);
  const pflichtig = verarbeitungen.filter(dsfaPflichtig);
  const dsfa = liste(db.dsfa);
  const zaehle = (l, fn) => l.filter(fn).length;
  return [
    fortschritt('organisation', 'Stammdaten & DSB', zaehle(stammdaten, gefuellt), 6,
      'Firma, Anschrift, Verantwortlicher, Datenschutzbeauftragter, Aufsichtsbehörde'),
    fortschritt('leitlinien', 'Leitlinie', zaehle(leitlinie, gefuellt), 6,
      'Version, Freigabe, Präambel, Ziele, Grundsätze, Verantwortlichkeiten'),
    fortschritt('verarbeitungen', 'Verarbeitungsverzeichnis', zaehle(verarbeitungen, verarbeitungVollstaendig), verarbeitungen.length,
      'Verarbeitungen mit allen Pflichtangaben nach Art. 30 Abs. 1'),
    fortschritt('adv', 'Auftragsverarbeitung', zaehle(avs, (a) => gefuellt(a.name) && a.dpa_vorhanden !== false), avs.length,
      'Auftragsverarbeiter mit Vereinbarung nach Art. 28'),
    // Only the catalogue's measures count: keys of removed or foreign measures would push past 100 %.
    fortschritt('risiko_tom', 'Technische & organisatorische Maßnahmen', tomGesamt ? zaehle(TOM_KATALOG, (m) => toms[m.key] && gefuellt(toms[m.key].status)) : 0, tomGesamt,
      'bewertete Maßnahmen aus dem Katalog nach Art. 32'),
    fortschritt('mitarbeiter', 'Verpflichtung auf das Datengeheimnis',
      zaehle(mitarbeiter, (m) => gefuellt(get(m.verpflichtung, 'unterschrieben_am')) || gefuellt(m.verpflichtung_datenschutz_datum)
        || verpflichtungen.some((v) => v.mitarbeiter_id === m.id)),
      mitarbeiter.length, 'Beschäftigte mit dokumentierter Verpflichtung nach Art. 32 Abs. 4'),
    fortschritt('loeschkonzept', 'Löschfristen',
      zaehle(verarbeitungen, (v) => gefuellt(v.loeschregel_keys) || gefuellt(v.loeschfrist_text) || gefuellt(v.aufbewahrung)),
      verarbeitungen.length, 'Verarbeitungen mit hinterlegter Löschfrist oder Löschregel'),
    fortschritt('dsfa', 'Datenschutz-Folgenabschätzungen',
      zaehle(pflichtig, (v) => dsfa.some((d) => d.verarbeitung_id === v.id && d.status === 'freigegeben')),
      pflichtig.length, 'freigegebene DSFA zu den als pflichtig gekennzeichneten Verarbeitungen'),
  ];
}

// The date twelve calendar months before `jetzt`, as YYYY-MM-DD.
function vorZwoelfMonaten(jetzt) {
  const d = new Date(jetzt.getFullYear() - 1, jetzt.getMonth(), jetzt.getDate());
  // 29 February of a leap year has no counterpart; Date rolls over to 1 March.
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** The four key figures of the dashboard. */
function dashKennzahlen(jetzt = new Date()) {
  const grenze = vorZwoelfMonaten(jetzt);
  const verarbeitungen = liste(db.verarbeitungen);
  return {
    aktiv: verarbeitungen.filter((v) => v.status === 'aktiv').length,
    ungeprueft: verarbeitungen.filter((v) => leer(v['geprüft_am']) || String(v['geprüft_am']).slice(0, 10) < grenze).length,
    offeneDsfa: liste(db.dsfa).filter((d) => d.status !== 'freigegeben').length,
    offeneVorfaelle: liste(db.vorfaelle).filter((v) => v.status !== 'geschlossen').length,
  };
}

/* ------------------------------------------------------------------ Drawing */

function renderDsbBadge() {
  const badge = document.getElementById('dsbBadge');
  badge.innerHTML = String(db.meta && db.meta.dsb_ready
    ? html`<span class="dot released"></span>DSB-freigegeben`
    : html`<span class="dot draft"></span>Entwurf`);
}

function sidebarItem(m) {
  const klassen = ['sb-item'];
  if (moduleHasData(m.key)) klassen.push('done');
  // Modules 0 to 9 open with Alt and their number.
  const kuerzel = /^[0-9]$/.test(m.nr) ? html` data-nr="${m.nr}" title="${m.label} (Alt+${m.nr})" aria-keyshortcuts="Alt+${m.nr}"` : '';
  const zahl = m.key === 'fristen' && fristenZahlHtml(fristenUeberfaellig());
  return html`<button type="button" class="${klassen.join(' ')}" data-modul="${m.key}" data-aktion="nav.modul"${kuerzel}><span class="sb-nr">${m.nr}</span><span class="sb-label">${m.label}</span>${zahl}</button>`;
}

// Ctrl+S saves, Ctrl+P prints what is on screen, Alt+0 … Alt+9 open the module of that number;
// the calendar of a date field has keys of its own.
function tastenkuerzel(e) {
  if (kalenderTaste(e)) {
    e.preventDefault();
    return;
  }
  const strg = (e.ctrlKey || e.metaKey) && !e.altKey;
  const taste = String(e.key || '').toLowerCase();
  if (strg && taste === 's') {
    e.preventDefault();
    manuellSpeichern();
  } else if (strg && !e.shiftKey && taste === 'p') {
    e.preventDefault();
    window.print();
  } else if (e.altKey && !e.ctrlKey && !e.metaKey && /^[0-9]$/.test(taste)) {
    const knopf = document.querySelector(`#sidebar [data-nr="${taste}"]`);
    if (knopf) {
      e.preventDefault();
      knopf.click();
    }
  }
}

// The markup each element was last given by `inhaltSetzen`.
const gesetzteInhalte = new WeakMap();

/**
 * Gives `el` the markup `inhalt` unless it already shows it: a sidebar drawn at every redraw
 * would otherwise be laid out anew each time, and its focus lost.
 */
function inhaltSetzen(el, inhalt) {
  const text = String(inhalt);
  if (gesetzteInhalte.get(el) === text) return;
  el.innerHTML = text;
  gesetzteInhalte.set(el, text);
}

/**
 * Marks the sidebar's entry `aktiv` (or none) as the open one and no other. The marks are not
 * part of the sidebar's markup: going to another page then changes two entries instead of
 * drawing the whole sidebar again.
 */
function sidebarAktivSetzen(sidebar, aktiv) {
  for (const el of sidebar.querySelectorAll('.sb-item.active')) {
    if (el === aktiv) continue;
    el.classList.remove('active');
    el.removeAttribute('aria-current');
  }
  if (aktiv && !aktiv.classList.contains('active')) {
    aktiv.classList.add('active');
    aktiv.setAttribute('aria-current', 'page');
  }
}

function renderSidebar() {
  const sidebar = document.getElementById('sidebar');
  if (hookVorhanden('detectMasterMode') && hookVorhanden('renderMasterSidebar') && hookAufrufen('detectMasterMode')) {
    hookAufrufen('renderMasterSidebar', sidebar);
    return;
  }
  const gruppe = (g) => MODULES.filter((m) => m.group === g).map(sidebarItem);
  const firma = db.firma && !leer(db.firma.name) ? db.firma.name : '(Firma nicht gesetzt)';
  inhaltSetzen(sidebar, html`<div class="sb-head"><div class="sb-maker">Kalvera</div><div class="sb-version">Privanto v${APP_VERSION}</div></div>
    <div class="sb-firma"><div class="sb-firma-name">${firma}</div><div class="sb-firma-id">${String(db.meta.kunden_id || '').slice(0, 8)}</div></div>
    ${gruppe('start')}<div class="sb-title">Module</div>${gruppe('kern')}<div class="sb-title">Werkzeuge</div>${gruppe('tools')}`);
  sidebarAktivSetzen(sidebar, sidebar.querySelector(`[data-modul="${currentModule}"]`));
}

function fortschrittFarbe(prozent) {
  if (prozent === null) return '#cbd5e1';
  if (prozent >= 90) return 'var(--brand)';
  if (prozent >= 50) return '#f59e0b';
  return '#dc2626';
}

function fortschrittZeile(item) {
  const wert = item.prozent === null
    ? 'noch nichts erfasst'
    : `${item.erledigt} von ${item.gesamt} · ${item.prozent}\u00a0%`;
  return html`<button type="button" class="progress-row" data-ziel="${item.ziel}" data-aktion="nav.ziel" title="${item.was}"><div class="progress-top"><span class="progress-label">${item.label}</span><span class="progress-value">${wert}</span></div><div class="bar"><div class="bar-fill" style="width:${item.prozent || 0}%;background:${fortschrittFarbe(item.prozent)}"></div></div><div class="progress-was">${item.was}</div></button>`;
}

function letzteAktivitaeten() {
  // Entries that are no objects (a hand-edited file) are passed over.
  const log = Array.isArray(db.audit_log) ? db.audit_log.filter(istObjekt) : [];
  if (log.length === 0) return html`<p class="note">Noch keine Aktivitäten aufgezeichnet.</p>`;
  const zeilen = log.slice(-5).reverse().map((e) => html`<tr><td class="mono">${ortszeit(e.ts)}</td><td>${e.user || '-'}</td><td>${e.action}</td></tr>`);
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Zeit</th><th>Benutzer</th><th>Aktion</th></tr></thead><tbody>${zeilen}</tbody></table></div>`;
}

function renderDashboard(c) {
  const k = dashKennzahlen();
  const willkommen = leer(db.firma && db.firma.name) && html`<div class="card card-welcome"><h3>Willkommen im Kalvera Privanto</h3>
    <p>Bevor Sie loslegen, hinterlegen Sie bitte die Stammdaten Ihrer Firma und Ihres Datenschutzbeauftragten.</p>
    <button type="button" class="btn btn-primary" id="btnFirmaEinrichten" data-ziel="organisation" data-aktion="nav.ziel">Firma einrichten</button></div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Dashboard</h2><p>Übersicht über Ihren Datenschutz-Stand.</p></div>
    ${willkommen}
    <div class="tiles">
    ${kachel({ titel: 'Aktive Verarbeitungen', wert: k.aktiv, unter: 'Art. 30 DSGVO', klasse: 'val-ok' })}
    ${kachel({ titel: 'Ungeprüft > 12 Monate', wert: k.ungeprueft, unter: 'Jährliche Prüfung offen', klasse: 'val-warn' })}
    ${kachel({ titel: 'Offene DSFAs', wert: k.offeneDsfa, unter: 'Entwurf oder Prüfung', klasse: 'val-warn' })}
    ${kachel({ titel: 'Offene Vorfälle', wert: k.offeneVorfaelle, unter: 'Art. 33/34 DSGVO', klasse: 'val-crit' })}
    </div>
    ${karte('Fortschritt je Bereich', html`<p class="note">Die Werte zeigen, wie vollständig die Angaben im jeweiligen Bereich sind – nicht, ob sie fachlich tragen. Das bleibt Sache der Prüfung durch Sie oder Ihren Datenschutzbeauftragten.</p>${dashFortschritt().map(fortschrittZeile)}`)}
    ${karte('Freigabe für DSB-Master', html`<label class="check-row"><input type="checkbox" id="dsbReady" data-eingabe="nav.dsbFreigabe"${db.meta.dsb_ready ? ' checked' : ''}><span>Diese Datei ist konsistent und kann vom DSB read-only aggregiert werden</span></label>
      <p class="note">Wenn dieser Schalter aktiv ist, zieht die künftige DSB-Master-Edition Ihre <code>privanto-data.json</code> in ihre Übersicht ein. Der Schalter ändert nichts an Ihrer lokalen Datei.</p>`)}
    ${karte('Letzte Aktivitäten', letzteAktivitaeten())}`);
}

aktionenAnmelden('nav', {
  modul: (el) => go(el.dataset.modul),
  ziel: (el) => go(el.dataset.ziel),
  async dsbFreigabe(el) {
    db.meta.dsb_ready = el.checked;
    await saveDbMitMeldung(db.meta.dsb_ready ? 'DSB-Freigabe aktiviert' : 'DSB-Freigabe zurückgezogen');
    render();
  },
});

function renderFolgt(c) {
  c.innerHTML = String(html`<div class="page-head"><h2>${modulLabel(currentModule)}</h2></div>
    <div class="card placeholder"><p>Dieses Modul folgt in Kürze.</p></div>`);
}

// Module pages and record editors by key, as the names of their functions: the frame's own,
// or names of later scripts (SPAETE_NAMEN), looked up when drawn so that wrappers count.
const SEITEN = {
  dashboard: 'renderDashboard',
  fristen: 'renderFristen',
  organisation: 'renderOrganisation',
  verarbeitungen: 'renderVerarbeitungen',
  dsfa: 'renderDsfaList',
  vorlagen: 'renderVorlagen',
  einstellungen: 'renderEinstellungen',
  klassifizierung: 'renderKlassifizierung',
  risiko_tom: 'renderRisikoTom',
  adv: 'renderAdv',
  loeschkonzept: 'renderLoeschkonzept',
  mitarbeiter: 'renderMitarbeiter',
  auskunft: 'renderAuskunft',
  vorfaelle: 'renderVorfaelle',
  berichte: 'renderBerichte',
  leitlinien: 'renderLeitlinien',
  hinweise: 'renderHinweise',
  master_dashboard: 'renderMasterDashboard',
  master_view: 'renderMasterView',
};

const EDITOREN = {
  dsfa: 'renderDsfaEditor',
  verarbeitung: 'renderVerarbeitungEditor',
  av: 'renderAvEditor',
  mitarbeiter: 'renderMitarbeiterEditor',
  schulung: 'renderSchulungEditor',
  anfrage: 'renderAnfrageEditor',
  vorfall: 'renderVorfallEditor',
};

function zeichenFunktion(name) {
  if (!name) return undefined;
  if (name in SPAETE_NAMEN) return spaet(name);
  return typeof window[name] === 'function' ? window[name] : undefined;
}

function renderStoerung(c) {
  const { meldung, sicherung, sicherungFehler } = START_STOERUNG;
  if (!meldung && !sicherungFehler) return;
  c.insertAdjacentHTML('afterbegin', String(html`${meldung && html`<div class="alert alert-error" role="alert">${meldung}${sicherungAngebot(sicherung)}</div>`}
    ${sicherungFehler && html`<div class="alert alert-warn" role="alert">${sicherungFehler}</div>`}`));
}

// Counts redraws: a page that draws after a host call checks that it is still on screen.
let renderLauf = 0;

// A new page starts at the top; back from an editor, a list is where the user left it.
const listenScrollStand = {};
let letzteAnsicht = '';

function ansichtSchluessel() {
  return currentEditor ? `${currentModule}/${currentEditor.type}/${currentEditor.id}` : currentModule;
}

function scrollStandMerken(flaeche, neu) {
  if (neu !== letzteAnsicht && letzteAnsicht && !letzteAnsicht.includes('/')) listenScrollStand[letzteAnsicht] = flaeche.scrollTop;
}

function scrollStandSetzen(flaeche, neu) {
  if (neu === letzteAnsicht) return;
  const zurueck = !currentEditor && letzteAnsicht.startsWith(`${currentModule}/`);
  const ziel = zurueck ? (listenScrollStand[currentModule] || 0) : 0;
  letzteAnsicht = neu;
  // Just before the next frame, which lays the new page out anyway: set now, the position would
  // make the engine lay out a large page at once, and then again for the frame.
  requestAnimationFrame(() => {
    flaeche.scrollTop = ziel;
  });
}

function seiteNochAktuell(lauf) {
  return lauf === renderLauf;
}

/** Redraws the frame and the current page from `currentModule`, `currentEditor` and `db`. */
function render() {
  renderLauf += 1;
  entwurfPruefen();
  const flaeche = document.querySelector('.main') || document.documentElement;
  const ansicht = ansichtSchluessel();
  scrollStandMerken(flaeche, ansicht);
  const modul = MODULES.find((m) => m.key === currentModule);
  document.getElementById('pageTitle').textContent = modul ? modul.label : '';
  renderDsbBadge();
  renderSidebar();
  const c = document.getElementById('content');
  // The field being typed in keeps its focus and caret when the same view is redrawn.
  const fokus = ansicht === letzteAnsicht ? fokusMerken(c) : null;
  c.innerHTML = '';
  const zeichnen = currentEditor ? zeichenFunktion(EDITOREN[currentEditor.type]) : zeichenFunktion(SEITEN[currentModule]);
  if (zeichnen) zeichnen(c, currentEditor ? currentEditor.id : undefined);
  else renderFolgt(c);
  renderStoerung(c);
  ungespeichertAnzeigen();
  scrollStandSetzen(flaeche, ansicht);
  fokusWiederherstellen(c, fokus);
}

let toastTimer = null;

/**
 * A short notice at the bottom right: red when `error` is true, amber for "warnung" (done, but
 * not all of it). Each stays its full time, `dauer` milliseconds.
 */
function toast(msg, error, dauer = 2500) {
  const el = document.getElementById('toast');
  if (!el) return;
  el.textContent = msg;
  el.className = error === 'warnung' ? 'toast show warn' : error ? 'toast show error' : 'toast show';
  // An earlier notice's timer must not take the new one away early.
  if (toastTimer) clearTimeout(toastTimer);
  toastTimer = setTimeout(() => el.classList.remove('show'), dauer);
}
