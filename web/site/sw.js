// The service worker that keeps the site for use with no network. It is installed on the first
// visit and keeps a copy of every file of the site, every program among them, in a cache
// named after the build (a hash of the site's files, written into this file by the build with the
// list of files, see web/tools/offline.mjs). A file that the build has not stamped so is no
// service worker of a site: it does not install.
//
// A page asks for a program by its build's name (programs/NAME.js?v=HASH): such a request is
// answered from that build's copy, online or not, so that a page of one build never runs a
// program of another. The copies of this build and of the one before are kept, for a tab still
// open on it; an older page's program is gone (410), which the page tells as a new version to
// reload for. Every other request goes to the network as if there were no service worker, so the
// site as served is the one that runs; only a request that fails gets the copy. A build that
// changes any file changes this script, which the browser notices at the next visit: the new
// worker copies the new site whole (all or nothing: a failed copy is deleted), then takes over.
'use strict';

const site = { version: '', files: [] };

const prefix = 'console-course-';
const cacheName = `${prefix}${site.version}`;
const KEEP = 2; // builds whose copies are kept, the newest first
// The builds kept, newest first, as a list in a cache of its own.
const index = `${prefix}index`;
const indexKey = 'builds.json';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    if (!site.version) throw new Error('sw.js: not stamped by the build: nothing to keep');
    // Every file, fetched past the browser's HTTP cache, or no copy at all.
    try {
      const cache = await caches.open(cacheName);
      await cache.addAll(site.files.map((file) => new Request(file, { cache: 'reload' })));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const store = await caches.open(index);
    const listed = await store.match(indexKey);
    const builds = listed ? await listed.json() : [];
    const kept = [site.version, ...builds.filter((b) => b !== site.version)].slice(0, KEEP);
    await store.put(indexKey, new Response(JSON.stringify(kept)));
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== index && !kept.includes(name.slice(prefix.length))) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

// A versioned request, from its build's copy; without one, from the network (a page newer than
// this worker); offline, another build's file is gone.
async function versioned(request, build) {
  const name = `${prefix}${build}`;
  if (await caches.has(name)) {
    const kept = await (await caches.open(name)).match(request);
    if (kept) return kept;
  }
  try {
    return await fetch(request);
  } catch (error) {
    if (build !== site.version) return new Response('gone\n', { status: 410, statusText: 'Gone' });
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const build = url.searchParams.get('v');
  if (build) {
    event.respondWith(versioned(request, build));
    return;
  }
  event.respondWith((async () => {
    try {
      return await fetch(request);
    } catch (error) {
      const cache = await caches.open(cacheName);
      // A link to the page (index.html#NAME, or the site's folder) is the page.
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' }) ||
        (request.mode === 'navigate' && url.pathname.endsWith('/') &&
          await cache.match('index.html'));
      if (kept) return kept;
      throw error;
    }
  })());
});
