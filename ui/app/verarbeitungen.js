'use strict';
/* global beispielTag, tabellenKnoepfe, aktionenAnmelden, alsPdf, bestaetigen, currentEditor: writable, currentModule: writable,
   datumDeutsch, db, dirty: writable, dsfaOeffnen, dsfaPflichtig, entwurfAnlegen, exportFehler,
   exportVvzReport, feldWert, formFeld, getSetPath, hookAufrufen, hookVorhanden, html, karte,
   kiEntwurfTag, liste, listenSeite, listeUmschalten, LOESCHREGEL_KATALOG, loeschregelEffective,
   neueId, render, roh, saveDbMitMeldung, setPath, spaet, statusTag, suchIndex, tabelleNeuZeichnen,
   tabLeiste, today, VVZ_BETROFFENE, VVZ_DATENKATEGORIEN, VVZ_EMPFAENGER_KATEGORIEN,
   VVZ_RECHTSGRUNDLAGEN, vvzLabel, weitereTreffer, zeilenLink */
// Offers: vvzFilter, KI_ENTWURF_HINWEIS, vvzEditorTab, VVZ_TABS, nextVvzId, emptyVerarbeitung,
//   vvzSensibel, vvzName, VVZ_SUCHFELDER, vvzSuchtreffer, vvzGefiltert, vvzKategorien,
//   vvzRechtsgrundlageKurz, VVZ_STATUS, vvzStatusTag, vvzOeffnen, vvzEinfuegen, neueVerarbeitung,
//   neueVerarbeitungAusVorlage, vvzKopie, duplicateVerarbeitung, vvzLoeschen, vvzBerichtKnopf,
//   vvzTabelle, renderVerarbeitungen, vvzAuswahlListe, vvzTabInhalt, vvzChips, vvzTabSicherheit,
//   vvzTabStatus, renderVerarbeitungEditor, vvzImEditor, vvzListeAendern.
/* ------------------------------------------------------------------ Records of processing */

const vvzFilter = { search: '', status: '', kategorie: '' };

// Texts of an assistant's draft that the catalogue choices above them should take over.
const KI_ENTWURF_HINWEIS = 'Vorschlag des KI-Assistenten: bitte prüfen und oben aus dem Katalog zuordnen.';
let vvzEditorTab = 'grunddaten';

const VVZ_TABS = [
  ['grunddaten', 'Grunddaten'], ['zwecke', 'Zweck & Rechtsgrundlage'], ['betroffene', 'Betroffene & Daten'],
  ['empfaenger', 'Empfänger & Drittland'], ['sicherheit', 'Löschfrist & TOMs'], ['status', 'DSFA-Bezug & Status'],
  ['anonymisierung', 'Anonymisierung ★'],
];

function nextVvzId() {
  return neueId('v', db.verarbeitungen);
}

function emptyVerarbeitung(id = nextVvzId()) {
  return {
    id, nummer: '', bezeichnung: '', kategorie: '', status: 'entwurf', verantwortlicher_intern: '', fachbereich: '',
    zweck: '', zweck_beschreibung: '', rechtsgrundlage_keys: [], rechtsgrundlage_erlaeuterung: '', betroffene: [],
    datenkategorien_keys: [], besondere_kategorien_bemerkung: '', empfaenger_kategorien: [], empfaenger_bemerkung: '',
    drittland: false, drittland_laender: '', drittland_garantien: '', loeschfrist_regel_id: null, loeschfrist_text: '',
    tom_massnahmen_ids: [], tom_bemerkung: '', dsfa_erforderlich: false, dsfa_id: null, dsfa_schwellwert_note: '',
    av_ids: [], loeschregel_keys: [], erstellt_am: today(), 'geprüft_am': '', 'geprüft_von': '',
  };
}

function vvzSensibel(v) {
  const keys = Array.isArray(v.datenkategorien_keys) ? v.datenkategorien_keys : [];
  return keys.some((k) => VVZ_DATENKATEGORIEN.some((d) => d.key === k && d.sensibel));
}

function vvzName(v) {
  return String(v.bezeichnung || '').trim() || v.id;
}

/** The records the list shows for the current filter. */
const VVZ_SUCHFELDER = ['bezeichnung', 'zweck', 'verantwortlicher_intern', 'fachbereich'];
let vvzSuchtreffer = suchIndex(VVZ_SUCHFELDER);

function vvzGefiltert(filter = vvzFilter) {
  const suche = String(filter.search || '').toLowerCase();
  return liste(db.verarbeitungen).filter((v) => (!filter.status || v.status === filter.status)
    && (!filter.kategorie || v.kategorie === filter.kategorie)
    && (!suche || vvzSuchtreffer(v, suche)));
}

function vvzKategorien() {
  return [...new Set(liste(db.verarbeitungen).map((v) => v.kategorie).filter((k) => typeof k === 'string' && k !== ''))].sort();
}

// The legal-basis column: the first two bases, shortened to their article.
function vvzRechtsgrundlageKurz(v) {
  const keys = Array.isArray(v.rechtsgrundlage_keys) ? v.rechtsgrundlage_keys.slice(0, 2) : [];
  const texte = keys.map((k) => {
    const r = VVZ_RECHTSGRUNDLAGEN.find((x) => x.key === k);
    return r ? r.label.replace(/^Art\. /, '').replace(/ DSGVO.*$/, '') : k;
  });
  if (texte.length) return texte.join(', ');
  // An assistant's draft names its basis in words until one is chosen from the catalogue.
  const freitext = typeof v.rechtsgrundlage === 'string' ? v.rechtsgrundlage.trim() : '';
  return freitext ? `${freitext.slice(0, 40)}${freitext.length > 40 ? '…' : ''}` : '—';
}

const VVZ_STATUS = [{ key: 'entwurf', label: 'Entwurf' }, { key: 'aktiv', label: 'Aktiv' }, { key: 'archiviert', label: 'Archiviert' }];

function vvzStatusTag(status, leerText = '—') {
  // No status at all is grey, like an archived record; drafts and review states are orange.
  const farbe = status === 'aktiv' ? 'green' : !status || status === 'archiviert' ? '' : 'orange';
  return statusTag(status ? vvzLabel(VVZ_STATUS, status) : leerText, farbe);
}

function vvzOeffnen(id, tab) {
  if (tab) vvzEditorTab = tab;
  currentModule = 'verarbeitungen';
  currentEditor = { type: 'verarbeitung', id };
  render();
}

/**
 * Adds a filled record, saves and opens it; resolves whether the file was written. A record the
 * save could not write stays on screen as an unsaved change.
 */
async function vvzEinfuegen(v, notiz) {
  db.verarbeitungen.push(v);
  const gespeichert = await saveDbMitMeldung(notiz);
  if (!gespeichert) dirty = true;
  vvzOeffnen(v.id, 'grunddaten');
  return gespeichert;
}

function neueVerarbeitung() {
  const v = emptyVerarbeitung();
  entwurfAnlegen(db.verarbeitungen, v, `Verarbeitung angelegt: ${v.id}`);
  vvzOeffnen(v.id, 'grunddaten');
}

function neueVerarbeitungAusVorlage(vorlageKey) {
  const anwenden = spaet('applyVvzVorlage');
  if (!anwenden) {
    window.alert('Vorlagen-Katalog nicht geladen.');
    return undefined;
  }
  const v = emptyVerarbeitung();
  anwenden(v, vorlageKey);
  return vvzEinfuegen(v, `Verarbeitung aus Vorlage angelegt: ${vvzName(v)}`);
}
window.neueVerarbeitungAusVorlage = neueVerarbeitungAusVorlage;

/** A copy with a new id and name, as a fresh draft; references and texts stay the same. */
function vvzKopie(original) {
  const kopie = JSON.parse(JSON.stringify(original));
  kopie.id = nextVvzId();
  kopie.bezeichnung = `${original.bezeichnung || 'Verarbeitung'} (Kopie)`;
  kopie.status = 'entwurf';
  kopie.erstellt_am = today();
  kopie['geprüft_am'] = '';
  kopie['geprüft_von'] = '';
  // The copy is the user's own, also of a sample record: removing samples keeps it.
  delete kopie.beispiel;
  delete kopie.beispiel_erzeugt_am;
  return kopie;
}

function duplicateVerarbeitung(id) {
  const original = liste(db.verarbeitungen).find((v) => v.id === id);
  if (!original) return undefined;
  const kopie = vvzKopie(original);
  return vvzEinfuegen(kopie, `Verarbeitung dupliziert: ${kopie.bezeichnung}`);
}

async function vvzLoeschen(id, frage) {
  const v = liste(db.verarbeitungen).find((x) => x.id === id);
  if (!v || !(await bestaetigen(frage, 'Löschen', { titel: 'Verarbeitung löschen' }))) return;
  db.verarbeitungen.splice(db.verarbeitungen.indexOf(v), 1);
  await saveDbMitMeldung(`Verarbeitung gelöscht: ${vvzName(v)}`);
  currentEditor = null;
  render();
}

function vvzBerichtKnopf(id, aktion, text) {
  return html`<button type="button" class="btn" id="${id}" data-aktion="${aktion}"${liste(db.verarbeitungen).length > 0 ? '' : ' disabled'}>${text}</button>`;
}

function vvzTabelle(alle, treffer) {
  if (alle.length === 0) {
    return html`<div class="empty"><h4>Noch keine Verarbeitung erfasst</h4><p class="note">Legen Sie Ihre erste Verarbeitung an — z.B. Personalverwaltung, Kundenverwaltung, Newsletter-Versand, Webseite (Server-Logs).</p></div>`;
  }
  if (treffer.length === 0) {
    return html`<div class="empty"><h4>Kein Treffer im Filter</h4><p class="note">Filter zurücksetzen oder neue Verarbeitung anlegen.</p></div>`;
  }
  const zeilen = listenSeite('vvzWeitere', treffer).map((v) => html`<tr class="clickable${v.status === 'archiviert' ? ' archived' : ''}" data-id="${v.id}" data-aktion="vvz.oeffnen">
    <td class="mono">${v.nummer || v.id}</td>
    <td>${zeilenLink(v.bezeichnung || '(ohne Titel)', 'vvz.oeffnen', { id: v.id })}${beispielTag(v)}${v.kategorie && html`<div class="note">${v.kategorie}</div>`}</td>
    <td>${vvzRechtsgrundlageKurz(v)}</td><td>${vvzStatusTag(v.status)}</td>
    <td>${dsfaPflichtig(v) ? statusTag('Pflicht', 'red') : 'nein'}</td>
    <td>${datumDeutsch(v['geprüft_am']) || '—'}</td>
    <td class="actions"><button type="button" class="btn btn-small" title="Duplizieren" data-dup="${v.id}" data-aktion="vvz.duplizieren">⧉</button><button type="button" class="btn btn-small btn-danger" title="Löschen" data-del="${v.id}" data-aktion="vvz.loeschen">✕</button></td></tr>`);
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Nr.</th><th>Bezeichnung</th><th>Rechtsgrundlage</th><th>Status</th><th>DSFA</th><th>Zuletzt geprüft</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>
    ${weitereTreffer('vvzWeitere', treffer.length)}`;
}

function renderVerarbeitungen(c) {
  const alle = liste(db.verarbeitungen);
  vvzSuchtreffer = suchIndex(VVZ_SUCHFELDER);
  const firma = db.firma && String(db.firma.name || '').trim() ? db.firma.name : '(Firma nicht gesetzt)';
  const statusOptionen = [['', '— alle —'], ...VVZ_STATUS.map((x) => [x.key, x.label])];
  const kategorieOptionen = [['', '— alle —'], ...vvzKategorien().map((k) => [k, k])];
  const vorlagen = hookVorhanden('openVorlagenPicker');
  const kopf = html`<div class="row">
    <button type="button" class="btn btn-primary" id="btnNeueVerarbeitung" data-aktion="vvz.neu">Neue Verarbeitung</button>
    <button type="button" class="btn" id="btnAusVorlage" data-aktion="vvz.ausVorlage"${vorlagen ? '' : ' disabled title="folgt"'}>📋 Aus Vorlage anlegen</button>
    <span id="vvzToolbarExtras" class="row">${hookAufrufen('vvzWerkzeugKnoepfe')}</span>
    ${vvzBerichtKnopf('btnVvzDocx', 'vvz.word', '📄 Word (DOCX)')}${vvzBerichtKnopf('btnVvzPdf', 'vvz.pdf', '📕 PDF')}
    ${tabellenKnoepfe('vvz', 'btnVvz', { aus: liste(db.verarbeitungen).length === 0 })}</div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Verarbeitungsverzeichnis</h2>
    <p>Nach Art. 30 DSGVO. Alle Verarbeitungen personenbezogener Daten müssen hier dokumentiert sein. Verantwortlicher: ${firma}</p></div>
    ${karte(`Alle Verarbeitungen (${alle.length})`, html`<div class="filter-row">
      ${formFeld({ label: 'Suche (Bezeichnung, Zweck, Verantwortlicher)', wert: vvzFilter.search, id: 'vvzSuche', eingabe: 'vvz.filter', attr: 'data-filter', pfad: 'search' })}
      ${formFeld({ label: 'Status', wert: vvzFilter.status, optionen: statusOptionen, id: 'vvzStatus', eingabe: 'vvz.filter', attr: 'data-filter', pfad: 'status' })}
      ${formFeld({ label: 'Kategorie', wert: vvzFilter.kategorie, optionen: kategorieOptionen, id: 'vvzKategorie', eingabe: 'vvz.filter', attr: 'data-filter', pfad: 'kategorie' })}
      </div><div id="vvzTabelle">${vvzTabelle(alle, vvzGefiltert())}</div>`, { kopf })}`);
}

function vvzAuswahlListe(v, feld, eintraege, klasse) {
  const gewaehlt = Array.isArray(v[feld]) ? v[feld] : [];
  return html`<div class="${klasse}">${eintraege.map(({ wert, label, zusatz = '' }) => html`<label class="${klasse === 'chips' ? 'chip' : 'check-row'}${gewaehlt.includes(wert) ? ' on' : ''}"><input type="checkbox" data-liste="${feld}" data-eingabe="vvz.listeWahl" value="${wert}"${gewaehlt.includes(wert) ? ' checked' : ''}><span>${label}</span>${zusatz}</label>`)}</div>`;
}

function vvzTabInhalt(v) {
  const k = (label, pfad, opt = {}) => formFeld({ label, attr: 'data-vk', pfad, eingabe: 'vvz.feld', wert: getSetPath(v, pfad), ...opt });
  const sensibel = vvzSensibel(v);
  // Free text beside a list, from an assistant's draft or an imported spreadsheet.
  const entwurf = v.ki_entwurf === true;
  const freitext = (was, pfad) => typeof v[pfad] === 'string'
    && k(entwurf ? `${was} laut KI-Entwurf` : `${was} (Freitext)`, pfad, { zeilen: 2, hinweis: entwurf ? KI_ENTWURF_HINWEIS : '' });
  switch (vvzEditorTab) {
    case 'grunddaten':
      return karte('Grunddaten', html`<div class="form-grid">${k('Interne Nummer', 'nummer', { placeholder: 'V-2026-001' })}${k('Kategorie / Cluster', 'kategorie')}
        ${k('Status', 'status', { optionen: VVZ_STATUS.map((x) => [x.key, x.label]) })}${k('Bezeichnung der Verarbeitung *', 'bezeichnung')}
        ${k('Verantwortlicher intern (Name/Abteilung)', 'verantwortlicher_intern')}${k('Fachbereich', 'fachbereich')}
        ${typeof v.system === 'string' && k('Verarbeitungssystem (KI-Entwurf)', 'system')}</div>`);
    case 'zwecke':
      return html`${karte('Zweck der Verarbeitung (Art. 30 Abs. 1 lit. b)', html`${k('Kurzbeschreibung Zweck *', 'zweck')}${k('Detaillierte Zweckbeschreibung', 'zweck_beschreibung', { zeilen: 4, reich: true })}`)}
        ${karte('Rechtsgrundlage (Art. 6 / 9 DSGVO)', html`${vvzAuswahlListe(v, 'rechtsgrundlage_keys', VVZ_RECHTSGRUNDLAGEN.map((r) => ({ wert: r.key, label: r.label })), 'checks')}
          ${freitext('Rechtsgrundlage', 'rechtsgrundlage')}${k('Erläuterung Rechtsgrundlage', 'rechtsgrundlage_erlaeuterung', { zeilen: 3, reich: true })}`)}`;
    case 'betroffene':
      return html`${karte('Kategorien betroffener Personen (Art. 30 Abs. 1 lit. c)', html`${vvzAuswahlListe(v, 'betroffene', VVZ_BETROFFENE.map((b) => ({ wert: b, label: b })), 'chips')}
          ${freitext('Betroffene Personen', 'personenkategorien_freitext')}`)}
        ${karte('Datenkategorien (Art. 30 Abs. 1 lit. c)', html`${vvzAuswahlListe(v, 'datenkategorien_keys', VVZ_DATENKATEGORIEN.map((d) => ({ wert: d.key, label: d.label, zusatz: d.sensibel && html` ${statusTag('Art. 9/10', 'red')}` })), 'checks')}
          ${sensibel && html`<div class="alert alert-error"><b>Sensible Datenkategorien nach Art. 9 / 10 DSGVO enthalten.</b> Bitte prüfen Sie im Modul DSFA mit der Schwellwertanalyse, ob eine Datenschutz-Folgenabschätzung nötig ist.</div>`}
          ${freitext('Datenkategorien', 'datenkategorien_freitext')}
          ${k('Bemerkung zu besonderen Kategorien (Art. 9/10)', 'besondere_kategorien_bemerkung', { zeilen: 3, reich: true })}`)}`;
    case 'empfaenger':
      return html`${karte('Empfängerkategorien (Art. 30 Abs. 1 lit. d)', html`${vvzAuswahlListe(v, 'empfaenger_kategorien', VVZ_EMPFAENGER_KATEGORIEN.map((e) => ({ wert: e, label: e })), 'chips')}${k('Konkrete Empfänger / Bemerkung', 'empfaenger_bemerkung', { zeilen: 3, reich: true })}`)}
        ${karte('Drittlandsübermittlung (Art. 30 Abs. 1 lit. e, Kap. V)', html`${k('Datenübermittlung in Länder außerhalb EU/EWR erfolgt', 'drittland', { typ: 'checkbox' })}<div class="form-grid">${k('Betroffene Drittländer', 'drittland_laender')}${k('Garantien / Rechtsgrundlage', 'drittland_garantien')}</div>`)}`;
    case 'sicherheit':
      return vvzTabSicherheit(v, k);
    case 'status':
      return vvzTabStatus(v, k, sensibel);
    default:
      return hookVorhanden('renderVvzTabAnonymisierung')
        ? html`<div id="vvzAnonymTab"></div>`
        : karte('Anonymisierung', html`<p class="note">Der Nachweis der Anonymisierung folgt in Kürze.</p>`);
  }
}

function vvzChips(eintraege, attr, aktion, leerText) {
  if (!eintraege.length) return html`<p class="note">${leerText}</p>`;
  return html`<div class="chips">${eintraege.map(([key, text]) => html`<button type="button" class="chip on" ${roh(attr)}="${key}" data-aktion="${aktion}" title="Entfernen">${text} ✕</button>`)}</div>`;
}

function vvzTabSicherheit(v, k) {
  // Rules with the company's overrides, as the deletion plan counts them.
  const regelKeys = Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys : [];
  const regelChips = regelKeys.map(loeschregelEffective).filter(Boolean).map((e) => [e.key, `${e.datenart} (${e.jahre} J)`]);
  const freieRegeln = LOESCHREGEL_KATALOG.filter((r) => !regelKeys.includes(r.key))
    .map((r) => loeschregelEffective(r.key)).map((e) => [e.key, `${e.datenart} (${e.jahre} J)`]);
  const avs = liste(db.avs);
  const avIds = Array.isArray(v.av_ids) ? v.av_ids : [];
  const avChips = avIds.map((id) => avs.find((a) => a.id === id)).filter(Boolean)
    .map((a) => [a.id, `${a.name || a.id}${a.drittland ? ' (Drittland)' : ''}`]);
  const freieAvs = avs.filter((a) => !avIds.includes(a.id)).map((a) => [a.id, a.name || a.id]);
  return html`${karte('Löschfristen (Art. 30 Abs. 1 lit. f)', html`<span id="kiaAnkerLoeschfrist"></span>
      ${vvzChips(regelChips, 'data-regel-weg', 'vvz.regelWeg', 'Noch keine Regel zugewiesen.')}
      <div class="row">${formFeld({ label: '', beschriftung: 'Löschregel zuweisen', wert: '', optionen: [['', '— Regel zuweisen —'], ...freieRegeln], id: 'vvzRegelWahl' })}
      <button type="button" class="btn" id="btnRegelHinzu" data-aktion="vvz.regelHinzu">Hinzufügen</button><button type="button" class="btn" id="btnLoeschkatalog" data-ziel="loeschkonzept" data-aktion="nav.ziel">Katalog öffnen</button></div>
      ${k('Löschfrist (Freitext-Fallback, optional)', 'loeschfrist_text')}`)}
    ${karte('Auftragsverarbeiter (Art. 28 DSGVO)', html`${vvzChips(avChips, 'data-av-weg', 'vvz.avWeg', 'Kein AV zugeordnet.')}
      <div class="row">${formFeld({ label: '', beschriftung: 'Auftragsverarbeiter zuweisen', wert: '', optionen: [['', '— AV zuweisen —'], ...freieAvs], id: 'vvzAvWahl' })}
      <button type="button" class="btn" id="btnAvHinzu" data-aktion="vvz.avHinzu">Hinzufügen</button><button type="button" class="btn" id="btnAvRegister" data-ziel="adv" data-aktion="nav.ziel">Register öffnen</button></div>`)}
    ${karte('Technisch-organisatorische Maßnahmen (Art. 30 Abs. 1 lit. g / Art. 32)', k('TOM-Bezug (Text)', 'tom_bemerkung', { zeilen: 3 }))}`;
}

function vvzTabStatus(v, k, sensibel) {
  const dsfa = v.dsfa_id ? liste(db.dsfa).find((d) => d.id === v.dsfa_id) : null;
  let verknuepfung = '';
  if (dsfa) {
    verknuepfung = html`<p>Verknüpfte DSFA: <b>${dsfa.titel || dsfa.id}</b> · Status: ${dsfa.status || '—'} <button type="button" class="btn btn-small" id="btnDsfaOeffnen" data-aktion="vvz.dsfaOeffnen">Öffnen</button></p>`;
  } else if (dsfaPflichtig(v)) {
    verknuepfung = html`<button type="button" class="btn" id="btnDsfaErstellen" data-aktion="vvz.dsfaErstellen"${hookVorhanden('dsfaAusVerarbeitung') ? '' : ' disabled title="folgt"'}>DSFA aus dieser Verarbeitung erstellen</button>`;
  }
  return html`${karte('Datenschutz-Folgenabschätzung (DSFA)', html`${sensibel && html`<div class="alert alert-warn"><b>Verarbeitung enthält sensible Datenkategorien (Art. 9 / 10 DSGVO).</b> Führen Sie die Schwellwertanalyse im Modul DSFA durch.</div>`}
      ${k('DSFA nach Art. 35 DSGVO erforderlich', 'dsfa_erforderlich', { typ: 'checkbox', wert: dsfaPflichtig(v) })}
      ${k('Begründung Schwellwertanalyse (Kurz)', 'dsfa_schwellwert_note', { zeilen: 2 })}${verknuepfung}`)}
    ${karte('Prüfstatus & Historie', html`<div class="form-grid">${k('Erstellt am', 'erstellt_am', { typ: 'date' })}${k('Geprüft am', 'geprüft_am', { typ: 'date' })}
      ${k('Geprüft von', 'geprüft_von')}</div><p class="note">Empfehlung: Jährliche Prüfung durch DSB.</p>`)}`;
}

function renderVerarbeitungEditor(c, id) {
  const v = liste(db.verarbeitungen).find((x) => x.id === id);
  if (!v) {
    c.innerHTML = String(html`<div class="card"><p>Verarbeitung nicht gefunden.</p><button type="button" class="btn" id="btnVvzZurueck" data-ziel="verarbeitungen" data-aktion="nav.ziel">Zurück</button></div>`);
    return;
  }
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" id="btnVvzListe" data-ziel="verarbeitungen" data-aktion="nav.ziel">← Zurück zur Liste</button>
    <div><h2>${v.bezeichnung || '(neue Verarbeitung)'} ${vvzStatusTag(v.status, 'ohne Status')}${kiEntwurfTag(v)}${beispielTag(v)}</h2>
    <div class="note mono">${v.id}${v.nummer && html` · Nr. ${v.nummer}`}</div></div></div>
    ${tabLeiste(VVZ_TABS, vvzEditorTab, 'vvz.tab')}${vvzTabInhalt(v)}
    <div class="form-footer"><button type="button" class="btn btn-danger" id="btnVvzLoeschen" data-aktion="vvz.loeschenImEditor">Verarbeitung löschen</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnVvzGeprueft" data-aktion="vvz.geprueft">Als geprüft markieren</button><button type="button" class="btn btn-primary" id="btnVvzSpeichern" data-aktion="vvz.speichern">Speichern</button></div>`);
  const anonym = c.querySelector('#vvzAnonymTab');
  if (anonym) hookAufrufen('renderVvzTabAnonymisierung', anonym, v);
}

// The record in the editor, or null.
function vvzImEditor() {
  return currentEditor && currentEditor.type === 'verarbeitung'
    ? liste(db.verarbeitungen).find((x) => x.id === currentEditor.id) || null : null;
}

function vvzListeAendern(feld, fn) {
  const v = vvzImEditor();
  if (!v) return;
  if (!Array.isArray(v[feld])) v[feld] = [];
  fn(v[feld]);
  dirty = true;
  render();
}


aktionenAnmelden('vvz', {
  neu: () => neueVerarbeitung(),
  ausVorlage: () => hookAufrufen('openVorlagenPicker'),
  word: () => exportVvzReport().catch(exportFehler),
  pdf: () => alsPdf(exportVvzReport).catch(exportFehler),
  oeffnen: (el) => vvzOeffnen(el.dataset.id),
  duplizieren: (el) => duplicateVerarbeitung(el.dataset.dup),
  loeschen(el) {
    const v = liste(db.verarbeitungen).find((x) => x.id === el.dataset.del);
    return v ? vvzLoeschen(v.id, `Verarbeitung "${vvzName(v)}" wirklich löschen?`) : undefined;
  },
  // Only the table is drawn anew: the search field, its caret and the page around it stay.
  filter(el) {
    vvzFilter[el.dataset.filter] = el.value;
    tabelleNeuZeichnen('vvzTabelle', () => vvzTabelle(liste(db.verarbeitungen), vvzGefiltert()));
  },
  tab(el) {
    vvzEditorTab = el.dataset.tab;
    render();
  },
  feld(el) {
    const v = vvzImEditor();
    if (!v) return;
    setPath(v, el.dataset.vk, feldWert(el, { zahlen: true }));
    dirty = true;
  },
  listeWahl(el) {
    const v = vvzImEditor();
    if (v) listeUmschalten(v, el.dataset.liste, el);
  },
  regelWeg: (el) => vvzListeAendern('loeschregel_keys', (l) => l.splice(l.indexOf(el.dataset.regelWeg), 1)),
  avWeg: (el) => vvzListeAendern('av_ids', (l) => l.splice(l.indexOf(el.dataset.avWeg), 1)),
  regelHinzu() {
    const wahl = document.getElementById('vvzRegelWahl').value;
    if (wahl) vvzListeAendern('loeschregel_keys', (l) => l.push(wahl));
  },
  avHinzu() {
    const wahl = document.getElementById('vvzAvWahl').value;
    if (wahl) vvzListeAendern('av_ids', (l) => l.push(wahl));
  },
  dsfaOeffnen() {
    const v = vvzImEditor();
    currentModule = 'dsfa';
    currentEditor = { type: 'dsfa', id: v.dsfa_id };
    render();
  },
  dsfaErstellen: () => hookAufrufen('dsfaAusVerarbeitung', vvzImEditor().id),
  loeschenImEditor: () => vvzLoeschen(vvzImEditor().id, 'Verarbeitung wirklich löschen?'),
  async geprueft() {
    const v = vvzImEditor();
    const f = db.firma || {};
    v['geprüft_am'] = today();
    v['geprüft_von'] = (f.dsb && f.dsb.email) || (f.verantwortlicher && f.verantwortlicher.email) || '';
    await saveDbMitMeldung(`Verarbeitung geprüft: ${vvzName(v)}`);
    render();
  },
  async speichern() {
    await saveDbMitMeldung(`Verarbeitung geändert: ${vvzName(vvzImEditor())}`);
    render();
  },
});
