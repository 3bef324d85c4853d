// The browser version played in headless chromium through real pointer
// events. The page's clock is Playwright's: no timer fires unless a test
// lets time pass, so frames, months and birds come exactly when asked.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Root, SaveFileSize, serve, launch } = require('./helpers');
const { decodePng } = require('./png');

const Snapshot = process.env.VERDLOW_SNAPSHOT || path.join(Root, 'build/check/snapshot');
const StorageKey = 'verdlow/save.bin';
const Town = fs.readFileSync(path.join(Root, 'tests/fuzz_corpus/town_june.bin'));

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A fresh browser profile (empty storage) with the page started and paused.
// init runs in the page before its scripts, on every load.
async function openPage(init, options = {}) {
  const context = await browser.newContext(options);
  await context.clock.install({ time: 0 });
  await context.clock.pauseAt(1000);
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  // Refused by the page's policy, a missing file: anything the console calls an error.
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  await page.goto(server.url);
  await started(page);
  return page;
}

async function started(page) {
  await page.waitForFunction(() => document.getElementById('Caption').textContent !== '');
}

// Record fields of a save file.
function header(bytes) {
  return {
    money: bytes.readInt32LE(0),
    season: bytes.readInt16LE(4),
    year: bytes.readInt16LE(6),
    month: bytes.readInt16LE(8),
  };
}
function kindAt(bytes, col, row) {
  return bytes.readInt16LE(10 + 38 * (25 * col + row));
}
function withMonth(bytes, month, year) {
  const b = Buffer.from(bytes);
  b.writeInt16LE(month, 8);
  if (year !== undefined) b.writeInt16LE(year, 6);
  return b;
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
async function frame(page) {
  await page.clock.runFor(50);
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
async function importCity(page, buffer) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), menu(page, 'mnuImport')]);
  await chooser.setFiles({ name: 'city.bin', mimeType: 'application/octet-stream', buffer });
  await page.waitForFunction(() => /^Imported/.test(document.getElementById('notice').textContent));
  await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
}
async function stored(page) {
  const b64 = await page.evaluate((key) => localStorage.getItem(key), StorageKey);
  return b64 === null ? null : Buffer.from(b64, 'base64');
}
const text = (page, id) => page.locator(`#${id}`).textContent();

// The map canvas as RGBA bytes.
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

// The frame the desktop's snapshot tool composes for a save (no cursor, no birds).
function desktopFrame(save, season) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-snapshot-'));
  try {
    fs.writeFileSync(path.join(dir, 'save.bin'), save);
    execFileSync(Snapshot, { cwd: dir, env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    return decodePng(fs.readFileSync(path.join(dir, `verdlow-${season}.png`)));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('start-up: the new city, its caption, the controls and their tooltips', async () => {
  const page = await openPage();
  const caption = 'Verdlow - $1000000  JAN  1900';
  assert.equal(await text(page, 'Caption'), caption);  // spaces kept
  assert.equal(await page.title(), caption.replace(/ +/g, ' '));  // the browser folds them
  for (const id of ['lblZone', 'lblZNum', 'lblLV', 'lblSPOP', 'lblGrowth', 'lblPOP', 'lblINCOME',
    'lblINCOME2', 'mnuFile', 'mnuNew', 'mnuImport', 'mnuExport', 'mnuExit']) {
    assert.equal(await page.locator(`#${id}`).count(), 1, id);
  }
  assert.equal(await page.locator('canvas[id^=Selector]').count(), 37);
  assert.equal(await page.getAttribute('#Selector10', 'title'), 'Road: T-junction, $2,000');
  assert.equal(await page.getAttribute('#Selector33', 'title'), 'Tree, free');
  // The zone title in its small bold face, last year's income in grey.
  const looks = await page.evaluate(() => ['lblZNum', 'lblZone', 'lblINCOME', 'lblINCOME2'].map((id) => {
    const style = getComputedStyle(document.getElementById(id));
    return `${style.fontWeight} ${style.color}`;
  }));
  assert.deepEqual(looks, ['700 rgb(0, 0, 0)', '400 rgb(0, 0, 0)', '400 rgb(0, 0, 0)',
    '400 rgb(128, 128, 128)']);
  const size = await page.evaluate(() => {
    const c = document.getElementById('pbSCREEN');
    return [c.width, c.height, c.getBoundingClientRect().left - document.getElementById('content').getBoundingClientRect().left];
  });
  assert.deepEqual(size, [377, 325, 10]);  // 8 + the 2-pixel frame
  // The window grows by whole steps on a large viewport, never below 1x.
  for (const [width, height, shown] of [[1200, 1000, 754], [400, 300, 377], [1700, 1500, 1131]]) {
    await page.setViewportSize({ width, height });
    assert.equal((await page.locator('#pbSCREEN').boundingBox()).width, shown, `${width} x ${height}`);
  }
  // Nothing is stored before the first save.
  assert.equal(await stored(page), null);
  await frame(page);
  assert.match(await text(page, 'Caption'), /^Verdlow - \$1000000  JAN 1900   Crime:0$/);
  const city = await exportCity(page);
  assert.deepEqual(header(city), { money: 1000000, season: 1, year: 1900, month: 1 });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Same code, same pixels: the page's map after a frame, with the cursor
// hidden (a move over a label) and before the first bird, against the
// frame the desktop composes for the same save.
test('the map canvas holds the desktop frame of the same city', async (t) => {
  if (!fs.existsSync(Snapshot)) return t.skip(`no snapshot tool at ${Snapshot}`);
  const page = await openPage();
  // The page's own new city (its land, drawn at start-up), then a town.
  const cases = [
    { what: 'new city', save: await exportCity(page), season: 'winter' },
    { what: 'imported town', save: withMonth(Town, 7), season: 'summer' },
  ];
  for (const c of cases) {
    if (c.what !== 'new city') await importCity(page, c.save);
    await page.hover('#lblPOP');
    await frame(page);
    const want = desktopFrame(c.save, c.season);
    assert.deepEqual([want.width, want.height], [377, 325]);
    const got = await canvasPixels(page);
    let differ = 0;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want.rgba[i] || got[i + 1] !== want.rgba[i + 1] || got[i + 2] !== want.rgba[i + 2]) ++differ;
    }
    assert.equal(differ, 0, `${c.what}: ${differ} pixels differ`);
  }
  await page.context().close();
});

test('choosing a tool, hovering, building and bulldozing', async () => {
  const page = await openPage();
  // The border moves to the chosen button.
  const border = (i) => page.evaluate((i) => {
    const d = document.getElementById(`Selector${i}`).getContext('2d').getImageData(0, 0, 1, 1).data;
    return d[0] + d[1] + d[2];
  }, i);
  assert.equal(await border(0), 0);
  await chooseTool(page, 21);
  assert.equal(await border(21), 0);
  assert.notEqual(await border(0), 0);

  await hover(page, 4, 4);
  assert.equal(await text(page, 'lblZNum'), 'Open Space');
  assert.equal(await text(page, 'lblLV'), '$100');

  // A 2 x 2 building: a second press on it charges nothing.
  await click(page, 4, 4);
  await click(page, 4, 4);
  let city = await exportCity(page);
  assert.equal(header(city).money, 1000000 - 300000);
  assert.equal(kindAt(city, 4, 4), 21);
  await hover(page, 4, 4);
  assert.equal(await text(page, 'lblZone'), 'Residential');

  // A small zone.
  await chooseTool(page, 0);
  await click(page, 10, 2);
  // A road painted by dragging across four cells.
  await chooseTool(page, 10);
  await hover(page, 1, 20);
  await page.mouse.down();
  for (const col of [2, 3, 4]) await hover(page, col, 20);
  await page.mouse.up();
  city = await exportCity(page);
  assert.equal(header(city).money, 1000000 - 300000 - 90000 - 4 * 2000);
  assert.equal(kindAt(city, 10, 2), 0);
  assert.deepEqual([1, 2, 3, 4, 5].map((c) => kindAt(city, c, 20)), [10, 10, 10, 10, 100]);

  // Bulldozing pays back the land value.
  await hover(page, 10, 2);
  const value = Number((await text(page, 'lblLV')).slice(1));
  await click(page, 10, 2, 'right');
  city = await exportCity(page);
  assert.equal(header(city).money, 1000000 - 300000 - 90000 - 4 * 2000 + value);
  assert.equal(kindAt(city, 10, 2), 100);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the cursor is black, then green where it may build and red where it may not', async () => {
  const page = await openPage();
  const shown = async (x, y) => pixel(await canvasPixels(page), x, y);
  await chooseTool(page, 34);
  await hover(page, 8, 8);
  await frame(page);
  assert.deepEqual(await shown(13 * 9, 8 * 13 + 6), [0, 0, 0]);
  // A press on the map's frame is not the map's, but it holds the pointer as on
  // the desktop: the drag onto the map builds there, and its release ends the
  // press, after which the frame takes its colours.
  const onFrame = await mapPoint(page, -1, 3 * 13 + 6);
  await page.mouse.move(onFrame.x, onFrame.y);
  await page.mouse.down();
  await hover(page, 3, 3);
  await page.mouse.up();
  await hover(page, 8, 8);
  await frame(page);
  assert.deepEqual(await shown(13 * 9, 8 * 13 + 6), [0, 128, 0]);
  await hover(page, 3, 3);
  await frame(page);
  assert.deepEqual(await shown(13 * 4, 3 * 13 + 6), [128, 0, 0]);
  // The caption pictures let moves pass; another control hides the cursor.
  await page.hover('#LBLPPOP');
  await frame(page);
  assert.deepEqual(await shown(13 * 4, 3 * 13 + 6), [128, 0, 0]);
  await page.hover('#lblLV');
  await frame(page);
  assert.notDeepEqual(await shown(13 * 4, 3 * 13 + 6), [128, 0, 0]);
  await page.context().close();
});

test('a month passes, and the year turn books and saves the city', async () => {
  const page = await openPage();
  await page.clock.runFor(5050);
  assert.match(await text(page, 'Caption'), /  FEB 1900 /);
  await importCity(page, withMonth(Town, 12, 1923));
  assert.deepEqual([header(await stored(page)).year, header(await stored(page)).month], [1923, 12]);
  await page.clock.runFor(5050);
  assert.match(await text(page, 'Caption'), /  JAN 1924 /);
  assert.notEqual(await text(page, 'lblINCOME'), '-');
  const saved = header(await stored(page));
  assert.deepEqual([saved.year, saved.month], [1924, 1]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('import and export move a city byte for byte, and a reload keeps it', async () => {
  const page = await openPage();
  await importCity(page, Town);
  assert.match(await text(page, 'Caption'), /^Verdlow - \$250000  JUNE  1923$/);
  assert.ok((await exportCity(page)).equals(Town));
  assert.ok((await stored(page)).equals(Town));

  // Closing the page saves the city as it stands.
  const free = [];
  for (let i = 0; i < 29 * 25 && free.length < 2; ++i) {
    if (kindAt(Town, i % 29, Math.floor(i / 29)) === 100) free.push([i % 29, Math.floor(i / 29)]);
  }
  await chooseTool(page, 33);
  await click(page, ...free[0]);
  const played = await exportCity(page);
  assert.ok(!played.equals(Town));
  await page.reload();
  await started(page);
  assert.ok((await exportCity(page)).equals(played));

  // Exit ends the game without saving: a reload brings back the last save.
  await click(page, ...free[1]);
  assert.ok(!(await exportCity(page)).equals(played));
  await menu(page, 'mnuExit');
  assert.equal(await page.isVisible('#ended'), true);
  assert.equal(await page.isVisible('#pbSCREEN'), false);
  await page.reload();
  await started(page);
  assert.ok((await exportCity(page)).equals(played));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('damaged files import without harm, as start-up reads them', async () => {
  const page = await openPage();
  const noise = Buffer.alloc(100 * 1024);
  for (let i = 0, x = 12345; i < noise.length; ++i) {
    x = (x * 1103515245 + 12345) >>> 0;
    noise[i] = x >>> 24;
  }
  const seasonZero = Buffer.from(Town);
  seasonZero.writeInt16LE(0, 4);
  const cases = [
    { what: 'empty', bytes: Buffer.alloc(0), fresh: true },
    { what: '7 bytes', bytes: Town.subarray(0, 7), fresh: false },
    { what: '100 KB of noise', bytes: noise, fresh: false },
    { what: 'season 0', bytes: seasonZero, fresh: true },
  ];
  for (const c of cases) {
    await importCity(page, c.bytes);
    const kept = await stored(page);
    assert.equal(kept.length, SaveFileSize, c.what);
    if (c.fresh) assert.deepEqual(header(kept), { money: 1000000, season: 1, year: 1900, month: 1 }, c.what);
    else assert.equal(header(kept).money, c.bytes.readInt32LE(0), c.what);
    // Play on: frames, months, birds and input after the import.
    await click(page, 5, 5);
    await page.clock.runFor(6000);
    assert.equal((await exportCity(page)).length, SaveFileSize, c.what);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('New city asks, then replaces the city in play', async () => {
  const page = await openPage();
  await importCity(page, Town);
  page.once('dialog', (d) => d.dismiss());
  await menu(page, 'mnuNew');
  assert.equal(header(await exportCity(page)).money, 250000);
  page.once('dialog', (d) => d.accept());
  await menu(page, 'mnuNew');
  assert.equal(await text(page, 'Caption'), 'Verdlow - $1000000  JAN  1900');
  const city = await exportCity(page);
  assert.deepEqual(header(city), { money: 1000000, season: 1, year: 1900, month: 1 });
  assert.ok((await stored(page)).equals(city));
  await page.context().close();
});

test('storage that refuses the city warns once and play goes on', async () => {
  const page = await openPage(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await chooseTool(page, 0);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), menu(page, 'mnuImport')]);
  await chooser.setFiles({ name: 'city.bin', mimeType: 'application/octet-stream', buffer: Town });
  await page.waitForFunction(() => /Export/.test(document.getElementById('notice').textContent));
  assert.match(await text(page, 'Caption'), /^Verdlow - \$250000/);
  await page.click('#notice');
  await page.clock.runFor(5000 * 7);  // past a year turn, which saves again
  assert.equal(await page.isVisible('#notice'), false);
  assert.equal(header(await exportCity(page)).year, 1924);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('touch: a tap builds, a finger drag paints, a touch held still bulldozes', async () => {
  const page = await openPage(null, { hasTouch: true });
  const cdp = await page.context().newCDPSession(page);
  const touch = async (type, col, row) => {
    const p = await cell(page, col, row);
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y }],
    });
  };
  await chooseTool(page, 0);
  await touch('touchStart', 3, 3);
  await touch('touchEnd', 3, 3);
  await chooseTool(page, 10);
  await touch('touchStart', 1, 10);
  for (const col of [2, 3, 4]) await touch('touchMove', col, 10);
  await touch('touchEnd', 4, 10);
  let city = await exportCity(page);
  assert.equal(kindAt(city, 3, 3), 0);
  assert.deepEqual([1, 2, 3, 4, 5].map((c) => kindAt(city, c, 10)), [10, 10, 10, 10, 100]);
  assert.equal(header(city).money, 1000000 - 90000 - 4 * 2000);

  await touch('touchStart', 3, 3);
  await page.clock.runFor(600);
  await touch('touchEnd', 3, 3);
  city = await exportCity(page);
  assert.equal(kindAt(city, 3, 3), 100);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
