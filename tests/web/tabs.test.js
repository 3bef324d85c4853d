// One city, several tabs of one profile: a tab that lost the city to another
// writes nothing and stops. The take-overs here wait their 3 s on the
// browser's own clock. The file runs beside the other browser tests.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const {
  StorageKey, Town, session, useBrowser, openPage, openTab, started, header, menu, exportCity,
  kindAt, freeCells, withMonth, click, chooseTool, stored,
} = require('./pages');

useBrowser();

// Tells a page it is hidden, as the browser does before it may kill the tab.
const hide = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
  document.dispatchEvent(new Event('visibilitychange'));
});

// The city in play as the game holds it, read from the module: for a tab
// that has stopped and shows no window.
async function cityInPlay(page) {
  return Buffer.from(await page.evaluate(() => {
    const record = Module._VerdlowExport() >> 2;
    return [...HEAPU8.subarray(HEAPU32[record], HEAPU32[record] + HEAPU32[record + 1])];
  }));
}

// Two tabs with the town stored: the first plays it, the second waits. The
// clock is the browser's: the test clock runs in every tab at once, and
// cannot while a dialog holds one.
async function townInTwoTabs() {
  const context = await session.browser.newContext({ viewport: { width: 800, height: 600 }, serviceWorkers: 'block' });
  await context.addInitScript(([key, b64]) => {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, b64);
  }, [StorageKey, Town.toString('base64')]);
  const first = await openTab(context);
  const second = await openTab(context, { waitForStart: false });
  await second.waitForSelector('#waiting');
  // The tab played with is in front: a tab behind draws no frames, and
  // Playwright waits for frames before a click.
  await first.bringToFront();
  return { context, first, second };
}

// The second tab takes the city over after 3 s without an answer, builds a
// zone on it and is hidden, which saves it. Returns what it stored.
async function takeOverUnanswered(second, [col, row]) {
  await second.bringToFront();
  await second.click('#takeOver');
  await started(second);
  await click(second, col, row);
  await hide(second);
  const saved = await stored(second);
  assert.equal(kindAt(saved, col, row), 0, 'the second tab built and saved');
  return saved;
}

// A question holds its tab, which cannot answer a take-over: after 3 s the
// other tab takes the city. The answer that comes after changes nothing,
// neither the stored city nor the one in play, and the tab stops, saying so.
test('a question answered after another tab took the city changes nothing', async () => {
  const questions = {
    'New city': async (page) => {
      await page.click('#mnuFile');
      // The click returns once the question is answered.
      return page.click('#mnuNew', { timeout: 0 });
    },
    Import: async (page) => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), menu(page, 'mnuImport')]);
      await chooser.setFiles({ name: 'later.bin', mimeType: 'application/octet-stream', buffer: withMonth(Town, 3, 1950) });
    },
  };
  for (const [what, ask] of Object.entries(questions)) {
    const { context, first, second } = await townInTwoTabs();
    const asked = first.waitForEvent('dialog');
    const asking = ask(first);
    const question = await asked;
    const saved = await takeOverUnanswered(second, freeCells(Town)[0]);
    await question.accept();
    await asking;
    await first.waitForSelector('#elsewhere');
    assert.ok((await stored(second)).equals(saved), `${what}: the stored city changed`);
    const inPlay = header(await cityInPlay(first));
    assert.deepEqual([inPlay.money, inPlay.year], [250000, 1923], `${what}: the city in play changed`);
    assert.deepEqual([...first.errors, ...second.errors], [], what);
    await context.close();
  }
});

// A browser freezes a tab in the background; the tab saves as it freezes
// and then cannot answer. Headless chromium freezes no tab, so the tab is
// told it freezes, held by a dialog as a frozen tab is held, and told it
// resumes as the dialog closes; meanwhile the other tab takes the city.
// Woken, the tab finds the take-over waiting for an answer.
test('a frozen tab woken after a take-over writes nothing and stops', async () => {
  const { context, first, second } = await townInTwoTabs();
  const [built, zoned] = freeCells(Town);
  await chooseTool(first, 33);
  await click(first, ...built);
  const held = first.waitForEvent('dialog');
  const woken = first.evaluate(() => {
    document.dispatchEvent(new Event('freeze'));
    alert('frozen');
    document.dispatchEvent(new Event('resume'));
  });
  const frozen = await held;
  const saved = await takeOverUnanswered(second, zoned);
  assert.notEqual(kindAt(saved, ...built), 100, 'the second tab plays what the first saved as it froze');
  await frozen.dismiss();
  await woken;
  await first.waitForSelector('#elsewhere');
  await hide(first);
  assert.ok((await stored(second)).equals(saved));
  assert.deepEqual([...first.errors, ...second.errors], []);
  await context.close();
});

// The owner mark names another tab, as it does once another tab has taken
// the city while this one has not heard yet. However this tab would save,
// it writes nothing and stops, saying so.
test('a tab that no longer owns the city writes nothing, however it would save', async () => {
  const december = withMonth(Town, 12, 1923);
  const page = await openPage([([key, b64]) => {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, b64);
  }, [StorageKey, december.toString('base64')]]);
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
    assert.ok((await stored(page)).equals(december), `${how}: written`);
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
