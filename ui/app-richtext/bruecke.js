'use strict';
/* global htmlToDocxRuns, pRich, richAbsatzLesen, richDatensatz, richHatHtml, richPfad, setPath,
   xmlEsc */
// Offers: richBrueckeDa, installRichBridge, RICHDOCX.
// The editor's markup into the open record, beside the field the module saves.

let richBrueckeDa = false;

/**
 * Listens before every field's own binding: an enriched text area's markup goes to the open
 * record under the field's path + "_html". Saving stays the module's business.
 */
function installRichBridge() {
  if (richBrueckeDa) return;
  richBrueckeDa = true;
  document.addEventListener('input', (e) => {
    const ta = e.target;
    if (!(ta instanceof HTMLTextAreaElement) || ta.dataset.htmlValue === undefined) return;
    const pfad = richPfad(ta);
    const satz = richDatensatz();
    if (pfad && satz) setPath(satz, `${pfad}_html`, ta.dataset.htmlValue);
  }, true);
}

const RICHDOCX = { hasHtml: richHatHtml, htmlToDocxRuns, pRich, installRichBridge, parseParaXml: richAbsatzLesen, xmlEscape: xmlEsc };
window.RICHDOCX = RICHDOCX;
installRichBridge();
