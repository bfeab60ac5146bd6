// The served page's service worker: it keeps the page, its manifest and its
// icons in a cache named for the version and the build, and gives them from
// there, so that the page opens with no network once it has been loaded. A
// new build served has a cache of another name: it is filled when the new
// service worker installs, and the old one goes once that worker takes over.
// (make_page.mjs fills in the cache's name and its files.)
'use strict';

const kCache = '{{{ CACHE }}}';
const kFiles = {{{ FILES }}};
const kCachePrefix = 'vireldon-';

self.addEventListener('install', event => {
  // Each file from the server, not from the browser's own cache.
  event.waitUntil(caches.open(kCache)
    .then(cache => cache.addAll(kFiles.map(file => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names
      .filter(name => name.startsWith(kCachePrefix) && name !== kCache)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept copy first; the page itself for any address of its folder that
// is opened; anything else (there is nothing else) from the network.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, { ignoreSearch: true }) ??
                 (request.mode === 'navigate' ? await cache.match('./') : undefined);
    return kept ?? fetch(request);
  })());
});
