#include "x11/pacing.h"

#include <poll.h>
#include <time.h>

namespace x11 {

long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kSecondNs + ts.tv_nsec;
}

Pacing StartPacing(int delayMicroseconds) {
  Pacing pacing;
  pacing.delayNs = static_cast<long long>(delayMicroseconds) * 1000;
  pacing.nextFrameNs = NowNs();
  return pacing;
}

int FrameDue(const Pacing& pacing, long long nowNs) { return nowNs >= pacing.nextFrameNs; }

void ScheduleNextFrame(Pacing* pacing, long long nowNs) {
  pacing->nextFrameNs += pacing->delayNs;
  if (pacing->nextFrameNs < nowNs) pacing->nextFrameNs = nowNs;
}

void WaitForFrameOrEvent(Display* display, const Pacing& pacing) {
  XFlush(display);
  long long wait = pacing.nextFrameNs - NowNs();
  if (wait < 0 || XEventsQueued(display, QueuedAlready) > 0) wait = 0;
  timespec timeout = {static_cast<time_t>(wait / kSecondNs), static_cast<long>(wait % kSecondNs)};
  pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  // The wait comes after every frame, even with no delay at all, so that the server's events
  // are read between frames.
  ppoll(&connection, 1, &timeout, nullptr);
}

}  // namespace x11
