// The figure's geometry, composed from the matrix operations the drawing really issues
// (recorded by the stand-in) and compared with where each piece must sit.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render/box.h"
#include "render/figure.h"
#include "render/scene.h"
#include "tests/render/gl_recorder.h"

namespace {

using recorder::Call;
using recorder::Matrix;
using recorder::Multiply;
using recorder::Recorded;
using recorder::Rotation;
using recorder::Translation;

constexpr double kPi = 3.14159265358979323846;

Matrix Rx(double degrees) { return Rotation(degrees, 1, 0, 0); }
Matrix Ry(double degrees) { return Rotation(degrees, 0, 1, 0); }
Matrix T(double x, double y, double z) { return Translation(x, y, z); }
Matrix operator*(const Matrix& left, const Matrix& right) { return Multiply(left, right); }

struct Vec3 {
  double x, y, z;
};

Vec3 Transform(const Matrix& matrix, Vec3 p) {
  const double in[4] = {p.x, p.y, p.z, 1};
  double out[4];
  recorder::Apply(matrix, in, out);
  return {out[0], out[1], out[2]};
}

// One drawn box as the recording shows it: six polygons sharing one modelview matrix.
struct Box {
  Matrix frame;
  Vec3 centre;  // in the frame that was current when the figure started (the scene frame)
  Vec3 size;    // extents along the box's own axes
};

std::vector<Box> BoxesOf(const recorder::Recording& recording) {
  std::vector<Box> boxes;
  const auto& polygons = recording.polygons;
  EXPECT_EQ(polygons.size() % 6, 0u);
  for (size_t first = 0; first + 6 <= polygons.size(); first += 6) {
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9}, sum[3] = {0, 0, 0};
    int corners = 0;
    for (size_t p = first; p < first + 6; ++p) {
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(polygons[p].modelview.m[k], polygons[first].modelview.m[k])
            << "one box, one frame";
      }
      for (const auto& corner : polygons[p].corners) {
        for (int axis = 0; axis < 3; ++axis) {
          low[axis] = std::fmin(low[axis], corner.position[axis]);
          high[axis] = std::fmax(high[axis], corner.position[axis]);
          sum[axis] += corner.position[axis];
        }
        ++corners;
      }
    }
    const Vec3 local{sum[0] / corners, sum[1] / corners, sum[2] / corners};
    boxes.push_back({polygons[first].modelview,
                     Transform(polygons[first].modelview, local),
                     {high[0] - low[0], high[1] - low[1], high[2] - low[2]}});
  }
  return boxes;
}

// The pose as the figure defines it, in double precision.
struct Pose {
  double a, travel, folded, reflex;
};

Pose PoseAt(double a) {
  const double q = a / 180;
  return {a, q > 1 ? 2 - q : q, a > 180 ? 360 - a : a, a < 180 ? 360 - a : a};
}

// Where each of the eight boxes must be drawn, composed from the scene frame in the order
// the pieces hang together, with the size each must have.
struct Expected {
  const char* piece;
  Matrix frame;
  Vec3 size;
};

std::vector<Expected> ExpectedBoxes(double a) {
  const Pose p = PoseAt(a);
  const Matrix body = T(2 * p.travel - 2, 0.5 * p.travel - 0.5, 0);
  const Matrix leftInner = body * T(0, 0.5, -0.5) * Rx(p.folded) * T(-0.5, 0.3, 1);
  const Matrix rightInner = body * T(0, 0.5, -0.5) * Rx(180 - p.folded) * T(0.5, 0.3, 1);
  const Matrix cube = body * Rx(a);
  const double rest = 1 - p.travel, edge = 0.2 * p.travel + 0.5;
  const Vec3 plate{1.2, 0.2, 1.2}, segment{0.2, 1.3, 0.2};
  return {
      {"body box", body, {0.5 * rest + 0.5, 0.5 * rest + 0.3, 0.2 * rest + 0.3}},
      {"top plate", body * T(0, 1.5, 0) * T(0, 0.6, 0) * Ry(a) * T(0, -0.7, 0.1), plate},
      {"left inner segment", leftInner, segment},
      {"left outer segment", leftInner * T(0.5, 0.5, 0) * Rx(180 - p.reflex) * T(-0.5, 0.7, 0),
       segment},
      {"right inner segment", rightInner, segment},
      {"right outer segment", rightInner * T(0.5, 0.5, 0) * Rx(p.reflex) * T(-0.5, 0.7, 0),
       segment},
      {"tumbling cube", cube, {edge, edge, edge}},
      {"orbiting plate", cube * T(0, 0.8, 0) * Ry(-4 * (360 - a)) * T(0, 0.2, 0.1), plate},
  };
}

recorder::Recording& RecordFigure(float angle) {
  recorder::Reset();
  DrawFigure(angle);
  return Recorded();
}

constexpr float kTellingAngles[] = {0, 90, 180, 270, 355};

void ExpectNear(Vec3 actual, Vec3 expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z";
}

TEST(FigureGeometry, EachBoxSitsInItsFrameWithItsSizeAtTheTellingAngles) {
  for (float angle : kTellingAngles) {
    const auto& recording = RecordFigure(angle);
    EXPECT_TRUE(recording.faults.empty()) << recording.faults.front();
    const auto boxes = BoxesOf(recording);
    const auto expected = ExpectedBoxes(angle);
    ASSERT_EQ(boxes.size(), expected.size()) << "eight boxes";
    for (size_t i = 0; i < boxes.size(); ++i) {
      const std::string what = std::string(expected[i].piece) + " at " + std::to_string(angle);
      // Centre, and orientation: every entry of the frame (its axes and its origin).
      ExpectNear(boxes[i].centre, Transform(expected[i].frame, {0, 0, 0}), 1e-5, what);
      for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(boxes[i].frame.m[k], expected[i].frame.m[k], 1e-5) << what << " m" << k;
      }
      ExpectNear(boxes[i].size, expected[i].size, 1e-6, what + " size");
    }
  }
}

// The body's place and size and the cube's edge, as tabulated for the telling angles.
TEST(FigureGeometry, BodyAndCubeFollowTheAngleAsTabulated) {
  struct Case {
    float angle;
    Vec3 bodyCentre, bodySize;
    double cubeEdge;
  };
  const Case cases[] = {
      {0, {-2, -0.5, 0}, {1, 0.8, 0.5}, 0.5},
      {90, {-1, -0.25, 0}, {0.75, 0.55, 0.4}, 0.6},
      {180, {0, 0, 0}, {0.5, 0.3, 0.3}, 0.7},
      {270, {-1, -0.25, 0}, {0.75, 0.55, 0.4}, 0.6},
      {355, {-1.944444, -0.486111, 0}, {0.986111, 0.786111, 0.494444}, 0.505556},
  };
  for (const Case& c : cases) {
    const auto boxes = BoxesOf(RecordFigure(c.angle));
    ASSERT_EQ(boxes.size(), 8u);
    const std::string at = " at " + std::to_string(c.angle);
    ExpectNear(boxes[0].centre, c.bodyCentre, 1e-6, "body centre" + at);
    ExpectNear(boxes[0].size, c.bodySize, 1e-6, "body size" + at);
    ExpectNear(boxes[6].centre, c.bodyCentre, 1e-6, "cube centre" + at);
    ExpectNear(boxes[6].size, {c.cubeEdge, c.cubeEdge, c.cubeEdge}, 1e-6, "cube edge" + at);
  }
}

TEST(FigureGeometry, TopPlateCirclesTheBodysVerticalAxis) {
  for (float angle = 0; angle <= 355; angle += 5) {
    const auto boxes = BoxesOf(RecordFigure(angle));
    ASSERT_EQ(boxes.size(), 8u);
    const Vec3 body = boxes[0].centre, plate = boxes[1].centre;
    const double a = angle * kPi / 180;
    ExpectNear({plate.x - body.x, plate.y - body.y, plate.z - body.z},
               {0.1 * std::sin(a), 1.4, 0.1 * std::cos(a)}, 1e-5,
               "top plate at " + std::to_string(angle));
  }
}

TEST(FigureGeometry, PiecesSitWhereTheirJointsPutThemAtHalfTurnAndAtRest) {
  struct Case {
    float angle;
    int box;
    Vec3 centreInBodyFrame;
  };
  const Case cases[] = {
      {180, 1, {0, 1.4, -0.1}},      // top plate, behind the axis
      {180, 7, {0, -1, -0.1}},       // orbiting plate, below the body
      {0, 7, {0, 1, 0.1}},           // orbiting plate unturned, above the body
      {0, 2, {-0.5, 0.8, 0.5}},      // left limb upright...
      {0, 3, {-0.5, 0.6, 0.5}},      // ...its outer segment folded back along it
      {180, 4, {0.5, 0.8, 0.5}},     // right limb upright at half turn...
      {180, 5, {0.5, 0.6, 0.5}},     // ...folded back
      {180, 2, {-0.5, 0.2, -1.5}},   // left limb points down and back...
      {180, 3, {-0.5, -1.0, -1.5}},  // ...straight
  };
  for (const Case& c : cases) {
    const auto boxes = BoxesOf(RecordFigure(c.angle));
    ASSERT_EQ(boxes.size(), 8u);
    const Vec3 body = boxes[0].centre, piece = boxes[c.box].centre;
    ExpectNear({piece.x - body.x, piece.y - body.y, piece.z - body.z}, c.centreInBodyFrame, 1e-5,
               "box " + std::to_string(c.box) + " at " + std::to_string(c.angle));
  }
}

TEST(FigureGeometry, ModelviewStackDepthIsBalancedAndRisesByOneAtMost) {
  for (int entryDepth = 1; entryDepth <= 2; ++entryDepth) {
    for (float angle = 0; angle <= 355; angle += 1) {
      recorder::Reset();
      if (entryDepth == 2) glPushMatrix();
      Recorded().deepestModelview = Recorded().modelview.size();
      DrawFigure(angle);
      const auto& recording = Recorded();
      EXPECT_EQ(recording.modelview.size(), static_cast<size_t>(entryDepth)) << angle;
      EXPECT_EQ(recording.deepestModelview, static_cast<size_t>(entryDepth + 1)) << angle;
      EXPECT_TRUE(recording.faults.empty()) << angle;
    }
  }
}

// The pose is formed in double precision and rounded once to single precision.
TEST(FigureGeometry, PoseValuesAreRoundedOnceFromDoublePrecision) {
  for (int tenth = 0; tenth <= 3550; tenth += 7) {
    const float angle = tenth / 10.0f;
    const auto& recording = RecordFigure(angle);
    const Pose p = PoseAt(angle);
    const float travel = static_cast<float>(p.travel);
    std::vector<recorder::Event> translations, rotations;
    for (const auto& e : recording.events) {
      if (e.call == Call::Translate) translations.push_back(e);
      if (e.call == Call::Rotate) rotations.push_back(e);
    }
    ASSERT_EQ(translations.size(), 14u);
    ASSERT_EQ(rotations.size(), 7u);
    EXPECT_EQ(translations[0].args[0], static_cast<float>(2.0 * travel - 2)) << angle;
    EXPECT_EQ(translations[0].args[1], static_cast<float>(0.5 * travel - 0.5)) << angle;
    EXPECT_EQ(rotations[6].args[0], static_cast<float>(-4 * (360 - p.a))) << angle;
    // Box sizes are twice the corner coordinates, which halving keeps exact.
    const auto& bodyFront = recording.polygons[1].corners[0].position;
    const auto& cubeFront = recording.polygons[6 * 6 + 1].corners[0].position;
    const double rest = 1 - static_cast<double>(travel);
    EXPECT_EQ(-2 * bodyFront[0], static_cast<float>(0.5 * rest + 0.5)) << angle;
    EXPECT_EQ(2 * bodyFront[1], static_cast<float>(0.5 * rest + 0.3)) << angle;
    EXPECT_EQ(2 * bodyFront[2], static_cast<float>(0.2 * rest + 0.3)) << angle;
    EXPECT_EQ(2 * cubeFront[2], static_cast<float>(0.2 * travel + 0.5)) << angle;
  }
}

// Where a turn is passed a zero axis its angle is zero too, so it turns nothing.
TEST(FigureGeometry, ZeroAxesComeOnlyWithZeroAngles) {
  for (float angle = 0; angle <= 355; angle += 1) {
    const auto& recording = RecordFigure(angle);
    for (const auto& e : recording.events) {
      if (e.call == Call::Rotate && e.args[1] == 0 && e.args[2] == 0 && e.args[3] == 0) {
        EXPECT_EQ(e.args[0], 0) << angle;
      }
    }
  }
}

// Each face: the corners in the order drawn (as signs of the half sizes), the colour of
// its first corner and of the other three.
struct FaceCase {
  const char* face;
  int corners[4][3];
  float first[3], other[3];
};
constexpr FaceCase kFaceCases[] = {
    {"back", {{-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}}, {0.6f, 0, 0}, {1, 0, 0}},
    {"front", {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}}, {1, 1, 0}, {1, 1, 1}},
    {"top", {{-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}}, {1, 0, 1}, {1, 1, 1}},
    {"right", {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}}, {0, 1, 0}, {1, 1, 1}},
    {"left", {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}}, {0, 1, 1}, {1, 1, 1}},
    {"bottom", {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, {0, 0, 1}, {1, 1, 1}},
};

TEST(ShadedBox, EachFaceFadesFromItsColouredCornerToWhiteAndTheBackToRed) {
  const float sizes[][3] = {{1, 1, 1}, {1, 2, 3}, {0.2f, 1.3f, 0.2f}, {-1, 2, 0}};
  for (const auto& size : sizes) {
    recorder::Reset();
    DrawBox(size[0], size[1], size[2]);
    const auto& recording = Recorded();
    EXPECT_TRUE(recording.faults.empty());
    ASSERT_EQ(recording.polygons.size(), 6u);
    for (int f = 0; f < 6; ++f) {
      const auto& polygon = recording.polygons[f];
      const FaceCase& expected = kFaceCases[f];
      EXPECT_EQ(polygon.mode, static_cast<GLenum>(GL_POLYGON));
      ASSERT_EQ(polygon.corners.size(), 4u) << expected.face;
      for (int c = 0; c < 4; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
          EXPECT_EQ(polygon.corners[c].position[axis], expected.corners[c][axis] * size[axis] / 2)
              << expected.face << " corner " << c;
          EXPECT_EQ(polygon.corners[c].colour[axis],
                    c == 0 ? expected.first[axis] : expected.other[axis])
              << expected.face << " corner " << c;
        }
      }
    }
    EXPECT_EQ(recording.colour[0], 1);  // left white
    EXPECT_EQ(recording.colour[1], 1);
    EXPECT_EQ(recording.colour[2], 1);
  }
}

TEST(ShadedBox, DrawnTwiceGivesTheSameCallsAndTouchesNoMatrix) {
  recorder::Reset();
  DrawBox(1, 0.8f, 0.5f);
  const auto first = Recorded().events;
  DrawBox(1, 0.8f, 0.5f);
  const auto& events = Recorded().events;
  ASSERT_EQ(events.size(), 2 * first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(events[first.size() + i].call, first[i].call);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(events[first.size() + i].args[k], first[i].args[k]);
  }
  EXPECT_EQ(Recorded().modelview.size(), 1u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Recorded().modelview[0].m[k], recorder::Identity().m[k]);
}

// The box sends geometry only; the figure adds matrix operations only.
TEST(CallsMade, BoxAndFigureUseOnlyTheirOwnCalls) {
  recorder::Reset();
  DrawBox(1, 1, 1);
  std::multiset<Call> boxCalls;
  for (const auto& e : Recorded().events) boxCalls.insert(e.call);
  EXPECT_EQ(boxCalls.size(), 48u);
  EXPECT_EQ(boxCalls.count(Call::Color), 12u);
  EXPECT_EQ(boxCalls.count(Call::Begin), 6u);
  EXPECT_EQ(boxCalls.count(Call::Vertex), 24u);
  EXPECT_EQ(boxCalls.count(Call::End), 6u);

  for (float angle : kTellingAngles) {
    std::multiset<Call> figureCalls;
    for (const auto& e : RecordFigure(angle).events) figureCalls.insert(e.call);
    const size_t matrixOps = figureCalls.count(Call::Translate) + figureCalls.count(Call::Rotate) +
                             figureCalls.count(Call::PushMatrix) +
                             figureCalls.count(Call::PopMatrix);
    EXPECT_EQ(matrixOps, 27u) << angle;
    EXPECT_EQ(figureCalls.size(), 27u + 8 * 48u) << "nothing but matrices and boxes at " << angle;
  }
}

TEST(Scene, SetsTheFixedCameraClearsAndDrawsTheFigureDepthTested) {
  recorder::Reset();
  DrawScene(180);
  const auto& recording = Recorded();
  EXPECT_TRUE(recording.faults.empty());
  const auto& events = recording.events;
  struct Step {
    Call call;
    double args[4];
  };
  const Step before[] = {
      {Call::MatrixMode, {GL_PROJECTION}},
      {Call::LoadIdentity, {}},
      {Call::Perspective, {60.0, 1.33, 2.0, 10.0}},
      {Call::MatrixMode, {GL_MODELVIEW}},
      {Call::LoadIdentity, {}},
      {Call::Translate, {0, 0, -3.5}},
      {Call::ClearColor, {0, 0, 0, 0}},
      {Call::Clear, {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT}},
      {Call::Enable, {GL_DEPTH_TEST}},
      {Call::Color, {0, 1, 0}},
  };
  const Step after[] = {{Call::Disable, {GL_DEPTH_TEST}}, {Call::Flush, {}}};
  const size_t figure = 27 + 8 * 48;
  ASSERT_EQ(events.size(), std::size(before) + figure + std::size(after));
  for (size_t i = 0; i < std::size(before); ++i) {
    EXPECT_EQ(events[i].call, before[i].call) << "step " << i;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(events[i].args[k], before[i].args[k]) << "step " << i;
  }
  for (size_t i = 0; i < std::size(after); ++i) {
    const auto& e = events[std::size(before) + figure + i];
    EXPECT_EQ(e.call, after[i].call);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e.args[k], after[i].args[k]);
  }
  EXPECT_EQ(recording.matrixMode, static_cast<GLenum>(GL_MODELVIEW));
  EXPECT_FALSE(recording.depthTest);

  // Every polygon is depth-tested, seen through the camera, in eye space 3.5 along -z.
  const Matrix camera = recorder::Perspective(60.0, 1.33, 2.0, 10.0);
  for (const auto& polygon : recording.polygons) {
    EXPECT_TRUE(polygon.depthTest);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(polygon.projection.m[k], camera.m[k]);
  }
  // At half turn the body sits at the scene origin: straight ahead, at the centre.
  const Box body = BoxesOf(recording)[0];
  ExpectNear(body.centre, {0, 0, -3.5}, 1e-6, "body in eye space");
  const double eye[4] = {body.centre.x, body.centre.y, body.centre.z, 1};
  double clip[4];
  recorder::Apply(camera, eye, clip);
  EXPECT_NEAR(clip[0] / clip[3], 0, 1e-12);
  EXPECT_NEAR(clip[1] / clip[3], 0, 1e-12);
}

}  // namespace
