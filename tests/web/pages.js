// The page as the browser tests open it: one server and one chromium per test
// file, a fresh profile per page, the save file's fields, and the map's cells
// under the mouse.
'use strict';

const { before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Root, serve, launch } = require('./helpers');

const StorageKey = 'verdlow/save.bin';
// Where the page keeps a stored city the game found damaged, as it was.
const DamagedKey = 'verdlow/save.bin.damaged';
const Town = fs.readFileSync(path.join(Root, 'tests/fuzz_corpus/town_june.bin'));

// The file's server and browser, there from its first test to its last.
const session = { server: null, browser: null };
function useBrowser() {
  before(async () => {
    session.server = await serve();
    session.browser = await launch();
  });
  after(async () => {
    await session.browser?.close();
    session.server?.close();
  });
}

// A fresh browser profile (empty storage) with the page started and paused.
// init (a function, or a function and its argument) runs in the page before
// its scripts, on every load. The viewport shows the window at 1x unless a
// test asks for another; no offline worker unless a test asks for one.
async function openPage(init, options = {}) {
  const context = await session.browser.newContext({
    viewport: { width: 800, height: 600 },
    serviceWorkers: 'block',
    ...options,
  });
  await context.clock.install({ time: 0 });
  await context.clock.pauseAt(1000);
  if (init) await context.addInitScript(...[].concat(init));
  return openTab(context);
}

// Another tab of the same profile; it may wait for the city instead of
// starting.
async function openTab(context, { waitForStart = true } = {}) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  // Refused by the page's policy, a missing file: anything the console calls an error.
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  await page.goto(session.server.url);
  if (waitForStart) await started(page);
  return page;
}

// Started once the first frame shows and the work put off after it (the
// first save, which finds out a storage that will not keep the city) is done.
async function started(page) {
  await page.waitForFunction(() => 'settled' in document.documentElement.dataset);
}

// The header fields of a save file.
function header(bytes) {
  return {
    money: bytes.readInt32LE(0),
    season: bytes.readInt16LE(4),
    year: bytes.readInt16LE(6),
    month: bytes.readInt16LE(8),
  };
}

// The kind of a save file's cell.
function kindAt(bytes, col, row) {
  return bytes.readInt16LE(10 + 38 * (25 * col + row));
}
// The free cells of a city, as [col, row].
function freeCells(bytes) {
  const free = [];
  for (let i = 0; i < 29 * 25; ++i) {
    if (kindAt(bytes, i % 29, Math.floor(i / 29)) === 100) free.push([i % 29, Math.floor(i / 29)]);
  }
  return free;
}
function withKind(bytes, col, row, kind) {
  const b = Buffer.from(bytes);
  b.writeInt16LE(kind, 10 + 38 * (25 * col + row));
  return b;
}
function withMonth(bytes, month, year) {
  const b = Buffer.from(bytes);
  b.writeInt16LE(month, 8);
  if (year !== undefined) b.writeInt16LE(year, 6);
  return b;
}

async function menu(page, id) {
  await page.click('#mnuFile');
  await page.click(`#${id}`);
}
async function exportCity(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), menu(page, 'mnuExport')]);
  assert.equal(download.suggestedFilename(), 'save.bin');
  return fs.readFileSync(await download.path());
}

// The page point over map pixel (x, y), or over the centre of cell (col, row).
async function mapPoint(page, x, y) {
  const box = await page.locator('#pbSCREEN').boundingBox();
  return { x: box.x + x * (box.width / 377), y: box.y + y * (box.height / 325) };
}
const cell = (page, col, row) => mapPoint(page, col * 13 + 6, row * 13 + 6);

async function hover(page, col, row) {
  const p = await cell(page, col, row);
  await page.mouse.move(p.x, p.y);
}
async function click(page, col, row, button = 'left') {
  await hover(page, col, row);
  await page.mouse.down({ button });
  await page.mouse.up({ button });
}
async function chooseTool(page, i) {
  await page.click(`#Selector${i}`);
}
// The stored city's bytes (or under another key, what is kept there), or
// null; in any engine's page or tab.
async function stored(page, key = StorageKey) {
  const b64 = await page.evaluate((key) => localStorage.getItem(key), key);
  return b64 === null ? null : Buffer.from(b64, 'base64');
}

// Runs in the page: fills its storage to the last character under keys of
// its own, as other pages of the site might have before the game's first
// visit. Once filled it does nothing, so it may run at every load.
function fillStorage() {
  if (localStorage.getItem('filler/0') !== null) return;
  let i = 0;
  for (let size = 1 << 20; size >= 1;) {
    try {
      localStorage.setItem(`filler/${i}`, 'x'.repeat(size));
      ++i;
    } catch (e) {
      size >>= 1;
    }
  }
}

// Touches through the DevTools protocol, as a touch screen sends them: every
// finger down, as [x, y] page points; none for the last lift.
function touchScreen(page) {
  const cdp = page.context().newCDPSession(page);
  return async (type, ...points) =>
    (await cdp).send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([x, y], id) => ({ x, y, id })),
    });
}
const cellPoint = async (page, col, row) => {
  const p = await cell(page, col, row);
  return [p.x, p.y];
};

module.exports = {
  touchScreen,
  cellPoint,
  StorageKey,
  DamagedKey,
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
  withKind,
  withMonth,
  mapPoint,
  cell,
  hover,
  click,
  chooseTool,
  stored,
  fillStorage,
};
