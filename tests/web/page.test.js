// The browser version played in headless chromium through real pointer
// events: what takes chromium's own automation (the DevTools protocol, a
// script before the page's, a profile on disk); what every engine does is
// played in engines.test.js, once per engine. The page's clock is
// Playwright's: no timer fires unless a test lets time pass, so frames,
// months and birds come exactly when asked.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Root, WebDir, SaveFileSize, serve, launch, canvasPixels, pixel } = require('./helpers');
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
  mapPoint,
  cell,
  hover,
  click,
  chooseTool,
  stored,
  touchScreen,
  cellPoint,
} = require('./pages');
const { decodePng } = require('./png');

useBrowser();

async function frame(page) {
  await page.clock.runFor(50);
}

// Chooses a file in Import and answers its question, if one is asked, with
// answer. Returns the question, or null when the file was refused.
async function chooseImport(page, buffer, name = 'city.bin', answer = true) {
  await page.evaluate(() => {
    document.getElementById('notice').textContent = '';
  });
  let question = null;
  let onDialog;
  const asked = new Promise((resolve) => {
    onDialog = async (d) => {
      question = d.message();
      await (answer ? d.accept() : d.dismiss());
      resolve();
    };
  });
  page.on('dialog', onDialog);
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), menu(page, 'mnuImport')]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer });
  // A refusal shows its sentence; an answered question ends the command.
  await Promise.race([asked, page.waitForFunction(() => document.getElementById('notice').textContent !== '')]);
  page.off('dialog', onDialog);
  return question;
}
async function importCity(page, buffer) {
  await chooseImport(page, buffer);
  assert.match(await text(page, 'notice'), /^Imported/);
  await page.evaluate(() => {
    document.getElementById('notice').textContent = '';
  });
}
const text = (page, id) => page.locator(`#${id}`).textContent();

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

test('a damaged stored city starts as start-up reads it, and play goes on', async () => {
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
    const page = await openPage([
      ([key, b64]) => localStorage.setItem(key, b64),
      [StorageKey, c.bytes.toString('base64')],
    ]);
    const city = await exportCity(page);
    assert.equal(city.length, SaveFileSize, c.what);
    if (c.fresh) assert.deepEqual(header(city), { money: 1000000, season: 1, year: 1900, month: 1 }, c.what);
    else assert.equal(header(city).money, c.bytes.readInt32LE(0), c.what);
    // Play on: frames, months, birds and input.
    await click(page, 5, 5);
    await page.clock.runFor(6000);
    assert.equal((await exportCity(page)).length, SaveFileSize, c.what);
    assert.deepEqual(page.errors, [], c.what);
    await page.context().close();
  }
});

// The game's own rules for buildings: a structure cell with no 2 x 2
// building over it, or a building without its three structure cells, is no
// city the game could have written.
test('Import refuses a city whose buildings are not whole, and changes nothing', async () => {
  const page = await openPage();
  await importCity(page, Town);
  await chooseTool(page, 33);
  await click(page, ...freeCells(Town)[0]);
  const played = await exportCity(page);
  await page.hover('#lblPOP');
  await frame(page);
  const picture = await canvasPixels(page);
  // A free cell in free land, the last free one so that it is not the one
  // just planted.
  const [col, row] = freeCells(Town)
    .reverse()
    .find(([c, r]) =>
      [-1, 0, 1].every((dc) =>
        [-1, 0, 1].every(
          (dr) => c + dc >= 0 && c + dc < 29 && r + dr >= 0 && r + dr < 25 && kindAt(Town, c + dc, r + dr) === 100,
        ),
      ),
    );
  const withKind = (kind) => {
    const b = Buffer.from(Town);
    b.writeInt16LE(kind, 10 + 38 * (25 * col + row));
    return b;
  };
  const files = [
    ['lone.bin', 200, `the cell in column ${col + 1}, row ${row + 1} is part of a building that is not there.`],
    [
      'broken.bin',
      21,
      `the building in column ${col + 1}, row ${row + 1} lacks its part in column ${col + 2}, row ${row + 1}.`,
    ],
  ];
  for (const [name, kind, why] of files) {
    assert.equal(await chooseImport(page, withKind(kind), name), null, `${name}: no question`);
    assert.equal(await text(page, 'notice'), `${name} is not a Verdlow city: ${why}`);
    assert.ok((await exportCity(page)).equals(played), name);
    assert.ok((await stored(page)).equals(Town), name);
    await frame(page);
    assert.ok((await canvasPixels(page)).equals(picture), `${name}: the map picture changed`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The game's texts are single bytes, which the desktop shows as Latin-1;
// they reach the page as UTF-8 inside JSON, whatever the bytes: here a
// building's title read from a city file, with quotes, a backslash, a zero
// byte and other control bytes among them.
test('a title of any bytes shows as the desktop shows it', async () => {
  const page = await openPage();
  const [col, row] = freeCells(Town)[0];
  const city = Buffer.from(Town);
  const title = [0x43, 0x61, 0x66, 0xe9, 0x20, 0x22, 0x5c, 0x22, 0x00, 0x01, 0x0a, 0x7f, 0xa0, 0xff, 0x7b, 0x7d];
  Buffer.from([...title, 0x20, 0x20, 0x20, 0x20]).copy(city, 10 + 38 * (25 * col + row) + 16);
  await importCity(page, city);
  await hover(page, col, row);
  assert.equal(await text(page, 'lblZNum'), String.fromCharCode(...title));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A browser may kill a tab it has hidden or frozen without a pagehide; the
// tab saved as it went away. Headless chromium neither hides nor freezes a
// tab, so the page is told as a browser would tell it. A tab only shown again
// does not save, and its kill loses the zone.
test('a tab hidden or frozen, then killed, keeps what was built', async () => {
  const goAway = {
    shown: () => document.dispatchEvent(new Event('visibilitychange')),
    hidden: () => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    },
    frozen: () => document.dispatchEvent(new Event('freeze')),
  };
  for (const [how, kept] of [
    ['shown', false],
    ['hidden', true],
    ['frozen', true],
  ]) {
    const page = await openPage();
    await chooseTool(page, 0);
    await click(page, 3, 3);
    await page.evaluate(goAway[how]);
    assert.equal(kindAt(await stored(page), 3, 3), kept ? 0 : 100, `${how}: saved as it went`);
    // Kills the renderer without unloading the page, as Page.crash would; that
    // one cuts Playwright off from this chromium altogether.
    await Promise.all([page.waitForEvent('crash'), page.goto('chrome://crash').catch(() => {})]);
    const again = await openTab(page.context());
    assert.equal(kindAt(await exportCity(again), 3, 3), kept ? 0 : 100, how);
    assert.deepEqual(again.errors, [], how);
    await page.context().close();
  }
});

// The waiting and the take-over are engine scenarios; a browser without Web
// Locks is one only chromium can fake.
test('one tab per city: without Web Locks, tabs play as they always did', async () => {
  const old = await openPage(() => {
    delete Navigator.prototype.locks;
  });
  const beside = await openTab(old.context());
  assert.equal(await beside.isVisible('#waiting'), false);
  assert.match(await text(beside, 'Caption'), /^Verdlow - /);
  assert.deepEqual([...old.errors, ...beside.errors], []);
  await old.context().close();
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

// A browser that blocks site data refuses the storage and the Web Locks
// (and Firefox the tabs' channel too): the game plays all the same and says
// in one sentence that this browser will not keep the city. Each refusal
// alone; chromium's own setting (the profile's cookies blocked) is an engine
// scenario.
test('site data blocked: the game plays, and says that the city will not be kept', async () => {
  const denied = 'new DOMException("The request was denied.", "SecurityError")';
  const refusals = [
    { what: 'Web Locks reject', kept: true, init: `LockManager.prototype.request = () => Promise.reject(${denied});` },
    { what: 'Web Locks throw', kept: true, init: `LockManager.prototype.request = () => { throw ${denied}; };` },
    { what: 'the channel throws', kept: true, init: `window.BroadcastChannel = function () { throw ${denied}; };` },
    {
      what: 'storage throws',
      kept: false,
      init: `Object.defineProperty(window, 'localStorage', { get() { throw ${denied}; } });`,
    },
  ];
  const playsAndSays = async (page, what, kept) => {
    assert.equal(await page.isVisible('#notice'), !kept, what);
    if (!kept)
      assert.match(await text(page, 'notice'), /^This browser will not keep your city .*File → Export city…/, what);
    await chooseTool(page, 0);
    await click(page, 3, 3);
    assert.equal(kindAt(await exportCity(page), 3, 3), 0, what);
    if (kept) assert.equal(kindAt(await stored(page), 3, 3), 100, what);
    assert.deepEqual(page.errors, [], what);
  };
  for (const r of refusals) {
    const page = await openPage({ content: r.init });
    await playsAndSays(page, r.what, r.kept);
    await page.context().close();
  }
});

// ---- Presses that end elsewhere ---------------------------------------------

// A press belongs to where it began until its release: one on the map builds
// or bulldozes there and chooses no tool; one elsewhere builds nothing on its
// way over the map, chooses no tool unless released over its own button, and
// runs no menu command.
test('a press ends with the control it began on, wherever it is released', async () => {
  const page = await openPage();
  const fresh = await exportCity(page);
  // Cell (3, 12), where each drag over the map ends, holds land worth $777,
  // or for the right button a road worth $4321: the panel shows either if
  // the map sees the move.
  const city = (road) => {
    const b = Buffer.from(fresh);
    const at = 10 + 38 * (25 * 3 + 12);
    if (road) b.writeInt16LE(14, at);
    b.writeInt32LE(road ? 4321 : 777, at + 4);
    return b;
  };
  const centre = async (selector) => {
    const box = await page.locator(selector).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const windowBox = await page.locator('#window').boundingBox();
  const places = {
    cell: () => cell(page, 3, 12),
    button14: () => centre('#Selector14'),
    button20: () => centre('#Selector20'),
    label: () => centre('#lblLV'),
    fileTitle: () => centre('#mnuFile'),
    exit: () => centre('#mnuExit'),
    besideWindow: async () => ({ x: windowBox.x + windowBox.width + 20, y: windowBox.y + 40 }),
    offPage: async () => ({ x: -30, y: windowBox.y + 200 }),
  };
  const presses = [
    { what: 'map, released over a palette button', from: 'cell', to: 'button14', kind: 0, paid: 90000 },
    { what: 'map, released over the File title', from: 'cell', to: 'fileTitle', kind: 0, paid: 90000 },
    { what: 'map, released off the page', from: 'cell', to: 'offPage', kind: 0, paid: 90000 },
    {
      what: 'map, right, released over a palette button',
      button: 'right',
      from: 'cell',
      to: 'button14',
      kind: 100,
      paid: -4321,
    },
    {
      what: 'map, right, released beside the window',
      button: 'right',
      from: 'cell',
      to: 'besideWindow',
      kind: 100,
      paid: -4321,
    },
    { what: 'palette button, released over the map', from: 'button14', to: 'cell', kind: 100, paid: 0 },
    { what: 'palette button, released over another', from: 'button14', to: 'button20', kind: 100, paid: 0 },
    { what: 'palette button, released off the page', from: 'button14', to: 'offPage', kind: 100, paid: 0 },
    {
      what: 'palette button, right, released over the map',
      button: 'right',
      from: 'button14',
      to: 'cell',
      kind: 14,
      paid: 0,
    },
    { what: 'label, released over the map', from: 'label', to: 'cell', kind: 100, paid: 0 },
    { what: 'File title, released over the map', from: 'fileTitle', to: 'cell', kind: 100, paid: 0 },
    { what: 'Exit in the open menu, released over the map', from: 'exit', to: 'cell', kind: 100, paid: 0 },
  ];
  // The buttons drawn with the chosen tool's black edge.
  const bordered = () =>
    page.evaluate(() =>
      [...document.querySelectorAll('canvas.selector')]
        .filter((c) => {
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          for (let y = 0; y < c.height; ++y) {
            for (let x = 0; x < c.width; ++x) {
              const edge = x === 0 || y === 0 || x === c.width - 1 || y === c.height - 1;
              const i = (y * c.width + x) * 4;
              if (edge && d[i] + d[i + 1] + d[i + 2] !== 0) return false;
            }
          }
          return true;
        })
        .map((c) => c.id),
    );
  for (const p of presses) {
    const button = p.button || 'left';
    const before = city(button === 'right');
    // A drag from the map builds every cell it passes on its way out: money
    // for one small zone keeps it to the pressed cell.
    if (p.from === 'cell' && button === 'left') before.writeInt32LE(179999, 0);
    await importCity(page, before);
    if (p.from === 'exit') await page.click('#mnuFile');
    await hover(page, 20, 18);
    const from = await places[p.from]();
    await page.mouse.move(from.x, from.y);
    await page.mouse.down({ button });
    // A press from elsewhere crosses cells (4, 12) and (5, 12) on its way.
    if (p.from !== 'cell') for (const col of [4, 5, 3]) await hover(page, col, 12);
    const to = await places[p.to]();
    await page.mouse.move(to.x, to.y);
    await page.mouse.up({ button });
    await frame(page);

    assert.equal(await page.isVisible('#ended'), false, p.what);
    if (p.from === 'cell') {
      assert.equal(await page.isVisible('#fileMenu'), false, p.what);
      // The press ended: the cursor over a free cell is dark, not bright (red
      // where the money no longer buys the tool).
      await hover(page, 8, 8);
      await frame(page);
      const dark = button === 'left' ? [128, 0, 0] : [0, 128, 0];
      assert.deepEqual(pixel(await canvasPixels(page), 13 * 9, 8 * 13 + 6), dark, p.what);
    } else {
      assert.equal(await text(page, 'lblLV'), '$100', `${p.what}: the map saw none of its moves`);
      if (await page.isVisible('#fileMenu')) await page.keyboard.press('Escape');
    }
    const after = await exportCity(page);
    assert.deepEqual([kindAt(after, 3, 12), kindAt(after, 4, 12), kindAt(after, 5, 12)], [p.kind, 100, 100], p.what);
    assert.equal(header(after).money, header(before).money - p.paid, p.what);
    assert.deepEqual(await bordered(), ['Selector0'], p.what);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// ---- The frame at rest --------------------------------------------------------

// With birds flying and nothing else going on, frames put rows to the map
// canvas through one image over the module's memory and ask for no texts;
// when that memory grows, the image is made again over the new buffer.
test('frames at rest make no new image and ask for no texts, and draw on after the memory grows', async () => {
  const page = await openPage(() => {
    window.counts = { images: 0, puts: 0, texts: 0 };
    const Made = ImageData;
    window.ImageData = class extends Made {
      constructor(...args) {
        super(...args);
        ++window.counts.images;
      }
    };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      ++window.counts.puts;
      return put.apply(this, args);
    };
  });
  await page.evaluate(async () => {
    const { Module } = await import(new URL('bridge.js', document.baseURI).href);
    const texts = Module._VerdlowTexts;
    Module._VerdlowTexts = () => {
      ++window.counts.texts;
      return texts();
    };
  });
  await importCity(page, Town); // June: birds come
  // Just after a month turns, so that none turns while frames are counted.
  const caption = await text(page, 'Caption');
  while ((await text(page, 'Caption')) === caption) await page.clock.runFor(50);
  const counts = () => page.evaluate(() => ({ ...window.counts }));
  const before = await counts();
  await page.clock.runFor(3000);
  const atRest = await counts();
  assert.ok(atRest.puts > before.puts + 20, 'birds flew');
  assert.equal(atRest.images, before.images);
  assert.equal(atRest.texts, before.texts);

  const grown = await page.evaluate(async () => {
    const { Module } = await import(new URL('bridge.js', document.baseURI).href);
    const was = Module.HEAPU8.buffer.byteLength;
    Module._VerdlowFree(Module._VerdlowAlloc(64 << 20));
    return Module.HEAPU8.buffer.byteLength > was;
  });
  assert.ok(grown);
  const shown = await canvasPixels(page);
  await hover(page, 8, 8);
  await frame(page);
  assert.ok(!(await canvasPixels(page)).equals(shown), 'the map drawn after the memory grew');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

const centreOf = (box) => [box.x + box.width / 2, box.y + box.height / 2];

// Two fingers on either side of centre, aslant as a hand pinches (headless
// chromium zoomed no page for fingers level with each other), from `from`
// page pixels away from it on each axis to `to`.
async function pinchAt(touch, [x, y], from, to, steps = 8) {
  const fingers = (d) => [
    [x - d, y - d],
    [x + d, y + d],
  ];
  await touch('touchStart', ...fingers(from));
  for (let i = 1; i <= steps; ++i) await touch('touchMove', ...fingers(from + ((to - from) * i) / steps));
  await touch('touchEnd');
}
// Two fingers 60 page pixels apart moved together by [dx, dy].
async function panBy(touch, [x, y], [dx, dy], steps = 8) {
  const fingers = (f) => [
    [x - 30 + dx * f, y + dy * f],
    [x + 30 + dx * f, y + dy * f],
  ];
  await touch('touchStart', ...fingers(0));
  for (let i = 1; i <= steps; ++i) await touch('touchMove', ...fingers(i / steps));
  await touch('touchEnd');
}

// A phone held upright: 390 x 844 page pixels at 3 device pixels each, touch only.
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Whole steps make every game pixel an n x n block of device pixels, on the
// zoomed map too, wherever the fingers left it and whatever the window's own
// scale.
test('at whole steps the map on screen is its canvas scaled by the step, fitted or zoomed', async () => {
  const cases = [
    { viewport: { width: 1200, height: 1000 }, deviceScaleFactor: 1, step: 2 },
    // The phone's own layout: the map across the screen at 3.
    { ...Phone, step: 3 },
    // Spread from 20 to 120 page pixels: 6 times the fitted 3, held at the
    // largest, 14 (a cell 61 page pixels wide), then moved.
    { ...Phone, step: 14, pinch: { spread: [10, 60], by: [17.2, -9.1] } },
    // A narrower phone: the map at 2, the whole step under the 2.83 that
    // would fill the width; the fingers' 6 times that comes a hair short of
    // 12, shown at 11.
    { ...Phone, viewport: { width: 360, height: 640 }, step: 11, pinch: { spread: [10, 60], by: [-20.5, 0] } },
  ];
  for (const { step, pinch, ...options } of cases) {
    const ratio = options.deviceScaleFactor;
    const what = `${options.viewport.width} x ${options.viewport.height} at ${ratio}, ${step} device pixels per game pixel`;
    const page = await openPage(null, options);
    await importCity(page, withMonth(Town, 7));
    // The map's place: where it lies fitted, and where the frame clips it zoomed.
    const place = await page.locator('#pbSCREEN').boundingBox();
    if (pinch) {
      const touch = touchScreen(page);
      await pinchAt(touch, centreOf(place), ...pinch.spread);
      await panBy(touch, centreOf(place), pinch.by);
    }
    await page.hover('#lblPOP');
    await frame(page);
    const canvas = await canvasPixels(page);
    assert.equal(canvas.length, 377 * 325 * 4, `${what}: the canvas holds the map at its own size`);
    const box = await page.locator('#pbSCREEN').boundingBox();
    // The map's top left on a whole device pixel, every game pixel a block.
    const device = (v) => {
      assert.ok(Math.abs(v * ratio - Math.round(v * ratio)) < 1e-3, `${what}: ${v} on a whole device pixel`);
      return Math.round(v * ratio);
    };
    const [mapLeft, mapTop] = [device(box.x), device(box.y)];
    assert.equal(device(box.width), 377 * step, what);
    // The page's own capture at its device pixels, as the screen shows it,
    // over the device pixels wholly inside the map's place.
    const shot = decodePng(await page.screenshot());
    const [left, top] = [Math.ceil(place.x * ratio - 1e-3), Math.ceil(place.y * ratio - 1e-3)];
    const right = Math.floor((place.x + place.width) * ratio + 1e-3);
    const bottom = Math.floor((place.y + place.height) * ratio + 1e-3);
    let differ = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = left; x < right; ++x) {
        const a = (y * shot.width + x) * 4;
        const b = (Math.floor((y - mapTop) / step) * 377 + Math.floor((x - mapLeft) / step)) * 4;
        if (shot.rgba[a] !== canvas[b] || shot.rgba[a + 1] !== canvas[b + 1] || shot.rgba[a + 2] !== canvas[b + 2])
          ++differ;
      }
    }
    assert.equal(differ, 0, `${what}: ${differ} device pixels differ`);
    await page.context().close();
  }
});

// A tap, a drag, a hold, Bulldoze mode, and two fingers that zoom and pan the
// map are engine scenarios; what takes the DevTools protocol is here.
test('two fingers never spend, zoom the page beside the map, and a swipe from the left edge stays on the page', async () => {
  const page = await openPage(null, Phone);
  // A page to go back to.
  await page.goto(session.server.url + '?again');
  await started(page);
  const touch = touchScreen(page);
  // Clear of the tool line, which stays over the tray's foot.
  await page.evaluate(() => document.getElementById('Selector10').scrollIntoView({ block: 'center' }));
  await page.tap('#Selector10');
  const before = await exportCity(page);
  // A finger drags across two cells; a second lands before the drag is bought,
  // and both move on.
  await touch('touchStart', await cellPoint(page, 1, 5));
  await touch('touchMove', await cellPoint(page, 2, 5));
  await touch('touchMove', await cellPoint(page, 3, 5));
  await touch('touchStart', await cellPoint(page, 3, 5), await cellPoint(page, 6, 8));
  await touch('touchMove', await cellPoint(page, 4, 5), await cellPoint(page, 8, 8));
  await touch('touchMove', await cellPoint(page, 5, 5), await cellPoint(page, 8, 9));
  await touch('touchEnd');
  // Two fingers panning together, then one left to lift last.
  await touch('touchStart', await cellPoint(page, 2, 12), await cellPoint(page, 5, 12));
  for (const row of [13, 14, 15])
    await touch('touchMove', await cellPoint(page, 2, row), await cellPoint(page, 5, row));
  await touch('touchEnd', await cellPoint(page, 2, 15));
  await touch('touchEnd');
  // A pinch out and back in, as the browser makes one.
  const cdp = await page.context().newCDPSession(page);
  const centre = await cellPoint(page, 14, 12);
  for (const scaleFactor of [2, 0.5]) {
    await cdp.send('Input.synthesizePinchGesture', {
      x: centre[0],
      y: centre[1],
      scaleFactor,
      gestureSourceType: 'touch',
    });
  }
  // A swipe from the left edge to the right, across the map.
  const y = (await cellPoint(page, 0, 12))[1];
  await touch('touchStart', [1, y]);
  for (let x = 40; x <= 360; x += 40) await touch('touchMove', [x, y]);
  await touch('touchEnd');
  await page.clock.runFor(1000);
  assert.equal(page.url(), session.server.url + '?again');
  assert.ok((await exportCity(page)).equals(before), 'two fingers changed the city');
  // Headless chromium makes neither a browser zoom nor a history swipe: what
  // the browser obeys for them is checked instead.
  const looks = await page.evaluate(() => {
    const root = getComputedStyle(document.documentElement);
    return [
      root.overscrollBehaviorX,
      root.overscrollBehaviorY,
      getComputedStyle(document.getElementById('pbSCREENFrame')).touchAction,
    ];
  });
  assert.deepEqual(looks, ['none', 'none', 'none']);

  // One finger still builds, with a pause between the taps (a double tap zooms).
  for (let i = 0; i < 2; ++i) {
    await touch('touchStart', await cellPoint(page, 10, 10));
    await touch('touchEnd');
    await page.clock.runFor(400);
  }
  const city = await exportCity(page);
  assert.equal(kindAt(city, 10, 10), 10);
  assert.equal(header(city).money, header(before).money - 2000);

  // Beside the map two fingers still zoom the page, as the browser does.
  assert.equal(await page.evaluate(() => visualViewport.scale), 1);
  await pinchAt(touch, centreOf(await page.locator('#lblLV').boundingBox()), 10, 60);
  assert.ok((await page.evaluate(() => visualViewport.scale)) > 1, 'the page zooms beside the map');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Under a finger the File menu's rows are a fingertip tall on the page,
// whatever the window's scale, and Exit stands apart below a line; the
// whole menu stays on screen.
test('on a touch screen the File menu has rows a finger can hit, and Exit apart', async () => {
  const screens = [
    { ...Phone },
    { ...Phone, viewport: { width: 844, height: 390 } },
    { ...Phone, viewport: { width: 320, height: 480 }, deviceScaleFactor: 2 },
  ];
  for (const options of screens) {
    const what = `${options.viewport.width} x ${options.viewport.height} at ${options.deviceScaleFactor}`;
    const page = await openPage(null, options);
    await page.tap('#mnuFile');
    const rows = await page.evaluate(() =>
      [...document.getElementById('fileMenu').children].map((el) => {
        const r = el.getBoundingClientRect();
        return { id: el.id || el.className, top: r.top, bottom: r.bottom, left: r.left, right: r.right };
      }),
    );
    assert.deepEqual(
      rows.map((r) => r.id),
      ['mnuNew', 'mnuImport', 'mnuExport', 'menu-line', 'mnuHistory', 'mnuShare', 'menu-line', 'mnuExit'],
      what,
    );
    for (const r of rows) {
      if (r.id !== 'menu-line') assert.ok(r.bottom - r.top >= 44, `${what}: ${r.id} ${r.bottom - r.top} tall`);
      assert.ok(
        r.left >= 0 && r.top >= 0 && r.right <= options.viewport.width && r.bottom <= options.viewport.height,
        `${what}: ${r.id} on screen`,
      );
    }
    const [line, exit] = rows.slice(6);
    assert.ok(line.top - rows[5].bottom >= 6 && exit.top - line.bottom >= 6, `${what}: Exit apart`);
    // The rows work as before: Export downloads the city.
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#mnuExport')]);
    assert.equal(download.suggestedFilename(), 'save.bin');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// A notice (here storage that refuses the city, and a refused import) goes at
// the player's next press, tap, key or command, or after 10 seconds, so it
// never hides the tool line for long; an action that brings a notice does
// not put its own notice away.
test('a notice goes at the next action or after 10 seconds', async () => {
  const page = await openPage(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
  }, Phone);
  const shown = () => page.isVisible('#notice');
  // Start-up's save, which the storage refuses, brings the first.
  assert.match(await text(page, 'notice'), /will not keep your city/);
  assert.equal(await shown(), true);
  const status = centreOf(await page.locator('#lblLV').boundingBox());
  const actions = [
    [
      'a mouse press',
      async () => {
        await page.mouse.move(...status);
        await page.mouse.down();
        await page.mouse.up();
      },
    ],
    ['a tap', () => page.tap('#lblLV')],
    ['a key', () => page.keyboard.press('x')],
    [
      'a command with no press',
      () =>
        Promise.all([page.waitForEvent('download'), page.evaluate(() => document.getElementById('mnuExport').click())]),
    ],
    [
      '10 seconds',
      async () => {
        await page.clock.runFor(9900);
        assert.equal(await shown(), true, 'still there at 9.9 s');
        await page.clock.runFor(100);
      },
    ],
  ];
  for (const [what, act] of actions) {
    if (!(await shown())) {
      assert.equal(await chooseImport(page, Buffer.from('no city')), null);
      assert.equal(await shown(), true, what);
    }
    await act();
    assert.equal(await shown(), false, what);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A profile kept on disk, as an installed app has; the worker is the page's
// own. (That the worker plays the page with the server gone is an engine
// scenario.)
test('installable as an app', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-profile-'));
  const own = await serve();
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(own.url);
    await started(page);
    await page.waitForFunction(
      async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
    );
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    own.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// The worker's cache is named after what it keeps: a changed file makes a new
// cache, which the browser takes as a new worker; the same files, the same.
// The page, the bridge, the module's script and the module carry the same
// build's name, and the worker keeps every script the page loads.
test('a new build gets a new offline cache', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-web-'));
  try {
    for (const name of fs.readdirSync(WebDir)) fs.copyFileSync(path.join(WebDir, name), path.join(dir, name));
    const read = (name) => fs.readFileSync(path.join(dir, name), 'utf8');
    const cacheName = () => {
      execFileSync(process.execPath, [
        path.join(Root, 'web/pack.js'),
        path.join(Root, 'assets/AppIcon.xpm'),
        path.join(Root, 'web'),
        dir,
      ]);
      const name = /'verdlow-([0-9a-f]{16})'/.exec(read('sw.js'))[1];
      const module = new WebAssembly.Module(fs.readFileSync(path.join(dir, 'verdlow.wasm')));
      const carried = ['index.html', 'bridge.js', 'verdlow.js'].map((file) =>
        read(file).match(/verdlow-build:[0-9a-f]{16}/g),
      );
      carried.push(WebAssembly.Module.customSections(module, 'verdlow-build').map((b) => Buffer.from(b).toString()));
      assert.deepEqual(carried, Array(4).fill([`verdlow-build:${name}`]));
      return name;
    };
    const first = cacheName();
    assert.equal(cacheName(), first);
    const kept = Object.keys(JSON.parse(/const Files = (\{[^}]*\});/.exec(read('sw.js'))[1]));
    const scripts = fs.readdirSync(dir).filter((file) => file.endsWith('.js') && file !== 'sw.js');
    // The rooms come joined in the page's one script, beside the bridge and
    // the module's script.
    for (const file of ['startup.js', 'bridge.js', 'verdlow.js']) assert.ok(scripts.includes(file), file);
    assert.ok(!scripts.includes('tablock.js'), 'a room ships on its own');
    for (const file of scripts) assert.ok(kept.includes(file), `the worker keeps ${file}`);
    let last = first;
    for (const file of ['style.css', 'startup.js']) {
      fs.appendFileSync(path.join(dir, file), '/* changed */\n');
      const name = cacheName();
      assert.notEqual(name, last, `a changed ${file}`);
      last = name;
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A deploy copies the next build's files over the last one by one, in name
// order, the worker among the first and the module after its script, while a
// player's worker holds the last build. Whatever a load meets on the server, the page
// never runs a script with a module of another build: the worker goes on
// serving the set it has until the next one is whole there, and a page
// without a worker that meets a half-copied pair says so instead of
// starting. Once the copy is done the next build plays the same city. The
// two builds differ in their module's exports, so a mixed pair would call
// the wrong functions.
test('a deploy copied file by file in name order never runs a mixed page', async () => {
  const NextDir = `${WebDir}-next`;
  assert.ok(
    fs.existsSync(path.join(NextDir, 'sw.js')),
    `no second build in ${NextDir}: cmake --build build/wasm --target verdlow_web_next_app`,
  );
  const buildIn = (dir) => /verdlow-build:[0-9a-f]{16}/.exec(fs.readFileSync(path.join(dir, 'verdlow.js'), 'utf8'))[0];
  const [last, next] = [buildIn(WebDir), buildIn(NextDir)];
  assert.notEqual(last, next);
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-site-'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-profile-'));
  for (const name of fs.readdirSync(WebDir)) fs.copyFileSync(path.join(WebDir, name), path.join(site, name));
  const own = await serve(site);
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') page.errors.push(m.text());
    });
    await page.goto(own.url);
    await started(page);
    await page.waitForFunction(
      async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
    );
    await chooseTool(page, 0);
    await click(page, 3, 3);
    // A load, and the worker's update after it, whether it installed or
    // failed: the build that plays, or 'updating' when the page says a new
    // version is being installed.
    const load = async () => {
      await page.reload();
      await page.waitForFunction(
        () => document.getElementById('Caption').textContent !== '' || !document.getElementById('updating').hidden,
        null,
        { timeout: 15000 },
      );
      await page.evaluate(async () => {
        const worker = await navigator.serviceWorker.getRegistration();
        await worker.update().catch(() => {});
        while (worker.installing || worker.waiting) await new Promise((resolve) => setTimeout(resolve, 20));
      });
      return page.evaluate(() =>
        document.getElementById('updating').hidden
          ? document.querySelector('meta[name="verdlow-build"]').content
          : 'updating',
      );
    };
    // The rooms after the module in name order are the same in both builds:
    // the set is whole once the module is there.
    const names = fs.readdirSync(NextDir).sort();
    const module = names.indexOf('verdlow.wasm');
    assert.deepEqual(names.slice(module - 1, module + 1), ['verdlow.js', 'verdlow.wasm']);
    for (const name of names.slice(module + 1)) {
      assert.ok(fs.readFileSync(path.join(NextDir, name)).equals(fs.readFileSync(path.join(site, name))), name);
    }
    for (const name of names.slice(0, module)) {
      fs.copyFileSync(path.join(NextDir, name), path.join(site, name));
      assert.equal(await load(), last, `with the next ${name} on the server`);
    }
    for (const name of names.slice(module)) fs.copyFileSync(path.join(NextDir, name), path.join(site, name));
    // The load that meets the whole set still comes from the old one, or
    // meets the new worker taking over as it loads; the next load is new.
    const switching = await load();
    assert.ok([last, 'updating', next].includes(switching), switching);
    assert.equal(await load(), next);
    assert.equal(kindAt(await exportCity(page), 3, 3), 0);
    assert.deepEqual(page.errors, []);
    await context.close();

    // Without a worker, a load between the script and the module of the
    // copy meets the next script and the last module, or the next module
    // half written.
    const wasm = fs.readFileSync(path.join(NextDir, 'verdlow.wasm'));
    const halfways = [
      ['the last module', fs.readFileSync(path.join(WebDir, 'verdlow.wasm'))],
      ['the next module half written', wasm.subarray(0, wasm.length >> 1)],
    ];
    for (const [what, module] of halfways) {
      fs.writeFileSync(path.join(site, 'verdlow.wasm'), module);
      const fresh = await session.browser.newContext({ serviceWorkers: 'block' });
      const halfway = await fresh.newPage();
      const errors = [];
      halfway.on('pageerror', (e) => errors.push(e.message));
      await halfway.goto(own.url);
      await halfway.waitForSelector('#updating', { state: 'visible', timeout: 10000 });
      assert.equal(
        (await text(halfway, 'updating')).trim(),
        'A new version is being installed: reload in a moment.',
        what,
      );
      assert.equal(await halfway.isVisible('#window'), false, what);
      assert.deepEqual(errors, [], what);
      await fresh.close();
    }
  } finally {
    await context.close();
    own.close();
    fs.rmSync(site, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// ---- The whole page under random input ----------------------------------------
