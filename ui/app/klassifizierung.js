'use strict';
/* global aktionenAnmelden, bestaetigen, db, dirty: writable, html, istObjekt, kachel, karte,
   KLASSIFIZIERUNGS_KATALOG, liste, listenSeite, render, saveDbMitMeldung, SCHUTZKLASSEN, statusTag,
   today, weitereTreffer */
// Offers: schutzklasse, klassifizierungen, effectiveKlassifizierung, klassifizierungAggregate,
//   klasseTag, klassifizierungKlasseSetzen, klassifizierungBegruendungSetzen, klassifizierungZeile,
//   klassifizierungAggregatTabelle, renderKlassifizierung.
/* ------------------------------------------------------------------ Classification */

function schutzklasse(stufe) {
  return SCHUTZKLASSEN.find((k) => k.stufe === stufe) || SCHUTZKLASSEN[0];
}

function klassifizierungen() {
  if (!istObjekt(db.klassifizierungen)) db.klassifizierungen = {};
  return db.klassifizierungen;
}

// An override outside the classes 1 to 5 (a hand-edited or imported file) is ignored: the
// catalogue's class applies and `ungueltig` asks for a check.
function effectiveKlassifizierung(entry) {
  const o = klassifizierungen()[entry.key];
  const gesetzt = o && o.schutzklasse !== undefined && o.schutzklasse !== null && o.schutzklasse !== '';
  const wert = gesetzt ? Number(o.schutzklasse) : NaN;
  const gueltig = Number.isInteger(wert) && wert >= 1 && wert <= 5;
  return {
    stufe: gueltig ? wert : entry.vor,
    override: Boolean(o),
    ungueltig: Boolean(gesetzt && !gueltig),
    begruendung: (o && o.begruendung) || '',
    'letzt_geprüft': (o && o['letzt_geprüft']) || '',
  };
}

function klassifizierungAggregate(record) {
  const keys = Array.isArray(record && record.datenkategorien_keys) ? record.datenkategorien_keys : [];
  const beitraege = [];
  let max = 0;
  for (const entry of KLASSIFIZIERUNGS_KATALOG) {
    if (!entry.vvzKey || !keys.includes(entry.vvzKey)) continue;
    const stufe = effectiveKlassifizierung(entry).stufe;
    beitraege.push([entry, stufe]);
    if (stufe > max) max = stufe;
  }
  return { max, beitraege };
}

function klasseTag(stufe, text = `SK ${stufe}`, titel = '') {
  const k = schutzklasse(stufe);
  return html`<span class="tag" style="background:${k.farbe};color:${k.textcol}"${titel && html` title="${titel}"`}>${text}</span>`;
}

function klassifizierungKlasseSetzen(key, stufe) {
  const entry = KLASSIFIZIERUNGS_KATALOG.find((e) => e.key === key);
  const alle = klassifizierungen();
  if (!alle[key]) alle[key] = {};
  const o = alle[key];
  if (stufe === entry.vor) {
    if (!String(o.begruendung || '').trim()) delete alle[key];
    else o.schutzklasse = stufe;
  } else {
    o.schutzklasse = stufe;
    o['letzt_geprüft'] = today();
  }
  dirty = true;
}

function klassifizierungBegruendungSetzen(key, text) {
  const entry = KLASSIFIZIERUNGS_KATALOG.find((e) => e.key === key);
  const alle = klassifizierungen();
  if (!alle[key]) alle[key] = { schutzklasse: entry.vor };
  alle[key].begruendung = text;
  alle[key]['letzt_geprüft'] = today();
  dirty = true;
}

function klassifizierungZeile(e) {
  const eff = effectiveKlassifizierung(e);
  const badge = { art9: statusTag('Art. 9', 'red'), art10: statusTag('Art. 10', 'red'), art8: statusTag('Art. 8 Kinder', 'orange') }[e.art] || '';
  const untypisch = (e.art === 'art9' || e.art === 'art10') && eff.stufe < 3;
  let pruefen = '';
  if (eff.ungueltig) pruefen = statusTag('Prüfen', 'red', 'Gespeicherte Schutzklasse außerhalb 1–5: es gilt der Katalogwert');
  else if (untypisch) pruefen = statusTag('Prüfen', 'red', 'Art. 9/10 mit Schutzklasse < 3 ist untypisch');
  const optionen = SCHUTZKLASSEN.map((k) => html`<option value="${k.stufe}"${k.stufe === eff.stufe ? ' selected' : ''}>${k.stufe} — ${k.label}</option>`);
  return html`<tr><td>${e.label} ${badge} ${pruefen}</td>
    <td>${e.vvzKey ? html`<span class="mono" title="Verknüpft mit VVZ-Kategorie">${e.vvzKey}</span>` : '—'}</td>
    <td><select data-field="schutzklasse" data-key="${e.key}" data-eingabe="klass.klasse" aria-label="Schutzklasse: ${e.label}">${optionen}</select></td>
    <td>${klasseTag(eff.stufe)} ${eff.override ? statusTag('eigene', '', 'Vom Katalog abweichend eingestuft') : html`<span class="note">Katalog</span>`}</td>
    <td><input type="text" data-field="begruendung" data-key="${e.key}" data-eingabe="klass.begruendung" value="${eff.begruendung}" placeholder="optionale Begründung"></td></tr>`;
}

function klassifizierungAggregatTabelle() {
  const verarbeitungen = liste(db.verarbeitungen);
  if (verarbeitungen.length === 0) return html`<p class="note">Noch keine Verarbeitungen im VVZ hinterlegt.</p>`;
  const zeilen = listenSeite('klassWeitere', verarbeitungen).map((v) => {
    const a = klassifizierungAggregate(v);
    const beitraege = a.beitraege.length
      ? a.beitraege.map(([e, n]) => html`<span class="tag" title="SK ${n}">${e.label} (${n})</span> `)
      : html`<span class="note">keine klassifizierten Kategorien zugeordnet</span>`;
    return html`<tr><td><b>${v.bezeichnung || '(ohne Name)'}</b></td><td class="mono">${v.id}</td><td>${klasseTag(a.max || 1, `SK ${a.max || 1}`)}</td><td>${beitraege}</td></tr>`;
  });
  return html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Verarbeitung</th><th>VVZ-ID</th><th>Max. SK</th><th>Beitragende Kategorien</th></tr></thead><tbody>${zeilen}</tbody></table></div>
    ${weitereTreffer('klassWeitere', verarbeitungen.length, '')}`;
}

function renderKlassifizierung(c) {
  const overrides = Object.keys(klassifizierungen()).length;
  const besondere = KLASSIFIZIERUNGS_KATALOG.filter((e) => e.art === 'art9' || e.art === 'art10').length;
  const hoch = KLASSIFIZIERUNGS_KATALOG.filter((e) => effectiveKlassifizierung(e).stufe >= 4).length;
  const definitionen = SCHUTZKLASSEN.map((k) => html`<div class="list-row"><div>${klasseTag(k.stufe, `SK ${k.stufe} — ${k.label}`)}</div><div class="note grow">${k.beschreibung}</div></div>`);
  const kopf = html`<div class="row"><button type="button" class="btn" id="btnKlassReset" data-aktion="klass.zuruecksetzen" title="Alle eigenen Einstufungen entfernen">Auf Katalog zurücksetzen</button>
    <button type="button" class="btn btn-primary" id="btnKlassSpeichern" data-aktion="klass.speichern">Speichern</button></div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Klassifizierung & Schutzklassen</h2></div><div class="tiles">
    ${kachel({ titel: 'Datenkategorien', wert: KLASSIFIZIERUNGS_KATALOG.length, unter: 'im Katalog' })}
    ${kachel({ titel: 'Eigene Einstufungen', wert: overrides, unter: 'vom Standard abweichend', klasse: 'val-ok' })}
    ${kachel({ titel: 'Art. 9/10-Daten', wert: besondere, unter: 'besondere Kategorien', klasse: 'val-warn' })}
    ${kachel({ titel: 'SK 4/5', wert: hoch, unter: 'streng vertraulich / existenzbedrohend', klasse: 'val-crit' })}</div>
    ${karte('Schutzklassen-Definition', definitionen)}
    ${karte('Datenkategorien & Schutzklassen', html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Datenkategorie</th><th>VVZ-Verknüpfung</th><th>Schutzklasse</th><th>Status</th><th>Begründung</th></tr></thead>
      <tbody>${KLASSIFIZIERUNGS_KATALOG.map(klassifizierungZeile)}</tbody></table></div>`, { kopf })}
    ${karte('Aggregate pro Verarbeitung', html`<p class="note">Höchste Schutzklasse aller in einer Verarbeitung enthaltenen Datenkategorien — für die TOM-Auswahl entscheidend.</p>${klassifizierungAggregatTabelle()}`)}`);
}

aktionenAnmelden('klass', {
  klasse(el) {
    klassifizierungKlasseSetzen(el.dataset.key, parseInt(el.value, 10));
    render();
  },
  begruendung: (el) => klassifizierungBegruendungSetzen(el.dataset.key, el.value),
  async speichern() {
    await saveDbMitMeldung(`Klassifizierung aktualisiert (${Object.keys(klassifizierungen()).length} eigene Einstufungen)`);
    render();
  },
  async zuruecksetzen() {
    if (!(await bestaetigen('Alle eigenen Klassifizierungen entfernen und auf die Werte des Katalogs zurücksetzen?', 'Zurücksetzen', { titel: 'Klassifizierung zurücksetzen' }))) return;
    db.klassifizierungen = {};
    await saveDbMitMeldung('Eigene Klassifizierungen zurückgesetzt');
    render();
  },
});
