// The page played in three engines (chromium, Firefox ESR, WebKitGTK), each
// through its own automation: every scenario below runs once per engine, the
// engines side by side. Only what all three automations can do is used here,
// besides touch where the automation has it; what needs the DevTools protocol
// (a killed renderer, installability) stays in page.test.js. The page's clock is the harness's (page_harness.js): no
// timer fires unless a scenario lets time pass.
//   VERDLOW_ENGINES=firefox,webkit node --test tests/web/engines.test.js
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Root, SaveFileSize, canvasPixels } = require('./helpers');
const { serveGame } = require('./engines');
const { eachEngine, play, text, started, menu, cityInPlay } = require('./engine_pages');
const { decodePng } = require('./png');
const { axeViolations } = require('./axe');

const Snapshot = process.env.VERDLOW_SNAPSHOT || path.join(Root, 'build/check/snapshot');
// A scenario takes under a minute even on a loaded machine, and one that
// WebKit's automation left unanswered is played again (engine_pages.js's
// play); one whose automation stopped answering for good fails at this, not
// at the run's own limit.
const ScenarioTimeout = 300000;

// ---- The save file ------------------------------------------------------------

const {
  StorageKey,
  DamagedKey,
  Town,
  header,
  kindAt,
  freeCells,
  withKind,
  withMonth,
  stored,
  fillStorage,
} = require('./pages');
const NewCity = { money: 1000000, season: 1, year: 1900, month: 1 };

// ---- The page, through the driver ----------------------------------------------

const visible = (tab, id) =>
  tab.evaluate((id) => {
    const e = document.getElementById(id);
    return !e.closest('[hidden]') && e.getClientRects().length > 0;
  }, id);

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
// On a touch screen the tools' tray scrolls: the tool is brought into view.
const chooseTool = async (tab, i) => {
  await tab.evaluate((id) => document.getElementById(id).scrollIntoView({ block: 'center' }), `Selector${i}`);
  await tab.click(`#Selector${i}`);
};

// ---- Touch, where the automation has it ---------------------------------------

// A phone held upright: 390 x 844 page pixels at 3 device pixels each.
const openPhone = (s) => openPage(s, { width: 390, height: 844, ratio: 3, touch: true });
async function cellPoint(tab, col, row) {
  const p = await mapPoint(tab, col * 13 + 6, row * 13 + 6);
  return [p.x, p.y];
}
// A tap, then as long as a second one would take to make it a double tap.
async function tapCell(tab, col, row) {
  await tab.touch('touchStart', await cellPoint(tab, col, row));
  await tab.touch('touchEnd');
  await tab.runFor(350);
}
async function tapOn(tab, selector) {
  await tab.evaluate((sel) => document.querySelector(sel).scrollIntoView({ block: 'center' }), selector);
  const p = await tab.centre(selector);
  await tab.touch('touchStart', [p.x, p.y]);
  await tab.touch('touchEnd');
}
// The Bulldoze button shows on touch screens only: where the automation
// touches without one (Firefox's), it is pressed as a tap would press it.
async function pressBulldoze(tab) {
  if (await tab.evaluate(() => matchMedia('(any-pointer: coarse)').matches)) return tapOn(tab, '#bulldoze');
  return tab.evaluate(() => document.getElementById('bulldoze').click());
}
const centreOf = (box) => [box.x + box.width / 2, box.y + box.height / 2];
// Two fingers on either side of a point, aslant as a hand pinches, from
// `from` page pixels away from it on each axis to `to`.
async function pinchAt(tab, [x, y], from, to, steps = 8) {
  const fingers = (d) => [
    [x - d, y - d],
    [x + d, y + d],
  ];
  await tab.touch('touchStart', ...fingers(from));
  for (let i = 1; i <= steps; ++i) await tab.touch('touchMove', ...fingers(from + ((to - from) * i) / steps));
  await tab.touch('touchEnd');
}
// Two fingers 60 page pixels apart moved together by [dx, dy].
async function panBy(tab, [x, y], [dx, dy], steps = 8) {
  const fingers = (f) => [
    [x - 30 + dx * f, y + dy * f],
    [x + 30 + dx * f, y + dy * f],
  ];
  await tab.touch('touchStart', ...fingers(0));
  for (let i = 1; i <= steps; ++i) await tab.touch('touchMove', ...fingers(i / steps));
  await tab.touch('touchEnd');
}
const frame = (tab) => tab.runFor(50);

async function exportCity(tab) {
  const file = await tab.download(() => menu(tab, 'mnuExport'));
  assert.equal(file.name, 'save.bin');
  return file.bytes;
}

// Chooses a file for Import and answers its question, if one is asked.
// Returns the question, or null when the file was refused. A yes ends with
// the notice of the import.
async function chooseImport(tab, bytes, name = 'city.bin', answer = true) {
  await tab.evaluate(() => {
    document.getElementById('notice').textContent = '';
  });
  tab.answer = answer;
  const asked = tab.dialogs.length;
  await tab.setFiles('#importFile', { name, bytes });
  // A refusal shows its sentence; an answered question ends the command.
  // (WebKit may answer a script with null while the question opens.)
  await tab.waitUntil(async () => tab.dialogs.length > asked || Boolean(await text(tab, 'notice')), {
    what: `the import of ${name}`,
  });
  if (tab.dialogs.length === asked) return null;
  if (answer) await tab.waitUntil(async () => Boolean(await text(tab, 'notice')), { what: `the import of ${name}` });
  return tab.dialogs[asked];
}
async function importCity(tab, bytes) {
  await chooseImport(tab, bytes);
  assert.match(await text(tab, 'notice'), /^Imported/);
  await tab.evaluate(() => {
    document.getElementById('notice').textContent = '';
  });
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
  async 'start-up: the new city, its caption and title, the controls and their tooltips, stored at once'(s) {
    const tab = await openPage(s);
    const caption = 'Verdlow - $1000000  JAN  1900';
    assert.equal(await text(tab, 'Caption'), caption);
    assert.equal(await tab.evaluate(() => document.title), caption.replace(/ +/g, ' ')); // folded
    assert.deepEqual(
      await tab.evaluate(() =>
        [
          'lblZone',
          'lblZNum',
          'lblLV',
          'lblSPOP',
          'lblGrowth',
          'lblPOP',
          'lblINCOME',
          'lblINCOME2',
          'mnuFile',
          'mnuNew',
          'mnuImport',
          'mnuExport',
          'mnuExit',
        ].filter((id) => document.querySelectorAll(`#${id}`).length !== 1),
      ),
      [],
      'controls missing or doubled',
    );
    assert.equal(await tab.evaluate(() => document.querySelectorAll('canvas[id^=Selector]').length), 37);
    assert.deepEqual(await tab.evaluate(() => [10, 33].map((i) => document.getElementById(`Selector${i}`).title)), [
      'Road: T-junction, $2,000',
      'Tree, free',
    ]);
    // The zone title in its small bold face, last year's income in black, the
    // year before's in the table's grey darkened to read at 4.5:1.
    const looks = await tab.evaluate(() =>
      ['lblZNum', 'lblZone', 'lblINCOME', 'lblINCOME2'].map((id) => {
        const style = getComputedStyle(document.getElementById(id));
        return `${style.fontWeight} ${style.color}`;
      }),
    );
    assert.deepEqual(looks, ['700 rgb(0, 0, 0)', '400 rgb(0, 0, 0)', '400 rgb(0, 0, 0)', '400 rgb(108, 108, 108)']);
    assert.deepEqual(
      await tab.evaluate(() => {
        const c = document.getElementById('pbSCREEN');
        return [
          c.width,
          c.height,
          c.getBoundingClientRect().left - document.getElementById('content').getBoundingClientRect().left,
        ];
      }),
      [377, 325, 10],
    );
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
      assert.deepEqual([want.width, want.height], [377, 325]);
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

  async 'the mouse chooses a tool, builds, paints a road by dragging, and bulldozes with the right button'(s) {
    const tab = await openPage(s);
    // The border moves to the chosen button.
    const border = (i) =>
      tab.evaluate((i) => {
        const d = document.getElementById(`Selector${i}`).getContext('2d').getImageData(0, 0, 1, 1).data;
        return d[0] + d[1] + d[2];
      }, i);
    assert.equal(await border(0), 0);
    await chooseTool(tab, 21);
    assert.equal(await border(21), 0);
    assert.notEqual(await border(0), 0);
    await hover(tab, 4, 4);
    assert.equal(await text(tab, 'lblZNum'), 'Open Space');
    assert.equal(await text(tab, 'lblLV'), '$100');
    // A 2 x 2 building: a second press on it charges nothing.
    await clickCell(tab, 4, 4);
    await clickCell(tab, 4, 4);
    let city = await exportCity(tab);
    assert.deepEqual([header(city).money, kindAt(city, 4, 4)], [1000000 - 300000, 21]);
    await hover(tab, 4, 4);
    assert.equal(await text(tab, 'lblZone'), 'Residential');
    await chooseTool(tab, 0);
    await clickCell(tab, 10, 2);
    await chooseTool(tab, 10);
    await hover(tab, 1, 20);
    await tab.down();
    for (const col of [2, 3, 4]) await hover(tab, col, 20);
    await tab.up();
    city = await exportCity(tab);
    assert.equal(header(city).money, 1000000 - 300000 - 90000 - 4 * 2000);
    assert.deepEqual([kindAt(city, 4, 4), kindAt(city, 10, 2)], [21, 0]);
    assert.deepEqual(
      [1, 2, 3, 4, 5].map((c) => kindAt(city, c, 20)),
      [10, 10, 10, 10, 100],
    );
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
    const imported = header(await stored(tab));
    assert.deepEqual([imported.year, imported.month], [1923, 12]);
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
    const question = 'Replace the city in play ($1,000,000, JAN 1900) with town_june.bin ($250,000, JUNE 1923)?';
    assert.equal(await chooseImport(tab, Town, 'town_june.bin', false), question);
    assert.ok((await exportCity(tab)).equals(fresh), 'a no changes nothing');
    assert.ok((await stored(tab)).equals(fresh));
    assert.equal(await text(tab, 'Caption'), 'Verdlow - $1000000  JAN  1900');
    assert.equal(await chooseImport(tab, Town, 'town_june.bin', true), question);
    assert.equal(await text(tab, 'notice'), 'Imported town_june.bin.');
    assert.equal(await text(tab, 'Caption'), 'Verdlow - $250000  JUNE  1923');
    assert.ok((await exportCity(tab)).equals(Town));
    assert.ok((await stored(tab)).equals(Town));

    // The city in play differs from the stored one: neither may change.
    await chooseTool(tab, 33);
    await clickCell(tab, ...freeCells(Town)[0]);
    const played = await exportCity(tab);
    assert.ok(!played.equals(Town));
    const caption = await text(tab, 'Caption');
    const png = fs.readFileSync(path.join(Root, 'assets/readme/window.png'));
    const changed = (offset, value) => {
      const b = Buffer.from(Town);
      b.writeInt16LE(value, offset);
      return b;
    };
    const refused = [
      ['notes.txt', Buffer.from('Remember to buy milk and bread.\n\n'), 'it is 33 bytes long, and a city is 27,560.'],
      ['empty.bin', Buffer.alloc(0), 'it is empty, and a city is 27,560 bytes.'],
      ['seven.bin', Town.subarray(0, 7), 'it is 7 bytes long, and a city is 27,560.'],
      ['window.png', png, `its season is ${png.readInt16LE(4)}, and a season is 1 to 4.`],
      ['cut.bin', Town.subarray(0, 20000), 'it is 20,000 bytes long, and a city is 27,560.'],
      [
        'k777.bin',
        changed(10 + 38 * (25 * 2 + 3), 777),
        'the tile in column 3, row 4 is of kind 777, which the game never makes.',
      ],
      ['s0.bin', changed(4, 0), 'its season is 0, and a season is 1 to 4.'],
      ['m13.bin', changed(8, 13), 'its month is 13, and a month is 1 to 12.'],
      ['Städte 町.txt', Buffer.from('x'), 'it is 1 byte long, and a city is 27,560.'],
    ];
    for (const [name, bytes, why] of refused) {
      assert.equal(await chooseImport(tab, bytes, name), null, `${name}: no question`);
      assert.equal(await text(tab, 'notice'), `${name} is not a Verdlow city: ${why}`);
      assert.ok((await cityInPlay(tab)).equals(played), name);
      assert.ok((await stored(tab)).equals(Town), name);
      assert.equal(await text(tab, 'Caption'), caption, name);
    }

    // What follows a city's bytes is not read; a name of any script is kept.
    const longer = Buffer.concat([withMonth(Town, 6, 1930), Buffer.alloc(5000, 0xff)]);
    assert.equal(
      await chooseImport(tab, longer, 'Städte 町.bin', true),
      'Replace the city in play ($250,000, JUNE 1923) with Städte 町.bin ($250,000, JUNE 1930)?',
    );
    assert.ok((await stored(tab)).equals(longer.subarray(0, SaveFileSize)));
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
    // Focus goes back where it was: here, to the menu's title.
    await tab.click('#mnuFile');
    await tab.press('Escape');
    assert.deepEqual([await visible(tab, 'fileMenu'), await focused()], [false, 'mnuFile']);
    // Enter runs the focused item; the mnemonics still do.
    for (const keys of [['End', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'Enter'], ['p']]) {
      await tab.press('Alt+f');
      const file = await tab.download(async () => {
        for (const key of keys) await tab.press(key);
      });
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
    assert.equal(
      await text(tab, 'spoken'),
      'Column 17, row 14: Free, Open Space, land value $100, population 0, growth 0.',
    );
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

    // Tab from the map reaches the palette in one stop; the arrows walk it
    // (down to the roads, then along them), Enter chooses one, and Escape
    // goes back to the map.
    await focusMap();
    await tab.press('Tab');
    const stops = [await focused()];
    for (const key of ['ArrowDown', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight']) {
      await tab.press(key);
      stops.push(await focused());
    }
    assert.deepEqual(
      stops,
      [0, 10, 11, 20, 15, 16, 14].map((i) => `Selector${i}`),
    );
    assert.equal(await tab.evaluate(() => document.getElementById('Selector14').getAttribute('aria-pressed')), 'false');
    await tab.press('Enter');
    assert.equal(await tab.evaluate(() => document.getElementById('Selector14').getAttribute('aria-pressed')), 'true');
    await tab.press('Escape');
    assert.equal(await focused(), 'pbSCREEN');
    // Shift with an arrow paints the road from the cell to the next one.
    await tab.press('ArrowRight');
    for (let i = 0; i < 3; ++i) await tab.press('Shift+ArrowRight');
    const painted = await exportCity(tab);
    assert.deepEqual(
      [16, 17, 18, 19, 20, 21].map((col) => kindAt(painted, col, 13)),
      [100, 14, 14, 14, 14, 100],
    );
    assert.equal(header(painted).money, money - 4 * 2000);
    await noErrors(tab);
    await tab.profile.close();
  },

  // Each engine lays the captions out with its own fonts: the text boxes it
  // made (not the boxes around them) never meet.
  async 'no two captions touch, by the text boxes each engine lays out'(s) {
    const tab = await openPage(s);
    const meet = await tab.evaluate(() => {
      const boxes = [];
      for (const el of document.querySelectorAll('#content .frame-title, #content .label')) {
        if (!el.textContent.trim()) continue;
        const range = document.createRange();
        range.selectNodeContents(el);
        const r = range.getBoundingClientRect();
        boxes.push({ text: el.textContent, l: r.left, r: r.right, t: r.top, b: r.bottom });
      }
      const met = [];
      for (let i = 0; i < boxes.length; ++i) {
        for (let j = i + 1; j < boxes.length; ++j) {
          const a = boxes[i],
            b = boxes[j];
          // Apart by half a pixel at least, across or down.
          if (a.l < b.r + 0.5 && b.l < a.r + 0.5 && a.t < b.b && b.t < a.b) met.push(`${a.text} | ${b.text}`);
        }
      }
      return met;
    });
    assert.deepEqual(meet, []);
    await noErrors(tab);
    await tab.profile.close();
  },

  // Device pixels per game pixel: a whole step, or null for the largest fit,
  // where each canvas holds its picture at the next step up. An engine that
  // cannot set a pixel ratio takes the cases at 1.
  async 'the window fits every screen: whole steps where they fill it, never scrolled'(s) {
    const tab = await openPage(s);
    const cases = [
      [360, 640, 3, null],
      [390, 844, 3, 2],
      [844, 390, 3, 2],
      [820, 1180, 2, null],
      [1366, 768, 1, null],
      [1920, 1080, 1, 2],
      [800, 600, 1, 1],
      [320, 480, 2, 1],
      [640, 480, 1, null],
    ].filter(([, , ratio]) => ratio === 1 || s.engine.can.ratio);
    for (const [width, height, ratio, step] of cases) {
      const what = `${width} x ${height} at ${ratio}`;
      const before = await tab.evaluate(() => document.getElementById('window').style.transform);
      await tab.setViewport({ width, height, ratio });
      // Every case asks for a new scale or place; without the wait the old
      // one could pass for it.
      await tab.waitFor(
        ([w, h, r, old]) =>
          innerWidth === w &&
          innerHeight === h &&
          devicePixelRatio === r &&
          document.getElementById('window').style.transform !== old,
        [width, height, ratio, before],
        { what: `${what}: the page to fit itself again` },
      );
      const got = await tab.evaluate(() => {
        const page = document.documentElement;
        const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        return {
          window: box('window'),
          line: box('toolLine'),
          tool: document.getElementById('toolLine').textContent,
          scrolls: page.scrollWidth > page.clientWidth || page.scrollHeight > page.clientHeight,
          canvas: document.getElementById('pbSCREEN').width,
        };
      });
      const { window: win, line } = got;
      assert.ok(
        win.left >= 0 && win.top >= 0 && win.right <= width + 0.01 && line.bottom <= height + 0.01,
        `${what}: window ${JSON.stringify(win)}, tool line ${JSON.stringify(line)}`,
      );
      assert.ok(line.top >= win.bottom - 0.01 && got.tool !== '', `${what}: tool line under the window`);
      assert.equal(got.scrolls, false, `${what}: scrolls`);
      assert.ok(
        Math.max(win.width / width, win.height / height) >= 0.75,
        `${what}: fills ${win.width} x ${win.height}`,
      );
      const shown = (win.width * ratio) / 547;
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

  // What is stored under the city's key but is no whole city (another page
  // wrote it, it was cut short, or it breaks the game's rules) is kept aside
  // under its own key as it was, beside any kept before, and said; the city
  // the game mends from it is stored at once and passes the game's own
  // Import. A storage that other pages of the site filled before the game
  // came is said at start-up, once: the saves after it say nothing more.
  // (Exit first, so the game does not save over what the test stores.)
  async 'a stored value that is no city is kept aside and said; a full storage is said at start-up, once'(s) {
    const tab = await openPage(s);
    const reloadWith = async (...changes) => {
      await menu(tab, 'mnuExit');
      for (const [change, arg] of changes) await tab.evaluate(change, arg);
      await tab.reload();
      await started(tab);
    };
    const storing = (items) => {
      localStorage.clear();
      for (const [key, value] of items) localStorage.setItem(key, value);
    };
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
      await reloadWith([storing, [[StorageKey, c.value], ...(c.before ? [[DamagedKey, c.before]] : [])]]);
      // Kept as the bytes stored: decoded where they were base64, else the text.
      const was = c.what.startsWith('text') ? Buffer.from(c.value) : Buffer.from(c.value, 'base64');
      if (c.before) assert.equal((await stored(tab, DamagedKey)).toString(), 'first', c.what);
      assert.ok((await stored(tab, c.before ? `${DamagedKey}.2` : DamagedKey)).equals(was), c.what);
      assert.equal(await visible(tab, 'notice'), true, c.what);
      assert.match(await text(tab, 'notice'), /^The saved city was damaged: /, c.what);
      const city = await exportCity(tab);
      assert.equal(city.length, SaveFileSize, c.what);
      assert.ok((await stored(tab)).equals(city), c.what);
      assert.notEqual(await chooseImport(tab, city, 'mended.bin', false), null, `${c.what}: Import takes it`);
    }

    await reloadWith([storing, []], [fillStorage]);
    assert.equal(await visible(tab, 'notice'), true);
    assert.match(await text(tab, 'notice'), /^This browser will not keep your city .*File → Export city…/);
    assert.equal(await stored(tab), null);
    await tab.move(5, 5);
    await tab.down();
    await tab.up();
    assert.equal(await visible(tab, 'notice'), false);
    await importCity(tab, withMonth(Town, 12));
    await tab.runFor(5050); // the year turn, which saves
    assert.match(await text(tab, 'Caption'), / {2}JAN 1924 /);
    assert.doesNotMatch(await text(tab, 'notice'), /will not keep/);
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
      await tab.waitFor(
        async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
        null,
        { what: 'the offline worker', timeout: 20000 },
      );
      own.close();
      await tab.reload();
      await started(tab);
      await tab.waitFor(() => /Crime/.test(document.getElementById('Caption').textContent), null, { what: 'a frame' });
      assert.match(await text(tab, 'Caption'), /^Verdlow - \$1000000/);
    } finally {
      own.close();
      await profile.close();
    }
  },

  // Where the automation has touch, on a phone held upright.
  async 'touch: a tap shows a cell, a tap on it again builds, a drag paints, a held finger only looks'(s, t) {
    if (!s.engine.can.touch) return t.skip(`no touch in ${s.engine.name}'s automation`);
    const tab = await openPhone(s);
    const tap = (col, row) => tapCell(tab, col, row);
    // Tools are chosen with the mouse: on a loaded machine a tap on a button
    // through Firefox's automation now and then clicks nothing.
    await chooseTool(tab, 0);
    assert.equal(await text(tab, 'toolLine'), 'Small residential zone, $90,000');
    // From the first touch until the first build the tool line says how to build.
    const hint = 'Tap a cell to see it, tap it again to build';
    await tap(3, 3);
    assert.equal(await text(tab, 'lblZNum'), 'Open Space');
    assert.equal(await text(tab, 'lblLV'), '$100');
    assert.equal(await text(tab, 'toolLine'), hint);
    await tap(3, 3);
    assert.equal(await text(tab, 'toolLine'), 'Small residential zone, $90,000');
    // A tap on another cell moves the look there; only the next one builds.
    await tap(5, 3);
    await tap(6, 3);
    await tap(6, 3);
    // A touch elsewhere (here on another tool) ends the look.
    await tap(8, 3);
    await tapOn(tab, '#Selector1');
    await tap(8, 3);
    let city = await exportCity(tab);
    assert.deepEqual(
      [3, 5, 6, 8].map((col) => kindAt(city, col, 3)),
      [0, 100, 0, 100],
    );
    assert.equal(header(city).money, 1000000 - 2 * 90000);

    // A road painted by a finger: once the finger is past its first moments,
    // as it goes, and from where it touched.
    await chooseTool(tab, 10);
    assert.equal(await text(tab, 'toolLine'), 'Road: T-junction, $2,000');
    for (const row of [10, 12]) {
      await tab.touch('touchStart', await cellPoint(tab, 1, row));
      if (row === 12) await tab.runFor(200);
      for (const col of [2, 3, 4]) await tab.touch('touchMove', await cellPoint(tab, col, row));
      await tab.touch('touchEnd');
    }
    city = await exportCity(tab);
    for (const row of [10, 12]) {
      assert.deepEqual(
        [1, 2, 3, 4, 5].map((c) => kindAt(city, c, row)),
        [10, 10, 10, 10, 100],
        `row ${row}`,
      );
    }
    const painted = header(city).money;
    assert.equal(painted, 1000000 - 2 * 90000 - 8 * 2000);

    // A finger held still only looks, on a building or on the cell shown; one
    // held, then dragged, looks along its way. What a hold looked at last is
    // the cell shown, for a tap to build.
    const hold = async (col, row, along = []) => {
      await tab.touch('touchStart', await cellPoint(tab, col, row));
      await tab.runFor(600);
      for (const c of along) await tab.touch('touchMove', await cellPoint(tab, c, row));
      await tab.touch('touchEnd');
    };
    await hold(3, 3);
    await hold(12, 3);
    await hold(12, 3);
    await hold(1, 16, [2, 3, 4]);
    assert.equal(await text(tab, 'lblZNum'), 'Open Space');
    city = await exportCity(tab);
    assert.deepEqual([kindAt(city, 3, 3), kindAt(city, 12, 3)], [0, 100]);
    assert.deepEqual(
      [1, 2, 3, 4].map((c) => kindAt(city, c, 16)),
      [100, 100, 100, 100],
    );
    assert.equal(header(city).money, painted);
    await tap(4, 16);
    assert.equal(kindAt(await exportCity(tab), 4, 16), 10);
    await noErrors(tab);
    await tab.profile.close();
  },

  // Bulldoze mode on the tool line: the two taps that build clear instead, as
  // the right button does; nothing else clears.
  async 'touch: Bulldoze mode clears the cell shown at the next tap, and choosing a tool ends it'(s, t) {
    if (!s.engine.can.touch) return t.skip(`no touch in ${s.engine.name}'s automation`);
    const tab = await openPhone(s);
    const tap = (col, row) => tapCell(tab, col, row);
    const mode = () => tab.evaluate(() => document.getElementById('bulldoze').getAttribute('aria-pressed'));
    await chooseTool(tab, 10);
    for (const col of [3, 4]) {
      await tap(col, 3);
      await tap(col, 3);
    }
    const built = await exportCity(tab);
    assert.deepEqual([kindAt(built, 3, 3), kindAt(built, 4, 3)], [10, 10]);
    assert.deepEqual(
      await tab.evaluate(() => {
        const b = document.getElementById('bulldoze');
        return [b.tagName, b.textContent, b.getAttribute('aria-pressed')];
      }),
      ['BUTTON', 'Bulldoze', 'false'],
    );
    await pressBulldoze(tab);
    assert.equal(await mode(), 'true');
    assert.match(await text(tab, 'toolLine'), /clear/);

    // The first tap shows; a tap on the cell shown clears it, for its land value.
    await tap(3, 3);
    assert.equal(kindAt(await exportCity(tab), 3, 3), 10);
    await tap(3, 3);
    // A tap, a hold and a drag only look.
    await tap(4, 3);
    await tab.touch('touchStart', await cellPoint(tab, 4, 3));
    await tab.runFor(600);
    await tab.touch('touchEnd');
    await tab.touch('touchStart', await cellPoint(tab, 4, 3));
    for (const col of [5, 6, 7]) await tab.touch('touchMove', await cellPoint(tab, col, 3));
    await tab.touch('touchEnd');
    const city = await exportCity(tab);
    assert.deepEqual(
      [3, 4, 5, 6, 7].map((c) => kindAt(city, c, 3)),
      [100, 10, 100, 100, 100],
    );
    const landValue = built.readInt32LE(10 + 38 * (25 * 3 + 3) + 4);
    assert.equal(header(city).money, header(built).money + landValue);

    // Choosing a tool ends the mode: two taps build again.
    await chooseTool(tab, 10);
    assert.equal(await mode(), 'false');
    assert.equal(await text(tab, 'toolLine'), 'Road: T-junction, $2,000');
    await tap(3, 3);
    await tap(3, 3);
    assert.equal(kindAt(await exportCity(tab), 3, 3), 10);
    // The button turns it off as well as on.
    await pressBulldoze(tab);
    await pressBulldoze(tab);
    assert.equal(await mode(), 'false');
    // A tool chosen from a keyboard (a tablet's) ends the mode too.
    await pressBulldoze(tab);
    await tab.evaluate(() => document.getElementById('Selector14').focus());
    await tab.press('Enter');
    assert.equal(await mode(), 'false');
    await noErrors(tab);
    await tab.profile.close();
  },

  // Two fingers on the map zoom it inside its frame up to cells a fingertip
  // covers, and pan it; the rest of the window stays as it was, and the page
  // itself never zooms under them. One finger plays on the zoomed map as on
  // the fitted one, on the cell under it.
  async 'two fingers zoom and pan the map in its frame, and a tap lands on the cell under the finger'(s, t) {
    if (!s.engine.can.touch) return t.skip(`no touch in ${s.engine.name}'s automation`);
    const tab = await openPhone(s);
    const tap = (col, row) => tapCell(tab, col, row);
    const boxOf = (selector) => tab.box(selector);
    // What must keep its place and size: the window, its frame for the map,
    // the palette, the Status panel and the tool bar; the first four of them
    // on the screen.
    const others = async () => {
      const boxes = [];
      for (const selector of [
        '#pbSCREENFrame',
        '#toolBar',
        '#bulldoze',
        '#mnuFile',
        '#window',
        '#Selector0',
        '#Selector36',
        '#lblZone',
        '#lblINCOME2',
      ])
        boxes.push(await boxOf(selector));
      return boxes;
    };
    const pageScale = () => tab.evaluate(() => visualViewport.scale);
    await chooseTool(tab, 10);
    const place = await boxOf('#pbSCREEN');
    const fixed = await others();
    const cellPx = async () => (await boxOf('#pbSCREEN')).width / 29;
    assert.ok((await cellPx()) < 44);

    // Spread far: the largest zoom, a cell a fingertip wide or more.
    await pinchAt(tab, centreOf(place), 10, 100);
    const largest = await cellPx();
    assert.ok(largest >= 44 && largest <= 64, `a cell ${largest} page pixels wide`);
    assert.equal(await pageScale(), 1);
    assert.deepEqual(await others(), fixed);
    for (const b of fixed.slice(0, 4)) assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= 390 && b.y + b.height <= 844);

    // Taps just inside a cell's corners, a sixth of a game pixel from its
    // edges (two device pixels), build on that cell and no other.
    const cornerTap = async (col, row, corner) => {
      const inside = corner ? 13 - 1 / 6 : 1 / 6;
      const p = await mapPoint(tab, col * 13 + inside, row * 13 + inside);
      for (let i = 0; i < 2; ++i) {
        await tab.touch('touchStart', [p.x, p.y]);
        await tab.touch('touchEnd');
        await tab.runFor(350);
      }
    };
    await cornerTap(14, 12, false);
    await cornerTap(15, 13, true);
    let city = await exportCity(tab);
    const around = (col, row) =>
      [
        [0, 0],
        [-1, 0],
        [1, 0],
        [0, -1],
        [0, 1],
      ].map(([c, r]) => kindAt(city, col + c, row + r));
    assert.deepEqual(around(14, 12), [10, 100, 100, 100, 100]);
    assert.deepEqual(around(15, 13), [10, 100, 100, 100, 100]);

    // Two fingers together pan the zoomed map by as much as they move, and
    // never past its edge; one finger still plays where it lands.
    const before = await boxOf('#pbSCREEN');
    await panBy(tab, centreOf(place), [40, -25]);
    let after = await boxOf('#pbSCREEN');
    assert.ok(
      Math.abs(after.x - before.x - 40) < 0.5 && Math.abs(after.y - before.y + 25) < 0.5,
      `moved by ${after.x - before.x}, ${after.y - before.y}`,
    );
    assert.equal(after.width, before.width);
    await tap(13, 13);
    await tap(13, 13);
    assert.equal(kindAt(await exportCity(tab), 13, 13), 10);
    for (let i = 0; i < 6; ++i) await panBy(tab, [place.x + 40, place.y + 30], [200, 200]);
    // (Firefox lays the map out to a device pixel, a third of a page pixel here.)
    after = await boxOf('#pbSCREEN');
    assert.ok(Math.abs(after.x - place.x) < 0.5 && Math.abs(after.y - place.y) < 0.5, "the top left at the frame's");
    for (let i = 0; i < 9; ++i)
      await panBy(tab, [place.x + place.width - 40, place.y + place.height - 10], [-200, -200]);
    after = await boxOf('#pbSCREEN');
    assert.ok(Math.abs(after.x + after.width - place.x - place.width) < 0.5, "the right edge at the frame's");
    assert.ok(Math.abs(after.y + after.height - place.y - place.height) < 0.5, "the bottom edge at the frame's");
    assert.equal(await pageScale(), 1);

    // Pinched back, the map is fitted again, and taps land as before.
    await pinchAt(tab, centreOf(place), 100, 10);
    assert.deepEqual(await boxOf('#pbSCREEN'), place);
    await tap(3, 3);
    await tap(3, 3);
    city = await exportCity(tab);
    assert.equal(kindAt(city, 3, 3), 10);
    assert.equal(header(city).money, 1000000 - 4 * 2000);
    assert.deepEqual(await others(), fixed);

    // A little closer. In the phone's own layout (where the engine says its
    // pointer is coarse) the map is fitted at 3 device pixels per game pixel
    // and the fingers' 4.2 is the whole step 4, drawn square; in the window
    // it is fitted at 2, and 2.8 is drawn a step larger, at 3, and shrunk
    // smoothly.
    await pinchAt(tab, centreOf(place), 20, 28);
    const phone = await tab.evaluate(() => document.body.classList.contains('phone-layout'));
    assert.deepEqual(
      await tab.evaluate(() => {
        const c = document.getElementById('pbSCREEN');
        return [c.width, getComputedStyle(c).imageRendering === 'auto'];
      }),
      phone ? [377, false] : [377 * 3, true],
    );
    if (phone) {
      const shown = await tab.evaluate(() => document.getElementById('pbSCREEN').getBoundingClientRect().width * 3);
      assert.ok(Math.abs(shown - 377 * 4) < 0.01, `${shown}`);
    }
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
    if (!(await first.evaluate(() => window.__harness.visibility.includes('hidden')))) {
      assert.equal(kindAt(await stored(first), 3, 3), 100, 'no save before the take-over');
    }
    await second.click('#takeOver');
    await started(second);
    await first.waitFor(() => !document.getElementById('elsewhere').hidden, null, { what: 'the first tab to stop' });
    assert.equal(await visible(first, 'pbSCREEN'), false);
    assert.equal(kindAt(await stored(second), 3, 3), 0, 'the first saved when asked');
    assert.equal(kindAt(await exportCity(second), 3, 3), 0, 'the second plays the saved city');
    assert.equal(await visible(second, 'waiting'), false);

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
    assert.equal(kindAt((await stored(first)) || Town, 7, 7), 100, 'no save before the close');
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
    assert.deepEqual(
      found.map((v) => `${v.impact} ${v.id} (${v.help}): ${v.targets.join(', ')}`),
      [],
      state,
    );
  }
  await noErrors(tab);
  await tab.profile.close();
}

eachEngine('the page in each engine', { concurrency: false }, (s) => {
  for (const [what, run] of Object.entries(Scenarios)) {
    test(what, { timeout: ScenarioTimeout }, (t) => play(s, t, run));
  }
  test(
    'axe-core finds nothing serious or critical, at rest or with the File menu open',
    { timeout: ScenarioTimeout },
    (t) => play(s, t, axeFindsNothing),
  );
});
