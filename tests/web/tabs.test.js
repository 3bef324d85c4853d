// One city, several tabs of one profile: a tab that lost the city to another
// writes nothing and stops. The take-overs here wait their 3 s on the
// browser's own clock. The file runs beside the other browser tests.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const {
  StorageKey,
  Town,
  session,
  useBrowser,
  openPage,
  openTab,
  started,
  header,
  menu,
  exportCity,
  kindAt,
  freeCells,
  withMonth,
  click,
  chooseTool,
  stored,
} = require('./pages');
const { cityInPlay } = require('./helpers');

useBrowser();

// Tells a page it is hidden, as the browser does before it may kill the tab.
const hide = (page) =>
  page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });

// A tab that waits for the city.
async function waitingTab(context) {
  const page = await openTab(context, { waitForStart: false });
  await page.waitForSelector('#waiting');
  return page;
}

// Takes the city over, after 3 s without an answer, plants a tree on it and
// hides the tab, which saves it. Returns what it stored. The tab played with
// is brought to the front: a tab behind draws no frames, and Playwright
// waits for frames before a click.
async function takeOverUnanswered(page, [col, row]) {
  await page.bringToFront();
  await page.click('#takeOver');
  await started(page);
  await chooseTool(page, 33);
  await click(page, col, row);
  await hide(page);
  const saved = await stored(page);
  assert.notEqual(kindAt(saved, col, row), 100, 'the new owner built and saved');
  return saved;
}

// What holds a tab: a question it cannot answer until it is answered, or a
// freeze. Headless chromium freezes no tab, so the tab is told it freezes
// (it saves), held by a dialog as a frozen tab is held, and told it resumes
// as the dialog closes. Each returns what lets the tab go.
const Holds = {
  async 'the New city question'(page) {
    await page.click('#mnuFile');
    const asked = page.waitForEvent('dialog');
    // The click returns once the question is answered.
    const clicking = page.click('#mnuNew', { timeout: 0 });
    const question = await asked;
    return async () => {
      await question.accept();
      await clicking;
    };
  },
  async 'the Import question'(page) {
    const asked = page.waitForEvent('dialog');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), menu(page, 'mnuImport')]);
    await chooser.setFiles({
      name: 'later.bin',
      mimeType: 'application/octet-stream',
      buffer: withMonth(Town, 3, 1950),
    });
    const question = await asked;
    return () => question.accept();
  },
  async 'a freeze'(page) {
    const asked = page.waitForEvent('dialog');
    const frozen = page.evaluate(() => {
      document.dispatchEvent(new Event('freeze'));
      alert('frozen');
      document.dispatchEvent(new Event('resume'));
    });
    const dialog = await asked;
    return async () => {
      await dialog.dismiss();
      await frozen;
    };
  },
};

// A held tab cannot answer a take-over: after 3 s the other tab takes the
// city, plants a tree and saves. A question answered after that changes
// nothing, yes as it is, and a frozen tab finds the take-over waiting as it
// wakes; either writes nothing and stops, saying so. The tabs go one after
// the other through one profile, with the browser's own clock: the test
// clock runs in every tab at once, and cannot while a dialog holds one.
test('a tab held while another takes the city writes nothing when it runs again', async () => {
  const context = await session.browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: 'block' });
  await context.addInitScript(
    ([key, b64]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, b64);
    },
    [StorageKey, Town.toString('base64')],
  );
  const [frozenTree, ...planted] = freeCells(Town);
  let player = await openTab(context);
  for (const [what, hold] of Object.entries(Holds)) {
    const taker = await waitingTab(context);
    await player.bringToFront();
    // A frozen tab saved as it froze: its last tree goes to the next.
    if (what === 'a freeze') {
      await chooseTool(player, 33);
      await click(player, ...frozenTree);
    }
    const before = header(await cityInPlay(player));
    const letGo = await hold(player);
    const saved = await takeOverUnanswered(taker, planted.shift());
    if (what === 'a freeze') assert.notEqual(kindAt(saved, ...frozenTree), 100, what);
    await letGo();
    await player.waitForSelector('#elsewhere');
    // Hidden again, a tab that still played would save.
    await hide(player);
    assert.ok((await stored(taker)).equals(saved), `${what}: the stored city changed`);
    const after = header(await cityInPlay(player));
    assert.deepEqual([after.money, after.year], [before.money, before.year], `${what}: the city in play changed`);
    assert.deepEqual([...player.errors, ...taker.errors], [], what);
    player = taker;
  }
  await context.close();
});

// The game stands still while the tab is frozen, and plays on once the tab,
// woken, finds the city still its own. The test clock lets a month's time go
// by while it is frozen, a hold long enough that the tab asks in a task of
// its own.
test('a tab frozen and woken with the city still its own plays on', async () => {
  const page = await openPage();
  await page.evaluate(() => document.dispatchEvent(new Event('freeze')));
  await page.clock.runFor(6000);
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        document.dispatchEvent(new Event('resume'));
        // A task after the one the page asks in.
        const channel = new MessageChannel();
        channel.port1.onmessage = resolve;
        channel.port2.postMessage(null);
      }),
  );
  await page.clock.runFor(5000);
  assert.equal(header(await exportCity(page)).month, 2);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The owner mark names another tab, as it does once another tab has taken
// the city while this one has not heard yet. However this tab would save,
// it writes nothing and stops, saying so.
test('a tab that no longer owns the city writes nothing, however it would save', async () => {
  const december = withMonth(Town, 12, 1923);
  const page = await openPage([
    ([key, b64]) => {
      if (localStorage.getItem(key) === null) localStorage.setItem(key, b64);
    },
    [StorageKey, december.toString('base64')],
  ]);
  // As start-up stored it (the season set by the month).
  const kept = await stored(page);
  assert.deepEqual([header(kept).year, header(kept).month], [1923, 12]);
  const planted = freeCells(Town)[0];
  const saves = [
    ['hidden', () => hide(page)],
    ['frozen', () => page.evaluate(() => document.dispatchEvent(new Event('freeze')))],
    ['a year turns', () => page.clock.runFor(5050)],
    ['closed', () => page.reload()],
  ];
  for (const [how, save] of saves) {
    await chooseTool(page, 33);
    await click(page, ...planted);
    await page.evaluate(() => localStorage.setItem('verdlow/owner', 'another tab'));
    await save();
    assert.ok((await stored(page)).equals(kept), `${how}: written`);
    if (how !== 'closed') {
      // It says where the city went, and not that storage failed.
      assert.deepEqual([await page.isVisible('#elsewhere'), await page.isVisible('#notice')], [true, false], how);
      await page.reload();
    }
    await started(page);
    assert.equal(kindAt(await exportCity(page), ...planted), 100, how);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
