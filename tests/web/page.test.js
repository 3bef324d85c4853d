// The browser version played in headless chromium through real pointer
// events. The page's clock is Playwright's: no timer fires unless a test
// lets time pass, so frames, months and birds come exactly when asked.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Root, WebDir, SaveFileSize, serve, launch, blockedProfile, canvasPixels, pixel } = require('./helpers');
const {
  StorageKey, DamagedKey, Town, session, useBrowser, openPage, openTab, started, header, menu, exportCity,
  kindAt, freeCells, withKind, withMonth, mapPoint, cell, hover, click, chooseTool, stored, fillStorage,
} = require('./pages');
const { decodePng } = require('./png');

const Snapshot = process.env.VERDLOW_SNAPSHOT || path.join(Root, 'build/check/snapshot');

useBrowser();

async function frame(page) {
  await page.clock.runFor(50);
}

// Chooses a file in Import and answers its question, if one is asked, with
// answer. Returns the question, or null when the file was refused.
async function chooseImport(page, buffer, name = 'city.bin', answer = true) {
  await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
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
  await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
}
const text = (page, id) => page.locator(`#${id}`).textContent();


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
  // The zone title in its small bold face, last year's income in black, the
  // year before's in the table's grey darkened to read at 4.5:1.
  const looks = await page.evaluate(() => ['lblZNum', 'lblZone', 'lblINCOME', 'lblINCOME2'].map((id) => {
    const style = getComputedStyle(document.getElementById(id));
    return `${style.fontWeight} ${style.color}`;
  }));
  assert.deepEqual(looks, ['700 rgb(0, 0, 0)', '400 rgb(0, 0, 0)', '400 rgb(0, 0, 0)',
    '400 rgb(108, 108, 108)']);
  const size = await page.evaluate(() => {
    const c = document.getElementById('pbSCREEN');
    return [c.width, c.height, c.getBoundingClientRect().left - document.getElementById('content').getBoundingClientRect().left];
  });
  assert.deepEqual(size, [377, 325, 10]);  // 8 + the 2-pixel frame
  // The new city is stored at once: a browser that will not keep it is found
  // out before the player builds.
  assert.deepEqual(header(await stored(page)), { money: 1000000, season: 1, year: 1900, month: 1 });
  assert.equal(await page.isVisible('#notice'), false);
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
  const free = freeCells(Town);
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
    const page = await openPage([([key, b64]) => localStorage.setItem(key, b64),
      [StorageKey, c.bytes.toString('base64')]]);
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

// What is stored under the city's key but is no whole city (something else
// wrote it, it was cut short, or it breaks the game's rules) is kept aside
// under its own key as it was, beside any kept before, and said; the city the
// game mends from it is stored at once and passes the game's own Import.
test('a stored value that is not a whole city is kept aside and said, and the city in play is whole', async () => {
  const [col, row] = freeCells(Town)[0];
  const text64 = (bytes) => bytes.toString('base64');
  const cases = [
    { what: 'text, not base64', value: 'my old city, please keep it!' },
    { what: 'a city cut short', value: text64(Town.subarray(0, 100)) },
    { what: 'a lone structure cell', value: text64(withKind(Town, col, row, 200)) },
    { what: 'an unknown kind', value: text64(withKind(Town, col, row, 77)) },
    { what: 'month 13', value: text64(withMonth(Town, 13)) },
    { what: 'a second damaged city', value: text64(Town.subarray(0, 9)), before: text64(Buffer.from('first')) },
  ];
  for (const c of cases) {
    const page = await openPage([(items) => { for (const [key, value] of items) localStorage.setItem(key, value); },
      [[StorageKey, c.value], ...(c.before ? [[DamagedKey, c.before]] : [])]]);
    // Kept as the bytes stored: decoded where they were base64, else the text.
    const was = c.what.startsWith('text') ? Buffer.from(c.value) : Buffer.from(c.value, 'base64');
    if (c.before) assert.equal((await stored(page, DamagedKey)).toString(), 'first', c.what);
    assert.ok((await stored(page, c.before ? `${DamagedKey}.2` : DamagedKey)).equals(was), c.what);
    assert.equal(await page.isVisible('#notice'), true, c.what);
    assert.match(await text(page, 'notice'), /^The saved city was damaged: /, c.what);
    const city = await exportCity(page);
    assert.ok((await stored(page)).equals(city), c.what);
    assert.notEqual(await chooseImport(page, city, 'mended.bin', false), null, `${c.what}: Import takes it`);
    assert.deepEqual(page.errors, [], c.what);
    await page.context().close();
  }
});

test('Import refuses a file that is not a city with a sentence, and changes nothing', async () => {
  const page = await openPage();
  await importCity(page, Town);
  // The city in play differs from the stored one: neither may change.
  await chooseTool(page, 33);
  await click(page, ...freeCells(Town)[0]);
  const played = await exportCity(page);
  assert.ok(!played.equals(Town));
  const caption = await text(page, 'Caption');

  const png = fs.readFileSync(path.join(Root, 'assets/readme/window.png'));
  const changed = (offset, value) => {
    const b = Buffer.from(Town);
    b.writeInt16LE(value, offset);
    return b;
  };
  const files = [
    ['notes.txt', Buffer.from('Remember to buy milk and bread.\n\n'), 'it is 33 bytes long, and a city is 27,560.'],
    ['empty.bin', Buffer.alloc(0), 'it is empty, and a city is 27,560 bytes.'],
    ['seven.bin', Town.subarray(0, 7), 'it is 7 bytes long, and a city is 27,560.'],
    ['window.png', png, `its season is ${png.readInt16LE(4)}, and a season is 1 to 4.`],
    ['cut.bin', Town.subarray(0, 20000), 'it is 20,000 bytes long, and a city is 27,560.'],
    ['k777.bin', changed(10 + 38 * (25 * 2 + 3), 777),
      'the tile in column 3, row 4 is of kind 777, which the game never makes.'],
    ['s0.bin', changed(4, 0), 'its season is 0, and a season is 1 to 4.'],
    ['m13.bin', changed(8, 13), 'its month is 13, and a month is 1 to 12.'],
    ['Städte 町.txt', Buffer.from('x'), 'it is 1 byte long, and a city is 27,560.'],
  ];
  for (const [name, bytes, why] of files) {
    assert.equal(await chooseImport(page, bytes, name), null, `${name}: no question`);
    assert.equal(await text(page, 'notice'), `${name} is not a Verdlow city: ${why}`);
    assert.ok((await exportCity(page)).equals(played), name);
    assert.ok((await stored(page)).equals(Town), name);
    assert.equal(await text(page, 'Caption'), caption, name);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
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
  const [col, row] = freeCells(Town).reverse().find(([c, r]) => [-1, 0, 1].every((dc) => [-1, 0, 1].every((dr) =>
    c + dc >= 0 && c + dc < 29 && r + dr >= 0 && r + dr < 25 && kindAt(Town, c + dc, r + dr) === 100)));
  const withKind = (kind) => {
    const b = Buffer.from(Town);
    b.writeInt16LE(kind, 10 + 38 * (25 * col + row));
    return b;
  };
  const files = [
    ['lone.bin', 200, `the cell in column ${col + 1}, row ${row + 1} is part of a building that is not there.`],
    ['broken.bin', 21, `the building in column ${col + 1}, row ${row + 1} lacks its part in column ${col + 2}, row ${row + 1}.`],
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

test('a city comes in only after a yes to the question that names both', async () => {
  const page = await openPage();
  const fresh = await exportCity(page);
  const question = await chooseImport(page, Town, 'town_june.bin', false);
  assert.equal(question,
    'Replace the city in play ($1,000,000, JAN 1900) with town_june.bin ($250,000, JUNE 1923)?');
  assert.ok((await exportCity(page)).equals(fresh));
  assert.ok((await stored(page)).equals(fresh));
  assert.equal(await text(page, 'Caption'), 'Verdlow - $1000000  JAN  1900');

  assert.equal(await chooseImport(page, Town, 'town_june.bin', true), question);
  assert.equal(await text(page, 'notice'), 'Imported town_june.bin.');
  assert.ok((await exportCity(page)).equals(Town));
  assert.ok((await stored(page)).equals(Town));

  // What follows a city's bytes is not read; a name of any script is kept.
  const longer = Buffer.concat([withMonth(Town, 6, 1930), Buffer.alloc(5000, 0xff)]);
  assert.equal(await chooseImport(page, longer, 'Städte 町.bin', true),
    'Replace the city in play ($250,000, JUNE 1923) with Städte 町.bin ($250,000, JUNE 1930)?');
  assert.ok((await stored(page)).equals(longer.subarray(0, SaveFileSize)));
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
  for (const [how, kept] of [['shown', false], ['hidden', true], ['frozen', true]]) {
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

test('one tab per city: a second tab waits, or takes the city over', async () => {
  const first = await openPage();
  await chooseTool(first, 0);
  await click(first, 3, 3);
  const waiting = (page) => page.isVisible('#waiting');

  // The second tab waits without starting; asked, the first saves and stops.
  const second = await openTab(first.context(), { waitForStart: false });
  await second.waitForSelector('#waiting');
  assert.equal(await text(second, 'Caption'), '');
  assert.equal(kindAt(await stored(first), 3, 3), 100);
  await second.click('#takeOver');
  await started(second);
  assert.equal(await first.isVisible('#elsewhere'), true);
  assert.equal(await first.isVisible('#pbSCREEN'), false);
  assert.equal(kindAt(await stored(second), 3, 3), 0);
  assert.equal(kindAt(await exportCity(second), 3, 3), 0);
  assert.equal(await waiting(second), false);

  // The stopped tab no longer saves; the playing one does as it closes, and
  // a tab that waited plays its city.
  await click(second, 5, 5);
  const third = await openTab(first.context(), { waitForStart: false });
  await third.waitForSelector('#waiting');
  await first.close({ runBeforeUnload: true });
  assert.equal(kindAt(await stored(second), 5, 5), 100);
  assert.equal(await waiting(third), true);
  await second.close({ runBeforeUnload: true });
  await started(third);
  assert.equal(kindAt(await exportCity(third), 5, 5), 0);
  assert.deepEqual([...first.errors, ...second.errors, ...third.errors], []);
  await third.context().close();

  // Without Web Locks, tabs play as they always did.
  const old = await openPage(() => { delete Navigator.prototype.locks; });
  const beside = await openTab(old.context());
  assert.equal(await waiting(beside), false);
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

// A storage already full as the page opens (other pages of the site filled
// it): the save at start-up fails and says so at once, before anything is
// built; the saves after it (an import, the year turn) say nothing more.
test('a storage already full is said at start-up, once, and play goes on', async () => {
  const page = await openPage(fillStorage);
  assert.equal(await page.isVisible('#notice'), true);
  assert.match(await text(page, 'notice'), /^This browser will not keep your city .*File → Export city…/);
  assert.equal(await stored(page), null);
  await page.mouse.click(5, 5);
  assert.equal(await page.isVisible('#notice'), false);
  await importCity(page, withMonth(Town, 12));
  await page.clock.runFor(5050);  // the year turn, which saves
  assert.match(await text(page, 'Caption'), /  JAN 1924 /);
  assert.doesNotMatch(await text(page, 'notice'), /will not keep/);
  assert.equal(await stored(page), null);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A browser that blocks site data refuses the storage and the Web Locks
// (and Firefox the tabs' channel too): the game plays all the same and says
// in one sentence that this browser will not keep the city. Chromium's own
// setting (the profile's cookies blocked), and each refusal alone.
test('site data blocked: the game plays, and says that the city will not be kept', async () => {
  const denied = 'new DOMException("The request was denied.", "SecurityError")';
  const refusals = [
    { what: 'Web Locks reject', kept: true, init: `LockManager.prototype.request = () => Promise.reject(${denied});` },
    { what: 'Web Locks throw', kept: true, init: `LockManager.prototype.request = () => { throw ${denied}; };` },
    { what: 'the channel throws', kept: true, init: `window.BroadcastChannel = function () { throw ${denied}; };` },
    { what: 'storage throws', kept: false,
      init: `Object.defineProperty(window, 'localStorage', { get() { throw ${denied}; } });` },
  ];
  const playsAndSays = async (page, what, kept) => {
    assert.equal(await page.isVisible('#notice'), !kept, what);
    if (!kept) assert.match(await text(page, 'notice'), /^This browser will not keep your city .*File → Export city…/, what);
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
  const profile = blockedProfile();
  const context = await launch(profile);
  try {
    await context.clock.install({ time: 0 });
    await context.clock.pauseAt(1000);
    await playsAndSays(await openTab(context), 'cookies blocked', false);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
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
    { what: 'map, right, released over a palette button', button: 'right', from: 'cell', to: 'button14', kind: 100, paid: -4321 },
    { what: 'map, right, released beside the window', button: 'right', from: 'cell', to: 'besideWindow', kind: 100, paid: -4321 },
    { what: 'palette button, released over the map', from: 'button14', to: 'cell', kind: 100, paid: 0 },
    { what: 'palette button, released over another', from: 'button14', to: 'button20', kind: 100, paid: 0 },
    { what: 'palette button, released off the page', from: 'button14', to: 'offPage', kind: 100, paid: 0 },
    { what: 'palette button, right, released over the map', button: 'right', from: 'button14', to: 'cell', kind: 14, paid: 0 },
    { what: 'label, released over the map', from: 'label', to: 'cell', kind: 100, paid: 0 },
    { what: 'File title, released over the map', from: 'fileTitle', to: 'cell', kind: 100, paid: 0 },
    { what: 'Exit in the open menu, released over the map', from: 'exit', to: 'cell', kind: 100, paid: 0 },
  ];
  // The buttons drawn with the chosen tool's black edge.
  const bordered = () => page.evaluate(() => [...document.querySelectorAll('canvas.selector')].filter((c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let y = 0; y < c.height; ++y) {
      for (let x = 0; x < c.width; ++x) {
        const edge = x === 0 || y === 0 || x === c.width - 1 || y === c.height - 1;
        const i = (y * c.width + x) * 4;
        if (edge && d[i] + d[i + 1] + d[i + 2] !== 0) return false;
      }
    }
    return true;
  }).map((c) => c.id));
  for (const p of presses) {
    const button = p.button || 'left';
    const before = city(button === 'right');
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
      // The press ended: the cursor over a free cell is dark green, not bright.
      await hover(page, 8, 8);
      await frame(page);
      assert.deepEqual(pixel(await canvasPixels(page), 13 * 9, 8 * 13 + 6), [0, 128, 0], p.what);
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
  await importCity(page, Town);  // June: birds come
  // Just after a month turns, so that none turns while frames are counted.
  const caption = await text(page, 'Caption');
  while (await text(page, 'Caption') === caption) await page.clock.runFor(50);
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

// Touches through the DevTools protocol, as a touch screen sends them: every
// finger down, as [x, y] page points; none for the last lift.
function touchScreen(page) {
  const cdp = page.context().newCDPSession(page);
  return async (type, ...points) => (await cdp).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}
const at = async (page, col, row) => {
  const p = await cell(page, col, row);
  return [p.x, p.y];
};

async function tapCell(page, touch, col, row) {
  await touch('touchStart', await at(page, col, row));
  await touch('touchEnd');
}
const centreOf = (box) => [box.x + box.width / 2, box.y + box.height / 2];

// Two fingers on either side of centre, aslant as a hand pinches (headless
// chromium zoomed no page for fingers level with each other), from `from`
// page pixels away from it on each axis to `to`.
async function pinchAt(touch, [x, y], from, to, steps = 8) {
  const fingers = (d) => [[x - d, y - d], [x + d, y + d]];
  await touch('touchStart', ...fingers(from));
  for (let i = 1; i <= steps; ++i) await touch('touchMove', ...fingers(from + (to - from) * i / steps));
  await touch('touchEnd');
}
// Two fingers 60 page pixels apart moved together by [dx, dy].
async function panBy(touch, [x, y], [dx, dy], steps = 8) {
  const fingers = (f) => [[x - 30 + dx * f, y + dy * f], [x + 30 + dx * f, y + dy * f]];
  await touch('touchStart', ...fingers(0));
  for (let i = 1; i <= steps; ++i) await touch('touchMove', ...fingers(i / steps));
  await touch('touchEnd');
}

// A phone held upright: 390 x 844 page pixels at 3 device pixels each, touch only.
const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('the window fits every screen: whole steps where they fill it, never scrolled', async () => {
  const page = await openPage();
  const cdp = await page.context().newCDPSession(page);
  // Device pixels per game pixel: a whole step, or null for the largest fit,
  // where each canvas holds its picture at the next step up.
  const cases = [
    [360, 640, 3, null], [390, 844, 3, 2], [844, 390, 3, 2], [820, 1180, 2, null],
    [1366, 768, 1, null], [1920, 1080, 1, 2], [800, 600, 1, 1], [320, 480, 2, 1],
  ];
  for (const [width, height, ratio, step] of cases) {
    const what = `${width} x ${height} at ${ratio}`;
    const before = await page.evaluate(() => document.getElementById('window').style.transform);
    await cdp.send('Emulation.setDeviceMetricsOverride',
      { width, height, deviceScaleFactor: ratio, mobile: ratio > 1 });
    // Every case here asks for a new scale or place; without the wait the old
    // one could pass for it.
    await page.waitForFunction(([w, r, old]) => innerWidth === w && devicePixelRatio === r &&
      document.getElementById('window').style.transform !== old, [width, ratio, before], { timeout: 10000 })
      .catch(() => assert.fail(`${what}: the page did not fit itself again`));
    const got = await page.evaluate(() => {
      const page = document.documentElement;
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      return { window: box('window'), line: box('toolLine'), tool: document.getElementById('toolLine').textContent,
        scrolls: page.scrollWidth > page.clientWidth || page.scrollHeight > page.clientHeight,
        canvas: document.getElementById('pbSCREEN').width };
    });
    const { window: win, line } = got;
    assert.ok(win.left >= 0 && win.top >= 0 && win.right <= width + 0.01 && line.bottom <= height + 0.01,
      `${what}: window ${JSON.stringify(win)}, tool line ${JSON.stringify(line)}`);
    assert.ok(line.top >= win.bottom - 0.01 && got.tool !== '', `${what}: tool line under the window`);
    assert.equal(got.scrolls, false, `${what}: scrolls`);
    assert.ok(Math.max(win.width / width, win.height / height) >= 0.75, `${what}: fills ${win.width} x ${win.height}`);
    const shown = win.width * ratio / 547;  // the window is 545 pixels wide and its border 1
    if (step) {
      assert.ok(Math.abs(shown - step) < 1e-3, `${what}: ${shown} device pixels per game pixel`);
      assert.equal(got.canvas, 377, what);
    } else {
      assert.ok(Math.abs(shown - Math.round(shown)) > 1e-3, `${what}: ${shown}`);
      assert.equal(got.canvas, 377 * Math.ceil(shown), what);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Whole steps make every game pixel an n x n block of device pixels, on the
// zoomed map too, wherever the fingers left it and whatever the window's own
// scale.
test('at whole steps the map on screen is its canvas scaled by the step, fitted or zoomed', async () => {
  const cases = [
    { viewport: { width: 1200, height: 1000 }, deviceScaleFactor: 1, step: 2 },
    { ...Phone, step: 2 },
    // Spread from 20 to 120 page pixels: 6 times the fitted 2, then moved.
    { ...Phone, step: 12, pinch: { spread: [10, 60], by: [17.2, -9.1] } },
    // A window between whole steps (1.97 device pixels per game pixel):
    // 6 times that is 11.8, shown at 11.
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
        if (shot.rgba[a] !== canvas[b] || shot.rgba[a + 1] !== canvas[b + 1] || shot.rgba[a + 2] !== canvas[b + 2]) ++differ;
      }
    }
    assert.equal(differ, 0, `${what}: ${differ} device pixels differ`);
    await page.context().close();
  }
});

test('touch: a tap shows a cell, a tap on it again builds, a drag paints, a held finger only looks', async () => {
  const page = await openPage(null, Phone);
  const touch = touchScreen(page);
  const tap = (col, row) => tapCell(page, touch, col, row);
  await page.tap('#Selector0');
  // From the first touch until the first build the tool line says how to build.
  const hint = 'Tap a cell to see it, tap it again to build';
  assert.equal(await text(page, 'toolLine'), hint);
  await tap(3, 3);
  assert.equal(await text(page, 'lblZNum'), 'Open Space');
  assert.equal(await text(page, 'lblLV'), '$100');
  assert.equal(await text(page, 'toolLine'), hint);
  await tap(3, 3);
  assert.equal(await text(page, 'toolLine'), 'Small residential zone, $90,000');
  // A tap on another cell moves the look there; only the next one builds.
  await tap(5, 3);
  await tap(6, 3);
  await tap(6, 3);
  // A touch elsewhere (here another tool) ends the look.
  await tap(8, 3);
  await page.tap('#Selector1');
  await tap(8, 3);
  let city = await exportCity(page);
  assert.deepEqual([3, 5, 6, 8].map((col) => kindAt(city, col, 3)), [0, 100, 0, 100]);
  assert.equal(header(city).money, 1000000 - 2 * 90000);

  // A road painted by a finger: once the finger is past its first moments,
  // as it goes, and from where it touched.
  await page.tap('#Selector10');
  assert.equal(await text(page, 'toolLine'), 'Road: T-junction, $2,000');
  for (const row of [10, 12]) {
    await touch('touchStart', await at(page, 1, row));
    if (row === 12) await page.clock.runFor(200);
    for (const col of [2, 3, 4]) await touch('touchMove', await at(page, col, row));
    await touch('touchEnd');
  }
  city = await exportCity(page);
  for (const row of [10, 12]) {
    assert.deepEqual([1, 2, 3, 4, 5].map((c) => kindAt(city, c, row)), [10, 10, 10, 10, 100], `row ${row}`);
  }
  const painted = header(city).money;
  assert.equal(painted, 1000000 - 2 * 90000 - 8 * 2000);

  // A finger held still only looks, on a building or on the cell shown; one
  // held, then dragged, looks along its way. What a hold looked at last is
  // the cell shown, for a tap to build.
  const hold = async (col, row, along = []) => {
    await touch('touchStart', await at(page, col, row));
    await page.clock.runFor(600);
    for (const c of along) await touch('touchMove', await at(page, c, row));
    await touch('touchEnd');
  };
  await hold(3, 3);
  await hold(12, 3);
  await hold(12, 3);
  await hold(1, 16, [2, 3, 4]);
  assert.equal(await text(page, 'lblZNum'), 'Open Space');
  city = await exportCity(page);
  assert.deepEqual([kindAt(city, 3, 3), kindAt(city, 12, 3)], [0, 100]);
  assert.deepEqual([1, 2, 3, 4].map((c) => kindAt(city, c, 16)), [100, 100, 100, 100]);
  assert.equal(header(city).money, painted);
  await tap(4, 16);
  assert.equal(kindAt(await exportCity(page), 4, 16), 10);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Bulldoze mode on the tool line: the two taps that build clear instead, as
// the right button does; nothing else clears.
test('touch: Bulldoze mode clears the cell shown at the next tap, and choosing a tool ends it', async () => {
  const page = await openPage(null, Phone);
  const touch = touchScreen(page);
  const tap = (col, row) => tapCell(page, touch, col, row);
  const mode = () => page.getAttribute('#bulldoze', 'aria-pressed');
  await page.tap('#Selector10');
  for (const col of [3, 4]) {
    await tap(col, 3);
    await tap(col, 3);
  }
  const built = await exportCity(page);
  assert.deepEqual([kindAt(built, 3, 3), kindAt(built, 4, 3)], [10, 10]);
  assert.deepEqual(await page.evaluate(() => document.getElementById('bulldoze').tagName), 'BUTTON');
  await page.getByRole('button', { name: 'Bulldoze', pressed: false }).tap();
  assert.equal(await mode(), 'true');
  assert.match(await text(page, 'toolLine'), /clear/);

  // The first tap shows; a tap on the cell shown clears it, for its land value.
  await tap(3, 3);
  assert.equal(kindAt(await exportCity(page), 3, 3), 10);
  await tap(3, 3);
  // A tap, a hold and a drag only look.
  await tap(4, 3);
  await touch('touchStart', await at(page, 4, 3));
  await page.clock.runFor(600);
  await touch('touchEnd');
  await touch('touchStart', await at(page, 4, 3));
  for (const col of [5, 6, 7]) await touch('touchMove', await at(page, col, 3));
  await touch('touchEnd');
  let city = await exportCity(page);
  assert.deepEqual([3, 4, 5, 6, 7].map((c) => kindAt(city, c, 3)), [100, 10, 100, 100, 100]);
  const landValue = built.readInt32LE(10 + 38 * (25 * 3 + 3) + 4);
  assert.equal(header(city).money, header(built).money + landValue);

  // Choosing a tool ends the mode: two taps build again.
  await page.tap('#Selector10');
  assert.equal(await mode(), 'false');
  assert.equal(await text(page, 'toolLine'), 'Road: T-junction, $2,000');
  await tap(3, 3);
  await tap(3, 3);
  assert.equal(kindAt(await exportCity(page), 3, 3), 10);
  // The button turns it off as well as on.
  await page.tap('#bulldoze');
  await page.tap('#bulldoze');
  assert.equal(await mode(), 'false');
  // A tool chosen from a keyboard (a tablet's) ends the mode too.
  await page.tap('#bulldoze');
  await page.focus('#Selector14');
  await page.keyboard.press('Enter');
  assert.equal(await mode(), 'false');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Two fingers on the map zoom it inside its frame up to cells a fingertip
// covers, and pan it; the rest of the window stays as it was, and the page
// itself never zooms under them. One finger plays on the zoomed map as on the
// fitted one, on the cell under it.
test('two fingers zoom and pan the map in its frame, and a tap lands on the cell under the finger', async () => {
  const page = await openPage(null, Phone);
  const touch = touchScreen(page);
  const tap = (col, row) => tapCell(page, touch, col, row);
  const boxOf = (selector) => page.locator(selector).boundingBox();
  // What must keep its place and size: the window, its frame for the map,
  // the palette, the Status panel and the tool bar.
  const others = () => Promise.all(['#window', '#pbSCREENFrame', '#Selector0', '#Selector36', '#lblZone',
    '#lblINCOME2', '#toolBar', '#bulldoze'].map(boxOf));
  const pageScale = () => page.evaluate(() => visualViewport.scale);
  await page.tap('#Selector10');
  const place = await boxOf('#pbSCREEN');
  const fixed = await others();
  const cellPx = async () => (await boxOf('#pbSCREEN')).width / 29;
  assert.ok(await cellPx() < 10);

  // Spread far: the largest zoom, a cell a fingertip wide or more.
  await pinchAt(touch, centreOf(place), 10, 100);
  const largest = await cellPx();
  assert.ok(largest >= 44 && largest <= 64, `a cell ${largest} page pixels wide`);
  assert.equal(await pageScale(), 1);
  assert.deepEqual(await others(), fixed);
  for (const b of fixed) assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= 390 && b.y + b.height <= 844);

  // Taps just inside a cell's corners, a sixth of a game pixel from its
  // edges (two device pixels), build on that cell and no other.
  const cornerTap = async (col, row, corner) => {
    const inside = corner ? 13 - 1 / 6 : 1 / 6;
    const p = await mapPoint(page, col * 13 + inside, row * 13 + inside);
    for (let i = 0; i < 2; ++i) {
      await touch('touchStart', [p.x, p.y]);
      await touch('touchEnd');
    }
  };
  await cornerTap(14, 12, false);
  await cornerTap(15, 13, true);
  let city = await exportCity(page);
  const around = (col, row) => [[0, 0], [-1, 0], [1, 0], [0, -1], [0, 1]].map(([c, r]) => kindAt(city, col + c, row + r));
  assert.deepEqual(around(14, 12), [10, 100, 100, 100, 100]);
  assert.deepEqual(around(15, 13), [10, 100, 100, 100, 100]);

  // Two fingers together pan the zoomed map by as much as they move, and
  // never past its edge; one finger still plays where it lands.
  let before = await boxOf('#pbSCREEN');
  await panBy(touch, centreOf(place), [40, -25]);
  let after = await boxOf('#pbSCREEN');
  assert.ok(Math.abs(after.x - before.x - 40) < 0.5 && Math.abs(after.y - before.y + 25) < 0.5,
    `moved by ${after.x - before.x}, ${after.y - before.y}`);
  assert.equal(after.width, before.width);
  await tap(13, 13);
  await tap(13, 13);
  assert.equal(kindAt(await exportCity(page), 13, 13), 10);
  for (let i = 0; i < 6; ++i) await panBy(touch, [place.x + 40, place.y + 30], [200, 200]);
  after = await boxOf('#pbSCREEN');
  assert.deepEqual([after.x, after.y], [place.x, place.y]);
  for (let i = 0; i < 9; ++i) await panBy(touch, [place.x + place.width - 40, place.y + place.height - 10], [-200, -200]);
  after = await boxOf('#pbSCREEN');
  assert.ok(Math.abs(after.x + after.width - place.x - place.width) < 0.5, 'the right edge at the frame\'s');
  assert.ok(Math.abs(after.y + after.height - place.y - place.height) < 0.5, 'the bottom edge at the frame\'s');
  assert.equal(await pageScale(), 1);

  // Pinched back, the map is fitted again, and taps land as before.
  await pinchAt(touch, centreOf(place), 100, 10);
  assert.deepEqual(await boxOf('#pbSCREEN'), place);
  await tap(3, 3);
  await tap(3, 3);
  city = await exportCity(page);
  assert.equal(kindAt(city, 3, 3), 10);
  assert.equal(header(city).money, 1000000 - 4 * 2000);
  assert.deepEqual(await others(), fixed);

  // Between whole steps the map is drawn a step larger and shrunk smoothly:
  // from 2 device pixels per game pixel, 2.8 is drawn at 3.
  await pinchAt(touch, centreOf(place), 20, 28);
  assert.deepEqual(await page.evaluate(() => {
    const c = document.getElementById('pbSCREEN');
    return [c.width, getComputedStyle(c).imageRendering];
  }), [377 * 3, 'auto']);

  // Anywhere else two fingers still zoom the page, as the browser does.
  const status = await boxOf('#lblLV');
  await pinchAt(touch, centreOf(status), 10, 60);
  assert.ok(await pageScale() > 1, 'the page zooms beside the map');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('two fingers never spend, and a swipe from the left edge stays on the page', async () => {
  const page = await openPage(null, Phone);
  // A page to go back to.
  await page.goto(session.server.url + '?again');
  await started(page);
  const touch = touchScreen(page);
  await page.tap('#Selector10');
  const before = await exportCity(page);
  // A finger drags across two cells; a second lands before the drag is bought,
  // and both move on.
  await touch('touchStart', await at(page, 1, 5));
  await touch('touchMove', await at(page, 2, 5));
  await touch('touchMove', await at(page, 3, 5));
  await touch('touchStart', await at(page, 3, 5), await at(page, 6, 8));
  await touch('touchMove', await at(page, 4, 5), await at(page, 8, 8));
  await touch('touchMove', await at(page, 5, 5), await at(page, 8, 9));
  await touch('touchEnd');
  // Two fingers panning together, then one left to lift last.
  await touch('touchStart', await at(page, 2, 12), await at(page, 5, 12));
  for (const row of [13, 14, 15]) await touch('touchMove', await at(page, 2, row), await at(page, 5, row));
  await touch('touchEnd', await at(page, 2, 15));
  await touch('touchEnd');
  // A pinch out and back in, as the browser makes one.
  const cdp = await page.context().newCDPSession(page);
  const centre = await at(page, 14, 12);
  for (const scaleFactor of [2, 0.5]) {
    await cdp.send('Input.synthesizePinchGesture',
      { x: centre[0], y: centre[1], scaleFactor, gestureSourceType: 'touch' });
  }
  // A swipe from the left edge to the right, across the map.
  const y = (await at(page, 0, 12))[1];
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
    return [root.overscrollBehaviorX, root.overscrollBehaviorY,
      getComputedStyle(document.getElementById('pbSCREENFrame')).touchAction];
  });
  assert.deepEqual(looks, ['none', 'none', 'none']);

  // One finger still builds.
  await touch('touchStart', await at(page, 10, 10));
  await touch('touchEnd');
  await touch('touchStart', await at(page, 10, 10));
  await touch('touchEnd');
  const city = await exportCity(page);
  assert.equal(kindAt(city, 10, 10), 10);
  assert.equal(header(city).money, header(before).money - 2000);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the File menu from the keyboard', async () => {
  const page = await openPage();
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  const cases = [
    [['Alt+f'], 'mnuNew'],
    [['ArrowDown'], 'mnuImport'],
    [['ArrowUp', 'ArrowUp'], 'mnuExit'],
    [['ArrowDown'], 'mnuNew'],
    [['End'], 'mnuExit'],
    [['Home', 'ArrowDown', 'ArrowDown'], 'mnuExport'],
    // Back to the map, which had the focus.
    [['Escape'], 'pbSCREEN'],
  ];
  for (const [keys, want] of cases) {
    for (const key of keys) await page.keyboard.press(key);
    assert.equal(await focused(), want, keys.join(' '));
  }
  assert.equal(await page.isVisible('#fileMenu'), false);
  // Focus goes back where it was: here, to the menu's title.
  await page.click('#mnuFile');
  await page.keyboard.press('Escape');
  assert.deepEqual([await page.isVisible('#fileMenu'), await focused()], [false, 'mnuFile']);
  // Enter runs the focused item; the mnemonics still do.
  for (const keys of [['End', 'ArrowUp', 'Enter'], ['p']]) {
    await page.keyboard.press('Alt+f');
    const [download] = await Promise.all([page.waitForEvent('download'),
      (async () => { for (const key of keys) await page.keyboard.press(key); })()]);
    assert.equal(download.suggestedFilename(), 'save.bin', keys.join(' '));
    assert.equal(await page.isVisible('#fileMenu'), false);
  }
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
    const rows = await page.evaluate(() => [...document.getElementById('fileMenu').children].map((el) => {
      const r = el.getBoundingClientRect();
      return { id: el.id || el.className, top: r.top, bottom: r.bottom, left: r.left, right: r.right };
    }));
    assert.deepEqual(rows.map((r) => r.id), ['mnuNew', 'mnuImport', 'mnuExport', 'menu-line', 'mnuExit'], what);
    for (const r of rows) {
      if (r.id !== 'menu-line') assert.ok(r.bottom - r.top >= 44, `${what}: ${r.id} ${r.bottom - r.top} tall`);
      assert.ok(r.left >= 0 && r.top >= 0 && r.right <= options.viewport.width && r.bottom <= options.viewport.height,
        `${what}: ${r.id} on screen`);
    }
    const [line, exit] = rows.slice(3);
    assert.ok(line.top - rows[2].bottom >= 6 && exit.top - line.bottom >= 6, `${what}: Exit apart`);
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
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  }, Phone);
  const shown = () => page.isVisible('#notice');
  // Start-up's save, which the storage refuses, brings the first.
  assert.match(await text(page, 'notice'), /will not keep your city/);
  assert.equal(await shown(), true);
  const status = centreOf(await page.locator('#lblLV').boundingBox());
  const actions = [
    ['a mouse press', async () => { await page.mouse.move(...status); await page.mouse.down(); await page.mouse.up(); }],
    ['a tap', () => page.tap('#lblLV')],
    ['a key', () => page.keyboard.press('x')],
    ['a command with no press', () => Promise.all([page.waitForEvent('download'),
      page.evaluate(() => document.getElementById('mnuExport').click())])],
    ['10 seconds', async () => {
      await page.clock.runFor(9900);
      assert.equal(await shown(), true, 'still there at 9.9 s');
      await page.clock.runFor(100);
    }],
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

// A profile kept on disk, as an installed app has; the worker is the page's own.
test('installable, and a reload with no network plays', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-profile-'));
  const own = await serve();
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(own.url);
    await started(page);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    own.close();
    await context.setOffline(true);
    await page.reload();
    await started(page);
    await page.waitForFunction(() => performance.getEntriesByName('verdlow-first-frame').length > 0);
    assert.match(await text(page, 'Caption'), /^Verdlow - \$1000000/);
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
      execFileSync(process.execPath, [path.join(Root, 'web/pack.js'), path.join(Root, 'assets/AppIcon.xpm'),
        path.join(Root, 'web'), dir]);
      const name = /'verdlow-([0-9a-f]{16})'/.exec(read('sw.js'))[1];
      const module = new WebAssembly.Module(fs.readFileSync(path.join(dir, 'verdlow.wasm')));
      const carried = ['index.html', 'bridge.js', 'verdlow.js'].map((file) => read(file).match(/verdlow-build:[0-9a-f]{16}/g));
      carried.push(WebAssembly.Module.customSections(module, 'verdlow-build').map((b) => Buffer.from(b).toString()));
      assert.deepEqual(carried, Array(4).fill([`verdlow-build:${name}`]));
      return name;
    };
    const first = cacheName();
    assert.equal(cacheName(), first);
    const kept = Object.keys(JSON.parse(/const Files = (\{[^}]*\});/.exec(read('sw.js'))[1]));
    const scripts = fs.readdirSync(dir).filter((file) => file.endsWith('.js') && file !== 'sw.js');
    for (const file of ['startup.js', 'bridge.js', 'verdlow.js', 'tablock.js']) assert.ok(scripts.includes(file), file);
    for (const file of scripts) assert.ok(kept.includes(file), `the worker keeps ${file}`);
    let last = first;
    for (const file of ['style.css', 'window.js']) {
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
  assert.ok(fs.existsSync(path.join(NextDir, 'sw.js')),
    `no second build in ${NextDir}: cmake --build build/wasm --target verdlow_web_next_app`);
  const buildIn = (dir) => /verdlow-build:[0-9a-f]{16}/.exec(fs.readFileSync(path.join(dir, 'verdlow.js'), 'utf8'))[0];
  const [last, next] = [buildIn(WebDir), buildIn(NextDir)];
  assert.notEqual(last, next);
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-site-'));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'verdlow-profile-'));
  for (const name of fs.readdirSync(WebDir)) fs.copyFileSync(path.join(WebDir, name), path.join(site, name));
  const own = await serve(site);
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || await context.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
    await page.goto(own.url);
    await started(page);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null);
    await chooseTool(page, 0);
    await click(page, 3, 3);
    // A load, and the worker's update after it, whether it installed or
    // failed: the build that plays, or 'updating' when the page says a new
    // version is being installed.
    const load = async () => {
      await page.reload();
      await page.waitForFunction(() => document.getElementById('Caption').textContent !== '' ||
        !document.getElementById('updating').hidden, null, { timeout: 15000 });
      await page.evaluate(async () => {
        const worker = await navigator.serviceWorker.getRegistration();
        await worker.update().catch(() => {});
        while (worker.installing || worker.waiting) await new Promise((resolve) => setTimeout(resolve, 20));
      });
      return page.evaluate(() => (document.getElementById('updating').hidden
        ? document.querySelector('meta[name="verdlow-build"]').content : 'updating'));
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
      assert.equal((await text(halfway, 'updating')).trim(), 'A new version is being installed: reload in a moment.', what);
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
