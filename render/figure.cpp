#include "render/figure.h"

#include "render/box.h"

#include <GL/gl.h>

namespace {

enum class Op : unsigned char { Translate, Rotate, Box, Push, Pop };

// Where a step takes its x, y and z from: its own row of the table, or a value of the pose
// that the angle gives.
enum PoseValue : unsigned char {
  OwnValues,   // the row's own x, y and z
  BodyOffset,  // (2 travel - 2, 0.5 travel - 0.5, 0): the body frame
  BodySize,    // the body shrinks as it nears the origin
  CubeSize,    // the tumbling cube grows as the body shrinks
  Angle,       // a
  Folded,      // foldedAngle
  FoldedRest,  // 180 - foldedAngle
  ReflexRest,  // 180 - reflexAngle
  Reflex,      // reflexAngle
  Spin,        // -4 (360 - a): four turns of the orbiting plate per turn of a
  PoseValueCount,
};

// One row: a matrix operation or a box. A translation takes its offset and a box its size
// from `from`; a turn takes its angle from `from` and its axis from the row.
struct Step {
  Op op;
  PoseValue from;
  float xyz[3];         // the offset, the size or the axis
  bool axisTimesAngle;  // the turn's axis is multiplied by the turn's own angle
};

constexpr Step kSteps[] = {
    // Body
    {Op::Translate, BodyOffset, {}, false},
    {Op::Box, BodySize, {}, false},
    // Top plate
    {Op::Push, OwnValues, {}, false},
    {Op::Translate, OwnValues, {0, 1.5f, 0}, false},
    {Op::Translate, OwnValues, {0, 0.6f, 0}, false},
    {Op::Rotate, Angle, {0, 1, 0}, true},
    {Op::Translate, OwnValues, {0, -0.7f, 0.1f}, false},
    {Op::Box, OwnValues, {1.2f, 0.2f, 1.2f}, false},
    {Op::Pop, OwnValues, {}, false},
    // Left limb
    {Op::Push, OwnValues, {}, false},
    {Op::Translate, OwnValues, {0, 0.5f, -0.5f}, false},
    {Op::Rotate, Folded, {1, 0, 0}, true},
    {Op::Translate, OwnValues, {-0.5f, 0.3f, 1}, false},
    {Op::Box, OwnValues, {0.2f, 1.3f, 0.2f}, false},
    {Op::Translate, OwnValues, {0.5f, 0.5f, 0}, false},
    {Op::Rotate, ReflexRest, {1, 0, 0}, false},
    {Op::Translate, OwnValues, {-0.5f, 0.7f, 0}, false},
    {Op::Box, OwnValues, {0.2f, 1.3f, 0.2f}, false},
    {Op::Pop, OwnValues, {}, false},
    // Right limb
    {Op::Push, OwnValues, {}, false},
    {Op::Translate, OwnValues, {0, 0.5f, -0.5f}, false},
    {Op::Rotate, FoldedRest, {1, 0, 0}, true},
    {Op::Translate, OwnValues, {0.5f, 0.3f, 1}, false},
    {Op::Box, OwnValues, {0.2f, 1.3f, 0.2f}, false},
    {Op::Translate, OwnValues, {0.5f, 0.5f, 0}, false},
    {Op::Rotate, Reflex, {1, 0, 0}, false},
    {Op::Translate, OwnValues, {-0.5f, 0.7f, 0}, false},
    {Op::Box, OwnValues, {0.2f, 1.3f, 0.2f}, false},
    {Op::Pop, OwnValues, {}, false},
    // Tumbling cube and orbiting plate, in the body frame, not restored
    {Op::Rotate, Angle, {1, 0, 0}, true},
    {Op::Box, CubeSize, {}, false},
    {Op::Translate, OwnValues, {0, 0.8f, 0}, false},
    {Op::Rotate, Spin, {0, 0.2f, 0}, false},
    {Op::Translate, OwnValues, {0, 0.2f, 0.1f}, false},
    {Op::Box, OwnValues, {1.2f, 0.2f, 1.2f}, false},
};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == 35, "27 matrix operations and 8 boxes");

}  // namespace

void DrawFigure(float angle) {
  const double a = angle;
  const double quotient = a / 180;
  const float travel = static_cast<float>(quotient > 1 ? 2 - quotient : quotient);
  const float foldedAngle = static_cast<float>(a > 180 ? 360 - a : a);
  const float reflexAngle = static_cast<float>(a < 180 ? 360 - a : a);
  const double rest = 1 - static_cast<double>(travel);
  const float cube = static_cast<float>(0.2 * travel + 0.5);

  float pose[PoseValueCount][3] = {};
  pose[BodyOffset][0] = static_cast<float>(2 * static_cast<double>(travel) - 2);
  pose[BodyOffset][1] = static_cast<float>(0.5 * travel - 0.5);
  pose[BodySize][0] = static_cast<float>(0.5 * rest + 0.5);
  pose[BodySize][1] = static_cast<float>(0.5 * rest + 0.3);
  pose[BodySize][2] = static_cast<float>(0.2 * rest + 0.3);
  pose[CubeSize][0] = pose[CubeSize][1] = pose[CubeSize][2] = cube;
  pose[Angle][0] = angle;
  pose[Folded][0] = foldedAngle;
  pose[FoldedRest][0] = 180 - foldedAngle;
  pose[ReflexRest][0] = 180 - reflexAngle;
  pose[Reflex][0] = reflexAngle;
  pose[Spin][0] = static_cast<float>(-4 * (360 - a));

  for (const Step& step : kSteps) {
    const float* values = step.from == OwnValues ? step.xyz : pose[step.from];
    switch (step.op) {
      case Op::Translate:
        glTranslatef(values[0], values[1], values[2]);
        break;
      case Op::Rotate: {
        // Where angle and axis are both zero the turn leaves the matrix as it is.
        const float turn = values[0];
        const float scale = step.axisTimesAngle ? turn : 1;
        glRotatef(turn, step.xyz[0] * scale, step.xyz[1] * scale, step.xyz[2] * scale);
        break;
      }
      case Op::Box:
        DrawBox(values[0], values[1], values[2]);
        break;
      case Op::Push:
        glPushMatrix();
        break;
      case Op::Pop:
        glPopMatrix();
        break;
    }
  }
}
