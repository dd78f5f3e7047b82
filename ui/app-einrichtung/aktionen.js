'use strict';
/* global aktionenAnmelden, BRANDING_LOGO_GRENZE, einrichtung, einrichtungAbschliessen,
   einrichtungKoerperNeu, einrichtungLogoVorschau, einrichtungSetzen, einrichtungZaehler,
   einrichtungZeichnen, fehlerText, hostModellAnfrage, LLM_OLLAMA_BASIS */
// Offers: einrichtungSchrittVerlassen, einrichtungOllamaStatus.
// The dialog's controls. Fields write the dialog's state as they are typed, so that going back
// and forth keeps every value; nothing is checked, a field marked "*" may stay empty.

// What leaving a step settles: the assistant on the local server has an address.
function einrichtungSchrittVerlassen() {
  const { ki } = einrichtung.picks;
  if (einrichtung.step === 3 && ki.mode === 'ollama' && !ki.ollama_url.trim()) ki.ollama_url = LLM_OLLAMA_BASIS;
}

function einrichtungOllamaStatus(text, gut) {
  const el = document.getElementById('einrichtungOllamaStatus');
  if (!el) return;
  el.textContent = text;
  el.className = gut === null ? 'note' : gut ? 'note val-ok' : 'note val-crit';
}

aktionenAnmelden('einrichtung', {
  feld(el) {
    if (einrichtung) einrichtungSetzen(el.dataset.feld, el.value);
  },
  wahl(el) {
    if (!einrichtung || !el.checked) return;
    einrichtungSetzen(el.dataset.feld, el.value);
    einrichtungKoerperNeu();
  },
  zurueck() {
    if (!einrichtung || einrichtung.step === 1) return;
    einrichtungSchrittVerlassen();
    einrichtung.step -= 1;
    einrichtungZeichnen();
  },
  async weiter() {
    if (!einrichtung || einrichtung.laeuft) return;
    einrichtungSchrittVerlassen();
    if (einrichtung.step < einrichtung.total) {
      einrichtung.step += 1;
      einrichtungZeichnen();
      return;
    }
    // Finishing runs once: the button is busy until the dialog has closed.
    einrichtung.laeuft = true;
    await einrichtungAbschliessen();
  },
  // The local server's list of models, asked without the page's origin, which the server refuses.
  async ollamaTesten() {
    if (!einrichtung) return;
    const basis = (einrichtung.picks.ki.ollama_url.trim() || LLM_OLLAMA_BASIS).replace(/\/+$/, '');
    einrichtungOllamaStatus('Teste...', null);
    try {
      const antwort = await hostModellAnfrage(`${basis}/api/tags`, { method: 'GET' });
      const gut = antwort.status >= 200 && antwort.status < 300;
      einrichtungOllamaStatus(gut ? 'OK - Ollama erreichbar' : `HTTP ${antwort.status}`, gut);
    } catch {
      einrichtungOllamaStatus('nicht erreichbar', false);
    }
  },
  async logo(el) {
    const datei = el.files && el.files[0];
    if (!einrichtung || !datei) return;
    let url;
    try {
      if (datei.size > BRANDING_LOGO_GRENZE) throw new Error('Datei zu groß (max 500 KB)');
      url = await window.BRANDING.logoLesen(datei);
    } catch (e) {
      el.value = '';
      window.alert(fehlerText(e));
      return;
    }
    // Another file may have been chosen meanwhile, or the dialog finished: the last choice counts.
    if (!einrichtung || el.files[0] !== datei) return;
    einrichtung.picks.branding.logo = url;
    const vorschau = document.getElementById('einrichtungLogoVorschau');
    if (vorschau) vorschau.innerHTML = String(einrichtungLogoVorschau(url));
  },
  vorlage(el) {
    if (!einrichtung) return;
    const { vorlagen } = einrichtung.picks;
    const i = vorlagen.indexOf(el.dataset.key);
    if (i >= 0) vorlagen.splice(i, 1);
    else vorlagen.push(el.dataset.key);
    el.classList.toggle('on', i < 0);
    el.setAttribute('aria-pressed', i < 0 ? 'true' : 'false');
    const zaehler = document.getElementById('einrichtungZaehler');
    if (zaehler) zaehler.textContent = einrichtungZaehler(vorlagen);
  },
});
