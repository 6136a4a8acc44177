// -fps: the frame rate drawn at the lower left of the picture and nowhere else, nothing
// printed.
#include "tests/x11/hack_support.h"

#include <signal.h>

#include <cstdio>
#include <string>

namespace {

using unixtest::kEndDeadlineMs;
using unixtest::Picture;
using unixtest::Spawned;
using x11test::HackTest;
using x11test::kNamings;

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
    EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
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
    unixtest::SleepMs(2300);
    EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
    EXPECT_EQ(unixtest::ReadFile(hack.stdoutPath), "");
    EXPECT_EQ(unixtest::ReadFile(hack.stderrPath), "");
    DestroyHost(host);
  }
}

}  // namespace
