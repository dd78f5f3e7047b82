'use strict';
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
  return `<span class="tag" style="background:${k.farbe};color:${k.textcol}"${titel ? ` title="${esc(titel)}"` : ''}>${esc(text)}</span>`;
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

function renderKlassifizierung(c) {
  const overrides = Object.keys(klassifizierungen()).length;
  const besondere = KLASSIFIZIERUNGS_KATALOG.filter((e) => e.art === 'art9' || e.art === 'art10').length;
  const hoch = KLASSIFIZIERUNGS_KATALOG.filter((e) => effectiveKlassifizierung(e).stufe >= 4).length;
  const definitionen = SCHUTZKLASSEN.map((k) => `<div class="list-row"><div>${klasseTag(k.stufe, `SK ${k.stufe} — ${k.label}`)}</div><div class="note grow">${esc(k.beschreibung)}</div></div>`).join('');
  const zeilen = KLASSIFIZIERUNGS_KATALOG.map((e) => {
    const eff = effectiveKlassifizierung(e);
    const badge = { art9: '<span class="tag red">Art. 9</span>', art10: '<span class="tag red">Art. 10</span>', art8: '<span class="tag orange">Art. 8 Kinder</span>' }[e.art] || '';
    const untypisch = (e.art === 'art9' || e.art === 'art10') && eff.stufe < 3;
    const pruefen = eff.ungueltig
      ? ' <span class="tag red" title="Gespeicherte Schutzklasse außerhalb 1–5: es gilt der Katalogwert">Prüfen</span>'
      : untypisch ? ' <span class="tag red" title="Art. 9/10 mit Schutzklasse &lt; 3 ist untypisch">Prüfen</span>' : '';
    const optionen = SCHUTZKLASSEN.map((k) => `<option value="${k.stufe}"${k.stufe === eff.stufe ? ' selected' : ''}>${k.stufe} — ${esc(k.label)}</option>`).join('');
    return `<tr><td>${esc(e.label)} ${badge}${pruefen}</td>`
      + `<td>${e.vvzKey ? `<span class="mono" title="Verknüpft mit VVZ-Kategorie">${esc(e.vvzKey)}</span>` : '—'}</td>`
      + `<td><select data-field="schutzklasse" data-key="${esc(e.key)}">${optionen}</select></td>`
      + `<td>${klasseTag(eff.stufe)} ${eff.override ? '<span class="tag" title="Manueller Override gegenüber Katalog">override</span>' : '<span class="note">Katalog</span>'}</td>`
      + `<td><input type="text" data-field="begruendung" data-key="${esc(e.key)}" value="${esc(eff.begruendung)}" placeholder="optionale Begründung"></td></tr>`;
  }).join('');
  const verarbeitungen = liste(db.verarbeitungen);
  const aggregate = verarbeitungen.length === 0
    ? '<p class="note">Noch keine Verarbeitungen im VVZ hinterlegt.</p>'
    : '<div class="table-wrap"><table class="tbl"><thead><tr><th>Verarbeitung</th><th>VVZ-ID</th><th>Max. SK</th><th>Beitragende Kategorien</th></tr></thead><tbody>'
      + verarbeitungen.map((v) => {
        const a = klassifizierungAggregate(v);
        const beitraege = a.beitraege.length
          ? a.beitraege.map(([e, n]) => `<span class="tag" title="SK ${n}">${esc(e.label)} (${n})</span>`).join(' ')
          : '<span class="note">keine klassifizierten Kategorien zugeordnet</span>';
        return `<tr><td><b>${esc(v.bezeichnung || '(ohne Name)')}</b></td><td class="mono">${esc(v.id)}</td><td>${klasseTag(a.max || 1, `SK ${a.max || 1}`)}</td><td>${beitraege}</td></tr>`;
      }).join('') + '</tbody></table></div>';
  c.innerHTML = '<div class="page-head"><h2>Klassifizierung & Schutzklassen</h2></div><div class="tiles">'
    + kachel('Datenkategorien', KLASSIFIZIERUNGS_KATALOG.length, 'im Katalog', '')
    + kachel('Firmen-Overrides', overrides, 'vom Standard abweichend', 'val-ok')
    + kachel('Art. 9/10-Daten', besondere, 'besondere Kategorien', 'val-warn')
    + kachel('SK 4/5', hoch, 'streng vertraulich / existenzbedrohend', 'val-crit') + '</div>'
    + karte('Schutzklassen-Definition', definitionen)
    + '<div class="card"><div class="card-head"><h3>Datenkategorien & Schutzklassen</h3><div class="row">'
    + '<button type="button" class="btn" id="btnKlassReset" title="Alle Overrides entfernen">Auf Katalog zurücksetzen</button>'
    + '<button type="button" class="btn btn-primary" id="btnKlassSpeichern">Speichern</button></div></div>'
    + '<div class="table-wrap"><table class="tbl"><thead><tr><th>Datenkategorie</th><th>VVZ-Verknüpfung</th><th>Schutzklasse</th><th>Status</th><th>Begründung</th></tr></thead>'
    + `<tbody>${zeilen}</tbody></table></div></div>`
    + karte('Aggregate pro Verarbeitung', '<p class="note">Höchste Schutzklasse aller in einer Verarbeitung enthaltenen Datenkategorien — für die TOM-Auswahl entscheidend.</p>' + aggregate);

  c.querySelectorAll('select[data-field="schutzklasse"]').forEach((el) => el.addEventListener('change', () => {
    klassifizierungKlasseSetzen(el.dataset.key, parseInt(el.value, 10));
    render();
  }));
  c.querySelectorAll('input[data-field="begruendung"]').forEach((el) => el.addEventListener('input', () => klassifizierungBegruendungSetzen(el.dataset.key, el.value)));
  c.querySelector('#btnKlassSpeichern').addEventListener('click', async () => {
    await saveDbMitMeldung(`Klassifizierung aktualisiert (${Object.keys(klassifizierungen()).length} Overrides)`);
    render();
  });
  c.querySelector('#btnKlassReset').addEventListener('click', async () => {
    if (!window.confirm('Alle Klassifizierungs-Overrides entfernen und auf Katalog-Werte zurücksetzen?')) return;
    db.klassifizierungen = {};
    await saveDbMitMeldung('Klassifizierungs-Overrides zurückgesetzt');
    render();
  });
}
