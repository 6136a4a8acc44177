// The page's front end: the canvas and its WebGL 2 context, the controls and their stored
// values, the frame clock, a still for ?angle=, and full screen. The figure, the animation
// rule and the limits of both controls come from the compiled drawing (quorlin1.wasm).
(function () {
  'use strict';

  var storageKeys = { step: 'quorlin1.step', rate: 'quorlin1.framesPerSecond' };
  var canvas = document.getElementById('figure');
  // What the fixed-function defaults of a fresh OpenGL context give: no multisampling, an
  // opaque colour buffer and a depth buffer.
  var gl = canvas.getContext('webgl2', { antialias: false, alpha: false, depth: true, stencil: false });

  // What the tests and the benchmark read; the page itself never reads it back.
  var inspect = { webgl2: !!gl, ready: false, frames: 0, drawMilliseconds: 0 };
  window.quorlin1 = inspect;

  // Words instead of a blank canvas when the figure cannot be drawn.
  function explain(messageId) {
    canvas.hidden = true;
    document.getElementById(messageId).hidden = false;
    inspect.ready = true;
  }

  if (!gl) {
    explain('no-webgl');
    return;
  }

  createQuorlin({ quorlinContext: gl }).then(start, function () { explain('no-drawing'); });

  // The canvas covers the window in device pixels; the viewport follows it every frame, so
  // the picture always fills the window while the camera keeps its own fixed aspect.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    gl.viewport(0, 0, width, height);
  }

  function readStored(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (blocked) {
      return null;  // storage turned off: the defaults serve
    }
  }

  function store(key, value) {
    try {
      window.localStorage.setItem(key, String(value));
    } catch (blocked) {
      // storage turned off or full: the value lasts as long as the page
    }
  }

  // A whole number within [low, high] from text, or null.
  function wholeNumber(text, low, high) {
    if (text === null || !/^\s*[+-]?\d+\s*$/.test(text)) return null;
    var value = parseInt(text, 10);
    return value >= low && value <= high ? value : null;
  }

  function start(drawing) {
    inspect.nextAngle = function () { return drawing._NextAngle(); };
    inspect.step = function () { return drawing._RotationStep(); };
    inspect.viewport = function () { return Array.prototype.slice.call(gl.getParameter(gl.VIEWPORT)); };

    var params = new URLSearchParams(window.location.search);
    var stillText = params.get('angle');
    var still = stillText === null ? NaN : Number(stillText);
    // The angles a frame can show, fractions allowed; anything else starts the animation.
    if (stillText !== null && stillText.trim() !== '' && still >= 0 && still <= drawing._LastAngle()) {
      showStill(drawing, still);
    } else {
      animate(drawing, params);
    }
  }

  // One picture, drawn again whenever the window changes size.
  function showStill(drawing, angle) {
    function draw() {
      fitCanvas();
      drawing._DrawStill(angle);
      inspect.frames += 1;
    }
    window.addEventListener('resize', draw);
    draw();
    inspect.ready = true;
  }

  function animate(drawing, params) {
    var stepInput = document.getElementById('step');
    var rateInput = document.getElementById('rate');
    var stepText = document.getElementById('step-value');
    var rateText = document.getElementById('rate-value');

    function setUp(input, low, high, initial) {
      input.min = low;
      input.max = high;
      input.step = 1;
      input.value = initial;
    }

    var minStep = drawing._MinRotationStep(), maxStep = drawing._MaxRotationStep();
    var minRate = drawing._MinFramesPerSecond(), maxRate = drawing._MaxFramesPerSecond();
    var stored = wholeNumber(readStored(storageKeys.step), minStep, maxStep);
    // ?step= starts this visit with that step; the stored one stays for the next.
    var asked = wholeNumber(params.get('step'), minStep, maxStep);
    var step = asked !== null ? asked : stored !== null ? stored : drawing._DefaultRotationStep();
    var storedRate = wholeNumber(readStored(storageKeys.rate), minRate, maxRate);
    var framesPerSecond = storedRate !== null ? storedRate : drawing._DefaultFramesPerSecond();

    setUp(stepInput, minStep, maxStep, drawing._SetRotationStep(step));
    setUp(rateInput, minRate, maxRate, framesPerSecond);
    stepText.value = stepInput.value;
    rateText.value = rateInput.value;

    stepInput.addEventListener('input', function () {
      var used = drawing._SetRotationStep(parseInt(stepInput.value, 10));
      stepText.value = used;
      store(storageKeys.step, used);
    });
    rateInput.addEventListener('input', function () {
      framesPerSecond = parseInt(rateInput.value, 10);
      rateText.value = framesPerSecond;
      store(storageKeys.rate, framesPerSecond);
    });
    document.getElementById('controls').addEventListener('submit', function (event) {
      event.preventDefault();
    });
    setUpFullScreen();
    document.getElementById('controls').hidden = false;

    // A frame is due once its interval has passed since the last; the display's refresh
    // only offers the moments. Falling far behind (a hidden tab) starts the count again.
    var last = null;
    function tick(now) {
      window.requestAnimationFrame(tick);
      var interval = 1000 / framesPerSecond;
      var slack = 1;  // refresh moments wobble by a fraction of a millisecond
      if (last !== null && now - last < interval - slack) return;
      last = last === null || now - last > 2 * interval ? now : last + interval;
      var begun = performance.now();
      fitCanvas();
      drawing._DrawNextFrame();
      inspect.drawMilliseconds += performance.now() - begun;
      inspect.frames += 1;
    }
    window.requestAnimationFrame(tick);
    inspect.ready = true;
  }

  // Full screen shows the figure alone without a pointer, and a key or a mouse button ends
  // it, as the saver ends.
  function setUpFullScreen() {
    var button = document.getElementById('fullscreen');
    if (!document.fullscreenEnabled) {
      button.hidden = true;
      return;
    }
    button.addEventListener('click', function () {
      document.documentElement.requestFullscreen().catch(function () {
        // refused (no user gesture, or a policy): the page stays as it is
      });
    });
    function leave(event) {
      if (!document.fullscreenElement) return;
      event.preventDefault();
      document.exitFullscreen().catch(function () {});
    }
    document.addEventListener('keydown', leave);
    document.addEventListener('mousedown', function (event) {
      if (event.button === 0 || event.button === 2) leave(event);
    });
    document.addEventListener('contextmenu', function (event) {
      if (document.fullscreenElement) event.preventDefault();
    });
  }
})();
