// Shared by the browser tests: a static server for build/web on a free local
// port, and Debian's chromium driven through playwright-core (nothing is
// downloaded: the browser is the system's). Its headless shell unless told
// otherwise: the full browser, even headless, builds the windows, tabs and
// menus around each page and loads pages of its own for them, which takes
// the CPU the tests and the page's timings need.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const Root = path.resolve(__dirname, '../..');
const WebDir = process.env.VERDLOW_WEB_DIR || path.join(Root, 'build/web');
const Chromium = process.env.VERDLOW_CHROMIUM || '/usr/bin/chromium-headless-shell';
// Only the full browser reads the settings a profile folder holds.
const FullChromium = process.env.VERDLOW_FULL_CHROMIUM || '/usr/bin/chromium';
const SaveFileSize = 27560;

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

const HarnessFile = path.join(__dirname, 'page_harness.js');
const HarnessTag = '<script src="page_harness.js"></script>\n';

// Serves dir under /sub/ (the page must work from a subfolder) on 127.0.0.1.
// With harness, page_harness.js goes into index.html before the page's own
// script. close() stops the server and drops its connections: the network
// is gone for the page.
function serve(dir = WebDir, prefix = '/sub/', { harness = false } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let name = url.pathname.startsWith(prefix) ? url.pathname.slice(prefix.length) : null;
    if (name === '') name = 'index.html';
    const ours = harness && name === 'page_harness.js';
    const file = ours ? HarnessFile : name && path.join(dir, path.normalize(name));
    if (!file || !(ours || file.startsWith(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream' });
    if (!harness || name !== 'index.html') {
      fs.createReadStream(file).pipe(res);
      return;
    }
    const page = fs.readFileSync(file, 'utf8');
    const at = page.indexOf('<script type="module" src="startup.js"');
    if (at < 0) throw new Error('index.html no longer loads startup.js: where does the harness go?');
    res.end(page.slice(0, at) + HarnessTag + page.slice(at));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const close = () => {
        server.close();
        server.closeAllConnections();
      };
      resolve({ url: `http://127.0.0.1:${server.address().port}${prefix}`, close });
    });
  });
}

// The browser, or with a profile folder a browser keeping its profile there
// (as a context); with settings, the full browser, which reads the
// profile's settings.
function launch(profile, { settings = false } = {}) {
  const options = {
    executablePath: settings ? FullChromium : Chromium,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      // Containers often have a small /dev/shm.
      '--disable-dev-shm-usage',
    ],
  };
  return profile ? chromium.launchPersistentContext(profile, options) : chromium.launch(options);
}

// A new chromium profile folder whose cookies, and with them all site data
// (storage, Web Locks), are blocked, as a person sets it in the browser's
// settings; for launch(profile, { settings: true }). The caller removes the
// folder.
function blockedProfile() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-blocked-'));
  fs.mkdirSync(path.join(profile, 'Default'));
  fs.writeFileSync(
    path.join(profile, 'Default/Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }),
  );
  return profile;
}

// The map canvas as RGBA bytes, in any engine's page or tab; and the
// [r, g, b] of one of its pixels.
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('pbSCREEN');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}
const pixel = (rgba, x, y) => [...rgba.subarray((y * 377 + x) * 4, (y * 377 + x) * 4 + 3)];

// The city in play as the game holds it, read from the module, in any
// engine's page or tab: no download (each takes room from the page in
// WebKit's MiniBrowser), and it reads a tab that has stopped and shows no
// window.
async function cityInPlay(page) {
  return Buffer.from(
    await page.evaluate(async () => {
      const { Module } = await import(new URL('bridge.js', document.baseURI).href);
      const record = Module._VerdlowExport() >> 2;
      return [...Module.HEAPU8.subarray(Module.HEAPU32[record], Module.HEAPU32[record] + Module.HEAPU32[record + 1])];
    }),
  );
}

// Run in a page: no share sheet there, and its clipboard caught in window.copied.
function noShareSheet() {
  Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
  Object.defineProperty(navigator, 'clipboard', {
    value: {
      writeText: (t) => {
        window.copied = t;
        return Promise.resolve();
      },
    },
    configurable: true,
  });
}

module.exports = {
  Root,
  WebDir,
  SaveFileSize,
  serve,
  launch,
  blockedProfile,
  canvasPixels,
  pixel,
  cityInPlay,
  noShareSheet,
};
