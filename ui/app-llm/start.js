'use strict';
/* global kiInit */
// Field assistance starts with the page: the scripts are deferred, so the document is there.
kiInit();
