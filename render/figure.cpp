#include "render/figure.h"

#include <GL/gl.h>

#include "render/box.h"

namespace {

enum class Op : unsigned char { Translate, Rotate, Box, Push, Pop };

// Where a step takes its numbers from: the table itself, or a value of the pose.
enum Posed : unsigned char {
  Fixed,        // the step's own three numbers
  BodyOffset,   // (2 travel - 2, 0.5 travel - 0.5, 0): the body frame
  BodySize,     // the body shrinks as it nears the origin
  CubeSize,     // the tumbling cube grows as the body shrinks
  Angle,        // a
  Folded,       // foldedAngle
  FoldedRest,   // 180 - foldedAngle
  ReflexRest,   // 180 - reflexAngle
  Reflex,       // reflexAngle
  Spin,         // -4 (360 - a): four turns of the orbiting plate per turn of a
  PosedCount,
};

struct Step {
  Op op;
  Posed posed;            // for a turn: its angle; the numbers are then the axis
  float numbers[3];
  bool axisIsAngle;       // a turn whose axis component is its own angle
};

constexpr Step kSteps[] = {
    // Body
    {Op::Translate, BodyOffset, {}, false},
    {Op::Box, BodySize, {}, false},
    // Top plate
    {Op::Push, Fixed, {}, false},
    {Op::Translate, Fixed, {0, 1.5f, 0}, false},
    {Op::Translate, Fixed, {0, 0.6f, 0}, false},
    {Op::Rotate, Angle, {0, 1, 0}, true},
    {Op::Translate, Fixed, {0, -0.7f, 0.1f}, false},
    {Op::Box, Fixed, {1.2f, 0.2f, 1.2f}, false},
    {Op::Pop, Fixed, {}, false},
    // Left limb
    {Op::Push, Fixed, {}, false},
    {Op::Translate, Fixed, {0, 0.5f, -0.5f}, false},
    {Op::Rotate, Folded, {1, 0, 0}, true},
    {Op::Translate, Fixed, {-0.5f, 0.3f, 1}, false},
    {Op::Box, Fixed, {0.2f, 1.3f, 0.2f}, false},
    {Op::Translate, Fixed, {0.5f, 0.5f, 0}, false},
    {Op::Rotate, ReflexRest, {1, 0, 0}, false},
    {Op::Translate, Fixed, {-0.5f, 0.7f, 0}, false},
    {Op::Box, Fixed, {0.2f, 1.3f, 0.2f}, false},
    {Op::Pop, Fixed, {}, false},
    // Right limb
    {Op::Push, Fixed, {}, false},
    {Op::Translate, Fixed, {0, 0.5f, -0.5f}, false},
    {Op::Rotate, FoldedRest, {1, 0, 0}, true},
    {Op::Translate, Fixed, {0.5f, 0.3f, 1}, false},
    {Op::Box, Fixed, {0.2f, 1.3f, 0.2f}, false},
    {Op::Translate, Fixed, {0.5f, 0.5f, 0}, false},
    {Op::Rotate, Reflex, {1, 0, 0}, false},
    {Op::Translate, Fixed, {-0.5f, 0.7f, 0}, false},
    {Op::Box, Fixed, {0.2f, 1.3f, 0.2f}, false},
    {Op::Pop, Fixed, {}, false},
    // Tumbling cube and orbiting plate, in the body frame, not restored
    {Op::Rotate, Angle, {1, 0, 0}, true},
    {Op::Box, CubeSize, {}, false},
    {Op::Translate, Fixed, {0, 0.8f, 0}, false},
    {Op::Rotate, Spin, {0, 0.2f, 0}, false},
    {Op::Translate, Fixed, {0, 0.2f, 0.1f}, false},
    {Op::Box, Fixed, {1.2f, 0.2f, 1.2f}, false},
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

  float posed[PosedCount][3] = {};
  posed[BodyOffset][0] = static_cast<float>(2 * static_cast<double>(travel) - 2);
  posed[BodyOffset][1] = static_cast<float>(0.5 * travel - 0.5);
  posed[BodySize][0] = static_cast<float>(0.5 * rest + 0.5);
  posed[BodySize][1] = static_cast<float>(0.5 * rest + 0.3);
  posed[BodySize][2] = static_cast<float>(0.2 * rest + 0.3);
  posed[CubeSize][0] = posed[CubeSize][1] = posed[CubeSize][2] = cube;
  posed[Angle][0] = angle;
  posed[Folded][0] = foldedAngle;
  posed[FoldedRest][0] = 180 - foldedAngle;
  posed[ReflexRest][0] = 180 - reflexAngle;
  posed[Reflex][0] = reflexAngle;
  posed[Spin][0] = static_cast<float>(-4 * (360 - a));

  for (const Step& step : kSteps) {
    const float* v = step.posed == Fixed ? step.numbers : posed[step.posed];
    switch (step.op) {
      case Op::Translate:
        glTranslatef(v[0], v[1], v[2]);
        break;
      case Op::Rotate: {
        // Where angle and axis are both zero the turn leaves the matrix as it is.
        const float scale = step.axisIsAngle ? v[0] : 1;
        glRotatef(v[0], step.numbers[0] * scale, step.numbers[1] * scale,
                  step.numbers[2] * scale);
        break;
      }
      case Op::Box:
        DrawBox(v[0], v[1], v[2]);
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
