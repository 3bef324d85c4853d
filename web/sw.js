// The page's service worker: keeps the page's files at install and serves
// them from its cache, so the game plays with no network. The build step
// writes the cache name: a new build installs beside the old one, takes over
// at once and drops the old cache.
'use strict';

const CacheName = 'verdlow-@BUILD@';
const Files = @FILES@;

self.addEventListener('install', (event) => {
  // Asked of the server, not the browser's own cache, which may still hold
  // the last build's files; an unchanged file comes back as "not modified".
  const fresh = Files.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CacheName)
                      .then((cache) => cache.addAll(fresh))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names
                          .filter((name) => name.startsWith('verdlow-') && name !== CacheName)
                          .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The kept files first, the network for anything else; the query is ignored
// so "./?x" still finds the page.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CacheName)
                        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
                        .then((kept) => kept || fetch(event.request)));
});
