// The page played in three engines (chromium, Firefox ESR, WebKitGTK), each
// through its own automation: every scenario below runs once per engine, the
// engines side by side. Only what all three automations can do is used here,
// besides touch where the automation has it; what needs the DevTools protocol
// (a killed renderer, installability) stays in page.test.js. The page's clock is the harness's (page_harness.js): no
// timer fires unless a scenario lets time pass.
//   VERDLOW_ENGINES=firefox,webkit node --test tests/web/engines.test.js
'use strict';

const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Root, SaveFileSize, canvasPixels } = require('./helpers');
const { Engines, serveGame } = require('./engines');
const { decodePng } = require('./png');
const { axeViolations } = require('./axe');

const Snapshot = process.env.VERDLOW_SNAPSHOT || path.join(Root, 'build/check/snapshot');
// A scenario takes under a minute even on a loaded machine; one whose
// automation stopped answering fails at this, not at the run's own limit.
const ScenarioTimeout = 180000;
const Chosen = (process.env.VERDLOW_ENGINES || Object.keys(Engines).join(',')).split(',');

// ---- The save file ------------------------------------------------------------

const { DamagedKey, Town, header, kindAt, freeCells, withMonth, stored, fillStorage } = require('./pages');
const NewCity = { money: 1000000, season: 1, year: 1900, month: 1 };

// ---- The page, through the driver ----------------------------------------------

const text = (tab, id) => tab.evaluate((id) => document.getElementById(id).textContent, id);
const visible = (tab, id) => tab.evaluate((id) => {
  const e = document.getElementById(id);
  return !e.closest('[hidden]') && e.getClientRects().length > 0;
}, id);
const started = (tab) => tab.waitFor(() => document.getElementById('Caption').textContent !== '',
  null, { what: 'the game to start' });

// A fresh profile with the page started, on the harness's clock unless
// asked for the browser's own.
async function openPage(s, size, { clock = true } = {}) {
  const profile = await s.browser.newProfile(size);
  const tab = await profile.newTab(s.server.url + (clock ? '?clock' : ''));
  await started(tab);
  return tab;
}

// The page point over map pixel (x, y), or over the centre of cell (col, row).
async function mapPoint(tab, x, y) {
  const box = await tab.box('#pbSCREEN');
  return { x: box.x + x * (box.width / 377), y: box.y + y * (box.height / 325) };
}
async function hover(tab, col, row) {
  const p = await mapPoint(tab, col * 13 + 6, row * 13 + 6);
  await tab.move(p.x, p.y);
}
async function clickCell(tab, col, row, button = 'left') {
  await hover(tab, col, row);
  await tab.down(button);
  await tab.up(button);
}
async function hoverOver(tab, selector) {
  const p = await tab.centre(selector);
  await tab.move(p.x, p.y);
}
const chooseTool = (tab, i) => tab.click(`#Selector${i}`);
const frame = (tab) => tab.runFor(50);

async function menu(tab, id) {
  await tab.click('#mnuFile');
  await tab.waitFor(() => !document.getElementById('fileMenu').hidden, null, { what: 'the File menu' });
  await tab.click(`#${id}`);
}
async function exportCity(tab) {
  const file = await tab.download(() => menu(tab, 'mnuExport'));
  assert.equal(file.name, 'save.bin');
  return file.bytes;
}

// Chooses a file for Import and answers its question, if one is asked.
// Returns the question, or null when the file was refused. A yes ends with
// the notice of the import.
async function chooseImport(tab, bytes, name = 'city.bin', answer = true) {
  await tab.evaluate(() => { document.getElementById('notice').textContent = ''; });
  tab.answer = answer;
  const asked = tab.dialogs.length;
  await tab.setFiles('#importFile', { name, bytes });
  // A refusal shows its sentence; an answered question ends the command.
  // (WebKit may answer a script with null while the question opens.)
  await tab.waitUntil(async () => tab.dialogs.length > asked || Boolean(await text(tab, 'notice')),
    { what: `the import of ${name}` });
  if (tab.dialogs.length === asked) return null;
  if (answer) await tab.waitUntil(async () => Boolean(await text(tab, 'notice')), { what: `the import of ${name}` });
  return tab.dialogs[asked];
}
async function importCity(tab, bytes) {
  await chooseImport(tab, bytes);
  assert.match(await text(tab, 'notice'), /^Imported/);
  await tab.evaluate(() => { document.getElementById('notice').textContent = ''; });
}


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

async function noErrors(...tabs) {
  for (const tab of tabs) assert.deepEqual(await tab.errors(), []);
}

// ---- The scenarios: each runs once in every engine ------------------------------

const Scenarios = {
  async 'start-up: the new city, its caption and title, stored at once'(s) {
    const tab = await openPage(s);
    const caption = 'Verdlow - $1000000  JAN  1900';
    assert.equal(await text(tab, 'Caption'), caption);
    assert.equal(await tab.evaluate(() => document.title), caption.replace(/ +/g, ' '));  // folded
    assert.equal(await tab.evaluate(() => document.querySelectorAll('canvas[id^=Selector]').length), 37);
    assert.deepEqual(await tab.evaluate(() => {
      const c = document.getElementById('pbSCREEN');
      return [c.width, c.height, c.getBoundingClientRect().left - document.getElementById('content').getBoundingClientRect().left];
    }), [377, 325, 10]);
    assert.deepEqual(header(await stored(tab)), NewCity);
    assert.equal(await visible(tab, 'notice'), false);
    await frame(tab);
    assert.match(await text(tab, 'Caption'), /^Verdlow - \$1000000  JAN 1900   Crime:0$/);
    assert.deepEqual(header(await exportCity(tab)), NewCity);
    await noErrors(tab);
    await tab.profile.close();
  },

  // Same code, same pixels, whatever the engine: the map after a frame, with
  // the cursor hidden and before the first bird, against the desktop's frame.
  async 'the map canvas holds the desktop frame of the same city'(s, t) {
    if (!fs.existsSync(Snapshot)) return t.skip(`no snapshot tool at ${Snapshot}`);
    const tab = await openPage(s);
    const cases = [
      { what: 'new city', save: await exportCity(tab), season: 'winter' },
      { what: 'imported town', save: withMonth(Town, 7), season: 'summer' },
    ];
    for (const c of cases) {
      if (c.what !== 'new city') await importCity(tab, c.save);
      await hoverOver(tab, '#lblPOP');
      await frame(tab);
      const want = desktopFrame(c.save, c.season);
      const got = await canvasPixels(tab);
      assert.equal(got.length, want.rgba.length, c.what);
      let differ = 0;
      for (let i = 0; i < got.length; i += 4) {
        if (got[i] !== want.rgba[i] || got[i + 1] !== want.rgba[i + 1] || got[i + 2] !== want.rgba[i + 2]) ++differ;
      }
      assert.equal(differ, 0, `${c.what}: ${differ} pixels differ`);
    }
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'the mouse builds, paints a road by dragging, and bulldozes with the right button'(s) {
    const tab = await openPage(s);
    await chooseTool(tab, 21);
    await hover(tab, 4, 4);
    assert.equal(await text(tab, 'lblZNum'), 'Open Space');
    assert.equal(await text(tab, 'lblLV'), '$100');
    // A 2 x 2 building: a second press on it charges nothing.
    await clickCell(tab, 4, 4);
    await clickCell(tab, 4, 4);
    await chooseTool(tab, 0);
    await clickCell(tab, 10, 2);
    await chooseTool(tab, 10);
    await hover(tab, 1, 20);
    await tab.down();
    for (const col of [2, 3, 4]) await hover(tab, col, 20);
    await tab.up();
    let city = await exportCity(tab);
    assert.equal(header(city).money, 1000000 - 300000 - 90000 - 4 * 2000);
    assert.deepEqual([kindAt(city, 4, 4), kindAt(city, 10, 2)], [21, 0]);
    assert.deepEqual([1, 2, 3, 4, 5].map((c) => kindAt(city, c, 20)), [10, 10, 10, 10, 100]);
    // Bulldozing pays back the land value; the map keeps the browser's own
    // menu away.
    if (s.engine.can.rightButton) {
      await hover(tab, 10, 2);
      const value = Number((await text(tab, 'lblLV')).slice(1));
      await clickCell(tab, 10, 2, 'right');
      city = await exportCity(tab);
      assert.equal(kindAt(city, 10, 2), 100);
      assert.equal(header(city).money, 1000000 - 300000 - 90000 - 4 * 2000 + value);
    }
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'a month passes, and the year turn books and saves the city'(s) {
    const tab = await openPage(s);
    await tab.runFor(5050);
    assert.match(await text(tab, 'Caption'), / {2}FEB 1900 /);
    await importCity(tab, withMonth(Town, 12, 1923));
    await tab.runFor(5050);
    assert.match(await text(tab, 'Caption'), / {2}JAN 1924 /);
    assert.notEqual(await text(tab, 'lblINCOME'), '-');
    const saved = header(await stored(tab));
    assert.deepEqual([saved.year, saved.month], [1924, 1]);
    await noErrors(tab);
    await tab.profile.close();
  },

  // Closing or reloading saves; hiding saves (a hidden tab may be killed
  // without a pagehide), showing again does not; Exit saves nothing.
  async 'the city is kept over a reload and when the tab is hidden, and Exit keeps the last save'(s) {
    const tab = await openPage(s);
    await importCity(tab, Town);
    const free = freeCells(Town);
    await chooseTool(tab, 33);
    await clickCell(tab, ...free[0]);
    const played = await exportCity(tab);
    assert.ok(!played.equals(Town));
    await tab.reload();
    await started(tab);
    assert.ok((await exportCity(tab)).equals(played), 'the reload kept the city');

    await clickCell(tab, ...free[1]);
    const before = await exportCity(tab);
    await tab.hide();
    assert.ok((await stored(tab)).equals(before), 'saved as it was hidden');
    await tab.show();
    await clickCell(tab, ...free[2]);
    const shown = await exportCity(tab);
    await tab.hide();
    await tab.show();
    await clickCell(tab, ...free[3]);
    assert.ok((await stored(tab)).equals(shown), 'hidden again: saved; shown again: not');

    await menu(tab, 'mnuExit');
    assert.deepEqual([await visible(tab, 'ended'), await visible(tab, 'pbSCREEN')], [true, false]);
    await tab.reload();
    await started(tab);
    assert.ok((await exportCity(tab)).equals(shown), 'Exit saved nothing');
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'Import refuses what is not a city with a sentence, and asks before it brings one in'(s) {
    const tab = await openPage(s);
    const fresh = await exportCity(tab);
    const changed = (offset, value) => {
      const b = Buffer.from(Town);
      b.writeInt16LE(value, offset);
      return b;
    };
    const refused = [
      ['notes.txt', Buffer.from('Remember to buy milk and bread.\n\n'), 'it is 33 bytes long, and a city is 27,560.'],
      ['empty.bin', Buffer.alloc(0), 'it is empty, and a city is 27,560 bytes.'],
      ['cut.bin', Town.subarray(0, 20000), 'it is 20,000 bytes long, and a city is 27,560.'],
      ['k777.bin', changed(10 + 38 * (25 * 2 + 3), 777),
        'the tile in column 3, row 4 is of kind 777, which the game never makes.'],
      ['m13.bin', changed(8, 13), 'its month is 13, and a month is 1 to 12.'],
      ['Städte 町.txt', Buffer.from('x'), 'it is 1 byte long, and a city is 27,560.'],
    ];
    for (const [name, bytes, why] of refused) {
      assert.equal(await chooseImport(tab, bytes, name), null, `${name}: no question`);
      assert.equal(await text(tab, 'notice'), `${name} is not a Verdlow city: ${why}`);
      assert.ok((await exportCity(tab)).equals(fresh), name);
      assert.ok((await stored(tab)).equals(fresh), name);
    }
    const question = 'Replace the city in play ($1,000,000, JAN 1900) with town_june.bin ($250,000, JUNE 1923)?';
    assert.equal(await chooseImport(tab, Town, 'town_june.bin', false), question);
    assert.ok((await exportCity(tab)).equals(fresh), 'a no changes nothing');
    assert.ok((await stored(tab)).equals(fresh));
    assert.equal(await chooseImport(tab, Town, 'town_june.bin', true), question);
    assert.equal(await text(tab, 'notice'), 'Imported town_june.bin.');
    assert.equal(await text(tab, 'Caption'), 'Verdlow - $250000  JUNE  1923');
    assert.ok((await stored(tab)).equals(Town));
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'Export downloads the city in play byte for byte'(s) {
    const tab = await openPage(s);
    assert.deepEqual(header(await exportCity(tab)), NewCity);
    // What follows a city's bytes is not read; the city comes out whole.
    await importCity(tab, Buffer.concat([Town, Buffer.alloc(5000, 0xff)]));
    assert.ok((await exportCity(tab)).equals(Town));
    await chooseTool(tab, 33);
    await clickCell(tab, ...freeCells(Town)[0]);
    const played = await exportCity(tab);
    assert.equal(played.length, SaveFileSize);
    assert.equal(kindAt(played, ...freeCells(Town)[0]), 33);
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'the File menu from the keyboard'(s) {
    const tab = await openPage(s);
    const focused = () => tab.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    const cases = [
      [['Alt+f'], 'mnuNew'],
      [['ArrowDown'], 'mnuImport'],
      [['ArrowUp', 'ArrowUp'], 'mnuExit'],
      [['ArrowDown'], 'mnuNew'],
      [['End'], 'mnuExit'],
      [['Home', 'ArrowDown', 'ArrowDown'], 'mnuExport'],
      [['Escape'], 'pbSCREEN'],
    ];
    for (const [keys, want] of cases) {
      for (const key of keys) await tab.press(key);
      assert.equal(await focused(), want, keys.join(' '));
    }
    assert.equal(await visible(tab, 'fileMenu'), false);
    // Enter runs the focused item; the mnemonics still do.
    for (const keys of [['End', 'ArrowUp', 'Enter'], ['p']]) {
      await tab.press('Alt+f');
      const file = await tab.download(async () => { for (const key of keys) await tab.press(key); });
      assert.equal(file.name, 'save.bin', keys.join(' '));
      assert.equal(file.bytes.length, SaveFileSize, keys.join(' '));
      assert.equal(await visible(tab, 'fileMenu'), false, keys.join(' '));
    }
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'the keyboard plays the map, chooses from the palette, and a live region says what each key did'(s) {
    const tab = await openPage(s);
    const focused = () => tab.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    const focusMap = () => tab.evaluate(() => document.getElementById('pbSCREEN').focus());
    assert.equal(await focused(), 'pbSCREEN');
    // Right, Right, Down from the map's centre: the save's column 16, row 13.
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown']) await tab.press(key);
    const cell = 'column 17, row 14';
    assert.equal(await text(tab, 'spoken'), 'Column 17, row 14: Free, Open Space, land value $100, population 0, growth 0.');
    assert.equal(await text(tab, 'lblZNum'), 'Open Space');
    await tab.press('Enter');
    assert.equal(await text(tab, 'spoken'), `Built Small residential zone at ${cell}. Funds $910,000.`);
    assert.equal(kindAt(await exportCity(tab), 16, 13), 0);
    await focusMap();
    await tab.press('Backspace');
    assert.match(await text(tab, 'spoken'), new RegExp(`^Cleared ${cell}, \\$\\d+ back\\. Funds \\$[\\d,]+\\.$`));
    const city = await exportCity(tab);
    assert.equal(kindAt(city, 16, 13), 100);
    const money = header(city).money;

    // Tab from the map reaches the palette's buttons in their order (the
    // roads first); Enter chooses one, and Shift+Tab goes back to the map.
    await focusMap();
    const stops = [];
    for (let i = 0; i < 6; ++i) {
      await tab.press('Tab');
      stops.push(await focused());
    }
    assert.deepEqual(stops, [10, 11, 20, 15, 16, 14].map((i) => `Selector${i}`));
    assert.equal(await tab.evaluate(() => document.getElementById('Selector14').getAttribute('aria-pressed')), 'false');
    await tab.press('Enter');
    assert.equal(await tab.evaluate(() => document.getElementById('Selector14').getAttribute('aria-pressed')), 'true');
    for (let i = 0; i < 6; ++i) await tab.press('Shift+Tab');
    assert.equal(await focused(), 'pbSCREEN');
    // Shift with an arrow paints the road from the cell to the next one.
    await tab.press('ArrowRight');
    for (let i = 0; i < 3; ++i) await tab.press('Shift+ArrowRight');
    const painted = await exportCity(tab);
    assert.deepEqual([16, 17, 18, 19, 20, 21].map((col) => kindAt(painted, col, 13)), [100, 14, 14, 14, 14, 100]);
    assert.equal(header(painted).money, money - 4 * 2000);
    await noErrors(tab);
    await tab.profile.close();
  },

  // As in page.test.js: device pixels per game pixel, a whole step or null
  // for the largest fit. An engine that cannot set a pixel ratio takes the
  // cases at 1.
  async 'the window fits every screen: whole steps where they fill it, never scrolled'(s) {
    const tab = await openPage(s);
    const cases = [
      [360, 640, 3, null], [390, 844, 3, 2], [844, 390, 3, 2], [820, 1180, 2, null],
      [1366, 768, 1, null], [1920, 1080, 1, 2], [800, 600, 1, 1], [320, 480, 2, 1], [640, 480, 1, null],
    ].filter(([, , ratio]) => ratio === 1 || s.engine.can.ratio);
    for (const [width, height, ratio, step] of cases) {
      const what = `${width} x ${height} at ${ratio}`;
      const before = await tab.evaluate(() => document.getElementById('window').style.transform);
      await tab.setViewport({ width, height, ratio });
      // Every case asks for a new scale or place; without the wait the old
      // one could pass for it.
      await tab.waitFor(([w, h, r, old]) => innerWidth === w && innerHeight === h && devicePixelRatio === r &&
        document.getElementById('window').style.transform !== old, [width, height, ratio, before],
      { what: `${what}: the page to fit itself again` });
      const got = await tab.evaluate(() => {
        const page = document.documentElement;
        const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        return { window: box('window'), line: box('toolLine'),
          scrolls: page.scrollWidth > page.clientWidth || page.scrollHeight > page.clientHeight,
          canvas: document.getElementById('pbSCREEN').width };
      });
      const { window: win, line } = got;
      assert.ok(win.left >= 0 && win.top >= 0 && win.right <= width + 0.01 && line.bottom <= height + 0.01,
        `${what}: window ${JSON.stringify(win)}, tool line ${JSON.stringify(line)}`);
      assert.ok(line.top >= win.bottom - 0.01, `${what}: tool line under the window`);
      assert.equal(got.scrolls, false, `${what}: scrolls`);
      assert.ok(Math.max(win.width / width, win.height / height) >= 0.75, `${what}: fills ${win.width} x ${win.height}`);
      const shown = win.width * ratio / 547;
      if (step) {
        assert.ok(Math.abs(shown - step) < 1e-3, `${what}: ${shown} device pixels per game pixel`);
        assert.equal(got.canvas, 377, what);
      } else {
        assert.ok(Math.abs(shown - Math.round(shown)) > 1e-3, `${what}: ${shown}`);
        assert.equal(got.canvas, 377 * Math.ceil(shown), what);
      }
    }
    await noErrors(tab);
    await tab.profile.close();
  },

  // A browser that blocks site data refuses the storage and the Web Locks
  // (Firefox the tabs' channel too): the game plays, and says in one
  // sentence that this browser will not keep the city.
  async 'site data blocked: the game plays, and says that the city will not be kept'(s, t) {
    if (!s.engine.can.blockSiteData) return t.skip(`no way to block site data through ${s.engine.name}'s automation`);
    const browser = await s.engine.launch({ siteDataBlocked: true });
    try {
      const tab = await (await browser.newProfile()).newTab(s.server.url + '?clock');
      await started(tab);
      assert.equal(await visible(tab, 'notice'), true);
      assert.match(await text(tab, 'notice'), /^This browser will not keep your city .*File → Export city…/);
      await chooseTool(tab, 0);
      await clickCell(tab, 3, 3);
      assert.equal(kindAt(await exportCity(tab), 3, 3), 0);
      await noErrors(tab);
    } finally {
      await browser.close();
    }
  },

  // What another page wrote under the city's key is kept aside as it was,
  // and said; a storage that other pages of the site filled before the game
  // came is said at once. (Exit first, so the game does not save over it.)
  async 'a stored value that is no city is kept aside and said; a full storage is said at start-up'(s) {
    const tab = await openPage(s);
    const reloadWith = async (...changes) => {
      await menu(tab, 'mnuExit');
      for (const [change, arg] of changes) await tab.evaluate(change, arg);
      await tab.reload();
      await started(tab);
    };
    const value = 'my old city, please keep it!';
    await reloadWith([(value) => localStorage.setItem('verdlow/save.bin', value), value]);
    assert.equal((await stored(tab, DamagedKey)).toString(), value);
    assert.equal(await visible(tab, 'notice'), true);
    assert.match(await text(tab, 'notice'), /^The saved city was damaged: /);
    assert.equal((await stored(tab)).length, SaveFileSize);

    await reloadWith([() => localStorage.removeItem('verdlow/save.bin')], [fillStorage]);
    assert.equal(await visible(tab, 'notice'), true);
    assert.match(await text(tab, 'notice'), /^This browser will not keep your city /);
    assert.equal(await stored(tab), null);
    await noErrors(tab);
    await tab.profile.close();
  },

  // The offline worker keeps the page: with the server gone, a reload plays.
  async 'after a visit the page plays with the server gone'(s) {
    const own = await serveGame();
    const profile = await s.browser.newProfile();
    try {
      const tab = await profile.newTab(own.url);
      await started(tab);
      await tab.waitFor(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
        null, { what: 'the offline worker', timeout: 20000 });
      own.close();
      await tab.reload();
      await started(tab);
      await tab.waitFor(() => /Crime/.test(document.getElementById('Caption').textContent), null,
        { what: 'a frame' });
      assert.match(await text(tab, 'Caption'), /^Verdlow - \$1000000/);
    } finally {
      own.close();
      await profile.close();
    }
  },

  // Where the automation has touch: a phone held upright.
  async 'touch: a tap shows a cell, a tap on it again builds, a drag paints, a hold only looks, Bulldoze clears, two fingers zoom the map'(s, t) {
    if (!s.engine.can.touch) return t.skip(`no touch in ${s.engine.name}'s automation`);
    const tab = await openPage(s, { width: 390, height: 844, ratio: 3, touch: true });
    const at = async (col, row) => {
      const p = await mapPoint(tab, col * 13 + 6, row * 13 + 6);
      return [p.x, p.y];
    };
    const tap = async (col, row) => {
      await tab.touch('touchStart', await at(col, row));
      await tab.touch('touchEnd');
    };
    await chooseTool(tab, 0);
    await tap(3, 3);
    assert.equal(await text(tab, 'lblZNum'), 'Open Space');
    assert.equal(await text(tab, 'lblLV'), '$100');
    await tap(3, 3);
    // A tap on another cell moves the look there; only the next one builds.
    await tap(5, 3);
    await tap(6, 3);
    await tap(6, 3);
    let city = await exportCity(tab);
    assert.deepEqual([3, 5, 6].map((col) => kindAt(city, col, 3)), [0, 100, 0]);

    // A road painted by a finger once it is past its first moments, from
    // where it touched.
    await chooseTool(tab, 10);
    await tab.touch('touchStart', await at(1, 12));
    await tab.runFor(200);
    for (const col of [2, 3, 4]) await tab.touch('touchMove', await at(col, 12));
    await tab.touch('touchEnd');
    city = await exportCity(tab);
    assert.deepEqual([1, 2, 3, 4, 5].map((c) => kindAt(city, c, 12)), [10, 10, 10, 10, 100]);
    assert.equal(header(city).money, 1000000 - 2 * 90000 - 4 * 2000);

    // A held finger only looks; the Bulldoze mode clears the cell shown.
    await tab.touch('touchStart', await at(3, 3));
    await tab.runFor(600);
    await tab.touch('touchEnd');
    assert.equal(kindAt(await exportCity(tab), 3, 3), 0);
    await tab.evaluate(() => document.getElementById('bulldoze').click());
    await tap(3, 3);
    await tap(3, 3);
    assert.equal(kindAt(await exportCity(tab), 3, 3), 100);

    // Two fingers spread over the map's centre zoom the map alone, six times
    // over; a tap there picks the cell under the finger; pinched back, the map
    // is fitted again.
    const fitted = await tab.box('#pbSCREEN');
    const palette = await tab.box('#Selector10');
    const [x, y] = [fitted.x + fitted.width / 2, fitted.y + fitted.height / 2];
    const pinch = async (from, to) => {
      const fingers = (d) => [[x - d, y - d], [x + d, y + d]];
      await tab.touch('touchStart', ...fingers(from));
      for (let i = 1; i <= 8; ++i) await tab.touch('touchMove', ...fingers(from + (to - from) * i / 8));
      await tab.touch('touchEnd');
    };
    await pinch(10, 60);
    const zoomed = await tab.box('#pbSCREEN');
    assert.ok(Math.abs(zoomed.width / fitted.width - 6) < 0.5, `zoomed ${zoomed.width / fitted.width} times`);
    assert.deepEqual(await tab.box('#Selector10'), palette);
    assert.equal(await tab.evaluate(() => visualViewport.scale), 1);
    await chooseTool(tab, 10);
    await tap(14, 12);
    await tap(14, 12);
    city = await exportCity(tab);
    assert.deepEqual([13, 14, 15].map((col) => kindAt(city, col, 12)), [100, 10, 100]);
    await pinch(60, 10);
    assert.deepEqual(await tab.box('#pbSCREEN'), fitted);
    await noErrors(tab);
    await tab.profile.close();
  },

  async 'one tab per city: a second tab waits, or takes the city over'(s) {
    const first = await openPage(s);
    await chooseTool(first, 0);
    await clickCell(first, 3, 3);
    // The second tab waits without starting; asked, the first saves and stops.
    // (A browser that hides the first tab behind the second has it save
    // then already.)
    const second = await first.profile.newTab(s.server.url + '?clock');
    await second.waitFor(() => !document.getElementById('waiting').hidden, null, { what: 'the second tab to wait' });
    assert.equal(await text(second, 'Caption'), '');
    await second.click('#takeOver');
    await started(second);
    await first.waitFor(() => !document.getElementById('elsewhere').hidden, null, { what: 'the first tab to stop' });
    assert.equal(await visible(first, 'pbSCREEN'), false);
    assert.equal(kindAt(await stored(second), 3, 3), 0, 'the first saved when asked');
    assert.equal(kindAt(await exportCity(second), 3, 3), 0, 'the second plays the saved city');

    // The stopped tab no longer saves, and a tab that waited plays once the
    // playing one closes. (Hidden and shown, the second has stored a city
    // that the first's would undo.)
    await clickCell(second, 5, 5);
    await second.hide();
    await second.show();
    assert.equal(kindAt(await stored(second), 5, 5), 0, 'the second saved when hidden');
    const third = await first.profile.newTab(s.server.url + '?clock');
    await third.waitFor(() => !document.getElementById('waiting').hidden, null, { what: 'the third tab to wait' });
    await noErrors(first, second);
    await first.close();
    assert.equal(kindAt(await stored(second), 5, 5), 0, 'the stopped tab saved nothing');
    assert.equal(await visible(third, 'waiting'), true);
    await second.close();
    await started(third);
    assert.equal(kindAt(await exportCity(third), 5, 5), 0);
    await noErrors(third);
    await third.profile.close();
  },

  // What was built since the last save comes over too: closing saves.
  async 'a tab that waited plays what the closing tab saved as it closed'(s) {
    const first = await openPage(s);
    const second = await first.profile.newTab(s.server.url + '?clock');
    await second.waitFor(() => !document.getElementById('waiting').hidden, null, { what: 'the second tab to wait' });
    // Back in the first tab (a browser may have hidden it, which saved).
    await first.front();
    await chooseTool(first, 0);
    await clickCell(first, 7, 7);
    assert.equal(kindAt(await stored(first) || Town, 7, 7), 100, 'no save before the close');
    await first.close();
    await started(second);
    assert.equal(kindAt(await exportCity(second), 7, 7), 0);
    await noErrors(second);
    await second.profile.close();
  },
};


// axe-core in every engine, under the page's policy. axe waits on timers of
// its own: the browser's clock runs.
async function axeFindsNothing(s) {
  const tab = await openPage(s, undefined, { clock: false });
  await tab.waitFor(() => /Crime/.test(document.getElementById('Caption').textContent), null, { what: 'a frame' });
  const states = { 'at rest': async () => {}, 'File menu open': () => tab.click('#mnuFile') };
  for (const [state, reach] of Object.entries(states)) {
    await reach();
    const found = await axeViolations(tab);
    assert.deepEqual(found.map((v) => `${v.impact} ${v.id} (${v.help}): ${v.targets.join(', ')}`), [], state);
  }
  await noErrors(tab);
  await tab.profile.close();
}

describe('the page in each engine', { concurrency: true }, () => {
  for (const name of Chosen) {
    const engine = Engines[name];
    if (!engine) throw new Error(`no engine called ${name}`);
    describe(name, { concurrency: false }, () => {
      const s = { engine };
      before(async () => {
        s.server = await serveGame();
        s.browser = await engine.launch();
      });
      after(async () => {
        await s.browser?.close();
        s.server?.close();
      });
      for (const [what, run] of Object.entries(Scenarios)) {
        test(what, { timeout: ScenarioTimeout }, (t) => run(s, t));
      }
      test('axe-core finds nothing serious or critical, at rest or with the File menu open', { timeout: ScenarioTimeout },
        () => axeFindsNothing(s));
    });
  }
});
