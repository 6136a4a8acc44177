// Helpers of the X11 tests: window contents read back, and the hack tests' fixture on an X
// server of the suite's own.
#pragma once

#include "tests/unix/picture_support.h"
#include "tests/unix/process_support.h"
#include "tests/unix/server_support.h"

// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace x11test {

// The window's pixels via XGetImage; false when the window is gone or unmapped.
bool CaptureWindow(Display* display, Window window, unixtest::Picture* picture);
// Only the given rectangle of the window.
bool CaptureArea(Display* display, Window window, int x, int y, int width, int height,
                 unixtest::Picture* picture);

// The top-level windows of the screen, as XQueryTree lists them.
std::vector<Window> RootChildren(Display* display);

std::string Hex(Window window);

// The ways XScreenSaver and its users name the window to draw into.
struct Naming {
  const char* label;
  bool decimal;      // -window-id in decimal, else in hex
  bool environment;  // XSCREENSAVER_WINDOW instead of -window-id
  bool root;         // and -root, as XScreenSaver starts its hacks
};
inline constexpr Naming kNamings[] = {
    {"-window-id decimal", true, false, false},
    {"-window-id hex", false, false, false},
    {"XSCREENSAVER_WINDOW", false, true, false},
    {"XSCREENSAVER_WINDOW with -root", true, true, true},
};

// How long the figure may take to show: generous, for a loaded machine.
inline constexpr double kFigureDeadlineMs = 10000;

// The real hack on a private X server: every test of a suite shares one server and one
// connection to it, and whatever a test starts or makes is ended after it.
class HackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartSuiteServer({}); }
  static void TearDownTestSuite();
  // The suite's server, with `extraArgs` for Xvfb (a suite of its own may start one without
  // an extension by defining its own SetUpTestSuite).
  static void StartSuiteServer(const std::vector<std::string>& extraArgs);
  void SetUp() override;
  void TearDown() override;

  // A plain top-level window of the default visual, as XScreenSaver would give the hack.
  Window CreateHost(int width, int height);
  // One of the first visual of this depth and class, black. XScreenSaver's daemon gives its
  // hacks a depth-32 (ARGB) TrueColor window where no GL visual is set up for it. 0 when the
  // screen has no such visual.
  Window CreateHostOfVisual(int width, int height, int depth, int visualClass);
  void DestroyHost(Window w);

  // With `stopSignalsIgnored`, SIGTERM and SIGINT are ignored when it starts, as in a job a
  // shell starts in the background (an ignored signal stays ignored across exec).
  unixtest::Spawned Start(const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {},
                          bool stopSignalsIgnored = false);
  // The hack drawing into `w`, named the way `naming` says.
  unixtest::Spawned StartIn(const Naming& naming, Window w, std::vector<std::string> args,
                            bool stopSignalsIgnored = false);

  // The window's pictures, for the matcher of tests/unix.
  unixtest::Capture CaptureOf(Window w);
  // Waits until the window shows a fair part of the figure.
  bool WaitForFigure(Window w, unixtest::Picture* picture);
  // Captures until a frame of the cycle of `step` shows at this size of the window.
  unixtest::Match WaitForCycleFrame(Window w, int step, int width, int height);
  static const unixtest::Picture& Reference(int animationAngle, int width, int height) {
    return unixtest::Reference(animationAngle, width, height);
  }

  bool Exists(Window w);
  // The server frees a client's windows when its connection closes, which it may notice a
  // little after the process has ended.
  bool WaitUntilGone(Window w);
  bool WaitForRootChildren(const std::vector<Window>& expected);
  // Moves the window so that the middle of a picture of the given size at its upper left
  // sits in the middle of the screen (only what is on the screen can be read back), then
  // counts the pixels there brighter than black, until some show or the deadline passes.
  long LitAroundPictureMiddle(Window w, int pictureWidth, int pictureHeight, double deadlineMs);

  // The first top-level window that is not in `before`, within the figure's deadline.
  Window WaitForNewWindow(const std::vector<Window>& before);

  static unixtest::XServer server_;
  static Display* display_;
  std::vector<unixtest::Spawned> spawned_;
  std::vector<Window> hosts_;
};

}  // namespace x11test
