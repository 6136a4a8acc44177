// The page's start: the drawing compiled to quorlin1.wasm (the figure, the animation rule and
// the limits of both controls come from it) on the page's WebGL 2 context, then a still for
// ?angle= or the running figure with its controls, and the service worker for offline use. The
// other page_*.js files, which come before this one in page.js, each hold one of these jobs.
(function (page) {
  'use strict';

  var inspect = page.inspect;
  var workerAddress = document.currentScript.getAttribute('data-worker');

  if (!page.gl) {
    page.explain('no-webgl');
    return;
  }

  function start(drawing) {
    inspect.nextAngle = function () { return drawing._NextAngle(); };
    inspect.step = function () { return drawing._RotationStep(); };
    inspect.viewport = function () {
      return Array.prototype.slice.call(page.gl.getParameter(page.gl.VIEWPORT));
    };

    var params = new URLSearchParams(window.location.search);
    // The angles a frame can show, fractions allowed; anything else starts the animation.
    var still = page.fraction(params.get('angle'), 0, drawing._LastAngle());
    if (still !== null) {
      page.showStill(drawing, still);
      page.textsReady.then(function () { inspect.ready = true; });
      return;
    }
    page.runClock(drawing, page.setUpSettings(drawing, params));
    page.setUpFullScreen();
    page.setUpControlsThatStepAside();
    // The controls show once their words are in the page's language.
    page.textsReady.then(function () {
      document.getElementById('controls').hidden = false;
      inspect.ready = true;
    });
  }

  createQuorlin({ quorlinContext: page.gl, instantiateWasm: page.loadDrawing }).then(start);
  page.keepForOffline(workerAddress);
})(window.quorlin1Page = window.quorlin1Page || {});
