/*
 * Paces frames by a deadline on the monotonic clock, which StartPacing sets, FrameDue tests and
 * ScheduleNextFrame moves on.
 */
#include "unix/pacing.h"

#include <time.h>

namespace unixfront {

long long NowNs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kSecondNs + ts.tv_nsec;
}

Pacing StartPacing(int delayMicroseconds) {
  Pacing pacing = {};
  pacing.delayNs = static_cast<long long>(delayMicroseconds) * 1000;
  pacing.nextFrameNs = NowNs();
  return pacing;
}

bool FrameDue(const Pacing& pacing, long long nowNs) { return nowNs >= pacing.nextFrameNs; }

void ScheduleNextFrame(Pacing* pacing, long long nowNs) {
  // Counted from the deadline, so small delays don't add up: with 50 ms, a frame due at 100 and
  // drawn at 110 gives 150, but one drawn at 170 gives 170.
  pacing->nextFrameNs += pacing->delayNs;
  if (pacing->nextFrameNs < nowNs) pacing->nextFrameNs = nowNs;
}

}  // namespace unixfront
