// The options of every Unix front end that animates the figure (the XScreenSaver hack, the
// Wayland client), each row written once from the animation rule. A front end's values hold
// the fields delay, rotationStep, firstAnimationAngle, fps and help.
#pragma once

#include "render/animation.h"
#include "unix/options.h"

namespace unixfront {

template <typename Values>
constexpr OptionSpec<Values> DelayOption() {
  return WholeOption("-delay", &Values::delay, 0, 1000000, animation::kFrameIntervalMs * 1000,
                     "microseconds between frames");
}
template <typename Values>
constexpr OptionSpec<Values> StepOption() {
  return WholeOption("-step", &Values::rotationStep, animation::kMinStep, animation::kMaxStep,
                     animation::kDefaultStep, "degrees the figure moves on per frame");
}
template <typename Values>
constexpr OptionSpec<Values> AngleOption() {
  return WholeOption("-angle", &Values::firstAnimationAngle, 0, animation::kLastAngle, 0,
                     "animation angle of the first frame");
}
template <typename Values>
constexpr OptionSpec<Values> FpsOption() {
  return FlagOption("-fps", &Values::fps, "draw the frame rate at the lower left");
}
template <typename Values>
constexpr OptionSpec<Values> HelpOption() {
  return FlagOption("-help", &Values::help, "print these options");
}

}  // namespace unixfront
