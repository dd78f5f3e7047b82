'use strict';
/* global SELBSTCHECK_ABSCHNITTE, SELBSTCHECK_FRAGEN, db, html, istObjekt, render, saveDbMitMeldung, selbstcheckAntworten,
   selbstcheckReifegrad, selbstcheckWertung, toast, today */
// The self-check's history: dated snapshots of the maturity, archived on request and drawn as a
// line chart of the overall score and of each section.

const SELBSTCHECK_HISTORIE_MAX = 60;

/** Adds the history list of the self-check where a data file lacks it; replaces nothing. */
function dsbMeldungEnsureSchema() {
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
    const datum = String(s.datum || '').slice(5);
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
  const punkte = snapshots.map((s, i) => html`<circle cx="${svgZahl(x(i))}" cy="${svgZahl(y(s.score_gesamt))}" r="4" fill="#0f172a"><title>Datum ${s.datum} · Gesamt ${s.score_gesamt} % · offen ${s.offene_findings}</title></circle>`);
  const legende = html`<div class="sc-legende"><span><i class="sc-farbe-gesamt"></i>Gesamt</span>${sections.map((name, k) => html`<span><i class="sc-farbe-${k % 10}"></i>${name}</span>`)}</div>`;
  return html`<div class="sc-chart"><svg id="scHistorie" viewBox="0 0 720 260" role="img" aria-label="Verlauf des Reifegrads">${raster}${daten}${linien}
    <polyline data-section="" fill="none" stroke="#0f172a" stroke-width="2.5" points="${gesamt}"></polyline>${punkte}</svg></div>${legende}`;
}
