// Developer tool, not a test: screenshots of the page in headless chromium,
// at 1x and 2x, with the demo town imported, for the README and for a look.
//   node tests/web/screenshots.js [OUTDIR]   (default assets/readme)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { Root, serve, launch } = require('./helpers');

(async () => {
  const out = path.resolve(process.argv[2] || path.join(Root, 'assets/readme'));
  const town = fs.readFileSync(path.join(Root, 'tests/fuzz_corpus/town_june.bin'));
  const server = await serve();
  const browser = await launch();
  try {
    for (const [scale, viewport, file] of [[1, { width: 547, height: 476 }, 'web.png'],
      [2, { width: 1094, height: 952 }, 'web-2x.png']]) {
      const page = await browser.newPage({ viewport });
      await page.goto(server.url);
      await page.waitForFunction(() => document.getElementById('Caption').textContent !== '');
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
        page.click('#mnuFile').then(() => page.click('#mnuImport'))]);
      await chooser.setFiles({ name: 'save.bin', mimeType: 'application/octet-stream', buffer: town });
      await page.waitForFunction(() => /^Imported/.test(document.getElementById('notice').textContent));
      await page.click('#notice');
      const box = await page.locator('#pbSCREEN').boundingBox();
      await page.mouse.move(box.x + 150 * scale, box.y + 120 * scale);
      await page.waitForTimeout(1500);  // a few frames, a bird or two
      await page.screenshot({ path: path.join(out, file) });
      console.log(path.join(out, file), `(${scale}x)`);
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
})();
