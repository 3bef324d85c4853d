// Runs in the page, before its own scripts, in every engine: the test server
// puts it into index.html (no engine's automation is needed for it, and the
// page's policy allows a script of its own origin). It keeps the page's
// errors where a test can read them, and with ?clock in the page's address
// it stands in for the page's clock: no timer fires until a test lets time
// pass with __harness.runFor(ms), so frames, months and birds come exactly
// when asked.
'use strict';

(() => {
  const errors = [];
  const describe = (value) => (value && value.message) || String(value);
  addEventListener(
    'error',
    (e) => {
      // A file that failed to load reports on its element, without a message.
      const what = e.message || (e.target && e.target.src && `failed to load ${e.target.src}`);
      if (what) errors.push(what);
    },
    true,
  );
  addEventListener('unhandledrejection', (e) => errors.push(describe(e.reason)));
  document.addEventListener('securitypolicyviolation', (e) =>
    errors.push(`refused by the page's policy: ${e.violatedDirective} ${e.blockedURI}`),
  );
  const consoleError = console.error.bind(console);
  console.error = (...args) => {
    errors.push(args.map(describe).join(' '));
    consoleError(...args);
  };

  // Every change of the page's visibility, as it came.
  const visibility = [];
  document.addEventListener('visibilitychange', () => visibility.push(document.visibilityState));

  // The viewport's size as of the last resize event the page heard. A
  // browser may change the viewport and fire the event a rendering step
  // later (a window's toolbar arriving after the page loaded): until then the
  // page has not fitted the window to its new size.
  let heard = [innerWidth, innerHeight];
  addEventListener('resize', () => {
    heard = [innerWidth, innerHeight];
  });
  const settled = () => heard[0] === innerWidth && heard[1] === innerHeight;

  const harness = { errors, visibility, settled };
  window.__harness = harness;
  if (!new URLSearchParams(location.search).has('clock')) return;

  // Time starts at 1 s and stands still between runFor calls.
  let now = 1000;
  let nextId = 1;
  const timers = new Map();
  const add = (callback, delay, repeat, args) => {
    const id = nextId++;
    const wait = Math.max(0, Number(delay) || 0);
    timers.set(id, { at: now + wait, every: repeat ? Math.max(1, wait) : 0, callback, args });
    return id;
  };
  window.setTimeout = (callback, delay, ...args) => add(callback, delay, false, args);
  window.setInterval = (callback, delay, ...args) => add(callback, delay, true, args);
  window.clearTimeout = (id) => {
    timers.delete(id);
  };
  window.clearInterval = window.clearTimeout;
  performance.now = () => now;
  const epoch = Date.now() - now;
  Date.now = () => epoch + now;

  // Fires every timer due within ms, earliest first (the first set first
  // among equals), each at its own time.
  harness.runFor = (ms) => {
    const end = now + ms;
    for (;;) {
      let id = 0;
      let next = null;
      for (const [key, t] of timers) {
        if (t.at <= end && (!next || t.at < next.at)) {
          id = key;
          next = t;
        }
      }
      if (!next) break;
      now = next.at;
      if (next.every) next.at += next.every;
      else timers.delete(id);
      try {
        next.callback(...next.args);
      } catch (e) {
        // As a browser's own timer would: reported, and time goes on.
        errors.push(describe(e));
      }
    }
    now = end;
  };
})();
