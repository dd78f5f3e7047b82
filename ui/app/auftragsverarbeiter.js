'use strict';
/* global tabellenKnoepfe, beispielTag, ADV_DRITTLAND_GRUNDLAGEN, ADV_PRUEFPUNKT_GRUPPEN, ADV_PRUEFPUNKTE, ADV_RECHTSGRUNDLAGEN,
   ADV_TOM_ZUSICHERUNGEN_MENU, aktionenAnmelden, alsPdf, avKatalogLabel, bestaetigen,
   currentEditor: writable, currentModule: writable, datumDeutsch, db, dirty: writable,
   entwurfAnlegen, exportAvBericht, exportAvListe, exportFehler, feldWert, formFeld, getSetPath,
   hookAufrufen, hookVorhanden, html, istObjekt, kachel, karte, kiEntwurfTag, liste, listenSeite, listeUmschalten,
   neueId, render, saveDbMitMeldung, setPath, statusTag, suchIndex, tabelle, tabelleNeuZeichnen,
   tabLeiste, today, vorZwoelfMonaten, vvzName, weitereTreffer, zeilenLink */
// Offers: avFilter, avEditorTab, AV_TABS, AV_STATUS, AV_SUCHFELDER, avSuchtreffer, nextAvId,
//   emptyAv, avName, advVerknuepftMitVerarbeitungen, avVerknuepfungenJeAv, avPruefungFaellig,
//   avPruefpunkteStand, avPruefpunkteText, avGefiltert, avOeffnen, neuerAv, avLoeschen,
//   avStatusTag, avTabelle, renderAdv, avKatalogOptionen, avTabGrunddaten, avTabVertrag, avTabTom,
//   avTabDrittland, avTabVerknuepfungen, avTabInhalt, renderAvEditor, avImEditor.
/* ------------------------------------------------------------------ Processors (Art. 28) */

// The register's filter and the editor's tab live while the program runs; neither is stored.
const avFilter = { search: '', status: '' };
let avEditorTab = 'grunddaten';

const AV_TABS = [
  ['grunddaten', 'Grunddaten'], ['vertrag', 'Vertrag & Prüfpunkte'], ['tom', 'TOM-Zusicherungen'],
  ['drittland', 'Drittland & Sub-AVs'], ['verknuepfungen', 'Verknüpfungen VVZ'], ['tia', 'TIA (Drittland) ★'],
];

const AV_STATUS = [['aktiv', 'Aktiv'], ['prueflauf', 'In Prüfung'], ['beendet', 'Beendet']];

const AV_SUCHFELDER = ['name', 'anschrift', 'notiz'];
let avSuchtreffer = suchIndex(AV_SUCHFELDER);

/**
 * The next processor id. Ids still named in records of processing count as taken as well: a
 * processor deleted before ids were kept track of must not hand its links to a newcomer.
 */
function nextAvId() {
  const verknuepft = liste(db.verarbeitungen).flatMap((v) => (Array.isArray(v.av_ids) ? v.av_ids : []));
  return neueId('av', [...liste(db.avs), ...verknuepft.map((id) => ({ id }))]);
}

function emptyAv() {
  return {
    id: nextAvId(), name: '', anschrift: '', kontakt_email: '', kontakt_telefon: '', ust_id: '',
    rechtsgrundlage_key: 'av_28', avv_dokument: '', vertrags_von: '', vertrags_bis: '',
    tom_zusicherungen: [], drittland: false, drittland_laender: '', drittland_grundlage_key: '',
    sub_avs: [], pruefpunkte: {}, pruefdatum: '', pruefer: '', pruefrechte: '',
    meldepflicht_frist_h: 72, tom_nachweis_ref: '', status: 'aktiv', notiz: '', erstellt_am: today(),
  };
}

function avName(a) {
  return String(a.name || '').trim() || a.id;
}

/** The records of processing that name the processor in their `av_ids`, in list order. */
function advVerknuepftMitVerarbeitungen(avId) {
  return liste(db.verarbeitungen).filter((v) => Array.isArray(v.av_ids) && v.av_ids.includes(avId));
}

// How many records link each processor id; counted once per drawing of the register.
function avVerknuepfungenJeAv() {
  const anzahl = new Map();
  for (const v of liste(db.verarbeitungen)) {
    for (const id of new Set(Array.isArray(v.av_ids) ? v.av_ids : [])) anzahl.set(id, (anzahl.get(id) || 0) + 1);
  }
  return anzahl;
}

/** Due for review: never checked, or last checked before the day twelve months ago. */
function avPruefungFaellig(a, jetzt = new Date()) {
  return !a.pruefdatum || String(a.pruefdatum) < vorZwoelfMonaten(jetzt);
}

function avPruefpunkteStand(a) {
  const punkte = istObjekt(a.pruefpunkte) ? a.pruefpunkte : {};
  let erfuellt = 0;
  let na = 0;
  for (const { key } of ADV_PRUEFPUNKTE) {
    if (punkte[key] === 'ok') erfuellt += 1;
    else if (punkte[key] === 'na') na += 1;
  }
  const anwendbar = ADV_PRUEFPUNKTE.length - na;
  return { erfuellt, na, anwendbar, prozent: anwendbar ? Math.round((erfuellt / anwendbar) * 100) : 0 };
}

/** The check points' pill: "55% erfüllt (11/20, 2 n.a.)". */
function avPruefpunkteText(a) {
  const s = avPruefpunkteStand(a);
  return `${s.prozent}% erfüllt (${s.erfuellt}/${s.anwendbar}${s.na ? `, ${s.na} n.a.` : ''})`;
}

function avGefiltert(filter = avFilter) {
  const suche = String(filter.search || '').toLowerCase();
  return liste(db.avs).filter((a) => (!filter.status || a.status === filter.status) && (!suche || avSuchtreffer(a, suche)));
}

function avOeffnen(id) {
  avEditorTab = 'grunddaten';
  currentModule = 'adv';
  currentEditor = { type: 'av', id };
  render();
}

function neuerAv() {
  const a = emptyAv();
  if (!Array.isArray(db.avs)) db.avs = [];
  entwurfAnlegen(db.avs, a, `AV angelegt: ${a.id}`);
  avOeffnen(a.id);
}

async function avLoeschen(id, frage) {
  const a = liste(db.avs).find((x) => x.id === id);
  if (!a || !(await bestaetigen(frage, 'Löschen', { titel: 'Auftragsverarbeiter löschen' }))) return;
  db.avs.splice(db.avs.indexOf(a), 1);
  // The id stays in the records' av_ids; the records editor shows only ids that still resolve.
  await saveDbMitMeldung(`AV gelöscht: ${avName(a)}`);
  currentEditor = null;
  render();
}

function avStatusTag(status) {
  if (!status) return statusTag('ohne Status');
  return statusTag(status, status === 'aktiv' ? 'green' : status === 'beendet' ? '' : 'orange');
}

function avTabelle(alle, treffer) {
  if (alle.length === 0) {
    return html`<div class="empty"><h4>Noch kein AV erfasst</h4><p class="note">Legen Sie Ihre AV-Verträge an: Steuerberater, Payroll, Cloud-Hosting, IT-Dienstleister, Marketing-Tools.</p></div>`;
  }
  if (treffer.length === 0) {
    return html`<div class="empty"><h4>Kein Treffer im Filter</h4><p class="note">Filter anpassen oder neuen AV anlegen.</p></div>`;
  }
  const verknuepft = avVerknuepfungenJeAv();
  const zeilen = listenSeite('avWeitere', treffer).map((a) => {
    const zusicherungen = Array.isArray(a.tom_zusicherungen) ? a.tom_zusicherungen.length : 0;
    const vvz = verknuepft.get(a.id) || 0;
    return html`<tr class="clickable" data-id="${a.id}" data-aktion="adv.oeffnen">
      <td class="mono">${a.id}</td>
      <td>${zeilenLink(String(a.name || '').trim() || '(ohne Name)', 'adv.oeffnen', { id: a.id })}${beispielTag(a)}${a.anschrift && html`<div class="note">${a.anschrift}</div>`}</td>
      <td>${datumDeutsch(a.vertrags_von) || '—'}${a.vertrags_bis && ` bis ${datumDeutsch(a.vertrags_bis)}`}</td>
      <td>${a.drittland ? statusTag(`Ja (${a.drittland_laender || '—'})`, 'orange') : 'Nein'}</td>
      <td>${zusicherungen ? statusTag(`${zusicherungen} TOM`, 'green') : '—'}</td>
      <td>${vvz ? statusTag(`${vvz} VVZ`, 'green') : '—'}</td>
      <td>${datumDeutsch(a.pruefdatum) || '—'}</td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" title="Löschen" data-del="${a.id}" data-aktion="adv.loeschen">✕</button></td></tr>`;
  });
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>ID</th><th>Name</th><th>Vertrag</th><th>Drittland</th><th>Zusicherungen</th><th>Verkn.</th><th>Prüfdatum</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>
    ${weitereTreffer('avWeitere', treffer.length)}`;
}

function renderAdv(c) {
  avSuchtreffer = suchIndex(AV_SUCHFELDER);
  const alle = liste(db.avs);
  const firma = db.firma && String(db.firma.name || '').trim() ? db.firma.name : '(Firma nicht gesetzt)';
  const drittland = alle.filter((a) => a.drittland === true).length;
  const faellig = alle.filter((a) => avPruefungFaellig(a)).length;
  const mitAv = liste(db.verarbeitungen).filter((v) => Array.isArray(v.av_ids) && v.av_ids.length > 0).length;
  const leerSperre = alle.length === 0 ? ' disabled' : '';
  const kopf = html`<div class="row">
    <button type="button" class="btn btn-primary" id="btnNeuerAv" data-aktion="adv.neu">Neuer AV</button>
    <button type="button" class="btn" id="btnAvDocx" data-aktion="adv.word"${leerSperre}>📄 Word (DOCX)</button>
    <button type="button" class="btn" id="btnAvPdf" data-aktion="adv.pdf"${leerSperre}>📕 PDF</button>
    ${tabellenKnoepfe('avs', 'btnAv', { aus: alle.length === 0 })}</div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Auftragsverarbeiter (AV, Art. 28 DSGVO)</h2>
    <p>Übersicht über alle vertraglichen Auftragsverarbeiter der Firma <b>${firma}</b>. Jeder AV ist per Vertrag verpflichtet, TOMs zuzusichern; die Kette der Sub-AVs muss dokumentiert sein.</p></div>
    <div class="tiles">
      ${kachel({ titel: 'AV-Verträge', wert: alle.length, unter: 'gesamt', klasse: alle.length > 0 ? 'val-ok' : 'val-warn', immer: true })}
      ${kachel({ titel: 'Drittland', wert: drittland, unter: 'Datenexport außerhalb EU/EWR', klasse: 'val-warn' })}
      ${kachel({ titel: 'Prüfung fällig', wert: faellig, unter: '> 12 Monate nicht geprüft', klasse: 'val-warn' })}
      ${kachel({ titel: 'VVZ-Verknüpfungen', wert: mitAv, unter: 'Verarbeitungen mit AV' })}</div>
    ${karte(`AV-Register (${alle.length})`, html`<div class="filter-row">
      ${formFeld({ label: 'Suche (Name, Anschrift, Notiz)', wert: avFilter.search, id: 'avSuche', eingabe: 'adv.filter', attr: 'data-filter', pfad: 'search' })}
      ${formFeld({ label: 'Status', wert: avFilter.status, optionen: [['', '— alle —'], ...AV_STATUS], id: 'avStatus', eingabe: 'adv.filter', attr: 'data-filter', pfad: 'status' })}
      </div><div id="avTabelle">${avTabelle(alle, avGefiltert())}</div>`, { kopf })}`);
}

/* ------------------------------------------------------------------ The editor */

// The options of a catalogue; a stored key the catalogue lacks stays selectable as itself.
function avKatalogOptionen(katalog, leerText) {
  const optionen = katalog.map((e) => [e.key, e.label]);
  return leerText ? [['', leerText], ...optionen] : optionen;
}

function avTabGrunddaten(a, k) {
  return karte(html`Firmenangaben Auftragsverarbeiter <span id="kiaAnkerAv"></span>`, html`<div class="form-grid">
    ${k('Name / Firma des AV *', 'name')}${k('Anschrift', 'anschrift')}${k('USt-IdNr.', 'ust_id')}
    ${k('Kontakt-E-Mail', 'kontakt_email', { typ: 'email' })}${k('Telefon', 'kontakt_telefon', { typ: 'tel' })}
    ${k('Status', 'status', { optionen: AV_STATUS })}
    </div>${k('Rechtsgrundlage der Datenweitergabe', 'rechtsgrundlage_key', { optionen: avKatalogOptionen(ADV_RECHTSGRUNDLAGEN) })}
    ${k('Interne Notiz', 'notiz', { zeilen: 6 })}`);
}

function avTabVertrag(a, k) {
  const ablage = hookVorhanden('ablageOeffnen');
  const punkte = istObjekt(a.pruefpunkte) ? a.pruefpunkte : {};
  const gruppen = [...new Set(ADV_PRUEFPUNKTE.map((pp) => pp.kategorie))];
  const auswahl = [['', '— offen —'], ['ok', 'OK'], ['nicht_ok', 'Nicht OK'], ['na', 'n.a.']];
  return html`${karte('Vertragsdaten', html`<div class="form-grid">
      ${k('Vertragsbeginn', 'vertrags_von', { typ: 'date' })}${k('Vertragsende (leer = unbefristet)', 'vertrags_bis', { typ: 'date' })}
      ${k('Meldepflicht Vorfall (Stunden)', 'meldepflicht_frist_h', { typ: 'number', min: 1, max: 168 })}
      ${k('Prüfdatum', 'pruefdatum', { typ: 'date' })}${k('Prüfer', 'pruefer', { placeholder: 'Name / Email' })}
      ${k('TOM-Nachweis-Referenz', 'tom_nachweis_ref')}</div>
      ${k('Prüfrechte / Audit-Regelung', 'pruefrechte', { zeilen: 2 })}
      ${k('Unterzeichneter AVV — Dateiname in der Ablage', 'avv_dokument', { hinweis: 'Legen Sie den unterzeichneten Vertrag in den Ordner dokumente neben Ihrer Datenbank und tragen Sie hier den Dateinamen ein.' })}
      <button type="button" class="btn btn-small" id="btnAvAblage" data-aktion="adv.ablage"${ablage ? '' : ' disabled title="Die Dateiablage folgt in Kürze."'}>Ablage öffnen</button>`)}
    ${karte('Prüfpunkte nach Art. 28 DSGVO', html`<p><span class="pill" id="avPruefpunktePill">${avPruefpunkteText(a)}</span></p>
      <p class="note">Für jeden Punkt: OK wenn vertraglich geregelt, Nicht OK wenn fehlt, n.a. wenn nicht anwendbar.</p>
      ${gruppen.map((gruppe) => html`<h4 class="check-group">${ADV_PRUEFPUNKT_GRUPPEN[gruppe] || gruppe}</h4>
        ${ADV_PRUEFPUNKTE.filter((pp) => pp.kategorie === gruppe).map((pp) => html`<div class="check-point">
          <div><div>${pp.text}</div><div class="note">${pp.rechtsbezug}</div></div>
          ${formFeld({ label: '', beschriftung: `Stand: ${pp.text}`, attr: 'data-ak', pfad: `pruefpunkte.${pp.key}`, eingabe: 'adv.feld', wert: punkte[pp.key] || '', optionen: auswahl })}</div>`)}`)}`)}`;
}

function avTabTom(a) {
  const gewaehlt = Array.isArray(a.tom_zusicherungen) ? a.tom_zusicherungen : [];
  // Keys the menu does not hold are shown as themselves, so that they can be seen and removed.
  const fremde = gewaehlt.filter((key) => !ADV_TOM_ZUSICHERUNGEN_MENU.some((e) => e.key === key)).map((key) => ({ key, label: key }));
  const chips = [...ADV_TOM_ZUSICHERUNGEN_MENU, ...fremde].map(({ key, label }) => html`<label class="chip${gewaehlt.includes(key) ? ' on' : ''}"><input type="checkbox" data-ak="tom_zusicherungen" data-eingabe="adv.zusicherung" value="${key}"${gewaehlt.includes(key) ? ' checked' : ''}><span>${label}</span></label>`);
  return karte('Vertraglich zugesicherte TOM', html`<p>Welche technisch-organisatorischen Maßnahmen sichert der AV vertraglich zu?</p><div class="chips">${chips}</div>`);
}

function avTabDrittland(a, k) {
  const subs = Array.isArray(a.sub_avs) ? a.sub_avs : [];
  const feld = (i, name, placeholder) => formFeld({ label: '', attr: 'data-ak', pfad: `sub_avs.${i}.${name}`, eingabe: 'adv.feld', wert: istObjekt(subs[i]) ? subs[i][name] : '', placeholder });
  const tabelle = subs.length === 0 ? html`<p class="note">Noch keine Sub-AVs eingetragen.</p>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Name</th><th>Land</th><th>Tätigkeit</th><th></th></tr></thead><tbody>
      ${subs.map((_, i) => html`<tr><td>${feld(i, 'name', 'Firmenname')}</td><td>${feld(i, 'land', 'Land')}</td><td>${feld(i, 'taetigkeit', 'z.B. Cloud-Hosting')}</td>
        <td class="actions"><button type="button" class="btn btn-small btn-danger" title="Entfernen" data-index="${i}" data-aktion="adv.subWeg">✕</button></td></tr>`)}</tbody></table></div>`;
  return html`${karte('Drittland-Transfer (Kapitel V DSGVO)', html`${k('Datenübermittlung an Empfänger in Drittländern (außerhalb EU/EWR)', 'drittland', { typ: 'checkbox' })}
      <div class="form-grid">${k('Betroffene Drittländer', 'drittland_laender')}
      ${k('Rechtsgrundlage Drittland-Transfer', 'drittland_grundlage_key', { optionen: avKatalogOptionen(ADV_DRITTLAND_GRUNDLAGEN, '— bitte wählen —') })}</div>`)}
    ${karte('Sub-Auftragsverarbeiter (UAV-Kette)', html`<p class="note">Nach Art. 28 Abs. 2 sind Sub-AVs nur mit Genehmigung des Auftraggebers zulässig. Dokumentieren Sie die vom AV eingesetzten Unterauftragnehmer.</p>${tabelle}`,
    { kopf: html`<button type="button" class="btn" id="btnSubAvNeu" data-aktion="adv.subNeu">+ Sub-AV hinzufügen</button>` })}`;
}

function avTabVerknuepfungen(a) {
  const verknuepft = advVerknuepftMitVerarbeitungen(a.id);
  const zweck = (v) => {
    const text = String(v.zweck || '');
    return text.length > 80 ? `${text.slice(0, 80)}…` : text;
  };
  const eintraege = verknuepft.length === 0
    ? html`<p class="note">Aktuell noch nicht in einer Verarbeitung als AV eingetragen. Sie können AVs auch im Verarbeitungsverzeichnis (Modul 4) im Reiter „Löschfrist & TOMs“ einer Verarbeitung zuordnen.</p>`
    : verknuepft.map((v) => html`<div class="list-row"><div><b>${vvzName(v)}</b><div class="note mono">${v.id}</div>
      ${v.zweck && html`<div class="note">${zweck(v)}</div>`}</div>${statusTag(v.status || '—', v.status === 'aktiv' ? 'green' : 'orange')}</div>`);
  const frei = liste(db.verarbeitungen).filter((v) => !(Array.isArray(v.av_ids) && v.av_ids.includes(a.id)))
    .map((v) => [v.id, vvzName(v)]);
  return html`${karte(`Diese AV wird genutzt in ${verknuepft.length} Verarbeitung(en)`, eintraege)}
    ${karte('Verknüpfung hinzufügen', html`<p class="note">Wählen Sie eine Verarbeitung aus, in der dieser AV die Daten verarbeitet:</p>
      <div class="row">${formFeld({ label: '', beschriftung: 'Verarbeitung zum Verknüpfen', wert: '', optionen: [['', '— Verarbeitung wählen —'], ...frei], id: 'avVvzWahl' })}
      <button type="button" class="btn" id="btnAvVerknuepfen" data-aktion="adv.verknuepfen">Verknüpfen</button></div>`)}`;
}

function avTabInhalt(a) {
  const k = (label, pfad, opt = {}) => formFeld({ label, attr: 'data-ak', pfad, eingabe: 'adv.feld', wert: getSetPath(a, pfad), ...opt });
  switch (avEditorTab) {
    case 'vertrag': return avTabVertrag(a, k);
    case 'tom': return avTabTom(a);
    case 'drittland': return avTabDrittland(a, k);
    case 'verknuepfungen': return avTabVerknuepfungen(a);
    case 'tia':
      return hookVorhanden('renderAvTabTia')
        ? html`<div id="avTiaTab"></div>`
        : karte('Transfer-Folgenabschätzung (TIA)', html`<p class="note">Die Transfer-Folgenabschätzung für Drittland-Übermittlungen folgt in Kürze.</p>`);
    default: return avTabGrunddaten(a, k);
  }
}

function renderAvEditor(c, id) {
  const a = liste(db.avs).find((x) => x.id === id);
  if (!a) {
    c.innerHTML = String(html`<div class="card"><p>AV nicht gefunden.</p><button type="button" class="btn" id="btnAvZurueck" data-aktion="adv.schliessen">Zurück</button></div>`);
    return;
  }
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" id="btnAvListe" data-aktion="adv.schliessen">← Zurück zur Liste</button>
    <div><h2>${String(a.name || '').trim() || '(neuer AV)'} ${avStatusTag(a.status)}${kiEntwurfTag(a)}${beispielTag(a)}</h2>
    <div class="note mono">${a.id}${a.rechtsgrundlage_key && ` · ${avKatalogLabel(ADV_RECHTSGRUNDLAGEN, a.rechtsgrundlage_key)}`}</div></div></div>
    ${tabLeiste(AV_TABS, avEditorTab, 'adv.tab')}${avTabInhalt(a)}
    <div class="form-footer"><button type="button" class="btn btn-danger" id="btnAvLoeschen" data-aktion="adv.loeschenImEditor">AV löschen</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnAvGeprueft" data-aktion="adv.geprueft">Als geprüft markieren</button>
    <button type="button" class="btn" id="btnAvBericht" data-aktion="adv.bericht">AV-Bericht (docx)</button>
    <button type="button" class="btn" id="btnAvBerichtPdf" data-aktion="adv.berichtPdf">AV-Bericht (PDF)</button>
    <button type="button" class="btn btn-primary" id="btnAvSpeichern" data-aktion="adv.speichern">Speichern</button></div>`);
  const tia = c.querySelector('#avTiaTab');
  if (tia) hookAufrufen('renderAvTabTia', tia, a);
}

// The record in the editor, or null.
function avImEditor() {
  return currentEditor && currentEditor.type === 'av' ? liste(db.avs).find((x) => x.id === currentEditor.id) || null : null;
}


aktionenAnmelden('adv', {
  neu: () => neuerAv(),
  word: () => exportAvListe().catch(exportFehler),
  pdf: () => alsPdf(exportAvListe).catch(exportFehler),
  oeffnen: (el) => avOeffnen(el.dataset.id),
  loeschen(el) {
    const a = liste(db.avs).find((x) => x.id === el.dataset.del);
    return a ? avLoeschen(a.id, `AV "${avName(a)}" wirklich löschen? Verknüpfungen in Verarbeitungen bleiben als IDs bestehen, werden aber leer angezeigt.`) : undefined;
  },
  // Only the table is drawn anew: the search field, its caret and the page around it stay.
  filter(el) {
    avFilter[el.dataset.filter] = el.value;
    tabelleNeuZeichnen('avTabelle', () => avTabelle(liste(db.avs), avGefiltert()));
  },
  schliessen() {
    currentEditor = null;
    render();
  },
  tab(el) {
    avEditorTab = el.dataset.tab;
    render();
  },
  feld(el) {
    const a = avImEditor();
    if (!a) return;
    setPath(a, el.dataset.ak, feldWert(el, { zahlen: true }));
    dirty = true;
  },
  zusicherung(el) {
    const a = avImEditor();
    if (a) listeUmschalten(a, 'tom_zusicherungen', el);
  },
  subNeu() {
    const a = avImEditor();
    if (!Array.isArray(a.sub_avs)) a.sub_avs = [];
    a.sub_avs.push({ name: '', land: '', taetigkeit: '' });
    dirty = true;
    render();
  },
  subWeg(el) {
    const a = avImEditor();
    if (Array.isArray(a.sub_avs)) a.sub_avs.splice(Number(el.dataset.index), 1);
    dirty = true;
    render();
  },
  async verknuepfen() {
    const a = avImEditor();
    const wahl = document.getElementById('avVvzWahl');
    const v = wahl && liste(db.verarbeitungen).find((x) => x.id === wahl.value);
    if (!a || !v) return;
    if (!Array.isArray(v.av_ids)) v.av_ids = [];
    if (!v.av_ids.includes(a.id)) v.av_ids.push(a.id);
    await saveDbMitMeldung(`AV ${a.id} verknüpft mit Verarbeitung ${v.id}`);
    render();
  },
  ablage: () => hookAufrufen('ablageOeffnen'),
  loeschenImEditor: () => avLoeschen(avImEditor().id, 'AV wirklich löschen?'),
  async geprueft() {
    const a = avImEditor();
    const f = db.firma || {};
    a.pruefdatum = today();
    a.pruefer = (f.dsb && f.dsb.email) || (f.verantwortlicher && f.verantwortlicher.email) || '';
    await saveDbMitMeldung(`AV geprüft: ${avName(a)}`);
    render();
  },
  bericht: () => exportAvBericht(avImEditor()).catch(exportFehler),
  berichtPdf: () => alsPdf(() => exportAvBericht(avImEditor())).catch(exportFehler),
  async speichern() {
    await saveDbMitMeldung(`AV geändert: ${avName(avImEditor())}`);
    render();
  },
});
