'use strict';
/* global alsText, altinhaltHinweis, COOKIE_KATEGORIEN, db, eigen, EINWILLIGUNGS_TYPEN, fmtDate,
   formFeld, HINWEIS_BAUSTEINE, html, istObjekt, kachel, karte, katalogEintrag, leer,
   leitlinienHinweiseEnsureSchema, liste, ortszeit, tabLeiste */
// Offers: hinweisPlatzhalterWerte, hinweisPlatzhalterErsetzen, HINWEIS_SEKTIONEN, hinweise,
//   cookieConfig, bausteinAktiv, bausteinText, cookieKategorieLabel, cookieListe,
//   einwilligungsTypTitel, webAdresse, cookieKategorieAusKatalog, hinweiseTab, HINWEISE_TABS,
//   renderHinweise, renderHinweiseTab, renderEinwilligungenTab, renderCookieTab.
// The notices page: text placeholders, which blocks are chosen, and the tabs of the page.

/* ------------------------------------------------------------------ Text placeholders */

// The company's values behind each placeholder of a notice or consent text.
function hinweisPlatzhalterWerte(firma) {
  const f = istObjekt(firma) ? firma : {};
  const teil = (objekt, key) => alsText(istObjekt(objekt) ? objekt[key] : undefined);
  return {
    '{{firma.name}}': alsText(f.name),
    '{{firma.strasse}}': teil(f.anschrift, 'strasse'), '{{firma.plz}}': teil(f.anschrift, 'plz'), '{{firma.ort}}': teil(f.anschrift, 'ort'),
    '{{firma.email}}': teil(f.kontakt, 'email'), '{{firma.telefon}}': teil(f.kontakt, 'telefon'), '{{firma.web}}': teil(f.kontakt, 'web'),
    '{{dsb.name}}': teil(f.dsb, 'name'), '{{dsb.email}}': teil(f.dsb, 'email'), '{{dsb.telefon}}': teil(f.dsb, 'telefon'),
    '{{aufsicht.name}}': teil(f.aufsichtsbehoerde, 'name'), '{{aufsicht.anschrift}}': teil(f.aufsichtsbehoerde, 'anschrift'),
    '{{aufsicht.web}}': teil(f.aufsichtsbehoerde, 'web'), '{{aufsicht.email}}': teil(f.aufsichtsbehoerde, 'email'),
  };
}

/**
 * Replaces the known placeholders of a text by the company's values, in one pass: a value that
 * itself reads like a placeholder stays as it is. Unknown tokens and tokens with blanks inside
 * the braces stay as written.
 */
function hinweisPlatzhalterErsetzen(text, firma = db.firma) {
  const werte = hinweisPlatzhalterWerte(firma);
  return alsText(text).replace(/\{\{[a-z]+\.[a-z]+\}\}/g, (token) => (Object.hasOwn(werte, token) ? werte[token] : token));
}

/* ------------------------------------------------------------------ Notices: state */

const HINWEIS_SEKTIONEN = [...new Set(HINWEIS_BAUSTEINE.map((b) => b.sektion))];

function hinweise() {
  leitlinienHinweiseEnsureSchema();
  return db.datenschutzhinweise;
}

function cookieConfig() {
  leitlinienHinweiseEnsureSchema();
  return db.cookie_config;
}

/** A block's stored choice, else its catalogue default. */
function bausteinAktiv(b, gespeichert = hinweise().bausteine) {
  const e = istObjekt(gespeichert) ? gespeichert[b.key] : undefined;
  return istObjekt(e) && Object.hasOwn(e, 'aktiv') ? e.aktiv === true : b.standard;
}

function bausteinText(b, gespeichert = hinweise().bausteine) {
  const e = istObjekt(gespeichert) ? gespeichert[b.key] : undefined;
  const eigen = istObjekt(e) ? alsText(e.text_custom) : '';
  return eigen.trim() ? eigen : b.text;
}

function cookieKategorieLabel(key, config = cookieConfig()) {
  const k = config.kategorien.find((x) => istObjekt(x) && x.key === key);
  return k ? alsText(k.label) : alsText(key);
}

function cookieListe(kategorie) {
  return Array.isArray(kategorie.cookies) ? kategorie.cookies.filter(istObjekt) : [];
}

function einwilligungsTypTitel(key) {
  const t = katalogEintrag(EINWILLIGUNGS_TYPEN, key);
  return t ? t.titel : alsText(key);
}

// A vendor's privacy address becomes a link only for web addresses.
function webAdresse(url) {
  try {
    return ['http:', 'https:'].includes(new URL(alsText(url)).protocol);
  } catch {
    return false;
  }
}

/** The cookie categories of the catalogue, each active when it is necessary, without cookies. */
function cookieKategorieAusKatalog(k) {
  return { key: k.key, label: k.label, notwendig: k.notwendig, beschreibung: k.beschreibung, aktiv: k.notwendig, cookies: [] };
}

/* ------------------------------------------------------------------ Notices: page */

let hinweiseTab = 'hinweise';

const HINWEISE_TABS = [['hinweise', 'Datenschutzhinweise'], ['einwilligungen', 'Einwilligungen'], ['cookie', 'Cookie-Banner']];

/** The module page with its three tabs. */
function renderHinweise(c) {
  leitlinienHinweiseEnsureSchema();
  const zeichnen = { hinweise: renderHinweiseTab, einwilligungen: renderEinwilligungenTab, cookie: renderCookieTab }[hinweiseTab] || renderHinweiseTab;
  c.innerHTML = String(html`<div class="page-head"><h2>Datenschutzhinweise, Einwilligungen & Cookie-Banner</h2>
    <p>Informationspflichten nach Art. 13 und 14 DSGVO, dokumentierbare Einwilligungen und die Konfiguration des Cookie-Banners der Website.</p></div>
    ${altinhaltHinweis('hinweise')}${tabLeiste(HINWEISE_TABS, hinweiseTab, 'hinw.tab')}<div id="hinweiseTab"></div>`);
  zeichnen(c.querySelector('#hinweiseTab'));
}

function renderHinweiseTab(body) {
  const h = hinweise();
  const aktiv = HINWEIS_BAUSTEINE.filter((b) => bausteinAktiv(b, h.bausteine)).length;
  const frei = (label, id, key, placeholder) => formFeld({ label, id, wert: alsText(h[key]), zeilen: 3, placeholder, attr: 'data-hk', pfad: key, live: 'hinw.wert', eingabe: 'hinw.freitext', nachAenderung: true });
  const gruppen = HINWEIS_SEKTIONEN.map((sektion) => {
    const bausteine = HINWEIS_BAUSTEINE.filter((b) => b.sektion === sektion);
    return html`<details class="hw-sektion" open><summary>${sektion} (${bausteine.length})</summary>${bausteine.map((b) => {
      const an = bausteinAktiv(b, h.bausteine);
      const e = istObjekt(h.bausteine[b.key]) ? h.bausteine[b.key] : {};
      const eigen = alsText(e.text_custom);
      return html`<div class="leit-eintrag${an ? ' aktiv' : ''}">
        <label class="check-row"><input type="checkbox" data-baustein="${b.key}" data-eingabe="hinw.bausteine"${an ? ' checked' : ''}><span><b>${b.titel}</b></span></label>
        <p class="note">${b.text}</p>
        <details${eigen.trim() ? ' open' : ''}><summary>Individuellen Text hinterlegen</summary>
          <textarea rows="3" data-baustein-text="${b.key}" data-eingabe="hinw.bausteinText" data-nach-aenderung>${eigen}</textarea></details></div>`;
    })}</details>`;
  });
  body.innerHTML = String(html`<div class="tiles" id="hwKennzahlen">
      ${kachel({ titel: 'Bausteine aktiv', wert: `${aktiv}/14`, unter: 'Website-Datenschutzerklärung' })}
      ${kachel({ titel: 'Letzte Aktualisierung', wert: leer(h.letzte_aktualisierung) ? '—' : fmtDate(h.letzte_aktualisierung), unter: 'Datenschutzhinweise' })}
      ${kachel({ titel: 'Version', wert: `v${alsText(h.version)}`, unter: 'Datenschutzerklärung' })}</div>
    ${karte('Freitext-Slots (kurze Hinweise)', html`<p class="note">Kurze textuelle Hinweise für bestimmte Bereiche. Werden in Templates für Bewerber-Info und Kunden-Info verwendet.</p>
      ${frei('Website-Einleitung (Datenschutz-Kurztext)', 'hwIntro', 'website_intro', 'Kurztext für die Datenschutz-Startseite ...')}
      ${frei('Bewerber-Hinweis', 'hwBewerber', 'bewerber_hinweis', 'Kurzer Hinweistext für Bewerbungsprozess')}
      ${frei('Kunden-Hinweis', 'hwKunde', 'kunden_hinweis', 'Kurzer Hinweistext an Kunden bei Vertragsabschluss')}`)}
    ${karte('Bausteine für Website-Datenschutzerklärung', html`<p class="note">Wählen Sie die für Ihre Website relevanten Bausteine. Standardtexte können individuell überschrieben werden.</p>
      <div id="hwBausteine">${gruppen}</div>`, { kopf: html`<button type="button" class="btn btn-small" id="btnNurStandard" data-aktion="hinw.nurStandard">Nur Standard aktivieren</button>` })}
    ${karte('Export', html`<p class="note">Website-Datenschutzerklärung, Bewerber-Info und Kunden-Info als DOCX-Dateien exportieren. Platzhalter ({{firma.name}}, {{dsb.email}}, ...) werden automatisch aus Modul 1 ersetzt.</p>
      <div class="row hw-export">
        <span><button type="button" class="btn btn-primary" id="btnDseDocx" data-aktion="hinw.dseDocx">Datenschutzerklärung Website</button><button type="button" class="btn" id="btnDsePdf" data-aktion="hinw.dsePdf">📕 PDF</button></span>
        <span><button type="button" class="btn" id="btnBewerberDocx" data-aktion="hinw.bewerberDocx">Bewerber-Informationen</button><button type="button" class="btn" id="btnBewerberPdf" data-aktion="hinw.bewerberPdf">📕 PDF</button></span>
        <span><button type="button" class="btn" id="btnKundenDocx" data-aktion="hinw.kundenDocx">Kunden-Informationen</button><button type="button" class="btn" id="btnKundenPdf" data-aktion="hinw.kundenPdf">📕 PDF</button></span></div>`)}`);
}

function renderEinwilligungenTab(body) {
  leitlinienHinweiseEnsureSchema();
  const liste = db.einwilligungen;
  const zeilen = liste.map((e, i) => {
    const x = istObjekt(e) ? e : {};
    return html`<tr><td><b>${alsText(x.titel) || '—'}</b><div class="note">${alsText(x.text).slice(0, 90)}...</div></td>
      <td>${einwilligungsTypTitel(x.art)}</td><td>${alsText(x.rechtsgrundlage) || '—'}</td>
      <td>${x.aktiv === false ? html`<span class="pill">inaktiv</span>` : html`<span class="pill pill-ok">aktiv</span>`}</td>
      <td class="nowrap">${fmtDate(x.letzte_aenderung)}</td>
      <td class="actions knoepfe-stapel"><button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.einwBearbeiten">Bearbeiten</button>
      <button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.einwDocx">Export</button><button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.einwPdf">📕 PDF</button>
      <button type="button" class="btn btn-small btn-danger" data-index="${i}" data-aktion="hinw.einwLoeschen">Löschen</button></td></tr>`;
  });
  const katalog = EINWILLIGUNGS_TYPEN.map((t) => html`<div class="leit-eintrag hw-muster"><div><b>${t.titel}</b><div class="note">${t.rechtsgrundlage}</div>
    <p class="note">${t.text_standard.slice(0, 150)}...</p></div>
    <button type="button" class="btn btn-small" data-typ="${t.key}" data-aktion="hinw.einwUebernehmen">Übernehmen</button></div>`);
  body.innerHTML = String(html`${karte(`Einwilligungserklärungen (${liste.length})`, html`<p class="note">Vorlagen für dokumentierbare Einwilligungen nach Art. 6 Abs. 1 lit. a bzw. Art. 9 Abs. 2 lit. a DSGVO. Jede Vorlage enthält einen Widerrufs-Hinweis.</p>
      ${liste.length === 0 ? html`<p class="note" id="hwKeineEinwilligung">Noch keine Einwilligung. Über „Neue Einwilligung" oder den Katalog unten legen Sie die erste an.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="hwEinwilligungen"><thead><tr><th>Titel</th><th>Art</th><th>Rechtsgrundlage</th><th>Aktiv</th><th>Letzte Änderung</th><th></th></tr></thead><tbody>${zeilen}</tbody></table></div>`}`,
  { kopf: html`<button type="button" class="btn btn-primary" id="btnNeueEinwilligung" data-aktion="hinw.einwNeu">Neue Einwilligung</button>` })}
    ${karte('Katalog: Musterformulierungen', html`<p class="note">Standard-Muster aus dem Katalog. Ein Klick übernimmt die Vorlage direkt in Ihre aktiven Einwilligungen.</p><div id="hwKatalog">${katalog}</div>`)}`);
}

function renderCookieTab(body) {
  const cc = cookieConfig();
  // Filled here the first time; it reaches the disk with the next save.
  if (cc.kategorien.length === 0) cc.kategorien = COOKIE_KATEGORIEN.map(cookieKategorieAusKatalog);
  const banner = (label, id, key, opt = {}) => formFeld({ label, id, wert: alsText(cc[key]), attr: 'data-ck', pfad: key, live: 'hinw.bannerWert', eingabe: 'hinw.banner', nachAenderung: true, ...opt });
  const kategorien = cc.kategorien.map((k, i) => {
    const x = istObjekt(k) ? k : {};
    const cookies = cookieListe(x);
    return html`<div class="leit-eintrag hw-kategorie ${x.notwendig === true ? 'aktiv' : 'optional'}">
      <div class="card-head"><div><b>${alsText(x.label) || alsText(x.key)}</b> ${x.notwendig === true ? html`<span class="pill pill-ok">technisch notwendig</span>` : html`<span class="pill">optional (Einwilligung nötig)</span>`}</div>
        <button type="button" class="btn btn-small" data-index="${i}" data-aktion="hinw.katBearbeiten">Bearbeiten</button></div>
      <p class="note">${alsText(x.beschreibung)}</p>
      <div class="note">Cookies (${cookies.length}): ${cookies.length === 0 ? '— keine erfasst —' : cookies.map((ck) => html`<span class="pill">${alsText(ck.name)}</span> `)}</div></div>`;
  });
  const vendoren = cc.vendoren.map((v, i) => {
    const x = istObjekt(v) ? v : {};
    const url = alsText(x.datenschutz_url);
    const link = leer(url) ? '—' : webAdresse(url)
      ? html`<a href="${url}" data-url="${url}" data-aktion="hinw.link" title="${url}">Link</a>` : html`<span class="hw-url">${url}</span>`;
    return html`<tr><td><b>${alsText(x.name)}</b></td><td>${cookieKategorieLabel(x.kategorie_key, cc)}</td><td>${alsText(x.land) || '—'}</td><td>${link}</td>
      <td class="actions"><button type="button" class="btn btn-small btn-danger" data-index="${i}" data-aktion="hinw.vendorLoeschen">Löschen</button></td></tr>`;
  });
  const historie = cc.historie.filter(istObjekt).slice(-100).map((e) => {
    const entscheidung = istObjekt(e.entscheidung) ? Object.entries(e.entscheidung).map(([k, ja]) => `${k}: ${ja === true ? '✓' : '✗'}`).join(' · ') : '';
    return html`<tr><td class="nowrap">${ortszeit(e.ts)}</td><td>${alsText(e.version)}</td><td>${entscheidung}</td></tr>`;
  });
  body.innerHTML = String(html`${karte('Banner-Grundeinstellungen', html`<div class="form-grid">${banner('Banner-Titel', 'cbTitel', 'banner_titel')}
      ${banner('Link Datenschutz', 'cbLinkDs', 'link_datenschutz')}${banner('Link Impressum', 'cbLinkImp', 'link_impressum')}</div>
      ${banner('Banner-Text', 'cbText', 'banner_text', { zeilen: 4 })}`)}
    ${karte('Cookie-Kategorien', html`<div id="hwKategorien">${kategorien}</div>`, { kopf: html`<button type="button" class="btn btn-small" id="btnKatalogNeu" data-aktion="hinw.katalogNeu">Katalog neu laden</button>` })}
    ${karte(`Drittanbieter (${cc.vendoren.length})`, cc.vendoren.length === 0 ? html`<p class="note" id="hwKeineVendoren">Noch keine Drittanbieter erfasst.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="hwVendoren"><thead><tr><th>Anbieter</th><th>Kategorie</th><th>Sitz</th><th>Datenschutz</th><th></th></tr></thead><tbody>${vendoren}</tbody></table></div>`,
  { kopf: html`<button type="button" class="btn btn-primary" id="btnVendorNeu" data-aktion="hinw.vendorNeu">Anbieter hinzufügen</button>` })}
    ${karte(`Einwilligungs-Historie (${cc.historie.length})`, historie.length === 0 ? html`<p class="note">Noch keine Einträge.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="hwHistorie"><thead><tr><th>Zeitpunkt</th><th>Version</th><th>Entscheidung</th></tr></thead><tbody>${historie}</tbody></table></div>`)}`);
}
