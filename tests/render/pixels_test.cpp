// Whole frames on real Mesa: the camera, the clear, the depth test and the shading as pixels.
#include "render/box.h"
#include "tests/render/mesa_frame.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

bool IsBlank(Pixel p) { return p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0; }

// The tumbling cube at half turn: centred on the scene origin, edge 0.7, its face towards
// the eye square and flat at eye depth 3.15, so all its pixels share one depth.
struct FaceExtent {
  int left, right, top, bottom;  // inclusive pixel bounds
  double Width() const { return right - left + 1; }
  double Height() const { return bottom - top + 1; }
};

bool OnCubeFace(const Frame& frame, int x, int y, float faceDepth) {
  return std::fabs(frame.DepthAt(x, y) - faceDepth) < 1e-5f && !IsBlank(frame.At(x, y));
}

// The run of cube-face pixels along the centre row and the centre column.
FaceExtent CubeFaceAtHalfTurn(const Frame& frame) {
  const int cx = frame.width / 2, cy = frame.height / 2;
  const float faceDepth = frame.DepthAt(cx, cy);
  FaceExtent e{cx, cx, cy, cy};
  while (e.left > 0 && OnCubeFace(frame, e.left - 1, cy, faceDepth)) --e.left;
  while (e.right < frame.width - 1 && OnCubeFace(frame, e.right + 1, cy, faceDepth)) ++e.right;
  while (e.top > 0 && OnCubeFace(frame, cx, e.top - 1, faceDepth)) --e.top;
  while (e.bottom < frame.height - 1 && OnCubeFace(frame, cx, e.bottom + 1, faceDepth)) ++e.bottom;
  return e;
}

// Projected half extents in normalised device units of a point (x, y) at eye depth z.
constexpr double kFocal = 1.7320508075688772;  // 1 / tan(30 degrees)
double NdcX(double x, double z) { return kFocal / 1.33 * x / z; }
double NdcY(double y, double z) { return kFocal * y / z; }

struct Window {
  int width, height;
};

TEST(ScenePixels, SceneOriginProjectsToTheWindowCentre) {
  const Window windows[] = {{200, 150}, {321, 181}, {640, 360}, {250, 200}, {133, 100}};
  for (const Window& w : windows) {
    const Frame frame = SceneFrame(180, w.width, w.height);
    const FaceExtent face = CubeFaceAtHalfTurn(frame);
    const std::string at = std::to_string(w.width) + "x" + std::to_string(w.height);
    // The face is symmetric about the origin, so its middle is where the origin lands.
    EXPECT_NEAR((face.left + face.right + 1) / 2.0, w.width / 2.0, 0.5) << at;
    EXPECT_NEAR((face.top + face.bottom + 1) / 2.0, w.height / 2.0, 0.5) << at;
    EXPECT_NEAR(face.Width(), NdcX(0.35, 3.15) * w.width, 1.0) << at;
    EXPECT_NEAR(face.Height(), NdcY(0.35, 3.15) * w.height, 1.0) << at;
  }
}

// Over a whole turn the figure stays in the left two thirds and below the top rows.
TEST(ScenePixels, BackgroundIsBlackWhereTheFigureIsAbsent) {
  const int width = 160, height = 120;
  for (int angle = 0; angle <= 355; angle += 5) {
    const Frame frame = SceneFrame(static_cast<float>(angle), width, height);
    int figurePixels = 0, strayPixels = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool figureAbsent = x >= width * 7 / 10 || y < height / 20;
        if (!IsBlank(frame.At(x, y))) (figureAbsent ? strayPixels : figurePixels)++;
      }
    }
    EXPECT_EQ(strayPixels, 0) << "at " << angle;
    EXPECT_GT(figurePixels, width * height / 20) << "at " << angle;
  }
}

TEST(ScenePixels, BodyBoxIsHiddenInsideTheCubeAtHalfTurn) {
  const int width = 640, height = 480;
  const Frame frame = SceneFrame(180, width, height);
  // The body's face towards the eye (0.5 by 0.3) lies at eye depth 3.35; its outline is
  // the whole of its image, and all of it lies inside the cube's face.
  const double halfX = NdcX(0.25, 3.35) * width / 2, halfY = NdcY(0.15, 3.35) * height / 2;
  const float faceDepth = frame.DepthAt(width / 2, height / 2);
  int checked = 0;
  for (int y = static_cast<int>(height / 2 - halfY); y <= height / 2 + halfY; ++y) {
    for (int x = static_cast<int>(width / 2 - halfX); x <= width / 2 + halfX; ++x) {
      const Pixel p = frame.At(x, y);
      // The cube shows its back face here: dark red to red, never green or blue.
      EXPECT_EQ(p.g, 0) << x << "," << y;
      EXPECT_EQ(p.b, 0) << x << "," << y;
      EXPECT_GE(p.r, 150) << x << "," << y;
      EXPECT_NEAR(frame.DepthAt(x, y), faceDepth, 1e-5) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(BoxPixels, UnitBoxSeenFromPlusZIsYellowTopLeftFadingToWhite) {
  const int size = 200;
  const Frame frame = DrawOnFreshContext(size, size, [] {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -3);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    DrawBox(1, 1, 1);
  });
  // The front face at eye depth 2.5 reaches +-0.5 / 2.5 * focal of the half window.
  const double half = kFocal * 0.5 / 2.5 * size / 2;
  const int low = static_cast<int>(std::ceil(size / 2 - half)) + 1;
  const int high = static_cast<int>(std::floor(size / 2 + half)) - 2;
  const Pixel topLeft = frame.At(low, low);
  EXPECT_GE(topLeft.r, 250);
  EXPECT_GE(topLeft.g, 250);
  EXPECT_LE(topLeft.b, 20) << "yellow";
  const Pixel others[] = {frame.At(high, low), frame.At(low, high), frame.At(high, high)};
  for (const Pixel& p : others) {
    EXPECT_GE(p.r, 250);
    EXPECT_GE(p.g, 250);
    EXPECT_GE(p.b, 225) << "white";
  }
  // Along the diagonal the blue rises steadily from the yellow corner to the white one.
  int previousBlue = -1;
  for (int i = low; i <= high; ++i) {
    const Pixel p = frame.At(i, i);
    EXPECT_GE(p.r, 250);
    EXPECT_GE(p.g, 250);
    EXPECT_GE(static_cast<int>(p.b), previousBlue) << "at " << i;
    previousBlue = p.b;
  }
  EXPECT_GE(previousBlue, 225);
}

// The aspect is fixed at 1.33 and the picture fills the window, so a square face comes out
// r / 1.33 times as wide as tall in a window of ratio r.
TEST(ScenePixels, FixedAspectStretchesASquareFaceByTheWindowRatio) {
  struct Case {
    const char* ratio;
    Window window;
    double stretch;
  };
  const Case cases[] = {
      {"1.33:1", {1330, 1000}, 1.0},
      {"16:9", {1600, 900}, 16.0 / 9 / 1.33},
      {"5:4", {1250, 1000}, 1.25 / 1.33},
      {"4:3", {1024, 768}, 4.0 / 3 / 1.33},
  };
  for (const Case& c : cases) {
    const FaceExtent face = CubeFaceAtHalfTurn(SceneFrame(180, c.window.width, c.window.height));
    EXPECT_NEAR(face.Width() / face.Height(), c.stretch, 0.01) << c.ratio;
  }
  EXPECT_NEAR(16.0 / 9 / 1.33, 1.337, 0.001);
  EXPECT_NEAR(1.25 / 1.33, 0.940, 0.001);
}

TEST(ScenePixels, SameAngleGivesTheSameImageWhateverCameBefore) {
  const float angles[] = {0, 37, 180, 355};
  for (float angle : angles) {
    const Frame first = SceneFrame(angle, 320, 240);
    SceneFrame(angle + 90, 320, 240);
    const Frame second = SceneFrame(angle, 320, 240);
    EXPECT_EQ(first.rgba, second.rgba) << "at " << angle;
  }
  EXPECT_NE(SceneFrame(0, 320, 240).rgba, SceneFrame(10, 320, 240).rgba);
}

}  // namespace
