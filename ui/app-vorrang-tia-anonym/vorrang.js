'use strict';
/* global db, html, istObjekt, karte, liste, loeschKeys, vvzName, loeschregelEffective,
   statusTag, vorrangTiaAnonymEnsureSchema */
// Offers: loeschregelEffectiveMitVorrang, loeschKonfliktRadar, renderLoeschTabKonflikt.
// Regulatory precedence of retention rules: sector rules (IVDR, ISO 13485, GxP, …) that demand
// a longer retention than the company's own rule. The entries come from the data file as they
// are; nothing here writes them.

/**
 * The effective rule with precedence: the years are at least the regulation's minimum, and
 * `vorrang` names the regulation (null when none applies). Null for an unknown key.
 */
function loeschregelEffectiveMitVorrang(key) {
  const regel = loeschregelEffective(key);
  if (!regel) return null;
  const vorrang = istObjekt(db.loeschregeln_vorrang) ? db.loeschregeln_vorrang[key] : null;
  if (!istObjekt(vorrang) || String(vorrang.regulatorik || '').trim() === '') return { ...regel, vorrang: null };
  const mindestens = Number(vorrang.mindestfrist_jahre) || 0;
  return {
    ...regel,
    jahre: Math.max(regel.jahre, mindestens),
    vorrang: {
      regulatorik: String(vorrang.regulatorik),
      paragraph: String(vorrang.paragraph || ''),
      mindestfrist_jahre: mindestens,
      begruendung: String(vorrang.begruendung || ''),
    },
  };
}

/** Links whose regulation demands longer than the rule itself, once per record and rule. */
function loeschKonfliktRadar() {
  const konflikte = [];
  for (const v of liste(db.verarbeitungen)) {
    for (const key of loeschKeys(v)) {
      const mitVorrang = loeschregelEffectiveMitVorrang(key);
      if (!mitVorrang || !mitVorrang.vorrang) continue;
      const mindestens = mitVorrang.vorrang.mindestfrist_jahre;
      const eigene = loeschregelEffective(key).jahre;
      if (mindestens > 0 && mindestens > eigene) {
        konflikte.push({
          verarbeitung_id: v.id, verarbeitung: vvzName(v), key, datenart: mitVorrang.datenart,
          dsgvo_jahre: eigene, vorrang_jahre: mindestens, regulatorik: mitVorrang.vorrang.regulatorik, begruendung: mitVorrang.vorrang.begruendung,
        });
      }
    }
  }
  return konflikte;
}

function renderLoeschTabKonflikt() {
  vorrangTiaAnonymEnsureSchema();
  const konflikte = loeschKonfliktRadar();
  const titel = html`Konfliktradar — DSGVO vs. regulatorischer Vorrang ${statusTag(`${konflikte.length} Konflikt(e)`, konflikte.length ? 'orange' : 'green')}`;
  const inhalt = konflikte.length === 0
    ? html`<p class="note">Keine Konflikte — alle verknüpften Löschregeln nutzen die DSGVO-Grundfrist ohne aufsichtsrechtlichen Vorrang.</p>`
    : html`<div class="table-wrap konflikte"><table class="tbl"><thead><tr><th>Verarbeitung</th><th>Datenart</th><th>DSGVO</th><th>Vorrang</th><th>Regulatorik</th><th>Begründung</th></tr></thead>
      <tbody>${konflikte.map((k) => html`<tr><td>${k.verarbeitung}</td><td>${k.datenart}</td><td>${k.dsgvo_jahre} J</td><td><b>${k.vorrang_jahre} J</b></td>
        <td>${statusTag(k.regulatorik, 'orange')}</td><td>${k.begruendung || '—'}</td></tr>`)}</tbody></table></div>`;
  return karte(titel, html`<p class="note">Zeigt VVZ-Verarbeitungen, bei denen mindestens eine verknüpfte Löschregel durch eine regulatorische Vorrangfrist (IVDR, ISO 13485, GxP, RöV, TPG, …) länger aufbewahrt werden muss, als es die DSGVO-Frist alleine vorgäbe. Für diese Datensätze darf die Löschung nicht zum DSGVO-Termin erfolgen.</p>${inhalt}`);
}
