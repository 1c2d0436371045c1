// The service worker: keeps the build in the browser's cache, so the game starts without a network.
// The cache is named after the build's version. The page registers this worker once the game runs,
// having put the files it fetched into that cache already: the install adds only what is missing.
// A newly published build installs into a cache of its own name, fetched whole (an install that
// fails leaves the old build in place), then takes over and drops the old cache. A page never runs
// half of one build and half of another: it checks every file against its build's digests, and
// starts again, all of it new, should a newer build have taken over while it loaded.
'use strict';
const CACHE = 'shadowmatch-@SM_BUILD@';
const FILES = ['./', 'index.html', 'loader.js', @SM_FILE_LIST@, 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];
// Fetched on first need and kept from then on (the speech of one language).
const ON_DEMAND = /\/voices-[A-Za-z]+\.pack$/;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const missing = [];
    for (const file of FILES) if (!(await cache.match(file))) missing.push(file);
    // A fresh copy, not one a proxy or the browser kept from another build.
    await cache.addAll(missing.map(file => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    const keys = await caches.keys();
    await Promise.all(keys.filter(k => k.startsWith('shadowmatch-') && k !== CACHE).map(k => caches.delete(k)));
    await self.clients.claim();
  })());
});

// The build's own files from its cache (a page's query string ignored); speech packs from the
// cache, else fetched and kept; anything else, such as the promotion's requests, goes to the
// network as usual.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && ON_DEMAND.test(url.pathname)) await cache.put(request, response.clone());
    return response;
  })());
});
