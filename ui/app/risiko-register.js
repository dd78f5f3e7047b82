'use strict';
/* global tabellenKnoepfe, beispielTag, aktionenAnmelden, db, dirty: writable, eigen, html, istObjekt, karte, liste, listenSeite,
   neueId, render, RISIKO_GRUNDSET, RISIKO_KATALOG, RISIKO_SKALA_AW, RISIKO_SKALA_WS,
   risikoKategorieLabel, saveDbMitMeldung, tabelle, toast, TOM_KATALOG, TOM_RISIKO_MAP,
   tomEffective, vvzName, weitereTreffer */
// Offers: risikoRegister, risikoKatalogEintrag, risikoSkalaTitel, risikoAmpel, TOM_KEYS,
//   risikoMassnahmenPunkte, risikoBewertung, risikoEintragNeu, RISIKO_VORSCHLAG_REGELN,
//   risikoVorschlaege, risikoMatrixZeilen, risikoTag, risikoSkalaOptionen, risikoSkalaAuswahl,
//   risikoAlleOptionen, risikoVerarbeitungOptionen, risikoAuswahlFuellen, RISIKO_ZEILEN_JE_SEITE,
//   renderRisikoTomTabRisiko, renderRisikoTomTabMatrix.
/* ------------------------------------------------------------------ Risk register */

/** The register, created when missing. */
function risikoRegister() {
  if (!Array.isArray(db.risiko_register)) db.risiko_register = [];
  return db.risiko_register;
}

function risikoKatalogEintrag(key) {
  return RISIKO_KATALOG.find((r) => r.key === key) || null;
}

/** "{n} – {kurz}: {text}" of a scale step, or "" when there is no such step. */
function risikoSkalaTitel(skala, n) {
  const stufe = skala.find((s) => s.n === Number(n));
  return stufe ? `${stufe.n} – ${stufe.kurz}: ${stufe.text}` : '';
}

/** The traffic-light class (1 green … 4 red) of a gross or net value. */
function risikoAmpel(wert) {
  if (wert >= 15) return 4;
  if (wert >= 10) return 3;
  if (wert >= 5) return 2;
  return 1;
}

const TOM_KEYS = new Set(TOM_KATALOG.map((m) => m.key));

// Sum of the effective scores (0, 1 or 2) of measures; unknown keys and "na" score 0.
function risikoMassnahmenPunkte(keys) {
  return keys.reduce((summe, key) => {
    if (!TOM_KEYS.has(key)) return summe;
    const e = tomEffective(key);
    return summe + (e.status === 'na' ? 0 : e.score);
  }, 0);
}

/**
 * The rating of a register entry, never stored: likelihood and impact (catalogue defaults for
 * missing or 0), gross, the effectiveness of the linked measures and the net risk. Net is
 * gross × (4n − Σ) / 4n for n measures with score sum Σ, halves rounded up, at least 1; it is
 * computed from integers so that halves are exact. Null for a key outside the catalogue.
 */
function risikoBewertung(eintrag) {
  const risiko = istObjekt(eintrag) ? risikoKatalogEintrag(eintrag.risiko_key) : null;
  if (!risiko) return null;
  const stufe = (wert, vorgabe) => {
    const n = parseInt(wert, 10);
    return Number.isFinite(n) && n !== 0 ? n : vorgabe;
  };
  const ws = stufe(eintrag.wahrscheinlichkeit, risiko.default_ws);
  const aw = stufe(eintrag.auswirkung, risiko.default_aw);
  const brutto = ws * aw;
  const eigene = Array.isArray(eintrag.tom_keys) ? eintrag.tom_keys.filter((k) => typeof k === 'string') : [];
  const massnahmen = eigene.length ? eigene : eigen(TOM_RISIKO_MAP, risiko.key) || [];
  const n = massnahmen.length;
  const summe = risikoMassnahmenPunkte(massnahmen);
  const netto = n === 0 ? brutto : Math.floor((2 * brutto * (4 * n - summe) + 4 * n) / (8 * n));
  return {
    risiko, ws, aw, brutto, netto: Math.max(1, netto), massnahmen,
    wirksamkeit: n === 0 ? 0 : Math.floor((100 * summe + n) / (2 * n)),
  };
}

/** A new entry for a catalogue risk with its defaults and a copy of its standard mapping. */
function risikoEintragNeu(key, { verarbeitungId = '', notiz = '' } = {}) {
  const risiko = risikoKatalogEintrag(key);
  return {
    id: neueId('risk', risikoRegister()), risiko_key: key, verarbeitung_id: verarbeitungId,
    wahrscheinlichkeit: risiko.default_ws, auswirkung: risiko.default_aw, tom_keys: [...(TOM_RISIKO_MAP[key] || [])], notiz,
  };
}

// The keyword rules of the proposal, in their order: substrings of a record's search text.
const RISIKO_VORSCHLAG_REGELN = [
  { woerter: ['gesundheit', 'religion', 'gewerkschaft', 'biometr', 'herkunft'], art9: true, risiken: [['risk_art9', 'besondere Kategorien nach Art. 9 DSGVO.']] },
  { woerter: ['video', 'kamera', 'überwach', 'ortung', 'tracking', 'gps'], risiken: [['risk_ueberw', 'systematische Beobachtung.'], ['risk_geoprofil', 'Erfassung von Aufenthaltsorten.']] },
  { woerter: ['bewerb', 'personal', 'beschäftigt', 'lohn', 'gehalt'], risiken: [['risk_arbeitspl', 'Beschäftigtendaten mit Bezug zum Arbeitsverhältnis.']] },
  { woerter: ['newsletter', 'marketing', 'werbung', 'profil', 'scoring', 'analyse'], risiken: [['risk_profil', 'Auswertung von Verhalten oder Vorlieben.']] },
  { woerter: ['zahlung', 'bank', 'konto', 'rechnung', 'bonität', 'inkasso'], risiken: [['risk_finverl', 'Verarbeitung von Zahlungs- oder Kontodaten.']] },
];

/**
 * The entries the register lacks, derived from the protection goals, the records of processing
 * and the processors; each risk at most once, existing entries untouched. Nothing is added.
 */
function risikoVorschlaege() {
  const vorhanden = new Set(liste(risikoRegister()).map((e) => e.risiko_key));
  const neu = [];
  const vorschlagen = (key, verarbeitungId, notiz) => {
    if (vorhanden.has(key)) return;
    vorhanden.add(key);
    // The ids continue after the proposals made so far, through the register's high-water mark.
    neu.push(risikoEintragNeu(key, { verarbeitungId, notiz }));
  };
  for (const key of RISIKO_GRUNDSET) vorschlagen(key, '', 'Schutzziel nach Art. 32 Abs. 1 lit. b DSGVO; für jede Verarbeitung zu betrachten.');
  for (const v of liste(db.verarbeitungen)) {
    const bez = vvzName(v);
    const kategorien = Array.isArray(v.datenkategorien_keys) ? v.datenkategorien_keys.join(',') : '';
    const text = `${v.bezeichnung || ''} ${v.zweck || ''} ${kategorien}`.toLowerCase();
    for (const regel of RISIKO_VORSCHLAG_REGELN) {
      if (!((regel.art9 && v.art9 === true) || regel.woerter.some((w) => text.includes(w)))) continue;
      for (const [key, grund] of regel.risiken) vorschlagen(key, v.id, `Abgeleitet aus „${bez}“: ${grund}`);
    }
  }
  if (liste(db.avs).some((a) => a.dpa_vorhanden === false)) {
    vorschlagen('risk_weiterg', '', 'Es ist mindestens ein Auftragsverarbeiter ohne Vereinbarung nach Art. 28 DSGVO erfasst.');
  }
  return neu;
}

/** The mapped risks in catalogue order with the effectiveness of their standard measures. */
function risikoMatrixZeilen() {
  return RISIKO_KATALOG.filter((r) => TOM_RISIKO_MAP[r.key]).map((risiko) => {
    const keys = TOM_RISIKO_MAP[risiko.key];
    const summe = risikoMassnahmenPunkte(keys);
    const n = keys.length;
    // Effectiveness Σ / 2n against 0.75, 0.5 and 0.25, compared as integers.
    const ampel = 2 * summe >= 3 * n ? 1 : summe >= n ? 2 : 2 * summe >= n ? 3 : 4;
    return { risiko, keys, ampel, prozent: Math.floor((100 * summe + n) / (2 * n)) };
  });
}

/* ------------------------------------------------------------------ Drawing */

function risikoTag(ampel, text, titel = '') {
  return html`<span class="tag ampel-${ampel}"${titel && html` title="${titel}"`}>${text}</span>`;
}

function risikoSkalaOptionen(skala) {
  return String(html`${skala.map((s) => html`<option value="${s.n}" title="${s.text}">${s.n} – ${s.kurz}</option>`)}`);
}

function risikoSkalaAuswahl(index, feld, skala, wert) {
  const stufe = skala.find((s) => s.n === wert);
  return html`<select data-index="${index}" data-feld="${feld}" data-eingabe="risiko.wert" title="${risikoSkalaTitel(skala, wert)}">${stufe && html`<option value="${stufe.n}" title="${stufe.text}" selected>${stufe.n} – ${stufe.kurz}</option>`}</select>`;
}

// The lists of a row hold only their current choice until they are used: a register of hundreds
// of rows against a thousand records would otherwise draw hundreds of thousands of options. On
// first focus (mouse or keyboard) a list gets all its options, its choice kept; they are made
// only then.
const risikoAlleOptionen = {
  verarbeitung_id: () => String(html`<option value="">(übergreifend)</option>${liste(db.verarbeitungen).map((v) => html`<option value="${String(v.id)}">${vvzName(v)}</option>`)}`),
  wahrscheinlichkeit: () => risikoSkalaOptionen(RISIKO_SKALA_WS),
  auswirkung: () => risikoSkalaOptionen(RISIKO_SKALA_AW),
};

function risikoVerarbeitungOptionen(eintrag, namen) {
  const id = String(eintrag.verarbeitung_id || '');
  return html`<option value="">(übergreifend)</option>${namen.has(id) && html`<option value="${id}" selected>${vvzName(namen.get(id))}</option>`}`;
}

function risikoAuswahlFuellen(event) {
  const auswahl = event.target instanceof Element ? event.target.closest('#risikoTabelle select[data-feld]') : null;
  if (!auswahl || auswahl.dataset.voll || !Object.hasOwn(risikoAlleOptionen, auswahl.dataset.feld)) return;
  const wert = auswahl.value;
  auswahl.innerHTML = risikoAlleOptionen[auswahl.dataset.feld]();
  auswahl.value = wert;
  auswahl.dataset.voll = '1';
}
for (const art of ['mousedown', 'focusin']) document.addEventListener(art, risikoAuswahlFuellen, true);

// Each row holds three lists and a button: a page of 40 keeps the register quick to draw.
const RISIKO_ZEILEN_JE_SEITE = 40;

function renderRisikoTomTabRisiko(c) {
  const register = risikoRegister();
  const namen = new Map(liste(db.verarbeitungen).map((v) => [String(v.id), v]));
  // Entries with a risk of the catalogue, a page of them drawn with their controls.
  const bewertet = register.map((eintrag, index) => ({ eintrag, index, b: risikoBewertung(eintrag) })).filter((x) => x.b);
  const zeilen = listenSeite('risikoWeitere', bewertet, { groesse: RISIKO_ZEILEN_JE_SEITE }).map(({ eintrag, index, b }) => html`<tr data-index="${index}"><td><b>${b.risiko.label}</b>${beispielTag(eintrag)}<div class="note">Kategorie: ${risikoKategorieLabel(b.risiko.kategorie)}</div>
      ${eintrag.notiz && html`<div class="note"><i>${eintrag.notiz}</i></div>`}</td>
      <td><select data-index="${index}" data-feld="verarbeitung_id" data-eingabe="risiko.wert">${risikoVerarbeitungOptionen(eintrag, namen)}</select></td>
      <td>${risikoSkalaAuswahl(index, 'wahrscheinlichkeit', RISIKO_SKALA_WS, b.ws)}</td><td>${risikoSkalaAuswahl(index, 'auswirkung', RISIKO_SKALA_AW, b.aw)}</td>
      <td>${risikoTag(risikoAmpel(b.brutto), `Brutto ${b.brutto}`)}</td>
      <td>${risikoTag(risikoAmpel(b.netto), `Netto ${b.netto}`)}<div class="note small">Wirksamkeit ${b.wirksamkeit}%</div></td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" title="Entfernen" data-index="${index}" data-aktion="risiko.weg">×</button></td></tr>`);
  const skala = (titel, stufen) => html`<h4>${titel}</h4><ul>${stufen.map((s) => html`<li>${risikoSkalaTitel(stufen, s.n)}</li>`)}</ul>`;
  const kopf = html`<div class="row"><select id="risikoKatalogWahl"><option value="">-- Risiko aus Katalog wählen --</option>${RISIKO_KATALOG.map((r) => html`<option value="${r.key}">${r.label}</option>`)}</select>
    <button type="button" class="btn btn-primary" id="btnRisikoZumRegister" data-aktion="risiko.hinzu">Zum Register</button>
    <button type="button" class="btn" id="btnRisikoVorschlag" data-aktion="risiko.vorschlag" title="Legt die drei Schutzziele nach Art. 32 Abs. 1 lit. b an und ergänzt Risiken, die sich aus Ihren erfassten Verarbeitungen ergeben. Vorhandene Einträge bleiben unberührt.">Vorschlag aus dem Verzeichnis</button>
    ${tabellenKnoepfe('risiken', 'btnRisiken', { aus: bewertet.length === 0 })}</div>`;
  const tabelle = zeilen.length === 0
    ? html`<div class="empty"><h4>Noch kein Risiko im Register</h4><p class="note">Wählen Sie oben ein Risiko aus dem Katalog oder lassen Sie mit „Vorschlag aus dem Verzeichnis“ die Risiken aus Ihren Verarbeitungen ableiten.</p></div>`
    : html`<div class="table-wrap"><table class="tbl" id="risikoTabelle"><thead><tr><th>Risiko</th><th>Verarbeitung</th><th>WS 1-5</th><th>AW 1-5</th><th>Brutto</th><th>Netto (mit TOM)</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>
      ${weitereTreffer('risikoWeitere', bewertet.length, '')}`;
  c.innerHTML = String(html`${karte('Risiko-Register', html`<details class="risiko-stufen"><summary>Was bedeuten die Stufen 1 bis 5?</summary>
      ${skala('Eintrittswahrscheinlichkeit (WS)', RISIKO_SKALA_WS)}${skala('Auswirkung (AW)', RISIKO_SKALA_AW)}
      <p class="note">Bewertet wird das Risiko für die Rechte und Freiheiten der betroffenen Personen (Art. 32 Abs. 1 DSGVO, Erwägungsgrund 76) — nicht der wirtschaftliche Schaden für das Unternehmen.</p></details>
      ${tabelle}`, { kopf })}
    <div class="form-footer"><span class="spacer"></span><button type="button" class="btn btn-primary" id="btnRisikoSpeichern" data-aktion="risiko.speichern">Register speichern</button></div>`);
}

function renderRisikoTomTabMatrix(c) {
  const massnahme = (key) => TOM_KATALOG.find((m) => m.key === key);
  const zeilen = risikoMatrixZeilen().map((z) => html`<tr><td><b>${z.risiko.label}</b><div class="note">${risikoKategorieLabel(z.risiko.kategorie)}</div></td>
    <td>${risikoTag(z.ampel, `${z.prozent}%`)}</td>
    <td><div class="chips">${z.keys.map((key) => {
    const m = massnahme(key);
    return html`<span class="tag tom-status-${tomEffective(key).status}" title="${m ? m.text : ''}">${m ? m.name : key}</span>`;
  })}</div></td></tr>`);
  c.innerHTML = String(karte('Wirksamkeitsmatrix Risiko ↔ TOM', html`<p class="note">Standard-Mappings aus dem Referenzsystem. Wirksamkeit = Durchschnitt des Reifegrades aller zugeordneten TOMs.</p>
    <div class="table-wrap"><table class="tbl" id="risikoMatrix"><thead><tr><th>Risiko</th><th>Wirksamkeit</th><th>Zugeordnete TOMs</th></tr></thead><tbody>${zeilen}</tbody></table></div>`));
}

aktionenAnmelden('risiko', {
  hinzu() {
    const key = document.getElementById('risikoKatalogWahl').value;
    if (!risikoKatalogEintrag(key)) return;
    risikoRegister().push(risikoEintragNeu(key));
    dirty = true;
    render();
  },
  wert(el) {
    const eintrag = risikoRegister()[Number(el.dataset.index)];
    if (!istObjekt(eintrag)) return;
    eintrag[el.dataset.feld] = el.dataset.feld === 'verarbeitung_id' ? el.value : parseInt(el.value, 10);
    dirty = true;
    render();
  },
  weg(el) {
    const register = risikoRegister();
    const index = Number(el.dataset.index);
    if (!istObjekt(register[index])) return;
    register.splice(index, 1);
    dirty = true;
    render();
  },
  async speichern() {
    await saveDbMitMeldung(`Risiko-Register aktualisiert (${risikoRegister().length} Positionen)`);
  },
  async vorschlag() {
    const neu = risikoVorschlaege();
    if (neu.length === 0) {
      toast('Es ließ sich nichts Neues ableiten — alle vorgeschlagenen Risiken stehen bereits im Register.');
      return;
    }
    const register = risikoRegister();
    register.push(...neu);
    if (!(await saveDbMitMeldung(`Risiko-Register vorbefüllt (${neu.length} Vorschläge)`))) {
      register.splice(register.length - neu.length, neu.length);
      render();
      return;
    }
    toast(`${neu.length} Risiken vorgeschlagen. Bitte Bewertung prüfen und anpassen — die Vorgaben sind Ausgangswerte, keine Bewertung Ihres Hauses.`);
    render();
  },
});
