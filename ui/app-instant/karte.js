'use strict';
/* global aktionenAnmelden, bestaetigen, html, instEinspielen, instEntfernen, instZaehlen, karte,
   render, saveDbMitMeldung, schreibenErlaubt, toast */
// Offers: instKarte, instRenderPanel.
// The settings card that loads the samples and takes them out again, each after a question
// and in one save.

function instKarte() {
  const anzahl = instZaehlen();
  return karte('Beispieldaten', html`<p>Füllt alle Module mit einem zusammenhängenden Beispielbestand einer fiktiven <b>Muster GmbH</b> — nützlich zum Ausprobieren, für Schulungen und für Vorführungen.</p>
    <ul><li>Vorhandene Daten werden nicht überschrieben — es wird nur ergänzt.</li>
      <li>Jeder Datensatz ist als Beispiel gekennzeichnet und im Bestand erkennbar.</li>
      <li>Jederzeit vollständig entfernbar, ohne eigene Einträge zu verlieren.</li></ul>
    ${anzahl > 0 && html`<p class="val-warn" id="instAnzahl">${anzahl} Beispiel-Datensätze sind derzeit im Bestand.</p>`}
    <div class="row"><button type="button" class="btn btn-primary" id="btnInstEinspielen" data-aktion="inst.einspielen">Beispieldaten einspielen</button>
      ${anzahl > 0 && html`<button type="button" class="btn btn-danger" id="btnInstEntfernen" data-aktion="inst.entfernen">Beispieldaten entfernen</button>`}</div>
    <p class="note">Wichtig: Die Beispiele sind Anschauungsmaterial, keine fertige Dokumentation. Für den Echtbetrieb müssen sie durch die tatsächlichen Verhältnisse Ihres Unternehmens ersetzt werden.</p>`, { id: 'instKarte' });
}

function instRenderPanel(host) {
  if (host) host.innerHTML = String(instKarte());
}

aktionenAnmelden('inst', {
  async einspielen() {
    if (!(await schreibenErlaubt('Beispieldaten wurden nicht eingespielt.'))) return;
    const vorhanden = instZaehlen();
    const frage = vorhanden > 0
      ? `Es sind bereits ${vorhanden} Beispiel-Datensätze vorhanden. Fehlende ergänzen?`
      : 'Beispieldaten in alle Module einspielen?\n\nEs werden rund 20 Datensätze angelegt: Verarbeitungstätigkeiten, Auftragsverarbeiter, Beschäftigte, Schulungen, Anfragen, ein Vorfall, eine Leitlinie und Risiken.\n\nVorhandene Daten werden NICHT überschrieben. Jeder Beispiel-Datensatz ist als solcher gekennzeichnet und lässt sich jederzeit wieder entfernen.';
    if (!(await bestaetigen(frage, 'Einspielen', { titel: 'Beispieldaten', gefahr: false }))) return;
    const saetze = instEinspielen();
    const gespeichert = await saveDbMitMeldung('Beispieldaten eingespielt', { still: true });
    render();
    if (gespeichert) toast(`Beispieldaten eingespielt: ${saetze.length ? saetze.join(', ') : 'Es war bereits alles vorhanden'}.`);
  },
  async entfernen() {
    if (!(await schreibenErlaubt('Beispieldaten wurden nicht entfernt.'))) return;
    const vorhanden = instZaehlen();
    if (vorhanden === 0) {
      toast('Es sind keine Beispieldaten vorhanden.');
      return;
    }
    const frage = `${vorhanden} Beispiel-Datensätze entfernen?\n\nEs werden ausschließlich Datensätze gelöscht, die als Beispiel gekennzeichnet sind. Selbst erfasste Einträge bleiben unberührt. Die Stammdaten werden nicht zurückgesetzt.`;
    if (!(await bestaetigen(frage, 'Entfernen', { titel: 'Beispieldaten' }))) return;
    const anzahl = instEntfernen();
    const gespeichert = await saveDbMitMeldung('Beispieldaten entfernt', { still: true });
    render();
    if (gespeichert) toast(`${anzahl} Beispiel-Datensätze entfernt.`);
  },
});
