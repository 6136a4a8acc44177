// The animation rule both front ends follow: the angle grows by the step after each frame,
// starts again at 0 above 355 and below 0, and a step from the settings' range never shows
// an angle outside 0 to 355.
#include "render/animation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The angles that `frames` frames show from the start (each frame shows the angle before
// its advance).
std::vector<float> ShownAngles(int step, int frames) {
  std::vector<float> shown;
  float angle = 0.0f;
  for (int i = 0; i < frames; ++i) {
    shown.push_back(angle);
    angle = animation::AdvanceAngle(angle, step);
  }
  return shown;
}

TEST(AnimationRule, AngleGrowsByTheStepAndRestartsAtZeroPast355) {
  struct Case {
    int step;
    int cycle;        // frames until the angle shows 0 again
    float lastAngle;  // the angle of the cycle's last frame
  } const cases[] = {
      {10, 36, 350}, {1, 356, 355}, {7, 51, 350}, {50, 8, 350}, {355, 2, 355}, {178, 2, 178},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    const std::vector<float> shown = ShownAngles(c.step, 2 * c.cycle + 1);
    for (int i = 0; i < c.cycle; ++i) ASSERT_EQ(shown[i], static_cast<float>(i * c.step));
    EXPECT_EQ(shown[c.cycle - 1], c.lastAngle);
    EXPECT_EQ(shown[c.cycle], 0.0f);
    EXPECT_EQ(shown[2 * c.cycle], 0.0f);  // and the cycle repeats
  }
}

TEST(AnimationRule, StepsThatLeaveTheRangeShowAngleZeroInEveryFrame) {
  // 0 never moves; 356 or more passes 355 at once; a negative step falls below 0 and
  // starts again at 0 too, so the figure never slides out of view.
  for (int step : {0, 356, 1000, -1, -5, -32768}) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    for (float shown : ShownAngles(step, 40)) ASSERT_EQ(shown, 0.0f);
  }
}

TEST(AnimationRule, EveryStepOfTheRangeShowsAnglesFromZeroTo355AndComesBackToZero) {
  for (int step = animation::kMinStep; step <= animation::kMaxStep; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    int zeros = 0;
    for (float shown : ShownAngles(step, 1000)) {
      ASSERT_GE(shown, 0.0f);
      ASSERT_LE(shown, static_cast<float>(animation::kLastAngle));
      zeros += shown == 0.0f;
    }
    EXPECT_GE(zeros, 2);
  }
}

}  // namespace
