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
using x11test::kFigureDeadlineMs;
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
        // One line of 5x7 characters 6 pixels apart, 8 pixels in from the lower left corner.
        if (x < 8 + 6 * 12 && y >= 240 - 8 - 7) {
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
  // XScreenSaver keeps a hack's output in its log: the rate belongs on the picture only. Both
  // run side by side until the rate's text first changes, past the first second.
  Window withFps = CreateHost(640, 120);
  Window withoutFps = CreateHost(640, 120);
  XMoveWindow(display_, withoutFps, 0, 240);
  XSync(display_, False);
  Spawned hacks[] = {StartIn(kNamings[1], withFps, {"-fps"}), StartIn(kNamings[1], withoutFps, {})};
  Picture picture;
  ASSERT_TRUE(WaitForFigure(withoutFps, &picture));
  // "FPS: -" grows into "FPS: 20.0". At 640x120 the figure keeps clear of the text's line at
  // every angle, so whatever is lit right of its sixth character is the rate.
  bool grown = unixtest::WaitUntil(
      [&] {
        Picture line;
        if (!x11test::CaptureArea(display_, withFps, 8 + 6 * 6, 120 - 8 - 7, 6 * 6, 7, &line)) {
          return false;
        }
        for (unsigned char channel : line.rgb) {
          if (channel != 0) return true;
        }
        return false;
      },
      kFigureDeadlineMs);
  EXPECT_TRUE(grown) << "the rate's text never changed";
  for (const Spawned& hack : hacks) {
    EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
    EXPECT_EQ(unixtest::ReadFile(hack.stdoutPath), "");
    EXPECT_EQ(unixtest::ReadFile(hack.stderrPath), "");
  }
  DestroyHost(withFps);
  DestroyHost(withoutFps);
}

}  // namespace
