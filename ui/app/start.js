'use strict';
/* global datenGeaendert, eingriffZaehlen, fehlerText, fristenErinnern, hookAufrufen, html, initNachLaden, loadDb, manuellSpeichern, neuesteSicherung,
   render, seitenEreignisseAnmelden, sicherungAngebot, START_STOERUNG, tastenkuerzel,
   ungespeichertAnzeigen */
// Offers: NICHT_UTF8, ladeFehlerZeigen, boot.
/* ------------------------------------------------------------------ Start-up */

// The host's word for a data file that is not UTF-8 text: the file is there but damaged.
const NICHT_UTF8 = 'Die Datei ist kein gültiger UTF-8-Text und kann nicht gelesen werden.';

async function ladeFehlerZeigen(e) {
  START_STOERUNG.speichernGesperrt = 'Nicht gespeichert: Die Daten konnten beim Start nicht geladen werden.';
  const c = document.getElementById('content');
  const ordner = hookAufrufen('sysDataDir') || 'Standard-Datenverzeichnis (Dokumente/Kalvera Privanto)';
  const beschaedigt = fehlerText(e) === NICHT_UTF8;
  const sicherung = beschaedigt ? await neuesteSicherung() : '';
  const rat = beschaedigt
    ? html`<p>Die Datendatei privanto-data.json ist beschädigt: Sie ist kein gültiger UTF-8-Text. Sie bleibt unverändert. ${sicherung ? 'Sie können die neueste Sicherung wiederherstellen; der beschädigte Stand wird dabei vorher gesichert.' : 'Es gibt keine Sicherung, die wiederhergestellt werden könnte.'}</p>${sicherungAngebot(sicherung)}`
    : html`<p>Es wurde nichts gespeichert. Bitte stellen Sie den Zugriff auf das Verzeichnis wieder her (zum Beispiel die Netzwerkverbindung) und starten Sie Kalvera Privanto neu.</p>`;
  c.innerHTML = String(html`<div class="alert alert-error" role="alert"><h3>Die Daten konnten nicht geladen werden</h3>
    <p>Datenverzeichnis: <code>${ordner}</code></p><p>Fehler: <code>${fehlerText(e)}</code></p>${rat}</div>`);
}

async function boot() {
  document.getElementById('btnSave').addEventListener('click', manuellSpeichern);
  document.addEventListener('keydown', tastenkuerzel);
  // One set of listeners for the pages' actions; a redraw binds nothing.
  seitenEreignisseAnmelden(document);
  // Field actions set `dirty` before the event reaches the document.
  for (const art of ['input', 'change']) {
    document.addEventListener(art, ungespeichertAnzeigen);
    document.addEventListener(art, datenGeaendert);
  }
  // A save that sees the user touch anything meanwhile makes its text again and leaves the mark.
  for (const art of ['pointerdown', 'keydown', 'input', 'change']) document.addEventListener(art, eingriffZaehlen, true);
  // The page's scripts are deferred: this one runs before the later ones, and DOMContentLoaded
  // only fires once all of them have run. Loading earlier would miss the chosen data
  // directory (sysDirArg) and read the default folder, while saves go to the chosen one.
  if (document.readyState !== 'complete') {
    await new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
  }
  try {
    await loadDb();
  } catch (e) {
    console.warn('Laden fehlgeschlagen:', e);
    await ladeFehlerZeigen(e);
    return;
  }
  await initNachLaden();
  render();
  fristenErinnern();
  // A user-timing mark: diagnostics and benchmarks read the start-up time from it.
  if (typeof performance.mark === 'function') performance.mark('privanto-bereit');
}

window.PRIVANTO_START = boot();
