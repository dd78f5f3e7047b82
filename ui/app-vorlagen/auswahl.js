'use strict';
/* global aktionenAnmelden, alsText, dialogSchliessen, dialogZeigen, getVvzVorlageByKey,
   getVvzVorlagenByBranche, html, listenSeite, neueVerarbeitungAusVorlage, statusTag, toast,
   VVZ_DATENKATEGORIEN, VVZ_RECHTSGRUNDLAGEN, weitereTreffer */
// Offers: VORLAGEN_SPALTEN, vorlagenAuswahl, vorlagenSpalten, vorlageKarte, vorlageTags,
//   vorlageAbschnitt, vorlageDetail, vorlagenSpalteInhalt, openVorlagenPicker, vorlageWaehlen,
//   vorlageUebernehmen.
// The picker: the templates in columns by field, the chosen one's detail, and taking it.

const VORLAGEN_SPALTEN = [
  { branche: 'generisch', titel: 'Generisch' },
  { branche: 'compliance', titel: 'Compliance / Nachweis' },
  { branche: 'lifescience', titel: 'Life-Science' },
];

// The key of the card chosen in the open picker.
const vorlagenAuswahl = { key: null };

/** The three fields' columns, and one for imported templates of any other field when there are such. */
function vorlagenSpalten() {
  const bekannt = VORLAGEN_SPALTEN.map((s) => s.branche);
  const spalten = VORLAGEN_SPALTEN.map((s) => ({ titel: s.titel, vorlagen: getVvzVorlagenByBranche(s.branche) }));
  const andere = getVvzVorlagenByBranche('').filter((t) => !bekannt.includes(t.branche));
  if (andere.length) spalten.push({ titel: 'Importiert', vorlagen: andere });
  return spalten;
}

function vorlageKarte(t) {
  const gewaehlt = t.key === vorlagenAuswahl.key;
  return html`<button type="button" class="vorlage-karte${gewaehlt ? ' on' : ''}" data-key="${t.key}" data-aktion="vorlagen.waehlen" aria-pressed="${gewaehlt}">
    <span class="vorlage-name">${t.icon} ${t.label}</span>${t.sensibel && statusTag('Art. 9/10', 'red')}
    ${t.beschreibung && html`<span class="vorlage-text">${t.beschreibung}</span>`}</button>`;
}

// One tag per entry: the catalogue's label for a key, the entry itself where it has none.
function vorlageTags(eintraege, katalog = null) {
  const namen = (Array.isArray(eintraege) ? eintraege : []).map((e) => {
    const gefunden = katalog && katalog.find((k) => k.key === e);
    return gefunden ? gefunden.label : e;
  });
  return namen.length ? html`<div class="chips">${namen.map((n) => statusTag(n))}</div>` : html`<p>—</p>`;
}

function vorlageAbschnitt(titel, inhalt) {
  return html`<h5>${titel}</h5>${inhalt}`;
}

/** What the chosen template fills in, in the order of the record's editor. */
function vorlageDetail(t) {
  if (!t) return html`<p class="note">Wähle links eine Vorlage aus, um die Details zu sehen.</p>`;
  const v = t.vorlage || {};
  const text = (wert) => alsText(wert).trim();
  const absatz = (wert, klasse = '') => text(wert) && html`<p${klasse && html` class="${klasse}"`}>${text(wert)}</p>`;
  const loeschregeln = Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys : [];
  const massnahmen = Array.isArray(v.tom_massnahmen_ids) ? v.tom_massnahmen_ids.length : 0;
  return html`<h4>${t.icon} ${t.label} ${t.sensibel && statusTag('Art. 9 / 10', 'red')}</h4>${absatz(t.beschreibung, 'note')}
    ${vorlageAbschnitt('Zweck', html`<p>${text(v.zweck) || '—'}</p>`)}
    ${vorlageAbschnitt('Rechtsgrundlagen', html`${vorlageTags(v.rechtsgrundlage_keys, VVZ_RECHTSGRUNDLAGEN)}${absatz(v.rechtsgrundlage_erlaeuterung, 'note')}`)}
    ${vorlageAbschnitt('Betroffene', vorlageTags(v.betroffene))}
    ${vorlageAbschnitt('Datenkategorien', html`${vorlageTags(v.datenkategorien_keys, VVZ_DATENKATEGORIEN)}${text(v.besondere_kategorien_bemerkung) && html`<p class="note">⚠ ${text(v.besondere_kategorien_bemerkung)}</p>`}`)}
    ${vorlageAbschnitt('Empfänger-Kategorien', vorlageTags(v.empfaenger_kategorien))}
    ${text(v.loeschfrist_text) && vorlageAbschnitt('Löschfrist', absatz(v.loeschfrist_text))}
    ${loeschregeln.length > 0 && vorlageAbschnitt('Löschregel-Referenzen', html`<p class="mono">${loeschregeln.join(', ')}</p>`)}
    ${vorlageAbschnitt('TOM-Empfehlung', html`<p>${massnahmen} Maßnahmen vorausgewählt</p>${absatz(v.tom_bemerkung, 'note')}`)}
    ${vorlageAbschnitt('DSFA', html`${v.dsfa_erforderlich === true ? html`<p class="val-crit">DSFA erforderlich.</p>` : html`<p class="val-ok">DSFA nicht standardmäßig erforderlich.</p>`}${absatz(v.dsfa_schwellwert_note, 'note')}`)}
    ${text(v.klassifizierung_hinweise) && vorlageAbschnitt('Klassifizierung', absatz(v.klassifizierung_hinweise))}
    ${text(v.notiz_hilfe) && vorlageAbschnitt('Praxis-Hinweis', absatz(v.notiz_hilfe, 'vorlage-praxis'))}`;
}

// A column's heading and its cards, a page at a time: imports may bring thousands.
function vorlagenSpalteInhalt(spalte, i) {
  const id = `vorlagenWeitere${i}`;
  const neuZeichnen = () => {
    const el = document.getElementById(`vorlagenSpalte${i}`);
    if (el) el.innerHTML = String(vorlagenSpalteInhalt(vorlagenSpalten()[i], i));
  };
  return html`<h4>${spalte.titel} (${spalte.vorlagen.length})</h4>${listenSeite(id, spalte.vorlagen, { neuZeichnen }).map(vorlageKarte)}
    ${weitereTreffer(id, spalte.vorlagen.length, '')}`;
}

function openVorlagenPicker() {
  vorlagenAuswahl.key = null;
  const spalten = vorlagenSpalten();
  dialogZeigen('vorlagenDialog', 'Verarbeitung aus Vorlage anlegen', html`<p class="note">20 vorausgefüllte Vorlagen für typische Verarbeitungen — anklicken für Details, dann übernehmen und im Editor anpassen.</p>
    <div class="vorlagen-raster spalten-${spalten.length}">
      ${spalten.map((s, i) => html`<section class="vorlagen-spalte" id="vorlagenSpalte${i}">${vorlagenSpalteInhalt(s, i)}</section>`)}
      <section class="vorlagen-detail" id="vorlagenDetail" aria-live="polite" aria-label="Details der Vorlage" tabindex="0">${vorlageDetail(null)}</section>
    </div>
    <p class="note">Die Vorlage füllt leere Felder — bestehende Daten werden nicht überschrieben.</p>`,
  html`<button type="button" class="btn" data-aktion="vorlagen.abbrechen">Abbrechen</button><button type="button" class="btn btn-primary" id="vorlagenUebernehmen" data-aktion="vorlagen.uebernehmen" disabled>Vorlage übernehmen und bearbeiten →</button>`,
  { klasse: 'modal-vorlagen', daneben: true });
}

// Marks the card chosen (one at a time) and shows its detail; the cards stay where they are,
// so the focus does too.
function vorlageWaehlen(key) {
  vorlagenAuswahl.key = key;
  const dialog = document.getElementById('vorlagenDialog');
  if (!dialog) return;
  for (const karte of dialog.querySelectorAll('.vorlage-karte')) {
    const gewaehlt = karte.dataset.key === key;
    karte.classList.toggle('on', gewaehlt);
    karte.setAttribute('aria-pressed', String(gewaehlt));
  }
  dialog.querySelector('#vorlagenDetail').innerHTML = String(vorlageDetail(getVvzVorlageByKey(key)));
  dialog.querySelector('#vorlagenUebernehmen').disabled = false;
}

async function vorlageUebernehmen() {
  const { key } = vorlagenAuswahl;
  if (!key) return;
  dialogSchliessen('vorlagenDialog');
  if (await neueVerarbeitungAusVorlage(key)) toast('Vorlage übernommen — im Editor anpassen.');
}

aktionenAnmelden('vorlagen', {
  waehlen: (el) => vorlageWaehlen(el.dataset.key),
  uebernehmen: () => vorlageUebernehmen(),
  abbrechen: () => dialogSchliessen('vorlagenDialog'),
});
