// The figure's geometry, composed from the matrix operations the drawing really issues
// (recorded by the stand-in) and checked against what the pieces must do: where each sits,
// its size, the axes it turns about, and the symmetries of the turn.
#include "render/box.h"
#include "render/figure.h"
#include "render/scene.h"
#include "tests/render/gl_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using recorder::Call;
using recorder::Matrix;
using recorder::Recorded;

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
  double x, y, z;
};

Vec3 operator-(Vec3 p, Vec3 q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 operator+(Vec3 p, Vec3 q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3 operator*(double k, Vec3 p) { return {k * p.x, k * p.y, k * p.z}; }
double Dot(Vec3 p, Vec3 q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
Vec3 Cross(Vec3 p, Vec3 q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}
double Length(Vec3 p) { return std::sqrt(Dot(p, p)); }

Vec3 Transform(const Matrix& matrix, Vec3 p) {
  const double in[4] = {p.x, p.y, p.z, 1};
  double out[4];
  recorder::Apply(matrix, in, out);
  return {out[0], out[1], out[2]};
}

// Where the frame puts its own x (0), y (1) or z (2) axis.
Vec3 Axis(const Matrix& frame, int axis) {
  return {frame.m[axis * 4], frame.m[axis * 4 + 1], frame.m[axis * 4 + 2]};
}

// One drawn box as the recording shows it: six polygons sharing one modelview matrix.
struct Box {
  Matrix frame;
  Vec3 centre;  // in the frame that was current when the figure started (the scene frame)
  Vec3 size;    // extents along the box's own axes
};

// The boxes in the order the figure draws them.
enum Piece {
  BodyBox,
  TopPlate,
  LeftInner,
  LeftOuter,
  RightInner,
  RightOuter,
  TumblingCube,
  OrbitingPlate,
  PieceCount,
};
constexpr const char* kPieceNames[PieceCount] = {
    "body box",           "top plate",           "left inner segment",
    "left outer segment", "right inner segment", "right outer segment",
    "tumbling cube",      "orbiting plate",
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

recorder::Recording& RecordFigure(float angle) {
  recorder::Reset();
  DrawFigure(angle);
  return Recorded();
}

// The eight boxes of the figure at that angle.
std::vector<Box> FigureAt(float angle) {
  const auto& recording = RecordFigure(angle);
  EXPECT_TRUE(recording.faults.empty()) << recording.faults.front();
  auto boxes = BoxesOf(recording);
  EXPECT_EQ(boxes.size(), static_cast<size_t>(PieceCount)) << "eight boxes at " << angle;
  boxes.resize(PieceCount);
  return boxes;
}

constexpr float kTellingAngles[] = {0, 90, 180, 270, 355};

std::string At(float angle) { return " at " + std::to_string(angle); }

void ExpectNear(Vec3 actual, Vec3 expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z";
}

// The angle in degrees (up to whole turns) by which a turn about +x took +y to this direction.
double TurnAboutX(Vec3 direction) { return std::atan2(direction.z, direction.y) * 180 / kPi; }

// A turn is only ever a turn: no box is stretched, sheared or mirrored by its frame, and each
// is drawn around its frame's origin, with the size its piece has.
TEST(FigureGeometry, EveryBoxIsDrawnUnscaledAroundItsFrameOriginWithItsPiecesSize) {
  const Vec3 plate{1.2, 0.2, 1.2}, segment{0.2, 1.3, 0.2};
  const Vec3 fixedSizes[PieceCount] = {{}, plate, segment, segment, segment, segment, {}, plate};
  for (float angle = 0; angle <= 355; angle += 5) {
    const auto boxes = FigureAt(angle);
    for (int piece = 0; piece < PieceCount; ++piece) {
      const std::string what = kPieceNames[piece] + At(angle);
      const Matrix& frame = boxes[piece].frame;
      const Vec3 x = Axis(frame, 0), y = Axis(frame, 1), z = Axis(frame, 2);
      EXPECT_NEAR(Length(x), 1, 1e-5) << what;
      EXPECT_NEAR(Length(y), 1, 1e-5) << what;
      EXPECT_NEAR(Dot(x, y), 0, 1e-5) << what;
      ExpectNear(Cross(x, y), z, 1e-5, what + " right-handed");
      ExpectNear(boxes[piece].centre, Transform(frame, {0, 0, 0}), 1e-5, what + " centre");
      if (piece == BodyBox) {
        // The body frame is the scene frame moved, not turned.
        ExpectNear(x, {1, 0, 0}, 1e-6, what + " x axis");
        ExpectNear(y, {0, 1, 0}, 1e-6, what + " y axis");
      }
      if (piece == BodyBox || piece == TumblingCube) continue;
      ExpectNear(boxes[piece].size, fixedSizes[piece], 1e-6, what + " size");
    }
    const Vec3 cube = boxes[TumblingCube].size;
    EXPECT_DOUBLE_EQ(cube.y, cube.x) << "a cube" << At(angle);
    EXPECT_DOUBLE_EQ(cube.z, cube.x) << "a cube" << At(angle);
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
    const auto boxes = FigureAt(c.angle);
    const std::string at = At(c.angle);
    ExpectNear(boxes[BodyBox].centre, c.bodyCentre, 1e-6, "body centre" + at);
    ExpectNear(boxes[BodyBox].size, c.bodySize, 1e-6, "body size" + at);
    ExpectNear(boxes[TumblingCube].centre, c.bodyCentre, 1e-6, "cube centre" + at);
    ExpectNear(boxes[TumblingCube].size, {c.cubeEdge, c.cubeEdge, c.cubeEdge}, 1e-6,
               "cube edge" + at);
  }
}

// Each piece's centre, from the body's centre, at the telling angles.
TEST(FigureGeometry, PiecesSitWhereTheirJointsPutThemAtTheTellingAngles) {
  struct Case {
    float angle;
    Vec3 fromBody[PieceCount];  // the body box's own entry is its centre, (0, 0, 0)
  };
  const Case cases[] = {
      // clang-format off
      // At rest: the plates unturned above, the left limb upright with its outer segment
      // folded back along it, the right limb pointing down and back, straight.
      {0,   {{}, {0, 1.4, 0.1},   {-0.5, 0.8, 0.5},   {-0.5, 0.6, 0.5},
                                  {0.5, 0.2, -1.5},   {0.5, -1, -1.5},   {}, {0, 1, 0.1}}},
      // A quarter turn: both limbs take the same pose, the orbiting plate is in front.
      {90,  {{}, {0.1, 1.4, 0},   {-0.5, -0.5, -0.2}, {-0.5, 0.2, 0.3},
                                  {0.5, -0.5, -0.2},  {0.5, 0.2, 0.3},   {}, {0, -0.1, 1}}},
      // Half a turn: the plates behind the axis, the orbiting one below, the limbs swapped.
      {180, {{}, {0, 1.4, -0.1},  {-0.5, 0.2, -1.5},  {-0.5, -1, -1.5},
                                  {0.5, 0.8, 0.5},    {0.5, 0.6, 0.5},   {}, {0, -1, -0.1}}},
      // Three quarters: the limbs as at a quarter, the orbiting plate behind.
      {270, {{}, {-0.1, 1.4, 0},  {-0.5, -0.5, -0.2}, {-0.5, 0.2, 0.3},
                                  {0.5, -0.5, -0.2},  {0.5, 0.2, 0.3},   {}, {0, 0.1, -1}}},
      // clang-format on
  };
  for (const Case& c : cases) {
    const auto boxes = FigureAt(c.angle);
    for (int piece = 0; piece < PieceCount; ++piece) {
      ExpectNear(boxes[piece].centre - boxes[BodyBox].centre, c.fromBody[piece], 1e-5,
                 kPieceNames[piece] + At(c.angle));
    }
  }
}

// Where each limb segment points: the turn about +x that takes +y to its long axis.
TEST(FigureGeometry, LimbSegmentsPointAsTabulatedAtTheTellingAngles) {
  struct Case {
    float angle;
    double leftInner, leftOuter, rightInner, rightOuter;
  };
  const Case cases[] = {
      {0, 0, 180, 180, 180},    // upright and folded back; down and back, straight
      {90, 90, 0, 90, 0},       // both alike
      {180, 180, 180, 0, 180},  // swapped
      {270, 90, 0, 90, 0},      // as at a quarter
      {355, 5, 190, 175, 170},  // just before the cycle starts again
  };
  for (const Case& c : cases) {
    const auto boxes = FigureAt(c.angle);
    const std::pair<int, double> segments[] = {{LeftInner, c.leftInner},
                                               {LeftOuter, c.leftOuter},
                                               {RightInner, c.rightInner},
                                               {RightOuter, c.rightOuter}};
    for (const auto& [piece, expected] : segments) {
      const double turn = TurnAboutX(Axis(boxes[piece].frame, 1));
      EXPECT_NEAR(std::remainder(turn - expected, 360), 0, 1e-4)
          << kPieceNames[piece] << At(c.angle);
    }
  }
}

// Both limbs hang from one hinge above and behind the body's centre and swing about x: each
// stays in its own plane beside the body, the inner segment keeps its distance from the hinge,
// and the outer segment hangs from the joint 0.5 up the inner one, its centre 0.7 beyond.
TEST(FigureGeometry, LimbsSwingAboutXFromTheirHingeAndTheOuterSegmentHangsFromTheJoint) {
  const auto atRest = FigureAt(0);
  const Vec3 hinge{0, 0.5, -0.5};  // in the body frame
  const Vec3 restArm = atRest[LeftInner].centre - atRest[BodyBox].centre - hinge;
  const double armLength = std::hypot(restArm.y, restArm.z);
  for (float angle = 0; angle <= 355; angle += 5) {
    const auto boxes = FigureAt(angle);
    const Vec3 body = boxes[BodyBox].centre;
    const struct {
      int inner, outer;
      double side;
    } limbs[] = {{LeftInner, LeftOuter, -0.5}, {RightInner, RightOuter, 0.5}};
    for (const auto& limb : limbs) {
      const std::string what = kPieceNames[limb.inner] + At(angle);
      const Box& inner = boxes[limb.inner];
      const Box& outer = boxes[limb.outer];
      ExpectNear(Axis(inner.frame, 0), {1, 0, 0}, 1e-5, what + " inner turns about x");
      ExpectNear(Axis(outer.frame, 0), {1, 0, 0}, 1e-5, what + " outer turns about x");
      EXPECT_NEAR(inner.centre.x - body.x, limb.side, 1e-5) << what;
      EXPECT_NEAR(outer.centre.x - body.x, limb.side, 1e-5) << what;
      const Vec3 arm = inner.centre - body - hinge;
      EXPECT_NEAR(std::hypot(arm.y, arm.z), armLength, 1e-5) << what;
      ExpectNear(outer.centre,
                 inner.centre + 0.5 * Axis(inner.frame, 1) + 0.7 * Axis(outer.frame, 1), 1e-5,
                 what + " outer segment");
    }
  }
}

// The top plate's centre circles the vertical through the body's centre, 1.4 above it and 0.1
// off the axis, and the plate turns with it.
TEST(FigureGeometry, TopPlateCirclesTheBodysVerticalAxisAndTurnsWithIt) {
  for (float angle = 0; angle <= 355; angle += 5) {
    const auto boxes = FigureAt(angle);
    const double a = angle * kPi / 180;
    const std::string what = "top plate" + At(angle);
    ExpectNear(boxes[TopPlate].centre - boxes[BodyBox].centre,
               {0.1 * std::sin(a), 1.4, 0.1 * std::cos(a)}, 1e-5, what);
    ExpectNear(Axis(boxes[TopPlate].frame, 1), {0, 1, 0}, 1e-5, what + " y axis");
    ExpectNear(Axis(boxes[TopPlate].frame, 0), {std::cos(a), 0, -std::sin(a)}, 1e-5,
               what + " x axis");
  }
}

// The cube sits on the body's centre turned by the angle about x; the orbiting plate circles the
// body on the cube's y axis, 1 out and 0.1 off it, spinning four turns to the cube's one.
TEST(FigureGeometry, CubeTumblesAboutXAndThePlateOrbitsOnItsAxisFourTimesAsFast) {
  for (float angle = 0; angle <= 355; angle += 5) {
    const auto boxes = FigureAt(angle);
    const double a = angle * kPi / 180;
    const std::string what = At(angle);
    const Box& cube = boxes[TumblingCube];
    const Box& plate = boxes[OrbitingPlate];
    ExpectNear(cube.centre, boxes[BodyBox].centre, 1e-6, "cube centre" + what);
    ExpectNear(Axis(cube.frame, 0), {1, 0, 0}, 1e-5, "cube x axis" + what);
    ExpectNear(Axis(cube.frame, 1), {0, std::cos(a), std::sin(a)}, 1e-5, "cube y axis" + what);

    const Vec3 spinAxis = Axis(cube.frame, 1);
    const Vec3 out = plate.centre - cube.centre;
    EXPECT_NEAR(Dot(out, spinAxis), 1, 1e-5) << "plate along the axis" << what;
    EXPECT_NEAR(Length(out - Dot(out, spinAxis) * spinAxis), 0.1, 1e-5)
        << "plate off the axis" << what;
    ExpectNear(Axis(plate.frame, 1), spinAxis, 1e-5, "plate spins about the cube's y" + what);
    const Vec3 spun =
        std::cos(4 * a) * Axis(cube.frame, 0) + (-std::sin(4 * a)) * Axis(cube.frame, 2);
    ExpectNear(Axis(plate.frame, 0), spun, 1e-4, "plate's spin" + what);
  }
}

// The body and the limbs go back the way they came: at 360 - a they stand as at a.
TEST(FigureGeometry, BodyAndLimbsRetraceTheirWayInTheSecondHalfTurn) {
  for (float angle = 5; angle <= 175; angle += 5) {
    const auto there = FigureAt(angle);
    const auto back = FigureAt(360 - angle);
    for (int piece : {BodyBox, LeftInner, LeftOuter, RightInner, RightOuter}) {
      const std::string what = kPieceNames[piece] + At(angle);
      for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(back[piece].frame.m[k], there[piece].frame.m[k], 1e-5) << what;
      ExpectNear(back[piece].size, there[piece].size, 1e-6, what + " size");
    }
  }
}

// The right limb at 180 - a is the left limb at a, mirrored across the body's middle.
TEST(FigureGeometry, RightLimbMirrorsTheLeftLimbHalfATurnAway) {
  for (float angle = 0; angle <= 180; angle += 5) {
    const auto left = FigureAt(angle);
    const auto right = FigureAt(180 - angle);
    const std::pair<int, int> segments[] = {{LeftInner, RightInner}, {LeftOuter, RightOuter}};
    for (const auto& [l, r] : segments) {
      const std::string what = kPieceNames[r] + At(180 - angle);
      const Vec3 leftFromBody = left[l].centre - left[BodyBox].centre;
      ExpectNear(right[r].centre - right[BodyBox].centre,
                 {-leftFromBody.x, leftFromBody.y, leftFromBody.z}, 1e-5, what);
      ExpectNear(Axis(right[r].frame, 1), Axis(left[l].frame, 1), 1e-5, what + " pointing");
    }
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

// The pose values are formed in double precision and rounded once to single precision. The
// table holds what that gives at angles where a single-precision computation throughout ends
// a bit away on most of them (worked out apart from the drawing, to the float's last bit).
TEST(FigureGeometry, PoseValuesAreRoundedOnceFromDoublePrecision) {
  struct Case {
    float angle;
    float bodyOffset[2], bodySize[3], cubeEdge, spin;
  };
  const Case cases[] = {
      {0.2f,
       {-1.99777782f, -0.499444455f},
       {0.999444425f, 0.799444437f, 0.499777764f},
       0.500222206f,
       -1439.19995f},
      {1,
       {-1.98888886f, -0.497222215f},
       {0.997222245f, 0.797222197f, 0.49888888f},
       0.50111109f,
       -1436},
      {180.5f,
       {-0.00555551052f, -0.00138887763f},
       {0.501388907f, 0.30138889f, 0.300555557f},
       0.699444473f,
       -718},
      {214.5f,
       {-0.383333325f, -0.0958333313f},
       {0.595833302f, 0.395833343f, 0.338333338f},
       0.661666691f,
       -582},
      {217.5f,
       {-0.416666627f, -0.104166657f},
       {0.604166627f, 0.404166669f, 0.341666669f},
       0.658333361f,
       -570},
  };
  for (const Case& c : cases) {
    const auto& recording = RecordFigure(c.angle);
    std::vector<recorder::Event> translations, rotations;
    for (const auto& e : recording.events) {
      if (e.call == Call::Translate) translations.push_back(e);
      if (e.call == Call::Rotate) rotations.push_back(e);
    }
    ASSERT_EQ(translations.size(), 14u);
    ASSERT_EQ(rotations.size(), 7u);
    const std::string at = At(c.angle);
    EXPECT_EQ(translations[0].args[0], c.bodyOffset[0]) << at;
    EXPECT_EQ(translations[0].args[1], c.bodyOffset[1]) << at;
    EXPECT_EQ(rotations[6].args[0], c.spin) << at;
    // Box sizes are twice the corner coordinates, which halving keeps exact.
    const auto& bodyFront = recording.polygons[BodyBox * 6 + 1].corners[0].position;
    const auto& cubeFront = recording.polygons[TumblingCube * 6 + 1].corners[0].position;
    EXPECT_EQ(-2 * bodyFront[0], c.bodySize[0]) << at;
    EXPECT_EQ(2 * bodyFront[1], c.bodySize[1]) << at;
    EXPECT_EQ(2 * bodyFront[2], c.bodySize[2]) << at;
    EXPECT_EQ(2 * cubeFront[2], c.cubeEdge) << at;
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
