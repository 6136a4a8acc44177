#include "unix/frame_clock.h"

#include "render/animation.h"

#include <cstdio>

namespace unixfront {

namespace {

// The angle `frames` frames on. The cycle from 0 repeats, so whole cycles are skipped.
float AngleAfter(float animationAngle, int rotationStep, long long frames) {
  for (; frames > 0 && animationAngle != 0.0f; --frames) {
    animationAngle = animation::AdvanceAngle(animationAngle, rotationStep);
  }
  long long cycle = 0;
  float angle = 0.0f;
  do {
    angle = animation::AdvanceAngle(angle, rotationStep);
    ++cycle;
  } while (angle != 0.0f);
  for (frames %= cycle; frames > 0; --frames) {
    animationAngle = animation::AdvanceAngle(animationAngle, rotationStep);
  }
  return animationAngle;
}

void CountFrame(FrameClock* clock, long long nowNs) {
  if (clock->countedFrames < 0) clock->countStartNs = nowNs;
  ++clock->countedFrames;
  long long spent = nowNs - clock->countStartNs;
  if (spent < kSecondNs) return;
  std::snprintf(clock->fpsText, sizeof clock->fpsText, "FPS: %.1f",
                clock->countedFrames * static_cast<double>(kSecondNs) / static_cast<double>(spent));
  clock->countedFrames = 0;
  clock->countStartNs = nowNs;
}

}  // namespace

long long NowNs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kSecondNs + ts.tv_nsec;
}

FrameClock StartFrameClock(const AnimationOptions& options, long long nowNs) {
  FrameClock clock = {};
  clock.delayNs = static_cast<long long>(options.delay) * 1000;
  clock.nextFrameNs = nowNs;
  clock.rotationStep = options.rotationStep;
  clock.animationAngle = static_cast<float>(options.firstAnimationAngle);
  clock.shownAngle = clock.animationAngle;
  clock.countedFrames = -1;
  std::snprintf(clock.fpsText, sizeof clock.fpsText, "FPS: -");
  return clock;
}

bool FrameDue(const FrameClock& clock, long long nowNs) { return nowNs >= clock.nextFrameNs; }

void PassOverMissedFrames(FrameClock* clock, long long nowNs) {
  if (clock->delayNs <= 0 || nowNs < clock->nextFrameNs) return;
  long long missed = (nowNs - clock->nextFrameNs) / clock->delayNs;
  clock->animationAngle = AngleAfter(clock->animationAngle, clock->rotationStep, missed);
  clock->nextFrameNs += missed * clock->delayNs;
}

void EndFrame(FrameClock* clock, long long nowNs) {
  clock->shownAngle = clock->animationAngle;
  clock->animationAngle = animation::AdvanceAngle(clock->animationAngle, clock->rotationStep);
  clock->nextFrameNs += clock->delayNs;
  if (clock->nextFrameNs < nowNs) clock->nextFrameNs = nowNs;
  CountFrame(clock, nowNs);
}

timespec TimeoutUntil(long long untilNs, long long nowNs) {
  long long wait = untilNs > nowNs ? untilNs - nowNs : 0;
  return {static_cast<time_t>(wait / kSecondNs), static_cast<long>(wait % kSecondNs)};
}

}  // namespace unixfront
