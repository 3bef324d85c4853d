// Developer tool, not a test: the browser version's figures for the README.
// The download size of build/web, the game's work in WebAssembly (run by
// node, which has the browser's engine), and the time from navigation to the
// first frame in headless chromium on a local server (median of 7 loads).
//   node tests/web/figures.js   (after building build/web and verdlow_web_bench)
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { Root, WebDir, serve, launch } = require('./helpers');

(async () => {
  let total = 0;
  for (const name of fs.readdirSync(WebDir).sort()) {
    const size = fs.statSync(path.join(WebDir, name)).size;
    total += size;
    console.log(`${name}: ${size} bytes`);
  }
  console.log(`download, uncompressed: ${total} bytes`);

  const bench = path.join(Root, 'build/wasm/verdlow_web_bench.js');
  if (fs.existsSync(bench)) process.stdout.write(execFileSync(process.execPath, [bench]));

  const server = await serve();
  const browser = await launch();
  try {
    const times = [];
    for (let i = 0; i < 7; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(server.url);
      const handle = await page.waitForFunction(() => {
        const m = performance.getEntriesByName('verdlow-first-frame')[0];
        return m && m.startTime;
      });
      times.push(await handle.jsonValue());
      await context.close();
    }
    times.sort((a, b) => a - b);
    console.log(
      `navigation to first frame: ${times[3].toFixed(0)} ms (median; ${times.map((t) => t.toFixed(0)).join(', ')})`,
    );
  } finally {
    await browser.close();
    server.close();
  }
})();
