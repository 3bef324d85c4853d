// Start-up: the page's rooms put together, the one script the page names.
// The game starts once this tab holds the city; then the three timers run,
// and the city is saved when the page goes away.
import { makeBridge } from './bridge.js';
import { fitToScreen } from './fit.js';
import { listenToPointer } from './input.js';
import { listenToKeys } from './keys.js';
import { makeHistory } from './history.js';
import { listenToFileMenu } from './menu.js';
import { listenToShare } from './share.js';
import { makeStorage } from './storage.js';
import { listenToSpeed } from './speed.js';
import { makeTabLock } from './tablock.js';
import { makePhoneLayout } from './phone.js';
import { makeWindow } from './window.js';
import { makeZoom } from './zoom.js';

const $ = (id) => document.getElementById(id);
const win = $('window');
const toolBar = $('toolBar');

const game = makeBridge();
const view = makeWindow(game);
const zoom = makeZoom(view.view, view.setMapStep);
const session = { names: null, started: false, ended: false, updating: false };
const phone = makePhoneLayout(win, toolBar);
const fit = fitToScreen(
  win,
  toolBar,
  (scale) => {
    view.setStep(scale.canvas);
    zoom.fit(scale);
  },
  () => {
    const was = phone.active();
    const scale = phone.arrange(session.names, view.view);
    // The pictures again at the steps of the layout taken.
    if (session.started && (was || phone.active())) view.redraw();
    return scale;
  },
);
const playing = () => session.started && !session.ended;

// Whether the module is up and of this page's build. A deploy half done
// (the page, the module's script and the module not all of one build)
// plays nothing, and says so.
const moduleReady = new Promise((resolve) =>
  game.whenReady(
    () => resolve(true),
    () => resolve(false),
  ),
);
moduleReady.then((ours) => {
  if (ours) return;
  session.updating = true;
  win.hidden = true;
  $('waiting').hidden = true;
  $('updating').hidden = false;
});

// What the game changed since it was last shown: texts, then the map.
function show() {
  if (session.ended) return;
  view.show();
  cityHistory.update();
  speed.follow();
}

const storage = makeStorage(
  () => lock.owns(),
  view.notice,
  () => session.ended,
);
game.filesIn(storage.store, storage.read);

const input = listenToPointer({
  game,
  content: view.content,
  view: view.view,
  zoom,
  playing,
  show,
  drawButtons: view.drawButtons,
  toolLineSays: view.toolLineSays,
});
const keys = listenToKeys({
  game,
  view: view.view,
  playing,
  show,
  say: view.say,
  choose: input.choose,
  showRing: view.showRing,
});
const speed = listenToSpeed({
  game,
  playing,
  show,
  say: view.say,
  monthTick: () => {
    game.monthTick();
    show();
  },
});

// ---- Timers ---------------------------------------------------------------

let timers = [];
let birdTimer = 0;

function startTimers() {
  const names = session.names;
  stopTimers();
  timers.push(
    setInterval(() => {
      game.drawTick();
      show();
    }, names.timers.draw),
  );
  // The months follow the game's speed.
  speed.run(true);
  // The bird timer sets its own next interval on every tick.
  const birdTick = () => {
    const next = game.birdTick();
    show();
    if (!session.ended) birdTimer = setTimeout(birdTick, next);
  };
  birdTimer = setTimeout(birdTick, names.timers.firstBird);
}

function stopTimers() {
  speed.run(false);
  for (const t of timers) clearInterval(t);
  timers = [];
  clearTimeout(birdTimer);
}

// Runs run in a task of its own, after those already waiting.
function nextTask(run) {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    run();
  };
  channel.port2.postMessage(null);
}

// Runs run once the browser has had its chance to show what is drawn: as a
// task of the lowest priority where there are priorities, else in a task of
// its own. Not by a frame callback or a timer, which a page hidden at
// start-up may never run.
function afterFrame(run) {
  if (typeof scheduler === 'object' && typeof scheduler.postTask === 'function') {
    scheduler.postTask(run, { priority: 'background' }).catch(() => {});
  } else {
    nextTask(run);
  }
}

// A question holds the tab, and a browser may freeze it; meanwhile another
// tab may take the city. The game plays nothing while the tab is held. It
// plays on, and then() runs, only once the tab has heard what reached it
// meanwhile and still owns the city; a tab that does not has stopped.
let heldSince = -Infinity;
function hold() {
  stopTimers();
  heldSince = performance.now();
}
function afterHold(then) {
  lock.afterHold(performance.now() - heldSince, () => {
    startTimers();
    then();
  });
}

// Stops the game for good and shows what the panel says instead.
function endGame(panel) {
  session.ended = true;
  stopTimers();
  win.hidden = true;
  toolBar.hidden = true;
  view.hideNotice();
  $('historyPanel').hidden = true;
  $(panel).hidden = false;
  document.title = 'Verdlow';
}

// ---- One tab per city ---------------------------------------------------------

// A browser that blocks site data may refuse any of these, at once or
// when used: the game plays all the same, and says at start-up that the
// city will not be kept.
const LockName = storage.key;
const tryOr = (make, otherwise) => {
  try {
    return make();
  } catch (e) {
    return otherwise;
  }
};
const locks = tryOr(() => navigator.locks || null, null);
const lock = makeTabLock({
  id: [...crypto.getRandomValues(new Uint32Array(4))].map((n) => n.toString(36)).join('-'),
  name: LockName,
  storage: {
    getItem: (key) => localStorage.getItem(key),
    setItem: (key, value) => localStorage.setItem(key, value),
    removeItem: (key) => localStorage.removeItem(key),
  },
  markKey: 'verdlow/owner',
  locks,
  channel: locks && typeof BroadcastChannel === 'function' ? tryOr(() => new BroadcastChannel(LockName), null) : null,
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (timer) => clearTimeout(timer),
  nextTask,
  on: {
    // The lock may come while the module still loads: the game starts once
    // both are there.
    play() {
      moduleReady.then((ours) => {
        if (!ours) {
          lock.release();
          return;
        }
        if (session.ended) return;
        $('waiting').hidden = true;
        win.hidden = false;
        start();
      });
    },
    wait(canTakeOver) {
      if (session.updating) return;
      win.hidden = true;
      $('waiting').hidden = false;
      $('takeOver').hidden = !canTakeOver;
    },
    handOver() {
      saveCity();
      endGame('elsewhere');
    },
    lost() {
      if (!session.ended) endGame('elsewhere');
    },
  },
});
$('takeOver').addEventListener('click', () => lock.takeOver());

// Asks the player, holding the game meanwhile.
function ask(question, then) {
  hold();
  const yes = window.confirm(question);
  afterHold(() => then(yes));
}
const cityHistory = makeHistory({ game, playing });
// What the File menu and a shared link need of the page.
const cityCommands = { game, storage, names: () => session.names, playing, ask, show, notice: view.notice };
const sharing = listenToShare(cityCommands);
window.addEventListener('hashchange', () => {
  if (playing()) sharing.openFromAddress();
});

listenToFileMenu({
  ...cityCommands,
  exit() {
    cityHistory.close();
    endGame('ended');
    lock.release();
  },
  openHistory: () => cityHistory.open(),
  shareCity: () => sharing.share(),
});

// ---- Saving when the page goes away --------------------------------------

// Closing or reloading the page saves, as the close box does: at
// beforeunload, the first the page hears of it (Firefox may tear a closing
// tab down before its pagehide runs or its write lands), and at pagehide
// for browsers that skip beforeunload. Hiding and freezing it save too,
// since a browser may later kill a hidden tab without a pagehide. Besides
// these, only the year turn saves.
function saveCity() {
  if (playing() && !game.close()) storage.failed();
}
window.addEventListener('beforeunload', saveCity);
window.addEventListener('pagehide', saveCity);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') saveCity();
});
document.addEventListener('freeze', () => {
  saveCity();
  hold();
});
document.addEventListener('resume', () => afterHold(() => {}));

// ---- Offline ----------------------------------------------------------------

// The worker keeps the page's files so the game plays with no network. Only
// a page served over http(s) may have one; without it the page plays as
// before, online.
function registerWorker() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  tryOr(() => navigator.serviceWorker.register('sw.js').catch(() => {}));
}

// ---- Start-up --------------------------------------------------------------

function start() {
  session.names = game.names();
  view.build(session.names);
  zoom.start(session.names);
  input.listenToMap(session.names);
  game.start(storage.read());
  // Laid out for the screen before anything is drawn, so that each picture
  // is drawn once, at the step it shows at.
  toolBar.hidden = false;
  fit();
  view.redraw();
  session.started = true;
  show();
  keys.listen(session.names);
  startTimers();
  // For the figures: the time from navigation to the first frame shown.
  requestAnimationFrame(() => performance.mark('verdlow-first-frame'));
  // A city in the address is offered once the game plays.
  sharing.openFromAddress();
  afterFrame(() => {
    keys.focusMap();
    // The city read or made is stored once it shows, so that a browser that
    // will not keep it (storage full or refused) is found out before the
    // player builds anything, and said.
    saveCity();
    // The worker's fetches of the page's files then hold up nothing.
    registerWorker();
    // Said on the page for whatever waits for start-up to finish (the tests).
    document.documentElement.dataset.settled = '';
  });
}

// The lock is asked for at once, so that the browser grants it while the
// module compiles rather than after.
lock.start();
