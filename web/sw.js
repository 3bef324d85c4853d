// The page's service worker: keeps the page's files at install and serves
// them from its cache, so the game plays with no network. The build step
// writes the cache name and what each file of the build holds: a new build
// installs beside the old one, takes over at once and drops the old cache.
//
// A deploy copies the files one by one, this worker among the first: what it
// fetches then may be of two builds, and a script run with a module of
// another build never starts. So it keeps a set only if every file is of its
// own build; otherwise its install fails, and the worker before it goes on
// serving the set it has. The next visit once the deploy is done installs it.
'use strict';

const CacheName = 'verdlow-@BUILD@';
// By file: the build's name the page carries, or the SHA-256 of the file;
// the build step writes it in place of the empty object.
const Files = /* @FILES@ */ {};

const isOfThisBuild = async (file, response) => {
  if (!response.ok) return false;
  const want = Files[file];
  if (want.startsWith('verdlow-build:')) return (await response.clone().text()).includes(want);
  const sum = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  return [...new Uint8Array(sum)].map((b) => b.toString(16).padStart(2, '0')).join('') === want;
};

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      // Asked of the server, not the browser's own cache, which may still hold
      // the last build's files; an unchanged file comes back as "not modified".
      const names = Object.keys(Files);
      const fetched = await Promise.all(names.map((file) => fetch(new Request(file, { cache: 'no-cache' }))));
      for (let i = 0; i < names.length; ++i) {
        if (!(await isOfThisBuild(names[i], fetched[i]))) {
          throw new Error(`${names[i]} is not of this build: a deploy is under way`);
        }
      }
      const cache = await caches.open(CacheName);
      await Promise.all(names.map((file, i) => cache.put(file, fetched[i])));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names.filter((name) => name.startsWith('verdlow-') && name !== CacheName).map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The kept files first, the network for anything else; the query is ignored
// so "./?x" still finds the page.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches
      .open(CacheName)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(event.request)),
  );
});
