// The animation rule that every front end follows: one frame every 50 ms, and after each
// frame the angle grows by the step, starting again at 0 once it passes 355 degrees.
#pragma once

namespace animation {

// The rotation per frame, in whole degrees, as the settings offer it.
inline constexpr int kMinStep = 1;
inline constexpr int kMaxStep = 50;
inline constexpr int kDefaultStep = 10;

// The last angle a frame shows before the figure starts its cycle again.
inline constexpr int kLastAngle = 355;

// 20 frames a second, whatever the timer setting says.
inline constexpr int kFrameIntervalMs = 50;

// The angle of the frame after `animationAngle`. The step widens exactly to float and the
// sum is rounded to the nearest float. A negative step (only a value written by other
// means can give one) would let the angle fall forever and the figure slide out of view,
// so below 0 it restarts at 0 as well.
constexpr float AdvanceAngle(float animationAngle, int rotationStep) {
  const float next = animationAngle + static_cast<float>(rotationStep);
  return (next > static_cast<float>(kLastAngle) || next < 0.0f) ? 0.0f : next;
}

static_assert(AdvanceAngle(350.0f, 5) == 355.0f, "355 is still shown");
static_assert(AdvanceAngle(355.0f, 1) == 0.0f, "above 355 the cycle starts again");
static_assert(AdvanceAngle(0.0f, -1) == 0.0f, "a negative step restarts at 0");

}  // namespace animation
