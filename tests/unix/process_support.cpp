/*
 * Child processes are started with their output captured, polled to their end against a monotonic
 * clock, and killed if they outstay a deadline. Spawn hands back a pid and two file paths; the pid
 * then goes to WaitForEnd, Stop or Reap, which collect it, and the paths to ReadFile. RunToEnd
 * chains those steps and deletes the files, while RunWithFileSizeLimit forks by itself to set
 * limits in the child before exec. A pid can be collected just once: waiting for it again finds
 * nothing and polls until the deadline.
 */
#include "tests/unix/process_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program; no header has to supply it.
extern char** environ;

namespace unixtest {

namespace {

// Pid and serial together keep names apart between test programs running at once and between
// calls: the first Spawn of process 4711 gets "-4711-1-out" and "-4711-2-err".
std::string TempPath(const char* what) {
  static int serial = 0;
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  return base + "/quorlin1-unix-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial) +
         "-" + what;
}

bool Dropped(const std::string& entry, const std::vector<std::string>& dropEnv) {
  for (const std::string& name : dropEnv) {
    // The "=" is part of the comparison, so dropping DISPLAY leaves DISPLAY_X=1 alone.
    if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
  }
  return false;
}

}  // namespace

// The pointers lead into the strings' own buffers, so the vector must be complete before the call
// and stay alive and unchanged until exec or spawn has used them.
std::vector<char*> NullEnded(std::vector<std::string>* strings) {
  std::vector<char*> pointers;
  for (std::string& s : *strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

double MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold spaces or ")", so fields are
  // counted from the last ")".
  size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long long user = 0, system = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stoll(field);
    if (number == 15) system = std::stoll(field);
  }
  // The kernel counts in clock ticks: 150 user and 50 system at 100 ticks a second give 2000 ms.
  return static_cast<double>(user + system) * 1000.0 / sysconf(_SC_CLK_TCK);
}

void SleepMs(double ms) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ms / 1000);
  // nanosleep wants the nanoseconds below one second: 1500.25 ms becomes 1 s and 500250000 ns.
  ts.tv_nsec = static_cast<long>((ms - ts.tv_sec * 1000.0) * 1e6);
  nanosleep(&ts, nullptr);
}

bool WaitUntil(const std::function<bool()>& condition, double deadlineMs, double everyMs) {
  double start = MonotonicMs();
  for (;;) {
    // Read before the condition is asked: with a 100 ms deadline, a try begun at 95 ms that fails
    // at 300 ms is followed by one more.
    bool late = MonotonicMs() - start >= deadlineMs;
    if (condition()) return true;
    if (late) return false;
    SleepMs(everyMs);
  }
}

Spawned Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv, const std::vector<std::string>& dropEnv) {
  Spawned spawned;
  spawned.stdoutPath = TempPath("out");
  spawned.stderrPath = TempPath("err");

  // A variable given in extraEnv replaces the test's own.
  std::vector<std::string> dropped = dropEnv;
  // "DISPLAY=:5" drops the inherited DISPLAY; with both entries present, a lookup could find the
  // old one first.
  for (const std::string& entry : extraEnv) dropped.push_back(entry.substr(0, entry.find('=')));
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (!Dropped(entry, dropped)) envStrings.push_back(entry);
  }
  for (const std::string& entry : extraEnv) envStrings.push_back(entry);
  std::vector<char*> envp = NullEnded(&envStrings);

  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv = NullEnded(&argStrings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, spawned.stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, spawned.stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn does not search PATH, and it returns an error number on failure, which leaves the
  // pid at -1 for callers to test.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    spawned.pid = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

Ended WaitForEnd(pid_t pid, double deadlineMs) {
  Ended result;
  double start = MonotonicMs();
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so the loop keeps control of the deadline.
    pid_t got = waitpid(pid, &status, WNOHANG);
    double now = MonotonicMs();
    if (got == pid) {
      result.ended = true;
      result.milliseconds = now - start;
      if (WIFEXITED(status)) {
        result.exited = true;
        result.code = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
      }
      return result;
    }
    if (now - start > deadlineMs) {
      result.milliseconds = now - start;
      return result;
    }
    SleepMs(0.5);
  }
}

Ended Stop(pid_t pid, int signal) {
  kill(pid, signal);
  return WaitForEnd(pid, kEndDeadlineMs);
}

void Reap(pid_t pid) {
  // To kill and waitpid, -1 means every process or any child, so the pid of a failed spawn must
  // not get through.
  if (pid <= 0) return;
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) return;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

RunResult RunToEnd(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv) {
  RunResult result;
  Spawned spawned = Spawn(program, args, extraEnv);
  if (spawned.pid <= 0) return result;
  result.end = WaitForEnd(spawned.pid, 30000);
  // The result keeps ended as false after the kill, and what the program wrote until then is still
  // read.
  if (!result.end.ended) Reap(spawned.pid);
  result.out = ReadFile(spawned.stdoutPath);
  result.err = ReadFile(spawned.stderrPath);
  std::remove(spawned.stdoutPath.c_str());
  std::remove(spawned.stderrPath.c_str());
  return result;
}

// The output goes through pipes: files of its own would be held to the limit as well.
RunResult RunWithFileSizeLimit(const std::string& program, const std::vector<std::string>& args,
                               long bytes) {
  RunResult result;
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // Built before the fork, so that the child has no memory to allocate between fork and exec.
  std::vector<char*> argv = NullEnded(&argStrings);
  int out[2];
  int err[2];
  if (pipe(out) != 0) return result;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    // An ignored signal stays ignored across exec.
    signal(SIGXFSZ, SIG_IGN);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the test, which would otherwise
    // run or be written twice.
    _exit(127);
  }
  // While the parent held a write end, the reads below would never see end of file.
  close(out[1]);
  close(err[1]);
  if (pid > 0) {
    result.end = WaitForEnd(pid, 30000);
    if (!result.end.ended) Reap(pid);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, got);
    while ((got = read(err[0], buffer, sizeof buffer)) > 0) result.err.append(buffer, got);
  }
  close(out[0]);
  close(err[0]);
  return result;
}

}  // namespace unixtest
