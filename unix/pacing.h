// When the next frame is due: the monotonic clock and the frames' rhythm.
#pragma once

namespace unixfront {

inline constexpr long long kSecondNs = 1000000000LL;

// CLOCK_MONOTONIC in nanoseconds.
long long NowNs();

struct Pacing {
  long long delayNs;     // from one frame's start to the next
  long long nextFrameNs;
};

// The first frame is due at once.
Pacing StartPacing(int delayMicroseconds);

bool FrameDue(const Pacing& pacing, long long nowNs);

// After a frame drawn at `nowNs`. Frames keep the rhythm of a timer; a late frame does not
// cause a burst of frames.
void ScheduleNextFrame(Pacing* pacing, long long nowNs);

}  // namespace unixfront
