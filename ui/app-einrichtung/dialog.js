'use strict';
/* global dialogSchliessen, dialogZeigen, einrichtung: writable, EINRICHTUNG_SCHRITT,
   EINRICHTUNG_SCHRITTE, html */
// Offers: EINRICHTUNG_DIALOG, einrichtungRahmen, einrichtungZeichnen, einrichtungKoerperNeu,
//   einrichtungSchliessen.
// The dialog's frame: header, the steps' badges, the current step and the footer. It closes
// only by finishing: Escape and a click beside it do nothing.

const EINRICHTUNG_DIALOG = 'einrichtungDialog';

function einrichtungRahmen(z) {
  const badges = EINRICHTUNG_SCHRITTE.map((name, i) => {
    const nr = i + 1;
    const art = nr === z.step ? ' active' : nr < z.step ? ' done' : '';
    return html`<li class="step${art}"${nr === z.step ? ' aria-current="step"' : ''}>${nr < z.step ? `${name} ✓` : name}</li>`;
  });
  const inhalt = html`<p class="einrichtung-unterzeile">Einrichtung in 5 Schritten - für die erste Nutzung</p>
    <ol class="steps einrichtung-schritte" aria-label="Schritte">${badges}</ol>
    <div class="einrichtung-koerper" id="einrichtungKoerper">${EINRICHTUNG_SCHRITT[z.step](z.picks)}</div>`;
  const letzter = z.step === z.total;
  const knoepfe = html`<button type="button" class="btn" id="einrichtungZurueck" data-aktion="einrichtung.zurueck"${z.step === 1 ? ' disabled' : ''}>Zurück</button>
    <span class="einrichtung-stand">Schritt ${z.step} / ${z.total}</span>
    <button type="button" class="btn btn-primary" id="einrichtungWeiter" data-aktion="einrichtung.weiter"${z.laeuft ? ' disabled' : ''}>${letzter ? 'Fertigstellen' : 'Weiter'}</button>`;
  return { inhalt, knoepfe };
}

function einrichtungZeichnen() {
  const { inhalt, knoepfe } = einrichtungRahmen(einrichtung);
  dialogZeigen(EINRICHTUNG_DIALOG, 'Willkommen im Privanto', inhalt, knoepfe, { klasse: 'einrichtung', schliessen: () => {} });
  einrichtung.open = true;
}

// The current step drawn anew in place; the control that had the focus keeps it.
function einrichtungKoerperNeu() {
  const koerper = document.getElementById('einrichtungKoerper');
  if (!koerper) return;
  const fokus = document.activeElement && koerper.contains(document.activeElement) ? document.activeElement.id : '';
  koerper.innerHTML = String(EINRICHTUNG_SCHRITT[einrichtung.step](einrichtung.picks));
  const wieder = fokus && document.getElementById(fokus);
  if (wieder) wieder.focus();
}

function einrichtungSchliessen() {
  dialogSchliessen(EINRICHTUNG_DIALOG);
  einrichtung = null;
}
