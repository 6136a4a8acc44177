// quorlin1's command line, on the running program: refusals (one line, exit code 1, no
// window), windows it cannot draw into, -help, unique prefixes, and the largest window GL
// draws.
#include "tests/x11/hack_support.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using unixtest::kEndDeadlineMs;
using unixtest::Picture;
using unixtest::Spawned;
using x11test::HackTest;

using HackOptionsTest = HackTest;

TEST_F(HackOptionsTest, BadOptionsAreRefusedWithOneLineAndNoWindow) {
  // An id that surely names no window: one of ours, destroyed.
  Window gone = CreateHost(10, 10);
  DestroyHost(gone);
  // Windows nothing can be drawn into with OpenGL: no colours of their own, or no pixels.
  Window directColor = CreateHostOfVisual(16, 16, 24, DirectColor);
  ASSERT_NE(directColor, 0u) << "Xvfb offers a DirectColor visual of depth 24";
  Window inputOnly = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 16, 16, 0, 0,
                                   InputOnly, CopyFromParent, 0, nullptr);
  XMapWindow(display_, inputOnly);
  XSync(display_, False);
  // Screen numbers beyond an int, which Xlib wraps (to -2147483648 and to 0).
  const std::string noScreen = server_.display + ".2147483648";
  const std::string wrapsToZero = server_.display + ".4294967296";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string mentions;
  };
  const Case cases[] = {
      // One of the option table's refusals (the rest are tested on the table, in process).
      {{"-step", "0"}, {}, "-step must be a whole number from 1 to 50, not \"0\""},
      {{"-window-id", x11test::Hex(gone)}, {}, "no window " + x11test::Hex(gone)},
      {{"-window-id", std::to_string(gone)}, {}, "no window " + std::to_string(gone)},
      {{"-window-id", "junk"}, {}, "-window-id must be a window id"},
      {{"-root"}, {"XSCREENSAVER_WINDOW=" + x11test::Hex(gone)}, "no window " + x11test::Hex(gone)},
      {{"-root"}, {"XSCREENSAVER_WINDOW=junk"}, "XSCREENSAVER_WINDOW must be a window id"},
      {{"-geometry", "junk"}, {}, "-geometry must look like WxH+X+Y"},
      {{"-geometry", "0x0"}, {}, "-geometry must look like WxH+X+Y"},
      {{"-geometry", "32767x32767"}, {}, "-geometry 32767x32767 is larger than OpenGL draws"},
      // Sizes beyond 2^31 that Xlib's parser would wrap to 1x1 or to a small size.
      {{"-geometry", "4294967297x1"}, {}, "-geometry 4294967297x1 is larger than OpenGL draws"},
      {{"-geometry", "1x4294967297+0+0"}, {}, "-geometry 1x4294967297+0+0 is larger than"},
      {{"-geometry", "x4294967297"}, {}, "-geometry x4294967297 is larger than"},
      {{"-geometry", "=4294967396x4294967396"}, {}, "-geometry =4294967396x4294967396 is larger"},
      {{"-geometry", "99999999999x5"}, {}, "-geometry 99999999999x5 is larger than OpenGL draws"},
      {{"-window-id", x11test::Hex(directColor)},
       {},
       "window " + x11test::Hex(directColor) +
           " has a DirectColor visual of depth 24; OpenGL draws here on TrueColor only"},
      {{"-window-id", x11test::Hex(inputOnly)},
       {},
       "window " + x11test::Hex(inputOnly) + " is InputOnly: nothing can be drawn in it"},
      {{"-display", ":987"}, {}, "cannot open display \":987\""},
      {{"-display", noScreen, "-root"},
       {},
       "display \"" + noScreen + "\" has no screen 2147483648 (it has 1)"},
      {{"-root"}, {"DISPLAY=" + noScreen}, "display \"" + noScreen + "\" has no screen 2147483648"},
      {{"-display", wrapsToZero, "-root"},
       {},
       "display \"" + wrapsToZero + "\" has no screen 4294967296 (it has 1)"},
      // Control characters are shown, not written: the message stays one line.
      {{"-step", "5\n"}, {}, "not \"5\\n\""},
      {{"-step", "\x1b[2J\t"}, {}, "not \"\\x1b[2J\\t\""},
      {{"-window-id", "12\r\nquorlin1: fine"}, {}, "not \"12\\r\\nquorlin1: fine\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()) +
                 (c.env.empty() ? "" : " with " + c.env[0]));
    std::vector<Window> before = x11test::RootChildren(display_);
    unixtest::RunResult run = unixtest::RunToEnd(QUORLIN_HACK, c.args, c.env);
    ASSERT_TRUE(run.end.ended);
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err.rfind("quorlin1: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(x11test::RootChildren(display_), before) << "a window was left behind";
  }
  XDestroyWindow(display_, inputOnly);
}

TEST_F(HackOptionsTest, GeometryUpToWhatGlDrawsIsTakenAndOneMoreIsRefused) {
  unixtest::RunResult refused = unixtest::RunToEnd(QUORLIN_HACK, {"-geometry", "32767x32767"});
  size_t at = refused.err.find("(");
  ASSERT_NE(at, std::string::npos) << refused.err;
  int largest = std::atoi(refused.err.c_str() + at + 1);
  ASSERT_GT(largest, 0) << refused.err;
  std::printf("OpenGL draws at most %d pixels a side here\n", largest);

  unixtest::RunResult tooWide =
      unixtest::RunToEnd(QUORLIN_HACK, {"-geometry", std::to_string(largest + 1) + "x10"});
  EXPECT_EQ(tooWide.end.code, 1);
  EXPECT_NE(tooWide.err.find("is larger than OpenGL draws here"), std::string::npos) << tooWide.err;
  unixtest::RunResult tooTall =
      unixtest::RunToEnd(QUORLIN_HACK, {"-geometry", "10x" + std::to_string(largest + 1)});
  EXPECT_EQ(tooTall.end.code, 1);

  // The largest itself is a window that shows the figure.
  std::vector<Window> before = x11test::RootChildren(display_);
  Spawned hack = Start({"-geometry", std::to_string(largest) + "x64+0+0"});
  Window own = WaitForNewWindow(before);
  ASSERT_NE(own, 0u);
  long lit = LitAroundPictureMiddle(own, largest, 64, x11test::kFigureDeadlineMs);
  EXPECT_GT(lit, 0) << "no figure in a window of the largest width";
  EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
}

TEST_F(HackOptionsTest, UniquePrefixesOfOptionsAreTaken) {
  // As XScreenSaver's hacks do: "-del" is -delay, "-ang" -angle, "-win" -window-id.
  Window host = CreateHost(200, 150);
  Spawned hack = Start({"-del", "1000000", "-ang", "90", "-ste", "50", "-win", x11test::Hex(host)});
  Picture screen;
  ASSERT_TRUE(WaitForFigure(host, &screen));
  EXPECT_EQ(unixtest::Compare(screen, Reference(90, 200, 150), 0).pixels, 0)
      << "the first frame is not at -ang 90";
  EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
  EXPECT_EQ(unixtest::ReadFile(hack.stderrPath), "");
}

TEST_F(HackOptionsTest, HelpListsEveryOptionAndEndsWithZero) {
  unixtest::RunResult run = unixtest::RunToEnd(QUORLIN_HACK, {"-help"});
  EXPECT_EQ(run.end.code, 0);
  for (const char* name :
       {"-delay", "-step", "-angle", "-fps", "-root", "-window-id", "-geometry", "-display"}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
}

}  // namespace
