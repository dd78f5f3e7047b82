'use strict';
/* global BUNDESLAENDER, db, getAufsichtsbehoerdeByBundesland, istObjekt, LLM_OLLAMA_BASIS */
// Offers: EINRICHTUNG_SCHRITTE, EINRICHTUNG_LAENDER, EINRICHTUNG_FARBEN, einrichtung,
//   einrichtungFlach, einrichtungLandKey, einrichtungLandName, einrichtungBehoerde,
//   einrichtungZustandNeu, einrichtungSetzen.
// What the setup dialog collects while it is open: taken from the data when it opens, kept
// apart from it until finishing, and dropped when it closes.

const EINRICHTUNG_SCHRITTE = ['1. Firma', '2. DSB', '3. KI', '4. Branding', '5. Vorlagen'];

// The states as the dialog offers them, spelt without umlauts.
const EINRICHTUNG_LAENDER = ['Baden-Wuerttemberg', 'Bayern', 'Berlin', 'Brandenburg', 'Bremen', 'Hamburg', 'Hessen',
  'Mecklenburg-Vorpommern', 'Niedersachsen', 'Nordrhein-Westfalen', 'Rheinland-Pfalz', 'Saarland', 'Sachsen',
  'Sachsen-Anhalt', 'Schleswig-Holstein', 'Thueringen'];

// The colour fields' values before the user touches them: only a colour changed from these counts.
const EINRICHTUNG_FARBEN = Object.freeze({ primary: '#0f766e', secondary: '#065f46' });

// The open dialog's state, or null while it is closed.
let einrichtung = null;

/** A state's name compared without case and with umlauts written out ("ü" as "ue"). */
function einrichtungFlach(name) {
  return String(name || '').trim().toLowerCase().replace(/ä/g, 'ae').replace(/ö/g, 'oe').replace(/ü/g, 'ue').replace(/ß/g, 'ss');
}

/** The key the data file stores for a state's name ("Nordrhein-Westfalen" → "NW"), or "". */
function einrichtungLandKey(name) {
  const flach = einrichtungFlach(name);
  const land = flach && BUNDESLAENDER.find((b) => einrichtungFlach(b.label) === flach);
  return land ? land.key : '';
}

/** The dialog's name of a stored state, given as key or as name; "" for none or an unknown one. */
function einrichtungLandName(gespeichert) {
  const text = String(gespeichert || '').trim();
  const land = BUNDESLAENDER.find((b) => b.key === text.toUpperCase()) || BUNDESLAENDER.find((b) => einrichtungFlach(b.label) === einrichtungFlach(text));
  return land ? EINRICHTUNG_LAENDER.find((n) => einrichtungFlach(n) === einrichtungFlach(land.label)) || '' : '';
}

/** The catalogue's authority for a state's name, or null. */
function einrichtungBehoerde(name) {
  const key = einrichtungLandKey(name);
  return key ? getAufsichtsbehoerdeByBundesland(key) : null;
}

function einrichtungZustandNeu() {
  const f = istObjekt(db.firma) ? db.firma : {};
  const a = istObjekt(f.anschrift) ? f.anschrift : {};
  const d = istObjekt(f.dsb) ? f.dsb : {};
  const text = (wert) => (typeof wert === 'string' ? wert : '');
  return {
    step: 1,
    total: EINRICHTUNG_SCHRITTE.length,
    open: false,
    laeuft: false,
    picks: {
      firma: {
        name: text(f.name), rechtsform: text(f.rechtsform), strasse: text(a.strasse), plz: text(a.plz), ort: text(a.ort),
        bundesland: einrichtungLandName(a.bundesland), ust_id: text(f.ust_id),
      },
      dsb: { typ: d.typ === 'intern' ? 'intern' : 'extern', name: text(d.name), email: text(d.email), telefon: text(d.telefon) },
      ki: { mode: 'skip', ollama_url: LLM_OLLAMA_BASIS, mistral_key: '' },
      branding: { logo: '', primary: '', secondary: '' },
      vorlagen: [],
    },
  };
}

/** Sets the value under a path such as "firma.name" in the open dialog's picks. */
function einrichtungSetzen(pfad, wert) {
  const [gruppe, feld] = String(pfad).split('.');
  const ziel = einrichtung && einrichtung.picks[gruppe];
  if (istObjekt(ziel) && Object.hasOwn(ziel, feld)) ziel[feld] = String(wert);
}
