'use strict';
/* global aktionenAnmelden, alsPdf, alsText, behoerde, bestaetigen, datumDeutsch, db,
   dirty: writable, effectiveAufsichtsbehoerde, exportFehler, feldWert, firmaFuerBericht, formFeld,
   getSetPath, h1, h2, html, istObjekt, karte, kv, leer, linkOeffnen, liste, neueId, p, render,
   saveDbMitMeldung, SELBSTCHECK_ABSCHNITTE, SELBSTCHECK_FRAGEN, selbstcheckAntworten,
   selbstcheckReifegrad, selbstcheckWertung, setPath, toast, today, unterschriften, writeDocx,
   zeichenfolge */
// Offers: SELBSTCHECK_HISTORIE_MAX, dsbMeldungEnsureSchema, selbstcheckSnapshot,
//   archiveSelbstcheck, SELBSTCHECK_FARBEN, svgZahl, renderSelbstcheckHistorieSVG,
//   DSB_MELDUNG_ANLAESSE, DSB_MELDUNG_STATUS, DSB_MELDUNG_MIT_VORGAENGER, deepGet, deepSet,
//   dsbAnlassLabel, emptyDsbMeldung, dsbMeldungImEditor, dsbBehoerdeAdresse, dsbBehoerde,
//   dsbMeldungFeldSetzen, dsbMeldungEditor, renderOrgaTabDsbMeldung, dsbMeldungTeile,
//   exportDsbMeldungArt37, dsbMeldungNach.
// The officer's notifications to the supervisory authority (Art. 37 Abs. 7 DSGVO) with their
// letters, and the self-check's history: dated snapshots of the maturity, archived on request
// and drawn as a line chart of the overall score and of each section.

const SELBSTCHECK_HISTORIE_MAX = 60;

/**
 * Adds what this script keeps where a data file lacks it: the notifications, the company's
 * notification fields and the self-check's history list. Replaces nothing.
 */
function dsbMeldungEnsureSchema() {
  if (!Array.isArray(db.dsb_meldungen)) db.dsb_meldungen = [];
  if (istObjekt(db.firma)) {
    if (db.firma.aufsichtsbehoerde_id === undefined) db.firma.aufsichtsbehoerde_id = '';
    if (db.firma.aufsichtsbehoerde_override === undefined) db.firma.aufsichtsbehoerde_override = null;
    if (db.firma.dsb_meldung_status === undefined) db.firma.dsb_meldung_status = 'offen';
  }
  if (!istObjekt(db.selbstcheck)) db.selbstcheck = { antworten: {}, letzte_pruefung: '', notiz: '' };
  if (!Array.isArray(db.selbstcheck.historie)) db.selbstcheck.historie = [];
}

/** A snapshot of the current state (not stored). */
function selbstcheckSnapshot() {
  const antworten = selbstcheckAntworten();
  const r = selbstcheckReifegrad();
  const sectionScores = {};
  for (const [section] of SELBSTCHECK_ABSCHNITTE) {
    const w = selbstcheckWertung(SELBSTCHECK_FRAGEN.filter((f) => f.section === section), antworten);
    if (w.max > 0) sectionScores[section] = w.pct;
  }
  return {
    datum: today(), score_gesamt: r.pct, section_scores: sectionScores, offene_findings: r.offen,
    beantwortete: Object.values(antworten).filter((a) => typeof a === 'string' && a.trim() !== '').length,
  };
}

/** Stores a snapshot (at most the last 60), sets the check date and, with `reset`, clears the answers. */
async function archiveSelbstcheck({ reset = false } = {}) {
  dsbMeldungEnsureSchema();
  const antworten = selbstcheckAntworten();
  if (!Object.values(antworten).some((a) => typeof a === 'string' && a.trim() !== '')) {
    toast('Keine Antworten vorhanden — nichts zu archivieren.', true);
    return;
  }
  const snapshot = selbstcheckSnapshot();
  const historie = db.selbstcheck.historie;
  historie.push(snapshot);
  if (historie.length > SELBSTCHECK_HISTORIE_MAX) historie.splice(0, historie.length - SELBSTCHECK_HISTORIE_MAX);
  db.selbstcheck.letzte_pruefung = today();
  if (reset) db.selbstcheck.antworten = {};
  await saveDbMitMeldung(`Selbstcheck-Snapshot archiviert (Score ${snapshot.score_gesamt} %)`);
  render();
}

const SELBSTCHECK_FARBEN = ['#0ea5e9', '#f59e0b', '#10b981', '#8b5cf6', '#ef4444', '#14b8a6', '#f43f5e', '#6366f1', '#84cc16', '#a855f7'];

// A number of the drawing, short.
function svgZahl(x) {
  return String(Math.round(x * 10) / 10);
}

/**
 * The chart of the last 12 snapshots: view box 720 × 260, plot area 660 × 204 from (40, 16).
 * Section names and dates come from the data file and are inserted as text.
 */
function renderSelbstcheckHistorieSVG() {
  dsbMeldungEnsureSchema();
  const snapshots = db.selbstcheck.historie.filter(istObjekt).slice(-12);
  if (snapshots.length === 0) {
    return html`<p class="note" id="scKeineHistorie">Noch keine archivierten Prüfungen. Über den Button „Prüfung archivieren" wird der aktuelle Selbstcheck-Stand als Snapshot in die Historie geschrieben.</p>`;
  }
  const n = snapshots.length;
  const x = (i) => (n === 1 ? 370 : 40 + (660 * i) / (n - 1));
  const y = (p) => 16 + 204 * (1 - Math.min(100, Math.max(0, Number(p) || 0)) / 100);
  const zahl = (wert) => typeof wert === 'number' && Number.isFinite(wert);
  const raster = [0, 25, 50, 75, 100].map((p) => html`<line x1="40" x2="700" y1="${svgZahl(y(p))}" y2="${svgZahl(y(p))}" stroke="#e2e8f0" stroke-width="1"></line>
    <text x="34" y="${svgZahl(y(p) + 4)}" text-anchor="end" font-size="10" fill="#64748b">${p}%</text>`);
  const daten = snapshots.map((s, i) => {
    // Day and month ("16.12."): the axis has no room for the year.
    const datum = datumDeutsch(s.datum).slice(0, 6);
    return html`<text x="${svgZahl(x(i))}" y="250" text-anchor="middle" font-size="10" fill="#64748b" transform="rotate(-30 ${svgZahl(x(i))} 250)">${datum}</text>`;
  });
  const sections = [];
  for (const s of snapshots) {
    for (const name of Object.keys(istObjekt(s.section_scores) ? s.section_scores : {})) if (!sections.includes(name)) sections.push(name);
  }
  const linien = sections.map((name, k) => {
    const punkte = snapshots.map((s, i) => [i, istObjekt(s.section_scores) ? s.section_scores[name] : undefined])
      .filter(([, wert]) => zahl(wert)).map(([i, wert]) => `${svgZahl(x(i))},${svgZahl(y(wert))}`);
    return html`<polyline data-section="${name}" fill="none" stroke="${SELBSTCHECK_FARBEN[k % 10]}" stroke-width="1.5" opacity="0.85" points="${punkte.join(' ')}"></polyline>`;
  });
  const gesamt = snapshots.map((s, i) => `${svgZahl(x(i))},${svgZahl(y(s.score_gesamt))}`).join(' ');
  const punkte = snapshots.map((s, i) => html`<circle cx="${svgZahl(x(i))}" cy="${svgZahl(y(s.score_gesamt))}" r="4" fill="#0f172a"><title>Datum ${datumDeutsch(s.datum)} · Gesamt ${s.score_gesamt} % · offen ${s.offene_findings}</title></circle>`);
  const legende = html`<div class="sc-legende"><span><i class="sc-farbe-gesamt"></i>Gesamt</span>${sections.map((name, k) => html`<span><i class="sc-farbe-${k % 10}"></i>${name}</span>`)}</div>`;
  return html`<div class="sc-chart"><svg id="scHistorie" viewBox="0 0 720 260" role="img" aria-label="Verlauf des Reifegrads">${raster}${daten}${linien}
    <polyline data-section="" fill="none" stroke="#0f172a" stroke-width="2.5" points="${gesamt}"></polyline>${punkte}</svg></div>${legende}`;
}

/* ------------------------------------------------------------------ Notification of the officer */

const DSB_MELDUNG_ANLAESSE = [
  { key: 'erstmeldung', label: 'Erstmalige Meldung (§ 37 Abs. 7 S. 1 DSGVO)' },
  { key: 'aenderung', label: 'Änderung der Kontaktdaten (Adresswechsel, neuer Ansprechpartner)' },
  { key: 'wechsel', label: 'Wechsel des DSB (Ablösung)' },
  { key: 'abberufung', label: 'Abberufung / Beendigung der DSB-Bestellung' },
];

// Statuses of a record with their option texts; the style sheet colours each one's pill.
const DSB_MELDUNG_STATUS = [
  { key: 'entwurf', label: 'Entwurf' },
  { key: 'gemeldet', label: 'gemeldet' },
  { key: 'empfangsbestaetigt', label: 'Empfang bestätigt' },
];

// The occasions that concern an officer who is no longer the one reported.
const DSB_MELDUNG_MIT_VORGAENGER = ['aenderung', 'wechsel', 'abberufung'];

/** A value by dotted path, or undefined. */
function deepGet(objekt, pfad) {
  return getSetPath(objekt, pfad);
}

/** Writes a value by dotted path, creating (or replacing non-object) intermediates. */
function deepSet(objekt, pfad, wert) {
  setPath(objekt, pfad, wert);
}

function dsbAnlassLabel(key) {
  const a = DSB_MELDUNG_ANLAESSE.find((x) => x.key === key);
  return a ? a.label : String(key || '—');
}

/** A new record with the officer, authority and representative as they are now; not appended. */
function emptyDsbMeldung() {
  dsbMeldungEnsureSchema();
  const f = istObjekt(db.firma) ? db.firma : {};
  const dsb = istObjekt(f.dsb) ? f.dsb : {};
  const vo = istObjekt(f.verantwortlicher) ? f.verantwortlicher : {};
  return {
    id: neueId('dsbmeld', db.dsb_meldungen), art: 'erstmeldung', datum_meldung: today(), datum_bestellung: alsText(dsb.bestellung_am),
    dsb_snapshot: {
      typ: alsText(dsb.typ) || 'extern', name: alsText(dsb.name), ansprechpartner: alsText(dsb.ansprechpartner), anschrift: alsText(dsb.anschrift),
      email: alsText(dsb.email), telefon: alsText(dsb.telefon), fachkunde: alsText(dsb.fachkunde_nachweis),
    },
    dsb_vorher_snapshot: null, anlass_notiz: '', aufsichtsbehoerde_id: alsText(f.aufsichtsbehoerde_id), gesetzlicher_vertreter: alsText(vo.name),
    nachweis_dateiname: '', status: 'entwurf', notiz: '', erstellt_am: today(), erstellt_von: alsText(dsb.email) || alsText(vo.email),
  };
}

function dsbMeldungImEditor() {
  return liste(db.dsb_meldungen).find((m) => m.id === window._dsbMeldEditor) || null;
}

// The authority's address: its free text, else street and town, the non-empty parts joined.
function dsbBehoerdeAdresse(b) {
  if (!b) return '';
  if (!leer(b.anschrift_freitext)) return alsText(b.anschrift_freitext);
  const a = istObjekt(b.anschrift) ? b.anschrift : {};
  return [alsText(a.strasse), `${alsText(a.plz)} ${alsText(a.ort)}`.trim()].filter((t) => t.trim() !== '').join(', ');
}

function dsbBehoerde() {
  const b = effectiveAufsichtsbehoerde();
  return b && !leer(b.name) ? b : null;
}

// Writes a field of the editor into the notification; returns the field's path.
function dsbMeldungFeldSetzen(m, el) {
  const pfad = el.dataset.dm;
  if (pfad.startsWith('dsb_vorher_snapshot.') && !istObjekt(m.dsb_vorher_snapshot)) m.dsb_vorher_snapshot = { ansprechpartner: '', email: '', bestellt_am: '' };
  deepSet(m, pfad, feldWert(el));
  dirty = true;
  return pfad;
}

function dsbMeldungEditor(m) {
  const f = (label, pfad, opt = {}) => formFeld({ label, attr: 'data-dm', pfad, live: 'dsbm.wert', eingabe: 'dsbm.feld', nachAenderung: true, wert: deepGet(m, pfad), ...opt });
  const behoerde = dsbBehoerde();
  return karte(`Editor · ${m.id}`, html`<div class="form-grid">${f('Anlass', 'art', { optionen: DSB_MELDUNG_ANLAESSE.map((a) => [a.key, a.label]) })}
      ${f('Datum der Meldung', 'datum_meldung', { typ: 'date' })}${f('Datum der DSB-Bestellung', 'datum_bestellung', { typ: 'date' })}</div>
    ${f('Anlass-Notiz (freitext)', 'anlass_notiz', { placeholder: 'z. B. Umzug der Kanzlei, Wechsel Ansprechpartner' })}
    <div class="form-grid">${f('Gesetzlicher Vertreter (Unterzeichner)', 'gesetzlicher_vertreter')}${f('Status', 'status', { optionen: DSB_MELDUNG_STATUS.map((x) => [x.key, x.label]) })}
      ${f('Nachweis-Datei (Aktenzeichen o. ä.)', 'nachweis_dateiname', { placeholder: 'z. B. LDI-NRW-Az-2026-1234.pdf' })}</div>
    <h4>DSB-Snapshot (zum Zeitpunkt der Meldung)</h4><p class="note">Automatisch aus dem aktuellen DSB-Tab übernommen. Kann für Historie überschrieben werden.</p>
    <div class="form-grid">${f('Typ', 'dsb_snapshot.typ', { optionen: [['extern', 'Extern'], ['intern', 'Intern']] })}${f('Kanzlei / Firmenname', 'dsb_snapshot.name')}
      ${f('Ansprechpartner', 'dsb_snapshot.ansprechpartner')}${f('Anschrift', 'dsb_snapshot.anschrift')}${f('E-Mail', 'dsb_snapshot.email', { typ: 'email' })}
      ${f('Telefon', 'dsb_snapshot.telefon')}${f('Fachkunde-Nachweis', 'dsb_snapshot.fachkunde')}</div>
    ${DSB_MELDUNG_MIT_VORGAENGER.includes(m.art) && html`<div id="dsbVorher"><h4>Vorheriger DSB (Snapshot)</h4><p class="note">Bei Wechsel oder Abberufung Angaben zum abgelösten DSB. Optional.</p>
      <div class="form-grid">${f('Ansprechpartner', 'dsb_vorher_snapshot.ansprechpartner')}${f('E-Mail', 'dsb_vorher_snapshot.email', { typ: 'email' })}
      ${f('Bestellt am', 'dsb_vorher_snapshot.bestellt_am', { typ: 'date' })}</div></div>`}
    ${f('Interne Notiz', 'notiz', { zeilen: 3 })}
    <div class="form-footer"><span class="note">Empfänger: ${behoerde ? behoerde.name : '(noch keine Behörde gewählt)'}</span><span class="spacer"></span>
      <button type="button" class="btn" data-aktion="dsbm.schliessen">Schließen</button>
      <button type="button" class="btn btn-primary" data-id="${m.id}" data-aktion="dsbm.docx">📄 DOCX exportieren</button>
      <button type="button" class="btn" data-id="${m.id}" data-aktion="dsbm.pdf">📕 PDF exportieren</button></div>`, { id: 'dsbMeldEditor' });
}

/** The organisation page's tab of the officer's notifications. */
function renderOrgaTabDsbMeldung(body) {
  dsbMeldungEnsureSchema();
  const b = dsbBehoerde();
  const empfaenger = b
    ? html`<div class="alert alert-ok" id="dsbEmpfaenger"><b>Empfänger dieser Meldung</b><div>${b.name}</div><div>${dsbBehoerdeAdresse(b)}</div>
      <div>Tel.: ${alsText(b.kontakt && b.kontakt.tel) || '—'} · E-Mail: ${alsText(b.kontakt && b.kontakt.email) || '—'}</div>
      ${!leer(b.meldeformular_url) && html`<button type="button" class="btn btn-small" data-url="${b.meldeformular_url}" data-aktion="dsbm.formular">Online-Meldeformular öffnen</button>`}</div>`
    : html`<p class="note" id="dsbEmpfaenger">Erst Bundesland im Tab „Firma" setzen oder Behörde manuell wählen — danach ist der Empfänger dieser Meldung sichtbar.</p>`;
  const meldungen = [...liste(db.dsb_meldungen)].sort((x, y) => zeichenfolge(alsText(y.datum_meldung), alsText(x.datum_meldung)));
  const zeilen = meldungen.map((m) => {
    const s = istObjekt(m.dsb_snapshot) ? m.dsb_snapshot : {};
    const farbe = DSB_MELDUNG_STATUS.some((x) => x.key === m.status) ? m.status : 'sonst';
    return html`<tr data-id="${m.id}"><td class="mono">${m.id}</td><td>${dsbAnlassLabel(m.art)}</td><td class="nowrap">${datumDeutsch(m.datum_meldung) || '—'}</td>
      <td>${alsText(s.ansprechpartner) || alsText(s.name) || '—'}</td><td><span class="pill dsbm-${farbe}">${alsText(m.status)}</span></td>
      <td class="actions dsbm-knoepfe"><button type="button" class="btn btn-small" data-id="${m.id}" data-aktion="dsbm.bearbeiten">Bearbeiten</button>
      <button type="button" class="btn btn-small" data-id="${m.id}" data-aktion="dsbm.docx">📄 DOCX</button><button type="button" class="btn btn-small" data-id="${m.id}" data-aktion="dsbm.pdf">📕 PDF</button>
      <button type="button" class="btn btn-small btn-danger" data-id="${m.id}" data-aktion="dsbm.loeschen">Löschen</button></td></tr>`;
  });
  const offen = dsbMeldungImEditor();
  body.innerHTML = String(html`${karte('Meldung an die Aufsichtsbehörde nach Art. 37 Abs. 7 DSGVO', html`<p class="note">Der Verantwortliche muss die Kontaktdaten des Datenschutzbeauftragten der zuständigen Aufsichtsbehörde mitteilen. Änderungen (Wechsel, neue Anschrift, Abberufung) sind ebenfalls zu melden.</p>
      ${empfaenger}<div class="card-head"><h4>Meldungs-Historie (${meldungen.length})</h4><button type="button" class="btn btn-primary" id="btnDsbMeldungNeu" data-aktion="dsbm.neu">Neue Meldung anlegen</button></div>
      ${meldungen.length === 0 ? html`<p class="note">Noch keine DSB-Meldung erfasst.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="dsbMeldungen"><thead><tr><th>ID</th><th>Anlass</th><th>Datum</th><th>DSB</th><th>Status</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>`}`)}
    ${offen && dsbMeldungEditor(offen)}`);
}

function dsbMeldungTeile(m, firma) {
  const ad = istObjekt(firma.anschrift) ? firma.anschrift : {};
  const adresse = [alsText(ad.strasse), `${alsText(ad.plz)} ${alsText(ad.ort)}`.trim()].filter((t) => t.trim() !== '').join(', ');
  const kontakt = istObjekt(firma.kontakt) ? firma.kontakt : {};
  const vo = istObjekt(firma.verantwortlicher) ? firma.verantwortlicher : {};
  const dsb = istObjekt(firma.dsb) ? firma.dsb : {};
  const s = istObjekt(m.dsb_snapshot) ? m.dsb_snapshot : {};
  const b = dsbBehoerde();
  const oder = (wert) => alsText(wert).trim() || '—';
  const datum = alsText(m.datum_meldung) || today();
  // One person signs: the responsible person with their function and contact, or another
  // representative named in the notification, of whom only the name is known.
  const vertreterName = alsText(m.gesetzlicher_vertreter).trim();
  const person = !vertreterName || vertreterName === alsText(vo.name).trim()
    ? { name: alsText(vo.name).trim(), funktion: alsText(vo.funktion).trim(), email: alsText(vo.email), telefon: alsText(vo.telefon) }
    : { name: vertreterName, funktion: 'Gesetzlicher Vertreter', email: '', telefon: '' };
  const teile = [
    p(firma.name, true, 20), p(adresse, false, 18), p(`Tel.: ${oder(kontakt.telefon)} · E-Mail: ${oder(kontakt.email)}`, false, 16), p(''),
    p('An', false, 18), p(b ? b.name : '(zuständige Aufsichtsbehörde)', true, 18), b && dsbBehoerdeAdresse(b) ? p(dsbBehoerdeAdresse(b), false, 18) : p(''), p(''),
    p(`Ort, Datum: ${oder(ad.ort)}, ${datum}`, false, 18), p(''),
    h1('Meldung des Datenschutzbeauftragten nach Art. 37 Abs. 7 DSGVO'), p(''),
    kv('Anlass der Meldung', dsbAnlassLabel(m.art)), leer(m.anlass_notiz) ? p('') : kv('Anlass-Notiz', alsText(m.anlass_notiz)), kv('Vorgangs-ID', m.id), p(''),
    h2('1. Verantwortlicher (Art. 4 Nr. 7 DSGVO)'),
    kv('Firma / Rechtsform', `${firma.name}${leer(firma.rechtsform) ? '' : ` (${firma.rechtsform})`}`), kv('Anschrift', adresse || '—'),
    kv('HRB / Registereintrag', `${oder(firma.hrb)}${leer(firma.amtsgericht) ? '' : ` · ${firma.amtsgericht}`}`),
    kv('Telefon', oder(kontakt.telefon)), kv('E-Mail', oder(kontakt.email)), kv('Web', oder(kontakt.web)), p(''),
    h2('2. Gesetzlicher Vertreter'), kv('Name', oder(person.name)), kv('Funktion', oder(person.funktion)),
    kv('E-Mail / Telefon', `${oder(person.email)} · ${oder(person.telefon)}`), p(''),
    h2('3. Datenschutzbeauftragter'), kv('Typ', s.typ === 'intern' ? 'intern bestellt' : 'extern bestellt'), kv('Name / Kanzlei', oder(s.name)),
    kv('Ansprechpartner', oder(s.ansprechpartner)), kv('Anschrift', oder(s.anschrift)), kv('E-Mail', oder(s.email)), kv('Telefon', oder(s.telefon)),
    kv('Fachkunde-Nachweis', oder(s.fachkunde)), kv('Bestellt am', alsText(m.datum_bestellung) || alsText(dsb.bestellung_am) || '—'),
  ];
  const vorher = istObjekt(m.dsb_vorher_snapshot) ? m.dsb_vorher_snapshot : null;
  if (DSB_MELDUNG_MIT_VORGAENGER.includes(m.art) && vorher) {
    teile.push(p(''), h2('4. Vorheriger Datenschutzbeauftragter'), kv('Ansprechpartner', oder(vorher.ansprechpartner)), kv('E-Mail', oder(vorher.email)), kv('Bestellt am', oder(vorher.bestellt_am)));
    if (m.art === 'abberufung') teile.push(kv('Abberufen zum', datum));
  }
  teile.push(p(''), h2(m.art === 'abberufung' ? '5. Erklärung der Abberufung' : '5. Erklärung'));
  const erklaerung = {
    erstmeldung: ['Wir teilen der zuständigen Aufsichtsbehörde hiermit die Kontaktdaten unseres Datenschutzbeauftragten in Erfüllung der Pflicht aus Art. 37 Abs. 7 DSGVO mit. Die Bestellung ist am oben genannten Datum wirksam. Die Kontaktdaten werden zusätzlich in unserer Datenschutzerklärung gemäß Art. 13 DSGVO veröffentlicht.'],
    aenderung: ['Wir zeigen der zuständigen Aufsichtsbehörde hiermit eine Änderung der Kontaktdaten unseres Datenschutzbeauftragten an. Die bisherige Bestellung besteht fort, lediglich die Kontaktinformationen wurden angepasst.'],
    wechsel: ['Wir zeigen der zuständigen Aufsichtsbehörde hiermit den Wechsel des Datenschutzbeauftragten an. Der vorherige DSB wurde formal abberufen; der neue DSB wurde ab dem oben genannten Datum bestellt.'],
    abberufung: ['Wir zeigen der zuständigen Aufsichtsbehörde hiermit die Abberufung des Datenschutzbeauftragten zum oben genannten Datum an. Eine Neubestellung ist ',
      '[ ] nicht erforderlich (Voraussetzungen nach Art. 37 Abs. 1 DSGVO / § 38 BDSG entfallen)', '[ ] beabsichtigt und wird gesondert gemeldet'],
  }[m.art] || [];
  teile.push(...erklaerung.map((t) => p(t)));
  teile.push(p(''), p('Wir bestätigen die Richtigkeit und Vollständigkeit der Angaben.'), unterschriften([person.name ? `${person.name}${person.funktion ? ` · ${person.funktion}` : ''}` : firma.name]), p(firma.name));
  return teile;
}

/** Writes the notification letter (Word, or PDF while that switch is set); resolves whether it was written. */
async function exportDsbMeldungArt37(m) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !m) return false;
  return writeDocx(dsbMeldungTeile(m, firma), `DSB-Meldung-Art37_${m.id}_${today()}.docx`, 'DSB-Meldung Art. 37 exportiert');
}


function dsbMeldungNach(id) {
  return liste(db.dsb_meldungen).find((m) => m.id === id) || null;
}

aktionenAnmelden('dsbm', {
  async neu() {
    dsbMeldungEnsureSchema();
    const dsb = istObjekt(db.firma) && istObjekt(db.firma.dsb) ? db.firma.dsb : {};
    if (leer(dsb.ansprechpartner)) {
      toast('Bitte zuerst den DSB im Tab „Datenschutzbeauftragter" hinterlegen.', true);
      return;
    }
    const m = emptyDsbMeldung();
    db.dsb_meldungen.push(m);
    window._dsbMeldEditor = m.id;
    await saveDbMitMeldung(`DSB-Meldung angelegt (${m.id})`);
    render();
  },
  bearbeiten(el) {
    window._dsbMeldEditor = el.dataset.id;
    render();
  },
  schliessen() {
    window._dsbMeldEditor = null;
    render();
  },
  async loeschen(el) {
    const m = dsbMeldungNach(el.dataset.id);
    if (!m || !(await bestaetigen(`Meldung ${m.id} wirklich löschen?`, 'Löschen', { titel: 'Meldung löschen' }))) return;
    db.dsb_meldungen.splice(db.dsb_meldungen.indexOf(m), 1);
    if (window._dsbMeldEditor === m.id) window._dsbMeldEditor = null;
    await saveDbMitMeldung(`DSB-Meldung gelöscht (${m.id})`);
    render();
  },
  formular: (el) => linkOeffnen(el.dataset.url),
  // Typing writes the value at once; leaving the field or choosing saves it.
  wert(el) {
    const m = dsbMeldungImEditor();
    if (!m) return;
    dsbMeldungFeldSetzen(m, el);
  },
  // Leaving a field or choosing writes the value and saves. An occasion shows or hides the
  // previous officer, and reporting a first notification marks the company as notified.
  async feld(el) {
    const m = dsbMeldungImEditor();
    if (!m) return;
    const pfad = dsbMeldungFeldSetzen(m, el);
    const f = db.firma;
    const gemeldet = pfad === 'status' && m.art === 'erstmeldung' && ['gemeldet', 'empfangsbestaetigt'].includes(m.status)
      && istObjekt(f) && (f.dsb_meldung_status === 'offen' || f.dsb_meldung_status === undefined);
    await saveDbMitMeldung(`DSB-Meldung geändert (${m.id})`);
    if (gemeldet) {
      f.dsb_meldung_status = 'gemeldet';
      await saveDbMitMeldung('DSB-Meldung-Status: gemeldet');
    }
    if (pfad === 'art' || gemeldet) render();
  },
  docx: (el) => exportDsbMeldungArt37(dsbMeldungNach(el.dataset.id)).catch(exportFehler),
  pdf: (el) => alsPdf(() => exportDsbMeldungArt37(dsbMeldungNach(el.dataset.id))).catch(exportFehler),
});
