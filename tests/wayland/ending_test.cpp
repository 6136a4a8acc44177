// How the client ends on a real compositor: the first key, button or pointer motion, a stop
// signal (by that signal), the compositor going away; and a new device's enter event that
// does not end it.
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
  // The input comes again and again until the client has bound the device and ends.
  void ExpectInputEndsItWithZero(const Spawned& client, const std::string& input,
                                 const char* what) {
    Spawned given = BeginInput(input);
    ExpectEndsWithZero(client, what, waylandtest::kInputDeadlineMs);
    unixtest::Stop(given.pid);
  }
  void ExpectEndsWithZero(const Spawned& client, const char* what, double deadlineMs) {
    Ended end = unixtest::WaitForEnd(client.pid, deadlineMs);
    ASSERT_TRUE(end.ended) << what << ": still running";
    EXPECT_TRUE(end.exited) << what << ": ended by signal " << end.signal;
    EXPECT_EQ(end.code, 0) << what << ": " << unixtest::ReadFile(client.stderrPath);
    std::printf("%s: ended %.0f ms after the test's wait began\n", what, end.milliseconds);
  }
};

TEST_F(EndingTest, FirstInputEndsItWithZero) {
  struct Case {
    const char* what;
    const char* input;
  };
  const Case cases[] = {
      {"a key", "key"},
      {"a pointer motion", "move"},
      {"a button", "button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spawned client = StartDrawing();
    ExpectInputEndsItWithZero(client, c.input, c.what);
    ASSERT_TRUE(WaitForUncovered("HEADLESS-1"));
  }
}

// Whether a commit follows the first pointer enter in the client's protocol log
// (WAYLAND_DEBUG on its stderr): the client took the enter and drew on.
bool DrewAfterAnEnter(const Spawned& client) {
  std::string log = unixtest::ReadFile(client.stderrPath);
  size_t enter = log.find(".enter(");
  for (; enter != std::string::npos; enter = log.find(".enter(", enter + 1)) {
    size_t line = log.rfind('\n', enter);
    line = line == std::string::npos ? 0 : line + 1;
    if (log.find("wl_pointer@", line) < enter) break;
  }
  return enter != std::string::npos && log.find(".commit(", enter) != std::string::npos;
}

TEST_F(EndingTest, NewPointersEnterEventDoesNotEndIt) {
  Spawned client = StartClient({}, {"WAYLAND_DEBUG=1"});
  Picture picture;
  ASSERT_TRUE(WaitForFigure("HEADLESS-1", &picture));
  Spawned appear = Begin(QUORLIN_TEST_POINTER, {"appear"});
  // The client ends before its next frame on input: a frame after the enter shows it did not.
  EXPECT_TRUE(unixtest::WaitUntil([&] { return DrewAfterAnEnter(client); },
                                  waylandtest::kInputDeadlineMs, 20))
      << "no enter, or no frame after it";
  EXPECT_FALSE(unixtest::WaitForEnd(client.pid, 0).ended);
  unixtest::Stop(appear.pid);
  // A pointer that entered, moved: that ends it.
  ExpectInputEndsItWithZero(client, "move", "motion after an enter");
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
  unixtest::StopSway(&sway_);
  ExpectEndsWithZero(client, "the compositor going away", unixtest::kEndDeadlineMs);
}

}  // namespace
