// -fps: the frame rate drawn at the lower left of the picture and nowhere else, nothing
// printed; and the rate's count itself, in process.
#include "tests/x11/hack_support.h"
#include "x11/frame_rate.h"
#include "x11/pacing.h"

#include <signal.h>

#include <cstdio>
#include <string>

namespace {

using x11test::HackTest;
using x11test::kEndDeadlineMs;
using x11test::kNamings;
using x11test::Picture;
using x11test::Spawned;

using HackFrameRateTest = HackTest;

TEST_F(HackFrameRateTest, FpsDrawsTheFrameRateAtTheLowerLeftOnly) {
  // On the screen's default visual and on the depth-32 (ARGB) window XScreenSaver gives where
  // no GL visual is set up for it.
  for (int depth : {24, 32}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    // The first frame, held for a second, is the figure at 90 degrees with the rate's text.
    Window host = depth == 24 ? CreateHost(320, 240) : CreateHostOfVisual(320, 240, 32, TrueColor);
    ASSERT_NE(host, 0u);
    Spawned hack = StartIn(kNamings[3], host, {"-fps", "-angle", "90", "-delay", "1000000"});
    Picture screen;
    ASSERT_TRUE(WaitForFigure(host, &screen));
    const Picture& snapshot = Reference(90, 320, 240);
    long inside = 0;
    long outside = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        size_t at = (static_cast<size_t>(y) * 320 + x) * 3;
        bool same = screen.rgb[at] == snapshot.rgb[at] &&
                    screen.rgb[at + 1] == snapshot.rgb[at + 1] &&
                    screen.rgb[at + 2] == snapshot.rgb[at + 2];
        if (same) continue;
        // One line of the 6x13 "fixed" font, 8 pixels in from the lower left corner.
        if (x < 8 + 6 * 12 && y >= 240 - 8 - 13) {
          ++inside;
        } else {
          ++outside;
        }
      }
    }
    std::printf("[ depth %d ] -fps text: %ld pixels in the lower left corner, %ld elsewhere\n",
                depth, inside, outside);
    EXPECT_GT(inside, 20) << "no text drawn";
    EXPECT_EQ(outside, 0) << "the text must leave the figure alone";
    EXPECT_EQ(x11test::Stop(hack.pid).signal, SIGTERM);
    DestroyHost(host);
  }
}

TEST_F(HackFrameRateTest, FpsAndItsAbsencePrintNothing) {
  // XScreenSaver keeps a hack's output in its log: the rate belongs on the picture only.
  for (bool fps : {true, false}) {
    SCOPED_TRACE(fps ? "-fps" : "without -fps");
    Window host = CreateHost(160, 120);
    Spawned hack = fps ? StartIn(kNamings[1], host, {"-fps"}) : StartIn(kNamings[1], host, {});
    Picture picture;
    ASSERT_TRUE(WaitForFigure(host, &picture));
    // Past the first second, when the rate's text first changes.
    x11test::SleepMs(2300);
    EXPECT_EQ(x11test::Stop(hack.pid).signal, SIGTERM);
    EXPECT_EQ(x11test::ReadFile(hack.stdoutPath), "");
    EXPECT_EQ(x11test::ReadFile(hack.stderrPath), "");
    DestroyHost(host);
  }
}

TEST(FrameRate, CountsTheFramesAfterTheFirstOfEachSecond) {
  struct Case {
    long long intervalNs;
    const char* text;  // after three seconds of frames
  };
  const Case cases[] = {{50000000, "FPS: 20.0"}, {1000000000 / 30, "FPS: 30.0"},
                        {300000000, "FPS: 3.3"}, {2000000000, "FPS: 0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    x11::FrameRate rate = x11::StartFrameRate();
    EXPECT_STREQ(rate.text, "FPS: -");
    long long start = 5 * x11::kSecondNs;
    x11::CountFrame(&rate, start);
    EXPECT_STREQ(rate.text, "FPS: -") << "no rate before a second has passed";
    for (long long now = start + c.intervalNs; now <= start + 3 * x11::kSecondNs + c.intervalNs;
         now += c.intervalNs) {
      x11::CountFrame(&rate, now);
    }
    EXPECT_STREQ(rate.text, c.text);
  }
}

}  // namespace
