// The page's service worker: it keeps this release's files (their names carry their hashes),
// so that after one visit the page starts and runs with the network gone. The page itself
// (index.html) comes from the network while there is one, so a new release shows at the next
// visit with its own files; that index.html registers its own release's worker (sw.js?<release>),
// the browser installs it beside the old, and once it takes over the old release's files go, all
// together.
'use strict';

var releaseName = '@RELEASE@';
var release = 'quorlin1-' + releaseName;
var page = 'index.html';
// The texts of each language (<language>.<hash>.json) are kept when a visitor's page asks for
// its own; the rest on installing.
var files = "@FILES@".filter(function (name) { return !/\.json$/.test(name); });

// The first hexadecimal digits of the SHA-256 of a file's bytes are in its name (page.<hash>.js).
function hashInName(url) {
  var found = /\.([0-9a-f]{12})\.[a-z]+$/.exec(new URL(url, self.location).pathname);
  return found && found[1];
}

// The response, read whole, when its bytes are the ones its name promises; else null.
function whole(response, expected) {
  if (!response.ok) return Promise.resolve(null);
  return response.arrayBuffer().then(function (bytes) {
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
      var hex = Array.prototype.map.call(new Uint8Array(digest).slice(0, 6), function (b) {
        return (b < 16 ? '0' : '') + b.toString(16);
      }).join('');
      if (hex !== expected) return null;
      // The bytes as read: the server's compression and length no longer describe them.
      var headers = new Headers(response.headers);
      headers.delete('Content-Encoding');
      headers.delete('Content-Length');
      return new Response(bytes, { status: response.status, statusText: response.statusText,
                                   headers: headers });
    });
  });
}

// A file of this release from the network, checked: the browser's own cache first (a hashed
// name is kept there for good), then, when that copy is not the file, the network's. Null when
// the network's copy is not the file either: the site's copy is damaged.
function fetchChecked(name) {
  var expected = hashInName(name);
  return fetch(name).then(function (response) {
    return whole(response, expected);
  }).then(function (checked) {
    return checked || fetch(name, { cache: 'reload' }).then(function (response) {
      return whole(response, expected);
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(release).then(function (cache) {
    // The page as the server has it, never the browser's guess at a fresh copy (which may be
    // an earlier release's), and only if it is the page of this worker's release: first asked
    // whether the browser's copy is still the server's (nothing comes when it is), and whole
    // when the answer was wrong (a server that judges by time alone, and a release of the same
    // date whose page has an earlier time).
    function ofThisRelease(response) {
      return response.clone().text().then(function (text) {
        return response.ok && text.indexOf('"sw.js?' + releaseName + '"') >= 0 ? response : null;
      });
    }
    var kept = fetch(page, { cache: 'no-cache' }).then(ofThisRelease).then(function (checked) {
      return checked || fetch(page, { cache: 'reload' }).then(ofThisRelease);
    }).then(function (checked) {
      if (!checked) throw new Error('index.html on the site is not the page of release ' + releaseName);
      return cache.put(page, checked);
    });
    return Promise.all([kept].concat(files.map(function (name) {
      return fetchChecked(name).then(function (checked) {
        if (!checked) throw new Error(name + ' on the site is damaged');
        return cache.put(name, checked);
      });
    })));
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

// The page while there is a network, asked of the server each time (a server that sends no
// caching headers leaves the browser to guess how long its copy stays fresh); a reload asks
// for the whole page, whatever the server says of its copy. Offline, the kept page (any
// ?angle= or ?step=).
function pageFromNetwork(request) {
  var mode = request.cache === 'default' ? 'no-cache' : 'reload';
  return fetch(request.url, { cache: mode, credentials: 'same-origin' }).then(function (response) {
    // A navigation takes no answer that was redirected: the browser goes there itself.
    return response.redirected ? Response.redirect(response.url) : response;
  }).catch(function () {
    return caches.open(release).then(function (cache) {
      return cache.match(page);
    }).then(function (kept) {
      return kept || Response.error();
    });
  });
}

// A kept file whose bytes are not the ones its name promises (a damaged store) is dropped and
// fetched again, and kept when the network's copy is whole; when that is damaged too, the page
// gets it as the site gives it, and says so.
function keptFile(request, expected) {
  return caches.open(release).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept ? whole(kept, expected) : null;
    }).then(function (checked) {
      if (checked) return checked;
      return cache.delete(request, { ignoreSearch: true }).then(function () {
        return fetchChecked(request.url);
      }).then(function (fresh) {
        if (!fresh) return fetch(request.url, { cache: 'reload' });
        return cache.put(request.url, fresh.clone()).then(function () { return fresh; });
      });
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(pageFromNetwork(request));
    return;
  }
  var expected = hashInName(request.url);
  if (expected && new URL(request.url).origin === self.location.origin) {
    event.respondWith(keptFile(request, expected));
  }
});
