// The options of every Unix front end that animates the figure (the XScreenSaver hack, the
// Wayland client): their values, and each row written once from the animation rule. A front
// end's values are an AnimationOptions or a record made from one with fields of its own.
#pragma once

#include "render/animation.h"
#include "unix/options.h"

namespace unixfront {

struct AnimationOptions {
  int delay;                // microseconds from one frame's start to the next
  int rotationStep;         // -step: degrees the animation angle grows after each frame
  int firstAnimationAngle;  // -angle: the animation angle of the first frame
  bool fps;                 // draw the frame rate over the picture
  bool help;                // print the options and end
  bool version;             // print the version and end
};

template <typename Values>
constexpr OptionRow<Values> DelayOption() {
  return WholeOption<Values>("-delay", &AnimationOptions::delay, 0, 1000000,
                             animation::kFrameIntervalMs * 1000, "microseconds between frames");
}
template <typename Values>
constexpr OptionRow<Values> StepOption() {
  return WholeOption<Values>("-step", &AnimationOptions::rotationStep, animation::kMinStep,
                             animation::kMaxStep, animation::kDefaultStep,
                             "degrees the figure moves on per frame");
}
template <typename Values>
constexpr OptionRow<Values> AngleOption() {
  return WholeOption<Values>("-angle", &AnimationOptions::firstAnimationAngle, 0,
                             animation::kLastAngle, 0, "animation angle of the first frame");
}
template <typename Values>
constexpr OptionRow<Values> FpsOption() {
  return FlagOption<Values>("-fps", &AnimationOptions::fps,
                            "draw the frame rate at the lower left");
}
template <typename Values>
constexpr OptionRow<Values> HelpOption() {
  return FlagOption<Values>("-help", &AnimationOptions::help, "print these options");
}
template <typename Values>
constexpr OptionRow<Values> VersionOption() {
  return FlagOption<Values>("-version", &AnimationOptions::version, "print the version");
}

}  // namespace unixfront
