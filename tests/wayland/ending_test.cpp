// How the client ends on a real compositor: the first key, button or pointer motion, a stop
// signal (by that signal), the compositor going away; and a new device's enter event that does not end it.
#include "tests/wayland/sway_support.h"

#include <signal.h>

#include <string>

namespace {

using unixtest::Ended;
using unixtest::Picture;
using unixtest::Spawned;
using waylandtest::SwayTest;

class EndingTest : public SwayTest {
 protected:
  // The client drawing (so its surface has the keyboard's focus and lies under the pointer).
  Spawned StartDrawing() {
    Spawned client = StartClient({});
    Picture picture;
    EXPECT_TRUE(WaitForFigure("HEADLESS-1", &picture));
    return client;
  }
  void ExpectEndsWithZero(const Spawned& client, const char* what) {
    Ended end = unixtest::WaitForEnd(client.pid, unixtest::kEndDeadlineMs);
    ASSERT_TRUE(end.ended) << what << ": still running";
    EXPECT_TRUE(end.exited) << what << ": ended by signal " << end.signal;
    EXPECT_EQ(end.code, 0) << what << ": " << unixtest::ReadFile(client.stderrPath);
    std::printf("%s: ended %.0f ms after the test's wait began\n", what, end.milliseconds);
  }
};

TEST_F(EndingTest, FirstInputEndsItWithZero) {
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      // wtype's keyboard appears first; the key comes after the client has bound it.
      {"a key", waylandtest::FindProgram("wtype"), {"-s", "800", "-k", "space"}},
      {"a pointer motion", QUORLIN_TEST_POINTER, {"move", "800"}},
      {"a button", QUORLIN_TEST_POINTER, {"button", "800"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spawned client = StartDrawing();
    unixtest::RunResult input = Run(c.program, c.args);
    ASSERT_EQ(input.end.code, 0) << input.err;
    ExpectEndsWithZero(client, c.what);
    ASSERT_TRUE(WaitForUncovered("HEADLESS-1"));
  }
}

TEST_F(EndingTest, NewPointersEnterEventDoesNotEndIt) {
  Spawned client = StartDrawing();
  unixtest::RunResult appear = Run(QUORLIN_TEST_POINTER, {"appear", "1500"});
  ASSERT_EQ(appear.end.code, 0) << appear.err;
  EXPECT_FALSE(unixtest::WaitForEnd(client.pid, 500).ended);
  // The pointer that entered, moved: that ends it.
  ASSERT_EQ(Run(QUORLIN_TEST_POINTER, {"move", "800"}).end.code, 0);
  ExpectEndsWithZero(client, "motion after an enter");
}

// As the X11 hack and XScreenSaver's own hacks end: the parent sees the signal.
TEST_F(EndingTest, StopSignalsEndItByTheSignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    Spawned client = StartDrawing();
    kill(client.pid, signal);
    Ended end = unixtest::WaitForEnd(client.pid, unixtest::kEndDeadlineMs);
    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_FALSE(end.exited) << "ended with code " << end.code;
    EXPECT_EQ(end.signal, signal);
    ASSERT_TRUE(WaitForUncovered("HEADLESS-1"));
  }
}

TEST_F(EndingTest, CompositorGoingAwayEndsItWithZero) {
  Spawned client = StartDrawing();
  waylandtest::StopSway(&sway_);
  ExpectEndsWithZero(client, "the compositor going away");
}

}  // namespace
