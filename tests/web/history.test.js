// The city's history panel and a city shared by link, in headless chromium
// on the test clock: the plots carry the game's numbers, a link plays the
// same city byte for byte in a fresh profile, and a link that is no city's
// (or a no) changes nothing.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { SaveFileSize, serve, launch, noShareSheet } = require('./helpers');
const { Town, session, useBrowser, openPage, header, menu, exportCity, stored, click, chooseTool } = require('./pages');

useBrowser();

const text = (page, id) => page.locator(`#${id}`).textContent();
const plotted = (page, id) => page.evaluate((id) => JSON.parse(document.getElementById(id).dataset.values), id);

async function shareLink(page) {
  await page.evaluate(() => {
    window.copied = null;
  });
  await menu(page, 'mnuShare');
  await page.waitForFunction(() => window.copied !== null);
  return page.evaluate(() => window.copied);
}
const cityText = (link) => link.slice(link.indexOf('#city=') + '#city='.length);
const linkFor = (bytes) => `v1.${zlib.deflateRawSync(bytes).toString('base64url')}`;

// A fresh profile playing Town, opened at address with a city; answers the
// question (if one is asked) with answer. Returns { page, question }.
async function openLink(fragment, answer) {
  const context = await session.browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: 'block' });
  await context.addInitScript((b64) => {
    if (localStorage.getItem('verdlow/save.bin') === null) localStorage.setItem('verdlow/save.bin', b64);
  }, Town.toString('base64'));
  const page = await context.newPage();
  let question = null;
  page.on('dialog', async (d) => {
    question = d.message();
    await (answer ? d.accept() : d.dismiss());
  });
  await page.goto(`${session.server.url}#city=${fragment}`);
  await page.waitForFunction(() => document.getElementById('Caption').textContent !== '');
  await page.waitForFunction(() => location.hash === '');
  await page.waitForTimeout(100);
  return { page, question };
}

test('the history panel plots the months and years the game booked, and follows them', async () => {
  const page = await openPage([noShareSheet]);
  // A few houses, so that people and crime move.
  await chooseTool(page, 0);
  for (let col = 2; col < 8; ++col) await click(page, col, 6);
  await page.clock.runFor(14 * 5000);
  await page.keyboard.press('Alt+f');
  await page.keyboard.press('h');
  assert.equal(await page.isVisible('#historyPanel'), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'historyHeading');
  const funds = await plotted(page, 'plotFunds');
  const people = await plotted(page, 'plotPopulation');
  assert.equal(funds.length, 14);
  assert.equal((await plotted(page, 'plotCrime')).length, 14);
  assert.equal((await plotted(page, 'plotIncome')).length, 1);
  assert.match(
    await text(page, 'historySummary'),
    /^Population [\d,]+, up [\d,]+% in the last year\. Funds \$[\d,]+, (up|down) \$[\d,]+ in the last year\. Crime \d+\. Income in 1900: -?\$[\d,]+\.$/,
  );
  for (const id of ['plotFunds', 'plotPopulation', 'plotCrime', 'plotIncome']) {
    assert.match(await page.getAttribute(`#${id}`, 'aria-label'), /by (month|year)/, id);
    assert.ok((await page.locator(`#${id} text.axis-title`).count()) === 1, id);
  }
  assert.match(await page.locator('#plotFunds text.side').last().textContent(), /^\$[\d,]+$/);
  // While open it follows the months; Escape closes it.
  await page.clock.runFor(5000);
  assert.equal((await plotted(page, 'plotPopulation')).length, 15);
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#historyPanel'), false);
  // The last point is the city as it stands.
  const city = header(await exportCity(page));
  const last = await plotted(page, 'plotFunds');
  assert.equal(last[14], city.money);
  assert.equal(String((await plotted(page, 'plotPopulation'))[14]), await text(page, 'lblPOP'));
  assert.ok(people[13] > 0);
  // Kept beside the city: a reload brings the same history back.
  await page.reload();
  await page.waitForFunction(() => document.getElementById('Caption').textContent !== '');
  await menu(page, 'mnuHistory');
  assert.equal((await plotted(page, 'plotFunds')).length, 15);
  assert.ok(await stored(page, 'verdlow/history.bin'));
  await page.context().close();
});

test('the history panel fits a phone', async () => {
  const page = await openPage(null, {
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  await menu(page, 'mnuHistory');
  const box = await page.locator('#historyPanel').boundingBox();
  assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 390.5 && box.y + box.height <= 844.5, JSON.stringify(box));
  const close = await page.locator('#historyClose').boundingBox();
  assert.ok(close.width >= 44 && close.height >= 44);
  await page.context().close();
});

test('a shared link plays the same city in a fresh profile, and leaves the address', async () => {
  const page = await openPage([noShareSheet]);
  // The deflater is fetched on the first share, not with the page (read
  // through an observer: under the test clock the plain list reads empty).
  const fetched = await page.evaluate(
    () =>
      new Promise((resolve) => {
        new PerformanceObserver((list) => resolve(list.getEntries().map((e) => e.name))).observe({
          type: 'resource',
          buffered: true,
        });
      }),
  );
  assert.ok(!fetched.some((name) => name.endsWith('/pako_deflate.min.js')), fetched.join(' '));
  const fresh = await shareLink(page);
  assert.ok(fresh.startsWith(`${session.server.url}#city=v1.`), fresh);
  // Deflated at zlib's best level, as the desktop does; the browser's own
  // stream, at a level of its choosing, makes about 1,120.
  assert.ok(cityText(fresh).length <= 1000, `a new city's link: ${cityText(fresh).length}`);
  const sent = await exportCity(page);
  // What the page deflated, zlib (the desktop's deflater) inflates.
  const deflated = Buffer.from(cityText(fresh).slice(3), 'base64url');
  assert.ok(zlib.inflateRawSync(deflated).equals(sent));
  await page.context().close();

  const { page: other, question } = await openLink(cityText(fresh), true);
  assert.match(
    question,
    /^Replace the city in play \(\$[\d,]+, [A-Z]+ \d+\) with the shared city \(\$1,000,000, JAN 1900\)\?$/,
  );
  assert.ok((await exportCity(other)).equals(sent));
  assert.ok((await stored(other)).equals(sent));
  await other.context().close();

  // A link made by zlib, as the desktop makes it, the other way.
  const { page: third, question: asked } = await openLink(linkFor(sent), true);
  assert.ok(asked);
  assert.ok((await exportCity(third)).equals(sent));
  await third.context().close();
});

test('a cut, garbled, oversized or declined link changes nothing', async () => {
  const city = linkFor(Town);
  const cases = [
    ['cut', city.slice(0, city.length >> 1), /cut short/],
    ['garbled', `${city.slice(0, 30)}*${city.slice(31)}`, /garbled/],
    [
      'oversized',
      linkFor(Buffer.concat([Town.subarray(0, SaveFileSize), Buffer.from([0])])),
      /more than a city's 27,560 bytes/,
    ],
    ['a bomb', linkFor(Buffer.alloc(8 << 20)), /more than a city's 27,560 bytes/],
    ['too long', `v1.${'A'.repeat(60000)}`, /longer than any city's/],
    ['no city', linkFor(Buffer.alloc(SaveFileSize)), /its season is 0/],
  ];
  for (const [what, fragment, why] of cases) {
    const { page, question } = await openLink(fragment, true);
    assert.equal(question, null, what);
    assert.match(await text(page, 'notice'), /^The shared city is not a Verdlow city: /, what);
    assert.match(await text(page, 'notice'), why, what);
    assert.ok((await stored(page)).equals(Town), what);
    assert.equal(header(await exportCity(page)).money, header(Town).money, what);
    await page.context().close();
  }
});

test('a link answered no changes nothing', async () => {
  const sender = await openPage([noShareSheet]);
  const link = await shareLink(sender);
  await sender.context().close();
  const { page, question } = await openLink(cityText(link), false);
  assert.match(
    question,
    /^Replace the city in play \(\$[\d,]+, [A-Z]+ \d+\) with the shared city \(\$1,000,000, JAN 1900\)\?$/,
  );
  assert.ok((await stored(page)).equals(Town));
  assert.equal(header(await exportCity(page)).money, header(Town).money);
  assert.equal(await page.evaluate(() => location.hash), '');
  await page.context().close();
});

// Once visited, the page opens a link with the server gone: the worker
// keeps every file, and the city never went to the server. Sharing, too,
// deflates as well offline, with the deflater the worker kept.
test('a link opens, and a city is shared, offline once the page was visited', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-profile-'));
  const own = await serve();
  const context = await launch(profile);
  try {
    await context.addInitScript(noShareSheet);
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(own.url);
    await page.waitForFunction(() => document.getElementById('Caption').textContent !== '');
    await page.waitForFunction(
      async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
    );
    own.close();
    const fresh = cityText(await shareLink(page));
    assert.ok(fresh.length <= 1000, `a new city's link offline: ${fresh.length}`);
    await page.close();
    const other = await context.newPage();
    let question = null;
    other.on('dialog', async (d) => {
      question = d.message();
      await d.accept();
    });
    await other.goto(`${own.url}#city=${linkFor(Town)}`);
    await other.waitForFunction(() => document.getElementById('Caption').textContent !== '');
    await other.waitForFunction(() => location.hash === '');
    await other.waitForFunction((b64) => localStorage.getItem('verdlow/save.bin') === b64, Town.toString('base64'));
    assert.match(question, /with the shared city/);
  } finally {
    await context.close();
    own.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('where there is a share sheet the link goes to it, and nothing is copied', async () => {
  const page = await openPage([
    () => {
      navigator.share = (data) => {
        window.shared = data;
        return Promise.resolve();
      };
      Object.defineProperty(navigator, 'clipboard', {
        value: {
          writeText: () => {
            window.copied = true;
          },
        },
        configurable: true,
      });
    },
  ]);
  await menu(page, 'mnuShare');
  await page.waitForFunction(() => window.shared !== undefined);
  const shared = await page.evaluate(() => window.shared);
  assert.ok(shared.url.startsWith(`${session.server.url}#city=v1.`), shared.url);
  const sent = await exportCity(page);
  assert.ok(zlib.inflateRawSync(Buffer.from(cityText(shared.url).slice(3), 'base64url')).equals(sent));
  assert.equal(await page.evaluate(() => window.copied), undefined);
  await page.context().close();
});
