// The frame clock in process, over frames at known times: when the next frame is due, the
// angles, the frames passed over, the wait and the frame rate's text.
#include "unix/frame_clock.h"

#include <gtest/gtest.h>

namespace {

using unixfront::kSecondNs;

constexpr long long kMs = 1000000;
constexpr long long kStart = 5 * kSecondNs;

unixfront::FrameClock StartAt(int delayMicroseconds, int step, int firstAngle) {
  unixfront::AnimationOptions options = {};
  options.delay = delayMicroseconds;
  options.rotationStep = step;
  options.firstAnimationAngle = firstAngle;
  return unixfront::StartFrameClock(options, kStart);
}

TEST(FrameClock, TheFirstFrameIsDueAtOnceAtTheFirstAngle) {
  unixfront::FrameClock clock = StartAt(50000, 10, 90);
  EXPECT_FALSE(unixfront::FrameDue(clock, kStart - 1));
  EXPECT_TRUE(unixfront::FrameDue(clock, kStart));
  EXPECT_EQ(clock.animationAngle, 90.0f);
  EXPECT_EQ(clock.shownAngle, 90.0f);
  EXPECT_STREQ(clock.fpsText, "FPS: -");
}

TEST(FrameClock, ALateFrameDoesNotCauseABurst) {
  struct Case {
    const char* name;
    long long drawnAfterNs;  // how long after it fell due the frame was drawn
    long long nextAfterNs;   // when the next is due, after the same point
  };
  const Case cases[] = {
      {"on time", 0, 50 * kMs},
      {"late, within its interval", 30 * kMs, 50 * kMs},
      {"late by exactly one interval", 50 * kMs, 50 * kMs},
      {"very late: due at once, and then in the rhythm again", 130 * kMs, 130 * kMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unixfront::FrameClock clock = StartAt(50000, 10, 90);
    long long now = kStart + c.drawnAfterNs;
    ASSERT_TRUE(unixfront::FrameDue(clock, now));
    unixfront::EndFrame(&clock, now);
    EXPECT_EQ(clock.nextFrameNs, kStart + c.nextAfterNs);
    EXPECT_EQ(clock.shownAngle, 90.0f);
    EXPECT_EQ(clock.animationAngle, 100.0f) << "one frame moves the figure on one step";
    // Frames drawn whenever they are due: one at a time, a delay apart.
    int frames = 0;
    for (long long at = now + 1; at <= kStart + c.nextAfterNs + 50 * kMs; ++at) {
      if (!unixfront::FrameDue(clock, at)) {
        at = clock.nextFrameNs - 1;
        continue;
      }
      unixfront::EndFrame(&clock, at);
      ++frames;
    }
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(clock.animationAngle, 120.0f);
  }
}

TEST(FrameClock, FramesHeldBackArePassedOverNotDrawnLate) {
  struct Case {
    const char* name;
    int delayMicroseconds;
    int firstAngle;
    long long heldNs;       // from when the frame fell due to when it could be drawn
    float angle;            // of the frame drawn then
    long long nextAfterNs;  // when the one after it is due, from when the first fell due
  };
  const Case cases[] = {
      {"on time", 50000, 90, 0, 90.0f, 50 * kMs},
      {"late, within its interval", 50000, 90, 30 * kMs, 90.0f, 50 * kMs},
      {"three frames missed", 50000, 90, 170 * kMs, 120.0f, 200 * kMs},
      // 36 frames of 10 degrees make the cycle from 0; 2 more frames past 350: 0, then 10.
      {"very late: whole cycles skipped", 50000, 350, (36 * 1000 + 2) * 50 * kMs, 10.0f,
       (36 * 1000 + 3) * 50 * kMs},
      {"no delay: nothing is ever missed", 0, 90, 3 * kSecondNs, 90.0f, 3 * kSecondNs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unixfront::FrameClock clock = StartAt(c.delayMicroseconds, 10, c.firstAngle);
    long long now = kStart + c.heldNs;
    unixfront::PassOverMissedFrames(&clock, now);
    EXPECT_EQ(clock.animationAngle, c.angle);
    unixfront::EndFrame(&clock, now);
    EXPECT_EQ(clock.shownAngle, c.angle);
    EXPECT_EQ(clock.nextFrameNs, kStart + c.nextAfterNs);
  }
}

TEST(FrameClock, TheWaitEndsWhenTheFrameIsDue) {
  struct Case {
    long long untilNs;
    long long nowNs;
    time_t seconds;
    long nanoseconds;
  };
  const Case cases[] = {
      {kStart + 50 * kMs, kStart, 0, 50 * kMs},
      {kStart + 2 * kSecondNs + 7, kStart, 2, 7},
      {kStart, kStart, 0, 0},
      {kStart, kStart + 30 * kMs, 0, 0},  // already past: no wait at all
  };
  for (const Case& c : cases) {
    timespec wait = unixfront::TimeoutUntil(c.untilNs, c.nowNs);
    EXPECT_EQ(wait.tv_sec, c.seconds) << c.untilNs - c.nowNs;
    EXPECT_EQ(wait.tv_nsec, c.nanoseconds) << c.untilNs - c.nowNs;
  }
}

TEST(FrameClock, FpsCountsTheFramesAfterTheFirstOfEachSecond) {
  struct Case {
    long long intervalNs;
    const char* text;  // after three seconds of frames
  };
  const Case cases[] = {{50 * kMs, "FPS: 20.0"},
                        {kSecondNs / 30, "FPS: 30.0"},
                        {300 * kMs, "FPS: 3.3"},
                        {2 * kSecondNs, "FPS: 0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unixfront::FrameClock clock = StartAt(0, 10, 0);
    unixfront::EndFrame(&clock, kStart);
    EXPECT_STREQ(clock.fpsText, "FPS: -") << "no rate before a second has passed";
    for (long long now = kStart + c.intervalNs; now <= kStart + 3 * kSecondNs + c.intervalNs;
         now += c.intervalNs) {
      unixfront::EndFrame(&clock, now);
    }
    EXPECT_STREQ(clock.fpsText, c.text);
  }
}

}  // namespace
