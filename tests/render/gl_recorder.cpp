/*
 * Keeps the state of a fixed-function GL context in one file-wide recording and logs what is done
 * to it. Each entry point first hands its arguments to Record, which appends an event and checks
 * that the call may stand where it does, then applies its effect to that state. Matrix calls
 * change the top of the stack chosen by glMatrixMode; glBegin copies both tops into a new polygon,
 * which glVertex3fv fills. Misuse is added to a list of faults and does not stop the run.
 */
#include "tests/render/gl_recorder.h"

#include <GL/glu.h>

#include <cmath>

namespace recorder {

namespace {

Recording recording;

constexpr double kPi = 3.14159265358979323846;

// The event is stored before the check, so a call that earns a fault still appears in events, in
// its place. Arguments a call lacks are stored as 0.
void Record(Call call, double a = 0, double b = 0, double c = 0, double d = 0) {
  recording.events.push_back({call, {a, b, c, d}});
  // Between glBegin and glEnd only corners and colours are allowed.
  if (recording.insideBegin && call != Call::Vertex && call != Call::Color && call != Call::End) {
    recording.faults.push_back("matrix or frame call inside glBegin/glEnd");
  }
}

// Any mode but GL_PROJECTION selects the modelview stack, even one that glMatrixMode marked as a
// fault. Both stacks start with one matrix and glPopMatrix keeps the last, so back() has something
// to return.
std::vector<Matrix>& CurrentStack() {
  return recording.matrixMode == GL_PROJECTION ? recording.projection : recording.modelview;
}

// The new matrix goes on the right, so the latest call acts first on a corner: after glTranslatef
// and then glRotatef, a corner is turned, then moved.
void MultiplyCurrent(const Matrix& matrix) {
  Matrix& top = CurrentStack().back();
  top = Multiply(top, matrix);
}

}  // namespace

Matrix Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

Matrix Multiply(const Matrix& left, const Matrix& right) {
  Matrix product{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += left.m[k * 4 + row] * right.m[column * 4 + k];
      product.m[column * 4 + row] = sum;
    }
  }
  return product;
}

Matrix Translation(double x, double y, double z) {
  Matrix t = Identity();
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  return t;
}

// The formula holds only for an axis of length 1, hence the scaling; a zero axis cannot be scaled
// and gives the identity. For 90 degrees about z, c is about 0 and s is 1, so m[1] is 1 and x
// turns into y.
Matrix Rotation(double degrees, double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length == 0) return Identity();
  x /= length;
  y /= length;
  z /= length;
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  const double k = 1 - c;
  return {{x * x * k + c, y * x * k + z * s, x * z * k - y * s, 0, x * y * k - z * s, y * y * k + c,
           y * z * k + x * s, 0, x * z * k + y * s, y * z * k - x * s, z * z * k + c, 0, 0, 0, 0,
           1}};
}

// fovy * kPi / 360 is half the angle in radians. With zNear 1 and zFar 10, m[10] is -11/9 and
// m[14] is -20/9: z = -1 gives -1 and z = -10 gives 10, which divided by w = -z are -1 and 1.
Matrix Perspective(double fovy, double aspect, double zNear, double zFar) {
  const double f = 1 / std::tan(fovy * kPi / 360);
  Matrix p{};
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (zFar + zNear) / (zNear - zFar);
  p.m[11] = -1;
  p.m[14] = 2 * zFar * zNear / (zNear - zFar);
  return p;
}

void Apply(const Matrix& matrix, const double in[4], double out[4]) {
  for (int row = 0; row < 4; ++row) {
    out[row] = 0;
    for (int k = 0; k < 4; ++k) out[row] += matrix.m[k * 4 + row] * in[k];
  }
}

// The reference stays good across Reset, which assigns into the same object; references to single
// events or polygons do not.
Recording& Recorded() { return recording; }

void Reset() { recording = Recording{}; }

}  // namespace recorder

using recorder::Call;
using recorder::recording;

void glMatrixMode(GLenum mode) {
  recorder::Record(Call::MatrixMode, mode);
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION) recording.faults.push_back("matrix mode");
  recording.matrixMode = mode;
}

void glLoadIdentity() {
  recorder::Record(Call::LoadIdentity);
  recorder::CurrentStack().back() = recorder::Identity();
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  recorder::Record(Call::Perspective, fovy, aspect, zNear, zFar);
  recorder::MultiplyCurrent(recorder::Perspective(fovy, aspect, zNear, zFar));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  recorder::Record(Call::Translate, x, y, z);
  recorder::MultiplyCurrent(recorder::Translation(x, y, z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  recorder::Record(Call::Rotate, angle, x, y, z);
  // A zero axis is only sound with a zero angle: then the turn is no turn.
  if (x == 0 && y == 0 && z == 0 && angle != 0) {
    recording.faults.push_back("turn by a nonzero angle about a zero axis");
  }
  recorder::MultiplyCurrent(recorder::Rotation(angle, x, y, z));
}

void glPushMatrix() {
  recorder::Record(Call::PushMatrix);
  auto& stack = recorder::CurrentStack();
  stack.push_back(stack.back());
  if (recording.matrixMode == GL_MODELVIEW && stack.size() > recording.deepestModelview) {
    recording.deepestModelview = stack.size();
  }
}

void glPopMatrix() {
  recorder::Record(Call::PopMatrix);
  auto& stack = recorder::CurrentStack();
  if (stack.size() == 1) {
    recording.faults.push_back("pop of the last matrix");
    return;
  }
  stack.pop_back();
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  recorder::Record(Call::ClearColor, red, green, blue, alpha);
}

void glClear(GLbitfield mask) { recorder::Record(Call::Clear, mask); }

void glEnable(GLenum cap) {
  recorder::Record(Call::Enable, cap);
  if (cap == GL_DEPTH_TEST) recording.depthTest = true;
}

void glDisable(GLenum cap) {
  recorder::Record(Call::Disable, cap);
  if (cap == GL_DEPTH_TEST) recording.depthTest = false;
}

void glFlush() { recorder::Record(Call::Flush); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  recorder::Record(Call::Color, red, green, blue);
  recording.colour[0] = red;
  recording.colour[1] = green;
  recording.colour[2] = blue;
}

void glBegin(GLenum mode) {
  recorder::Record(Call::Begin, mode);
  if (recording.insideBegin) recording.faults.push_back("glBegin inside glBegin");
  recording.insideBegin = true;
  recording.polygons.push_back(
      {mode, recording.modelview.back(), recording.projection.back(), recording.depthTest, {}});
}

void glVertex3fv(const GLfloat* v) {
  recorder::Record(Call::Vertex, v[0], v[1], v[2]);
  if (!recording.insideBegin) {
    recording.faults.push_back("corner outside glBegin/glEnd");
    return;
  }
  recorder::Corner corner{{v[0], v[1], v[2]},
                          {recording.colour[0], recording.colour[1], recording.colour[2]}};
  // insideBegin is set only in glBegin, which also adds a polygon, so back() exists here.
  recording.polygons.back().corners.push_back(corner);
}

void glEnd() {
  recorder::Record(Call::End);
  if (!recording.insideBegin) recording.faults.push_back("glEnd without glBegin");
  recording.insideBegin = false;
}
