// The months' speed: the Speed menu, its keys anywhere on the page, the Pause
// button under the window on a touch screen, and the month timer, which runs
// at the game's speed and stops while it is paused.
import { dropDown, menuOpen } from './menu.js';

const SpeedItems = ['mnuPaused', 'mnuNormal', 'mnuFast', 'mnuFastest'];
const Commands = { mnuPause: 'pause', mnuFaster: 'faster', mnuSlower: 'slower' };

// page: { game, playing() (the game has started and not ended), show()
// (shows what the game changed), say(text) (tells a screen reader),
// monthTick() (one month, and what it changed shown) }.
export function listenToSpeed(page) {
  const game = page.game;
  const $ = (id) => document.getElementById(id);
  const openMenu = dropDown('mnuSpeed', 'speedMenu', 's', {
    p: 'mnuPaused',
    n: 'mnuNormal',
    f: 'mnuFast',
    a: 'mnuFastest',
    r: 'mnuPause',
    t: 'mnuFaster',
    w: 'mnuSlower',
  });

  function run(change) {
    if (!page.playing()) return;
    change();
    page.show();
  }
  SpeedItems.forEach((id, speed) =>
    $(id).addEventListener('click', () => {
      openMenu(false);
      run(() => game.setSpeed(speed));
    }),
  );
  for (const id in Commands) {
    $(id).addEventListener('click', () => {
      openMenu(false);
      run(() => game.speedCommand(Commands[id]));
    });
  }
  $('pause').addEventListener('click', () => run(() => game.speedCommand('pause')));
  // The speed keys work wherever the focus is, but in an open menu, whose
  // letters are its items'.
  document.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || e.isComposing || menuOpen()) return;
    const command = game.speedKeyNamed(e.key, e.ctrlKey, e.altKey, e.metaKey);
    if (command === null) return;
    e.preventDefault();
    run(() => game.speedCommand(command));
  });

  // The month timer, and the speed it runs at.
  let monthTimer = 0;
  let running = false;
  let shown = 1;
  function startMonths() {
    clearInterval(monthTimer);
    monthTimer = 0;
    const interval = game.monthInterval();
    if (running && interval > 0) monthTimer = setInterval(page.monthTick, interval);
  }
  function mark(speed) {
    SpeedItems.forEach((id, i) => $(id).setAttribute('aria-checked', String(i === speed)));
    const paused = speed === 0;
    $('pause').setAttribute('aria-pressed', String(paused));
    $('pause').textContent = paused ? 'Resume' : 'Pause';
  }

  return {
    // The month timer runs, or stops (a question holds the tab).
    run(on) {
      running = on;
      startMonths();
    },
    // After the game ran: a new speed (from the menu, a key, or a city
    // brought into play) starts the month afresh at its pace, and is said.
    follow() {
      const speed = game.speed();
      if (speed === shown) return;
      shown = speed;
      startMonths();
      mark(speed);
      page.say(game.speedSentence());
    },
  };
}
