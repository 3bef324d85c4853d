// One tab per city. A tab plays the stored city only while it holds the lock
// on it. Another tab waits until the first lets go (its page closed, or
// Exit), or asks it to save and stop and then takes the lock from it; a tab
// that does not answer within a few seconds (frozen, or held by an open
// question) has the lock taken all the same.
//
// Such a tab may run on for a while before it hears, and must not write
// then: the new owner has read the city already. So a tab that comes to play
// marks itself the city's owner in storage before it reads the city, and the
// page asks before every write: a tab owns the city while it holds the lock
// and the mark names it, and one that finds otherwise has lost the city,
// writes nothing and stops. A write of the tab before lands before the mark
// and is read with the city, or not at all.
//
// A browser keeps a copy of the storage in each tab's process, and another
// tab's write reaches a tab only as a task of that tab. A tab that was held
// (a question open, or frozen) long enough to be taken over has such tasks
// waiting as it wakes, so what it decides then waits for a task of its own
// (afterHold), as does its answer to a take-over, which it may find waiting
// too. Without Web Locks a tab plays as it always did, and so does a tab
// whose browser refuses them (site data blocked): a refusal must never keep
// the game from starting.
//
// The states: waiting (another tab plays), handing over (this tab asked the
// one that plays to let go), playing, stopped. Everything the browser gives
// is passed in, so that the machine runs without one.

// options: {
//   id: this tab's own name, unlike any other tab's,
//   name: the lock's name, which is also the message channel's,
//   storage: where the owner mark is kept (getItem, setItem, removeItem:
//       localStorage),
//   markKey: the owner mark's key there,
//   locks: the Web Locks (navigator.locks), or null,
//   channel: a BroadcastChannel between the tabs, or null (no take-over),
//   setTimeout, clearTimeout,
//   nextTask(run): runs run in a task of its own, after those already
//       waiting,
//   answerMs: how long a take-over waits for the answer (3 s),
//   on: what the page does: play() (it holds the city: read it and start),
//       wait(canTakeOver) (another tab plays), handOver() (another tab asks
//       for the city: save it and stop), lost() (the city was taken without
//       an answer: stop without saving; it is told once),
// }
export function makeTabLock(options) {
  const id = options.id;
  const name = options.name;
  const storage = options.storage;
  const markKey = options.markKey;
  let locks = options.locks; // null once the browser refused them
  const channel = options.channel;
  const on = options.on;
  const answerMs = options.answerMs === undefined ? 3000 : options.answerMs;

  let state = 'waiting';
  let held = null; // the lock request this tab plays under
  let letGo = () => {}; // lets go of that lock
  let stealing = false;
  let marked = false; // storage took this tab's mark
  let answerTimer = 0;
  const queued = new AbortController(); // the wait for the lock in line

  function readMark() {
    try {
      return storage.getItem(markKey);
    } catch (e) {
      return null;
    }
  }
  function mark() {
    try {
      storage.setItem(markKey, id);
      marked = true;
    } catch (e) {
      // Storage that refuses the mark refuses the city too, and this tab
      // plays on the lock alone; but the mark of the tab before goes, so
      // that tab finds that it no longer owns the city.
      try {
        storage.removeItem(markKey);
      } catch (e2) {
        // No storage at all: there is nothing to overwrite either.
      }
    }
  }

  // Whether this tab still owns the city: it plays, and the mark names it
  // (or no tab, when storage refused this tab's mark). A tab that finds it
  // does not has lost the city, and stops.
  function owns() {
    if (state !== 'playing') return false;
    if (!locks) return true;
    const mark = readMark();
    if (mark === id || (!marked && mark === null)) return true;
    lose();
    return false;
  }

  function play(request) {
    held = request;
    queued.abort();
    options.clearTimeout(answerTimer);
    mark();
    state = 'playing';
    on.play();
    return new Promise((resolve) => {
      letGo = resolve;
    });
  }

  // Plays without a lock, as where there are none: the browser refused this
  // tab's request before granting it.
  function playUnlocked() {
    if (state === 'playing' || state === 'stopped') return;
    locks = null;
    queued.abort();
    options.clearTimeout(answerTimer);
    state = 'playing';
    on.play();
  }

  // notGranted runs when a request that does not wait finds the lock taken.
  function request(lockOptions, notGranted) {
    const request = {};
    let asked;
    try {
      asked = locks.request(name, lockOptions, (lock) => (lock ? play(request) : notGranted()));
    } catch (error) {
      playUnlocked();
      return;
    }
    asked.catch((error) => {
      // Taken from this tab, or a wait given up for a take-over.
      if (error.name === 'AbortError') {
        if (held === request) lose();
        return;
      }
      // A failure of the page's own once it played is not hidden; before
      // that, the browser refused the lock.
      if (held === request) throw error;
      playUnlocked();
    });
  }

  function lose() {
    if (state !== 'playing') return;
    state = 'stopped';
    on.lost();
  }

  function steal() {
    if (state !== 'handing over' || stealing) return;
    stealing = true;
    request({ steal: true });
  }

  // Only the owner hands over: a tab that lost the city has nothing to save,
  // and its answer would take the city from the one that has it.
  function handOver() {
    if (!owns()) return;
    on.handOver();
    state = 'stopped';
    channel.postMessage('saved');
  }

  if (locks && channel) {
    channel.onmessage = (e) => {
      if (!locks) return; // refused: this tab plays apart from the others
      if (e.data === 'take over') options.nextTask(handOver);
      else if (e.data === 'saved') steal();
    };
  }

  return {
    get state() {
      return state;
    },
    start() {
      if (!locks) {
        playUnlocked();
        return;
      }
      request({ ifAvailable: true }, () => {
        on.wait(channel !== null);
        request({ signal: queued.signal });
      });
    },
    // Asks the tab that plays to save and let go, and takes the city once it
    // has, or once it failed to answer in time.
    takeOver() {
      if (state !== 'waiting' || !channel) return;
      state = 'handing over';
      channel.postMessage('take over');
      answerTimer = options.setTimeout(steal, answerMs);
    },
    owns,
    // After the tab was held for heldMs: then() runs if the tab still owns
    // the city. No take-over takes the city from a tab held for less than
    // half its wait for an answer, and then() runs at once; after a longer
    // hold it waits for a task of its own, once what reached the tab
    // meanwhile is heard.
    afterHold(heldMs, then) {
      const decide = () => {
        if (owns()) then();
      };
      if (heldMs < answerMs / 2) decide();
      else options.nextTask(decide);
    },
    // Exit: lets go of the city for a tab that waits.
    release() {
      if (state !== 'playing') return;
      state = 'stopped';
      letGo();
    },
  };
}
