#include "render/box.h"

#include <GL/gl.h>

namespace {

// Corner signs in the order back then front, each side top-left, bottom-left,
// bottom-right, top-right as seen from the front.
constexpr float kCornerSigns[8][3] = {
    {-1, +1, -1}, {-1, -1, -1}, {+1, -1, -1}, {+1, +1, -1},
    {-1, +1, +1}, {-1, -1, +1}, {+1, -1, +1}, {+1, +1, +1},
};

struct Face {
  unsigned char corners[4];
  float firstColour[3];  // the face's own colour, at its first corner
  float otherColour[3];  // the other three corners
};

// Drawing order back, front, top, right, left, bottom. The winding is not consistent
// (two faces counter-clockwise from outside), which is why culling stays off.
constexpr Face kFaces[6] = {
    {{0, 1, 2, 3}, {0.6f, 0, 0}, {1, 0, 0}},  // back: dark red to red
    {{4, 5, 6, 7}, {1, 1, 0}, {1, 1, 1}},     // front: yellow
    {{4, 0, 3, 7}, {1, 0, 1}, {1, 1, 1}},     // top: magenta
    {{3, 2, 6, 7}, {0, 1, 0}, {1, 1, 1}},     // right: green
    {{4, 5, 1, 0}, {0, 1, 1}, {1, 1, 1}},     // left: cyan
    {{6, 5, 1, 2}, {0, 0, 1}, {1, 1, 1}},     // bottom: blue
};

// Static so that no call needs stack room for it; rewritten in full by every call.
float boxCorners[8][3];

}  // namespace

void DrawBox(float width, float height, float depth) {
  const float half[3] = {width / 2, height / 2, depth / 2};
  for (int corner = 0; corner < 8; ++corner) {
    for (int axis = 0; axis < 3; ++axis) {
      boxCorners[corner][axis] = kCornerSigns[corner][axis] > 0 ? half[axis] : -half[axis];
    }
  }
  for (const Face& face : kFaces) {
    glColor3f(face.firstColour[0], face.firstColour[1], face.firstColour[2]);
    glBegin(GL_POLYGON);
    glVertex3fv(boxCorners[face.corners[0]]);
    glColor3f(face.otherColour[0], face.otherColour[1], face.otherColour[2]);
    for (int i = 1; i < 4; ++i) {
      glVertex3fv(boxCorners[face.corners[i]]);
    }
    glEnd();
  }
}
