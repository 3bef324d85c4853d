// The months' speed, a refused build's reason and a fast drag on the page, in
// headless chromium on the page's clock, which moves only when told.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { useBrowser, openPage, exportCity, header, kindAt, cell, click, chooseTool } = require('./pages');

useBrowser();

const Months = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUNE', 'JULY', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
const caption = (page) => page.locator('#Caption').textContent();
// The months since the year 0, as the caption shows the month and year.
async function monthsNow(page) {
  const [, month, year] = (await caption(page)).match(/ ([A-Z]+) +(\d+)/);
  return Number(year) * 12 + Months.indexOf(month);
}
const said = (page) => page.locator('#spoken').textContent();
const toolLine = (page) => page.locator('#toolLine').textContent();

async function speedItem(page, id) {
  await page.click('#mnuSpeed');
  await page.click(`#${id}`);
}

test('Each speed of the menu passes its months a minute, paused none, and says so', async () => {
  const page = await openPage();
  const normalCaption = await caption(page);
  assert.doesNotMatch(normalCaption, /\[/, 'nothing added at normal speed');
  const cases = [
    { id: 'mnuPaused', months: 0, said: 'Paused.', mark: '   [Paused]' },
    { id: 'mnuFast', months: 24, said: 'Fast: a month every 2.5 seconds.', mark: '   [Fast]' },
    { id: 'mnuFastest', months: 60, said: 'Fastest: a month every second.', mark: '   [Fastest]' },
    { id: 'mnuNormal', months: 12, said: 'Normal: a month every 5 seconds.', mark: '' },
  ];
  for (const c of cases) {
    await speedItem(page, c.id);
    assert.equal(await said(page), c.said, c.id);
    assert.equal(await page.locator(`#${c.id}`).getAttribute('aria-checked'), 'true', c.id);
    await page.clock.runFor(50);
    assert.ok((await caption(page)).endsWith(c.mark), await caption(page));
    const before = await monthsNow(page);
    await page.clock.runFor(60000);
    assert.equal((await monthsNow(page)) - before, c.months, c.id);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('P pauses and resumes, + and - step the speed, and building goes on while paused', async () => {
  const page = await openPage();
  await page.keyboard.press('p');
  const month = await monthsNow(page);
  await page.clock.runFor(12000);
  assert.equal(await monthsNow(page), month, 'paused: no month in 12 s');
  await chooseTool(page, 33);
  await click(page, 4, 4);
  assert.equal(kindAt(await exportCity(page), 4, 4), 33, 'built while paused');
  await page.focus('#pbSCREEN');
  await page.keyboard.press('p');
  assert.equal(await said(page), 'Normal: a month every 5 seconds.');
  await page.keyboard.press('+');
  // The month, then the frame that writes it into the caption.
  await page.clock.runFor(2500 + 50);
  assert.equal(await monthsNow(page), month + 1, 'fast: a month in 2.5 s');
  await page.keyboard.press('+');
  await page.keyboard.press('+');
  await page.clock.runFor(1000 + 50);
  assert.equal(await monthsNow(page), month + 2, 'fastest: a month in 1 s');
  for (const key of ['-', '-', '-']) await page.keyboard.press(key);
  assert.equal(await said(page), 'Paused.');
  assert.equal(await page.locator('#pause').textContent(), 'Resume');
  await page.context().close();
});

test('A refused build says why on the tool line and to a screen reader', async () => {
  const page = await openPage();
  await chooseTool(page, 21);
  for (const col of [2, 5, 8]) await click(page, col, 2);
  await click(page, 11, 2);
  const money = 'Not enough money: the tool costs $300,000 and the funds are $100,000.';
  assert.equal(await toolLine(page), money);
  assert.equal(await said(page), money);
  await click(page, 28, 10);
  assert.equal(await said(page), 'This building needs 2 x 2 free cells inside the map.');
  await chooseTool(page, 14);
  await click(page, 2, 2);
  assert.equal(await toolLine(page), 'The cell is taken.');
  // By keyboard, the key's sentence carries the reason, said once.
  await page.focus('#pbSCREEN');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.equal(await said(page), 'Nothing built at column 15, row 13. The cell is taken. Funds $98,000.');
  await page.context().close();
});

test('A fast drag builds every cell it passes, charged once each, and stops where the money runs out', async () => {
  const page = await openPage();
  await chooseTool(page, 14);
  // 21 cells in 6 pointer events.
  const at = (col) => cell(page, col, 6);
  let p = await at(3);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  for (const col of [7, 11, 15, 19, 23]) {
    p = await at(col);
    await page.mouse.move(p.x, p.y);
  }
  await page.mouse.up();
  let city = await exportCity(page);
  for (let col = 0; col < 29; ++col) assert.equal(kindAt(city, col, 6), col >= 3 && col <= 23 ? 14 : 100, col);
  assert.equal(header(city).money, 1000000 - 42000);

  // Money for ten small zones: the stroke builds ten and says why once.
  await chooseTool(page, 0);
  for (const col of [0, 10]) await click(page, col, 20);
  p = await cell(page, 0, 10);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  for (const col of [6, 14, 28]) {
    p = await cell(page, col, 10);
    await page.mouse.move(p.x, p.y);
  }
  await page.mouse.up();
  city = await exportCity(page);
  const built = Array.from({ length: 29 }, (_, col) => kindAt(city, col, 10) === 0);
  assert.equal(built.filter(Boolean).length, Math.floor((1000000 - 42000 - 2 * 90000) / 90000));
  assert.match(await toolLine(page), /^Not enough money: the tool costs \$90,000/);
  await page.context().close();
});
