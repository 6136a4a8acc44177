// What a frame left in a buffer of the current OpenGL context, read back with glReadPixels.
#pragma once

#include <windows.h>
#include <GL/gl.h>

struct BufferReadback {
  double litShare = 0.0;     // pixels whose red, green and blue add up to more than 60
  bool cornerBlack = false;  // the lower left pixel, where the figure never reaches
};

// Reads `buffer` of the current context over `width` x `height` from its lower left corner;
// nothing lit and no black corner for an empty area.
BufferReadback ReadCurrentBuffer(GLenum buffer, int width, int height);
