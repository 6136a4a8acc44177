// The client where it cannot run: no Wayland display, no GL, a wrong option. Each is one
// line on stderr and exit code 1; -help lists the options and ends with 0.
#include "tests/wayland/sway_support.h"

#include <string>

namespace {

using waylandtest::SwayTest;

void ExpectOneLineAndOne(const unixtest::RunResult& run, const char* mentions) {
  ASSERT_TRUE(run.end.exited) << mentions;
  EXPECT_EQ(run.end.code, 1) << mentions;
  EXPECT_EQ(run.out, "") << mentions;
  ASSERT_FALSE(run.err.empty()) << mentions;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.err.rfind("quorlin1-wayland: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(mentions), std::string::npos) << run.err;
}

TEST(Refusals, NoWaylandDisplayIsOneLineAndOne) {
  struct Case {
    std::vector<std::string> env;
    const char* mentions;
  };
  const Case cases[] = {
      {{"XDG_RUNTIME_DIR=/tmp", "WAYLAND_DISPLAY=quorlin1-no-such-display"},
       "cannot connect to the Wayland display \"quorlin1-no-such-display\""},
      {{"XDG_RUNTIME_DIR=", "WAYLAND_DISPLAY="}, "cannot connect to the Wayland display"},
      // An inherited socket is tried before any name, and named: here one that is not open.
      {{"XDG_RUNTIME_DIR=/tmp", "WAYLAND_DISPLAY=quorlin1-no-such-display", "WAYLAND_SOCKET=987"},
       "cannot connect through the inherited socket WAYLAND_SOCKET=\"987\""},
      {{"WAYLAND_SOCKET=not-a-number"},
       "cannot connect through the inherited socket WAYLAND_SOCKET=\"not-a-number\""},
  };
  for (const Case& c : cases) {
    ExpectOneLineAndOne(unixtest::RunToEnd(QUORLIN_WAYLAND, {}, c.env), c.mentions);
  }
}

TEST(Refusals, WrongOptionsAreOneLineAndOneAndHelpListsThem) {
  // One of the option table's refusals (the rest are tested on the table, in process).
  ExpectOneLineAndOne(unixtest::RunToEnd(QUORLIN_WAYLAND, {"-step", "51"}),
                      "-step must be a whole number from 1 to 50");
  unixtest::RunResult help = unixtest::RunToEnd(QUORLIN_WAYLAND, {"-help"});
  EXPECT_EQ(help.end.code, 0);
  for (const char* option : {"-delay", "-step", "-angle", "-fps", "-help"}) {
    EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
  }
}

class NoGlTest : public SwayTest {};

// No EGL vendor library to be found: the client cannot have GL on a compositor it reaches.
TEST_F(NoGlTest, NoGlIsOneLineAndOne) {
  std::vector<std::string> env = sway_.Environment();
  env.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/quorlin1-no-vendor.json");
  ExpectOneLineAndOne(unixtest::RunToEnd(QUORLIN_WAYLAND, {}, env), "EGL");
}

}  // namespace
