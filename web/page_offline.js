// After one visit the page starts without the network too: the service worker keeps this
// release's files. Files from a disk, or a browser without workers, go without. index.html
// names the worker with its release (sw.js?<release>), so that a new release brings its own.
(function (page) {
  'use strict';

  // The Trusted Types policy that gives the service worker's address.
  var workerPolicy = 'quorlin1-worker';

  page.keepForOffline = function (address) {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(window.location.protocol)) return;
    var scriptAddress = address;
    var policyRefused = false;
    // A site that requires Trusted Types for scripts takes the worker's address only from a
    // policy; this one passes the page's own worker and nothing else.
    if (window.trustedTypes && window.trustedTypes.createPolicy) {
      try {
        scriptAddress = window.trustedTypes.createPolicy(workerPolicy, {
          createScriptURL: function (text) {
            if (text !== address) throw new TypeError('not the page\'s service worker');
            return text;
          }
        }).createScriptURL(address);
      } catch (notAllowed) {
        policyRefused = true;  // the site allows other policies only: a plain address may do
      }
    }
    function refused() {
      // (else a private window, a policy or a sandbox: the page works online as before)
      if (!policyRefused) return;
      console.warn('quorlin1: offline use is off: this site\'s Content-Security-Policy requires ' +
                   'Trusted Types and allows no policy named "' + workerPolicy + '" ' +
                   '(add it to trusted-types)');
    }
    try {
      navigator.serviceWorker.register(scriptAddress).catch(refused);
    } catch (refusedAddress) {
      refused();
      return;
    }
    // The worker keeps the texts of the visitor's language as they pass through it; on the
    // first visit they came before it did: once it is in charge, they pass once more (from
    // the browser's cache, at no cost).
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (page.languageFile) fetch(page.languageFile).catch(function () {});
    });
  };
})(window.quorlin1Page = window.quorlin1Page || {});
