// One tab per city. A tab plays the stored city only while it holds the lock
// on it. Another tab waits until the first lets go (its page closed, or
// Exit), or asks it to save and stop and then takes the lock from it; a tab
// that does not answer within a few seconds (frozen, say: it saved as it
// froze) has the lock taken all the same, and stops without saving once it
// hears. Without Web Locks a tab plays as it always did.
//
// The states: waiting (another tab plays), handing over (this tab asked the
// one that plays to let go), playing, stopped. Everything the browser gives
// is passed in, so that the machine runs without one.
'use strict';

// options: {
//   name: the lock's name, which is also the message channel's,
//   locks: the Web Locks (navigator.locks), or null,
//   channel: a BroadcastChannel between the tabs, or null (no take-over),
//   setTimeout, clearTimeout,
//   answerMs: how long a take-over waits for the answer (3 s),
//   on: what the page does: play() (it holds the city: read it and start),
//       wait(canTakeOver) (another tab plays), handOver() (another tab asks
//       for the city: save it and stop), lost() (the city was taken without
//       an answer: stop without saving),
// }
function makeTabLock(options) {
  const name = options.name;
  const locks = options.locks;
  const channel = options.channel;
  const on = options.on;
  const answerMs = options.answerMs === undefined ? 3000 : options.answerMs;

  let state = 'waiting';
  let held = null;  // the lock request this tab plays under
  let letGo = () => {};  // lets go of that lock
  let stealing = false;
  let answerTimer = 0;
  const queued = new AbortController();  // the wait for the lock in line

  function play(request) {
    held = request;
    queued.abort();
    options.clearTimeout(answerTimer);
    state = 'playing';
    on.play();
    return new Promise((resolve) => { letGo = resolve; });
  }

  // notGranted runs when a request that does not wait finds the lock taken.
  function request(lockOptions, notGranted) {
    const request = {};
    locks.request(name, lockOptions, (lock) => (lock ? play(request) : notGranted()))
      .catch((error) => {
        // Taken from this tab, or a wait given up for a take-over; any other
        // failure is the page's own and is not hidden.
        if (error.name !== 'AbortError') throw error;
        if (held === request) lose();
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

  if (locks && channel) {
    channel.onmessage = (e) => {
      if (e.data === 'take over' && state === 'playing') {
        on.handOver();
        state = 'stopped';
        channel.postMessage('saved');
      } else if (e.data === 'saved') {
        steal();
      }
    };
  }

  return {
    get state() {
      return state;
    },
    start() {
      if (!locks) {
        state = 'playing';
        on.play();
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
    // Exit: lets go of the city for a tab that waits.
    release() {
      if (state !== 'playing') return;
      state = 'stopped';
      letGo();
    },
  };
}

if (typeof module === 'object') module.exports = { makeTabLock };
