// The frame rate's text, counted in process over frames at known times.
#include "unix/frame_rate.h"
#include "unix/pacing.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRate, CountsTheFramesAfterTheFirstOfEachSecond) {
  struct Case {
    long long intervalNs;
    const char* text;  // after three seconds of frames
  };
  // The expected rates are frames over the time they really took: at 300 ms a full second is first
  // passed at 1.2 s, and 4 frames in 1.2 s give 3.3.
  const Case cases[] = {{50000000, "FPS: 20.0"}, {1000000000 / 30, "FPS: 30.0"},
                        {300000000, "FPS: 3.3"}, {2000000000, "FPS: 0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unixfront::FrameRate rate = unixfront::StartFrameRate();
    EXPECT_STREQ(rate.text, "FPS: -");
    long long start = 5 * unixfront::kSecondNs;
    unixfront::CountFrame(&rate, start);
    EXPECT_STREQ(rate.text, "FPS: -") << "no rate before a second has passed";
    // Going one interval beyond three seconds gives even the slowest case two more frames, at 2
    // and 4 s.
    for (long long now = start + c.intervalNs;
         now <= start + 3 * unixfront::kSecondNs + c.intervalNs; now += c.intervalNs) {
      unixfront::CountFrame(&rate, now);
    }
    EXPECT_STREQ(rate.text, c.text);
  }
}

}  // namespace
