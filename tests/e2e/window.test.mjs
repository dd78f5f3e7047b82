import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { startApp, until } from './harness.mjs';

// A loopback server that records every request it gets.
function recordingServer() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.setHeader('Content-Type', 'application/json');
    response.end(JSON.stringify({ version: '2026.5.0', notes: 'Neu' }));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ requests, base: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
  }));
}

describe('application window', () => {
  let app;
  let server;
  before(async () => {
    server = await recordingServer();
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
    server?.close();
  });

  it('has the title of its page and the initial and minimum size', async () => {
    const titel = () => app.windows().map((f) => f.title)[0];
    await until(() => titel() === 'Kalvera Privanto — Dashboard', 'the page to title the window');
    await app.click('#sidebar [data-modul="organisation"]');
    await app.element('[data-k="name"]');
    await app.run(() => {
      const feld = document.querySelector('[data-k="name"]');
      feld.value = 'Muster GmbH';
      feld.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await until(() => titel() === '• Kalvera Privanto — Organisation — Muster GmbH', 'the unsaved mark in the window title');
    await app.click('#btnSave');
    await until(() => titel() === 'Kalvera Privanto — Organisation — Muster GmbH', 'the mark to go after saving');
    // 1320 × 880, or less on a smaller screen, with room for the desktop's bars.
    assert.deepEqual(await app.run(() => [window.innerWidth, window.innerHeight]),
      await app.run(() => [Math.min(1320, window.screen.width - 64), Math.min(880, window.screen.height - 96)]));
    await app.driver.manage().window().setRect({ width: 800, height: 500 });
    const [width, height] = await app.waitFor(() => window.innerWidth !== 1320 && [window.innerWidth, window.innerHeight], 'the window to change its size');
    assert.deepEqual([width, height], [1024, 640], 'the smallest size');
    await app.screenshot('window');
  });

  it('hands _blank and Ctrl links to the system and keeps in-page links', async () => {
    await app.run(() => {
      document.body.insertAdjacentHTML('beforeend',
        '<a id="intern" href="#abschnitt">intern</a> <a id="extern" href="https://www.example.org/info">extern</a> ' +
        '<a id="neu" target="_blank" href="mailto:dsb@example.org">neu</a>');
    });
    // The driver's element clicks are not available in this engine; clicks dispatched in the
    // page run the same hook and the same default action (following the link).
    const click = (id, options) => app.run((target, init) => document.getElementById(target).dispatchEvent(
      new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init })), id, options);
    await click('intern', {});
    // A plain click on an external link is a navigation, which the window refuses.
    await click('extern', {});
    await until(() => app.output().includes('Navigation verweigert: https://www.example.org/info'), 'the window to refuse the navigation');
    await click('extern', { ctrlKey: true });
    await click('neu', {});
    await click('extern', { altKey: true, ctrlKey: true });
    // The plain click above opened nothing: only the two handed-over links are there.
    await until(() => app.opened().length >= 2, 'two links to reach the system opener');
    assert.deepEqual(app.opened(), ['https://www.example.org/info', 'mailto:dsb@example.org']);
    assert.equal(await app.driver.getCurrentUrl(), 'privanto://app/index.html#abschnitt');
  });

  it('fetches only allow-listed addresses', async () => {
    const allowed = await app.run((url) => window.__HOST__.http.fetch(url, { method: 'GET' })
      .then((reply) => reply.json()), `${server.base}/erlaubt/update.json`);
    assert.equal(allowed.version, '2026.5.0');
    const refused = await app.run((url) => window.__HOST__.http.fetch(url, { method: 'GET' })
      .then(() => 'erreicht', (error) => error), `${server.base}/verboten/update.json`);
    assert.equal(refused, `Adresse nicht freigegeben: ${server.base}/verboten/update.json`);
    assert.deepEqual(server.requests, ['/erlaubt/update.json']);
  });

  it('blocks inline scripts and frames by its policy', async () => {
    const violations = await app.run(() => new Promise((resolve) => {
      const seen = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        seen.push(event.effectiveDirective);
        if (seen.length === 2) resolve({ seen, inline: window.__inlineRan === true });
      });
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.body.append(script);
      const frame = document.createElement('iframe');
      frame.src = 'privanto://app/index.html';
      document.body.append(frame);
    }));
    assert.deepEqual(violations.seen.sort(), ['frame-src', 'script-src-elem']);
    assert.equal(violations.inline, false);
  });

  it('refuses to navigate to another origin and keeps its bridge', async () => {
    await app.run((url) => { window.location.href = url; }, `${server.base}/fremd`);
    await until(() => app.output().includes(`Navigation verweigert: ${server.base}/fremd`), 'the window to refuse the navigation');
    assert.match(await app.driver.getCurrentUrl(), /^privanto:\/\/app\/index\.html/);
    assert.equal((await app.invoke('os_user')).ok, true);
    assert.ok(!server.requests.includes('/fremd'));
  });
});
