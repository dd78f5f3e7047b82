'use strict';
/* global adresseZeile, aktionenAnmelden, ANREDEN, AUFSICHTSBEHOERDEN_KATALOG, BRANCHEN,
   BUNDESLAENDER, datumDeutsch, db, dirty: writable, DSB_TYPEN, feldWert, formFeld, getSetPath,
   hookAufrufen, hookVorhanden, html, karte, linkOeffnen, neueId, RECHTSFORMEN, render,
   saveDbMitMeldung, setPath, tabLeiste, toast, WEITERE_ROLLEN */
// Offers: organisationTab, ORGANISATION_TABS, validateUstId, getAufsichtsbehoerdeById,
//   getAufsichtsbehoerdeByBundesland, formatBehoerdeAdresse, behoerdeKopie, behoerdeZuweisen,
//   applyAufsichtsbehoerde, effectiveAufsichtsbehoerde, organisationFehlendePflicht,
//   organisationSpeichern, organisationUstHinweis, oeffnenKnopf, behoerdeVorschau,
//   overrideAbschnitt, overrideSpeichern, overrideLoeschen, organisationFeld, organisationTabFirma,
//   organisationTabDsb, organisationTabRollen, renderOrganisation.
// The organisation editor: the company, its officer and further roles, the supervisory authority
// with the user's own corrections of its address, and the check of the required fields.

/* ------------------------------------------------------------------ Organisation editor */

let organisationTab = 'firma';

const ORGANISATION_TABS = [
  ['firma', 'Firma'], ['dsb', 'Datenschutzbeauftragter'], ['dsb_meldung', 'Meldung DSB (Art. 37 Abs. 7)'], ['rollen', 'Weitere Rollen'],
];

function validateUstId(s) {
  const wert = String(s || '').replace(/\s+/g, '').toUpperCase();
  if (wert === '') return { ok: true, note: '' };
  if (/^DE\d{9}$/.test(wert)) return { ok: true, note: 'gültig (DE)' };
  if (/^[A-Z]{2}[A-Z0-9]{2,12}$/.test(wert)) return { ok: true, note: 'EU-Format erkannt, Prüfsumme nicht validiert' };
  return { ok: false, note: 'Erwartet: DE + 9 Ziffern (z.B. DE123456789)' };
}

function getAufsichtsbehoerdeById(id) {
  if (!id) return null;
  return AUFSICHTSBEHOERDEN_KATALOG.find((b) => b.id === id) || null;
}

function getAufsichtsbehoerdeByBundesland(key) {
  if (!key) return null;
  return AUFSICHTSBEHOERDEN_KATALOG.find((b) => b.bundesland_key === key) || null;
}

function formatBehoerdeAdresse(b) {
  if (!b) return '';
  const a = b.anschrift || {};
  return [b.name, adresseZeile(a.strasse, a.plz, a.ort)].filter((t) => t && String(t).trim()).join(', ');
}

// The flattened copy of a catalogue entry that db.firma.aufsichtsbehoerde holds.
function behoerdeKopie(b) {
  const a = b.anschrift || {};
  return {
    name: b.name,
    anschrift: adresseZeile(a.strasse, a.plz, a.ort),
    telefon: (b.kontakt && b.kontakt.tel) || '',
    email: (b.kontakt && b.kontakt.email) || '',
    web: b.web || '',
  };
}

// Assigns the catalogue authority of a state; the federal entry is never chosen this way.
function behoerdeZuweisen(bundeslandKey) {
  const b = bundeslandKey && bundeslandKey !== 'BUND' ? getAufsichtsbehoerdeByBundesland(bundeslandKey) : null;
  if (!b) return false;
  db.firma.aufsichtsbehoerde_id = b.id;
  db.firma.aufsichtsbehoerde = behoerdeKopie(b);
  return true;
}

function applyAufsichtsbehoerde(bundeslandKey) {
  if (behoerdeZuweisen(bundeslandKey)) render();
}

function effectiveAufsichtsbehoerde() {
  const f = db.firma || {};
  const o = f.aufsichtsbehoerde_override;
  if (o && typeof o === 'object' && String(o.name || '').trim()) {
    return {
      quelle: 'override', id: '', name: o.name,
      anschrift: Object.assign({ strasse: '', plz: '', ort: '' }, o.anschrift || {}),
      kontakt: Object.assign({ tel: '', fax: '', email: '' }, o.kontakt || {}),
      web: o.web || '', meldeformular_url: o.meldeformular_url || '',
    };
  }
  const k = getAufsichtsbehoerdeById(f.aufsichtsbehoerde_id);
  if (k) {
    return { quelle: 'katalog', id: k.id, name: k.name, anschrift: { ...k.anschrift }, kontakt: { ...k.kontakt }, web: k.web, meldeformular_url: k.meldeformular_url };
  }
  const c = f.aufsichtsbehoerde || {};
  return {
    quelle: 'legacy', id: '', name: c.name || '', anschrift: { strasse: '', plz: '', ort: '' }, anschrift_freitext: c.anschrift || '',
    kontakt: { tel: c.telefon || '', fax: '', email: c.email || '' }, web: c.web || '', meldeformular_url: '',
  };
}

// Labels of the required company fields that are empty.
function organisationFehlendePflicht(f) {
  const pflicht = [['name', 'Firmenname'], ['anschrift.strasse', 'Straße'], ['anschrift.plz', 'PLZ'], ['anschrift.ort', 'Ort'], ['verantwortlicher.name', 'Verantwortlicher (Name)']];
  return pflicht.filter(([pfad]) => !String(getSetPath(f, pfad) || '').trim()).map(([, label]) => label);
}

async function organisationSpeichern() {
  const fehlt = organisationFehlendePflicht(db.firma);
  if (fehlt.length) {
    toast(`Pflichtfelder fehlen: ${fehlt.join(', ')}`, true);
    return;
  }
  const f = db.firma;
  if (f.anschrift && f.anschrift.bundesland && !(f.aufsichtsbehoerde && f.aufsichtsbehoerde.name)) behoerdeZuweisen(f.anschrift.bundesland);
  await saveDbMitMeldung(`Firma-Stammdaten geändert (Tab ${organisationTab})`);
  render();
}

function organisationUstHinweis(wert) {
  const el = document.getElementById('orgHinweis');
  if (!el) return;
  const r = validateUstId(wert);
  el.textContent = r.note ? `USt-IdNr: ${r.note}` : '';
  el.classList.toggle('val-crit', !r.ok);
}

function oeffnenKnopf(adresse, text) {
  return html`<button type="button" class="btn btn-small" data-oeffnen="${adresse}" data-aktion="org.oeffnen">${text}</button>`;
}

function behoerdeVorschau() {
  const b = effectiveAufsichtsbehoerde();
  if (!String(b.name || '').trim()) return html`<p class="note">Noch keine Behörde gewählt oder Bundesland gesetzt.</p>`;
  const adresse = b.anschrift_freitext || adresseZeile(b.anschrift.strasse, b.anschrift.plz, b.anschrift.ort);
  const tel = `Tel.: ${b.kontakt.tel || ''}${b.kontakt.fax ? ` · Fax: ${b.kontakt.fax}` : ''}`;
  const knoepfe = [b.web && oeffnenKnopf(b.web, 'Web öffnen'), b.meldeformular_url && oeffnenKnopf(b.meldeformular_url, 'Meldeformular Art. 33')].filter(Boolean);
  return html`<div class="behoerde-box"><b>${b.name}</b><div>${adresse}</div><div>${tel}</div>
    <div>E-Mail: ${b.kontakt.email || ''}</div>${knoepfe.length > 0 && html`<div class="row">${knoepfe}</div>`}
    <div class="note">Quelle: ${b.quelle}${b.id && html` · ID: ${b.id}`}</div></div>`;
}

function overrideAbschnitt() {
  const o = db.firma.aufsichtsbehoerde_override || {};
  const a = o.anschrift || {};
  const k = o.kontakt || {};
  const feld = (id, label, wert) => formFeld({ label, id, wert: wert || '' });
  return html`<details class="override"><summary>Abweichende Behörde manuell hinterlegen</summary><div class="form-grid">
    ${feld('ovName', 'Name der Behörde', o.name)}${feld('ovStrasse', 'Straße', a.strasse)}${feld('ovPlz', 'PLZ', a.plz)}
    ${feld('ovOrt', 'Ort', a.ort)}${feld('ovTel', 'Telefon', k.tel)}${feld('ovEmail', 'E-Mail', k.email)}${feld('ovWeb', 'Web', o.web)}
    </div><div class="row"><button type="button" class="btn" id="btnOverrideSpeichern" data-aktion="org.overrideSpeichern">Abweichende Behörde speichern</button>
    <button type="button" class="btn btn-danger" id="btnOverrideLoeschen" data-aktion="org.overrideLoeschen">Abweichende Behörde entfernen</button></div></details>`;
}

async function overrideSpeichern() {
  const wert = (id) => document.getElementById(id).value.trim();
  if (!wert('ovName')) {
    toast('Bitte den Namen der Behörde angeben oder die abweichende Behörde entfernen.', true);
    return;
  }
  db.firma.aufsichtsbehoerde_override = {
    name: wert('ovName'), anschrift: { strasse: wert('ovStrasse'), plz: wert('ovPlz'), ort: wert('ovOrt') },
    kontakt: { tel: wert('ovTel'), fax: '', email: wert('ovEmail') }, web: wert('ovWeb'), meldeformular_url: '',
  };
  await saveDbMitMeldung('Abweichende Aufsichtsbehörde gesetzt');
  render();
}

async function overrideLoeschen() {
  db.firma.aufsichtsbehoerde_override = null;
  await saveDbMitMeldung('Abweichende Aufsichtsbehörde entfernt');
  render();
}

// A field of the company record: data-k names its path in db.firma.
function organisationFeld(f) {
  return (label, pfad, opt = {}) => formFeld({ label, attr: 'data-k', pfad, eingabe: 'org.feld', wert: getSetPath(f, pfad), ...opt });
}

function organisationTabFirma() {
  const f = db.firma;
  const k = organisationFeld(f);
  const ust = validateUstId(f.ust_id);
  const katalogOptionen = [['', '— (Auto aus Bundesland) —'], ...AUFSICHTSBEHOERDEN_KATALOG.map((b) => [b.id, `${b.bundesland_label} — ${b.name}`])];
  return html`${karte('Rechtsangaben', html`<div class="form-grid">${k('Firmenname *', 'name')}${k('Rechtsform', 'rechtsform', { optionen: [['', '—'], ...RECHTSFORMEN.map((r) => [r, r])] })}
      ${k('Handelsregister (HRB / HRA / VR)', 'hrb')}${k('Amtsgericht', 'amtsgericht')}
      ${k('USt-IdNr.', 'ust_id', { hinweis: ust.note, hinweisKlasse: ust.ok ? '' : 'val-crit', id: 'orgUstId' })}${k('Steuernummer', 'steuernummer')}</div>`)}
    ${karte('Anschrift', html`<div class="form-grid">${k('Straße und Hausnummer *', 'anschrift.strasse')}${k('PLZ *', 'anschrift.plz', { maxlength: 5 })}
      ${k('Ort *', 'anschrift.ort')}${k('Land', 'anschrift.land')}
      ${k('Bundesland (bestimmt Aufsichtsbehörde)', 'anschrift.bundesland', { optionen: [['', '— bitte wählen —'], ...BUNDESLAENDER.map((b) => [b.key, b.label])], id: 'orgBundesland' })}</div>`)}
    ${karte('Kontakt', html`<div class="form-grid">${k('Telefon', 'kontakt.telefon', { typ: 'tel' })}${k('E-Mail', 'kontakt.email', { typ: 'email' })}${k('Web', 'kontakt.web', { typ: 'url' })}</div>`)}
    ${karte('Größenordnung & Branche', html`<div class="form-grid">${k('Anzahl Mitarbeiter', 'mitarbeiter_anzahl', { typ: 'number', hinweis: 'Relevanz: ab 20 MA + regelmäßiger Umgang mit personenbezogenen Daten → DSB-Pflicht nach § 38 BDSG. Ab 50 MA → häufig zusätzliche DSFA-Fälle.' })}
      ${k('Branche', 'branche', { optionen: [['', '—'], ...BRANCHEN.map((b) => [b, b])] })}</div>`)}
    ${karte('Verantwortlicher nach Art. 4 Nr. 7 DSGVO', html`<div class="form-grid">${k('Name *', 'verantwortlicher.name')}${k('Funktion', 'verantwortlicher.funktion', { placeholder: 'Geschäftsführer' })}
      ${k('E-Mail', 'verantwortlicher.email', { typ: 'email' })}${k('Telefon', 'verantwortlicher.telefon', { typ: 'tel' })}</div>`)}
    ${karte('Zuständige Aufsichtsbehörde', html`<p class="note">Wird beim Setzen des Bundeslands automatisch befüllt (kann überschrieben werden). Der Katalog enthält 17 Behörden: BfDI + 16 Länder.</p>
      ${formFeld({ label: 'Behörde aus Katalog wählen (überschreibt Auto-Zuweisung)', wert: f.aufsichtsbehoerde_id || '', optionen: katalogOptionen, id: 'orgBehoerdeWahl', eingabe: 'org.behoerdeWahl' })}
      <div id="orgBehoerdeVorschau">${behoerdeVorschau()}</div>${overrideAbschnitt()}`)}`;
}

function organisationTabDsb() {
  const f = db.firma;
  const d = f.dsb || {};
  const k = organisationFeld(f);
  const art = html`<div class="form-grid">${k('Art', 'dsb.typ', { optionen: DSB_TYPEN.map((t) => [t.key, t.label]) })}${k('Bestellt am', 'dsb.bestellung_am', { typ: 'date' })}</div>`;
  const angaben = d.typ === 'keiner'
    ? html`<div class="alert alert-warn"><b>Kein DSB bestellt.</b> Sobald in der Regel mindestens 20 Personen ständig mit der automatisierten Verarbeitung personenbezogener Daten beschäftigt sind, ist ein DSB zu benennen (§ 38 Abs. 1 BDSG).</div>`
    : html`<div class="form-grid">${k('Kanzlei / Firmenname', 'dsb.name')}${k('Anrede', 'dsb.anrede', { optionen: ANREDEN })}${k('Ansprechpartner *', 'dsb.ansprechpartner')}
      ${k('Fachkunde-Nachweis', 'dsb.fachkunde_nachweis')}${k('Anschrift', 'dsb.anschrift')}${k('E-Mail *', 'dsb.email', { typ: 'email' })}${k('Telefon', 'dsb.telefon', { typ: 'tel' })}</div>
      ${d.bestellung_am
    ? html`<p class="val-ok">DSB seit ${datumDeutsch(d.bestellung_am)} bestellt. Die Bestellungsurkunde erzeugen Sie unter „Vorlagen“ mit der Vorlage „Bestellung DSB“.</p>`
    : html`<p class="note">Bitte zuerst das Bestelldatum eintragen; danach lässt sich die Bestellungsurkunde unter „Vorlagen“ erzeugen.</p>`}`;
  const a = f.aufsichtsbehoerde || {};
  const meldung = a.name
    ? html`<p><b>${a.name}</b></p>${a.web && html`<p class="row"><span class="mono">${a.web}</span>${oeffnenKnopf(a.web, 'Web öffnen')}</p>`}`
    : html`<p class="note">Aufsichtsbehörde wird nach Setzen des Bundeslands im Tab „Firma" automatisch bestimmt.</p>`;
  return html`${karte('Datenschutzbeauftragter (Art. 37 DSGVO, § 38 BDSG)', html`${art}${angaben}`)}
    ${karte('Meldepflicht bei der Aufsichtsbehörde', html`<p class="note">Nach Art. 37 Abs. 7 DSGVO sind die Kontaktdaten des DSB zu veröffentlichen und der zuständigen Aufsichtsbehörde mitzuteilen.</p>${meldung}`)}`;
}

function organisationTabRollen() {
  const rollen = Array.isArray(db.firma.weitere_rollen) ? db.firma.weitere_rollen : [];
  const eintraege = rollen.length
    ? rollen.map((r, i) => html`<div class="list-row"><div><b>${r.rolle || '(ohne Bezeichnung)'}</b><div class="note">${r.name || '—'} · ${r.email || ''}</div></div>
      <button type="button" class="btn btn-small btn-danger" data-rolle-entfernen="${i}" data-aktion="org.rolleEntfernen">Entfernen</button></div>`)
    : html`<p class="note">Noch keine weiteren Rollen erfasst.</p>`;
  const neu = html`<div class="form-grid">${formFeld({ label: 'Rolle', wert: WEITERE_ROLLEN[0], optionen: WEITERE_ROLLEN.map((r) => [r, r]), id: 'rolleArt' })}
    ${formFeld({ label: 'Name', wert: '', id: 'rolleName' })}${formFeld({ label: 'E-Mail', wert: '', typ: 'email', id: 'rolleEmail' })}</div>
    <button type="button" class="btn" id="btnRolleHinzu" data-aktion="org.rolleHinzu">Rolle hinzufügen</button>`;
  return html`${karte('Weitere Rollen', eintraege)}${karte('Neue Rolle', neu)}`;
}

function renderOrganisation(c) {
  let inhalt;
  if (organisationTab === 'firma') inhalt = organisationTabFirma();
  else if (organisationTab === 'dsb') inhalt = organisationTabDsb();
  else if (organisationTab === 'rollen') inhalt = organisationTabRollen();
  else inhalt = html`<div id="orgDsbMeldung"></div>`;
  c.innerHTML = String(html`<div class="page-head"><h2>Organisation</h2><p>Stammdaten, Datenschutzbeauftragter, Meldung an die Aufsichtsbehörde und weitere Rollen. Diese Daten fließen automatisch in alle Vorlagen, Berichte und das Verarbeitungsverzeichnis.</p></div>
    ${tabLeiste(ORGANISATION_TABS, organisationTab, 'org.tab')}${inhalt}
    <div class="form-footer"><span id="orgHinweis" class="note"></span><button type="button" class="btn btn-primary" id="btnOrgSpeichern" data-aktion="org.speichern">Änderungen speichern</button></div>`);
  const meldung = c.querySelector('#orgDsbMeldung');
  if (meldung) {
    if (hookVorhanden('renderOrgaTabDsbMeldung')) hookAufrufen('renderOrgaTabDsbMeldung', meldung, db.firma);
    else meldung.innerHTML = String(karte('Meldung DSB (Art. 37 Abs. 7)', html`<p class="note">Die Meldung des Datenschutzbeauftragten an die Aufsichtsbehörde folgt in Kürze.</p>`));
  }
}

// The organisation editor's actions; the frame, which loads after this script, registers them.
aktionenAnmelden('org', {
  tab(el) {
    organisationTab = el.dataset.tab;
    render();
  },
  feld(el) {
    const pfad = el.dataset.k;
    const wert = feldWert(el);
    setPath(db.firma, pfad, wert);
    dirty = true;
    if (pfad === 'anschrift.bundesland') applyAufsichtsbehoerde(wert);
    else if (pfad === 'ust_id') organisationUstHinweis(wert);
    else if (pfad === 'dsb.typ') render();
  },
  oeffnen: (el) => linkOeffnen(el.dataset.oeffnen),
  behoerdeWahl(el) {
    const b = getAufsichtsbehoerdeById(el.value);
    if (b) {
      db.firma.aufsichtsbehoerde_id = b.id;
      db.firma.aufsichtsbehoerde = behoerdeKopie(b);
    } else {
      db.firma.aufsichtsbehoerde_id = '';
      behoerdeZuweisen(db.firma.anschrift && db.firma.anschrift.bundesland);
    }
    dirty = true;
    render();
  },
  overrideSpeichern,
  overrideLoeschen,
  async rolleEntfernen(el) {
    db.firma.weitere_rollen.splice(Number(el.dataset.rolleEntfernen), 1);
    await saveDbMitMeldung('Rolle entfernt');
    render();
  },
  async rolleHinzu() {
    const name = document.getElementById('rolleName').value.trim();
    const email = document.getElementById('rolleEmail').value.trim();
    const rolle = document.getElementById('rolleArt').value;
    if (!name) {
      toast('Bitte Name eingeben.', true);
      return;
    }
    if (!Array.isArray(db.firma.weitere_rollen)) db.firma.weitere_rollen = [];
    db.firma.weitere_rollen.push({ id: neueId('rolle', db.firma.weitere_rollen), rolle, name, email });
    await saveDbMitMeldung(`Rolle hinzugefügt: ${rolle}`);
    render();
  },
  speichern: organisationSpeichern,
});
