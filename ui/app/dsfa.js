'use strict';
/* global aktionenAnmelden, alsPdf, bestaetigen, currentEditor: writable, currentModule: writable,
   datumDeutsch, db, dirty: writable, DSFA_AMPEL, DSFA_STATUS, entwurfAnlegen, exportDsfaReport,
   exportFehler, feldWert, formFeld, getSetPath, html, istObjekt, karte, kiEntwurfTag, liste, MASSNAHMEN_KATALOG,
   neueId, render, saveDbMitMeldung, schrittLeiste, SCHWELLW_KRITERIEN, setPath, statusTag, toast,
   today, vvzName, zeilenLink */
// Offers: DSFA_SCHRITTE, dsfaIdQuellen, nextDsfaId, dsfaZeitId, dsfaErsteller, leereDsfa,
//   dsfaOeffnen, neueDsfa, dsfaAusVerarbeitung, dsfaLoeschen, dsfaStatusTag, dsfaVerarbeitungName,
//   renderDsfaList, dsfaSchritt, dsfaImEditor, dsfaFeld, DSFA_STATUS_OPTIONEN, renderDsfaEditor,
//   renderDsfaStep1, dsfaSchwellwert, dsfaTreffer, dsfaPflichtErgebnis, renderDsfaStep2,
//   renderDsfaStep3, renderDsfaStep4, ampelFuer, ampelClassFor, ampelText, dsfaZahl, dsfaScoreBox,
//   dsfaMatrix, renderDsfaStep5, renderDsfaStep6, dsfaKriterium, dsfaRisiko, dsfaGeaendert.
/* ------------------------------------------------------------------ Impact assessments */

const DSFA_SCHRITTE = ['Grunddaten', 'Schwellwertanalyse', 'Systematische Beschreibung', 'Notwendigkeit & Verhältnismäßigkeit', 'Risiko-Analyse (5×5)', 'Maßnahmen & Freigabe'];

// Every id an assessment has had that something may still point at: the assessments and the
// links of the records of processing (a deleted assessment's id stays in its record).
function dsfaIdQuellen() {
  return [...liste(db.dsfa), ...liste(db.verarbeitungen).map((v) => ({ id: v.dsfa_id }))];
}

/** The next "dsfa-NNNN": above every number used so far, also by ids made from a time. */
function nextDsfaId() {
  return neueId('dsfa', dsfaIdQuellen());
}

/**
 * An id from the current time for an assessment made from a record; when that number is not
 * above every one handed out already, the next free number instead.
 */
function dsfaZeitId() {
  const zeit = Date.now();
  const id = nextDsfaId();
  if (zeit <= Number(id.slice('dsfa-'.length))) return id;
  db.meta.id_hoechststand.dsfa = zeit;
  return `dsfa-${zeit}`;
}

function dsfaErsteller() {
  const dsb = db.firma && istObjekt(db.firma.dsb) ? db.firma.dsb : {};
  return typeof dsb.email === 'string' ? dsb.email : '';
}

function leereDsfa(id, verarbeitung) {
  return {
    id, verarbeitung_id: verarbeitung ? verarbeitung.id : null,
    titel: verarbeitung ? `DSFA: ${vvzName(verarbeitung)}` : 'Neue DSFA',
    status: 'entwurf', wizard_step: 1, schwellwert: { kriterien: [], ergebnis: '' },
    beschreibung: { zweck: '', datenfluss: '', betroffene: '', daten: '', empfaenger: '', speicherdauer: '' },
    notwendigkeit: { rechtsgrundlage: '', zweckbindung: '', minimierung: '', transparenz: '', betroffenenrechte: '' },
    risiken: [], massnahmen: [], freigabe: { pruefer_dsb: { name: '', am: '' }, pruefer_gf: { name: '', am: '' } },
    erstellt_am: today(), erstellt_von: dsfaErsteller(),
  };
}

function dsfaOeffnen(id) {
  currentModule = 'dsfa';
  currentEditor = { type: 'dsfa', id };
  render();
}

function neueDsfa() {
  if (!Array.isArray(db.dsfa)) db.dsfa = [];
  const d = leereDsfa(nextDsfaId(), null);
  entwurfAnlegen(db.dsfa, d, `DSFA angelegt: ${d.id}`);
  dsfaOeffnen(d.id);
}

/** The skeleton of an assessment for a record of processing, linked both ways, saved and opened. */
async function dsfaAusVerarbeitung(vvzId) {
  const v = liste(db.verarbeitungen).find((x) => x.id === vvzId);
  if (!v) {
    toast('Verarbeitung nicht gefunden.', true);
    return;
  }
  if (!Array.isArray(db.dsfa)) db.dsfa = [];
  const d = leereDsfa(dsfaZeitId(), v);
  db.dsfa.push(d);
  v.dsfa_id = d.id;
  await saveDbMitMeldung(`DSFA-Skelett erstellt aus Verarbeitung ${v.id}`);
  dsfaOeffnen(d.id);
}

// The record of processing keeps its dsfa_id: the id is never handed out again.
async function dsfaLoeschen(id) {
  const d = liste(db.dsfa).find((x) => x.id === id);
  if (!d || !(await bestaetigen('DSFA wirklich löschen?', 'Löschen', { titel: 'DSFA löschen' }))) return;
  db.dsfa.splice(db.dsfa.indexOf(d), 1);
  await saveDbMitMeldung('DSFA gelöscht');
  render();
}

function dsfaStatusTag(status) {
  const s = DSFA_STATUS.find((x) => x.key === status);
  return s ? statusTag(s.label, s.klasse) : statusTag(status || '—');
}

function dsfaVerarbeitungName(d) {
  const v = d.verarbeitung_id ? liste(db.verarbeitungen).find((x) => x.id === d.verarbeitung_id) : null;
  return v ? vvzName(v) : '';
}

function renderDsfaList(c) {
  const alle = liste(db.dsfa);
  const zeilen = alle.map((d) => {
    const name = dsfaVerarbeitungName(d);
    return html`<tr class="clickable" data-id="${d.id}" data-aktion="dsfa.oeffnen"><td>${zeilenLink(d.titel || d.id, 'dsfa.oeffnen', { id: d.id })}
      <div class="note">${name && html`${name} · `}${datumDeutsch(d.erstellt_am) || '—'} ${dsfaStatusTag(d.status)}</div></td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" data-del="${d.id}" data-aktion="dsfa.loeschen">Löschen</button></td></tr>`;
  });
  const inhalt = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine DSFA vorhanden</h4><p class="note">Starten Sie mit „Neue DSFA“ oder direkt aus einer Verarbeitung im Tab „DSFA-Bezug“.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><tbody>${zeilen}</tbody></table></div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Datenschutz-Folgenabschätzung (DSFA)</h2>
    <p>Geführtes 6-Schritt-Assessment nach Art. 35 DSGVO. Ergebnis: unterschriftsfertige docx-Vorlage im Kalvera-Design.</p></div>
    ${karte(`Alle DSFAs (${alle.length})`, inhalt, { kopf: html`<button type="button" class="btn btn-primary" id="btnNeueDsfa" data-aktion="dsfa.neu">Neue DSFA</button>` })}`);
}

function dsfaSchritt(d) {
  const n = parseInt(d.wizard_step, 10);
  return n >= 1 && n <= 6 ? n : 1;
}

function dsfaImEditor() {
  return currentEditor && currentEditor.type === 'dsfa' ? liste(db.dsfa).find((x) => x.id === currentEditor.id) || null : null;
}

// A field of the assessment at a dotted path; every input writes it back as text.
function dsfaFeld(d, label, pfad, opt = {}) {
  return formFeld({ label, attr: 'data-dk', pfad, eingabe: 'dsfa.feld', wert: getSetPath(d, pfad), ...opt });
}

const DSFA_STATUS_OPTIONEN = DSFA_STATUS.map((s) => [s.key, s.label]);

function renderDsfaEditor(c, id) {
  const d = liste(db.dsfa).find((x) => x.id === id);
  if (!d) {
    c.innerHTML = String(html`<div class="card"><p>DSFA nicht gefunden.</p><button type="button" class="btn" data-aktion="dsfa.schliessen">Zurück</button></div>`);
    return;
  }
  const schritt = dsfaSchritt(d);
  const schritte = [renderDsfaStep1, renderDsfaStep2, renderDsfaStep3, renderDsfaStep4, renderDsfaStep5, renderDsfaStep6];
  const export_ = html`<button type="button" class="btn btn-primary" id="btnDsfaDocx" data-aktion="dsfa.word">📄 Word (DOCX)</button>
    <button type="button" class="btn" id="btnDsfaPdf" data-aktion="dsfa.pdf">📕 PDF</button>`;
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" data-aktion="dsfa.schliessen">← Zurück zur Liste</button>
    <div><h2>${d.titel || '(neue DSFA)'} ${dsfaStatusTag(d.status)}${kiEntwurfTag(d)}</h2><div class="note mono">${d.id}</div></div></div>
    ${schrittLeiste(DSFA_SCHRITTE, schritt, 'dsfa.schritt', { erledigt: ' ✓' })}
    ${schritte[schritt - 1](d)}
    <div class="form-footer"><button type="button" class="btn" data-schritt="${schritt - 1}" data-aktion="dsfa.schritt"${schritt === 1 ? ' disabled' : ''}>← Zurück</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnDsfaSpeichern" data-aktion="dsfa.speichern">Speichern</button>
    ${schritt < 6 ? html`<button type="button" class="btn btn-primary" data-schritt="${schritt + 1}" data-aktion="dsfa.schritt">Weiter →</button>` : export_}</div>`);
}

function renderDsfaStep1(d) {
  const verarbeitungen = liste(db.verarbeitungen).map((v) => [v.id, vvzName(v)]);
  const titel = html`Grunddaten der DSFA <span id="kiaAnkerDsfa"></span>`;
  return karte(titel, html`<div class="form-grid">${dsfaFeld(d, 'Titel', 'titel')}
    ${formFeld({ label: 'Verknüpfte Verarbeitung', id: 'dsfaVerarbeitung', eingabe: 'dsfa.verknuepfen', wert: d.verarbeitung_id || '', optionen: [['', '— keine —'], ...verarbeitungen] })}
    ${dsfaFeld(d, 'Status', 'status', { optionen: DSFA_STATUS_OPTIONEN })}${dsfaFeld(d, 'Erstellt am', 'erstellt_am', { typ: 'date' })}
    ${dsfaFeld(d, 'Erstellt von', 'erstellt_von')}</div>`);
}

/** The threshold analysis of an assessment; a missing or malformed one becomes the empty shape. */
function dsfaSchwellwert(d) {
  if (!istObjekt(d.schwellwert)) d.schwellwert = { kriterien: [], ergebnis: '' };
  if (!Array.isArray(d.schwellwert.kriterien)) d.schwellwert.kriterien = [];
  d.schwellwert.kriterien = d.schwellwert.kriterien.filter(istObjekt);
  return d.schwellwert;
}

function dsfaTreffer(kriterien) {
  return kriterien.filter((k) => k.trifft_zu === true);
}

/** "pflicht" when two or more criteria apply, or the sensitive-data or the scoring one; else "keine". */
function dsfaPflichtErgebnis(kriterien) {
  const treffer = dsfaTreffer(kriterien);
  return treffer.length >= 2 || treffer.some((k) => k.key === 'sens_data' || k.key === 'bewertung') ? 'pflicht' : 'keine';
}

function renderDsfaStep2(d) {
  const sw = dsfaSchwellwert(d);
  const eintrag = (key) => sw.kriterien.find((k) => k.key === key) || {};
  const treffer = dsfaTreffer(sw.kriterien).length;
  const pflicht = dsfaPflichtErgebnis(sw.kriterien) === 'pflicht';
  return karte('Schwellwertanalyse', html`<p class="note">Wenn zwei oder mehr Kriterien zutreffen — oder wenn Art. 35 Abs. 3 lit. a oder b (sensible Daten, systematische Bewertung) getroffen ist — ist die DSFA i.d.R. Pflicht (DSK-Positionspapier).</p>
    ${SCHWELLW_KRITERIEN.map((k) => {
    const e = eintrag(k.key);
    return html`<div class="dsfa-kriterium"><label class="check-row"><input type="checkbox" data-kriterium="${k.key}" data-eingabe="dsfa.kriterium"${e.trifft_zu === true ? ' checked' : ''}>
      <span>${k.text} <span class="note">(${k.art})</span></span></label>
      <input type="text" data-kriterium-note="${k.key}" data-eingabe="dsfa.kriteriumNote" value="${typeof e.note === 'string' ? e.note : ''}" placeholder="Bemerkung"></div>`;
  })}
    <div class="dsfa-ergebnis ${pflicht ? 'pflicht' : 'keine'}" id="dsfaErgebnis">${pflicht ? 'DSFA-Pflicht erkannt' : 'Keine DSFA-Pflicht auf Basis dieser Kriterien'} — ${treffer} von 9 Kriterien treffen zu.</div>`);
}

function renderDsfaStep3(d) {
  const f = (label, pfad) => dsfaFeld(d, label, pfad, { zeilen: 3 });
  return karte('Systematische Beschreibung der Verarbeitung', html`${f('Zwecke', 'beschreibung.zweck')}${f('Datenflüsse (Text oder Skizze-Beschreibung)', 'beschreibung.datenfluss')}
    ${f('Betroffene Personen', 'beschreibung.betroffene')}${f('Verarbeitete Daten', 'beschreibung.daten')}${f('Empfänger', 'beschreibung.empfaenger')}${f('Speicherdauer', 'beschreibung.speicherdauer')}`);
}

function renderDsfaStep4(d) {
  const f = (label, pfad) => dsfaFeld(d, label, pfad, { zeilen: 3 });
  return karte('Notwendigkeit & Verhältnismäßigkeit', html`${f('Rechtsgrundlage', 'notwendigkeit.rechtsgrundlage')}${f('Zweckbindung', 'notwendigkeit.zweckbindung')}
    ${f('Datenminimierung', 'notwendigkeit.minimierung')}${f('Transparenz (Art. 13/14)', 'notwendigkeit.transparenz')}${f('Betroffenenrechte (Art. 15-22)', 'notwendigkeit.betroffenenrechte')}`);
}

// The band of a score by its upper bounds, so that values typed outside 1..5 still get one.
function ampelFuer(score) {
  const n = Number(score) || 0;
  return DSFA_AMPEL.find((a) => n <= a.bis);
}

function ampelClassFor(score) {
  return ampelFuer(score).klasse;
}

function ampelText(score) {
  return ampelFuer(score).text;
}

function dsfaZahl(wert) {
  const n = parseInt(wert, 10);
  return Number.isFinite(n) ? n : 0;
}

function dsfaScoreBox(w, s) {
  const score = dsfaZahl(w) * dsfaZahl(s);
  return html`<span class="dsfa-score ${ampelClassFor(score)}">${score === 0 ? '-' : score}</span>`;
}

function dsfaMatrix() {
  const zellen = [];
  for (let s = 5; s >= 1; s--) {
    for (let w = 1; w <= 5; w++) zellen.push(html`<div class="dsfa-zelle ${ampelClassFor(w * s)}" title="W=${w} S=${s}">${w * s}</div>`);
  }
  return karte('Risiko-Matrix 5×5', html`<div class="dsfa-matrix" id="dsfaMatrix">${zellen}</div>
    <p class="note">Score = Eintrittswahrscheinlichkeit (W) × Schadenshöhe (S). Ampel: 1-4 gering, 5-9 mittel, 10-14 hoch, 15-25 sehr hoch.</p>
    <div class="dsfa-legende">${[[1, '1-4 gering'], [5, '5-9 mittel'], [10, '10-14 hoch'], [15, '15-25 sehr hoch']].map(([score, text]) => html`<span class="${ampelClassFor(score)}">${text}</span>`)}</div>`);
}

function renderDsfaStep5(d) {
  const risiken = Array.isArray(d.risiken) ? d.risiken.filter(istObjekt) : [];
  const zahl = (r, label, feld) => html`<label class="field">${label}<input type="number" min="1" max="5" data-risiko="${r.id}" data-risiko-feld="${feld}" data-eingabe="dsfa.risikoZahl" value="${dsfaZahl(r[feld])}"></label>`;
  const zeilen = risiken.map((r) => html`<div class="dsfa-risiko" data-risiko-zeile="${r.id}"><div class="row">
      <textarea rows="2" data-risiko="${r.id}" data-risiko-feld="beschreibung" data-eingabe="dsfa.risikoText" placeholder="Risiko beschreiben ...">${typeof r.beschreibung === 'string' ? r.beschreibung : ''}</textarea>
      <button type="button" class="btn btn-small btn-danger" data-risiko="${r.id}" data-aktion="dsfa.risikoWeg">Entfernen</button></div>
    <div class="dsfa-werte">${zahl(r, 'W (Eintritt) vor', 'w_vor')}${zahl(r, 'S (Schaden) vor', 's_vor')}${dsfaScoreBox(r.w_vor, r.s_vor)}
      ${zahl(r, 'W nach', 'w_nach')}${zahl(r, 'S nach', 's_nach')}${dsfaScoreBox(r.w_nach, r.s_nach)}</div></div>`);
  return html`${dsfaMatrix()}${karte('Risiken bewerten', html`${risiken.length === 0 ? html`<p class="note">Noch keine Risiken erfasst.</p>` : zeilen}
    <button type="button" class="btn" id="btnRisikoNeu" data-aktion="dsfa.risikoNeu">+ Risiko hinzufügen</button>`)}`;
}

function renderDsfaStep6(d) {
  const gewaehlt = Array.isArray(d.massnahmen) ? d.massnahmen : [];
  return html`${karte('Maßnahmen-Katalog', html`<p class="note">Wählen Sie die Maßnahmen, die für diese Verarbeitung umgesetzt sind oder werden.</p>
      <div class="checks">${MASSNAHMEN_KATALOG.map((m) => html`<label class="check-row dsfa-massnahme"><input type="checkbox" data-massnahme="${m.id}" data-eingabe="dsfa.massnahme"${gewaehlt.includes(m.id) ? ' checked' : ''}>
        <span><small>${m.cat}</small>${m.txt}</span></label>`)}</div>`)}
    ${karte('Freigabe-Workflow', html`<div class="form-grid">${dsfaFeld(d, 'DSB — Name', 'freigabe.pruefer_dsb.name')}${dsfaFeld(d, 'DSB — Datum', 'freigabe.pruefer_dsb.am', { typ: 'date' })}
      ${dsfaFeld(d, 'Geschäftsführung — Name', 'freigabe.pruefer_gf.name')}${dsfaFeld(d, 'GF — Datum', 'freigabe.pruefer_gf.am', { typ: 'date' })}
      ${dsfaFeld(d, 'Status', 'status', { optionen: DSFA_STATUS_OPTIONEN })}</div>`)}`;
}

/** The criterion's entry of the threshold analysis, appended on first use. */
function dsfaKriterium(d, key) {
  const sw = dsfaSchwellwert(d);
  let e = sw.kriterien.find((k) => k.key === key);
  if (!e) {
    e = { key, trifft_zu: false, note: '' };
    sw.kriterien.push(e);
  }
  return e;
}

function dsfaRisiko(d, id) {
  return (Array.isArray(d.risiken) ? d.risiken : []).find((r) => istObjekt(r) && r.id === id) || null;
}


// Every change of the assessment in the editor: mark it unsaved, and redraw where asked.
function dsfaGeaendert(neuZeichnen) {
  dirty = true;
  if (neuZeichnen) render();
}

aktionenAnmelden('dsfa', {
  neu: () => neueDsfa(),
  oeffnen: (el) => dsfaOeffnen(el.dataset.id),
  loeschen: (el) => dsfaLoeschen(el.dataset.del),
  schliessen() {
    currentEditor = null;
    render();
  },
  schritt(el) {
    const d = dsfaImEditor();
    if (!d) return;
    d.wizard_step = Math.min(6, Math.max(1, Number(el.dataset.schritt) || 1));
    render();
  },
  async speichern() {
    await saveDbMitMeldung('DSFA gespeichert');
    render();
  },
  // Text is stored as typed; a choice (status) also shows in the heading at once.
  feld(el) {
    const d = dsfaImEditor();
    if (!d) return;
    setPath(d, el.dataset.dk, feldWert(el));
    dsfaGeaendert(el.tagName === 'SELECT');
  },
  verknuepfen(el) {
    const d = dsfaImEditor();
    if (!d) return;
    d.verarbeitung_id = el.value || null;
    dsfaGeaendert(false);
  },
  kriterium(el) {
    const d = dsfaImEditor();
    if (!d) return;
    dsfaKriterium(d, el.dataset.kriterium).trifft_zu = el.checked;
    d.schwellwert.ergebnis = dsfaPflichtErgebnis(d.schwellwert.kriterien);
    dsfaGeaendert(true);
  },
  kriteriumNote(el) {
    const d = dsfaImEditor();
    if (!d) return;
    dsfaKriterium(d, el.dataset.kriteriumNote).note = el.value;
    dsfaGeaendert(false);
  },
  risikoNeu() {
    const d = dsfaImEditor();
    if (!d) return;
    if (!Array.isArray(d.risiken)) d.risiken = [];
    let zeit = Date.now();
    while (dsfaRisiko(d, `r-${zeit}`)) zeit += 1;
    d.risiken.push({ id: `r-${zeit}`, beschreibung: '', w_vor: 0, s_vor: 0, w_nach: 0, s_nach: 0, massnahmen_ids: [] });
    dsfaGeaendert(true);
  },
  risikoWeg(el) {
    const d = dsfaImEditor();
    const r = d && dsfaRisiko(d, el.dataset.risiko);
    if (!r) return;
    d.risiken.splice(d.risiken.indexOf(r), 1);
    dsfaGeaendert(true);
  },
  risikoText(el) {
    const r = dsfaRisiko(dsfaImEditor() || {}, el.dataset.risiko);
    if (!r) return;
    r.beschreibung = el.value;
    dsfaGeaendert(false);
  },
  risikoZahl(el) {
    const r = dsfaRisiko(dsfaImEditor() || {}, el.dataset.risiko);
    if (!r) return;
    r[el.dataset.risikoFeld] = dsfaZahl(el.value);
    dsfaGeaendert(true);
  },
  massnahme(el) {
    const d = dsfaImEditor();
    if (!d) return;
    if (!Array.isArray(d.massnahmen)) d.massnahmen = [];
    const i = d.massnahmen.indexOf(el.dataset.massnahme);
    if (el.checked && i < 0) d.massnahmen.push(el.dataset.massnahme);
    if (!el.checked && i >= 0) d.massnahmen.splice(i, 1);
    dsfaGeaendert(false);
  },
  word: () => exportDsfaReport(dsfaImEditor()).catch(exportFehler),
  pdf: () => alsPdf(() => exportDsfaReport(dsfaImEditor())).catch(exportFehler),
});
