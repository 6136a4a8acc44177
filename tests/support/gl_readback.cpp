/*
 * Reads back one buffer of the current OpenGL context and reduces its pixels to two measures.
 */
#include "tests/support/gl_readback.h"

#include <vector>

BufferReadback ReadCurrentBuffer(GLenum buffer, int width, int height) {
  BufferReadback readback;
  if (width <= 0 || height <= 0) return readback;
  // Four bytes a pixel keep each row a multiple of four, so the default pack alignment adds no
  // padding.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  glReadBuffer(buffer);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  long lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4)
    lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 60;
  readback.litShare = static_cast<double>(lit) / (static_cast<double>(width) * height);
  readback.cornerBlack = (pixels[0] | pixels[1] | pixels[2]) == 0;
  return readback;
}
