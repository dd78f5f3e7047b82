'use strict';
/* global tabellenKnoepfe, beispielTag, aktionenAnmelden, alsPdf, alsText, anfrageSchritt, behoerde, currentEditor, datumDeutsch,
   datumText, db, dokumentAusEditor, effectiveAufsichtsbehoerde, exportFehler, firmaFuerBericht,
   fmtDate, h1, h2, h3, html, kachel, isoTag, kalenderTag, karte, kiEntwurfTag, kv, leer, liste,
   listenSeite, neueId, nowIso, NUR_DATUM, p, personenEreignisseEnsureSchema, personenFeld,
   personMitFunktion, render, schrittEditorAktionen, schrittLeiste, statusTag, tabelle,
   TEMPLATES_INDEX, today, VVZ_DATENKATEGORIEN, vvzLabel, vvzName, weitereTreffer, writeDocx */
// Offers: VORFALL_URSACHEN, VORFALL_SCHADEN, VORFALL_STATUS, VORFALL_MELDUNG_AUFSICHT,
//   VORFALL_MELDUNG_BETROFFENE, vorfallMeldungKurz, VORFALL_SCHRITTE, STUNDE_MS, vorfallStatusMeta,
//   vorfallOffen, zeitpunkt, lokalerZeitwert, vorfallCountdown, vorfallGemeldet,
//   vorfallGemeldetText, vorfallVerspaetet, fmtZeitpunkt, vorfallStunden, vorfallAmpelTag,
//   neuerVorfall, vorfaelleSortiert, vorfallEntdecktTag, renderVorfaelle, vorfallSchrittInhalt,
//   renderVorfallEditor, vorfallImEditor, vorfallFirmaAngaben, vorfallMeldungTeile,
//   vorfallInfoTeile, exportMeldungArt33, exportInfoArt34, vorfallDokument.
// Personal data breaches: the five-step editor, the 72-hour clock and the notification and
// information documents.

/* ------------------------------------------------------------------ Incidents */

const VORFALL_URSACHEN = [
  { key: 'cyber', label: 'Cyber-Angriff / Hacking' }, { key: 'malware', label: 'Malware / Ransomware' },
  { key: 'phishing', label: 'Phishing / Social Engineering' }, { key: 'fehlbedienung', label: 'Fehlbedienung / Menschliches Versagen' },
  { key: 'diebstahl', label: 'Diebstahl (physisch)' }, { key: 'verlust', label: 'Verlust (Notebook, USB-Stick, Unterlagen)' },
  { key: 'insider', label: 'Insider-Vorfall / Missbrauch' }, { key: 'physisch', label: 'Physische Beschädigung / Feuer / Wasser' },
  { key: 'fehlversand', label: 'Fehlversand E-Mail / Post / Fax' }, { key: 'systemausfall', label: 'Systemausfall / Softwarefehler' },
  { key: 'sonstige', label: 'Sonstige' },
];

const VORFALL_SCHADEN = [
  { key: 'vertraulichkeit', label: 'Verletzung der Vertraulichkeit (unbefugte Offenlegung)' },
  { key: 'integritaet', label: 'Verletzung der Integrität (unbefugte Änderung)' },
  { key: 'verfuegbarkeit', label: 'Verletzung der Verfügbarkeit (Verlust, Zerstörung)' },
];

const VORFALL_STATUS = [
  { key: 'entdeckt', label: 'Entdeckt', bg: '#fecaca', fg: '#991b1b', klasse: 'red' },
  { key: 'in_bearbeitung', label: 'In Bearbeitung', bg: '#fef3c7', fg: '#92400e', klasse: 'yellow' },
  { key: 'gemeldet', label: 'Gemeldet', bg: '#dbeafe', fg: '#1e3a8a', klasse: 'blue' },
  { key: 'geschlossen', label: 'Geschlossen', bg: '#d1fae5', fg: '#065f46', klasse: 'green' },
];

// The decisions on notifying the authority and the data subjects, as the editor offers them.
const VORFALL_MELDUNG_AUFSICHT = [['unbekannt', 'noch offen'], ['ja', 'ja'], ['nein', 'nein'], ['nicht_erforderlich', 'nicht erforderlich (Ausnahme Art. 33 Abs. 1)']];
const VORFALL_MELDUNG_BETROFFENE = [['unbekannt', 'noch offen'], ['ja', 'ja'], ['nein', 'nein'], ['nicht_erforderlich', 'nicht erforderlich (kein hohes Risiko)']];

// A notification decision in a list column: "offen", "ja", "nein", "nicht erforderlich".
function vorfallMeldungKurz(wert) {
  const kurz = { unbekannt: 'offen', ja: 'ja', nein: 'nein', nicht_erforderlich: 'nicht erforderlich' };
  return Object.hasOwn(kurz, wert) ? kurz[wert] : alsText(wert) || '—';
}

const VORFALL_SCHRITTE = ['Grunddaten & Zeit', 'Ursache & Beschreibung', 'Betroffene Verarbeitungen', 'Risikobewertung Art. 34', 'Meldung & Maßnahmen'];
const STUNDE_MS = 3600000;

function vorfallStatusMeta(key) {
  return VORFALL_STATUS.find((s) => s.key === key) || { key, label: key || '—', bg: '#e5e7eb', fg: '#374151', klasse: '' };
}

function vorfallOffen(v) {
  return v.status !== 'geschlossen';
}

/**
 * A date-time as milliseconds: a text with zone (the UTC default) as that instant, a local
 * "YYYY-MM-DDTHH:MM" of the editor as this workstation's local time, a plain date (an
 * assistant's draft) as midnight UTC of that day; null when unreadable.
 */
function zeitpunkt(wert) {
  const text = alsText(wert).trim();
  if (NUR_DATUM.test(text)) return kalenderTag(text)?.getTime() ?? null;
  const lokal = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text);
  if (lokal) {
    const [, j, m, t, h, mi, s] = lokal.map(Number);
    const d = new Date(j, m - 1, t, h, mi, s || 0);
    return Number.isNaN(d.getTime()) ? null : d.getTime();
  }
  if (!/^\d{4}-\d{2}-\d{2}T[\d:.]+(Z|[+-]\d{2}:?\d{2})$/.test(text)) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

/** The instant as the value of a date-time field in local time ("YYYY-MM-DDTHH:MM"), or "". */
function lokalerZeitwert(wert) {
  const ms = zeitpunkt(wert);
  if (ms === null) return '';
  const d = new Date(ms);
  return `${datumText(d)}T${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** The 72-hour clock from the time of knowledge, else the discovery, in real hours. */
function vorfallCountdown(v, jetzt = new Date()) {
  const startText = leer(v.kenntnis_gf_am) ? v.entdeckt_am : v.kenntnis_gf_am;
  const start = zeitpunkt(startText);
  if (start === null) return { stunden_verbleibend: null, ampel: null, deadline: null, ueberzogen: false };
  const frist = start + 72 * STUNDE_MS;
  const stunden = (frist - jetzt.getTime()) / STUNDE_MS;
  return { stunden_verbleibend: stunden, ampel: stunden > 48 ? 'gruen' : stunden > 12 ? 'gelb' : 'rot', deadline: new Date(frist).toISOString(), ueberzogen: stunden < 0 };
}

/**
 * Once the authority was notified the clock stops: null while not, else the hours it took (when
 * the notification has a time), the day, and whether it came within the 72 hours. A plain date
 * is in time when it is not after the deadline's day.
 */
function vorfallGemeldet(v) {
  const uhr = vorfallCountdown(v);
  const gemeldet = zeitpunkt(v.gemeldet_am);
  if (gemeldet === null || uhr.deadline === null) return null;
  const frist = Date.parse(uhr.deadline);
  if (NUR_DATUM.test(alsText(v.gemeldet_am).trim())) {
    const tag = alsText(v.gemeldet_am).trim();
    return { stunden: null, tag, rechtzeitig: tag <= datumText(new Date(frist)) };
  }
  const stunden = (gemeldet - (frist - 72 * STUNDE_MS)) / STUNDE_MS;
  return { stunden, tag: datumText(new Date(gemeldet)), rechtzeitig: gemeldet <= frist };
}

function vorfallGemeldetText(g) {
  return g.stunden === null ? `gemeldet am ${fmtDate(g.tag)}` : `gemeldet nach ${vorfallStunden(Math.max(0, g.stunden))} h`;
}

/** Whether the notification comes after the 72 hours: as made, or, while not made, as of now. */
function vorfallVerspaetet(v, jetzt = new Date()) {
  const gemeldet = vorfallGemeldet(v);
  if (gemeldet) return !gemeldet.rechtzeitig;
  return vorfallCountdown(v, jetzt).ueberzogen;
}

/** An instant as "TT.MM.JJJJ, HH:MM Uhr" in local time; "—" when there is none. */
function fmtZeitpunkt(wert) {
  const ms = zeitpunkt(wert);
  if (ms === null) return fmtDate(wert);
  const d = new Date(ms);
  if (NUR_DATUM.test(alsText(wert).trim())) return fmtDate(wert);
  return `${fmtDate(datumText(d))}, ${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')} Uhr`;
}

// Whole hours, halves upwards; overdue hours as a positive number.
function vorfallStunden(stunden) {
  return Math.abs(Math.round(stunden));
}

function vorfallAmpelTag(v, jetzt) {
  if (!vorfallOffen(v)) return statusTag('abgeschlossen');
  const gemeldet = vorfallGemeldet(v);
  if (gemeldet) return statusTag(vorfallGemeldetText(gemeldet), gemeldet.rechtzeitig ? 'green' : 'red');
  const uhr = vorfallCountdown(v, jetzt);
  if (uhr.stunden_verbleibend === null) return statusTag('—');
  const farbe = { gruen: 'green', gelb: 'yellow', rot: 'red' }[uhr.ampel];
  return statusTag(uhr.ueberzogen ? `überzogen ${vorfallStunden(uhr.stunden_verbleibend)} h` : `${vorfallStunden(uhr.stunden_verbleibend)} h`, farbe);
}

function neuerVorfall() {
  const jetzt = nowIso();
  const v = {
    id: neueId('vf', db.vorfaelle), entdeckt_am: jetzt, kenntnis_gf_am: '', gemeldet_am: '', art: '', ursache: 'sonstige', beschreibung: '',
    betroffen_verarbeitungen_ids: [], anzahl_betroffene: 0, schaden_kategorien: [], art34_hohes_risiko: false, meldung_aufsicht: 'unbekannt',
    meldung_betroffene: 'unbekannt', massnahmen: '', nachweise: [], status: 'entdeckt', notiz: '', historie: [{ ts: jetzt, aktion: 'Vorfall erfasst' }],
  };
  db.vorfaelle.push(v);
  return v;
}

/** Incidents by the instant of discovery, newest first; those without a readable one last. */
function vorfaelleSortiert() {
  const wann = (v) => zeitpunkt(v.entdeckt_am);
  return [...liste(db.vorfaelle)].sort((a, b) => (wann(a) === null) - (wann(b) === null) || (wann(b) || 0) - (wann(a) || 0));
}

function vorfallEntdecktTag(v) {
  const tag = kalenderTag(v.entdeckt_am);
  return tag ? datumDeutsch(isoTag(tag)) : (alsText(v.entdeckt_am) || '—');
}

function renderVorfaelle(c) {
  personenEreignisseEnsureSchema();
  const alle = liste(db.vorfaelle);
  const jetzt = new Date();
  const offen = alle.filter(vorfallOffen);
  const ampel = (v) => vorfallCountdown(v, jetzt).ampel;
  const rot = offen.filter((v) => ampel(v) === 'rot').length;
  const gelb = offen.filter((v) => ampel(v) === 'gelb').length;
  const tabelle = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine Vorfälle</h4><p class="note">Erfassen Sie hier Datenschutzverletzungen — auch beinahe-Vorfälle sind sinnvoll zu dokumentieren.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Entdeckt</th><th>Kurzbeschreibung</th><th>72h-Ampel</th><th>Meldung Art. 33</th><th class="neben">Info Art. 34</th><th>Status</th><th></th></tr></thead>
      <tbody>${listenSeite('vorfWeitere', vorfaelleSortiert()).map((v) => {
        const meta = vorfallStatusMeta(v.status);
        return html`<tr data-id="${v.id}"><td class="nowrap">${vorfallEntdecktTag(v)}</td><td><b>${alsText(v.beschreibung).slice(0, 80) || '—'}</b>${beispielTag(v)}</td><td>${vorfallAmpelTag(v, jetzt)}</td>
          <td>${vorfallMeldungKurz(v.meldung_aufsicht)}</td><td class="neben">${vorfallMeldungKurz(v.meldung_betroffene)}</td><td>${statusTag(meta.label, meta.klasse)}</td>
          <td class="actions"><button type="button" class="btn btn-small" data-id="${v.id}" data-aktion="vorf.bearbeiten">Bearbeiten</button></td></tr>`;
      })}</tbody></table></div>${weitereTreffer('vorfWeitere', alle.length, '')}`;
  c.innerHTML = String(html`<div class="page-head"><h2>Datenschutz-Vorfälle</h2>
    <p>Modul 11 — Meldepflicht nach Art. 33 DSGVO (72 Stunden an Aufsichtsbehörde) und ggf. Art. 34 DSGVO (Benachrichtigung Betroffener bei hohem Risiko).</p></div>
    ${(rot > 0 || gelb > 0) && html`<div class="alert alert-error" id="vorfallAlarm"><b>72h-Frist</b>
      ${rot > 0 && html`<div>🔴 <b>${rot}</b> Vorfall(e) rot — weniger als 12 h Restfrist oder überzogen</div>`}${gelb > 0 && html`<div>🟡 <b>${gelb}</b> Vorfall(e) gelb — 12 bis 48 h Restfrist</div>`}</div>`}
    <div class="tiles">
      ${kachel({ titel: 'Vorfälle gesamt', wert: alle.length, unter: 'Alle Zeiten' })}
      ${kachel({ titel: 'Offen', wert: offen.length, unter: 'In Bearbeitung', klasse: 'val-warn' })}
      ${kachel({ titel: '72h rot', wert: rot, unter: '< 12 h / überzogen', klasse: 'val-crit' })}
      ${kachel({ titel: 'An Aufsicht gemeldet', wert: alle.filter((v) => v.meldung_aufsicht === 'ja').length, unter: 'Art. 33 erfüllt' })}</div>
    ${karte('Alle Vorfälle', tabelle, { kopf: html`<div class="row"><button type="button" class="btn btn-primary" id="btnNeuerVorfall" data-aktion="vorf.neu">Neuer Vorfall</button>
      ${tabellenKnoepfe('vorfaelle', 'btnVorfaelle', { aus: alle.length === 0 })}</div>` })}`);
}

function vorfallSchrittInhalt(v, schritt) {
  const feld = personenFeld(v);
  const haken = (liste, key, label, an) => html`<label class="check-row"><input type="checkbox" data-liste="${liste}" data-eingabe="pers.listeWahl" value="${key}"${an ? ' checked' : ''}><span>${label}</span></label>`;
  switch (schritt) {
    case 2: {
      const schaden = Array.isArray(v.schaden_kategorien) ? v.schaden_kategorien : [];
      return karte('2. Ursache & Beschreibung', html`${feld('Ursachenkategorie', 'v_ursache', 'ursache', { optionen: VORFALL_URSACHEN.map((u) => [u.key, u.label]) })}
        ${feld('Beschreibung der Verletzung', 'v_beschr', 'beschreibung', { zeilen: 4, placeholder: 'Was ist genau passiert? Welche Systeme? Wie wurde es entdeckt?' })}
        <h4 class="check-group">Schutzziel-Verletzung</h4>${VORFALL_SCHADEN.map((s) => haken('schaden_kategorien', s.key, s.label, schaden.includes(s.key)))}`);
    }
    case 3: {
      const gewaehlt = Array.isArray(v.betroffen_verarbeitungen_ids) ? v.betroffen_verarbeitungen_ids : [];
      const verarbeitungen = liste(db.verarbeitungen);
      return karte('3. Betroffene Verarbeitungen & Datenumfang', html`<div class="form-grid">${feld('Anzahl betroffener Personen (Schätzung)', 'v_anzahl', 'anzahl_betroffene', { typ: 'number', min: 0 })}</div>
        ${feld('Datenkategorien (Freitext, falls nicht über VVZ zugeordnet)', 'v_datenfrei', 'datenkategorien_frei', { zeilen: 3 })}
        <h4 class="check-group">Zuordnung zum VVZ</h4>${verarbeitungen.length === 0 ? html`<p class="note">Kein VVZ-Eintrag vorhanden.</p>`
          : html`<div class="scroll-box">${verarbeitungen.map((vv) => haken('betroffen_verarbeitungen_ids', vv.id, vvzName(vv), gewaehlt.includes(vv.id)))}</div>`}`);
    }
    case 4:
      return karte('4. Risikobewertung nach Art. 34 DSGVO', html`<p class="note">Nur bei <b>hohem Risiko</b> für die Rechte und Freiheiten müssen die Betroffenen benachrichtigt werden. Kriterien: Art der Verletzung, Sensibilität der Daten (Art. 9/10), Identifizierbarkeit, Schwere der Folgen.</p>
        ${feld('Hohes Risiko festgestellt — Betroffene sind zu benachrichtigen', 'v_risiko', 'art34_hohes_risiko', { typ: 'checkbox', wert: v.art34_hohes_risiko === true })}
        ${feld('Begründung der Risikobewertung', 'v_risbew', 'risiko_bewertung', { zeilen: 4 })}`);
    case 5:
      return karte('5. Meldung & Gegenmaßnahmen', html`<div class="form-grid">${feld('Meldung an Aufsichtsbehörde', 'v_aufsicht', 'meldung_aufsicht', { optionen: VORFALL_MELDUNG_AUFSICHT })}
        ${feld('Gemeldet am', 'v_gemeldet', 'gemeldet_am', { typ: 'date' })}${feld('Information an Betroffene', 'v_betroffene', 'meldung_betroffene', { optionen: VORFALL_MELDUNG_BETROFFENE })}</div>
        ${(vorfallVerspaetet(v) || !leer(v.gruende_verspaetung)) && html`${feld('Gründe für die verspätete Meldung', 'v_verspaetung', 'gruende_verspaetung', { zeilen: 3 })}
          ${leer(v.gruende_verspaetung) && html`<div class="alert alert-warn" id="vorfallVerspaetungHinweis">Die Meldung erfolgt nach Ablauf der 72 Stunden: Nach Art. 33 Abs. 1 Satz 2 DSGVO sind ihr die Gründe für die Verzögerung beizufügen.</div>`}`}
        ${feld('Ergriffene und geplante Maßnahmen', 'v_massn', 'massnahmen', { zeilen: 4 })}${feld('Interne Notiz', 'v_notiz', 'notiz', { zeilen: 3 })}`);
    default:
      return karte('1. Grunddaten & Zeit', html`<div class="form-grid">${feld('Entdeckt am (Datum & Uhrzeit)', 'v_entdeckt', 'entdeckt_am', { typ: 'datetime-local', wert: lokalerZeitwert(v.entdeckt_am) })}
        ${feld('Kenntnis der Geschäftsführung / Meldeverantwortlicher', 'v_kenntnis', 'kenntnis_gf_am', { typ: 'datetime-local', wert: lokalerZeitwert(v.kenntnis_gf_am) })}
        ${feld('Status', 'v_status', 'status', { optionen: VORFALL_STATUS.map((s) => [s.key, s.label]) })}${feld('Vorfall-Art (kurz)', 'v_art', 'art', { placeholder: 'z.B. Fehlversand E-Mail, Ransomware, Notebook-Verlust' })}</div>
        <p class="note">Die 72 h-Frist läuft ab dem Zeitpunkt, an dem die Verantwortlichen Kenntnis erlangen (Art. 33 Abs. 1 DSGVO).</p>`);
  }
}

function renderVorfallEditor(c, id) {
  personenEreignisseEnsureSchema();
  const v = liste(db.vorfaelle).find((x) => x.id === id);
  if (!v) {
    c.innerHTML = String(html`<div class="card"><p>Vorfall nicht gefunden.</p><button type="button" class="btn" data-aktion="vorf.schliessen">Zurück</button></div>`);
    return;
  }
  const schritt = anfrageSchritt(v);
  const uhr = vorfallCountdown(v);
  const meta = vorfallStatusMeta(v.status);
  const gemeldet = vorfallGemeldet(v);
  const uhrKarte = gemeldet ? html`<div class="alert uhr-${gemeldet.rechtzeitig ? 'gruen' : 'rot'}" id="vorfallUhr"><b>Meldung an die Aufsichtsbehörde (Art. 33 DSGVO):</b> ${vorfallGemeldetText(gemeldet)} — ${gemeldet.rechtzeitig ? 'innerhalb der 72 Stunden' : 'nach Ablauf der 72 Stunden (Gründe der Verzögerung angeben)'}</div>`
    : uhr.stunden_verbleibend !== null && html`<div class="alert uhr-${uhr.ampel}" id="vorfallUhr"><b>72h-Countdown (Art. 33 DSGVO):</b> ${uhr.ueberzogen ? `Frist überzogen um ${vorfallStunden(uhr.stunden_verbleibend)} Stunden — Ausnahmegrund dokumentieren!`
      : `Noch ${vorfallStunden(uhr.stunden_verbleibend)} Stunden bis zur Meldepflicht (Deadline ${fmtDate(uhr.deadline)})`}</div>`;
  const knopf = (id_, aktion, text, primaer = false) => html`<button type="button" class="btn${primaer ? ' btn-primary' : ''}" id="${id_}" data-aktion="${aktion}">${text}</button>`;
  const dokumente = html`${knopf('btnMeldungDocx', 'vorf.meldungDocx', '📄 Meldung Art. 33 (DOCX)', true)}${knopf('btnMeldungPdf', 'vorf.meldungPdf', '📕 PDF')}
    ${v.art34_hohes_risiko === true && html`${knopf('btnInfoDocx', 'vorf.infoDocx', '📄 Info Art. 34 (DOCX)')}${knopf('btnInfoPdf', 'vorf.infoPdf', '📕 PDF')}`}`;
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" data-aktion="vorf.schliessen">← Zurück zur Liste</button>
    <div><h2>Vorfall ${v.id} ${statusTag(meta.label, meta.klasse)}${kiEntwurfTag(v)}${beispielTag(v)}</h2></div></div>
    ${uhrKarte}${schrittLeiste(VORFALL_SCHRITTE, schritt, 'vorf.schritt')}
    ${vorfallSchrittInhalt(v, schritt)}
    <div class="form-footer"><button type="button" class="btn" data-schritt="${schritt - 1}" data-aktion="vorf.schritt"${schritt === 1 ? ' disabled' : ''}>← Zurück</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnVorfallSpeichern" data-aktion="vorf.speichern">Speichern</button>
    ${schritt < 5 ? html`<button type="button" class="btn btn-primary" data-schritt="${schritt + 1}" data-aktion="vorf.schritt">Weiter →</button>` : dokumente}</div>`);
}

function vorfallImEditor() {
  return currentEditor && currentEditor.type === 'vorfall' ? liste(db.vorfaelle).find((x) => x.id === currentEditor.id) || null : null;
}

// The company's contact people and address, as both documents write them.
function vorfallFirmaAngaben(firma) {
  const ad = firma.anschrift || {};
  return {
    adresse: [ad.strasse, `${ad.plz || ''} ${ad.ort || ''}`.trim()].filter((t) => !leer(t)).join(', '),
    ort: ad.ort, kontakt: firma.kontakt || {}, vo: firma.verantwortlicher || {}, dsb: firma.dsb || {},
  };
}

function vorfallMeldungTeile(v, firma) {
  const { adresse, kontakt, vo, dsb } = vorfallFirmaAngaben(firma);
  const behoerde = effectiveAufsichtsbehoerde();
  const alt = firma.aufsichtsbehoerde || {};
  const bName = (behoerde && behoerde.name) || alt.name || 'die zuständige Aufsichtsbehörde';
  const ba = (behoerde && behoerde.anschrift) || {};
  const bAdresse = (behoerde && behoerde.anschrift_freitext) || [ba.strasse, `${ba.plz || ''} ${ba.ort || ''}`.trim()].filter((t) => !leer(t)).join(', ') || alt.anschrift || '';
  const bk = (behoerde && behoerde.kontakt) || {};
  const bKontakt = [bk.tel && `Tel.: ${bk.tel}`, bk.fax && `Fax: ${bk.fax}`, bk.email && `E-Mail: ${bk.email}`].filter(Boolean).join(' · ');
  const ursache = VORFALL_URSACHEN.find((u) => u.key === v.ursache);
  const schaden = (Array.isArray(v.schaden_kategorien) ? v.schaden_kategorien : []).map((k) => vvzLabel(VORFALL_SCHADEN, k));
  const verarbeitungen = (Array.isArray(v.betroffen_verarbeitungen_ids) ? v.betroffen_verarbeitungen_ids : [])
    .map((id) => liste(db.verarbeitungen).find((x) => x.id === id)).filter(Boolean);
  const teile = [
    h1('Meldung einer Verletzung des Schutzes personenbezogener Daten'), p('nach Art. 33 DSGVO', false, 20), p(''),
    kv('Vorgang / Aktenzeichen', v.id), kv('Meldung an', bName),
    ...(leer(bAdresse) ? [] : [kv('Anschrift Behörde', bAdresse)]), ...(leer(bKontakt) ? [] : [kv('Kontakt Behörde', bKontakt)]),
    kv('Datum der Meldung', today()), p(''),
    h2('1. Verantwortlicher'), kv('Name', firma.name), kv('Anschrift', adresse), kv('Vertreten durch', personMitFunktion(vo)),
    kv('Kontakt', `${kontakt.telefon || '—'} · ${kontakt.email || '—'}`),
    h2('2. Datenschutzbeauftragter'), kv('Name', dsb.name || '—'), kv('Kontakt', `${dsb.email || '—'} · ${dsb.telefon || '—'}`),
    h2('3. Beschreibung der Verletzung des Schutzes personenbezogener Daten'),
    kv('Art des Vorfalls', v.art || '—'), kv('Ursachenkategorie', ursache ? ursache.label : v.ursache || '—'), kv('Verletzung von Schutzzielen', schaden.length ? schaden.join('; ') : '—'),
    p(leer(v.beschreibung) ? '(keine Beschreibung)' : v.beschreibung),
    kv('Entdeckt am', fmtZeitpunkt(v.entdeckt_am)), kv('Kenntnis Verantwortlicher am', fmtZeitpunkt(v.kenntnis_gf_am)),
    h2('4. Kategorien und ungefähre Zahl der betroffenen Personen'),
    kv('Anzahl betroffene Personen (Schätzung)', String(Number(v.anzahl_betroffene) || 0)), kv('Datenkategorien (Freitext)', v.datenkategorien_frei || '—'),
    h3('Betroffene Verarbeitungen aus dem VVZ'),
  ];
  if (verarbeitungen.length === 0) teile.push(p('(keine Zuordnung)'));
  for (const vv of verarbeitungen) {
    const kategorien = (Array.isArray(vv.datenkategorien_keys) ? vv.datenkategorien_keys : []).map((k) => vvzLabel(VVZ_DATENKATEGORIEN, k));
    teile.push(p(`• ${vvzName(vv)}`));
    if (!leer(vv.zweck)) teile.push(p(`   Zweck: ${vv.zweck}`, false, 18));
    if (kategorien.length) teile.push(p(`   Datenkategorien: ${kategorien.join(', ')}`, false, 18));
  }
  teile.push(
    h2('5. Wahrscheinliche Folgen der Verletzung'), p(leer(v.risiko_bewertung) ? '(noch nicht bewertet)' : v.risiko_bewertung),
    h2('6. Ergriffene und vorgeschlagene Maßnahmen'), p(leer(v.massnahmen) ? '(keine dokumentiert)' : v.massnahmen),
    h2('7. Meldung an Betroffene (Art. 34 DSGVO)'), kv('Hohes Risiko für Betroffene?', v.art34_hohes_risiko === true ? 'ja' : 'nein'),
    kv('Information an Betroffene', (VORFALL_MELDUNG_BETROFFENE.find(([key]) => key === v.meldung_betroffene) || VORFALL_MELDUNG_BETROFFENE[0])[1]),
  );
  if (vorfallVerspaetet(v) || !leer(v.gruende_verspaetung)) {
    teile.push(h2('8. Gründe für die verspätete Meldung (Art. 33 Abs. 1 Satz 2 DSGVO)'),
      p(leer(v.gruende_verspaetung) ? '(Die Gründe werden nachgereicht.)' : alsText(v.gruende_verspaetung)));
  }
  teile.push(
    p(''), p('Diese Meldung erfolgt in Erfüllung der Meldepflicht nach Art. 33 Abs. 1 DSGVO. Weitere Informationen werden nach Abschluss der internen Untersuchung nachgereicht.', false, 18),
    p(''), p(vo.name || firma.name), p(vo.funktion || ''),
  );
  return teile;
}

function vorfallInfoTeile(v, firma) {
  const { adresse, ort, kontakt, vo, dsb } = vorfallFirmaAngaben(firma);
  return [
    p(firma.name, true, 20), p(adresse, false, 18), p(`Kontakt: ${kontakt.telefon || '—'} · ${kontakt.email || '—'}`, false, 16), p(''),
    p(`Ort, Datum: ${ort || '—'}, ${today()}`, false, 18), p(''),
    h2('Wichtige Information zu einem Datenschutz-Vorfall'), p('Sehr geehrte Damen und Herren,'),
    p('gemäß Art. 34 DSGVO müssen wir Sie über einen Vorfall informieren, der voraussichtlich ein hohes Risiko für Ihre Rechte und Freiheiten zur Folge hat.'),
    h3('1. Was ist passiert?'), p(leer(v.beschreibung) ? '(Klartext-Beschreibung wird ergänzt.)' : v.beschreibung),
    h3('2. Wahrscheinliche Folgen'), p(leer(v.risiko_bewertung) ? '(Folgen werden aktuell bewertet.)' : v.risiko_bewertung),
    h3('3. Ergriffene Maßnahmen zur Eindämmung'), p(leer(v.massnahmen) ? '(Maßnahmen werden umgehend eingeleitet.)' : v.massnahmen),
    h3('4. Was Sie selbst tun können'),
    p('Wir empfehlen, die folgenden Maßnahmen zu ergreifen: Passwörter ändern, Konto-Aktivitäten prüfen, ggf. Kartensperrung veranlassen. Bei Nachfragen wenden Sie sich bitte an unseren Datenschutzbeauftragten (Kontaktdaten unten).'),
    h3('5. Ansprechpartner für Rückfragen'),
    kv('Datenschutzbeauftragter', [dsb.name || '—', dsb.email || '—', dsb.telefon || '—'].join(' · ')),
    kv('Verantwortlicher', [vo.name || '', vo.email || '', vo.funktion || ''].join(' · ')),
    p(''), p('Wir bitten Sie, den Vorfall mit der gebotenen Ernsthaftigkeit zu behandeln, und entschuldigen uns für die Unannehmlichkeiten.'),
    p(''), p('Mit freundlichen Grüßen'), p(''), p(vo.name || firma.name), p(vo.funktion || ''),
  ];
}

/** The notification of a breach to the authority (Art. 33) as Word or PDF. */
async function exportMeldungArt33(v) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !v) return false;
  return writeDocx(vorfallMeldungTeile(v, firma), `Meldung-Art33_${v.id}_${today()}.docx`, 'Meldung Art. 33 exportiert');
}

/** The letter to the data subjects (Art. 34) as Word or PDF. */
async function exportInfoArt34(v) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !v) return false;
  return writeDocx(vorfallInfoTeile(v, firma), `Info-Art34_${v.id}_${today()}.docx`, 'Info Art. 34 exportiert');
}

TEMPLATES_INDEX.push(
  {
    id: 'meldung-art33', kind: 'generator', label: 'Meldung Datenschutzverletzung (Art. 33 DSGVO)', generator: 'meldung-art33',
    beschreibung: 'Meldung an die Aufsichtsbehörde nach dem Muster des DSK-Kurzpapiers Nr. 18 mit Beschreibung der Verletzung, Kategorien, Folgen und Gegenmaßnahmen — pro Vorfall aus Modul 11.',
    filenameHint: 'Meldung-Art33', requireModule: 'organisation',
  },
  {
    id: 'info-art34', kind: 'generator', label: 'Information an Betroffene (Art. 34 DSGVO)', generator: 'info-art34',
    beschreibung: 'Benachrichtigung der betroffenen Personen bei hohem Risiko — Klartext, Folgen, empfohlene Schutzmaßnahmen und Ansprechpartner — pro Vorfall aus Modul 11.',
    filenameHint: 'Info-Art34', requireModule: 'organisation',
  },
);

// Saves the incident, then writes a document; with `pdf` as PDF.
async function vorfallDokument(erzeugen, pdf) {
  const v = vorfallImEditor();
  await dokumentAusEditor(`${pdf ? 'Vorfall vor PDF-Export gespeichert' : 'Vorfall vor Export gespeichert'}: ${v.id}`,
    () => (pdf ? alsPdf(() => erzeugen(v)) : erzeugen(v)).catch(exportFehler));
  render();
}

aktionenAnmelden('vorf', {
  ...schrittEditorAktionen({
    modul: 'vorfaelle', typ: 'vorfall', sammlung: () => db.vorfaelle, anlegen: neuerVorfall, angelegt: 'Vorfall angelegt',
    imEditor: vorfallImEditor, gespeichert: 'Vorfall gespeichert',
  }),
  meldungDocx: () => vorfallDokument(exportMeldungArt33, false),
  meldungPdf: () => vorfallDokument(exportMeldungArt33, true),
  infoDocx: () => vorfallDokument(exportInfoArt34, false),
  infoPdf: () => vorfallDokument(exportInfoArt34, true),
});
