/*
 * Reduces GL's two viewport limits to the smaller one; an unanswered query leaves the zeros,
 * giving 0.
 */
#include "unix/gl_setup.h"

#include <GL/gl.h>

namespace unixfront {

int LargestViewportSide() {
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  int side = viewport[0] < viewport[1] ? viewport[0] : viewport[1];
  return side > 0 ? side : 0;
}

}  // namespace unixfront
