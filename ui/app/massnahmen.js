'use strict';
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
  dirty = true;
}

function renderRisikoTomTabTom(c) {
  const karten = TOM_KATEGORIEN.map((kat) => {
    const score = tomKategorieScore(kat.key);
    const zeilen = TOM_KATALOG.filter((m) => m.kategorie === kat.key).map((m) => {
      const e = tomEffective(m.key);
      const s = TOM_STATUS.find((x) => x.key === e.status);
      const optionen = TOM_STATUS.map((x) => `<option value="${x.key}"${x.key === e.status ? ' selected' : ''}>${esc(x.label)}</option>`).join('')
        + (s ? '' : `<option value="${esc(e.status)}" selected>${esc(e.status)}</option>`);
      const tag = s ? `<span class="tag tag-small" style="background:${s.farbe};color:${s.textcol}">${esc(s.label)}</span>` : `<span class="tag tag-small">${esc(e.status)}</span>`;
      return `<tr><td><b>${esc(m.name)}</b><div class="note small">${esc(m.text)}</div></td>`
        + `<td><select data-tom="${m.key}" data-field="status">${optionen}</select>${tag}</td>`
        + `<td><input type="text" data-tom="${m.key}" data-field="verantwortlicher" value="${esc(e.verantwortlicher)}" placeholder="Verantwortlicher"></td>`
        + `<td><input type="text" data-tom="${m.key}" data-field="notiz" value="${esc(e.notiz)}" placeholder="Notiz / Nachweis"></td></tr>`;
    }).join('');
    return `<div class="card"><div class="card-head"><h3>${esc(kat.label)} <span class="pill">${esc(TOM_PRINZIPIEN[kat.art])}</span></h3>`
      + `<span class="pill" title="Reifegrad">${score.pct}% (${score.done}/${score.total})</span></div>`
      + '<div class="table-wrap"><table class="tbl tbl-tom"><thead><tr><th>Maßnahme</th><th>Status</th><th>Verantwortlicher</th><th>Notiz</th></tr></thead>'
      + `<tbody>${zeilen}</tbody></table></div></div>`;
  }).join('');
  c.innerHTML = karten + '<div class="form-footer"><span id="kiaAnkerTom"></span><span class="spacer"></span>'
    + '<button type="button" class="btn" id="btnTomReset" title="Alle TOM auf Nicht umgesetzt zurücksetzen">Zurücksetzen</button>'
    + '<button type="button" class="btn btn-primary" id="btnTomSpeichern">TOM-Katalog speichern</button></div>';
  c.querySelectorAll('select[data-tom]').forEach((el) => el.addEventListener('change', () => {
    tomFeldSetzen(el.dataset.tom, 'status', el.value);
    render();
  }));
  c.querySelectorAll('input[data-tom]').forEach((el) => el.addEventListener('input', () => tomFeldSetzen(el.dataset.tom, el.dataset.field, el.value)));
  c.querySelector('#btnTomSpeichern').addEventListener('click', async () => {
    const n = Object.keys(toms()).length;
    if (await saveDbMitMeldung(`TOM-Katalog aktualisiert (${n} Einträge)`)) toast(`TOM gespeichert (${n})`);
  });
  c.querySelector('#btnTomReset').addEventListener('click', async () => {
    if (!window.confirm("Alle TOM-Zustände auf 'Nicht umgesetzt' zurücksetzen?")) return;
    db.toms = {};
    await saveDbMitMeldung('TOM-Katalog zurückgesetzt');
    render();
  });
}

function skKachel(titel, stufe, unterzeile, klasse) {
  return `<div class="tile"><div class="tile-title">${esc(titel)}</div><div class="tile-value ${klasse}">${klasseTag(stufe || 1, stufe ? String(stufe) : '-')}</div>`
    + `<div class="tile-sub">${esc(unterzeile)}</div></div>`;
}

function renderRisikoTom(c) {
  const benoetigt = tomBenoetigteSchutzklasse();
  const erreicht = tomKumulierteSchutzklasse();
  const reife = tomGesamtScore();
  const register = liste(db.risiko_register).length;
  const reifeKlasse = reife.pct >= 75 ? 'val-ok' : reife.pct >= 40 ? 'val-warn' : 'val-crit';
  const erreichtKlasse = erreicht === 0 ? 'val-crit' : erreicht < benoetigt ? 'val-warn' : 'val-ok';
  const tabs = [['tom', 'TOM-Katalog'], ['register', 'Risiko-Register'], ['matrix', 'TOM ↔ Risiko']]
    .map(([key, label]) => `<button type="button" class="tab${key === risikoTomTab ? ' active' : ''}" data-tab="${key}">${esc(label)}</button>`).join('');
  c.innerHTML = '<div class="page-head"><h2>Risiko & Technisch-Organisatorische Maßnahmen</h2></div><div class="tiles">'
    + skKachel('Benötigte SK', benoetigt, 'Max. aus VVZ (Modul 5)', benoetigt ? 'val-warn' : '')
    + skKachel('Erreichte SK', erreicht, 'Aus TOM-Reifegrad', erreichtKlasse)
    + `<div class="tile"><div class="tile-title">TOM-Reifegrad</div><div class="tile-value ${reifeKlasse}">${reife.pct}%</div><div class="tile-sub">${reife.done} / ${reife.total} Punkte</div></div>`
    + `<div class="tile"><div class="tile-title">Risiko-Register</div><div class="tile-value ${register === 0 ? 'val-warn' : ''}">${register}</div><div class="tile-sub">bewertete Risiko-Positionen</div></div></div>`
    + (benoetigt > erreicht ? `<div class="card card-warn"><h3>Warnung: TOM-Reifegrad unter Anforderung</h3><p>Ihre Verarbeitungen benötigen Schutzklasse ${benoetigt}, Ihr TOM-Reifegrad entspricht aktuell nur Schutzklasse ${erreicht}. Bitte erhöhen Sie die Umsetzung der TOM-Maßnahmen.</p></div>` : '')
    + `<div class="tabs">${tabs}</div><div id="risikoTomInhalt"></div>`;
  c.querySelectorAll('[data-tab]').forEach((b) => b.addEventListener('click', () => { risikoTomTab = b.dataset.tab; render(); }));
  const inhalt = c.querySelector('#risikoTomInhalt');
  const andere = { register: 'renderRisikoRegisterTab', matrix: 'renderRisikoMatrixTab' }[risikoTomTab];
  if (!andere) renderRisikoTomTabTom(inhalt);
  else if (typeof window[andere] === 'function') window[andere](inhalt);
  else inhalt.innerHTML = karte(risikoTomTab === 'register' ? 'Risiko-Register' : 'TOM ↔ Risiko', '<p class="note">Dieser Bereich folgt in Kürze.</p>');
}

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
      teile.push(h3(`${kat.label}  —  Reifegrad ${s.pct}% (${s.done}/${s.total})`));
      for (const m of TOM_KATALOG.filter((x) => x.kategorie === kat.key)) {
        const e = tomEffective(m.key);
        const status = TOM_STATUS.find((x) => x.key === e.status);
        teile.push(p(`• [${status ? status.label : e.status}] ${m.name}`));
        for (const zeile of [m.text, e.verantwortlicher && `Verantwortlich: ${e.verantwortlicher}`, e.notiz && `Notiz: ${e.notiz}`, e['geprüft_am'] && `Zuletzt geprüft: ${e['geprüft_am']}`]) {
          if (zeile) teile.push(p(`   ${zeile}`, false, 18));
        }
      }
      teile.push(p(''));
    }
  }
  return teile;
}

async function exportTomBericht() {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return;
  await writeDocx(tomBerichtTeile(firma, today()), `TOM-Bericht-Art32_${dateiSubjekt(firma.name)}_${today()}.docx`, 'TOM-Bericht exportiert');
}
