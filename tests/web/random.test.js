// The page under thousands of seeded random events over all of it, the
// city's rules asked after each. It runs beside page.test.js.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { StorageKey, Town, useBrowser, openPage, header, exportCity } = require('./pages');

useBrowser();

// Steps of one run; each is one real input event or a stretch of the clock.
const RandomSteps = 2000;
const RandomSeed = 20261217;

// A small seeded generator (mulberry32), so a failure names its step and replays.
function makeDice(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    roll: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

// What breaks the city's rules since the last call, in words, or '': the
// game's own check, and the stored city, which must always read as a city
// (the game offers it for import without a refusal).
async function cityRuleBroken() {
  const { Module } = await import(new URL('bridge.js', document.baseURI).href);
  // A call's text: its record's first two words say where and how long.
  const text = (record) => {
    const at = Module.HEAPU32[record >> 2];
    return new TextDecoder().decode(Module.HEAPU8.subarray(at, at + Module.HEAPU32[(record >> 2) + 1]));
  };
  const broken = text(Module._VerdlowBrokenCityRule());
  if (broken) return broken;
  const saved = localStorage.getItem('verdlow/save.bin');
  if (saved === null || saved === window.lastStoredChecked) return '';
  window.lastStoredChecked = saved;
  const bytes = Uint8Array.from(atob(saved), (c) => c.charCodeAt(0));
  const name = new TextEncoder().encode('save.bin');
  const at = Module._VerdlowAlloc(name.length + bytes.length);
  Module.HEAPU8.set(name, at);
  Module.HEAPU8.set(bytes, at + name.length);
  const offer = Module._VerdlowOfferImport(at, name.length, at + name.length, bytes.length);
  const fault = Module.HEAPU32[(offer >> 2) + 2] === 1 ? '' : text(offer);
  Module._VerdlowAnswerImport(0);
  Module._VerdlowFree(at);
  return fault && `the stored city: ${fault}`;
}

test('the page under thousands of random events keeps the city whole', async () => {
  // A built town with funds for the whole run.
  const rich = Buffer.from(Town);
  rich.writeInt32LE(1000000000, 0);
  const page = await openPage(
    [
      ([key, b64]) => {
        if (localStorage.getItem(key) === null) localStorage.setItem(key, b64);
      },
      [StorageKey, rich.toString('base64')],
    ],
    { hasTouch: true, viewport: { width: 900, height: 700 } },
  );
  const cdp = await page.context().newCDPSession(page);
  const dice = makeDice(RandomSeed);
  const { roll, pick } = dice;
  const map = await page.locator('#pbSCREEN').boundingBox();
  const win = await page.locator('#window').boundingBox();
  const fileTitle = await page.locator('#mnuFile').boundingBox();
  const viewport = page.viewportSize();
  const held = new Set();
  let shiftHeld = false;
  assert.equal(await page.evaluate(cityRuleBroken), '');

  const inBox = (b, p) => p.x >= b.x && p.x < b.x + b.width && p.y >= b.y && p.y < b.y + b.height;
  // Anywhere: the map and its frame most, the window, or off it altogether.
  const anyPoint = () => {
    const where = roll(0, 9);
    const box =
      where < 5
        ? { x: map.x - 4, y: map.y - 4, width: map.width + 8, height: map.height + 8 }
        : where < 8
          ? win
          : { x: 0, y: 0, ...viewport };
    return {
      x: box.x + roll(0, Math.floor(box.width) - 1) + 0.5,
      y: box.y + roll(0, Math.floor(box.height) - 1) + 0.5,
    };
  };
  // Presses come where the pointer is, one event per step, but never on the
  // File title or an open menu: never Exit, New city or Import.
  let pointer = { x: 0, y: 0 };
  const pressable = async () => {
    const menuBox = (await page.locator('#fileMenu').isVisible())
      ? await page.locator('#fileMenu').boundingBox()
      : null;
    return !inBox(fileTitle, pointer) && !(menuBox && inBox(menuBox, pointer));
  };
  const mapPointAt = () => ({
    x: map.x + roll(0, Math.floor(map.width) - 1),
    y: map.y + roll(0, Math.floor(map.height) - 1),
  });
  // Where a finger comes down: on the map, but off an open File menu, whose
  // items a tap would run as a click does.
  const touchPoint = async () => {
    const menuBox = (await page.locator('#fileMenu').isVisible())
      ? await page.locator('#fileMenu').boundingBox()
      : null;
    for (;;) {
      const p = mapPointAt();
      if (!menuBox || !inBox(menuBox, p)) return p;
    }
  };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

  const steps = {
    move: async () => {
      pointer = anyPoint();
      await page.mouse.move(pointer.x, pointer.y);
    },
    press: async () => {
      const button = pick(['left', 'left', 'right', 'middle']);
      if (held.has(button) || !(await pressable())) return;
      await page.mouse.down({ button });
      held.add(button);
    },
    release: async () => {
      if (held.size === 0) return;
      const button = pick([...held]);
      await page.mouse.up({ button });
      held.delete(button);
    },
    palette: async () => {
      if (held.size) return;
      const box = await page.locator(`#Selector${roll(0, 36)}`).boundingBox();
      pointer = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      await page.mouse.click(pointer.x, pointer.y);
    },
    menu: async () => {
      if (held.size) return;
      pointer = { x: fileTitle.x + fileTitle.width / 2, y: fileTitle.y + fileTitle.height / 2 };
      await page.mouse.click(pointer.x, pointer.y);
    },
    key: async () => {
      // No Enter or Space (they would press the focused menu item), and none
      // of the mnemonics of Exit, New city, Import or Export.
      await page.keyboard.press(
        pick(['Alt+f', 'Alt+F', 'Escape', 'Escape', 'Tab', 'ArrowDown', 'a', 'x', 'Shift', 'Control']),
      );
    },
    // Keys on the map, as a keyboard player mixes them with the mouse; a
    // Shift held across other events makes the arrows paint. Not while the
    // File menu is open: Enter or Space would run its item.
    mapKey: async () => {
      if (await page.locator('#fileMenu').isVisible()) return;
      await page.focus('#pbSCREEN');
      await page.keyboard.press(
        pick([
          'ArrowLeft',
          'ArrowRight',
          'ArrowUp',
          'ArrowDown',
          'ArrowRight',
          'ArrowDown',
          'Enter',
          ' ',
          'Delete',
          'Backspace',
        ]),
      );
    },
    shift: async () => {
      await (shiftHeld ? page.keyboard.up('Shift') : page.keyboard.down('Shift'));
      shiftHeld = !shiftHeld;
    },
    oneFinger: async () => {
      if (held.size) return;
      let p = await touchPoint();
      await touch('touchStart', [p]);
      for (let i = roll(0, 4); i > 0; --i) {
        p = roll(0, 3) === 0 ? anyPoint() : mapPointAt();
        await touch('touchMove', [p]);
      }
      if (roll(0, 3) === 0) await page.clock.runFor(600); // held: only looks
      await touch('touchEnd', []);
    },
    bulldoze: async () => {
      if (held.size) return;
      const box = await page.locator('#bulldoze').boundingBox();
      const p = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      await touch('touchStart', [p]);
      await touch('touchEnd', []);
    },
    twoFingers: async () => {
      if (held.size) return;
      // A pinch or a pan of the map: both fingers down, moved, then lifted one by one or together.
      let a = { ...(await touchPoint()), id: 0 },
        b = { ...(await touchPoint()), id: 1 };
      await touch('touchStart', [a, b]);
      for (let i = roll(1, 4); i > 0; --i) {
        a = { ...a, x: a.x + roll(-20, 20), y: a.y + roll(-20, 20) };
        b = { ...b, x: b.x + roll(-20, 20), y: b.y + roll(-20, 20) };
        await touch('touchMove', [a, b]);
      }
      if (roll(0, 1)) await touch('touchEnd', [a]);
      await touch('touchEnd', []);
    },
    frame: () => page.clock.runFor(50),
    bird: () => page.clock.runFor(250),
    month: () => page.clock.runFor(5000),
  };
  const weights = {
    move: 34,
    press: 10,
    release: 10,
    palette: 5,
    menu: 3,
    key: 5,
    mapKey: 8,
    shift: 2,
    oneFinger: 5,
    bulldoze: 1,
    twoFingers: 3,
    frame: 15,
    bird: 5,
    month: 3,
  };
  const table = Object.entries(weights).flatMap(([name, w]) => Array(w).fill(name));

  const done = {};
  for (let step = 0; step < RandomSteps; ++step) {
    const what = pick(table);
    await steps[what]();
    done[what] = (done[what] || 0) + 1;
    const broken = await page.evaluate(cityRuleBroken);
    assert.equal(broken, '', `step ${step} (${what}), seed ${RandomSeed}`);
    assert.deepEqual(page.errors, [], `step ${step} (${what}), seed ${RandomSeed}`);
  }
  for (const button of held) await page.mouse.up({ button });
  if (shiftHeld) await page.keyboard.up('Shift');
  // The export below opens the menu with a click on its title, which would
  // close one left open.
  if (await page.locator('#fileMenu').isVisible()) await page.keyboard.press('Escape');
  // The run played: years went by, and the city changed.
  const city = await exportCity(page);
  assert.ok(header(city).year > header(rich).year + 3, `year ${header(city).year}`);
  assert.ok(!city.equals(rich));
  await page.context().close();
});
