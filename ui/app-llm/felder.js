'use strict';
// Offers: KI_FELDER.
// Which text fields get an assistant button, with the prompt and the button's label: the
// selectors are what the module pages promise to draw. A group selector serves every field of
// its kind; the first entry that matches a field wins.

const KI_FELDER = [
  ['[data-vk="zweck_beschreibung"]', 'vvz_zweck_praezisieren', 'Zweck präzisieren'],
  ['[data-vk="rechtsgrundlage_erlaeuterung"]', 'vvz_rechtsgrundlage_begruenden', 'Rechtsgrundlage begründen'],
  ['[data-vk="empfaenger_bemerkung"]', 'vvz_empfaenger_bemerkung', 'Empfänger formulieren'],
  ['[data-vk="loeschfrist_text"]', 'vvz_loeschfrist_begruenden', 'Löschfrist herleiten'],
  ['[data-vk="tom_bemerkung"]', 'vvz_tom_bemerkung', 'TOM formulieren'],
  ['[data-vk="besondere_kategorien_bemerkung"]', 'vvz_besondere_kategorien', 'Art. 9 einordnen'],
  ['[data-vk="dsfa_schwellwert_note"]', 'vvz_dsfa_schwellwert', 'DSFA-Schwellwert'],
  ['textarea[data-ak="pruefrechte"]', 'avv_pruefrechte', 'Prüfrechte formulieren'],
  ['textarea[data-ak="notiz"]', 'avv_notiz', 'Notiz formulieren'],
  ['#ovNotiz', 'uebersicht_notiz', 'Notiz formulieren'],
  ['#a_beschr', 'anfrage_beschreibung', 'Anfrage beschreiben'],
  ['#a_ablgrund', 'anfrage_ablehnung_begruenden', 'Ablehnung begründen'],
  ['#a_identnotiz', 'anfrage_identitaetspruefung', 'Identitätsprüfung'],
  ['#a_notiz', 'anfrage_notiz', 'Notiz formulieren'],
  ['#v_beschr', 'vorfall_beschreibung', 'Vorfall beschreiben'],
  ['#v_risbew', 'vorfall_risikobewertung', 'Risiko bewerten'],
  ['#v_massn', 'vorfall_massnahmen', 'Maßnahmen beschreiben'],
  ['#v_datenfrei', 'vorfall_betroffene_daten', 'Betroffene Daten'],
  ['#v_notiz', 'vorfall_notiz', 'Notiz formulieren'],
  ['#f_notiz', 'frist_notiz', 'Notiz formulieren'],
  ['#s_notiz', 'schulung_notiz', 'Nachweis formulieren'],
  ['#hwIntro', 'hinweis_intro', 'Einleitung formulieren'],
  ['#hwBewerber', 'hinweis_bewerber', 'Bewerber-Hinweis'],
  ['#hwKunde', 'hinweis_kunde', 'Kunden-Hinweis'],
  ['#eText', 'einwilligung_text', 'Einwilligung formulieren'],
  ['#eWid', 'einwilligung_widerruf', 'Widerrufshinweis'],
  ['#cbText', 'einwilligung_text', 'Einwilligung formulieren'],
  ['#leitPreambel', 'leitlinie_preambel', 'Präambel formulieren'],
  ['#kBeschr', 'kategorie_beschreibung', 'Beschreibung formulieren'],
  ['textarea[data-dk^="beschreibung."]', 'dsfa_beschreibung', 'Beschreibung formulieren'],
  ['textarea[data-dk^="notwendigkeit."]', 'dsfa_verhaeltnismaessigkeit', 'Begründung formulieren'],
  ['textarea[data-key^="gs_"]', 'leitlinie_grundsatz', 'Grundsatz ausformulieren'],
  ['input[data-tom]', 'tom_massnahme', 'Maßnahme beschreiben'],
  ['input[data-field="begruendung"]', 'klassifizierung_begruenden', 'Einstufung begründen'],
].map(([selektor, prompt, label]) => ({ selektor, prompt, label }));
