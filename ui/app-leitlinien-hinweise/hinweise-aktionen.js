'use strict';
/* global aktionenAnmelden, alsPdf, alsText, bausteinText, bestaetigen, COOKIE_KATEGORIEN,
   cookieConfig, cookieKatAusFormular, cookieKatDialog, cookieKategorieAusKatalog,
   cookieKatEntwurf: writable, cookieKatZeichnen, cookieVendorDialog, db, dialogSchliessen,
   dirty: writable, einwilligungDialog, EINWILLIGUNGS_TYPEN, exportBewerberInfo,
   exportDatenschutzerklaerung, exportEinwilligung, exportFehler, exportKundenInfo, hinwDialogWert,
   HINWEIS_BAUSTEINE, hinweise, hinweiseTab: writable, invoke, istObjekt, katalogEintrag,
   linkOeffnen, liste, render, saveDbMitMeldung, toast, today, webAdresse */
// Offers: WIDERRUF_STANDARD, bausteineAusSeite, bausteineSpeichern, listeAendern, indexIn,
//   hinwExport, hinwPdf.
// What the controls of the notices page do.

/* ------------------------------------------------------------------ Notices: actions */

const WIDERRUF_STANDARD = 'Diese Einwilligung kann jederzeit ohne Angabe von Gründen mit Wirkung für die Zukunft widerrufen werden. Der Widerruf lässt die Rechtmäßigkeit der bis dahin erfolgten Verarbeitung unberührt.';

// Every block's entry from the page's check boxes and text areas.
function bausteineAusSeite() {
  const h = hinweise();
  const bereich = document.getElementById('hwBausteine');
  if (!bereich) return;
  for (const b of HINWEIS_BAUSTEINE) {
    const box = bereich.querySelector(`input[data-baustein="${b.key}"]`);
    const text = bereich.querySelector(`textarea[data-baustein-text="${b.key}"]`);
    if (!box || !text) continue;
    h.bausteine[b.key] = { ...(istObjekt(h.bausteine[b.key]) ? h.bausteine[b.key] : {}), aktiv: box.checked, text_custom: text.value };
  }
  h.letzte_aktualisierung = today();
}

async function bausteineSpeichern(neuZeichnen) {
  bausteineAusSeite();
  await saveDbMitMeldung('Datenschutzhinweise-Bausteine aktualisiert');
  if (neuZeichnen) render();
}

// A list entry is changed, saved and taken back when the save did not go through.
async function listeAendern(liste, aendern, notiz) {
  const vorher = liste.slice();
  aendern(liste);
  if (await saveDbMitMeldung(notiz)) return true;
  liste.splice(0, liste.length, ...vorher);
  return false;
}

function indexIn(liste, el) {
  const i = Number(el.dataset.index);
  return Number.isInteger(i) && i >= 0 && i < liste.length ? i : -1;
}

const hinwExport = (erzeugen) => () => erzeugen().catch(exportFehler);
const hinwPdf = (erzeugen) => () => alsPdf(erzeugen).catch(exportFehler);

aktionenAnmelden('hinw', {
  tab(el) {
    hinweiseTab = el.dataset.tab;
    render();
  },
  // Each keystroke is in the notices at once; leaving the field saves them.
  wert(el) {
    hinweise()[el.dataset.hk] = el.value;
    dirty = true;
  },
  async freitext() {
    hinweise().letzte_aktualisierung = today();
    await saveDbMitMeldung('Datenschutzhinweise-Freitext aktualisiert');
  },
  bannerWert(el) {
    cookieConfig()[el.dataset.ck] = el.value;
    dirty = true;
  },
  bausteine: () => bausteineSpeichern(true),
  bausteinText: () => bausteineSpeichern(false),
  nurStandard() {
    for (const b of HINWEIS_BAUSTEINE) {
      const box = document.querySelector(`#hwBausteine input[data-baustein="${b.key}"]`);
      if (box) box.checked = b.standard;
    }
    return bausteineSpeichern(true);
  },
  dseDocx: hinwExport(exportDatenschutzerklaerung),
  dsePdf: hinwPdf(exportDatenschutzerklaerung),
  bewerberDocx: hinwExport(exportBewerberInfo),
  bewerberPdf: hinwPdf(exportBewerberInfo),
  kundenDocx: hinwExport(exportKundenInfo),
  kundenPdf: hinwPdf(exportKundenInfo),

  einwNeu: () => einwilligungDialog(),
  einwBearbeiten: (el) => einwilligungDialog(Number(el.dataset.index)),
  // Another type fills an empty title and text and always brings its legal basis.
  einwTyp(el) {
    const t = katalogEintrag(EINWILLIGUNGS_TYPEN, el.value);
    const dialog = document.getElementById('hwDialog');
    if (!t || !dialog) return;
    const titel = dialog.querySelector('#eTitel');
    const text = dialog.querySelector('#eText');
    if (titel.value.trim() === '') titel.value = t.titel;
    if (text.value.trim() === '') text.value = t.text_standard;
    dialog.querySelector('#eRg').value = t.rechtsgrundlage;
  },
  async einwSpeichern(el) {
    const liste = db.einwilligungen;
    const index = el.dataset.index === '' ? -1 : indexIn(liste, el);
    const eintrag = {
      ...(index >= 0 && istObjekt(liste[index]) ? liste[index] : {}),
      id: el.dataset.id, art: hinwDialogWert('eArt'), titel: hinwDialogWert('eTitel').trim(), text: hinwDialogWert('eText').trim(),
      rechtsgrundlage: hinwDialogWert('eRg').trim(), widerruf_hinweis: hinwDialogWert('eWid').trim(), aktiv: hinwDialogWert('eAktiv'), letzte_aenderung: today(),
    };
    const ok = await listeAendern(liste, (l) => (index >= 0 ? l.splice(index, 1, eintrag) : l.push(eintrag)), index >= 0 ? 'Einwilligung geändert' : 'Einwilligung angelegt');
    if (!ok) return;
    dialogSchliessen('hwDialog');
    render();
  },
  async einwUebernehmen(el) {
    const t = katalogEintrag(EINWILLIGUNGS_TYPEN, el.dataset.typ);
    if (!t) return;
    const eintrag = {
      id: String(await invoke('new_uuid')), art: t.key, titel: t.titel, text: t.text_standard, rechtsgrundlage: t.rechtsgrundlage,
      widerruf_hinweis: WIDERRUF_STANDARD, aktiv: true, letzte_aenderung: today(),
    };
    await listeAendern(db.einwilligungen, (l) => l.push(eintrag), 'Einwilligung aus Katalog übernommen');
    render();
  },
  async einwLoeschen(el) {
    const index = indexIn(db.einwilligungen, el);
    if (index < 0 || !(await bestaetigen('Einwilligung wirklich löschen?', 'Löschen', { titel: 'Einwilligung löschen' }))) return;
    await listeAendern(db.einwilligungen, (l) => l.splice(index, 1), 'Einwilligung gelöscht');
    render();
  },
  einwDocx: (el) => exportEinwilligung(db.einwilligungen[indexIn(db.einwilligungen, el)]).catch(exportFehler),
  einwPdf: (el) => alsPdf(() => exportEinwilligung(db.einwilligungen[indexIn(db.einwilligungen, el)])).catch(exportFehler),

  async banner() {
    await saveDbMitMeldung('Cookie-Banner-Grunddaten aktualisiert');
  },
  async katalogNeu() {
    if (!(await bestaetigen('Katalog neu laden? Eigene Beschreibungen bleiben erhalten.', 'Neu laden', { titel: 'Cookie-Katalog neu laden', gefahr: false }))) return;
    const cc = cookieConfig();
    const fehlend = COOKIE_KATEGORIEN.filter((k) => !cc.kategorien.some((x) => istObjekt(x) && x.key === k.key));
    await listeAendern(cc.kategorien, (l) => l.push(...fehlend.map(cookieKategorieAusKatalog)), 'Cookie-Kategorien-Katalog neu geladen');
    render();
  },
  katBearbeiten: (el) => cookieKatDialog(Number(el.dataset.index)),
  cookieNeu() {
    cookieKatAusFormular();
    cookieKatEntwurf.cookies.push({ name: '', zweck: '', laufzeit: '', anbieter: '' });
    cookieKatZeichnen();
  },
  cookieWeg(el) {
    cookieKatAusFormular();
    cookieKatEntwurf.cookies.splice(Number(el.dataset.zeile), 1);
    cookieKatZeichnen();
  },
  async katSpeichern() {
    cookieKatAusFormular();
    const cc = cookieConfig();
    const { index, beschreibung, cookies } = cookieKatEntwurf;
    if (!istObjekt(cc.kategorien[index])) return;
    const kategorie = {
      ...cc.kategorien[index], beschreibung,
      cookies: cookies.map((ck) => ({ name: alsText(ck.name).trim(), zweck: alsText(ck.zweck), laufzeit: alsText(ck.laufzeit), anbieter: alsText(ck.anbieter) }))
        .filter((ck) => ck.name !== ''),
    };
    if (!(await listeAendern(cc.kategorien, (l) => l.splice(index, 1, kategorie), 'Cookie-Kategorie aktualisiert'))) return;
    cookieKatEntwurf = null;
    dialogSchliessen('hwDialog');
    render();
  },
  vendorNeu: () => cookieVendorDialog(),
  async vendorSpeichern() {
    if (hinwDialogWert('vName').trim() === '') {
      toast('Bitte den Namen des Anbieters angeben.', true);
      return;
    }
    const vendor = {
      name: hinwDialogWert('vName').trim(), kategorie_key: hinwDialogWert('vKat'), land: hinwDialogWert('vLand').trim(), datenschutz_url: hinwDialogWert('vUrl').trim(),
    };
    if (!(await listeAendern(cookieConfig().vendoren, (l) => l.push(vendor), 'Anbieter angelegt'))) return;
    dialogSchliessen('hwDialog');
    render();
  },
  async vendorLoeschen(el) {
    const cc = cookieConfig();
    const index = indexIn(cc.vendoren, el);
    if (index < 0 || !(await bestaetigen('Anbieter wirklich löschen?', 'Löschen', { titel: 'Anbieter löschen' }))) return;
    await listeAendern(cc.vendoren, (l) => l.splice(index, 1), 'Anbieter gelöscht');
    render();
  },
  link(el, event) {
    event.preventDefault();
    if (webAdresse(el.dataset.url)) linkOeffnen(el.dataset.url);
  },
  dialogZu() {
    cookieKatEntwurf = null;
    dialogSchliessen('hwDialog');
  },
});
