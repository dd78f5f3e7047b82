'use strict';
/* global aktionenAnmelden, alsPdf, anonymisierungErgaenzen, avImEditor, avName, dirty: writable,
   exportAnonymisierungsNachweis, exportFehler, exportTiaBericht, feldWert, listeUmschalten, render,
   renderVvzTabAnonymisierung, saveDbMitMeldung, setPath, tiaErgaenzen, tiaErgebnisTag,
   tiaInZwoelfMonaten, tiaSchritt: writable, US_GESETZ_FLAGGE, vvzImEditor, vvzName */
// Offers: ANONYM_NEU_ZEICHNEN, tiaNeu, anonymNeu.
// What the controls of the assessment and the evidence tabs do. Each change is saved at once;
// a text while it is typed is in the record and saved when the field is left.

// The evidence's fields whose change shows or hides parts of its tab.
const ANONYM_NEU_ZEICHNEN = ['aktiv', 'herkunft_kategorie', 'reidentifikations_risiko'];

function tiaNeu() {
  const a = avImEditor();
  if (a) tiaErgaenzen(a);
  return a;
}

function anonymNeu() {
  const v = vvzImEditor();
  if (v) anonymisierungErgaenzen(v);
  return v;
}

aktionenAnmelden('tia', {
  feld(el, event) {
    const a = tiaNeu();
    if (!a) return undefined;
    const pfad = el.dataset.tia;
    const wert = feldWert(el);
    setPath(a.tia, pfad, pfad === 'zugriffsbefugnisse_behoerden.sonstige' ? String(wert).split(',').map((s) => s.trim()).filter(Boolean) : wert);
    if (pfad === 'ergebnis') {
      const tag = document.getElementById('tiaErgebnisTag');
      if (tag) tag.outerHTML = String(tiaErgebnisTag(a.tia));
    }
    if (event && event.type === 'input') {
      dirty = true;
      return undefined;
    }
    return saveDbMitMeldung(`TIA aktualisiert: ${avName(a)}`);
  },
  usGesetz(el) {
    const a = tiaNeu();
    if (!a) return undefined;
    a.tia.zugriffsbefugnisse_behoerden[US_GESETZ_FLAGGE[el.dataset.gesetz]] = el.checked;
    return saveDbMitMeldung(`TIA US-Zugriff aktualisiert: ${avName(a)}`);
  },
  massnahme(el) {
    const a = tiaNeu();
    if (!a) return undefined;
    listeUmschalten(a.tia, 'zusatzmassnahmen', el);
    return saveDbMitMeldung(`TIA Zusatzmaßnahme aktualisiert: ${avName(a)}`);
  },
  async zwoelfMonate() {
    const a = tiaNeu();
    if (!a) return;
    a.tia.wiedervorlage_datum = tiaInZwoelfMonaten();
    await saveDbMitMeldung(`TIA Wiedervorlage 12 Monate: ${avName(a)}`);
    render();
  },
  schritt(el) {
    tiaSchritt = Number(el.dataset.schritt);
    render();
  },
  zurueck() {
    tiaSchritt = Math.max(1, tiaSchritt - 1);
    render();
  },
  weiter() {
    tiaSchritt = Math.min(4, tiaSchritt + 1);
    render();
  },
  bericht: () => exportTiaBericht(tiaNeu()).catch(exportFehler),
  berichtPdf: () => alsPdf(() => exportTiaBericht(tiaNeu())).catch(exportFehler),
});

aktionenAnmelden('anon', {
  feld(el, event) {
    const v = anonymNeu();
    if (!v) return undefined;
    const feld = el.dataset.anon;
    v.anonymisierung[feld] = feldWert(el);
    if (event && event.type === 'input') {
      dirty = true;
      return undefined;
    }
    const tab = document.getElementById('vvzAnonymTab');
    if (tab && ANONYM_NEU_ZEICHNEN.includes(feld)) {
      renderVvzTabAnonymisierung(tab, v);
      const wieder = tab.querySelector(`[data-anon="${feld}"]`);
      if (wieder) wieder.focus();
    }
    return saveDbMitMeldung(`Anonymisierung aktualisiert: ${vvzName(v)}`);
  },
  kriterium(el) {
    const v = anonymNeu();
    if (!v) return undefined;
    listeUmschalten(v.anonymisierung, 'reid_kriterien_erledigt', el);
    return saveDbMitMeldung(`Re-Ident-Kriterium aktualisiert: ${el.value}`);
  },
  bericht: () => exportAnonymisierungsNachweis(anonymNeu()).catch(exportFehler),
  berichtPdf: () => alsPdf(() => exportAnonymisierungsNachweis(anonymNeu())).catch(exportFehler),
});
