// Keeps the game playable offline: its files are kept at the first visit and served from
// there, while a newer build (another BUILD name below, set by the build) replaces them.
'use strict';
const BUILD = 'quendal-@BUILD@';
const FILES = ['./', 'index.html', 'quendal.js', 'quendal.wasm', 'quendal.data', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(BUILD).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quendal-') && n !== BUILD).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache; the page's address with its options is the page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(BUILD).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
      if (response.ok) cache.put(request, response.clone());
      return response;
    }))));
});
