#include "render/scene.h"

#include "render/figure.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

// The camera is fixed: the aspect stays 1.33 whatever the window's shape.
constexpr double kFieldOfView = 60.0;
constexpr double kAspect = 1.33;
constexpr double kNear = 2.0;
constexpr double kFar = 10.0;
constexpr float kEyeOffset = -3.5f;

}  // namespace

void DrawScene(float angle) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfView, kAspect, kNear, kFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, kEyeOffset);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Every face sets its own colours before its first corner, so this green reaches no vertex.
  glColor3f(0, 1, 0);
  DrawFigure(angle);
  glDisable(GL_DEPTH_TEST);
  glFlush();
}
