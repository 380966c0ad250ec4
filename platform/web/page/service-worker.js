// The page's service worker: keeps a copy of every file of the page, so that after one visit the
// game loads and plays with the network gone. Online, every file still comes from the server
// first (and refreshes the copy), so a new build is taken on the next visit and no player stays
// on an old one; only when the server cannot be reached does the copy answer. Every address is
// relative to this file, so the folder works at any path of any static server.
'use strict';

const kCache = 'pwisp-page';
// Every file of the page, which the build writes in (platform/web/CMakeLists.txt).
const kFiles = [@PWISP_PAGE_FILES@];

function address(file) {
  return new URL(file, self.registration.scope).href;
}

self.addEventListener('install', (event) => {
  // A copy of each file, all or none: through the browser's own cache, which has them from the
  // page's load when the server lets it keep them (else they come down a second time).
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map(address)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// Where a file's copy is kept: the page itself under index.html whatever its query
// (?display=ega), every other file under its address without one. Nothing for an address that is
// no file of the page.
function keptAddress(request) {
  const url = new URL(request.url);
  url.search = '';
  if (request.mode === 'navigate' || url.href === self.registration.scope) {
    return address('index.html');
  }
  return kFiles.some((file) => address(file) === url.href) ? url.href : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const kept = request.method === 'GET' ? keptAddress(request) : null;
  if (!kept) {
    return;
  }
  event.respondWith(fetch(request).then((response) => {
    if (response.status === 200) {
      const copy = response.clone();
      event.waitUntil(caches.open(kCache).then((cache) => cache.put(kept, copy)).catch(() => {}));
    }
    return response;
  }, (offline) => caches.open(kCache).then((cache) => cache.match(kept))
    .then((copy) => copy || Promise.reject(offline))));
});
