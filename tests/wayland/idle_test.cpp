// The client as an idle daemon starts it: swayidle runs it after the idle time, and the
// first input ends it with 0.
#include "tests/wayland/sway_support.h"

#include <string>

namespace {

using unixtest::Picture;
using unixtest::Spawned;
using waylandtest::SwayTest;

class IdleTest : public SwayTest {};

TEST_F(IdleTest, SwayidleStartsItAfterIdleTimeAndInputEndsIt) {
  // swayidle runs its command through the shell; the shell writes the client's exit code
  // where the test can read it, since the client is not the test's own child.
  std::string status = sway_.runtimeDir + "/status";
  std::string command = std::string("'") + QUORLIN_WAYLAND + "'; echo $? > '" + status + "'";
  double start = unixtest::MonotonicMs();
  Begin(unixtest::FindProgram("swayidle"), {"-d", "timeout", "1", command});
  Picture picture;
  ASSERT_TRUE(WaitForFigure("HEADLESS-1", &picture));
  double shownMs = unixtest::MonotonicMs() - start;
  EXPECT_GE(shownMs, 1000) << "shown before the idle time";
  std::printf("swayidle with a 1 s timeout: the figure shows after %.0f ms\n", shownMs);

  // The motion comes again and again until the client has bound the new pointer and ended.
  Spawned moving = BeginInput("move");
  std::string code;
  unixtest::WaitUntil([&] { return !(code = unixtest::ReadFile(status)).empty(); },
                      waylandtest::kInputDeadlineMs, 20);
  unixtest::Stop(moving.pid);
  EXPECT_EQ(code, "0\n");
  EXPECT_TRUE(WaitForUncovered("HEADLESS-1"));
}

}  // namespace
