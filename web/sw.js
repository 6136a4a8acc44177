// The page's service worker: it keeps this release's files (their names carry their hashes),
// so that after one visit the page starts and runs with the network gone. The page itself
// (index.html) comes from the network while there is one, so a new release shows at the next
// visit with its own files; this worker's bytes change with the release, the browser installs
// the new one beside the old, and once it takes over the old release's files go, all together.
'use strict';

var release = 'quorlin1-@RELEASE@';
var files = ['index.html'].concat("@FILES@");

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(release).then(function (cache) {
    return cache.addAll(files);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('quorlin1-') === 0 && name !== release;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    // The network's page while there is one; offline, the kept one (any ?angle= or ?step=).
    event.respondWith(fetch(request).catch(function () {
      return caches.open(release).then(function (cache) {
        return cache.match('index.html');
      }).then(function (kept) {
        return kept || Response.error();
      });
    }));
    return;
  }
  // A hashed name never changes its bytes: the kept copy serves for good.
  event.respondWith(caches.open(release).then(function (cache) {
    return cache.match(request, { ignoreSearch: true });
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
