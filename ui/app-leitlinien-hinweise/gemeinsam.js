'use strict';
/* global adresseZeile, alsText, APP_VERSION, db, fmtDate, gefuellt, html, istObjekt,
   LEITLINIEN_GRUNDSAETZE, LEITLINIEN_ZIELE, p, today */
// Offers: leereLeitlinie, leereHinweise, leereCookieConfig, ALTINHALT_GESICHERT, altlayoutErsetzen,
//   alsListe, leitlinienHinweiseEnsureSchema, altinhaltHinweis, katalogEintrag, katalogLabel,
//   leitEintragAktiv, leitEintrag, leitAktivGespeichert, leitlinie, leitKennzahlen, firmaAdresse,
//   firmaKontaktZeile, erstelltMit, dialogFeldWert.
// The company's data protection guideline (goals, principles of Art. 5 DSGVO, who is
// responsible for what) and the transparency module: the website privacy statement from text
// blocks, notices for applicants and customers, consent forms and the cookie banner. This piece:
// their records in the data and the helpers both share.

/* ------------------------------------------------------------------ Schema */

function leereLeitlinie() {
  return {
    version: '1.0', gueltig_bis: '', letzte_pruefung: '', freigabe_gf_am: '', freigabe_gf_name: '', preambel: '',
    ziele: [], grundsaetze: [], verantwortlichkeiten: [],
  };
}

function leereHinweise() {
  return { website_intro: '', bewerber_hinweis: '', kunden_hinweis: '', bausteine: {}, letzte_aktualisierung: '', version: '1.0' };
}

function leereCookieConfig() {
  return {
    banner_titel: 'Cookie-Einstellungen',
    banner_text: 'Wir verwenden Cookies, um unsere Website und unseren Service zu optimieren. Technisch notwendige Cookies werden ohne Einwilligung gesetzt. Für alle anderen Cookies bitten wir um Ihre Zustimmung.',
    link_datenschutz: '/datenschutz', link_impressum: '/impressum', kategorien: [], vendoren: [], historie: [],
  };
}

// What the last schema run kept of an older layout, shown on the module's page until dismissed.
const ALTINHALT_GESICHERT = [];

/**
 * Replaces a value of an older layout by `neu`. Content it held is kept unchanged beside it,
 * under the first free name of "<key>_alt", "<key>_alt_2", …; the module's page tells the user
 * where.
 */
function altlayoutErsetzen(objekt, key, neu, { bereich, was, pfad }) {
  const alt = objekt[key];
  if (gefuellt(alt)) {
    let name = `${key}_alt`;
    for (let n = 2; objekt[name] !== undefined; n += 1) name = `${key}_alt_${n}`;
    objekt[name] = alt;
    const text = `${was} lagen in der Datendatei noch im Format einer früheren Programmversion vor. Sie wurden unverändert unter „${pfad}${name}" aufbewahrt; hier beginnen sie neu.`;
    ALTINHALT_GESICHERT.push({ bereich, text });
  }
  objekt[key] = neu;
}

function alsListe(objekt, key) {
  if (!Array.isArray(objekt[key])) objekt[key] = [];
}

/** Brings the guideline, the notices, the consents and the cookie banner into their current form. */
function leitlinienHinweiseEnsureSchema() {
  if (istObjekt(db.firma)) {
    if (!istObjekt(db.firma.leitlinien)) {
      altlayoutErsetzen(db.firma, 'leitlinien', leereLeitlinie(), { bereich: 'leitlinien', was: 'Ältere Leitlinien-Einträge', pfad: 'firma.' });
    }
    for (const key of ['ziele', 'grundsaetze', 'verantwortlichkeiten']) alsListe(db.firma.leitlinien, key);
  }
  if (!istObjekt(db.datenschutzhinweise)) {
    altlayoutErsetzen(db, 'datenschutzhinweise', leereHinweise(), { bereich: 'hinweise', was: 'Ältere Datenschutzhinweise', pfad: '' });
  }
  if (!istObjekt(db.datenschutzhinweise.bausteine)) db.datenschutzhinweise.bausteine = {};
  if (!Array.isArray(db.einwilligungen)) {
    altlayoutErsetzen(db, 'einwilligungen', [], { bereich: 'hinweise', was: 'Ältere Einwilligungen', pfad: '' });
  }
  if (!istObjekt(db.cookie_config)) {
    altlayoutErsetzen(db, 'cookie_config', leereCookieConfig(), { bereich: 'hinweise', was: 'Ältere Cookie-Einstellungen', pfad: '' });
  }
  for (const key of ['kategorien', 'vendoren', 'historie']) alsListe(db.cookie_config, key);
}

function altinhaltHinweis(bereich) {
  return ALTINHALT_GESICHERT.map((e, i) => e.bereich === bereich && html`<div class="alert alert-warn altinhalt"><span>${e.text}</span>
    <button type="button" class="btn btn-small" data-index="${i}" data-aktion="leit.altinhaltAus">Ausblenden</button></div>`);
}

/* ------------------------------------------------------------------ Shared helpers */

function katalogEintrag(katalog, key) {
  return katalog.find((x) => x.key === key) || null;
}

function katalogLabel(katalog, key) {
  const e = katalogEintrag(katalog, key);
  return e ? e.label : alsText(key);
}

/** Ticked unless the stored entry for the key says `aktiv` false. */
function leitEintragAktiv(gespeichert, key) {
  const e = Array.isArray(gespeichert) ? gespeichert.find((x) => istObjekt(x) && x.key === key) : null;
  return !(e && e.aktiv === false);
}

function leitEintrag(gespeichert, key) {
  return (Array.isArray(gespeichert) ? gespeichert.find((x) => istObjekt(x) && x.key === key) : null) || {};
}

// Stored entries of the catalogue marked active; entries of unknown keys do not count.
function leitAktivGespeichert(gespeichert, katalog) {
  return (Array.isArray(gespeichert) ? gespeichert : [])
    .filter((x) => istObjekt(x) && x.aktiv === true && katalogEintrag(katalog, x.key));
}

function leitlinie() {
  leitlinienHinweiseEnsureSchema();
  return istObjekt(db.firma) ? db.firma.leitlinien : leereLeitlinie();
}

/** The key figures of the guideline page. */
function leitKennzahlen(ll = leitlinie(), heute = today()) {
  const gueltig = alsText(ll.gueltig_bis);
  return {
    ziele: leitAktivGespeichert(ll.ziele, LEITLINIEN_ZIELE).length,
    grundsaetze: leitAktivGespeichert(ll.grundsaetze, LEITLINIEN_GRUNDSAETZE).length,
    verantwortlichkeiten: ll.verantwortlichkeiten.length,
    gueltigBis: gueltig ? fmtDate(gueltig) : '—',
    abgelaufen: gueltig !== '' && gueltig < heute,
  };
}

function firmaAdresse(firma) {
  const a = istObjekt(firma.anschrift) ? firma.anschrift : {};
  return adresseZeile(alsText(a.strasse), alsText(a.plz), alsText(a.ort));
}

function firmaKontaktZeile(quelle) {
  const q = istObjekt(quelle) ? quelle : {};
  return [alsText(q.email), alsText(q.telefon)].filter((t) => t.trim() !== '').join(' · ');
}

function erstelltMit() {
  return [p(''), p(`Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16)];
}

// The value of a field of an open dialog: a check box gives whether it is ticked.
function dialogFeldWert(dialogId, id) {
  const el = document.querySelector(`#${dialogId} #${id}`);
  if (!el) return '';
  return el.type === 'checkbox' ? el.checked : el.value;
}
