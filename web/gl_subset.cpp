// The fixed-function part that the drawing relies on happens here, on the CPU: matrix stacks,
// the current colour, and polygons cut into triangles in clip coordinates. The browser's
// context only rasterises (webgl2.js), with the same defaults a fresh OpenGL context has:
// smooth colours, no lighting, no culling, GL_LESS against a depth buffer cleared to 1.
#include "web/gl_subset.h"

#include "web/webgl2.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// Column-major, as OpenGL keeps them: element [column * 4 + row].
struct Matrix {
  float m[16];
};

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

constexpr Matrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// The smallest depths OpenGL 1.1 promises; a push beyond them or a pop of the last matrix
// is ignored, as OpenGL ignores it (with an error nobody reads here).
constexpr int kModelviewDepth = 32;
constexpr int kProjectionDepth = 2;

// GL_POLYGON has no corner limit of its own; the drawing sends four.
constexpr int kMaxPolygonCorners = 32;
// Triangles wait here until something needs them on the screen; one frame of the figure
// (8 boxes, 6 faces, 2 triangles) fits with room to spare.
constexpr int kBatchVertices = 3 * 256;

struct Vertex {
  float v[kFloatsPerVertex];
};

struct ContextState {
  Matrix modelview[kModelviewDepth];
  int modelviewTop;
  Matrix projection[kProjectionDepth];
  int projectionTop;
  GLenum matrixMode;
  float colour[3];
  float clearColour[4];
  bool depthTest;
  bool inPolygon;
  int corners;
};

// A new OpenGL context: identity matrices, the modelview selected, white, a black clear
// colour (all zero), no depth test.
constexpr ContextState FreshContext() {
  ContextState fresh = {};
  fresh.modelview[0] = kIdentity;
  fresh.projection[0] = kIdentity;
  fresh.matrixMode = GL_MODELVIEW;
  fresh.colour[0] = fresh.colour[1] = fresh.colour[2] = 1;
  return fresh;
}

ContextState context = FreshContext();
Vertex polygon[kMaxPolygonCorners];
Vertex batch[kBatchVertices];
int batchVertices;

Matrix& CurrentMatrix() {
  return context.matrixMode == GL_PROJECTION ? context.projection[context.projectionTop]
                                             : context.modelview[context.modelviewTop];
}

// current = current × right, as every OpenGL matrix call composes.
void MultiplyCurrent(const Matrix& right) {
  Matrix& current = CurrentMatrix();
  const Matrix left = current;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        sum += left.m[k * 4 + row] * right.m[column * 4 + k];
      }
      current.m[column * 4 + row] = sum;
    }
  }
}

void Transform(const Matrix& matrix, const float in[4], float out[4]) {
  for (int row = 0; row < 4; ++row) {
    out[row] = matrix.m[row] * in[0] + matrix.m[4 + row] * in[1] + matrix.m[8 + row] * in[2] +
               matrix.m[12 + row] * in[3];
  }
}

void DrawBatch() {
  if (batchVertices > 0) {
    WebglDrawTriangles(batch[0].v, batchVertices);
    batchVertices = 0;
  }
}

void AddToBatch(const Vertex& vertex) {
  if (batchVertices == kBatchVertices) {
    DrawBatch();
  }
  batch[batchVertices++] = vertex;
}

}  // namespace

void StartFreshContext() {
  DrawBatch();
  context = FreshContext();
  WebglSetDepthTest(false);
}

extern "C" {

void glMatrixMode(GLenum mode) {
  if (mode == GL_PROJECTION || mode == GL_MODELVIEW) context.matrixMode = mode;
}

void glLoadIdentity() { CurrentMatrix() = kIdentity; }

void glPushMatrix() {
  if (context.matrixMode == GL_PROJECTION) {
    if (context.projectionTop + 1 < kProjectionDepth) {
      context.projection[context.projectionTop + 1] = context.projection[context.projectionTop];
      ++context.projectionTop;
    }
  } else if (context.modelviewTop + 1 < kModelviewDepth) {
    context.modelview[context.modelviewTop + 1] = context.modelview[context.modelviewTop];
    ++context.modelviewTop;
  }
}

void glPopMatrix() {
  int& top = context.matrixMode == GL_PROJECTION ? context.projectionTop : context.modelviewTop;
  if (top > 0) --top;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Matrix translation = kIdentity;
  translation.m[12] = x;
  translation.m[13] = y;
  translation.m[14] = z;
  MultiplyCurrent(translation);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  const double length = std::sqrt(double{x} * x + double{y} * y + double{z} * z);
  // No axis, no turn: the figure passes (0, 0, 0) with angle 0 and expects nothing to change.
  if (length == 0) return;
  const double ux = x / length, uy = y / length, uz = z / length;
  const double radians = angle * kRadiansPerDegree;
  const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
  const Matrix rotation = {{
      static_cast<float>(ux * ux * t + c),
      static_cast<float>(uy * ux * t + uz * s),
      static_cast<float>(ux * uz * t - uy * s),
      0,
      static_cast<float>(ux * uy * t - uz * s),
      static_cast<float>(uy * uy * t + c),
      static_cast<float>(uy * uz * t + ux * s),
      0,
      static_cast<float>(ux * uz * t + uy * s),
      static_cast<float>(uy * uz * t - ux * s),
      static_cast<float>(uz * uz * t + c),
      0,
      0,
      0,
      0,
      1,
  }};
  MultiplyCurrent(rotation);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const double halfAngle = fovy / 2 * kRadiansPerDegree;
  const double depth = zFar - zNear;
  if (depth == 0 || aspect == 0 || std::sin(halfAngle) == 0) return;
  const double cotangent = std::cos(halfAngle) / std::sin(halfAngle);
  Matrix perspective = {};
  perspective.m[0] = static_cast<float>(cotangent / aspect);
  perspective.m[5] = static_cast<float>(cotangent);
  perspective.m[10] = static_cast<float>(-(zFar + zNear) / depth);
  perspective.m[11] = -1;
  perspective.m[14] = static_cast<float>(-2 * zNear * zFar / depth);
  MultiplyCurrent(perspective);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  const float channels[4] = {red, green, blue, alpha};
  for (int i = 0; i < 4; ++i) {
    context.clearColour[i] = channels[i] < 0 ? 0 : channels[i] > 1 ? 1 : channels[i];
  }
}

void glClear(GLbitfield mask) {
  DrawBatch();
  WebglClear(context.clearColour[0], context.clearColour[1], context.clearColour[2],
             context.clearColour[3], (mask & GL_COLOR_BUFFER_BIT) != 0,
             (mask & GL_DEPTH_BUFFER_BIT) != 0);
}

void glEnable(GLenum capability) {
  if (capability == GL_DEPTH_TEST && !context.depthTest) {
    DrawBatch();
    context.depthTest = true;
    WebglSetDepthTest(true);
  }
}

void glDisable(GLenum capability) {
  if (capability == GL_DEPTH_TEST && context.depthTest) {
    DrawBatch();
    context.depthTest = false;
    WebglSetDepthTest(false);
  }
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  context.colour[0] = red;
  context.colour[1] = green;
  context.colour[2] = blue;
}

void glBegin(GLenum mode) {
  context.inPolygon = mode == GL_POLYGON;
  context.corners = 0;
}

void glVertex3fv(const GLfloat* corner) {
  if (!context.inPolygon || context.corners == kMaxPolygonCorners) return;
  const float object[4] = {corner[0], corner[1], corner[2], 1};
  float eye[4];
  Transform(context.modelview[context.modelviewTop], object, eye);
  Vertex& vertex = polygon[context.corners++];
  Transform(context.projection[context.projectionTop], eye, vertex.v);
  vertex.v[4] = context.colour[0];
  vertex.v[5] = context.colour[1];
  vertex.v[6] = context.colour[2];
}

// A convex polygon as a fan from its first corner: four corners give two triangles.
void glEnd() {
  for (int i = 1; i + 1 < context.corners; ++i) {
    AddToBatch(polygon[0]);
    AddToBatch(polygon[i]);
    AddToBatch(polygon[i + 1]);
  }
  context.inPolygon = false;
  context.corners = 0;
}

void glFlush() { DrawBatch(); }

}  // extern "C"
