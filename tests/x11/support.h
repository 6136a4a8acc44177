// Helpers of the X11 tests: start the built programs, wait for them, read PNG files and
// window contents, and compare pictures.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace x11test {

// An RGB picture, rows top to bottom, three bytes a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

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
  bool ended = false;     // false: still running at the deadline
  bool exited = false;    // ended by exit (not by a signal)
  int code = -1;          // exit code when exited
  int signal = 0;         // the signal that ended it otherwise
  double milliseconds = 0;  // from the call to the end
};

// Waits until the process ends or `deadlineMs` passes.
Ended WaitForEnd(pid_t pid, double deadlineMs);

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

bool ReadPng(const std::string& path, Picture* picture);

// The window's pixels via XGetImage; false when the window is gone or unmapped.
bool CaptureWindow(Display* display, Window window, Picture* picture);

// Pixels whose red, green and blue are all at most `level`.
long CountDark(const Picture& picture, int level = 0);

struct Difference {
  int largest = 0;      // largest difference of one channel
  long pixels = 0;      // pixels with any channel differing by more than `tolerance`
};
Difference Compare(const Picture& a, const Picture& b, int tolerance);

// The top-level windows of the screen, as XQueryTree lists them.
std::vector<Window> RootChildren(Display* display);

double MonotonicMs();
void SleepMs(double ms);

}  // namespace x11test
