// What the tests played through each engine's automation (engines.js) share:
// the engines chosen, one browser and server per engine, and the page read
// and worked through a tab.
'use strict';

const { describe, before, after } = require('node:test');
const { Engines, NoAnswer, serveGame } = require('./engines');
const { cityInPlay } = require('./helpers');

const Chosen = (process.env.VERDLOW_ENGINES || Object.keys(Engines).join(',')).split(',');

// Within describe(title), a suite per chosen engine; define(s) adds its tests,
// which find the engine, its browser and a server of the game in s.
function eachEngine(title, options, define) {
  describe(title, { concurrency: true }, () => {
    for (const name of Chosen) {
      const engine = Engines[name];
      if (!engine) throw new Error(`no engine called ${name}`);
      describe(name, options, () => {
        const s = { engine };
        before(async () => {
          s.server = await serveGame();
          s.browser = await engine.launch();
        });
        after(async () => {
          await s.browser?.close();
          s.server?.close();
        });
        define(s);
      });
    }
  });
}

// Plays run(s, t). A scenario that WebKit's automation left without an
// answer is played once more from a fresh profile, and the run says so;
// every other failure fails.
async function play(s, t, run) {
  try {
    return await run(s, t);
  } catch (e) {
    if (!(e instanceof NoAnswer)) throw e;
    t.diagnostic(`played again: ${e.message}`);
    await s.browser.closeProfiles();
    return run(s, t);
  }
}

const text = (tab, id) => tab.evaluate((id) => document.getElementById(id).textContent, id);
// Started once the first frame shows and the work put off after it (the
// first save, which finds out a storage that will not keep the city) is done.
const started = (tab) =>
  tab.waitFor(() => 'settled' in document.documentElement.dataset, null, { what: 'the game to start' });

async function menu(tab, id) {
  await tab.click('#mnuFile');
  await tab.waitFor(() => !document.getElementById('fileMenu').hidden, null, { what: 'the File menu' });
  await tab.click(`#${id}`);
}

module.exports = { eachEngine, play, text, started, menu, cityInPlay };
