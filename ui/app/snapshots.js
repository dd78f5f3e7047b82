'use strict';
/* global arbeitsTakt, istObjekt, toast, unlesbareWerteLeeren */
// Offers: snapshotBytes, snapshotUtf8, SNAPSHOT_GETTER_BYTES, SNAPSHOTS_VERZOEGERT,
//   SNAPSHOTS_ZEILE, SNAPSHOTS_ENDE, snapshotZeilenAnfang, snapshotsAbtrennen,
//   SNAPSHOTS_BESCHAEDIGT, snapshotLesen, snapshotBeschaedigt, snapshotsVerzoegern,
//   snapshotGelesen, snapshotsNachlesen, snapshotEintragBytes.
// Client snapshots of master mode: whole data files of other companies kept inside this one. They
// are only ever replaced, never changed in place, so each keeps the UTF-8 bytes it was read or
// first written as, and a save writes those again. A master file with a hundred clients is read
// without parsing them: each is parsed when it is first needed.

const snapshotBytes = new WeakMap();

/** A snapshot's UTF-8 bytes as the data file holds them: the kept ones, or serialised once. */
function snapshotUtf8(snapshot) {
  const objekt = snapshot !== null && typeof snapshot === 'object';
  let bytes = objekt ? snapshotBytes.get(snapshot) : undefined;
  if (bytes === undefined) {
    bytes = new TextEncoder().encode(JSON.stringify(snapshot === undefined ? null : snapshot));
    if (objekt) snapshotBytes.set(snapshot, bytes);
  }
  return bytes;
}

// The bytes behind each snapshot not yet parsed, by the getter that parses it, and the objects
// that hold such snapshots.
const SNAPSHOT_GETTER_BYTES = new WeakMap();
const SNAPSHOTS_VERZOEGERT = new WeakSet();

// The lines the page writes around the snapshots: each snapshot is one line of compact JSON
// (a text in JSON never holds a line break), so their ends can be found without parsing.
const SNAPSHOTS_ZEILE = '  "master_snapshots": {';
const SNAPSHOTS_ENDE = ['}', '  }'];

// Where the line that ends before `ende` begins.
function snapshotZeilenAnfang(bytes, ende) {
  return ende > 0 ? bytes.lastIndexOf(10, ende - 1) + 1 : 0;
}

/**
 * The data file split into the text without its snapshots (they read as `{}` there) and each
 * snapshot's id with its bytes, when the file ends in snapshots as the page writes them;
 * otherwise null, and the file is read whole.
 */
function snapshotsAbtrennen(bytes) {
  const dekodierer = new TextDecoder();
  const zeile = (anfang, ende) => dekodierer.decode(bytes.subarray(anfang, ende));
  let ende = bytes.length;
  while (ende > 0 && (bytes[ende - 1] === 10 || bytes[ende - 1] === 13 || bytes[ende - 1] === 32)) ende -= 1;
  for (const erwartet of SNAPSHOTS_ENDE) {
    const anfang = snapshotZeilenAnfang(bytes, ende);
    if (zeile(anfang, ende).replace(/\r$/, '') !== erwartet || anfang === 0) return null;
    ende = anfang - 1;
  }
  const eintraege = [];
  for (;;) {
    const anfang = snapshotZeilenAnfang(bytes, ende);
    if (anfang === 0) return null;
    // Four spaces and a quote open an entry; anything else must be the line that opens them all.
    if (!(bytes[anfang] === 32 && bytes[anfang + 3] === 32 && bytes[anfang + 4] === 34)) {
      if (zeile(anfang, ende).replace(/\r$/, '') !== SNAPSHOTS_ZEILE || eintraege.length === 0) return null;
      const kopf = `${zeile(0, anfang - 1)}\n${SNAPSHOTS_ZEILE}}\n}`;
      return { kopf, eintraege: eintraege.reverse() };
    }
    let wertEnde = ende;
    if (bytes[wertEnde - 1] === 13) wertEnde -= 1;
    // Every entry but the last ends in a comma.
    const komma = bytes[wertEnde - 1] === 44;
    if (komma !== (eintraege.length > 0)) return null;
    if (komma) wertEnde -= 1;
    let i = anfang + 5;
    while (i < wertEnde && bytes[i] !== 34) i += bytes[i] === 92 ? 2 : 1;
    if (bytes[i + 1] !== 58 || bytes[i + 2] !== 32 || i + 3 >= wertEnde) return null;
    let id;
    try {
      id = JSON.parse(zeile(anfang + 4, i + 1));
    } catch {
      return null;
    }
    eintraege.push([id, bytes.subarray(i + 3, wertEnde)]);
    ende = anfang - 1;
  }
}

// The snapshots whose bytes were no JSON, by the object that holds them: id → bytes.
const SNAPSHOTS_BESCHAEDIGT = new WeakMap();

/**
 * A snapshot from its bytes, with the values that cannot be read as text emptied as in the data
 * file itself; null for bytes that are no JSON, with a notice: the client then shows no figures,
 * and the file keeps the bytes as they were until the snapshot is imported again.
 */
function snapshotLesen(snapshots, id, bytes) {
  let wert;
  try {
    wert = JSON.parse(new TextDecoder().decode(bytes));
  } catch (e) {
    console.warn(`Snapshot ${id} ist nicht lesbar:`, e);
    if (!SNAPSHOTS_BESCHAEDIGT.has(snapshots)) SNAPSHOTS_BESCHAEDIGT.set(snapshots, new Map());
    SNAPSHOTS_BESCHAEDIGT.get(snapshots).set(id, bytes);
    toast(`Der Snapshot des Mandanten „${id}“ ist beschädigt und wird nicht angezeigt. Er bleibt unverändert in der Datei; bitte importieren Sie ihn neu.`, 'warnung', 8000);
    return null;
  }
  if (wert !== null && typeof wert === 'object') {
    unlesbareWerteLeeren(wert);
    snapshotBytes.set(wert, bytes);
  }
  return wert;
}

/** The bytes of the snapshot under `id` when they were found damaged and not replaced since. */
function snapshotBeschaedigt(snapshots, id) {
  const beschaedigt = SNAPSHOTS_BESCHAEDIGT.get(snapshots);
  const bytes = beschaedigt && beschaedigt.get(id);
  return bytes && Object.getOwnPropertyDescriptor(snapshots, id)?.value === null ? bytes : null;
}

/** Puts each snapshot into `ziel` under its id, to be parsed when it is first read. */
function snapshotsVerzoegern(ziel, eintraege) {
  SNAPSHOTS_VERZOEGERT.add(ziel);
  for (const [id, bytes] of eintraege) {
    const festlegen = (wert) => Object.defineProperty(ziel, id, { value: wert, writable: true, enumerable: true, configurable: true });
    const lesen = () => {
      const wert = snapshotLesen(ziel, id, bytes);
      festlegen(wert);
      return wert;
    };
    SNAPSHOT_GETTER_BYTES.set(lesen, bytes);
    Object.defineProperty(ziel, id, { get: lesen, set: festlegen, enumerable: true, configurable: true });
  }
}

/** Whether the snapshot under `id` is parsed (or there is none to parse). */
function snapshotGelesen(snapshots, id) {
  const beschreibung = istObjekt(snapshots) ? Object.getOwnPropertyDescriptor(snapshots, id) : undefined;
  return !(beschreibung && beschreibung.get && SNAPSHOT_GETTER_BYTES.has(beschreibung.get));
}

/** Parses the snapshots of `snapshots` not parsed yet, one at a time between frames. */
async function snapshotsNachlesen(snapshots) {
  const takt = arbeitsTakt();
  for (const id of Object.keys(snapshots)) {
    if (snapshotGelesen(snapshots, id)) continue;
    void snapshots[id];
    if (takt.faellig()) await takt.freigeben();
  }
}

/**
 * The bytes of the snapshot under `id` of `snapshots`, without parsing one that is not yet; a
 * damaged one keeps its bytes.
 */
function snapshotEintragBytes(snapshots, id) {
  const beschreibung = Object.getOwnPropertyDescriptor(snapshots, id);
  const roh = beschreibung && beschreibung.get ? SNAPSHOT_GETTER_BYTES.get(beschreibung.get) : undefined;
  return roh || snapshotBeschaedigt(snapshots, id) || snapshotUtf8(snapshots[id]);
}
