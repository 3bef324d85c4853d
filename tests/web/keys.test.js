// The page by keyboard and for a screen reader, in headless chromium: the map
// played by its keys, the palette's buttons as focus stops with names of
// their own, what a screen reader is told, and axe-core's verdict on the page.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { StorageKey, Town, useBrowser, openPage, header, exportCity } = require('./pages');
const { decodePng } = require('./png');
const { canvasPixels, pixel } = require('./helpers');

useBrowser();

const MapName = 'City map: arrows move, Enter builds, Delete bulldozes';
// The palette as the arrows walk it, group by group and row by row: the
// small zones, the roads, the big buildings, safety, the free items.
const PaletteOrder = [
  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 15, 16, 14, 12, 13, 17, 18, 19, 21, 22, 23, 24, 28, 29, 30, 25, 26, 27, 31,
  32, 33, 34, 35, 36,
];

const kindAt = (bytes, col, row) => bytes.readInt16LE(10 + 38 * (25 * col + row));
const text = (page, id) => page.locator(`#${id}`).textContent();
// What the live region says: the page's one status.
const said = (page) => page.getByRole('status').textContent();
async function frame(page) {
  await page.clock.runFor(50);
}

// The city in play; the export's menu takes the focus, which goes back to
// the map.
async function city(page) {
  const bytes = await exportCity(page);
  await page.focus('#pbSCREEN');
  return bytes;
}

// The focused element as chromium's accessibility tree gives it to a screen
// reader: its id, role, name, and whether it is pressed.
async function focused(page) {
  const cdp = await page.context().newCDPSession(page);
  const { result } = await cdp.send('Runtime.evaluate', { expression: 'document.activeElement' });
  const { nodes } = await cdp.send('Accessibility.getPartialAXTree', {
    objectId: result.objectId,
    fetchRelatives: false,
  });
  const pressed = (nodes[0].properties || []).find((p) => p.name === 'pressed');
  const description = nodes[0].description ? nodes[0].description.value : '';
  const id = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  await cdp.detach();
  return {
    id,
    role: nodes[0].role.value,
    name: nodes[0].name.value,
    pressed: pressed ? pressed.value.value : null,
    ...(description ? { description } : {}),
  };
}

// The cursor's right edge beside cell (col, row), once a frame has drawn it.
async function cursorAt(page, col, row) {
  await frame(page);
  return pixel(await canvasPixels(page), 13 * (col + 1), 13 * row + 6);
}

// The screen's pixels in a row outward from the right edge of a control, at
// its middle, as [r, g, b] each.
async function rightOf(page, selector, count) {
  const box = await page.locator(selector).boundingBox();
  const cdp = await page.context().newCDPSession(page);
  const { data } = await cdp.send('Page.captureScreenshot', {
    clip: { x: box.x + box.width, y: box.y + Math.floor(box.height / 2), width: count, height: 1, scale: 1 },
  });
  await cdp.detach();
  const shot = decodePng(Buffer.from(data, 'base64'));
  return Array.from({ length: count }, (_, i) => [...shot.rgba.subarray(i * 4, i * 4 + 3)]);
}
const White = [255, 255, 255];
const Blue = [0x1a, 0x4f, 0xd6];

test('the palette is one Tab stop: the arrows walk it by groups, each tool by a name of its own, and Escape goes back to the map', async () => {
  // Two screen pixels to a window pixel.
  const page = await openPage(null, { viewport: { width: 1200, height: 1000 } });
  assert.deepEqual(await focused(page), { id: 'pbSCREEN', role: 'application', name: MapName, pressed: null });
  // The page opens looking as it always did; a key shows where the focus is:
  // a white line and a blue ring around the map's frame.
  assert.notDeepEqual((await rightOf(page, '#pbSCREENFrame', 6))[3], Blue);
  await page.keyboard.press('ArrowUp');
  assert.deepEqual(await rightOf(page, '#pbSCREENFrame', 6), [White, White, Blue, Blue, Blue, Blue]);
  // A press of the mouse on the map (the right button, on free land) hides it.
  const map = await page.locator('#pbSCREEN').boundingBox();
  await page.mouse.click(map.x + 20, map.y + 20, { button: 'right' });
  assert.notDeepEqual((await rightOf(page, '#pbSCREENFrame', 6))[3], Blue);
  await page.keyboard.press('ArrowUp');
  // The palette is one Tab stop; the arrows walk it and Escape leaves it.
  await page.keyboard.press('Tab');
  const stops = [await focused(page)];
  for (let i = 1; i < PaletteOrder.length; ++i) {
    await page.keyboard.press('ArrowRight');
    stops.push(await focused(page));
  }
  assert.deepEqual(
    stops.map((s) => s.id),
    PaletteOrder.map((i) => `Selector${i}`),
  );
  assert.ok(
    stops.every((s) => s.role === 'button'),
    JSON.stringify(stops),
  );
  assert.equal(new Set(stops.map((s) => s.name)).size, PaletteOrder.length);
  const named = Object.fromEntries(stops.map((s) => [s.id, s.name]));
  assert.equal(named.Selector11, 'Road: T-junction, open to the left, $2,000');
  assert.equal(named.Selector33, 'Tree, free');
  assert.deepEqual(
    stops.filter((s) => s.pressed === 'true').map((s) => s.id),
    ['Selector0'],
  );
  assert.ok(stops.every((s) => s.pressed === 'true' || s.pressed === 'false'));
  // The name says it all: no description repeats it.
  assert.deepEqual(
    stops.filter((s) => s.description).map((s) => s.description),
    [],
  );
  for (const [key, id] of [
    ['ArrowRight', 'Selector36'],
    ['Home', 'Selector0'],
    ['ArrowDown', 'Selector10'],
    ['ArrowDown', 'Selector21'],
    ['End', 'Selector36'],
    ['ArrowUp', 'Selector32'],
  ]) {
    await page.keyboard.press(key);
    assert.equal((await focused(page)).id, id, key);
  }
  await page.keyboard.press('Escape');
  assert.equal((await focused(page)).id, 'pbSCREEN');
  // On past the page's end to the File and Speed titles, then the map; and back.
  const after = [];
  while (after.length < 5 && after[after.length - 1] !== 'pbSCREEN') {
    await page.keyboard.press('Tab');
    after.push((await focused(page)).id);
  }
  assert.deepEqual(
    after.filter((id) => id !== 'BODY'),
    ['Selector32', 'mnuFile', 'mnuSpeed', 'pbSCREEN'],
  );
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).id, 'Selector32');
  await page.keyboard.press('ArrowLeft');
  assert.equal((await focused(page)).id, 'Selector31');
  // A button is marked as the map is, in whole screen pixels, over the
  // neighbour it overlaps.
  assert.deepEqual(await rightOf(page, '#Selector31', 6), [White, White, Blue, Blue, Blue, Blue]);
  const back = [];
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press('Shift+Tab');
    back.push((await focused(page)).id);
  }
  assert.deepEqual(back, ['pbSCREEN', 'mnuSpeed']);

  // Enter or Space on a button chooses its tool, as a click does: the
  // border, the tool line and the pressed state follow.
  for (const [key, tool, tip] of [
    ['Enter', 11, 'Road: T-junction, $2,000'],
    [' ', 33, 'Tree, free'],
  ]) {
    await page.focus(`#Selector${tool}`);
    await page.keyboard.press(key);
    assert.equal(await text(page, 'toolLine'), tip, key);
    assert.equal((await focused(page)).pressed, 'true', key);
    const pressed = await page.evaluate(() => [...document.querySelectorAll('[aria-pressed=true]')].map((b) => b.id));
    assert.deepEqual(pressed, [`Selector${tool}`], key);
    const corner = await page.evaluate(
      (id) => [...document.getElementById(id).getContext('2d').getImageData(0, 0, 1, 1).data],
      `Selector${tool}`,
    );
    assert.deepEqual(corner, [0, 0, 0, 255], key);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the map by keyboard builds, bulldozes and paints as the mouse does, and says what each key did', async () => {
  // Whether the page kept the browser from acting on each key (scrolling a
  // zoomed page, going back), as the window hears the keys last.
  const page = await openPage(() => {
    window.keysLeftToBrowser = new Set();
    window.addEventListener('keydown', (e) => {
      if (!e.defaultPrevented) window.keysLeftToBrowser.add(e.key);
    });
  });
  // Right, Right, Down from the map's centre: the save's column 16, row 13.
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
  const cell = 'column 17, row 14';
  assert.equal(await said(page), 'Column 17, row 14: Free, Open Space, land value $100, population 0, growth 0.');
  assert.deepEqual([await text(page, 'lblZNum'), await text(page, 'lblLV')], ['Open Space', '$100']);
  assert.deepEqual(await cursorAt(page, 16, 13), [0, 0, 0]);

  // Each key's sentence, and the cell and the funds after it. A sentence
  // said again differs from the last one (by a trailing no-break space) so
  // that a screen reader speaks it again.
  let money;
  const cases = [
    { key: 'Enter', kind: 0, said: `Built Small residential zone at ${cell}. Funds $910,000.` },
    { key: 'Enter', kind: 0, said: `Nothing built at ${cell}. The cell is taken. Funds $910,000.` },
    { key: ' ', kind: 0, said: `Nothing built at ${cell}. The cell is taken. Funds $910,000.\u00a0` },
    { key: 'Delete', kind: 100, said: new RegExp(`^Cleared ${cell}, \\$\\d+ back\\. Funds \\$[\\d,]+\\.$`) },
    { key: 'Backspace', kind: 100, said: `Nothing cleared at ${cell}. Funds $910,100.` },
    { key: ' ', kind: 0, said: `Built Small residential zone at ${cell}. Funds $820,100.` },
    { key: 'Backspace', kind: 100, said: /^Cleared / },
  ];
  for (const c of cases) {
    await page.keyboard.press(c.key);
    const sentence = await said(page);
    if (typeof c.said === 'string') assert.equal(sentence, c.said, c.key);
    else assert.match(sentence, c.said, c.key);
    const now = await city(page);
    assert.equal(kindAt(now, 16, 13), c.kind, `${c.key}: ${sentence}`);
    // The funds said are the city's.
    money = header(now).money;
    assert.ok(sentence.includes(`Funds $${money.toLocaleString('en-US')}.`), `${sentence} ${money}`);
  }
  const leftToBrowser = await page.evaluate(() => [...window.keysLeftToBrowser]);
  assert.deepEqual(
    leftToBrowser.filter((key) => key !== 'Shift'),
    [],
  );

  // A plain arrow only moves; Shift with the arrows paints the chosen road
  // from where the cell is until Shift comes up.
  await page.focus('#Selector14');
  await page.keyboard.press('Enter');
  await page.focus('#pbSCREEN');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.down('Shift');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Shift');
  await page.keyboard.press('ArrowRight');
  assert.equal(await said(page), 'Column 22, row 14: Free, Open Space, land value $100, population 0, growth 0.');
  let now = await city(page);
  assert.deepEqual(
    [16, 17, 18, 19, 20, 21].map((col) => kindAt(now, col, 13)),
    [100, 14, 14, 14, 14, 100],
  );
  assert.equal(header(now).money, money - 4 * 2000);

  // A stroke whose Shift comes up after the focus left the map ends with the
  // focus: over a free cell the cursor is the green of a press made and
  // ended, neither black (none yet) nor bright (one held).
  await page.keyboard.down('Shift');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal((await focused(page)).id, 'mnuSpeed');
  const box = await page.locator('#pbSCREEN').boundingBox();
  await page.mouse.move(box.x + 8 * 13 + 6, box.y + 8 * 13 + 6);
  assert.deepEqual(await cursorAt(page, 8, 8), [0, 128, 0]);
  now = await city(page);
  assert.deepEqual(
    [13, 14, 15].map((row) => kindAt(now, 21, row)),
    [14, 14, 100],
  );

  // Keys meant for the open File menu are not the map's.
  await page.keyboard.press('Alt+f');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Escape');
  assert.equal((await focused(page)).id, 'pbSCREEN');
  await page.keyboard.press('ArrowRight');
  assert.match(await said(page), /^Column 23, row 15: /);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// axe-core, run in the page (its policy allows no injected script tag). Its
// timers run on the page's clock, which moves only when told.
const AxeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
async function axeViolations(page) {
  await page.evaluate(AxeSource);
  const run = page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  let done = false;
  run
    .finally(() => {
      done = true;
    })
    .catch(() => {});
  while (!done) await page.clock.runFor(10);
  return (await run).violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('axe-core finds nothing serious or critical, on a new city or on a town two years on', async () => {
  const page = await openPage();
  assert.deepEqual(await axeViolations(page), [], 'a new city');
  await page.keyboard.press('Alt+f');
  assert.deepEqual(await axeViolations(page), [], 'the File menu open');
  await page.context().close();

  // Two year turns: last year's income, and the year before's in grey.
  const december = Buffer.from(Town);
  december.writeInt16LE(12, 8);
  const town = await openPage([
    ([key, b64]) => localStorage.setItem(key, b64),
    [StorageKey, december.toString('base64')],
  ]);
  // Each jump fires the month's timer once.
  for (let month = 0; month < 13; ++month) await town.clock.fastForward(5000);
  assert.match(await text(town, 'lblINCOME2'), /\d/);
  await town.focus('#Selector21');
  assert.deepEqual(await axeViolations(town), [], 'a town two years on');
  await town.context().close();
});
