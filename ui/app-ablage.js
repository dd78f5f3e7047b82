'use strict';
/* global aktionenAnmelden, arrayBufferToBase64, dbDirArg, DESKTOP_HOST, html, invoke, karte,
   toast */
// Offers: ABLAGE_ORDNER, ABLAGE_LIESMICH, ablageBasisPfad, ablageOrdnerPfad, ablageOeffnen,
//   ablageRenderPanel.
// The folder "dokumente" beside the data file, for evidence such as signed agreements. The
// program names such files only; it never reads, lists, imports or changes them.

const ABLAGE_ORDNER = 'dokumente';

const ABLAGE_LIESMICH = [
  'Dateiablage des Kalvera Privantos',
  '='.repeat(33),
  '',
  'Legen Sie hier Ihre Belege ab — zum Beispiel unterzeichnete',
  'Auftragsverarbeitungsverträge (AVV), Nachweise zu technischen und',
  'organisatorischen Maßnahmen oder Schulungsbescheinigungen.',
  '',
  'Dieser Ordner liegt neben Ihrer Datenbank. Wenn Sie den Datenordner',
  'kopieren oder sichern, sind Datenbank und Belege zusammen gesichert.',
  '',
  'In der Anwendung können Sie bei jedem Auftragsverarbeiter den',
  'Dateinamen des zugehörigen AVV eintragen. Die Anwendung verweist dann',
  'auf die Datei in diesem Ordner.',
].join('\r\n');

/** The data directory's path; "" outside the desktop application or when the host fails. */
async function ablageBasisPfad() {
  if (!DESKTOP_HOST) return '';
  try {
    return String((await invoke('base_path', dbDirArg())) || '');
  } catch {
    return '';
  }
}

// A folder inside a directory, with the separator the directory's path uses.
function ablageOrdnerPfad(basis) {
  const trenner = basis.includes('/') && !basis.includes('\\') ? '/' : '\\';
  return `${basis.replace(/[\\/]+$/, '')}${trenner}${ABLAGE_ORDNER}`;
}

/**
 * Creates the folder with its note (written anew each time) and opens it; resolves whether it
 * was opened. The folder is the one the note went to, else the data directory's.
 */
async function ablageOeffnen() {
  if (!DESKTOP_HOST) {
    toast('Die Dateiablage steht nur in der Desktop-Anwendung zur Verfügung.', true);
    return false;
  }
  try {
    const b64 = arrayBufferToBase64(new TextEncoder().encode(ABLAGE_LIESMICH));
    const notiz = String((await invoke('write_export', dbDirArg({ subdir: ABLAGE_ORDNER, name: '_LIESMICH.txt', b64, replace: true }))) || '');
    let ordner = notiz.replace(/[\\/][^\\/]*$/, '');
    if (!ordner) {
      const basis = await ablageBasisPfad();
      if (!basis) throw new Error('kein Ordner');
      ordner = ablageOrdnerPfad(basis);
    }
    await invoke('open_path', dbDirArg({ path: ordner }));
    return true;
  } catch {
    toast('Die Ablage konnte nicht geöffnet werden.', true);
    return false;
  }
}

/** The settings card; its place is filled in when the host has answered. */
function ablageRenderPanel(host) {
  if (!host) return;
  host.innerHTML = String(karte('Dateiablage für Belege', html`<p>Unterzeichnete Auftragsverarbeitungsverträge, TOM-Nachweise und ähnliche Belege gehören nicht in die Datenbank — sie sind groß, binär und besonders schutzbedürftig. Legen Sie sie stattdessen in den Ordner <code>${ABLAGE_ORDNER}</code> <b>neben Ihrer Datenbank</b>. So sind Datenbank und Belege mit einer einzigen Kopie des Datenordners zusammen gesichert, und die Verweise in der Anwendung bleiben gültig.</p>
    <p class="note" id="ablageOrt"></p>
    ${!DESKTOP_HOST && html`<p class="note">Diese Funktion steht nur in der installierten Desktop-Anwendung zur Verfügung.</p>`}
    <div class="row"><button type="button" class="btn" id="btnAblageOeffnen" data-aktion="ablage.oeffnen">Ablage-Ordner öffnen</button></div>`, { id: 'ablageKarte' }));
  // Only while the card is still on screen.
  ablageBasisPfad().then((basis) => {
    const ort = basis && host.isConnected ? host.querySelector('#ablageOrt') : null;
    if (ort) ort.innerHTML = String(html`Speicherort: <code>${ablageOrdnerPfad(basis)}</code>`);
  });
}

aktionenAnmelden('ablage', {
  oeffnen: () => ablageOeffnen(),
});
