// Helpers of the Unix front ends' tests: start the built programs and helpers, wait for them,
// stop them and read what they wrote.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace unixtest {

struct Spawned {
  pid_t pid = -1;
  std::string stdoutPath;
  std::string stderrPath;
};

// Starts `program` with `args`; `extraEnv` entries ("NAME=value") are added to the test's own
// environment, `dropEnv` names are removed from it. stdout and stderr go to temporary files.
Spawned Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {},
              const std::vector<std::string>& dropEnv = {"XSCREENSAVER_WINDOW"});

struct Ended {
  bool ended = false;       // false: still running at the deadline
  bool exited = false;      // ended by exit (not by a signal)
  int code = -1;            // exit code when exited
  int signal = 0;           // the signal that ended it otherwise
  double milliseconds = 0;  // from the call to the end
};

// A hang's bound, not a goal: the 200 ms goal is printed, never timed, and a machine whose
// every core is busy can take a second or more to end a hack at once.
inline constexpr double kEndDeadlineMs = 20000;

// Waits until the process ends or `deadlineMs` passes.
Ended WaitForEnd(pid_t pid, double deadlineMs);

// Sends `signal` (SIGTERM: as XScreenSaver stops a hack) and waits for the end, at most
// kEndDeadlineMs. A program stopped so ends by that signal: Ended::signal tells it.
Ended Stop(pid_t pid, int signal = SIGTERM);

// Ends a leftover process for good (SIGKILL) and reaps it.
void Reap(pid_t pid);

std::string ReadFile(const std::string& path);

// Runs a program to its end (at most 30 s) and returns its exit code, its output and errors.
struct RunResult {
  Ended end;
  std::string out;
  std::string err;
};
RunResult RunToEnd(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv = {});

// The same with files limited to `bytes` (RLIMIT_FSIZE) and SIGXFSZ ignored, so that a write
// beyond the limit fails with EFBIG as on a full disk.
RunResult RunWithFileSizeLimit(const std::string& program, const std::vector<std::string>& args,
                               long bytes);

// The argv or envp of exec: pointers into `strings`, then a null.
std::vector<char*> NullEnded(std::vector<std::string>* strings);

double MonotonicMs();

// User and system time the process has had, in milliseconds; -1 once it has gone.
double CpuMs(pid_t pid);
void SleepMs(double ms);

// Asks `condition` every `everyMs` until it holds (true) or `deadlineMs` has passed (false).
// It is always asked once more at the deadline, so a slow last try still counts.
bool WaitUntil(const std::function<bool()>& condition, double deadlineMs, double everyMs = 10);

}  // namespace unixtest
