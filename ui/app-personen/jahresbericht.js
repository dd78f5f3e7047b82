'use strict';
/* global aktionenAnmelden, alsPdf, alsText, anfrageArt, anfrageStatusMeta, APP_VERSION,
   dateiSubjekt, daysBetween, db, exportFehler, firmaFuerBericht, fmtDate, h1, h2, html, isoTag,
   kachel, kalenderTag, karte, kv, leer, liste, mitarbeiterAktiv, mitLetztenSchulungen, p,
   personenEreignisseEnsureSchema, personMitFunktion, render, schulungFaellig, selbstcheckReifegrad,
   statusTag, tabelle, TEMPLATES_INDEX, today, tomGesamtScore, unterschriften, verpflichtungOffen,
   VORFALL_MELDUNG_AUFSICHT, VORFALL_MELDUNG_BETROFFENE, VORFALL_URSACHEN, writeDocx */
// Offers: imJahr, anfrageEingang, jahresberichtDaten, JB_SCHWERE, jahresberichtFeststellungen,
//   jahresberichtVorjahr, jbDelta, jbVergleich, jbJahr, renderJahresbericht, jahresberichtTeile,
//   exportJahresbericht.
// The reports page and the annual report with its figures, findings and comparison to the year
// before.

/* ------------------------------------------------------------------ Annual report */

/**
 * Whether a date lies in the year: a date text by its year, an instant (an incident's UTC
 * time stamp) by the local date this workstation shows for it, so that a breach found at
 * 00:30 on New Year's Day in Germany counts in the new year.
 */
function imJahr(wert, jahr) {
  const text = alsText(wert).trim();
  const tag = /T/.test(text) ? kalenderTag(text) : null;
  return (tag ? isoTag(tag) : text).startsWith(`${jahr}`);
}

function anfrageEingang(a) {
  return a.eingegangen_am || a.eingang_datum || '';
}

/** The key figures of a report year, computed afresh. */
function jahresberichtDaten(jahr) {
  personenEreignisseEnsureSchema();
  const verarbeitungen = liste(db.verarbeitungen);
  const dsfa = liste(db.dsfa);
  const anfragen = liste(db.auskunftsanfragen).filter((a) => imJahr(anfrageEingang(a), jahr));
  const beantwortet = anfragen.filter((a) => !leer(a.beantwortet_am));
  // Pairs whose days cannot be computed are left out, not counted as answered on the day.
  const tage = beantwortet.map((a) => daysBetween(anfrageEingang(a), a.beantwortet_am)).filter((t) => t !== null);
  const vorfaelle = liste(db.vorfaelle).filter((v) => imJahr(v.entdeckt_am, jahr));
  const schulungen = liste(db.schulungen).filter((x) => imJahr(x.datum, jahr));
  const aktiv = mitarbeiterAktiv();
  const tom = tomGesamtScore();
  return {
    jahr: Number(jahr), verarb: verarbeitungen.length, verarbAktiv: verarbeitungen.filter((v) => v.status === 'aktiv').length,
    dsfaAll: dsfa.length, dsfaJahr: dsfa.filter((d) => imJahr(d.erstellt_am, jahr)).length,
    anfragen: anfragen.length, anfBeantw: beantwortet.length, bearbTageAvg: tage.length ? Math.floor(tage.reduce((x, y) => x + y, 0) / tage.length + 0.5) : 0,
    vorfaelle: vorfaelle.length, vorfGemeldet: vorfaelle.filter((v) => v.meldung_aufsicht === 'ja').length,
    schulungen: schulungen.length, teilnGesamt: schulungen.reduce((summe, x) => summe + (Array.isArray(x.teilnehmer_ids) ? x.teilnehmer_ids.length : 0), 0),
    maAktiv: aktiv.length, maVerpflichtet: aktiv.filter((ma) => !verpflichtungOffen(ma)).length,
    maGeschult: mitLetztenSchulungen(() => aktiv.filter((ma) => !schulungFaellig(ma).faellig).length),
    loeschRegeln: verarbeitungen.reduce((summe, v) => summe + (Array.isArray(v.loeschregel_keys) ? v.loeschregel_keys.length : 0), 0),
    tomPct: tom.total > 0 ? tom.pct : null, advCount: liste(db.avs).length, reifegrad: selbstcheckReifegrad(),
    listen: { anfragen, vorfaelle, schulungen },
  };
}

const JB_SCHWERE = ['hoch', 'mittel', 'niedrig'];

/** The findings of a year by fixed rules, highest severity first, in rule order within one. */
function jahresberichtFeststellungen(k) {
  const f = [];
  const neu = (schwere, thema, befund, empfehlung, norm) => f.push({ schwere, thema, befund, empfehlung, norm });
  const offen = k.anfragen - k.anfBeantw;
  if (offen > 0) {
    neu('hoch', 'Betroffenenanfragen', `${offen} von ${k.anfragen} ${k.anfragen === 1 ? 'Anfrage' : 'Anfragen'} ${offen === 1 ? 'ist' : 'sind'} nicht als beantwortet dokumentiert.`,
      'Offene Vorgänge abschließen und die Beantwortung im System nachtragen.', 'Art. 12 Abs. 3 DSGVO');
  }
  if (k.anfBeantw > 0 && k.bearbTageAvg > 30) {
    neu('hoch', 'Bearbeitungsdauer', `Die durchschnittliche Bearbeitungsdauer beträgt ${k.bearbTageAvg} Tage und überschreitet die Monatsfrist.`,
      'Ablauf zur Bearbeitung von Betroffenenanfragen strukturieren, Zuständigkeit und Fristüberwachung festlegen.', 'Art. 12 Abs. 3 DSGVO');
  } else if (k.anfBeantw > 0 && k.bearbTageAvg > 21) {
    neu('mittel', 'Bearbeitungsdauer', `Die durchschnittliche Bearbeitungsdauer beträgt ${k.bearbTageAvg} Tage und liegt nahe an der Monatsfrist.`,
      'Puffer schaffen, damit die Frist auch bei komplexen Anfragen sicher eingehalten wird.', 'Art. 12 Abs. 3 DSGVO');
  }
  if (k.vorfaelle > 0 && k.vorfGemeldet === 0) {
    neu('mittel', 'Meldepflicht', `${k.vorfaelle}${k.vorfaelle === 1 ? ' Vorfall dokumentiert, dieser wurde nicht' : ' Vorfälle dokumentiert, davon keiner'} an die Aufsichtsbehörde gemeldet.`,
      'Für jeden Vorfall die Meldeentscheidung samt Begründung dokumentieren — auch wenn nicht gemeldet wurde.', 'Art. 33 Abs. 1 und Abs. 5 DSGVO');
  }
  if (k.tomPct !== null && k.tomPct < 80) {
    const hoch = k.tomPct < 60;
    neu(hoch ? 'hoch' : 'mittel', 'TOM-Reifegrad', `Der Umsetzungsgrad der technischen und organisatorischen Maßnahmen liegt bei ${k.tomPct} Prozent.`,
      hoch ? 'Die nicht umgesetzten Maßnahmen priorisieren und mit Terminen und Verantwortlichen versehen.' : 'Verbleibende Lücken im kommenden Berichtsjahr schließen.', 'Art. 32 DSGVO');
  }
  if (k.reifegrad.pct < 60) {
    neu('hoch', 'Reifegrad', `Der Selbstcheck weist einen Reifegrad von ${k.reifegrad.pct} Prozent aus.`, 'Die im Selbstcheck offenen Punkte als Maßnahmenplan für das Folgejahr festschreiben.', 'Art. 24 Abs. 1 DSGVO');
  }
  if (k.reifegrad.offen > 0) {
    neu('niedrig', 'Reifegrad', `${k.reifegrad.offen} Frage(n) im Selbstcheck sind unbeantwortet.`, 'Selbstcheck vollständig ausfüllen, damit die Bewertung belastbar wird.', 'Art. 24 Abs. 1 DSGVO');
  }
  const pruefung = db.selbstcheck && db.selbstcheck.letzte_pruefung;
  const seit = leer(pruefung) ? null : daysBetween(pruefung, today());
  if (leer(pruefung)) {
    neu('mittel', 'Wirksamkeitsprüfung', 'Es ist keine Überprüfung des Datenschutzmanagements dokumentiert.', 'Mindestens jährlich eine Überprüfung durchführen und das Datum festhalten.', 'Art. 24 Abs. 1 Satz 2 DSGVO');
  } else if (seit !== null && seit > 365) {
    neu('mittel', 'Wirksamkeitsprüfung', `Die letzte dokumentierte Überprüfung liegt ${seit} Tage zurück.`, 'Überprüfung wiederholen und turnusmäßig terminieren.', 'Art. 24 Abs. 1 Satz 2 DSGVO');
  }
  if (k.schulungen === 0) {
    neu('hoch', 'Schulung', 'Im Berichtsjahr ist keine Datenschutzschulung dokumentiert.', 'Jährliche Sensibilisierung einplanen und die Teilnahme nachweisbar dokumentieren.', 'Art. 39 Abs. 1 lit. a und b DSGVO');
  } else if (k.maAktiv > 0 && k.teilnGesamt < 0.8 * k.maAktiv) {
    neu('mittel', 'Schulungsquote', `${k.teilnGesamt} Teilnahmen bei ${k.maAktiv} aktiven Beschäftigten.`, 'Nicht geschulte Beschäftigte gezielt nachschulen.', 'Art. 39 Abs. 1 lit. b DSGVO');
  }
  const aktiv = liste(db.verarbeitungen).filter((v) => v.status === 'aktiv');
  const ohneRegel = aktiv.filter((v) => !Array.isArray(v.loeschregel_keys) || v.loeschregel_keys.length === 0).length;
  if (ohneRegel > 0) {
    neu('mittel', 'Löschkonzept', `${ohneRegel} ${ohneRegel === 1 ? 'aktive Verarbeitung' : 'aktive Verarbeitungen'} ohne zugeordnete Löschregel.`, 'Für jede Verarbeitung eine Aufbewahrungs- und Löschfrist festlegen.', 'Art. 5 Abs. 1 lit. e, Art. 17 DSGVO');
  }
  const mitDsfa = new Set(liste(db.dsfa).map((d) => d.verarbeitung_id));
  const ohneDsfa = aktiv.filter((v) => (v.dsfa_erforderlich === true || v.dsfa_erforderlich === 'ja') && !mitDsfa.has(v.id)).length;
  if (ohneDsfa > 0) {
    neu('hoch', 'Folgenabschätzung', `${ohneDsfa}${ohneDsfa === 1 ? ' Verarbeitung ist' : ' Verarbeitungen sind'} als DSFA-pflichtig markiert, ohne dass eine DSFA vorliegt.`,
      'Für diese Verarbeitungen eine Datenschutz-Folgenabschätzung durchführen.', 'Art. 35 DSGVO');
  }
  if (k.advCount === 0 && k.verarbAktiv > 0) {
    neu('mittel', 'Auftragsverarbeitung', 'Es sind keine Auftragsverarbeiter erfasst.', 'Prüfen, ob externe Dienstleister eingesetzt werden, und Verträge nach Art. 28 dokumentieren.', 'Art. 28 Abs. 3 DSGVO');
  }
  return JB_SCHWERE.flatMap((schwere) => f.filter((x) => x.schwere === schwere));
}

/** The comparison snapshot: of the earlier years the latest, and of its snapshots the first stored. */
function jahresberichtVorjahr(jahr) {
  const frueher = liste(db.jahresberichte).filter((s) => Number(s.jahr) < Number(jahr));
  if (frueher.length === 0) return null;
  const letztes = Math.max(...frueher.map((s) => Number(s.jahr)));
  return frueher.find((s) => Number(s.jahr) === letztes);
}

/** The development of a figure against the year before, in words. */
// A change of a percentage is in percentage points; the year before is given as it was.
function jbDelta(neu, alt, prozent = false, mehrIstBesser = null) {
  if (alt === undefined || alt === null || alt === '' || typeof neu !== 'number' || typeof alt !== 'number' || Number.isNaN(neu) || Number.isNaN(alt)) return 'kein Vorjahreswert';
  const differenz = neu - alt;
  const vorjahr = `(Vorjahr ${alt}${prozent ? ' %' : ''})`;
  if (differenz === 0) return `unverändert ${vorjahr}`;
  const urteil = mehrIstBesser === null ? '' : (differenz > 0) === mehrIstBesser ? ' — Verbesserung' : ' — Verschlechterung';
  return `${differenz > 0 ? '+' : ''}${differenz}${prozent ? ' Prozentpunkte' : ''} ${vorjahr}${urteil}`;
}

/** The six compared figures: label, new value, snapshot field, judgement, maturity figure. */
function jbVergleich(k) {
  return [
    ['Aktive Verarbeitungen', k.verarbAktiv, 'verarb', null, false], ['Betroffenenanfragen', k.anfragen, 'anfragen', null, false],
    ['Vorfälle', k.vorfaelle, 'vorfaelle', false, false], ['Schulungen', k.schulungen, 'schulungen', true, false],
    ['Selbstcheck-Reifegrad', k.reifegrad.pct, 'reifegrad_pct', true, true], ['TOM-Reifegrad', k.tomPct, 'tom_pct', true, true],
  ];
}

function jbJahr() {
  const jahr = parseInt(window._berJahr, 10);
  return Number.isFinite(jahr) ? jahr : new Date().getFullYear();
}

function renderJahresbericht(el) {
  const jahr = jbJahr();
  const k = jahresberichtDaten(jahr);
  const befunde = jahresberichtFeststellungen(k);
  const vorjahr = jahresberichtVorjahr(jahr);
  const farbe = { hoch: 'red', mittel: 'yellow', niedrig: '' };
  const r = k.reifegrad;
  const tabelle = befunde.length === 0 ? html`<p class="note">Keine Feststellungen aus den vorhandenen Daten.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="jbBefunde"><thead><tr><th>Priorität</th><th>Thema</th><th>Feststellung</th><th>Norm</th></tr></thead><tbody>${befunde.map((b) => html`<tr>
      <td>${statusTag(b.schwere, farbe[b.schwere])}</td><td>${b.thema}</td><td>${b.befund}<div class="note small">${b.empfehlung}</div></td><td class="nowrap">${b.norm}</td></tr>`)}</tbody></table></div>`;
  const vergleich = !vorjahr ? html`<p class="note">Kein Bericht eines früheren Jahres vorhanden. Dieser Bericht bildet die Ausgangsbasis.</p>`
    : html`<p>Vergleich mit dem Bericht für ${vorjahr.jahr}.</p><div class="table-wrap"><table class="tbl" id="jbVergleich"><thead><tr><th>Kennzahl</th><th>${jahr}</th><th>Entwicklung</th></tr></thead><tbody>
      ${jbVergleich(k).map(([label, wert, feld, besser, prozent]) => html`<tr><td>${label}</td><td>${wert === null ? '—' : `${wert}${prozent ? ' %' : ''}`}</td><td>${jbDelta(wert, vorjahr[feld], prozent, besser)}</td></tr>`)}</tbody></table></div>`;
  const snapshots = [...liste(db.jahresberichte)].reverse();
  const historie = snapshots.length === 0 ? html`<p class="note">Noch keine Snapshots gespeichert. Nach einem Export wird der Snapshot automatisch abgelegt.</p>`
    : html`<div class="table-wrap"><table class="tbl" id="jbSnapshots"><thead><tr><th>Jahr</th><th>Erstellt</th><th>Verarbeitungen</th><th>Vorfälle</th><th>Reifegrad</th></tr></thead><tbody>${snapshots.map((s) => html`<tr>
      <td>${s.jahr}</td><td>${fmtDate(s.erstellt_am)}</td><td>${s.verarb || 0}</td><td>${s.vorfaelle || 0}</td><td>${s.reifegrad_pct || 0} %</td></tr>`)}</tbody></table></div>`;
  el.innerHTML = String(html`${karte('Jahresbericht — Vorschau', html`<div class="row"><label class="field jb-jahr">Jahr:<input type="number" id="jbJahr" min="2018" max="2099" value="${jahr}" data-eingabe="jb.jahr" data-nach-aenderung></label>
      <button type="button" class="btn btn-primary" id="btnJbDocx" data-aktion="jb.docx">📄 DOCX</button><button type="button" class="btn" id="btnJbPdf" data-aktion="jb.pdf">📕 PDF</button></div>`)}
    <div class="tiles" id="jbKacheln">
      ${kachel({ titel: 'Verarbeitungen aktiv', wert: k.verarbAktiv, unter: `von ${k.verarb} gesamt` })}
      ${kachel({ titel: 'DSFAs im Jahr', wert: k.dsfaJahr, unter: `gesamt ${k.dsfaAll}` })}
      ${kachel({ titel: 'TOM-Reifegrad', wert: k.tomPct === null ? '—' : `${k.tomPct} %`, unter: 'Art. 32 DSGVO' })}
      ${kachel({ titel: 'Betroffenenanfragen', wert: k.anfragen, unter: `Ø Bearbeitung ${k.bearbTageAvg} Tage` })}
      ${kachel({ titel: 'Vorfälle', wert: k.vorfaelle, unter: `${k.vorfGemeldet} gemeldet` })}
      ${kachel({ titel: 'Schulungen', wert: k.schulungen, unter: `${k.teilnGesamt} Teilnehmer` })}
      ${kachel({ titel: 'Mitarbeiter aktiv', wert: k.maAktiv, unter: `${k.maVerpflichtet} verpflichtet · ${k.maGeschult} geschult` })}
      ${kachel({ titel: 'Selbstcheck-Reifegrad', wert: r.max ? `${r.pct} %` : '—', unter: r.max ? `${r.max} ${r.max === 1 ? 'bewertete Frage' : 'bewertete Fragen'}` : 'noch nichts erfasst' })}</div>
    ${karte('Feststellungen und Empfehlungen', html`<p class="note">Regelbasiert aus den dokumentierten Daten abgeleitet — ohne KI, damit der Bericht reproduzierbar bleibt. Erscheint als Abschnitt 9 im Export.</p>${tabelle}`)}
    ${karte('Entwicklung gegenüber dem Vorjahr', vergleich)}
    ${karte('Historische Snapshots', historie)}`);
}

function jahresberichtTeile(jahr, k, befunde, vorjahr, firma) {
  const ad = firma.anschrift || {};
  const adresse = [ad.strasse, `${ad.plz || ''} ${ad.ort || ''}`.trim()].filter((t) => !leer(t)).join(', ');
  const vo = firma.verantwortlicher || {};
  const dsb = firma.dsb || {};
  const r = k.reifegrad;
  const stufe = { hoch: 'Hoch', mittel: 'Mittel', niedrig: 'Niedrig' };
  const teile = [
    h1(`Datenschutzbericht ${jahr}`), p(firma.name, true, 24), p(adresse, false, 18),
    p(`Verantwortlicher: ${personMitFunktion(vo)}`), p(`Datenschutzbeauftragter: ${dsb.name || '—'} · ${dsb.email || '—'}`),
    p(`Berichtszeitraum: 01.01.${jahr} bis 31.12.${jahr}`, false, 18), p(`Erstellt am: ${today()}`, false, 16), p(''),
    h2('1. Allgemeines'),
    p(`Dieser Datenschutzbericht dokumentiert die im Berichtsjahr ${jahr} durchgeführten Maßnahmen des Datenschutz-Managementsystems (DSMS) und die relevanten Kennzahlen. Grundlage ist das im Kalvera Privanto geführte Verzeichnis der Verarbeitungstätigkeiten sowie die dokumentierten Vorfälle, Anfragen und Schulungen.`),
    p('Der Bericht dient der Unterrichtung der Geschäftsleitung über den Stand des Datenschutzes und dokumentiert zugleich die Überwachungstätigkeit der oder des Datenschutzbeauftragten nach Art. 39 DSGVO. Die Feststellungen in Abschnitt 9 sind aus den dokumentierten Daten abgeleitet und ersetzen keine rechtliche Einzelfallprüfung.'),
    h2('2. Tätigkeit der oder des Datenschutzbeauftragten (Art. 39 DSGVO)'),
    p(`Benannte Person: ${dsb.name || '—'}${leer(dsb.ansprechpartner) ? '' : ` (Ansprechpartner: ${dsb.ansprechpartner})`}`),
    p(`Erreichbarkeit: ${dsb.email || '—'}${leer(dsb.anschrift) ? '' : ` · ${dsb.anschrift}`}`),
    p(`Nachweis der Fachkunde: ${leer(dsb.fachkunde_nachweis) ? 'nicht dokumentiert' : dsb.fachkunde_nachweis}`), p(''),
    p(`• Unterrichtung und Beratung (lit. a): Beratung der verantwortlichen Stelle und der Beschäftigten zu den Pflichten aus der Verordnung, insbesondere im Rahmen der im Berichtsjahr erfassten ${k.verarbAktiv} aktiven Verarbeitungstätigkeiten.`),
    p(`• Überwachung der Einhaltung (lit. b): laufende Prüfung des Verarbeitungsverzeichnisses, der technischen und organisatorischen Maßnahmen sowie der Auftragsverarbeitungsverhältnisse; Sensibilisierung und Schulung der Beschäftigten (${k.schulungen} Schulung(en) mit ${k.teilnGesamt} Teilnahmen).`),
    p(`• Beratung zur Folgenabschätzung (lit. c): Begleitung von ${k.dsfaJahr} Datenschutz-Folgenabschätzung(en) im Berichtsjahr sowie Prüfung der Schwellwerte bei neuen Verarbeitungen.`),
    p(`• Zusammenarbeit mit der Aufsichtsbehörde (lit. d): ${k.vorfGemeldet > 0 ? `${k.vorfGemeldet} Meldung(en) nach Art. 33 DSGVO.` : 'Im Berichtsjahr bestand kein Anlass zur Meldung nach Art. 33 DSGVO.'}`),
    p(`• Anlaufstelle für betroffene Personen (lit. e): Bearbeitung von ${k.anfragen} Anfrage(n) betroffener Personen, davon ${k.anfBeantw} abgeschlossen.`),
    h2('3. Kennzahlen im Überblick'),
    kv('Aktive Verarbeitungen (Art. 30 DSGVO)', `${k.verarbAktiv} (von ${k.verarb} insgesamt)`), kv('Datenschutz-Folgenabschätzungen', `${k.dsfaJahr} im Berichtsjahr / ${k.dsfaAll} gesamt`),
    kv('TOM-Reifegrad', k.tomPct === null ? '—' : `${k.tomPct} %`), kv('Auftragsverarbeiter', String(k.advCount)), kv('Löschregeln zugeordnet', String(k.loeschRegeln)),
    kv('Mitarbeiter aktiv', String(k.maAktiv)), kv('Schulungen im Jahr', `${k.schulungen} (mit ${k.teilnGesamt} Teilnahmen)`),
    kv('Betroffenenanfragen', `${k.anfragen} (Ø Bearbeitung ${k.bearbTageAvg} Tage)`), kv('Datenschutz-Vorfälle', `${k.vorfaelle} (davon ${k.vorfGemeldet} an Aufsicht gemeldet)`),
    h2('4. Entwicklung gegenüber dem Vorjahr'),
  ];
  if (!vorjahr) {
    teile.push(p('Für einen Vergleich liegt kein Bericht eines früheren Jahres vor. Dieser Bericht bildet die Ausgangsbasis; ab dem nächsten Berichtsjahr wird die Entwicklung an dieser Stelle ausgewiesen.'));
  } else {
    teile.push(p(`Vergleichsgrundlage ist der Bericht für ${vorjahr.jahr}, erstellt am ${fmtDate(vorjahr.erstellt_am)}.`));
    for (const [label, wert, feld, besser, prozent] of jbVergleich(k)) {
      teile.push(kv(label, `${wert === null ? '—' : `${wert}${prozent ? ' %' : ''}`} — ${jbDelta(wert, vorjahr[feld], prozent, besser)}`));
    }
  }
  teile.push(h2('5. Selbstcheck-Reifegrad'), kv('Bewertung', `${r.pct} % (${r.score.toFixed(1)} von ${r.max} bewerteten Fragen)`), kv('Offene Fragen', String(r.offen)),
    kv('Letzte Prüfung', leer(db.selbstcheck.letzte_pruefung) ? '—' : fmtDate(db.selbstcheck.letzte_pruefung)),
    h2('6. Betroffenenanfragen im Berichtsjahr'));
  if (k.listen.anfragen.length === 0) teile.push(p('Keine Anfragen im Berichtsjahr.'));
  else {
    teile.push(tabelle(['Eingang', 'Recht', 'Status'], k.listen.anfragen.map((a) => {
      const art = anfrageArt(a.art);
      return [fmtDate(anfrageEingang(a)), `${art.artikel} ${art.label}`, anfrageStatusMeta(a.status).label];
    }), [1, 3, 1.4]));
  }
  teile.push(h2('7. Vorfälle im Berichtsjahr'));
  if (k.listen.vorfaelle.length === 0) teile.push(p('Keine Vorfälle im Berichtsjahr.'));
  else {
    const wahl = (liste, key) => (liste.find(([k]) => k === key) || liste[0])[1];
    teile.push(tabelle(['Entdeckt', 'Vorfall', 'Meldung nach Art. 33', 'Benachrichtigung nach Art. 34'], k.listen.vorfaelle.map((v) => {
      const ursache = VORFALL_URSACHEN.find((u) => u.key === v.ursache);
      return [fmtDate(v.entdeckt_am), v.art || (ursache ? ursache.label : v.ursache) || '—', wahl(VORFALL_MELDUNG_AUFSICHT, v.meldung_aufsicht), wahl(VORFALL_MELDUNG_BETROFFENE, v.meldung_betroffene)];
    }), [1, 2, 1.6, 1.6]));
  }
  teile.push(h2('8. Schulungen im Berichtsjahr'));
  if (k.listen.schulungen.length === 0) teile.push(p('Keine Schulungen dokumentiert.'));
  else {
    teile.push(tabelle(['Datum', 'Thema', 'Teilnehmer', 'Trainer'], k.listen.schulungen.map((x) => [fmtDate(x.datum), x.thema || '—',
      String(Array.isArray(x.teilnehmer_ids) ? x.teilnehmer_ids.length : 0), x.trainer || '—']), [1, 2.6, 1, 1.6]));
  }
  teile.push(h2('9. Feststellungen und Empfehlungen'));
  if (befunde.length === 0) {
    teile.push(p('Aus den dokumentierten Daten ergeben sich für das Berichtsjahr keine Feststellungen. Das entbindet nicht von der laufenden Überprüfung, da nur dokumentierte Sachverhalte ausgewertet werden können.'));
  } else {
    teile.push(p(`Es wurden ${befunde.length} Feststellung(en) getroffen, davon ${befunde.filter((b) => b.schwere === 'hoch').length} mit hoher Priorität. Die Ableitung erfolgt regelbasiert aus den dokumentierten Daten.`), p(''));
    befunde.forEach((b, i) => teile.push(p(`${i + 1}. [${stufe[b.schwere]}] ${b.thema} — ${b.norm}`, true), p(`Feststellung: ${b.befund}`), p(`Empfehlung: ${b.empfehlung}`), p('')));
  }
  teile.push(h2('10. Ausblick'));
  const punkte = (schwere) => befunde.filter((b) => b.schwere === schwere).map((b) => p(`• ${b.thema}: ${b.empfehlung}`));
  const [hoch, mittel] = [punkte('hoch'), punkte('mittel')];
  if (hoch.length) {
    teile.push(p('Für das kommende Berichtsjahr werden vorrangig die folgenden Handlungsfelder bearbeitet:'), ...hoch);
    if (mittel.length) teile.push(p(''), p('Nachrangig, aber im Jahresverlauf einzuplanen:'), ...mittel);
  } else if (mittel.length) {
    teile.push(p('Für das kommende Berichtsjahr sind die folgenden Handlungsfelder eingeplant:'), ...mittel);
  } else {
    teile.push(p('Aus dem Berichtsjahr ergeben sich keine vorrangigen Handlungsfelder. Schwerpunkt im kommenden Jahr ist die Aufrechterhaltung des erreichten Standes: turnusmäßige Überprüfung der Verarbeitungstätigkeiten, Auffrischung der Sensibilisierung und Kontrolle der Auftragsverarbeitungsverhältnisse.'));
  }
  teile.push(p(''), p(`Ort, Datum: ${ad.ort || ''}, ${today()}`), unterschriften([dsb.name || 'Datenschutzbeauftragte(r)', vo.name || 'Verantwortlicher']), p(`Erstellt mit Kalvera Privanto v${APP_VERSION}`, false, 16));
  return teile;
}

/**
 * Writes the annual report (Word, or PDF while that switch is set) and keeps its snapshot for
 * later comparisons. The snapshot is kept only when a file was written: a report that was never
 * made must not become next year's baseline.
 */
async function exportJahresbericht(jahr) {
  const firma = firmaFuerBericht('Bitte zuerst Firma-Stammdaten setzen.');
  if (!firma) return false;
  const k = jahresberichtDaten(jahr);
  const befunde = jahresberichtFeststellungen(k);
  const teile = jahresberichtTeile(jahr, k, befunde, jahresberichtVorjahr(jahr), firma);
  const snapshot = {
    jahr: Number(jahr), erstellt_am: today(), verarb: k.verarbAktiv, dsfa: k.dsfaJahr, anfragen: k.anfragen, vorfaelle: k.vorfaelle,
    schulungen: k.schulungen, ma_aktiv: k.maAktiv, reifegrad_pct: k.reifegrad.pct, tom_pct: k.tomPct,
  };
  db.jahresberichte.push(snapshot);
  let geschrieben = false;
  try {
    geschrieben = await writeDocx(teile, `Datenschutzbericht_${jahr}_${dateiSubjekt(firma.name)}.docx`, `Jahresbericht ${jahr} exportiert`);
  } finally {
    if (!geschrieben) {
      const i = db.jahresberichte.indexOf(snapshot);
      if (i >= 0) db.jahresberichte.splice(i, 1);
    }
  }
  return geschrieben;
}

TEMPLATES_INDEX.push({
  id: 'jahresbericht', kind: 'generator', label: 'Datenschutzbericht (Jahresbericht)', generator: 'jahresbericht',
  beschreibung: 'Aggregierter Jahresbericht mit Kennzahlen aus allen Modulen — Verarbeitungen, DSFAs, TOM-Reifegrad, Anfragen, Vorfälle, Schulungen — mit Selbstcheck-Reifegrad — aus Modul 13.',
  filenameHint: 'Datenschutzbericht', requireModule: 'organisation',
});

aktionenAnmelden('jb', {
  jahr(el) {
    window._berJahr = el.value;
    render();
  },
  async docx() {
    await exportJahresbericht(jbJahr()).catch(exportFehler);
    render();
  },
  async pdf() {
    await alsPdf(() => exportJahresbericht(jbJahr())).catch(exportFehler);
    render();
  },
});
