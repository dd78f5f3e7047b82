'use strict';
/* global aktionenAnmelden, alsPdf, BETROFFENENRECHTE_ARTEN, currentEditor: writable,
   currentModule: writable, datumDeutsch, db, dialogFrage, exportAvListe, exportFehler,
   exportFromTemplate, exportLoeschkonzeptReport, exportTomBericht, exportVvzReport, html, invoke,
   karte, liste, render, spaet, statusTag, TEMPLATES_INDEX, toast */
// Offers: VORLAGEN_BERICHTE, vorlageAnfrageLabel, vorlageVorfallLabel, vorlageDatensatzWaehlen,
//   vorlageGeneratorAusfuehren, vorlageBerichtAusfuehren, vorlageDocx, vorlagePdf, vorlageOriginal,
//   renderVorlagen, vorlageVon.
/* ------------------------------------------------------------------ The templates page */

// Reports of the modules, by the generator key of their catalogue entry.
const VORLAGEN_BERICHTE = {
  vvz: () => exportVvzReport(),
  tom: () => exportTomBericht(),
  'av-liste': () => exportAvListe(),
  loesch: () => exportLoeschkonzeptReport(),
};

function vorlageAnfrageLabel(a) {
  const arten = typeof BETROFFENENRECHTE_ARTEN !== 'undefined' && Array.isArray(BETROFFENENRECHTE_ARTEN) ? BETROFFENENRECHTE_ARTEN : [];
  const art = arten.find((x) => x.key === a.art) || null;
  const datum = a.eingang_datum || a.eingegangen_am;
  return `${a.id} · ${art ? art.label : a.art || 'Anfrage'} · ${(a.absender && a.absender.name) || 'ohne Namen'}${datum ? ` · ${datumDeutsch(datum)}` : ''}`;
}

function vorlageVorfallLabel(v) {
  const titel = String(v.titel || '').trim() || String(v.beschreibung || '').slice(0, 80) || 'ohne Titel';
  return `${v.id} · ${titel}${v.entdeckt_am ? ` · entdeckt ${datumDeutsch(v.entdeckt_am)}` : ''}`;
}

/**
 * Asks which record a document is for: resolves the chosen record, or null on "Abbrechen",
 * Escape or a click beside the dialog. Enter in the list chooses as "Dokument erzeugen" does.
 */
async function vorlageDatensatzWaehlen(titel, hinweis, datensaetze, labelVon) {
  const antwort = dialogFrage('vorlageDatensatzDialog', titel, html`<p>${hinweis}</p>
    <label class="field">Datensatz<select id="vorlageDatensatzWahl">${datensaetze.map((d, i) => html`<option value="${i}">${labelVon(d)}</option>`)}</select></label>`,
  html`<button type="button" class="btn" data-wahl="abbrechen">Abbrechen</button><button type="button" class="btn btn-primary" data-wahl="ok">Dokument erzeugen</button>`);
  const wahl = document.getElementById('vorlageDatensatzWahl');
  wahl.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    document.querySelector('#vorlageDatensatzDialog [data-wahl="ok"]').click();
  });
  // The record selected when the dialog is answered (the list keeps its value once removed).
  return (await antwort) === 'ok' ? datensaetze[Number(wahl.value)] || null : null;
}

/** Runs a record-bound report of the later modules; false when `generator` is none of them. */
function vorlageGeneratorAusfuehren(generator) {
  const mitDatensatz = async (sammlung, leerMeldung, titel, hinweis, labelVon, name) => {
    const datensaetze = liste(sammlung);
    if (datensaetze.length === 0) {
      toast(leerMeldung, true);
      return;
    }
    const gewaehlt = await vorlageDatensatzWaehlen(titel, hinweis, datensaetze, labelVon);
    const erzeugen = spaet(name);
    if (gewaehlt && erzeugen) await erzeugen(gewaehlt);
    else if (gewaehlt) toast('Für diese Vorlage ist kein Erzeuger hinterlegt.', true);
  };
  const keinVorfall = 'Noch kein Vorfall erfasst. Legen Sie ihn in Modul 11 an — das Dokument wird daraus erzeugt.';
  switch (generator) {
    case 'auskunftsantwort':
      return mitDatensatz(db.auskunftsanfragen, 'Noch keine Betroffenenanfrage erfasst. Legen Sie sie in Modul 9 an — die Antwort wird daraus erzeugt.',
        'Auskunftsantwort erzeugen', 'Zu welcher Anfrage aus Modul 9 soll das Antwortschreiben erstellt werden?', vorlageAnfrageLabel, 'exportAuskunftsantwort').then(() => true);
    case 'meldung-art33':
      return mitDatensatz(db.vorfaelle, keinVorfall, 'Meldung nach Art. 33 erzeugen',
        'Zu welchem Vorfall aus Modul 11 soll die Meldung an die Aufsichtsbehörde erstellt werden?', vorlageVorfallLabel, 'exportMeldungArt33').then(() => true);
    case 'info-art34':
      return mitDatensatz(db.vorfaelle, keinVorfall, 'Information nach Art. 34 erzeugen',
        'Zu welchem Vorfall aus Modul 11 sollen die Betroffenen benachrichtigt werden?', vorlageVorfallLabel, 'exportInfoArt34').then(() => true);
    case 'jahresbericht':
      window._berTab = 'jahresbericht';
      currentModule = 'berichte';
      currentEditor = null;
      render();
      toast('Jahresbericht: Jahr wählen und in der Vorschau erzeugen.');
      return true;
    default:
      return false;
  }
}

// A generator's report; resolves false when no handler exists for it.
async function vorlageBerichtAusfuehren(tpl) {
  const bericht = VORLAGEN_BERICHTE[tpl.generator];
  if (bericht) {
    await bericht();
    return true;
  }
  return Boolean(await vorlageGeneratorAusfuehren(tpl.generator));
}

async function vorlageDocx(tpl) {
  if (tpl.kind === 'generator') {
    if (!(await vorlageBerichtAusfuehren(tpl))) toast('Für diese Vorlage ist kein Erzeuger hinterlegt.', true);
    return;
  }
  if (tpl.needsMitarbeiterName) {
    const name = window.prompt('Name des Mitarbeiters (in Blockbuchstaben):');
    if (name === null || name.trim() === '') return;
    await exportFromTemplate(tpl, { mitarbeiter_name: name.trim(), mitarbeiter_anrede_name: name.trim() }, name.trim());
    return;
  }
  await exportFromTemplate(tpl);
}

function vorlagePdf(tpl) {
  return alsPdf(async () => {
    if (!(await vorlageBerichtAusfuehren(tpl))) toast('Für diese Vorlage ist kein PDF-Erzeuger hinterlegt.', true);
  });
}

async function vorlageOriginal(tpl) {
  let gefunden = false;
  try {
    gefunden = await invoke('open_sibling', { name: tpl.original });
  } catch (e) {
    console.warn('Original nicht geöffnet:', e);
  }
  if (!gefunden) {
    const ordner = tpl.original.split('/').slice(0, -1).join('/');
    toast(`Original neben der App nicht gefunden. Legen Sie die Originaldokumente im Ordner „${ordner}“ neben das Programm.`, true);
  }
}

function renderVorlagen(c) {
  const zeilen = TEMPLATES_INDEX.map((tpl) => html`<div class="list-row">
    <div><b>${tpl.label}</b> ${tpl.kind === 'generator' ? statusTag('Report', 'green') : statusTag('Word-Vorlage')}
      <div class="note">${tpl.beschreibung}</div>${tpl.original && html`<div class="note small">Original: ${tpl.original}</div>`}</div>
    <div class="row nowrap">${tpl.original && html`<button type="button" class="btn btn-small" data-id="${tpl.id}" data-aktion="vorl.original">Original</button>`}
      <button type="button" class="btn btn-small" data-id="${tpl.id}" data-aktion="vorl.docx">📄 DOCX</button>
      ${tpl.kind === 'generator' && html`<button type="button" class="btn btn-small" data-id="${tpl.id}" data-aktion="vorl.pdf">📕 PDF</button>`}</div></div>`);
  c.innerHTML = String(html`<div class="page-head"><h2>Vorlagen</h2>
    <p>Aus den Original-Themenordnern importierte Word-Vorlagen mit Platzhaltern. Die App befüllt Firma, DSB, Datum aus Ihren Stammdaten und exportiert ein fertiges docx nach <span class="mono">exports\\</span></p></div>
    ${karte('Verfügbare Vorlagen', zeilen)}
    ${karte('Für Entwickler / DSB', html`<p class="note">Platzhalter in den Vorlagen haben die Form <code>{{firma_name}}</code>, <code>{{dsb_ansprechpartner}}</code> oder <code>{{heute}}</code>. Hat ein Textprogramm einen Platzhalter auf mehrere Textläufe verteilt, fügt die App ihn beim Export wieder zusammen.</p>`)}`);
}

const vorlageVon = (el) => TEMPLATES_INDEX.find((t) => t.id === el.dataset.id);

aktionenAnmelden('vorl', {
  docx: (el) => vorlageDocx(vorlageVon(el)).catch(exportFehler),
  pdf: (el) => vorlagePdf(vorlageVon(el)).catch(exportFehler),
  original: (el) => vorlageOriginal(vorlageVon(el)),
});
