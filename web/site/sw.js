// The service worker that keeps the site for use with no network. It is installed on the first
// visit and keeps a copy of every file of the site, every program among them, in a cache
// named after the build (a hash of the site's files, written into this file by the build with the
// list of files, see web/tools/offline.mjs).
//
// With a network every request goes to it as if there were no service worker, so the site as
// served is the one that runs; only a request that fails gets the copy. A build that changes any
// file changes this script, which the browser notices at the next visit: the new worker copies
// the new site whole, takes over at once and deletes the old copy. A page asks for a program by
// its build's name (programs/NAME.js?v=HASH), so a page of one build never gets a program of
// another from the copy.
'use strict';

const site = { version: '', files: [] };

const cacheName = `console-course-${site.version}`;
const prefix = 'console-course-';

self.addEventListener('install', (event) => {
  // Every file, fetched past the browser's HTTP cache, or no copy at all: one that fails fails
  // the install and the copy already kept stays in use.
  event.waitUntil((async () => {
    if (!site.version) return; // the page's source, not a built site: nothing to keep
    const cache = await caches.open(cacheName);
    await cache.addAll(site.files.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      return await fetch(request);
    } catch (error) {
      const cache = await caches.open(cacheName);
      // A link to the page (index.html#NAME, or the site's folder) is the page.
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' }) ||
        (request.mode === 'navigate' && new URL(request.url).pathname.endsWith('/') &&
          await cache.match('index.html'));
      if (kept) return kept;
      throw error;
    }
  })());
});
