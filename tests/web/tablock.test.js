// The tab lock's state machine (web/tablock.js) run by Node without a
// browser: tabs of one profile in a profile faked by hand, where nothing
// happens until a test lets it.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { makeTabLock } = require('../../web/tablock');

// A browser profile as the tab lock sees it: one storage, one lock manager
// (the Web Locks a tab uses: ifAvailable, a signal, steal), one message bus
// and one clock. Whatever the browser hands a tab (a lock granted or taken,
// a message, a timer) is a task of that tab; settle() runs the tasks in
// order, letting promises settle between them, and a frozen tab's tasks wait
// until it is woken.
function makeProfile() {
  const items = new Map();
  const storage = {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => { items.set(key, String(value)); },
    removeItem: (key) => { items.delete(key); },
  };
  const tasks = [];
  const timers = new Set();
  const tabs = new Set();
  let now = 0;
  let holder = null;  // the request the lock is granted to
  const line = [];  // the requests that wait for it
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
      Promise.resolve(request.callback({ name: request.name }))
        .then(letGo(request.resolve), letGo(request.reject));
    });
  }
  function grantNext() {
    if (!holder && line.length) grant(line.shift());
  }

  function openTab(id) {
    const tab = { id, frozen: false, closed: false };
    tab.post = (run) => tasks.push({ tab, run });
    tab.locks = {
      request: (name, options, callback) => new Promise((resolve, reject) => {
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
          tab.post(() => Promise.resolve(callback(null)).then(resolve, reject));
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
    storage,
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
// stored city as it starts to play, and saves it when asked to hand it over.
// told lists what the lock told the page.
async function openPage(profile, id) {
  const tab = profile.openTab(id);
  const page = { tab, told: [], read: undefined };
  page.save = (city) => profile.storage.setItem('city', city);
  page.lock = makeTabLock({
    name: 'city',
    locks: tab.locks,
    channel: tab.channel,
    setTimeout: tab.setTimeout,
    clearTimeout: tab.clearTimeout,
    on: {
      play() {
        page.told.push('play');
        page.read = profile.storage.getItem('city');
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
  for (const [how, letGo] of [['exits', (tab) => tab.lock.release()], ['is closed', (tab) => tab.tab.close()]]) {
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
  assert.deepEqual(first.told, ['play']);
});
