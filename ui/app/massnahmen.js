'use strict';
/* global aktionenAnmelden, auswahlOptionen, berichtKopf, bestaetigen, dateiSubjekt, db,
   dirty: writable, firmaFuerBericht, h2, h3, hookAufrufen, hookVorhanden, html, istObjekt, kachel,
   karte, klasseTag, klassifizierungAggregate, kv, liste, p, render, saveDbMitMeldung, schutzklasse,
   tabelle, tabLeiste, toast, today, TOM_KATALOG, TOM_KATEGORIEN, TOM_PRINZIPIEN, TOM_STATUS,
   writeDocx */
// Offers: risikoTomTab, toms, tomEffective, tomReifegrad, tomKategorieScore, tomGesamtScore,
//   tomKumulierteSchutzklasse, tomBenoetigteSchutzklasse, tomFeldSetzen, tomZeile,
//   renderRisikoTomTabTom, skKachel, RISIKO_TOM_TABS, renderRisikoTom, skText, tomBerichtTeile,
//   exportTomBericht.
/* ------------------------------------------------------------------ Technical and organisational measures */

let risikoTomTab = 'tom';

function toms() {
  if (!istObjekt(db.toms)) db.toms = {};
  return db.toms;
}

function tomEffective(key) {
  const t = toms()[key];
  if (!t || typeof t !== 'object') return { status: 'nicht', score: 0, verantwortlicher: '', notiz: '', 'geprüft_am': '' };
  const status = t.status || 'nicht';
  const s = TOM_STATUS.find((x) => x.key === status);
  return { status, score: s ? s.score : 0, verantwortlicher: t.verantwortlicher || '', notiz: t.notiz || '', 'geprüft_am': t['geprüft_am'] || '' };
}

function tomReifegrad(massnahmen) {
  const bewertet = massnahmen.map((m) => tomEffective(m.key)).filter((e) => e.status !== 'na');
  if (bewertet.length === 0) return { done: 0, total: 0, pct: 0 };
  const done = bewertet.reduce((summe, e) => summe + e.score, 0);
  const total = 2 * bewertet.length;
  return { done, total, pct: Math.round((done / total) * 100) };
}

function tomKategorieScore(categoryKey) {
  return tomReifegrad(TOM_KATALOG.filter((m) => m.kategorie === categoryKey));
}

function tomGesamtScore() {
  return tomReifegrad(TOM_KATALOG);
}

function tomKumulierteSchutzklasse() {
  const { total, pct } = tomGesamtScore();
  if (total === 0) return 0;
  if (pct >= 90) return 5;
  if (pct >= 75) return 4;
  if (pct >= 60) return 3;
  if (pct >= 40) return 2;
  if (pct >= 20) return 1;
  return 0;
}

function tomBenoetigteSchutzklasse() {
  return liste(db.verarbeitungen).reduce((max, v) => Math.max(max, klassifizierungAggregate(v).max), 0);
}

function tomFeldSetzen(key, feld, wert) {
  const alle = toms();
  if (!istObjekt(alle[key])) alle[key] = { status: 'nicht' };
  alle[key][feld] = wert;
  alle[key]['geprüft_am'] = today();
  // A sample rating changed here is the company's own from now on: removing samples keeps it.
  delete alle[key].beispiel;
  delete alle[key].beispiel_erzeugt_am;
  dirty = true;
}

function tomZeile(m) {
  const e = tomEffective(m.key);
  const s = TOM_STATUS.find((x) => x.key === e.status);
  const optionen = TOM_STATUS.map((x) => [x.key, x.label]);
  const tag = s
    ? html`<span class="tag tag-small" style="background:${s.farbe};color:${s.textcol}">${s.label}</span>`
    : html`<span class="tag tag-small">${e.status}</span>`;
  return html`<tr><td><b>${m.name}</b><div class="note small">${m.text}</div></td>
    <td><select data-tom="${m.key}" data-field="status" data-eingabe="tom.status" aria-label="Umsetzungsstand: ${m.name}">${auswahlOptionen(optionen, e.status)}</select>${tag}</td>
    <td><input type="text" data-tom="${m.key}" data-field="verantwortlicher" data-eingabe="tom.feld" value="${e.verantwortlicher}" placeholder="Verantwortlicher"></td>
    <td><input type="text" data-tom="${m.key}" data-field="notiz" data-eingabe="tom.feld" value="${e.notiz}" placeholder="Notiz / Nachweis"></td></tr>`;
}

function renderRisikoTomTabTom(c) {
  const karten = TOM_KATEGORIEN.map((kat) => {
    const score = tomKategorieScore(kat.key);
    return html`<div class="card"><div class="card-head"><h3>${kat.label} <span class="pill">${TOM_PRINZIPIEN[kat.art]}</span></h3>
      <span class="pill" title="Reifegrad">${score.pct}% (${score.done}/${score.total})</span></div>
      <div class="table-wrap"><table class="tbl tbl-tom"><thead><tr><th>Maßnahme</th><th>Status</th><th>Verantwortlicher</th><th>Notiz</th></tr></thead>
      <tbody>${TOM_KATALOG.filter((m) => m.kategorie === kat.key).map(tomZeile)}</tbody></table></div></div>`;
  });
  c.innerHTML = String(html`${karten}<div class="form-footer"><span id="kiaAnkerTom"></span><span class="spacer"></span>
    <button type="button" class="btn" id="btnTomReset" data-aktion="tom.zuruecksetzen" title="Alle TOM auf Nicht umgesetzt zurücksetzen">Zurücksetzen</button>
    <button type="button" class="btn btn-primary" id="btnTomSpeichern" data-aktion="tom.speichern">TOM-Katalog speichern</button></div>`);
}

function skKachel(titel, stufe, unter, klasse) {
  return kachel({ titel, wert: klasseTag(stufe || 1, stufe ? String(stufe) : '-'), unter, klasse, immer: true });
}

const RISIKO_TOM_TABS = [['tom', 'TOM-Katalog'], ['register', 'Risiko-Register'], ['matrix', 'TOM ↔ Risiko']];

function renderRisikoTom(c) {
  const benoetigt = tomBenoetigteSchutzklasse();
  const erreicht = tomKumulierteSchutzklasse();
  const reife = tomGesamtScore();
  const register = liste(db.risiko_register).length;
  const reifeKlasse = reife.pct >= 75 ? 'val-ok' : reife.pct >= 40 ? 'val-warn' : 'val-crit';
  const erreichtKlasse = erreicht === 0 ? 'val-crit' : erreicht < benoetigt ? 'val-warn' : 'val-ok';
  c.innerHTML = String(html`<div class="page-head"><h2>Risiko & Technisch-Organisatorische Maßnahmen</h2></div><div class="tiles">
    ${skKachel('Benötigte SK', benoetigt, 'Max. aus VVZ (Modul 5)', benoetigt ? 'val-warn' : '')}
    ${skKachel('Erreichte SK', erreicht, 'Aus TOM-Reifegrad', erreichtKlasse)}
    ${kachel({ titel: 'TOM-Reifegrad', wert: `${reife.pct}%`, unter: `${reife.done} / ${reife.total} Punkte`, klasse: reifeKlasse, immer: true })}
    ${kachel({ titel: 'Risiko-Register', wert: String(register), unter: 'bewertete Risiko-Positionen', klasse: register === 0 ? 'val-warn' : '', immer: true })}</div>
    ${benoetigt > erreicht && html`<div class="card card-warn"><h3>Warnung: TOM-Reifegrad unter Anforderung</h3><p>Ihre Verarbeitungen benötigen Schutzklasse ${benoetigt}, Ihr TOM-Reifegrad entspricht aktuell nur Schutzklasse ${erreicht}. Bitte erhöhen Sie die Umsetzung der TOM-Maßnahmen.</p></div>`}
    ${tabLeiste(RISIKO_TOM_TABS, risikoTomTab, 'tom.tab')}<div id="risikoTomInhalt"></div>`);
  const inhalt = c.querySelector('#risikoTomInhalt');
  const andere = { register: 'renderRisikoTomTabRisiko', matrix: 'renderRisikoTomTabMatrix' }[risikoTomTab];
  if (!andere) renderRisikoTomTabTom(inhalt);
  else if (hookVorhanden(andere)) hookAufrufen(andere, inhalt);
  else inhalt.innerHTML = String(karte(risikoTomTab === 'register' ? 'Risiko-Register' : 'TOM ↔ Risiko', html`<p class="note">Dieser Bereich folgt in Kürze.</p>`));
}

aktionenAnmelden('tom', {
  tab(el) {
    risikoTomTab = el.dataset.tab;
    render();
  },
  status(el) {
    tomFeldSetzen(el.dataset.tom, 'status', el.value);
    render();
  },
  feld: (el) => tomFeldSetzen(el.dataset.tom, el.dataset.field, el.value),
  async speichern() {
    const n = Object.keys(toms()).length;
    if (await saveDbMitMeldung(`TOM-Katalog aktualisiert (${n} Einträge)`)) toast(`TOM gespeichert (${n})`);
  },
  async zuruecksetzen() {
    if (!(await bestaetigen('Alle TOM-Zustände auf „Nicht umgesetzt“ zurücksetzen?', 'Zurücksetzen', { titel: 'TOM zurücksetzen' }))) return;
    db.toms = {};
    await saveDbMitMeldung('TOM-Katalog zurückgesetzt');
    render();
  },
});

/* ------------------------------------------------------------------ TOM report */

function skText(stufe) {
  return stufe ? `SK ${stufe} — ${schutzklasse(stufe).label}` : 'SK —';
}

function tomBerichtTeile(firma, stand) {
  const reife = tomGesamtScore();
  const erreicht = tomKumulierteSchutzklasse();
  const benoetigt = tomBenoetigteSchutzklasse();
  const luecke = benoetigt - erreicht;
  const teile = [
    ...berichtKopf('TOM-Bericht nach Art. 32 DSGVO', firma, stand),
    h2('Zusammenfassung'),
    kv('Reifegrad global', `${reife.pct} % (${reife.done}/${reife.total} Punkte)`),
    kv('Kumulierte Schutzklasse', skText(erreicht)), kv('Benötigte Schutzklasse', skText(benoetigt)),
    kv('Delta', luecke > 0 ? `Handlungsbedarf: +${luecke} Stufe(n)` : 'Anforderung erfüllt'), p(''),
  ];
  const abschnitte = [
    ['vertraulichkeit', '1. Vertraulichkeit (Art. 32 Abs. 1 lit. b DSGVO)'], ['integritaet', '2. Integrität (Art. 32 Abs. 1 lit. b DSGVO)'],
    ['verfuegbarkeit', '3. Verfügbarkeit und Belastbarkeit (Art. 32 Abs. 1 lit. b/c DSGVO)'], ['pruefverfahren', '4. Verfahren zur regelmäßigen Überprüfung (Art. 32 Abs. 1 lit. d DSGVO)'],
  ];
  for (const [art, titel] of abschnitte) {
    teile.push(h2(titel));
    for (const kat of TOM_KATEGORIEN.filter((k) => k.art === art)) {
      const s = tomKategorieScore(kat.key);
      teile.push(h3(`${kat.label} — Reifegrad ${s.pct} % (${s.done}/${s.total})`));
      teile.push(tabelle(['Maßnahme', 'Status', 'Verantwortlich', 'Notiz und Prüfung'], TOM_KATALOG.filter((x) => x.kategorie === kat.key).map((m) => {
        const e = tomEffective(m.key);
        const status = TOM_STATUS.find((x) => x.key === e.status);
        const pruefung = [e.notiz, e['geprüft_am'] && `Zuletzt geprüft: ${e['geprüft_am']}`].filter(Boolean).join('\n');
        return [`${m.name}\n${m.text}`, status ? status.label : e.status, e.verantwortlicher || '—', pruefung || '—'];
      }), [4.2, 1.3, 1.5, 2]));
    }
  }
  return teile;
}

async function exportTomBericht() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return;
  await writeDocx(tomBerichtTeile(firma, today()), `TOM-Bericht-Art32_${dateiSubjekt(firma.name)}_${today()}.docx`, 'TOM-Bericht exportiert');
}
