// The site's service worker: the files of one build, kept together in a cache of their own and
// served from it first, so that the game starts without the network and never mixes two builds.
// The build writes its hash and its files in (cmake/web_site_version.cmake): any file that
// changes changes this worker's bytes, and the browser sees a new version.
'use strict';

const BUILD = '@RF_BUILD@';
// Every file of the site but this worker, with its SHA-256, relative to the worker's folder.
const FILES = [/*@RF_FILES@*/];

// The origin's caches are shared by every copy of the site on it: each folder keeps its own.
const PREFIX = 'rivetfall ' + self.registration.scope + ' ';
const CACHE = PREFIX + BUILD;
const here = (name) => new URL(name, self.location.href).href;
const sums = new Map(FILES.map(([name, sum]) => [here(name), sum]));
const index = here('index.html');

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A version is installed whole or not at all: every file fresh from the server (past the HTTP
// cache), and each the one this worker was built with. A site caught half copied over fails
// here, and the browser tries again at its next look for an update.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(async ([name, sum]) => {
        const response = await fetch(new Request(name, { cache: 'reload' }));
        if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
        const bytes = await response.arrayBuffer();
        if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== sum)
          throw new Error(`${name} is not the file of build ${BUILD}`);
        // Kept as the bytes they are, with their type and length: how they travelled (chunked,
        // compressed) is the server's and no longer applies.
        const headers = { 'Content-Length': String(bytes.byteLength) };
        const type = response.headers.get('Content-Type');
        if (type) headers['Content-Type'] = type;
        await cache.put(here(name), new Response(bytes, { status: 200, headers }));
      }));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

// Only pages of this version are left by now (the old ones closed, or restarting): the older
// versions' files go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

// The site's files come from this version's cache; the folder itself is its index.html, and a
// query (?seed=N) is the page's alone. Anything else is left to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  const key = url.href === self.registration.scope ? index : url.href;
  if (!sums.has(key)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(key)) ?? fetch(request);
  })());
});

// The player accepted a restart on the new version: it takes over, and the pages reload.
self.addEventListener('message', (event) => {
  if (event.data === 'restart on the new version') self.skipWaiting();
});
