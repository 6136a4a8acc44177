// The frames: a still for ?angle=, or the running figure with its frame clock and pause (the
// button, Space, and the system's wish for less motion).
(function (page) {
  'use strict';

  var inspect = page.inspect;

  // One picture, drawn again whenever the window changes size or the context comes back.
  page.showStill = function (drawing, angle) {
    function draw() {
      if (inspect.contextLost) return;
      page.fitCanvas();
      drawing._DrawStill(angle);
      inspect.frames += 1;
    }
    page.textsReady.then(function () {
      page.canvas.setAttribute('aria-label', page.text('figure-still', { angle: angle }));
    });
    window.addEventListener('resize', draw);
    page.drawAgain = draw;
    draw();
  };

  // The figure at the rate settings.framesPerSecond() gives, from its first frame on.
  page.runClock = function (drawing, settings) {
    var pauseButton = document.getElementById('pause');

    // The angle on the canvas, drawn again while paused when the window or the context changes.
    var shownAngle = null;
    function drawFrame() {
      var begun = performance.now();
      page.fitCanvas();
      shownAngle = drawing._NextAngle();
      drawing._DrawNextFrame();
      inspect.drawMilliseconds += performance.now() - begun;
      inspect.frames += 1;
    }
    function drawShown() {
      if (inspect.contextLost || shownAngle === null) return;
      page.fitCanvas();
      drawing._DrawStill(shownAngle);
    }

    // Who asks the system for less motion gets the first frame, paused; one press plays it.
    // Asked for while the figure runs, it pauses it.
    var lessMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
    var paused = lessMotion.matches;
    lessMotion.addEventListener('change', function () {
      if (lessMotion.matches && !paused) togglePause();
    });
    inspect.paused = function () { return paused; };
    inspect.shownAngle = function () { return shownAngle; };
    function showPaused() {
      pauseButton.textContent = page.text(paused ? 'play' : 'pause');
    }
    function togglePause() {
      paused = !paused;
      showPaused();
    }
    pauseButton.addEventListener('click', togglePause);
    document.addEventListener('keydown', function (event) {
      // A button takes Space itself; in full screen every key leaves full screen instead.
      if (event.key !== ' ' || event.repeat || document.fullscreenElement ||
          event.target instanceof HTMLButtonElement) return;
      event.preventDefault();
      togglePause();
    });
    // The button's word once the page's language is in.
    page.textsReady.then(showPaused);
    window.addEventListener('resize', function () { if (paused) drawShown(); });
    page.drawAgain = function () { if (paused) drawShown(); };

    // A frame is due once its interval has passed since the last; the display's refresh
    // only offers the moments. Falling far behind (a hidden tab, a pause, a lost context)
    // starts the count again.
    var last = null;
    function tick(now) {
      window.requestAnimationFrame(tick);
      if (paused || inspect.contextLost) {
        last = null;
        return;
      }
      var interval = 1000 / settings.framesPerSecond();
      var slack = 1;  // refresh moments wobble by a fraction of a millisecond
      if (last !== null && now - last < interval - slack) return;
      last = last === null || now - last > 2 * interval ? now : last + interval;
      drawFrame();
    }
    drawFrame();
    last = performance.now();
    window.requestAnimationFrame(tick);
  };
})(window.quorlin1Page = window.quorlin1Page || {});
