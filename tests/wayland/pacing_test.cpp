// The compositor's frame callbacks pace the client: while its surface is hidden (a window of
// a nested sway moved to another workspace of the test's own, so that neither sway draws it)
// the client commits nothing and waits without using the processor; shown again, it draws at
// once.
#include "tests/wayland/sway_support.h"

#include <cstdio>
#include <string>

namespace {

using unixtest::Match;
using unixtest::Picture;
using unixtest::Spawned;
using waylandtest::SwayTest;

// The client's commits so far, from its protocol log (WAYLAND_DEBUG on its stderr).
long CountCommits(const Spawned& client) {
  std::string log = unixtest::ReadFile(client.stderrPath);
  long count = 0;
  for (size_t at = log.find(".commit("); at != std::string::npos;
       at = log.find(".commit(", at + 1)) {
    ++count;
  }
  return count;
}

class PacingTest : public SwayTest {
 protected:
  // Moves the nested sway's output window on the test's own sway.
  void MoveOutputWindow(const char* workspace) {
    unixtest::RunResult moved = unixtest::RunToEnd(
        unixtest::FindProgram("swaymsg"),
        {"[title=\"wlroots - WL-1\"] move to workspace " + std::string(workspace)},
        sway_.Environment());
    ASSERT_EQ(moved.end.code, 0) << moved.err;
  }
  // Waits until the commits stop for half a second; false if they go on past the deadline.
  bool WaitForCommitsToStop(const Spawned& client) {
    double start = unixtest::MonotonicMs();
    long last = CountCommits(client);
    double since = unixtest::MonotonicMs();
    while (unixtest::MonotonicMs() - start < waylandtest::kFigureDeadlineMs) {
      unixtest::SleepMs(50);
      long now = CountCommits(client);
      if (now != last) {
        last = now;
        since = unixtest::MonotonicMs();
      } else if (unixtest::MonotonicMs() - since >= 500) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(PacingTest, HiddenSurfaceIsNotDrawnAndShownAgainIsDrawnAtOnce) {
  ASSERT_TRUE(UseNestedSway());
  // 20 frames a second: shown, a commit every 50 ms.
  Spawned client = StartClient({}, {"WAYLAND_DEBUG=1"});
  Picture picture;
  ASSERT_TRUE(WaitForFigure("WL-1", &picture));
  long shownFrom = CountCommits(client);
  double shownAt = unixtest::MonotonicMs();
  EXPECT_TRUE(unixtest::WaitUntil([&] { return CountCommits(client) - shownFrom >= 5; },
                                  waylandtest::kFigureDeadlineMs))
      << "shown, it does not go on committing";
  std::printf("shown: 5 commits in %.0f ms\n", unixtest::MonotonicMs() - shownAt);

  MoveOutputWindow("2");
  ASSERT_TRUE(WaitForCommitsToStop(client)) << "the client goes on committing while hidden";
  long hiddenFrom = CountCommits(client);
  double cpuFrom = unixtest::CpuMs(client.pid);
  double wallFrom = unixtest::MonotonicMs();
  unixtest::SleepMs(3000);
  long hiddenCommits = CountCommits(client) - hiddenFrom;
  double cpu = unixtest::CpuMs(client.pid) - cpuFrom;
  double wall = unixtest::MonotonicMs() - wallFrom;
  std::printf("hidden: %ld commits and %.0f ms of CPU in %.0f ms\n", hiddenCommits, cpu, wall);
  EXPECT_EQ(hiddenCommits, 0);
  // Waiting costs nothing; a clock tick or two of the kernel's accounting is not drawing
  // (drawing 20 frames a second here takes several hundred ms in 3 s).
  EXPECT_LE(cpu, 30);

  MoveOutputWindow("1");
  shownAt = unixtest::MonotonicMs();
  unixtest::WaitUntil([&] { return CountCommits(client) > hiddenFrom + hiddenCommits; },
                      waylandtest::kFigureDeadlineMs, 5);
  std::printf("shown again: the next commit %.0f ms later\n", unixtest::MonotonicMs() - shownAt);
  EXPECT_GT(CountCommits(client), hiddenFrom + hiddenCommits) << "nothing drawn once shown";
  ASSERT_TRUE(WaitForFigure("WL-1", &picture));
  EXPECT_FALSE(unixtest::WaitForEnd(client.pid, 0).ended) << unixtest::ReadFile(client.stderrPath);
}

// Time goes on while nobody sees the figure: shown again, it is where the animation has got
// to, not the frame after the one it showed when hidden.
TEST_F(PacingTest, ShownAgainItShowsTheAngleTheAnimationHasReached) {
  ASSERT_TRUE(UseNestedSway());
  // One frame a second in steps of 50: a cycle of eight frames, one a second.
  constexpr int kStep = 50;
  constexpr int kCycle = 8;
  Spawned client = StartClient({"-step", "50", "-delay", "1000000"}, {"WAYLAND_DEBUG=1"});
  // The first match makes the snapshot's references; the second is then quick.
  ASSERT_TRUE(WaitForCycleFrame("WL-1", kStep).good());
  double askedBefore = unixtest::MonotonicMs();
  Match before = WaitForCycleFrame("WL-1", kStep);
  double sawBefore = unixtest::MonotonicMs();
  ASSERT_TRUE(before.good());
  MoveOutputWindow("2");
  ASSERT_TRUE(WaitForCommitsToStop(client));
  unixtest::SleepMs(3000);
  long commits = CountCommits(client);
  MoveOutputWindow("1");
  double shown = unixtest::MonotonicMs();
  while (CountCommits(client) == commits &&
         unixtest::MonotonicMs() - shown < waylandtest::kFigureDeadlineMs) {
    unixtest::SleepMs(5);
  }
  Match after = WaitForCycleFrame("WL-1", kStep);
  double sawAfter = unixtest::MonotonicMs();
  ASSERT_TRUE(after.good());
  int steps = ((after.animationAngle - before.animationAngle) / kStep + kCycle) % kCycle;
  std::printf("before hiding: angle %d; shown again %.1f s later: angle %d, %d frames on\n",
              before.animationAngle, (shown - sawBefore) / 1000, after.animationAngle, steps);
  // A frame a second. The frame seen before was drawn at most a second before its
  // screenshot, the one seen after between the showing and its screenshot: it is at least the
  // whole seconds from the first screenshot's end to the showing on, at most the seconds
  // between the screenshots' starts and one more. Stopped while hidden, it would be one on.
  bool reached = false;
  int least = static_cast<int>((shown - sawBefore) / 1000);
  int most = static_cast<int>((sawAfter - askedBefore) / 1000) + 2;
  for (int k = least; k <= most; ++k) {
    if (k >= 2 && k % kCycle == steps) reached = true;
  }
  EXPECT_TRUE(reached) << steps << " frames on, " << least << " to " << most << " expected";
}

}  // namespace
