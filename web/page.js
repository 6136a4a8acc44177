// The page's front end: the canvas and its WebGL 2 context (also when the browser takes it away
// and gives it back), loading the drawing's .wasm with a message for each way it fails, the
// controls and their stored values, the frame clock with its pause, a still for ?angle=, full
// screen, and the service worker that keeps the page for offline use. The figure, the animation
// rule and the limits of both controls come from the compiled drawing (quorlin1.wasm).
(function () {
  'use strict';

  var pageScript = document.currentScript;
  var storageKeys = { step: 'quorlin1.step', rate: 'quorlin1.framesPerSecond' };
  // The Trusted Types policy that gives the service worker's address.
  var workerPolicy = 'quorlin1-worker';
  // The controls fade after this long without a pointer move, a touch or a key.
  var idleMilliseconds = 3000;
  var canvas = document.getElementById('figure');
  // What the fixed-function defaults of a fresh OpenGL context give: no multisampling, an
  // opaque colour buffer and a depth buffer.
  var gl = canvas.getContext('webgl2', { antialias: false, alpha: false, depth: true, stencil: false });

  // What the tests and the benchmark read; the page itself never reads it back.
  var inspect = { webgl2: !!gl, ready: false, frames: 0, drawMilliseconds: 0, contextLost: false };
  window.quorlin1 = inspect;

  // Words instead of a blank canvas when the figure cannot be drawn, one message a cause.
  function explain(messageId) {
    canvas.hidden = true;
    document.getElementById('controls').hidden = true;
    document.getElementById(messageId).hidden = false;
    inspect.ready = true;
  }

  if (!gl) {
    explain('no-webgl');
    return;
  }

  // Browsers take contexts away (a GPU reset, a driver update, too many contexts, a tab in the
  // background) and give one back only to a page that says it wants it. Nothing is drawn while
  // it is gone; the drawing builds its objects again, and the page draws what it showed.
  var drawAgain = function () {};
  // A context not given back within this long is said to be gone (it may still come back).
  var lostMilliseconds = 5000;
  var lostTimer = null;
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    inspect.contextLost = true;
    lostTimer = window.setTimeout(function () {
      canvas.hidden = true;
      document.getElementById('context-gone').hidden = false;
    }, lostMilliseconds);
  });
  canvas.addEventListener('webglcontextrestored', function () {
    inspect.contextLost = false;
    window.clearTimeout(lostTimer);
    document.getElementById('context-gone').hidden = true;
    canvas.hidden = false;
    // Firefox sometimes keeps showing the lost context's empty picture whatever is drawn into
    // the restored one, until the canvas gets a new drawing buffer: a change of size gives it.
    canvas.width = 0;
    fitCanvas();
    drawAgain();
  });

  // A policy that forbids compiling WebAssembly says so in this event before the compile fails.
  var blockedByPolicy = false;
  document.addEventListener('securitypolicyviolation', function () { blockedByPolicy = true; });

  // The page loads the drawing's .wasm itself (its hashed name is on the drawing's script
  // element), so that each way of failing gets its own words.
  var wasmName = document.getElementById('drawing').getAttribute('data-wasm');
  function readBytes(name) {
    if (window.location.protocol !== 'file:') {
      return fetch(name, { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw { messageId: 'code-missing' };
        return response.arrayBuffer();
      }, function () {
        // A frame sandboxed without allow-same-origin has an origin of its own (shown as
        // "null"), to which the page's own site is another: the browser refuses the request.
        throw { messageId: window.origin === 'null' ? 'code-sandboxed' : 'code-missing' };
      });
    }
    // From a disk only a request of the old kind reads a file, where the browser allows it.
    return new Promise(function (resolve, reject) {
      var request = new XMLHttpRequest();
      request.open('GET', name);
      request.responseType = 'arraybuffer';
      request.onload = function () {
        if (request.response && request.response.byteLength) resolve(request.response);
        else reject({ messageId: 'code-as-file' });
      };
      request.onerror = function () { reject({ messageId: 'code-as-file' }); };
      request.send();
    });
  }

  function loadDrawing(imports, receive) {
    readBytes(wasmName).then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports).catch(function (error) {
        var policy = blockedByPolicy || /Content.Security|CSP|unsafe-eval/i.test(String(error));
        throw { messageId: policy ? 'code-blocked' : 'code-invalid' };
      });
    }).then(function (compiled) {
      receive(compiled.instance, compiled.module);
    }).catch(function (failure) {
      explain(failure.messageId || 'code-invalid');
    });
    return {};  // the exports come later, through receive
  }

  createQuorlin({ quorlinContext: gl, instantiateWasm: loadDrawing }).then(start);
  keepForOffline();

  // The canvas asks for the window's size in device pixels; the browser may give a smaller
  // drawing buffer (it has a largest size) and shows it stretched to the canvas, so the
  // viewport is the buffer it gave. The camera keeps its own fixed aspect.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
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

  // Numbers from the address and from storage are decimal only (Number() would also read
  // 0x10 and 0b11); null when the text is no such number or lies outside [low, high].
  function decimalNumber(text, pattern, low, high) {
    if (text === null || !pattern.test(text)) return null;
    var value = parseFloat(text);
    return value >= low && value <= high ? value : null;
  }

  function wholeNumber(text, low, high) {
    return decimalNumber(text, /^\s*[+-]?\d+\s*$/, low, high);
  }

  function fraction(text, low, high) {
    return decimalNumber(text, /^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$/, low, high);
  }

  function start(drawing) {
    inspect.nextAngle = function () { return drawing._NextAngle(); };
    inspect.step = function () { return drawing._RotationStep(); };
    inspect.viewport = function () { return Array.prototype.slice.call(gl.getParameter(gl.VIEWPORT)); };

    var params = new URLSearchParams(window.location.search);
    // The angles a frame can show, fractions allowed; anything else starts the animation.
    var still = fraction(params.get('angle'), 0, drawing._LastAngle());
    if (still !== null) {
      showStill(drawing, still);
    } else {
      animate(drawing, params);
    }
  }

  // One picture, drawn again whenever the window changes size or the context comes back.
  function showStill(drawing, angle) {
    function draw() {
      if (inspect.contextLost) return;
      fitCanvas();
      drawing._DrawStill(angle);
      inspect.frames += 1;
    }
    canvas.setAttribute('aria-label', canvas.getAttribute('aria-label').replace(
      /, turning by the rotation per frame\.$/, ', still at ' + angle + ' degrees.'));
    window.addEventListener('resize', draw);
    drawAgain = draw;
    draw();
    inspect.ready = true;
  }

  function animate(drawing, params) {
    var stepInput = document.getElementById('step');
    var rateInput = document.getElementById('rate');
    var stepText = document.getElementById('step-value');
    var rateText = document.getElementById('rate-value');
    var pauseButton = document.getElementById('pause');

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
    document.getElementById('panel').addEventListener('submit', function (event) {
      event.preventDefault();
    });

    // The angle on the canvas, drawn again while paused when the window or the context changes.
    var shownAngle = null;
    function drawFrame() {
      var begun = performance.now();
      fitCanvas();
      shownAngle = drawing._NextAngle();
      drawing._DrawNextFrame();
      inspect.drawMilliseconds += performance.now() - begun;
      inspect.frames += 1;
    }
    function drawShown() {
      if (inspect.contextLost || shownAngle === null) return;
      fitCanvas();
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
      pauseButton.textContent = paused ? 'Play' : 'Pause';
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
    showPaused();
    window.addEventListener('resize', function () { if (paused) drawShown(); });
    drawAgain = function () { if (paused) drawShown(); };

    setUpFullScreen();
    setUpControlsThatStepAside();
    document.getElementById('controls').hidden = false;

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
      var interval = 1000 / framesPerSecond;
      var slack = 1;  // refresh moments wobble by a fraction of a millisecond
      if (last !== null && now - last < interval - slack) return;
      last = last === null || now - last > 2 * interval ? now : last + interval;
      drawFrame();
    }
    drawFrame();
    last = performance.now();
    window.requestAnimationFrame(tick);
    inspect.ready = true;
  }

  // The panel fades after a few idle seconds and comes back on a pointer move, a touch or a
  // key; where the window is narrow a small button opens and closes it (the style sheet
  // decides where that is).
  function setUpControlsThatStepAside() {
    var controls = document.getElementById('controls');
    var toggle = document.getElementById('show-controls');
    var idleTimer = null;
    function wake() {
      controls.classList.remove('idle');
      window.clearTimeout(idleTimer);
      idleTimer = window.setTimeout(function () { controls.classList.add('idle'); }, idleMilliseconds);
    }
    ['pointermove', 'pointerdown', 'touchstart', 'keydown', 'focusin'].forEach(function (kind) {
      document.addEventListener(kind, wake, { passive: true, capture: true });
    });
    // A pointer on the panel keeps it; a finger leaves it when lifted, and the idle time runs.
    controls.addEventListener('pointerenter', function () {
      controls.classList.add('pointer-on');
    });
    controls.addEventListener('pointerleave', function () {
      controls.classList.remove('pointer-on');
      wake();
    });
    toggle.addEventListener('click', function () {
      var open = !controls.classList.contains('open');
      controls.classList.toggle('open', open);
      toggle.setAttribute('aria-expanded', String(open));
    });
    wake();
  }

  // After one visit the page starts without the network too (the service worker keeps this
  // release's files). Files from a disk, or a browser without workers, go without. index.html
  // names the worker with its release (sw.js?<release>), so that a new release brings its own.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(window.location.protocol)) return;
    var address = pageScript.getAttribute('data-worker');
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
    }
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
