// quorlin1 drawing into a window it is given (-window-id, $XSCREENSAVER_WINDOW, -root): its
// pixels against quorlin1-snapshot's, its frames against the animation rule, resizes,
// exposures, and windows larger than GL can draw.
#include "render/animation.h"
#include "tests/x11/hack_support.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using unixtest::Ended;
using unixtest::kEndDeadlineMs;
using unixtest::kScreenTolerance;
using unixtest::kStrayPixels;
using unixtest::Match;
using unixtest::Picture;
using unixtest::Spawned;
using x11test::HackTest;
using x11test::kFigureDeadlineMs;
using x11test::kNamings;
using x11test::Naming;

// The hack's first frame in a window of this depth: the snapshot's pixels, and opaque.
struct PixelCase {
  int animationAngle;
  int width;
  int height;
  int depth;  // 24: the screen's default visual; 32: ARGB, as XScreenSaver gives without GL
};

class HackWindowTest : public HackTest {
 protected:
  void ExpectSnapshotPixels(const PixelCase& c) {
    SCOPED_TRACE("angle " + std::to_string(c.animationAngle) + ", depth " +
                 std::to_string(c.depth));
    Window host = c.depth == 24 ? CreateHost(c.width, c.height)
                                : CreateHostOfVisual(c.width, c.height, c.depth, TrueColor);
    ASSERT_NE(host, 0u) << "Xvfb offers a TrueColor visual of depth " << c.depth;
    // One frame a second: the first frame, at the asked angle, stays long enough to read.
    // XScreenSaver names its window in the environment and adds -root.
    Spawned hack =
        StartIn(kNamings[3], host,
                {"-angle", std::to_string(c.animationAngle), "-step", "10", "-delay", "1000000"});
    Picture screen;
    ASSERT_TRUE(WaitForFigure(host, &screen)) << unixtest::ReadFile(hack.stderrPath);
    const Picture& snapshot = Reference(c.animationAngle, c.width, c.height);
    unixtest::Difference d = unixtest::Compare(screen, snapshot, kScreenTolerance);
    unixtest::Difference exact = unixtest::Compare(screen, snapshot, 0);
    std::printf(
        "[ angle %d at %dx%d, depth %d ] on screen vs snapshot: largest channel "
        "difference %d, %ld pixels differ at all, %ld not opaque\n",
        c.animationAngle, c.width, c.height, c.depth, exact.largest, exact.pixels,
        screen.translucent);
    EXPECT_LE(d.pixels, kStrayPixels);
    // A compositing manager would show the desktop through pixels of an alpha below full.
    EXPECT_EQ(screen.translucent, 0);
    // And the snapshot of the next angle does not match: the comparison tells angles apart.
    unixtest::Difference other = unixtest::Compare(
        screen, Reference(c.animationAngle + 10, c.width, c.height), kScreenTolerance);
    EXPECT_GT(other.pixels, 1000);
    EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
    EXPECT_EQ(unixtest::ReadFile(hack.stderrPath), "");
    DestroyHost(host);
  }
};

// Without Render the picture cannot be read as opaque on its way into the window; GL keeps
// the alpha itself.
class HackWithoutRenderTest : public HackWindowTest {
 protected:
  static void SetUpTestSuite() { StartSuiteServer({"-extension", "RENDER"}); }
};

TEST_F(HackWindowTest, FramesAppearInTheNamedWindowAndFollowItsResize) {
  for (const Naming& naming : kNamings) {
    SCOPED_TRACE(naming.label);
    Window host = CreateHost(320, 240);
    std::vector<Window> before = x11test::RootChildren(display_);
    Spawned hack = StartIn(naming, host, {"-step", "50"});

    Match first = WaitForCycleFrame(host, 50, 320, 240);
    ASSERT_TRUE(first.good()) << "best angle " << first.animationAngle << ": "
                              << first.difference.pixels << " pixels off, largest "
                              << first.difference.largest;
    // Frames go on: another angle of the cycle shows soon after.
    Match next;
    unixtest::WaitUntil(
        [&] {
          next = WaitForCycleFrame(host, 50, 320, 240);
          return next.animationAngle != first.animationAngle;
        },
        kFigureDeadlineMs, 0);
    EXPECT_TRUE(next.good());
    EXPECT_NE(next.animationAngle, first.animationAngle) << "the picture does not move on";

    XResizeWindow(display_, host, 400, 180);
    XSync(display_, False);
    Match resized = WaitForCycleFrame(host, 50, 400, 180);
    EXPECT_TRUE(resized.good()) << "after the resize: best angle " << resized.animationAngle << ", "
                                << resized.difference.pixels << " pixels off";
    std::printf(
        "[ %s ] frames at 320x240 (angles %d, %d), then at 400x180 (angle %d), "
        "largest channel difference from the snapshot %d\n",
        naming.label, first.animationAngle, next.animationAngle, resized.animationAngle,
        std::max(first.difference.largest, resized.difference.largest));

    Ended end = unixtest::Stop(hack.pid);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGTERM) << "exited with code " << end.code;
    EXPECT_TRUE(Exists(host)) << "the host's window belongs to the host";
    EXPECT_EQ(x11test::RootChildren(display_), before) << "a window was left behind";
    DestroyHost(host);
  }
}

TEST_F(HackWindowTest, FramesFollowTheAnimationRuleFromTheFirstAngle) {
  struct Case {
    int firstAnimationAngle;
    int rotationStep;
  };
  // Both pass 355 within a few frames, where the rule starts the cycle again at 0.
  const Case cases[] = {{340, 7}, {300, 50}};
  constexpr int kFrames = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE("-angle " + std::to_string(c.firstAnimationAngle) + " -step " +
                 std::to_string(c.rotationStep));
    std::vector<int> expected;
    float angle = static_cast<float>(c.firstAnimationAngle);
    for (int i = 0; i < kFrames; ++i) {
      expected.push_back(static_cast<int>(angle));
      angle = animation::AdvanceAngle(angle, c.rotationStep);
    }
    // The snapshots first: made while the hack runs, they would let its first frames pass.
    for (int candidate : expected) Reference(candidate, 160, 120);
    Window host = CreateHost(160, 120);
    Spawned hack = StartIn(kNamings[1], host,
                           {"-angle", std::to_string(c.firstAnimationAngle), "-step",
                            std::to_string(c.rotationStep), "-delay", "250000"});
    // Every frame shown, in order, each told by the snapshot it equals.
    std::vector<int> shown;
    unixtest::WaitUntil(
        [&] {
          Picture picture;
          if (x11test::CaptureWindow(display_, host, &picture)) {
            for (int candidate : expected) {
              if (unixtest::Compare(picture, Reference(candidate, 160, 120), 0).pixels == 0 &&
                  (shown.empty() || shown.back() != candidate)) {
                shown.push_back(candidate);
              }
            }
          }
          return shown.size() >= expected.size();
        },
        kFigureDeadlineMs);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
    DestroyHost(host);
  }
}

TEST_F(HackWindowTest, OnScreenPixelsMatchTheSnapshotAtTheSameAngleAndSize) {
  const PixelCase cases[] = {{90, 320, 240, 24},
                             {180, 256, 144, 24},
                             {270, 250, 200, 24},
                             {90, 320, 240, 32},
                             {270, 250, 200, 32}};
  for (const PixelCase& c : cases) ExpectSnapshotPixels(c);
}

TEST_F(HackWithoutRenderTest, OnScreenPixelsMatchTheSnapshotAndAreOpaque) {
  const PixelCase cases[] = {{90, 320, 240, 24}, {270, 250, 200, 32}};
  for (const PixelCase& c : cases) ExpectSnapshotPixels(c);
}

TEST(HackWithoutGlx, AServerWithoutGlxIsRefusedInOneLine) {
  unixtest::XServer server;
  ASSERT_TRUE(unixtest::StartXServer(&server, {"-extension", "GLX"}));
  for (const char* where : {"-root", "-geometry"}) {
    SCOPED_TRACE(where);
    std::vector<std::string> args = {"-display", server.display, where};
    if (std::string(where) == "-geometry") args.push_back("100x100");
    unixtest::RunResult run = unixtest::RunToEnd(QUORLIN_HACK, args);
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err, "quorlin1: the X server has no GLX: OpenGL cannot draw on it\n");
  }
  unixtest::StopXServer(&server);
}

TEST_F(HackWindowTest, UncoveredPartIsDrawnAgainBeforeTheNextFrame) {
  // One frame a second: a part laid bare by another window must not stay black until then.
  // The snapshots first: made while the window waits, they would let the next frame come.
  const Picture& redrawn = Reference(90, 320, 240);
  const Picture& next = Reference(100, 320, 240);
  Window host = CreateHost(320, 240);
  Spawned hack = StartIn(kNamings[1], host, {"-angle", "90", "-delay", "1000000"});
  Picture picture;
  ASSERT_TRUE(WaitForFigure(host, &picture));
  Window cover = CreateHost(320, 240);
  XRaiseWindow(display_, cover);
  XSync(display_, False);
  DestroyHost(cover);
  // The first whole picture after the cover goes must be the frame at 90 drawn again, not the
  // next frame (due about a second after it): a window left black until then shows 100 first.
  // How soon it comes is no matter (a sanitizer build takes most of a second to compare).
  bool shown = false;
  bool nextFrameFirst = false;
  unixtest::WaitUntil(
      [&] {
        if (x11test::CaptureWindow(display_, host, &picture)) {
          shown = unixtest::Compare(picture, redrawn, 0).pixels == 0;
          nextFrameFirst = !shown && unixtest::Compare(picture, next, 0).pixels == 0;
        }
        return shown || nextFrameFirst;
      },
      3000, 5);
  EXPECT_TRUE(shown) << "the uncovered window stays black";
  EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
}

TEST_F(HackWindowTest, RootDrawsIntoTheRootWindow) {
  Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, root, &attributes);
  std::vector<Window> before = x11test::RootChildren(display_);
  Spawned hack = Start({"-root", "-step", "50"});
  Match frame = WaitForCycleFrame(root, 50, attributes.width, attributes.height);
  EXPECT_TRUE(frame.good()) << frame.difference.pixels << " pixels off";
  EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
  EXPECT_EQ(x11test::RootChildren(display_), before);
  // Leave the root black for whoever comes next.
  XClearWindow(display_, root);
  XSync(display_, False);
}

TEST_F(HackWindowTest, WindowLargerThanGlDrawsGetsTheLargestPictureItCan) {
  // Mesa's llvmpipe draws at most 16384 pixels a side; X allows windows of 32767. Such a
  // window gets a picture of 16384 at most a side in its upper left corner.
  constexpr int kLargest = 16384;
  // A frame of 16384 by 16384 (a GiB of pixels through the GLX pixmap) takes llvmpipe about
  // 25 s on two idle cores and more than 60 s on two loaded ones.
  constexpr double kLargestFigureMs = 180000;
  struct Case {
    const char* label;
    int width, height;              // the window at the start
    int resizeWidth, resizeHeight;  // then, while the hack draws; 0: no resize
  };
  const Case cases[] = {
      {"32767x200", 32767, 200, 0, 0},
      {"200x32767", 200, 32767, 0, 0},
      {"32767x32767", 32767, 32767, 0, 0},
      // A resize beyond the limit on one side is enough to show a picture sized from it.
      {"320x240 resized to 32767x200", 320, 240, 32767, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Window host = CreateHost(c.width, c.height);
    Spawned hack = StartIn(kNamings[1], host, {});
    if (c.resizeWidth != 0) {
      Picture small;
      ASSERT_TRUE(WaitForFigure(host, &small));
      XResizeWindow(display_, host, c.resizeWidth, c.resizeHeight);
      XSync(display_, False);
    }
    int width = c.resizeWidth != 0 ? c.resizeWidth : c.width;
    int height = c.resizeWidth != 0 ? c.resizeHeight : c.height;
    double start = unixtest::MonotonicMs();
    long lit = LitAroundPictureMiddle(host, std::min(width, kLargest), std::min(height, kLargest),
                                      kLargestFigureMs);
    double figureMs = unixtest::MonotonicMs() - start;
    ASSERT_FALSE(unixtest::WaitForEnd(hack.pid, 0).ended)
        << "ended: " << unixtest::ReadFile(hack.stderrPath);
    EXPECT_GT(lit, 0) << "no figure in the middle of the picture";
    Ended end = unixtest::Stop(hack.pid);
    std::printf("[ %s ] figure shown after %.0f ms; ended %.1f ms after SIGTERM (goal: 200 ms)\n",
                c.label, figureMs, end.milliseconds);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGTERM) << "exited with code " << end.code;
    // A hack that finished its picture first would take seconds (a 16384-pixel frame takes
    // 25 s on two cores); freeing a process of several GiB took up to a second on two loaded
    // cores, so the bound leaves room for that and not for a frame.
    EXPECT_LT(end.milliseconds, 3000) << "far beyond the 200 ms goal";
    EXPECT_EQ(unixtest::ReadFile(hack.stderrPath), "");
    DestroyHost(host);
  }
}

}  // namespace
