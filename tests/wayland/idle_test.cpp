// The client as an idle daemon starts it: swayidle runs it after the idle time, and the
// first input ends it with 0; with -background the daemon's next step, the outputs' power off,
// comes while the figure shows.
#include "tests/wayland/sway_support.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using unixtest::Picture;
using unixtest::Spawned;
using waylandtest::SwayTest;

class IdleTest : public SwayTest {};

// A child of this process running the client: one the client left behind when it went on in
// the background, adopted here. -1 while there is none.
pid_t AdoptedClient() {
  char client[PATH_MAX];
  if (realpath(QUORLIN_WAYLAND, client) == nullptr) return -1;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return -1;
  pid_t found = -1;
  while (dirent* entry = readdir(processes)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = unixtest::ReadFile("/proc/" + pid + "/stat");
    const size_t name = stat.rfind(')');
    int parent = 0;
    if (name == std::string::npos || std::sscanf(stat.c_str() + name + 2, "%*c %d", &parent) != 1 ||
        parent != getpid()) {
      continue;
    }
    char exe[PATH_MAX];
    const ssize_t length = readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
    if (length > 0 && std::string(exe, static_cast<size_t>(length)) == client) {
      found = std::stoi(pid);
    }
  }
  closedir(processes);
  return found;
}

TEST_F(IdleTest, SwayidleStartsItAfterIdleTimeAndInputEndsIt) {
  // swayidle runs its command through the shell; the shell writes the client's exit code
  // where the test can read it, since the client is not the test's own child.
  std::string status = sway_.runtimeDir + "/status";
  std::string command = std::string("'") + QUORLIN_WAYLAND + "'; echo $? > '" + status + "'";
  double start = unixtest::MonotonicMs();
  Spawned idle = Begin(unixtest::FindProgram("swayidle"), {"-d", "timeout", "1", command});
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

// The README's line for outputs that power off, with timeouts of 1 and 3 s: swayidle -w waits
// for each command, so the client must end there once its first frame shows (-background)
// and go on; the second step then comes while the figure still shows, and input brings the
// outputs back and ends the client with 0. A virtual output cannot power off (sway refuses
// dpms there), so the second step does what that does to the client: the output, a window of
// a nested sway, goes to another workspace of the test's own sway, and no frame callback
// comes any more. It draws nothing then.
TEST_F(IdleTest, WithBackgroundTheSecondStepComesWhileItShowsAndInputBringsTheOutputsBack) {
  ASSERT_TRUE(UseNestedSway());
  // The client that goes on in the background becomes this process's child when the one
  // swayidle started ends, so that its exit code is seen here.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string off = sway_.runtimeDir + "/off";
  const std::string on = sway_.runtimeDir + "/on";
  const auto moveTo = [&](const char* workspace, const std::string& done) {
    return unixtest::FindProgram("swaymsg") + " -s '" + sway_.ipc +
           "' '[title=\"wlroots - WL-1\"] move to workspace " + workspace + "' && touch '" + done +
           "'";
  };
  Begin(unixtest::FindProgram("swayidle"),
        {"-w", "timeout", "1", std::string("'") + QUORLIN_WAYLAND + "' -background", "timeout", "3",
         moveTo("2", off), "resume", moveTo("1", on)});
  Picture picture;
  ASSERT_TRUE(WaitForFigure("WL-1", &picture));
  pid_t client = -1;
  ASSERT_TRUE(unixtest::WaitUntil([&] { return (client = AdoptedClient()) > 0; },
                                  waylandtest::kFigureDeadlineMs))
      << "the client did not go on in the background";
  ASSERT_TRUE(unixtest::WaitUntil([&] { return access(off.c_str(), F_OK) == 0; },
                                  waylandtest::kFigureDeadlineMs))
      << "swayidle's second step did not come while the client runs";
  ASSERT_EQ(unixtest::WaitForEnd(client, 0).ended, false) << "the client ended before input";

  // No frame callbacks: a second costs a clock tick or two of the kernel's accounting, against
  // 150 ms or more of drawing. The frame under way as the output went is let finish first.
  double cpuFrom = unixtest::CpuMs(client);
  unixtest::WaitUntil(
      [&] {
        const double now = unixtest::CpuMs(client);
        const bool still = now == cpuFrom;
        cpuFrom = now;
        return still;
      },
      waylandtest::kFigureDeadlineMs, 200);
  unixtest::SleepMs(1000);
  const double cpu = unixtest::CpuMs(client) - cpuFrom;
  std::printf("outputs away: %.0f ms of CPU in 1 s\n", cpu);
  EXPECT_LE(cpu, 30);

  Spawned moving = BeginInput("move");
  const unixtest::Ended end = unixtest::WaitForEnd(client, waylandtest::kInputDeadlineMs);
  unixtest::Stop(moving.pid);
  ASSERT_TRUE(end.ended) << "input did not end the client";
  EXPECT_TRUE(end.exited && end.code == 0) << "code " << end.code << ", signal " << end.signal;
  EXPECT_TRUE(unixtest::WaitUntil([&] { return access(on.c_str(), F_OK) == 0; },
                                  waylandtest::kInputDeadlineMs))
      << "input did not bring the outputs back";
  EXPECT_TRUE(WaitForUncovered("WL-1"));
}

}  // namespace
