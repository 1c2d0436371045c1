// The service worker: keeps the build in the browser's cache, so the game starts without a network.
// The cache is named after the build; a new build fills a new cache and drops the old ones.
'use strict';
const CACHE = 'shadowmatch-@SM_BUILD@';
const FILES = ['./', 'index.html', 'shadowmatch.js', 'shadowmatch.wasm', 'shadowmatch.data',
               'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('shadowmatch-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build's own files from the cache (the page ignoring its query string); anything else, such
// as the promotion's requests, goes to the network as usual.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(cache => cache.match(request, { ignoreSearch: true }).then(hit => hit || fetch(request))));
});
