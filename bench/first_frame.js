// Time to the first frame in the browser, as a phone sees it: Debian's
// chromium (its headless shell, as the browser tests drive it: the full
// browser's own windows and their pages would load beside the page, which a
// phone's browser does not) at 390 x 844 CSS px, ratio 3, touch, at full
// speed and with the CPU slowed down 4 times (the DevTools protocol's
// throttling, the usual stand-in for a mid-range phone). Each load is a fresh
// profile, as a first visit is, from a local server. Beside the game, a bare
// page that puts one picture of the map's size to a canvas under the same
// conditions: the floor a page cannot go under. Loads alternate between the
// two; the medians and their ratio are printed.
//   node bench/first_frame.js [LOADS]   (after building build/web; 7 loads)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve, launch } = require('../tests/web/helpers');

const Loads = Number(process.argv[2]) || 7;
const Slowdowns = [1, 4];
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Both pages mark the frame that first shows their picture.
const Mark = 'verdlow-first-frame';

const BarePage = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>bare</title><script type="module" src="bare.js"></script></head>
<body><canvas id="c" width="377" height="325"></canvas></body></html>
`;
const BareScript = `const canvas = document.getElementById('c');
const pixels = new Uint8ClampedArray(377 * 325 * 4).fill(200);
canvas.getContext('2d').putImageData(new ImageData(pixels, 377, 325), 0, 0);
requestAnimationFrame(() => performance.mark('${Mark}'));
`;

async function firstFrame(browser, url, slowdown) {
  const context = await browser.newContext(Phone);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    await page.goto(url);
    const handle = await page.waitForFunction(
      (mark) => {
        const m = performance.getEntriesByName(mark)[0];
        return m && m.startTime;
      },
      Mark,
      { timeout: 30000, polling: 50 },
    );
    return handle.jsonValue();
  } finally {
    await context.close();
  }
}

const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];

(async () => {
  const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-bare-'));
  fs.writeFileSync(path.join(bareDir, 'index.html'), BarePage);
  fs.writeFileSync(path.join(bareDir, 'bare.js'), BareScript);
  const game = await serve();
  const bare = await serve(bareDir);
  const browser = await launch();
  try {
    for (const slowdown of Slowdowns) {
      const times = { game: [], bare: [] };
      // One load of each first, unmeasured: the browser's own start-up.
      await firstFrame(browser, game.url, slowdown);
      await firstFrame(browser, bare.url, slowdown);
      for (let i = 0; i < Loads; ++i) {
        times.game.push(await firstFrame(browser, game.url, slowdown));
        times.bare.push(await firstFrame(browser, bare.url, slowdown));
      }
      const g = median(times.game);
      const b = median(times.bare);
      const list = (t) => t.map((x) => x.toFixed(0)).join(', ');
      console.log(
        `CPU ${slowdown}x: game ${g.toFixed(0)} ms, bare page ${b.toFixed(0)} ms, ratio ${(g / b).toFixed(2)}` +
          ` (medians of ${Loads}; game ${list(times.game)}; bare ${list(times.bare)})`,
      );
    }
  } finally {
    await browser.close();
    game.close();
    bare.close();
    fs.rmSync(bareDir, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
