// Keeps what the app fetched, so the next visit and an offline visit start from the cache.
// The build writes its id below; a new build is a new worker with a new cache, and the old one goes.
'use strict';
const BUILD = '@BUILD_ID@';
const CACHE = 'tapdown-' + BUILD;
const SHELL = ['./', 'index.html', 'style.css', 'page.js', 'camera-worker.js', 'turn.svg', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'tapdown.js', 'tapdown.wasm'];

self.addEventListener('install', (event) => {
  // The page registers the worker after its first screen, so these come from the HTTP cache.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tapdown-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries test and language parameters; it is one page whatever they say.
  const key = request.mode === 'navigate' ? new Request(new URL('./', self.location).href) : request;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: request.mode === 'navigate' })
    .then((hit) => hit || fetch(request).then((response) => {
      if (response.ok && response.status === 200 && !request.headers.has('range')) cache.put(key, response.clone());
      return response;
    }))));
});

// A reminder's click: the app's tab comes forward and is told which reminder it was.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  const extra = event.notification.data && event.notification.data.extra;
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((tabs) => {
    const tab = tabs[0];
    if (!tab) return self.clients.openWindow('./');
    tab.postMessage({ type: 'tapdown-notification', extra });
    return tab.focus();
  }));
});
