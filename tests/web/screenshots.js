// Developer tool, not a test: screenshots of the page in headless chromium,
// with the demo town imported, for the README and for a look: the window at
// 1x and 2x, and a phone held upright (390 x 844 at 3 device pixels each,
// touch) with a road curve chosen and a cell shown by a tap.
//   node tests/web/screenshots.js [OUTDIR]   (default assets/readme)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { Root, serve, launch } = require('./helpers');

const Shots = [
  { file: 'web.png', options: { viewport: { width: 547, height: 494 } } },
  { file: 'web-2x.png', options: { viewport: { width: 1094, height: 988 } } },
  {
    file: 'web-phone.png',
    options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  },
  {
    file: 'web-phone-sideways.png',
    options: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  },
  {
    file: 'web-tablet.png',
    options: { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  },
];

(async () => {
  const out = path.resolve(process.argv[2] || path.join(Root, 'assets/readme'));
  fs.mkdirSync(out, { recursive: true });
  const town = fs.readFileSync(path.join(Root, 'tests/fuzz_corpus/town_june.bin'));
  const server = await serve();
  const browser = await launch();
  try {
    for (const { file, options } of Shots) {
      const context = await browser.newContext({ serviceWorkers: 'block', ...options });
      const page = await context.newPage();
      // Import asks before the town replaces the new city: yes.
      page.on('dialog', (dialog) => dialog.accept());
      await page.goto(server.url);
      await page.waitForFunction(() => document.getElementById('Caption').textContent !== '');
      const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.click('#mnuFile').then(() => page.click('#mnuImport')),
      ]);
      await chooser.setFiles({ name: 'save.bin', mimeType: 'application/octet-stream', buffer: town });
      await page.waitForFunction(() => /^Imported/.test(document.getElementById('notice').textContent));
      // The notice goes at the next key.
      await page.keyboard.press('Shift');
      const box = await page.locator('#pbSCREEN').boundingBox();
      const k = box.width / 377;
      if (options.hasTouch) {
        await page.tap('#Selector12');
        await page.touchscreen.tap(box.x + 150 * k, box.y + 120 * k);
      } else {
        await page.mouse.move(box.x + 150 * k, box.y + 120 * k);
      }
      await page.waitForTimeout(1500); // a few frames, a bird or two
      await page.screenshot({ path: path.join(out, file) });
      console.log(path.join(out, file));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
})();
