// The tab lock's state machine (web/tablock.js) run by Node without a
// browser: tabs of one profile in a profile faked by hand, where nothing
// happens until a test lets it.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
// The page's own module, as the browser loads it.
const TabLock = import('../../web/tablock.js');

// A browser profile as the tab lock sees it: one storage, one lock manager
// (the Web Locks a tab uses: ifAvailable, a signal, steal), one message bus
// and one clock. Whatever the browser hands a tab (a lock granted or taken,
// a message, a timer, another tab's storage write) is a task of that tab;
// settle() runs the tasks in order, letting promises settle between them,
// and a frozen tab's tasks wait until it is woken. As in chromium, each tab
// reads its own copy of the storage, which another tab's write reaches only
// as such a task.
function makeProfile() {
  const stored = new Map();
  const tasks = [];
  const timers = new Set();
  const tabs = new Set();
  let now = 0;
  let holder = null; // the request the lock is granted to
  const line = []; // the requests that wait for it
  const taken = () => new DOMException('the lock was taken', 'AbortError');

  function grant(request) {
    holder = request;
    request.tab.post(() => {
      const letGo = (settle) => (outcome) => {
        if (holder === request) {
          holder = null;
          grantNext();
        }
        settle(outcome);
      };
      // A callback that throws rejects the request, as in a browser.
      new Promise((resolve) => resolve(request.callback({ name: request.name }))).then(
        letGo(request.resolve),
        letGo(request.reject),
      );
    });
  }
  function grantNext() {
    if (!holder && line.length) grant(line.shift());
  }

  function openTab(id) {
    const tab = { id, frozen: false, closed: false };
    tab.post = (run) => tasks.push({ tab, run });
    const copy = new Map(stored);
    const write = (change) => {
      change(copy);
      change(stored);
      for (const other of tabs) if (other !== tab) other.post(() => change(other.copy));
    };
    tab.copy = copy;
    tab.storage = {
      getItem: (key) => (copy.has(key) ? copy.get(key) : null),
      setItem: (key, value) => write((items) => items.set(key, String(value))),
      removeItem: (key) => write((items) => items.delete(key)),
    };
    tab.locks = {
      request: (name, options, callback) =>
        new Promise((resolve, reject) => {
          const request = { tab, name, callback, resolve, reject };
          if (options.signal && options.signal.aborted) {
            reject(taken());
          } else if (options.steal) {
            if (holder) {
              const robbed = holder;
              robbed.tab.post(() => robbed.reject(taken()));
            }
            grant(request);
          } else if (options.ifAvailable && (holder || line.length)) {
            tab.post(() => new Promise((done) => done(callback(null))).then(resolve, reject));
          } else {
            line.push(request);
            if (options.signal) {
              options.signal.addEventListener('abort', () => {
                if (!line.includes(request)) return;
                line.splice(line.indexOf(request), 1);
                tab.post(() => reject(taken()));
              });
            }
            grantNext();
          }
        }),
    };
    tab.channel = {
      onmessage: null,
      postMessage(data) {
        for (const other of tabs) {
          if (other !== tab) other.post(() => other.channel.onmessage && other.channel.onmessage({ data }));
        }
      },
    };
    tab.setTimeout = (run, ms) => {
      const timer = { at: now + ms, tab, run };
      timers.add(timer);
      return timer;
    };
    tab.clearTimeout = (timer) => timers.delete(timer);
    // The browser lets go of a closed tab's lock and forgets its requests.
    tab.close = () => {
      tab.closed = true;
      tabs.delete(tab);
      for (const request of line.filter((r) => r.tab === tab)) line.splice(line.indexOf(request), 1);
      if (holder && holder.tab === tab) {
        holder = null;
        grantNext();
      }
    };
    tabs.add(tab);
    return tab;
  }

  async function settle() {
    for (;;) {
      await new Promise((resolve) => setImmediate(resolve));
      const at = tasks.findIndex((t) => !t.tab.frozen && !t.tab.closed);
      if (at < 0) return;
      tasks.splice(at, 1)[0].run();
    }
  }

  return {
    stored: (key) => (stored.has(key) ? stored.get(key) : null),
    openTab,
    settle,
    // Lets ms go by: each timer then due is a task of its tab.
    async pass(ms) {
      now += ms;
      for (const timer of [...timers].sort((a, b) => a.at - b.at)) {
        if (timer.at > now) continue;
        timers.delete(timer);
        timer.tab.post(timer.run);
      }
      await settle();
    },
  };
}

// A tab whose page does with the lock what the page does: it reads the
// stored city as it starts to play (and notes whose mark it found then),
// saves it when asked to hand it over, and writes only while it owns the
// city. told lists what the lock told the page.
async function openPage(profile, id, { locks } = {}) {
  const { makeTabLock } = await TabLock;
  const tab = profile.openTab(id);
  if (locks) tab.locks = locks(tab.locks);
  const page = { tab, told: [], read: undefined, ownerAtRead: undefined };
  page.save = (city) => {
    if (page.lock.owns()) tab.storage.setItem('city', city);
  };
  page.lock = makeTabLock({
    id,
    name: 'city',
    storage: tab.storage,
    markKey: 'owner',
    locks: tab.locks,
    channel: tab.channel,
    setTimeout: tab.setTimeout,
    clearTimeout: tab.clearTimeout,
    nextTask: tab.post,
    on: {
      play() {
        page.told.push('play');
        page.read = tab.storage.getItem('city');
        page.ownerAtRead = tab.storage.getItem('owner');
      },
      wait(canTakeOver) {
        page.told.push(canTakeOver ? 'wait' : 'wait, no take-over');
      },
      handOver() {
        page.told.push('hand over');
        page.save(`${id}'s last`);
      },
      lost() {
        page.told.push('lost');
      },
    },
  });
  page.lock.start();
  await profile.settle();
  return page;
}

// The first tab plays and has saved; the second waits.
async function twoTabs() {
  const profile = makeProfile();
  const first = await openPage(profile, 'first');
  first.save('built');
  const second = await openPage(profile, 'second');
  return { profile, first, second };
}

test('a second tab waits until the first lets go of the city', async () => {
  for (const [how, letGo] of [
    ['exits', (tab) => tab.lock.release()],
    ['is closed', (tab) => tab.tab.close()],
  ]) {
    const { profile, first, second } = await twoTabs();
    assert.deepEqual([first.lock.state, second.lock.state], ['playing', 'waiting'], how);
    assert.deepEqual(second.told, ['wait'], how);
    await profile.pass(60000);
    assert.equal(second.lock.state, 'waiting', how);
    letGo(first);
    await profile.settle();
    assert.deepEqual([second.lock.state, second.told, second.read], ['playing', ['wait', 'play'], 'built'], how);
  }
});

test('a take-over that is answered: the first saves and stops, the second plays that save at once', async () => {
  const { profile, first, second } = await twoTabs();
  second.lock.takeOver();
  assert.equal(second.lock.state, 'handing over');
  await profile.settle();
  assert.deepEqual([first.lock.state, first.told], ['stopped', ['play', 'hand over']]);
  assert.deepEqual([second.lock.state, second.read], ['playing', "first's last"]);
  // Its place in line went with the wait: letting go, it plays no more.
  second.lock.release();
  await profile.pass(3000);
  assert.deepEqual([second.lock.state, second.told], ['stopped', ['wait', 'play']]);
});

test('a take-over not answered within 3 s takes the city all the same', async () => {
  const { profile, first, second } = await twoTabs();
  // The first saved as it froze, and cannot answer.
  first.save('saved as it froze');
  first.tab.frozen = true;
  second.lock.takeOver();
  await profile.pass(2999);
  assert.deepEqual([second.lock.state, second.told], ['handing over', ['wait']]);
  await profile.pass(1);
  assert.deepEqual([second.lock.state, second.read], ['playing', 'saved as it froze']);
  // Marked the owner before it read: a late write of the first finds out.
  assert.equal(second.ownerAtRead, 'second');
  assert.deepEqual(first.told, ['play']);
});

// Woken, the first tab still thinks it plays, and has waiting a take-over to
// answer, its lock taken and the second tab's writes to hear about. Whatever
// it does first, it writes nothing, hands nothing over and stops once.
test('a tab that lost the city and then resumes writes nothing and stops', async () => {
  const cases = [
    // The page plays on (and so may save) only after the hold.
    ['plays on after the hold', (first) => first.lock.afterHold(3000, () => first.save("first's late"))],
    ['hears the take-over first', () => {}],
  ];
  for (const [what, resume] of cases) {
    const { profile, first, second } = await twoTabs();
    first.tab.frozen = true;
    second.lock.takeOver();
    await profile.pass(3000);
    second.save("second's");
    first.tab.frozen = false;
    resume(first);
    await profile.settle();
    assert.equal(profile.stored('city'), "second's", what);
    assert.deepEqual([first.lock.state, first.told], ['stopped', ['play', 'lost']], what);
    assert.equal(second.lock.owns(), true, what);
  }
});

// A take-over waits 3 s for an answer: a tab held for less cannot have lost
// the city meanwhile, and plays on at once, as if it had not been held.
test('a tab held briefly plays on at once', async () => {
  const { first } = await twoTabs();
  const after = [];
  for (const heldMs of [1499, 1500]) first.lock.afterHold(heldMs, () => after.push(heldMs));
  assert.deepEqual(after, [1499]);
});

// A browser that blocks site data refuses Web Locks: chromium's request
// rejects ("The request was denied."), Firefox's too ("The operation is
// insecure."), and a request may throw at once. The tab plays all the same,
// on storage alone, as where there are no Web Locks; a refusal of the wait
// in line plays too, rather than leave the tab waiting for ever.
test('a tab whose browser refuses Web Locks plays', async () => {
  const denied = () => new DOMException('The request was denied.', 'SecurityError');
  const cases = [
    ['the request rejects', () => ({ request: () => Promise.reject(denied()) })],
    [
      'the request throws',
      () => ({
        request: () => {
          throw denied();
        },
      }),
    ],
    [
      'the wait in line rejects',
      (real) => ({
        request: (name, options, callback) =>
          options.ifAvailable ? real.request(name, options, callback) : Promise.reject(denied()),
      }),
    ],
  ];
  for (const [what, locks] of cases) {
    const profile = makeProfile();
    const first = await openPage(profile, 'first');
    first.save('built');
    const second = await openPage(profile, 'second', { locks });
    const waited = what === 'the wait in line rejects';
    assert.deepEqual(
      [second.lock.state, second.told, second.read],
      ['playing', waited ? ['wait', 'play'] : ['play'], 'built'],
      what,
    );
    // It writes, and a take-over it hears is not for it.
    second.save("second's");
    assert.equal(profile.stored('city'), "second's", what);
    first.tab.channel.postMessage('take over');
    await profile.settle();
    assert.deepEqual([second.lock.state, second.told.at(-1)], ['playing', 'play'], what);
  }
});
