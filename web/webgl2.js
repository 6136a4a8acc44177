// The WebGL 2 half of the GL subset: one small program that takes clip positions and vertex
// colours, blends the colours smoothly and keeps the context's own defaults for the rest
// (GL_LESS, depth cleared to 1, no culling, no blending). The page hands over its context as
// the module's `quorlinContext`.
mergeInto(LibraryManager.library, {
  $quorlinWebgl: {
    // The page's context once the program and the buffer below exist in it.
    gl: null,
    buffer: null,
    forgetsOnLoss: false,
    // Built on the first call, when the page's context is known, and again on the first call
    // after a lost context came back: the context's objects die with it.
    context: function () {
      if (quorlinWebgl.gl) return quorlinWebgl.gl;
      var gl = Module['quorlinContext'];
      if (!quorlinWebgl.forgetsOnLoss) {
        gl.canvas.addEventListener('webglcontextlost', function () { quorlinWebgl.gl = null; });
        quorlinWebgl.forgetsOnLoss = true;
      }
      // Calls on a lost context do nothing; nothing is built until it is back.
      if (gl.isContextLost()) return gl;
      var vertexSource =
        '#version 300 es\n' +
        'in vec4 position;\n' +
        'in vec3 colour;\n' +
        'out vec3 shade;\n' +
        'void main() { gl_Position = position; shade = colour; }\n';
      var fragmentSource =
        '#version 300 es\n' +
        'precision highp float;\n' +
        'in vec3 shade;\n' +
        'out vec4 fragment;\n' +
        'void main() { fragment = vec4(shade, 1.0); }\n';
      var program = gl.createProgram();
      [[gl.VERTEX_SHADER, vertexSource], [gl.FRAGMENT_SHADER, fragmentSource]].forEach(function (part) {
        var shader = gl.createShader(part[0]);
        gl.shaderSource(shader, part[1]);
        gl.compileShader(shader);
        gl.attachShader(program, shader);
      });
      gl.bindAttribLocation(program, 0, 'position');
      gl.bindAttribLocation(program, 1, 'colour');
      gl.linkProgram(program);
      gl.useProgram(program);
      gl.bindVertexArray(gl.createVertexArray());
      quorlinWebgl.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, quorlinWebgl.buffer);
      // Seven floats a vertex: clip x, y, z, w, then red, green, blue.
      gl.enableVertexAttribArray(0);
      gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 28, 0);
      gl.enableVertexAttribArray(1);
      gl.vertexAttribPointer(1, 3, gl.FLOAT, false, 28, 16);
      quorlinWebgl.gl = gl;
      return gl;
    },
  },

  WebglClear__deps: ['$quorlinWebgl'],
  WebglClear: function (red, green, blue, alpha, colour, depth) {
    var gl = quorlinWebgl.context();
    gl.clearColor(red, green, blue, alpha);
    gl.clear((colour ? gl.COLOR_BUFFER_BIT : 0) | (depth ? gl.DEPTH_BUFFER_BIT : 0));
  },

  WebglSetDepthTest__deps: ['$quorlinWebgl'],
  WebglSetDepthTest: function (enabled) {
    var gl = quorlinWebgl.context();
    if (enabled) gl.enable(gl.DEPTH_TEST); else gl.disable(gl.DEPTH_TEST);
  },

  WebglDrawTriangles__deps: ['$quorlinWebgl'],
  WebglDrawTriangles: function (vertices, vertexCount) {
    var gl = quorlinWebgl.context();
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * 7),
                  gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, vertexCount);
  },
});
