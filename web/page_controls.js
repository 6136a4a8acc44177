// The controls: the step and the frames a second with their stored values (the first step from
// ?step=, then storage, then the drawing's default), numbers from the address read as decimals
// only, the panel that steps aside when idle, and full screen.
(function (page) {
  'use strict';

  var storageKeys = { step: 'quorlin1.step', rate: 'quorlin1.framesPerSecond' };
  // The controls fade after this long without a pointer move, a touch or a key.
  var idleMilliseconds = 3000;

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

  page.fraction = function (text, low, high) {
    return decimalNumber(text, /^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$/, low, high);
  };

  // The two sliders and their numbers; what the clock asks of them: framesPerSecond().
  page.setUpSettings = function (drawing, params) {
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
    document.getElementById('panel').addEventListener('submit', function (event) {
      event.preventDefault();
    });
    return { framesPerSecond: function () { return framesPerSecond; } };
  };

  // The panel fades after a few idle seconds and comes back on a pointer move, a touch or a
  // key; where the window is narrow a small button opens and closes it (the style sheet
  // decides where that is).
  page.setUpControlsThatStepAside = function () {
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
  };

  // Full screen shows the figure alone without a pointer, and a key or a mouse button ends
  // it, as the saver ends.
  page.setUpFullScreen = function () {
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
  };
})(window.quorlin1Page = window.quorlin1Page || {});
