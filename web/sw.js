// The page's service worker: it keeps the files of one build for reading offline. Each build's
// files have names of their own (their content's hash) and a cache of their own, named by the
// build; the page itself comes from the network whenever it can be had, so a visit after a
// rebuild gets the new page, which asks only for the new build's files. Older builds' caches go
// once this one is in place.
'use strict';

const kCache = 'mag-@BUILD@';
const kFiles = [
@OFFLINE_FILES@];
// The search's texts, fetched when the search first opens, and kept from then on.
const kKeptWhenLoaded = '@SEARCH_TEXTS_URL@';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // The page is asked for anew, so that a copy the browser holds of another build never
    // slips in; the other files' names are their content.
    await cache.addAll(kFiles.map(
        (file) => file === 'index.html' ? new Request(file, {cache: 'no-cache'}) : file));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('mag-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith((async () => {
      try {
        return await fetch(request);
      } catch (error) {
        const kept = await caches.match('index.html', {cacheName: kCache});
        if (kept) return kept;
        throw error;
      }
    })());
    return;
  }
  event.respondWith((async () => {
    const kept = await caches.match(request);
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && new URL(request.url).pathname.endsWith(`/${kKeptWhenLoaded}`)) {
      const cache = await caches.open(kCache);
      await cache.put(request, response.clone());
    }
    return response;
  })());
});
