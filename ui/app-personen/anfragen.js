'use strict';
/* global tabellenKnoepfe, beispielTag, addMonthsIso, aktionenAnmelden, alsPdf, alsText, ANREDEN, behoerde, briefAnrede,
   currentEditor: writable, currentModule: writable, datumDeutsch, datumText, daysBetween, db,
   dokumentAusEditor, effectiveAufsichtsbehoerde, entwurfAnlegen, exportFehler, firmaFuerBericht,
   fmtDate, h2, h3, html, istObjekt, kachel, kalenderTag, karte, kiEntwurfTag, kv, leer, liste,
   listenSeite, loeschFristText, neueId, nowIso, p, personenEreignisseEnsureSchema, personenFeld,
   personMitFunktion, render, saveDbMitMeldung, schrittLeiste, statusTag, tabelle, TEMPLATES_INDEX,
   today, VVZ_DATENKATEGORIEN, VVZ_RECHTSGRUNDLAGEN, vvzLabel, vvzName, weitereTreffer, writeDocx,
   zeichenfolge */
// Offers: BETROFFENENRECHTE_ARTEN, ANFRAGE_STATUS, ANFRAGE_SCHRITTE, anfrageStatusMeta, anfrageArt,
//   anfrageOffen, anfrageGesetzlicheFrist, neueAnfrage, anfrageWirksameFrist, anfrageFristen,
//   anfrageFrist, anfrageFristTag, anfrageStatusTag, renderAuskunft, anfrageSchrittInhalt,
//   anfrageSchritt, renderAnfrageEditor, anfrageImEditor, vvzRechtsgrundlageText,
//   anfrageAntwortTeile, exportAuskunftsantwort, schrittEditorAktionen.
// Requests of data subjects: the five-step editor, the one-month deadline and the answer letter;
// the actions of step editors shared with incidents.

/* ------------------------------------------------------------------ Data subject requests */

const BETROFFENENRECHTE_ARTEN = [
  { key: 'auskunft', artikel: 'Art. 15', label: 'Auskunft', beschreibung: 'Recht auf Bestätigung, welche personenbezogenen Daten verarbeitet werden, inkl. Kopie der Daten.' },
  { key: 'berichtigung', artikel: 'Art. 16', label: 'Berichtigung', beschreibung: 'Recht auf unverzügliche Berichtigung unrichtiger sowie Vervollständigung unvollständiger Daten.' },
  { key: 'loeschung', artikel: 'Art. 17', label: 'Löschung', beschreibung: '„Recht auf Vergessenwerden“ — Löschung, wenn Zweck weggefallen, Einwilligung widerrufen oder unrechtmäßig verarbeitet.' },
  { key: 'einschraenkung', artikel: 'Art. 18', label: 'Einschränkung', beschreibung: 'Sperrung der Verarbeitung bei Streit über Richtigkeit oder Rechtmäßigkeit.' },
  { key: 'uebertragbarkeit', artikel: 'Art. 20', label: 'Datenübertragbarkeit', beschreibung: 'Herausgabe der Daten in einem strukturierten, gängigen, maschinenlesbaren Format.' },
  { key: 'widerspruch', artikel: 'Art. 21', label: 'Widerspruch', beschreibung: 'Widerspruch gegen Verarbeitung auf Grundlage berechtigter Interessen oder für Direktwerbung.' },
];

// Badge colours by the tag classes of the style sheet (the catalogue's background and text).
const ANFRAGE_STATUS = [
  { key: 'neu', label: 'Neu / eingegangen', bg: '#dbeafe', fg: '#1e3a8a', klasse: 'blue' },
  { key: 'in_bearbeitung', label: 'In Bearbeitung', bg: '#fef3c7', fg: '#92400e', klasse: 'yellow' },
  { key: 'beantwortet', label: 'Beantwortet', bg: '#d1fae5', fg: '#065f46', klasse: 'green' },
  { key: 'abgelehnt', label: 'Abgelehnt', bg: '#fecaca', fg: '#991b1b', klasse: 'red' },
  { key: 'verlaengert', label: 'Frist verlängert (3 Monate)', bg: '#fde68a', fg: '#78350f', klasse: 'amber' },
];

const ANFRAGE_SCHRITTE = ['Anfrage erfassen', 'Identifikation', 'Recht klassifizieren', 'Verarbeitungen zuordnen', 'Antwort & Frist'];

function anfrageStatusMeta(key) {
  return ANFRAGE_STATUS.find((s) => s.key === key) || { key, label: key || '—', bg: '#e5e7eb', fg: '#374151', klasse: '' };
}

function anfrageArt(key) {
  return BETROFFENENRECHTE_ARTEN.find((a) => a.key === key) || { key, artikel: '?', label: key || '—', beschreibung: '' };
}

function anfrageOffen(a) {
  return a.status !== 'beantwortet' && a.status !== 'abgelehnt';
}

/** The statutory deadline: one month after receipt (Art. 12 Abs. 3 DSGVO). */
function anfrageGesetzlicheFrist(eingang) {
  return addMonthsIso(eingang, 1);
}

function neueAnfrage() {
  const eingang = today();
  const a = {
    id: neueId('ba', db.auskunftsanfragen), eingegangen_am: eingang, absender: { name: '', email: '', anschrift: '' }, identifiziert: false,
    art: 'auskunft', beschreibung: '', verarbeitungen_ids: [], status: 'neu', frist_bis: anfrageGesetzlicheFrist(eingang),
    frist_verlaengert_bis: '', frist_verlaengert_grund: '', beantwortet_am: '', ablehnung_grund: '', notiz: '',
    historie: [{ ts: nowIso(), aktion: 'Anfrage angelegt' }],
  };
  db.auskunftsanfragen.push(a);
  return a;
}

/**
 * The deadline that counts: an extension as entered, but never beyond three months after
 * receipt (Art. 12 Abs. 3 Satz 2 DSGVO); `begrenzt` says when the limit applied, `ohneEingang`
 * that an extension was ignored for want of a receipt date.
 */
function anfrageWirksameFrist(a) {
  const eingang = a.eingegangen_am || a.eingang_datum;
  const verlaengert = kalenderTag(a.frist_verlaengert_bis) ? a.frist_verlaengert_bis : '';
  const ohneVerlaengerung = kalenderTag(a.frist_bis) ? a.frist_bis : '';
  if (!verlaengert) return { datum: ohneVerlaengerung, begrenzt: false };
  // The three months run from receipt: without it no extension can be checked, so none counts.
  if (!kalenderTag(eingang)) return { datum: ohneVerlaengerung, begrenzt: false, ohneEingang: true };
  const grenze = addMonthsIso(eingang, 3);
  if (grenze && verlaengert > grenze) return { datum: grenze, begrenzt: true };
  return { datum: verlaengert, begrenzt: false };
}

// Each request's deadline figures, kept for the calendar day and the values they come from: the
// requests page counts the critical ones among thousands at every drawing.
const anfrageFristen = new WeakMap();

function anfrageFrist(a, jetzt = new Date()) {
  const heute = datumText(jetzt);
  const schluessel = [heute, a.status, a.eingegangen_am, a.eingang_datum, a.frist_bis, a.frist_verlaengert_bis].join('|');
  const bekannt = anfrageFristen.get(a);
  if (bekannt && bekannt.schluessel === schluessel) return { ...bekannt.frist };
  const { datum } = anfrageWirksameFrist(a);
  const tage = datum ? daysBetween(heute, datum) : null;
  const frist = datum
    ? { tage_verbleibend: tage, kritisch: tage < 5 && ['neu', 'in_bearbeitung', 'verlaengert'].includes(a.status), abgelaufen: tage < 0 }
    : { tage_verbleibend: null, kritisch: false, abgelaufen: false };
  anfrageFristen.set(a, { schluessel, frist });
  return { ...frist };
}

function anfrageFristTag(a, jetzt) {
  // An answered or refused request has no deadline running any more.
  if (!anfrageOffen(a)) return statusTag('erledigt');
  const f = anfrageFrist(a, jetzt);
  if (f.tage_verbleibend === null) return statusTag('—');
  const text = f.tage_verbleibend < 0 ? `überfällig ${-f.tage_verbleibend} Tage` : `${f.tage_verbleibend} Tage`;
  return statusTag(text, f.abgelaufen ? 'red' : f.kritisch ? 'yellow' : 'green');
}

function anfrageStatusTag(key) {
  const meta = anfrageStatusMeta(key);
  return statusTag(meta.label, meta.klasse);
}

function renderAuskunft(c) {
  personenEreignisseEnsureSchema();
  const alle = liste(db.auskunftsanfragen);
  const jetzt = new Date();
  const offen = alle.filter(anfrageOffen);
  const kritisch = offen.filter((a) => anfrageFrist(a, jetzt).kritisch).length;
  const abgelaufen = offen.filter((a) => anfrageFrist(a, jetzt).abgelaufen).length;
  const eingang = (a) => alsText(a.eingegangen_am) || alsText(a.eingang_datum);
  const sortiert = [...alle].sort((x, y) => zeichenfolge(eingang(y), eingang(x)));
  const tabelle = alle.length === 0
    ? html`<div class="empty"><h4>Noch keine Anfragen</h4><p class="note">Erfassen Sie hier eingehende Auskunfts-, Berichtigungs-, Löschungs-, Einschränkungs-, Übertragungs- oder Widerspruchsanträge.</p></div>`
    : html`<div class="table-wrap"><table class="tbl"><thead><tr><th>Eingang</th><th>Absender</th><th>Recht</th><th>Frist</th><th>Status</th><th></th></tr></thead>
      <tbody>${listenSeite('anfrWeitere', sortiert).map((a) => {
        const art = anfrageArt(a.art);
        const absender = istObjekt(a.absender) ? a.absender : {};
        return html`<tr><td class="nowrap">${datumDeutsch(eingang(a)) || '—'}</td><td><b>${absender.name || '—'}</b>${beispielTag(a)}${absender.email && html`<div class="note small">${absender.email}</div>`}</td>
          <td>${statusTag(art.artikel, 'blue')} ${art.label}</td><td>${anfrageFristTag(a, jetzt)}</td><td>${anfrageStatusTag(a.status)}</td>
          <td class="actions"><button type="button" class="btn btn-small" data-id="${a.id}" data-aktion="anfr.bearbeiten">Bearbeiten</button></td></tr>`;
      })}</tbody></table></div>${weitereTreffer('anfrWeitere', sortiert.length, '')}`;
  c.innerHTML = String(html`<div class="page-head"><h2>Betroffenenrechte</h2>
    <p>Modul 9 — 6 Rechte nach Art. 15–21 DSGVO. Frist: 1 Monat (Art. 12 Abs. 3 DSGVO), Verlängerung auf 3 Monate möglich.</p></div>
    ${(kritisch > 0 || abgelaufen > 0) && html`<div class="alert alert-error"><b>Fristen-Alarm</b>
      ${abgelaufen > 0 && html`<div>${abgelaufen} Anfrage(n) mit abgelaufener Frist</div>`}${kritisch > 0 && html`<div>${kritisch} Anfrage(n) mit weniger als 5 Tagen Restfrist</div>`}</div>`}
    <div class="tiles">
      ${kachel({ titel: 'Anfragen gesamt', wert: alle.length, unter: 'Alle Zeiten' })}
      ${kachel({ titel: 'Offen', wert: offen.length, unter: 'In Bearbeitung', klasse: 'val-warn' })}
      ${kachel({ titel: 'Frist < 5 Tage', wert: kritisch, unter: 'Handeln!', klasse: 'val-crit' })}
      ${kachel({ titel: 'Frist abgelaufen', wert: abgelaufen, unter: 'Art. 12 Abs. 3', klasse: 'val-crit' })}</div>
    ${karte('Alle Anfragen', tabelle, { kopf: html`<div class="row"><button type="button" class="btn btn-primary" id="btnNeueAnfrage" data-aktion="anfr.neu">Neue Anfrage</button>
      ${tabellenKnoepfe('anfragen', 'btnAnfragen', { aus: alle.length === 0 })}</div>` })}`);
}

function anfrageSchrittInhalt(a, schritt) {
  const feld = personenFeld(a);
  switch (schritt) {
    case 2:
      return karte('2. Identifikation der antragstellenden Person', html`<p class="note">Vor einer Auskunft muss die Identität geprüft werden (Art. 12 Abs. 6 DSGVO). Zulässig: Ausweiskopie (Schwärzung erlaubt), Rückruf, Bestätigung über bekannte E-Mail.</p>
        ${feld('Identität wurde geprüft und ist eindeutig', 'a_ident', 'identifiziert', { typ: 'checkbox' })}
        ${feld('Notiz zur Identifikation', 'a_identnotiz', 'identifikation_notiz', { zeilen: 3 })}`);
    case 3: {
      const art = anfrageArt(a.art);
      return karte('3. Recht klassifizieren', html`${feld('Betroffenenrecht', 'a_art', 'art', { optionen: BETROFFENENRECHTE_ARTEN.map((r) => [r.key, `${r.artikel} — ${r.label}`]) })}
        <p class="note">${art.beschreibung}</p>`);
    }
    case 4: {
      const gewaehlt = Array.isArray(a.verarbeitungen_ids) ? a.verarbeitungen_ids : [];
      const verarbeitungen = liste(db.verarbeitungen);
      return karte('4. Betroffene Verarbeitungen zuordnen', verarbeitungen.length === 0 ? html`<p class="note">Kein VVZ-Eintrag vorhanden.</p>`
        : html`<div class="scroll-box">${verarbeitungen.map((v) => html`<label class="check-row"><input type="checkbox" data-liste="verarbeitungen_ids" data-eingabe="pers.listeWahl" value="${v.id}"${gewaehlt.includes(v.id) ? ' checked' : ''}><span>${vvzName(v)} <span class="note">(${vvzRechtsgrundlageText(v) || '—'})</span></span></label>`)}</div>`);
    }
    case 5:
      return karte('5. Bearbeitung, Frist & Antwort', html`<div class="form-grid">${feld('Status', 'a_status', 'status', { optionen: ANFRAGE_STATUS.map((s) => [s.key, s.label]) })}
        ${feld('Beantwortet am', 'a_beantwortet', 'beantwortet_am', { typ: 'date' })}${feld('Frist verlängert bis (max. +2 Monate)', 'a_verlaengert', 'frist_verlaengert_bis', { typ: 'date' })}
        ${feld('Verlängerungsgrund', 'a_grund', 'frist_verlaengert_grund', { placeholder: 'z.B. Komplexität, Vielzahl von Anträgen' })}</div>
        ${feld('Bei Ablehnung — Begründung', 'a_ablgrund', 'ablehnung_grund', { zeilen: 3 })}${feld('Interne Notiz', 'a_notiz', 'notiz', { zeilen: 3 })}
        ${typeof a.antwort_entwurf === 'string' && feld('Antwortentwurf des KI-Assistenten', 'a_entwurf', 'antwort_entwurf', { zeilen: 10, hinweis: 'Vor dem Versand fachlich prüfen und freigeben.' })}`);
    default:
      return karte('1. Anfrage erfassen', html`<div class="form-grid">${feld('Eingegangen am', 'a_eingang', 'eingegangen_am', { typ: 'date' })}
        ${feld('Anrede', 'a_anrede', 'absender.anrede', { optionen: ANREDEN })}${feld('Absender-Name', 'a_name', 'absender.name')}${feld('Absender-E-Mail', 'a_email', 'absender.email', { typ: 'email' })}${feld('Anschrift', 'a_anschrift', 'absender.anschrift')}</div>
        ${feld('Beschreibung des Antrags', 'a_beschr', 'beschreibung', { zeilen: 4, placeholder: 'Wörtlich, was der Betroffene möchte…' })}`);
  }
}

function anfrageSchritt(a) {
  const n = parseInt(a._wizard_step, 10);
  return n >= 1 && n <= 5 ? n : 1;
}

function renderAnfrageEditor(c, id) {
  personenEreignisseEnsureSchema();
  const a = liste(db.auskunftsanfragen).find((x) => x.id === id);
  if (!a) {
    c.innerHTML = String(html`<div class="card"><p>Anfrage nicht gefunden.</p><button type="button" class="btn" data-aktion="anfr.schliessen">Zurück</button></div>`);
    return;
  }
  const schritt = anfrageSchritt(a);
  const frist = anfrageFrist(a);
  const wirksam = anfrageWirksameFrist(a);
  const fristKarte = (wirksam.datum || wirksam.ohneEingang) && html`<div class="alert ${frist.abgelaufen ? 'alert-error' : frist.kritisch || !wirksam.datum ? 'alert-warn' : 'alert-ok'}" id="anfrageFrist">
    <b>Frist:</b> ${wirksam.datum ? html`${fmtDate(wirksam.datum)} — ${frist.tage_verbleibend < 0 ? `überfällig seit ${-frist.tage_verbleibend} Tag(en)` : `${frist.tage_verbleibend} Tag(e) verbleibend`}` : 'unbekannt'}
    ${wirksam.ohneEingang && html`<div class="note">Die eingetragene Verlängerung bis ${fmtDate(a.frist_verlaengert_bis)} zählt nicht: Ohne Eingangsdatum lässt sich die Höchstfrist von drei Monaten nach Eingang (Art. 12 Abs. 3 DSGVO) nicht prüfen. Bitte „Eingegangen am“ eintragen.</div>`}
    ${wirksam.begrenzt && html`<div class="note">Die eingetragene Verlängerung bis ${fmtDate(a.frist_verlaengert_bis)} liegt über der Höchstfrist von drei Monaten nach Eingang (Art. 12 Abs. 3 DSGVO); es gilt der ${fmtDate(wirksam.datum)}.</div>`}</div>`;
  const leiste = schrittLeiste(ANFRAGE_SCHRITTE, schritt, 'anfr.schritt');
  c.innerHTML = String(html`<div class="editor-head"><button type="button" class="btn btn-small" data-aktion="anfr.schliessen">← Zurück zur Liste</button>
    <div><h2>Anfrage ${a.id} ${anfrageStatusTag(a.status)}${kiEntwurfTag(a)}${beispielTag(a)}</h2></div></div>
    ${fristKarte}${leiste}${anfrageSchrittInhalt(a, schritt)}
    <div class="form-footer"><button type="button" class="btn" data-schritt="${schritt - 1}" data-aktion="anfr.schritt"${schritt === 1 ? ' disabled' : ''}>← Zurück</button><span class="spacer"></span>
    <button type="button" class="btn" id="btnAnfrageSpeichern" data-aktion="anfr.speichern">Speichern</button>
    ${schritt < 5 ? html`<button type="button" class="btn btn-primary" data-schritt="${schritt + 1}" data-aktion="anfr.schritt">Weiter →</button>`
      : html`<button type="button" class="btn btn-primary" id="btnAntwortDocx" data-aktion="anfr.docx">📄 Antwort (DOCX)</button><button type="button" class="btn" id="btnAntwortPdf" data-aktion="anfr.pdf">📕 PDF</button>`}</div>`);
}

function anfrageImEditor() {
  return currentEditor && currentEditor.type === 'anfrage' ? liste(db.auskunftsanfragen).find((x) => x.id === currentEditor.id) || null : null;
}

// The legal basis of a processing record as text: its own text, else its catalogue bases.
function vvzRechtsgrundlageText(v) {
  if (!leer(v.rechtsgrundlage)) return alsText(v.rechtsgrundlage);
  const keys = Array.isArray(v.rechtsgrundlage_keys) ? v.rechtsgrundlage_keys : [];
  return keys.map((k) => vvzLabel(VVZ_RECHTSGRUNDLAGEN, k)).join('; ');
}

function anfrageAntwortTeile(a, firma) {
  const ad = firma.anschrift || {};
  const adresse = [ad.strasse, `${ad.plz || ''} ${ad.ort || ''}`.trim()].filter((t) => !leer(t)).join(', ');
  const kontakt = firma.kontakt || {};
  const absender = istObjekt(a.absender) ? a.absender : {};
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  const art = anfrageArt(a.art);
  const behoerde = effectiveAufsichtsbehoerde();
  const behoerdeName = (behoerde && behoerde.name) || (firma.aufsichtsbehoerde && firma.aufsichtsbehoerde.name) || 'des zuständigen Bundeslandes';
  const verknuepft = (Array.isArray(a.verarbeitungen_ids) ? a.verarbeitungen_ids : [])
    .map((id) => liste(db.verarbeitungen).find((v) => v.id === id)).filter(Boolean);
  const teile = [
    p(firma.name, true, 20), p(adresse, false, 18), p(`Telefon: ${kontakt.telefon || '—'} · E-Mail: ${kontakt.email || '—'}`, false, 16), p(''),
    p(absender.name || 'Antragstellende Person', true, 20), p(absender.anschrift || '—', false, 18), p(absender.email || '', false, 18), p(''),
    p(`Ort, Datum: ${ad.ort || '—'}, ${today()}`, false, 18), p(''),
    h2(`Antwort auf Ihren Antrag nach ${art.artikel} DSGVO`),
    p(briefAnrede(absender.anrede, absender.name)),
    p(`wir bestätigen den Eingang Ihres Antrags vom ${fmtDate(a.eingegangen_am || a.eingang_datum)} und beantworten diesen wie folgt.`), p(''),
    h3('1. Verantwortlicher'),
    p(`${[firma.name, adresse].filter((t) => !leer(t)).join(', ')}${leer(vo.name) ? '' : `, vertreten durch ${personMitFunktion(vo)}`}`),
    h3('2. Datenschutzbeauftragter'),
    p(`${dsb.name || '—'}${leer(dsb.email) ? '' : ` · ${dsb.email}`}${leer(dsb.telefon) ? '' : ` · ${dsb.telefon}`}`),
    h3('3. Zusammenfassung Ihres Antrags'),
    p(leer(a.beschreibung) ? '(keine Beschreibung erfasst)' : a.beschreibung),
    h3('4. Betroffene Verarbeitungen'),
  ];
  if (verknuepft.length === 0) teile.push(p('Nach Prüfung liegen zu Ihrer Person keine Daten in unseren Verzeichnissen vor, die den Antrag betreffen.'));
  for (const v of verknuepft) {
    const zeilen = [
      ['Zweck der Verarbeitung', v.zweck],
      ['Rechtsgrundlage', vvzRechtsgrundlageText(v)],
      ['Datenkategorien', (Array.isArray(v.datenkategorien_keys) ? v.datenkategorien_keys : []).map((k) => vvzLabel(VVZ_DATENKATEGORIEN, k)).join(', ')],
      ['Empfänger', [...(Array.isArray(v.empfaenger_kategorien) ? v.empfaenger_kategorien : []), v.empfaenger_bemerkung].filter((t) => !leer(t)).join(', ')],
      ['Speicherdauer', loeschFristText(v)],
      ['Drittland-Übermittlung', v.drittland === true ? `Ja${leer(v.drittland_laender) ? '' : ` (${v.drittland_laender})`}` : ''],
    ];
    teile.push(p(`• ${vvzName(v)}`, true, 20), ...zeilen.filter(([, wert]) => !leer(wert)).map(([k, wert]) => kv(k, wert)), p(''));
  }
  teile.push(h3('5. Ihre Rechte'),
    p(`Ihnen stehen die Rechte nach Art. 15–22 DSGVO zu: Auskunft, Berichtigung, Löschung, Einschränkung, Datenübertragbarkeit, Widerspruch sowie ein Beschwerderecht bei der Aufsichtsbehörde ${behoerdeName}.`));
  if (a.status === 'abgelehnt' && !leer(a.ablehnung_grund)) teile.push(h3('6. Ablehnung'), p(`Ihr Antrag wird aus folgendem Grund abgelehnt: ${a.ablehnung_grund}`));
  teile.push(p(''), p('Mit freundlichen Grüßen'), p(''), p(vo.name || firma.name), p(vo.funktion || ''));
  return teile;
}

/** The Art. 15 answer letter of a request as a Word document (or PDF while that switch is set). */
async function exportAuskunftsantwort(a) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma || !a) return false;
  return writeDocx(anfrageAntwortTeile(a, firma), `Auskunftsantwort_${a.id}_${today()}.docx`, 'Auskunftsantwort exportiert');
}

TEMPLATES_INDEX.push({
  id: 'auskunftsantwort', kind: 'generator', label: 'Auskunftsantwort (Art. 15 DSGVO)',
  beschreibung: 'Antwortschreiben auf einen Auskunftsantrag mit Angaben zu Zweck, Kategorien, Empfängern, Speicherdauer, Rechtsgrundlage und Rechten — pro Anfrage aus Modul 9.',
  filenameHint: 'Auskunftsantwort', requireModule: 'organisation', generator: 'auskunftsantwort',
});

/**
 * The actions every step editor of this script shares: create, open, close, step and save.
 * What is typed is in the record already (the editor's live input), so neither stepping nor
 * saving reads the form.
 */
function schrittEditorAktionen({ modul, typ, sammlung, anlegen, angelegt, imEditor, gespeichert }) {
  return {
    neu() {
      personenEreignisseEnsureSchema();
      const satz = anlegen();
      entwurfAnlegen(sammlung(), satz, `${angelegt}: ${satz.id}`);
      currentModule = modul;
      currentEditor = { type: typ, id: satz.id };
      render();
    },
    bearbeiten(el) {
      currentEditor = { type: typ, id: el.dataset.id };
      render();
    },
    schliessen() {
      currentEditor = null;
      render();
    },
    schritt(el) {
      const satz = imEditor();
      if (!satz) return;
      satz._wizard_step = Math.min(5, Math.max(1, Number(el.dataset.schritt)));
      render();
    },
    async speichern() {
      const satz = imEditor();
      if (!satz) return;
      await saveDbMitMeldung(`${gespeichert}: ${satz.id}`);
      render();
    },
  };
}

aktionenAnmelden('anfr', {
  ...schrittEditorAktionen({
    modul: 'auskunft', typ: 'anfrage', sammlung: () => db.auskunftsanfragen, anlegen: neueAnfrage, angelegt: 'Betroffenenanfrage angelegt',
    imEditor: anfrageImEditor, gespeichert: 'Anfrage gespeichert',
  }),
  async docx() {
    const a = anfrageImEditor();
    await dokumentAusEditor(`Anfrage gespeichert vor Export: ${a.id}`, () => exportAuskunftsantwort(a).catch(exportFehler));
    render();
  },
  async pdf() {
    const a = anfrageImEditor();
    await dokumentAusEditor(`Anfrage gespeichert vor PDF-Export: ${a.id}`, () => alsPdf(() => exportAuskunftsantwort(a)).catch(exportFehler));
    render();
  },
});
