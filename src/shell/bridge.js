// Injected into the application's own page before its scripts run: the host bridge objects and
// the click hook that hands external links to the system.
(() => {
  'use strict';
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.privanto;
  if (!channel || location.protocol !== 'privanto:') return;

  // Long strings travel in pieces of this many UTF-16 units; one huge message is far slower.
  const PIECE = 1 << 20;
  let nextCall = 1;

  // The host rejects with an Error; the page expects the plain message text.
  const plain = (promise) => promise.catch((error) => {
    throw (error && typeof error.message === 'string') ? error.message : String(error);
  });

  const post = (message) => plain(channel.postMessage(message));

  function sendInPieces(call, key, text) {
    const sent = [];
    let start = 0;
    while (start < text.length) {
      let end = Math.min(start + PIECE, text.length);
      // Never split a surrogate pair between two pieces.
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
      sent.push(post({ op: 'chunk', call, key, index: sent.length, text: text.slice(start, end) }));
      start = end;
    }
    return sent;
  }

  function invoke(cmd, args) {
    const call = nextCall++;
    const small = {};
    // Argument name -> number of pieces, so that the host can tell a piece that went missing.
    const chunked = {};
    const pieces = [];
    const given = args && typeof args === 'object' ? args : {};
    for (const key of Object.keys(given)) {
      const value = given[key];
      if (typeof value === 'string' && value.length > PIECE) {
        const sent = sendInPieces(call, key, value);
        chunked[key] = sent.length;
        pieces.push(...sent);
      } else {
        small[key] = value;
      }
    }
    pieces.push(post({ op: 'invoke', call, cmd: String(cmd), args: small, chunked }));
    return Promise.all(pieces).then((answers) => answers[answers.length - 1]);
  }

  function fetchUrl(url, options) {
    const method = (options && options.method) || 'GET';
    return post({ op: 'http', url: String(url), method: String(method) }).then((reply) => ({
      ok: reply.status >= 200 && reply.status < 300,
      status: reply.status,
      url: reply.url,
      text: () => Promise.resolve(reply.body),
      json: () => Promise.resolve().then(() => JSON.parse(reply.body)),
    }));
  }

  // One request to a model server: a POST with a JSON body, or a GET; resolves { status, body }.
  function modelRequest(url, options) {
    const given = (options && options.headers) || {};
    const headers = {};
    for (const key of Object.keys(given)) headers[key] = String(given[key]);
    const ticket = String((options && options.ticket) || '');
    const method = String((options && options.method) || 'POST');
    return post({ op: 'modelRequest', method, url: String(url), body: String((options && options.body) || ''), headers, ticket });
  }

  const freeze = Object.freeze;
  const core = freeze({ invoke });
  const host = freeze({
    core,
    http: freeze({ fetch: fetchUrl, model: modelRequest, cancel: (ticket) => post({ op: 'httpCancel', ticket: String(ticket) }) }),
    dialog: freeze({
      open: (options) => post({
        op: 'dialog',
        directory: !!(options && options.directory),
        multiple: !!(options && options.multiple),
        title: String((options && options.title) || ''),
      }),
    }),
    opener: freeze({ openUrl: (url) => post({ op: 'openUrl', url: String(url) }) }),
  });
  Object.defineProperty(window, '__HOST__', { value: host, enumerable: false });
  Object.defineProperty(window, '__HOST_INTERNALS__', { value: freeze({ invoke }), enumerable: false });

  const EXTERNAL = ['http:', 'https:', 'mailto:', 'tel:'];
  function onClick(event) {
    if (event.defaultPrevented || event.altKey || event.metaKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link) return;
    const modified = event.ctrlKey || event.shiftKey;
    const blankPrimary = event.type === 'click' && event.button === 0 && link.target === '_blank';
    if (!modified && !blankPrimary) return;
    let url;
    try {
      url = new URL(link.href, location.href);
    } catch {
      return;
    }
    if (!EXTERNAL.includes(url.protocol)) return;
    event.preventDefault();
    host.opener.openUrl(url.href).catch((error) => console.warn('Link konnte nicht geöffnet werden:', error));
  }
  window.addEventListener('click', onClick);
  window.addEventListener('auxclick', onClick);
})();
