// The frame clock of every animating Unix front end: when the next frame is due, the angle it
// shows, the angle the last one showed, the -fps text, and the wait until the next frame.
#pragma once

#include "unix/frame_options.h"

#include <time.h>

namespace unixfront {

inline constexpr long long kSecondNs = 1000000000LL;

// CLOCK_MONOTONIC in nanoseconds.
long long NowNs();

struct FrameClock {
  long long delayNs;      // from one frame's start to the next
  long long nextFrameNs;  // when the next frame is due
  int rotationStep;
  float animationAngle;    // the next frame's
  float shownAngle;        // the last frame's, which the window shows
  long long countStartNs;  // -fps: when the counted frames began
  int countedFrames;       // frames since then; -1 before the first frame
  char fpsText[32];        // "FPS: -" until a second has passed, then "FPS: 19.9"
};

// The first frame, at the options' first angle, is due at `nowNs`.
FrameClock StartFrameClock(const AnimationOptions& options, long long nowNs);

bool FrameDue(const FrameClock& clock, long long nowNs);

// Where frames can be held back (an output off or hidden): the frames that fell due meanwhile
// are passed over, not drawn late, and the animation goes on as if they had been drawn.
void PassOverMissedFrames(FrameClock* clock, long long nowNs);

// After a frame drawn at `nowNs`: its angle is the shown one, the next frame's grows by the
// step, and the next is due a delay on. Frames keep the rhythm of a timer; a late frame does
// not cause a burst of frames. The -fps text changes once a second, counted over the frames
// after the first of each second.
void EndFrame(FrameClock* clock, long long nowNs);

// The wait from `nowNs` until `untilNs`, as ppoll takes it: zero once it has passed.
timespec TimeoutUntil(long long untilNs, long long nowNs);

}  // namespace unixfront
