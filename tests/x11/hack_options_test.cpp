// quorlin1's command line, on the running program: refusals (one line, exit code 1, no
// window), -help, unique prefixes, and the largest window GL draws.
#include "tests/x11/hack_support.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using x11test::HackTest;
using x11test::kEndDeadlineMs;
using x11test::Picture;
using x11test::Spawned;

using HackOptionsTest = HackTest;

TEST_F(HackOptionsTest, BadOptionsAreRefusedWithOneLineAndNoWindow) {
  // An id that surely names no window: one of ours, destroyed.
  Window gone = CreateHost(10, 10);
  DestroyHost(gone);
  const std::string noScreen = server_.display + ".2147483648";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string mentions;
  };
  const Case cases[] = {
      {{"-step", "0"}, {}, "-step must be a whole number from 1 to 50, not \"0\""},
      {{"-step", "51"}, {}, "-step must be a whole number from 1 to 50, not \"51\""},
      {{"-step", "-3"}, {}, "-step must be a whole number from 1 to 50, not \"-3\""},
      {{"-step", "ten"}, {}, "-step must be a whole number from 1 to 50, not \"ten\""},
      {{"-delay", "-1"}, {}, "-delay must be a whole number from 0 to 1000000"},
      {{"-delay", "fast"}, {}, "-delay must be a whole number"},
      {{"-delay", "1000001"}, {}, "-delay must be a whole number"},
      {{"-window-id", x11test::Hex(gone)}, {}, "no window " + x11test::Hex(gone)},
      {{"-window-id", std::to_string(gone)}, {}, "no window " + std::to_string(gone)},
      {{"-window-id", "junk"}, {}, "-window-id must be a window id"},
      {{"-root"}, {"XSCREENSAVER_WINDOW=" + x11test::Hex(gone)}, "no window " + x11test::Hex(gone)},
      {{"-root"}, {"XSCREENSAVER_WINDOW=junk"}, "XSCREENSAVER_WINDOW must be a window id"},
      {{"-geometry", "junk"}, {}, "-geometry must look like WxH+X+Y"},
      {{"-geometry", "0x0"}, {}, "-geometry must look like WxH+X+Y"},
      {{"-geometry", "32767x32767"}, {}, "-geometry 32767x32767 is larger than OpenGL draws"},
      {{"-display", ":987"}, {}, "cannot open display \":987\""},
      {{"-display", noScreen, "-root"}, {}, "display \"" + noScreen + "\" has no screen"},
      {{"-root"}, {"DISPLAY=" + noScreen}, "display \"" + noScreen + "\" has no screen"},
      {{"-step"}, {}, "-step needs a value"},
      {{"-spin", "3"}, {}, "unknown option \"-spin\""},
      {{"-d", "3"}, {}, "ambiguous option \"-d\": it may be any of -delay -display"},
      // Control characters are shown, not written: the message stays one line.
      {{"-step", "5\n"}, {}, "not \"5\\n\""},
      {{"-step", "\x1b[2J\t"}, {}, "not \"\\x1b[2J\\t\""},
      {{"-window-id", "12\r\nquorlin1: fine"}, {}, "not \"12\\r\\nquorlin1: fine\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()) +
                 (c.env.empty() ? "" : " with " + c.env[0]));
    std::vector<Window> before = x11test::RootChildren(display_);
    x11test::RunResult run = x11test::RunToEnd(QUORLIN_HACK, c.args, c.env);
    ASSERT_TRUE(run.end.ended);
    EXPECT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err.rfind("quorlin1: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(x11test::RootChildren(display_), before) << "a window was left behind";
  }
}

TEST_F(HackOptionsTest, GeometryUpToWhatGlDrawsIsTakenAndOneMoreIsRefused) {
  x11test::RunResult refused = x11test::RunToEnd(QUORLIN_HACK, {"-geometry", "32767x32767"});
  size_t at = refused.err.find("(");
  ASSERT_NE(at, std::string::npos) << refused.err;
  int largest = std::atoi(refused.err.c_str() + at + 1);
  ASSERT_GT(largest, 0) << refused.err;
  std::printf("OpenGL draws at most %d pixels a side here\n", largest);

  x11test::RunResult tooWide =
      x11test::RunToEnd(QUORLIN_HACK, {"-geometry", std::to_string(largest + 1) + "x10"});
  EXPECT_EQ(tooWide.end.code, 1);
  EXPECT_NE(tooWide.err.find("is larger than OpenGL draws here"), std::string::npos)
      << tooWide.err;
  x11test::RunResult tooTall =
      x11test::RunToEnd(QUORLIN_HACK, {"-geometry", "10x" + std::to_string(largest + 1)});
  EXPECT_EQ(tooTall.end.code, 1);

  // The largest itself is a window that shows the figure.
  std::vector<Window> before = x11test::RootChildren(display_);
  Spawned hack = Start({"-geometry", std::to_string(largest) + "x64+0+0"});
  Window own = WaitForNewWindow(before);
  ASSERT_NE(own, 0u);
  long lit = LitAroundPictureMiddle(own, largest, 64, x11test::kFigureDeadlineMs);
  EXPECT_GT(lit, 0) << "no figure in a window of the largest width";
  kill(hack.pid, SIGTERM);
  EXPECT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
}

TEST_F(HackOptionsTest, UniquePrefixesOfOptionsAreTaken) {
  // As XScreenSaver's hacks do: "-del" is -delay, "-ang" -angle, "-win" -window-id.
  Window host = CreateHost(200, 150);
  Spawned hack = Start({"-del", "1000000", "-ang", "90", "-ste", "50", "-win", x11test::Hex(host)});
  Picture screen;
  ASSERT_TRUE(WaitForFigure(host, &screen));
  EXPECT_EQ(x11test::Compare(screen, Reference(90, 200, 150), 0).pixels, 0)
      << "the first frame is not at -ang 90";
  kill(hack.pid, SIGTERM);
  EXPECT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
  EXPECT_EQ(x11test::ReadFile(hack.stderrPath), "");
}

TEST_F(HackOptionsTest, HelpListsEveryOptionAndEndsWithZero) {
  x11test::RunResult run = x11test::RunToEnd(QUORLIN_HACK, {"-help"});
  EXPECT_EQ(run.end.code, 0);
  for (const char* name : {"-delay", "-step", "-angle", "-fps", "-root", "-window-id",
                           "-geometry", "-display"}) {
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
}

}  // namespace
