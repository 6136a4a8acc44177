// The canvas and its WebGL 2 context (also when the browser takes it away and gives it back),
// and loading the drawing's .wasm with words for each way that fails: what the tests and the
// benchmark read (window.quorlin1) starts here too.
(function (page) {
  'use strict';

  var canvas = document.getElementById('figure');
  // What the fixed-function defaults of a fresh OpenGL context give: no multisampling, an
  // opaque colour buffer and a depth buffer.
  var gl = canvas.getContext('webgl2', { antialias: false, alpha: false, depth: true, stencil: false });
  page.canvas = canvas;
  page.gl = gl;

  // What the tests and the benchmark read; the page itself never reads it back.
  var inspect = { webgl2: !!gl, ready: false, frames: 0, drawMilliseconds: 0, contextLost: false };
  window.quorlin1 = inspect;
  page.inspect = inspect;

  // Words instead of a blank canvas when the figure cannot be drawn, one message a cause, in the
  // page's language.
  page.explain = function (messageId) {
    canvas.hidden = true;
    document.getElementById('controls').hidden = true;
    page.textsReady.then(function () {
      document.getElementById(messageId).hidden = false;
      inspect.ready = true;
    });
  };

  // The canvas asks for the window's size in device pixels; the browser may give a smaller
  // drawing buffer (it has a largest size) and shows it stretched to the canvas, so the
  // viewport is the buffer it gave. The camera keeps its own fixed aspect.
  page.fitCanvas = function () {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    gl.viewport(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight);
  };

  // What draws the picture again when the context comes back: the still, or the paused frame.
  page.drawAgain = function () {};

  // Browsers take contexts away (a GPU reset, a driver update, too many contexts, a tab in the
  // background) and give one back only to a page that says it wants it. Nothing is drawn while
  // it is gone; the drawing builds its objects again, and the page draws what it showed.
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
    page.fitCanvas();
    page.drawAgain();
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

  // Emscripten's instantiateWasm: the module's imports in, the instance out through receive.
  page.loadDrawing = function (imports, receive) {
    readBytes(wasmName).then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports).catch(function (error) {
        var policy = blockedByPolicy || /Content.Security|CSP|unsafe-eval/i.test(String(error));
        throw { messageId: policy ? 'code-blocked' : 'code-invalid' };
      });
    }).then(function (compiled) {
      receive(compiled.instance, compiled.module);
    }).catch(function (failure) {
      page.explain(failure.messageId || 'code-invalid');
    });
    return {};  // the exports come later, through receive
  };
})(window.quorlin1Page = window.quorlin1Page || {});
