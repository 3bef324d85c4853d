// A city shared by link in each engine (chromium, Firefox ESR, WebKitGTK),
// through each one's automation: the link made by File, Share city opens in a
// fresh profile with the import's question and plays the same city; a cut
// link is refused and changes nothing.
//   VERDLOW_ENGINES=firefox,webkit node --test tests/web/share_engines.test.js
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const zlib = require('node:zlib');
const { noShareSheet } = require('./helpers');
const { eachEngine, play, text, started, menu, cityInPlay } = require('./engine_pages');

// A fresh profile at the page's address with a city, answering with answer.
async function openAt(s, fragment, answer) {
  const profile = await s.browser.newProfile();
  const tab = await profile.newTab();
  tab.answer = answer;
  await tab.goto(`${s.server.url}?clock#city=${fragment}`);
  await started(tab);
  await tab.waitUntil(async () => (await tab.evaluate(() => location.hash)) === '', {
    what: 'the address to drop its city',
  });
  // A question is noted once answered, a refusal shows.
  await tab.waitUntil(async () => tab.dialogs.length > 0 || Boolean(await text(tab, 'notice')), {
    what: 'the question or the refusal',
  });
  return tab;
}

async function shareAndOpen(s) {
  const sender = await s.browser.newProfile();
  const tab = await sender.newTab(`${s.server.url}?clock`);
  await started(tab);
  await tab.click('#Selector0');
  const box = await tab.box('#pbSCREEN');
  await tab.move(box.x + 6 * 13 * (box.width / 377), box.y + 6 * 13 * (box.height / 325));
  await tab.down('left');
  await tab.up('left');
  // No share sheet here: the link is copied, and the page says so.
  await tab.evaluate(noShareSheet);
  await menu(tab, 'mnuShare');
  await tab.waitUntil(async () => Boolean(await tab.evaluate(() => window.copied)), { what: 'the link' });
  const link = await tab.evaluate(() => window.copied);
  assert.match(await text(tab, 'notice'), /^The link to this city is copied/);
  const sent = await cityInPlay(tab);
  await sender.close();
  const fragment = link.slice(link.indexOf('#city=') + 6);
  // The page's own deflater loaded in this engine: the browser's, at zlib's
  // default level, makes more.
  const deflated = Buffer.from(fragment.slice(3), 'base64url');
  assert.ok(deflated.length < zlib.deflateRawSync(sent).length, `the link: ${fragment.length}`);

  const yes = await openAt(s, fragment, true);
  assert.equal(yes.dialogs.length, 1);
  assert.match(
    yes.dialogs[0],
    /^Replace the city in play \(\$1,000,000, JAN 1900\) with the shared city \(\$910,000, JAN 1900\)\?$/,
  );
  assert.ok((await cityInPlay(yes)).equals(sent));
  await yes.profile.close();

  const cut = await openAt(s, fragment.slice(0, fragment.length - 20), true);
  assert.equal(cut.dialogs.length, 0);
  assert.match(await text(cut, 'notice'), /^The shared city is not a Verdlow city: /);
  assert.equal((await cityInPlay(cut)).readInt32LE(0), 1000000);
  await cut.profile.close();
}

eachEngine('a shared city in each engine', {}, (s) => {
  test('a link plays the same city in a fresh profile; a cut one is refused', { timeout: 300000 }, (t) =>
    play(s, t, shareAndOpen),
  );
});
