// Developer tool, not a test: a screenshot of the page in Debian's
// firefox-esr, headless, once the game has drawn its first frames. Firefox is
// driven over WebDriver BiDi (Node 20's WebSocket; run with
// --experimental-websocket on Node 20).
//   node --experimental-websocket tests/web/firefox_screenshot.js OUT.png
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve } = require('./helpers');

const Firefox = process.env.VERDLOW_FIREFOX || '/usr/bin/firefox-esr';

(async () => {
  const out = path.resolve(process.argv[2] || 'firefox.png');
  const server = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-firefox-'));
  const port = 9000 + Math.floor(Math.random() * 1000);
  const firefox = spawn(
    Firefox,
    [
      '--headless',
      '--no-remote',
      '-profile',
      profile,
      '--remote-debugging-port',
      String(port),
      '--window-size=547,476',
      'about:blank',
    ],
    { stdio: 'ignore' },
  );
  try {
    let socket;
    for (let i = 0; i < 100 && !socket; ++i) {
      await new Promise((r) => setTimeout(r, 200));
      socket = await new Promise((resolve) => {
        const ws = new WebSocket(`ws://127.0.0.1:${port}/session`);
        ws.onopen = () => resolve(ws);
        ws.onerror = () => resolve(null);
      });
    }
    if (!socket) throw new Error('firefox did not open its remote port');
    let id = 0;
    const waiting = new Map();
    socket.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && waiting.has(msg.id)) {
        waiting.get(msg.id)(msg);
        waiting.delete(msg.id);
      }
    };
    const send = (method, params) =>
      new Promise((resolve, reject) => {
        const n = ++id;
        waiting.set(n, (msg) =>
          msg.type === 'error' ? reject(new Error(msg.message || msg.error)) : resolve(msg.result),
        );
        socket.send(JSON.stringify({ id: n, method, params }));
      });
    await send('session.new', { capabilities: {} });
    const tree = await send('browsingContext.getTree', {});
    const context = tree.contexts[0].context;
    await send('browsingContext.navigate', { context, url: server.url, wait: 'complete' });
    // Wait for the first frames (the caption carries the crime figure then).
    for (let i = 0; i < 100; ++i) {
      const r = await send('script.evaluate', {
        expression: "document.getElementById('Caption').textContent",
        target: { context },
        awaitPromise: false,
      });
      if (/Crime/.test(r.result.value || '')) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    await new Promise((r) => setTimeout(r, 1000));
    const shot = await send('browsingContext.captureScreenshot', { context });
    fs.writeFileSync(out, Buffer.from(shot.data, 'base64'));
    console.log(out);
    await send('browser.close', {}).catch(() => {});
  } finally {
    firefox.kill();
    server.close();
    setTimeout(() => fs.rmSync(profile, { recursive: true, force: true }), 500);
  }
})();
