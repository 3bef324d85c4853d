// Habits that must never spend, and the keyboard cell seen on any land, in
// headless chromium: a double tap and a one-finger swipe on a zoomed map, a
// press that closes an open menu, and the ring around the keyboard cell.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const {
  StorageKey,
  Town,
  useBrowser,
  openPage,
  header,
  kindAt,
  withMonth,
  exportCity,
  click,
  chooseTool,
  touchScreen,
  cellPoint,
} = require('./pages');
const { canvasPixels, pixel } = require('./helpers');

useBrowser();

const Phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const Sideways = { ...Phone, viewport: { width: 844, height: 390 } };
const Tablet = { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Under a finger every tool, File and Bulldoze is a target of 44 x 44 page
// pixels or more, every text of the Status panel, the figures and the caption
// reads at 12 or more, the map lies on the screen and the page is not zoomed;
// with a mouse and room the page is the desktop window.
test('the phone layout: touch targets, readable text, the map on screen, upright, sideways and on a tablet', async () => {
  for (const [what, options] of [
    ['upright', Phone],
    ['sideways', Sideways],
    ['tablet', Tablet],
  ]) {
    const page = await openPage(null, options);
    const found = await page.evaluate(() => {
      const box = (el) => el.getBoundingClientRect();
      const small = [];
      for (const el of [
        ...document.querySelectorAll('canvas.selector'),
        document.getElementById('mnuFile'),
        document.getElementById('bulldoze'),
      ]) {
        const b = box(el);
        if (b.width < 44 || b.height < 44) small.push(`${el.id} ${b.width} x ${b.height}`);
      }
      // A text's size on the page: its font's, times its box's scale.
      const unread = [];
      for (const el of [
        ...document.querySelectorAll('.phone-status .label, .phone-status .frame-title'),
        document.getElementById('Caption'),
      ]) {
        const px = (parseFloat(getComputedStyle(el).fontSize) * box(el).height) / el.offsetHeight;
        if (px < 12) unread.push(`${el.id || el.textContent} ${px}`);
      }
      // The Status panel's pictures at whole device pixels per game pixel.
      const r = devicePixelRatio;
      const whole = (v) => Math.abs(v - Math.round(v)) < 0.01;
      const blurred = [...document.querySelectorAll('.phone-status canvas')]
        .map((c) => [c.id, box(c).left * r, box(c).top * r, (box(c).width * r) / c.width])
        .filter(([, ...v]) => !v.every(whole));
      // The tools: each pixel of a picture a block of whole device pixels,
      // never smoothed.
      for (const c of document.querySelectorAll('.phone-tray canvas')) {
        const step = (box(c).width * r) / c.width;
        if (!whole(step) || getComputedStyle(c).imageRendering === 'auto') blurred.push([c.id, step]);
      }
      const map = box(document.getElementById('pbSCREENFrame'));
      return {
        small,
        unread,
        blurred,
        labels: document.querySelectorAll('.phone-status .label').length,
        map: [map.left, map.top, map.right, map.bottom],
        room: [innerWidth, innerHeight],
        zoom: visualViewport.scale,
      };
    });
    assert.deepEqual(found.small, [], what);
    assert.deepEqual(found.unread, [], what);
    assert.deepEqual(found.blurred, [], what);
    assert.ok(found.labels >= 8, `${what}: the Status panel and the figures in the layout`);
    assert.ok(
      found.map[0] >= 0 && found.map[1] >= 0 && found.map[2] <= found.room[0] && found.map[3] <= found.room[1],
      `${what}: the map at ${found.map} on ${found.room}`,
    );
    assert.equal(found.zoom, 1, what);
    // A tap on a tool in the tray chooses it.
    await page.evaluate(() => document.getElementById('Selector14').scrollIntoView({ block: 'center' }));
    await page.tap('#Selector14');
    assert.equal(await page.getAttribute('#Selector14', 'aria-pressed'), 'true', what);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
  const desk = await openPage();
  assert.equal(await desk.evaluate(() => document.body.classList.contains('phone-layout')), false);
  await desk.context().close();
});

const zoomed = (page) => page.evaluate(() => document.getElementById('pbSCREEN').style.transform !== '');
const mapBox = (page) => page.locator('#pbSCREEN').boundingBox();

test('a double tap zooms and builds nothing, one finger pans the zoomed map, and a slow second tap builds', async () => {
  const page = await openPage(null, Phone);
  const touch = touchScreen(page);
  const tap = async (col, row) => {
    await touch('touchStart', await cellPoint(page, col, row));
    await touch('touchEnd');
  };
  await chooseTool(page, 0);
  // Two quick taps on a fresh cell: the map zooms around the finger.
  const fitted = await mapBox(page);
  await tap(3, 3);
  await page.clock.runFor(100);
  await tap(3, 3);
  await page.clock.runFor(400);
  assert.ok(await zoomed(page), 'zoomed');
  const near = await mapBox(page);
  assert.ok(near.width > fitted.width, `${near.width} > ${fitted.width}`);
  // A finger dragged from a cell not shown pans the map and paints nothing.
  const [x, y] = await cellPoint(page, 4, 4);
  await touch('touchStart', [x, y]);
  for (let i = 1; i <= 6; ++i) await touch('touchMove', [x - 10 * i, y - 8 * i]);
  await touch('touchEnd');
  await page.clock.runFor(400);
  const panned = await mapBox(page);
  assert.ok(
    Math.abs(panned.x - near.x + 60) < 1 && Math.abs(panned.y - near.y + 48) < 1,
    `moved by ${panned.x - near.x}, ${panned.y - near.y}`,
  );
  let city = await exportCity(page);
  assert.equal(header(city).money, 1000000);
  assert.equal(kindAt(city, 3, 3), 100);
  // Deliberate taps: the first shows the cell, the second builds there; a
  // drag that starts on the cell shown still paints.
  await tap(6, 6);
  await page.clock.runFor(400);
  await tap(6, 6);
  await page.clock.runFor(400);
  city = await exportCity(page);
  assert.equal(kindAt(city, 6, 6), 0);
  assert.equal(header(city).money, 1000000 - 90000);
  // Double taps step closer, and from the closest back to fitted.
  for (let i = 0; i < 8 && (await zoomed(page)); ++i) {
    await tap(8, 8);
    await page.clock.runFor(100);
    await tap(8, 8);
    await page.clock.runFor(400);
  }
  assert.equal(await zoomed(page), false);
  assert.deepEqual(await mapBox(page), fitted);
  assert.equal(header(await exportCity(page)).money, 1000000 - 90000);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('an open File menu takes the next press: the mouse or a finger on the map only closes it', async () => {
  for (const options of [{}, Phone]) {
    const page = await openPage(null, options);
    await chooseTool(page, 0);
    // A cell well away from the menu, which covers the map's corner.
    const menuOpen = () => page.evaluate(() => !document.getElementById('fileMenu').hidden);
    await page.click('#mnuFile');
    assert.ok(await menuOpen());
    if (options.hasTouch) {
      const touch = touchScreen(page);
      // A tap that would show the cell, then one that would build.
      for (let i = 0; i < 2; ++i) {
        await touch('touchStart', await cellPoint(page, 20, 22));
        await touch('touchEnd');
        await page.clock.runFor(400);
        if (i === 0) {
          assert.equal(await menuOpen(), false);
          await page.click('#mnuFile');
        }
      }
    } else {
      await click(page, 20, 22);
    }
    assert.equal(await menuOpen(), false);
    await page.clock.runFor(100);
    let city = await exportCity(page);
    assert.equal(kindAt(city, 20, 22), 100, 'nothing built');
    assert.equal(header(city).money, 1000000);
    // With the menu closed, the map plays again.
    await click(page, 20, 22);
    city = await exportCity(page);
    assert.equal(kindAt(city, 20, 22), 0, 'built once the menu is closed');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// WCAG's relative luminance and contrast ratio.
const luminance = (rgb) =>
  rgb.reduce((sum, v, i) => {
    const c = v / 255;
    return sum + [0.2126, 0.7152, 0.0722][i] * (c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4));
  }, 0);
const contrast = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (hi + 0.05) / (lo + 0.05);
};

test('the keyboard cell wears a ring seen on any land, in every season; the mouse takes it away', async () => {
  for (const month of [1, 4, 7, 10]) {
    const page = await openPage([
      ([key, b64]) => localStorage.setItem(key, b64),
      [StorageKey, withMonth(Town, month).toString('base64')],
    ]);
    await page.focus('#pbSCREEN');
    // Two cells down and left of the centre: (12, 14).
    for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
    await page.clock.runFor(50);
    // The game's own picture of the map, and the canvas that shows it.
    const game = Buffer.from(
      await page.evaluate(async () => {
        const { Module } = await import(new URL('bridge.js', document.baseURI).href);
        const screen = Module._VerdlowScreen() >> 2;
        const at = Module.HEAPU32[screen];
        const d = Module.HEAPU8.subarray(at, at + 377 * 325 * 4);
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);
      }),
      'base64',
    );
    const shown = await canvasPixels(page);
    const [x0, y0] = [12 * 13, 14 * 13];
    const dark = pixel(shown, x0, y0);
    const light = pixel(shown, x0 + 1, y0 + 1);
    assert.ok(contrast(dark, light) >= 3, `month ${month}: ${dark} on ${light}`);
    for (let i = 0; i < 13; ++i) {
      for (const [x, y] of [
        [x0 + i, y0],
        [x0, y0 + i],
        [x0 + i, y0 + 12],
        [x0 + 12, y0 + i],
      ]) {
        assert.deepEqual(pixel(shown, x, y), dark, `month ${month}: the ring at ${x}, ${y}`);
        const land = pixel(game, x, y);
        assert.ok(Math.max(contrast(dark, land), contrast(light, land)) >= 3, `month ${month}: on ${land}`);
      }
    }
    // A press of the mouse gives the map back its own pixels.
    await click(page, 2, 2, 'right');
    await page.clock.runFor(50);
    const after = await canvasPixels(page);
    assert.deepEqual(pixel(after, x0 + 5, y0), pixel(game, x0 + 5, y0));
    await page.context().close();
  }
});

test('a tool chosen with the mouse gives the keys back to the map', async () => {
  const page = await openPage();
  await page.click('#Selector14');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'pbSCREEN');
  await page.keyboard.press('Enter');
  assert.equal(kindAt(await exportCity(page), 14, 12), 14);
  // The palette's stop is now the tool chosen.
  await page.focus('#pbSCREEN');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'Selector14');
  await page.context().close();
});
