// When the next frame is due, and the wait for it.
#pragma once

#include <X11/Xlib.h>

namespace x11 {

inline constexpr long long kSecondNs = 1000000000LL;

// CLOCK_MONOTONIC in nanoseconds.
long long NowNs();

struct Pacing {
  long long delayNs;     // from one frame's start to the next
  long long nextFrameNs;
};

// The first frame is due at once.
Pacing StartPacing(int delayMicroseconds);

int FrameDue(const Pacing& pacing, long long nowNs);

// After a frame drawn at `nowNs`. Frames keep the rhythm of a timer; a late frame does not
// cause a burst of frames.
void ScheduleNextFrame(Pacing* pacing, long long nowNs);

// Sends what is queued and sleeps until the next frame is due or the server sends an event.
void WaitForFrameOrEvent(Display* display, const Pacing& pacing);

}  // namespace x11
