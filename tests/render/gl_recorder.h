// A recording stand-in for the OpenGL and GLU entry points the drawing uses. It defines
// exactly those entry points and no others: the test executable links no GL library, so
// a call to anything else would not link. It keeps both matrix stacks as OpenGL composes
// them and records every polygon with the modelview matrix and the colour of each corner.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

namespace recorder {

// Column-major, as OpenGL holds matrices.
struct Matrix {
  double m[16];
};

Matrix Identity();
Matrix Multiply(const Matrix& left, const Matrix& right);
Matrix Translation(double x, double y, double z);
Matrix Rotation(double degrees, double x, double y, double z);  // as glRotate defines it
Matrix Perspective(double fovy, double aspect, double zNear, double zFar);  // as GLU defines it
void Apply(const Matrix& matrix, const double in[4], double out[4]);

// clang-format off
enum class Call {
  MatrixMode, LoadIdentity, Perspective, Translate, Rotate, PushMatrix, PopMatrix,
  ClearColor, Clear, Enable, Disable, Flush, Color, Begin, Vertex, End,
};
// clang-format on

struct Event {
  Call call;
  double args[4];  // the call's numbers as passed (enums and bit masks as numbers too)
};

struct Corner {
  float position[3];  // as passed, in the frame of the polygon's modelview matrix
  float colour[3];    // the current colour when the corner was sent
};

struct Polygon {
  GLenum mode;
  Matrix modelview;
  Matrix projection;
  bool depthTest;
  std::vector<Corner> corners;
};

struct Recording {
  std::vector<Event> events;
  std::vector<Polygon> polygons;
  std::vector<Matrix> modelview{Identity()};  // the stack, top last
  std::vector<Matrix> projection{Identity()};
  GLenum matrixMode = GL_MODELVIEW;
  size_t deepestModelview = 1;
  bool depthTest = false;
  bool insideBegin = false;
  float colour[3] = {1, 1, 1};
  std::vector<std::string> faults;  // misuse of OpenGL seen while recording
};

// The recording of the calls made since the last Reset, which starts a fresh context.
Recording& Recorded();
void Reset();

}  // namespace recorder
