'use strict';
// Static catalogues. Keys are stored in data files and never change; labels are shown.

/** Risk categories of measures and incidents. */
const RISIKO_KATEGORIEN = [
  { key: 'vertraulichkeit', label: 'Vertraulichkeit' },
  { key: 'integritaet', label: 'Integrität' },
  { key: 'verfuegbarkeit', label: 'Verfügbarkeit' },
  { key: 'finanziell', label: 'Finanzieller Schaden' },
  { key: 'freiheit', label: 'Einschränkung der Freiheiten' },
  { key: 'gesundheit', label: 'Gesundheitliche Folgen' },
  { key: 'missbrauch', label: 'Missbrauch der Daten' },
  { key: 'rufschaden', label: 'Rufschaden' },
];
