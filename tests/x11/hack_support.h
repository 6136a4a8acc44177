// Helpers of the X11 tests: start the built programs, wait for them, read PNG files and
// window contents, compare pictures, and the hack tests' fixture on an X server of its own.
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace x11test {

// An RGB picture, rows top to bottom, three bytes a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  long translucent = 0;  // read from a depth-32 (ARGB) window: pixels whose alpha is not full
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

// Sends `signal` (SIGTERM: as XScreenSaver stops a hack) and waits for the end, at most
// kEndDeadlineMs. A hack stopped so ends by that signal: Ended::signal tells it.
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

// An Xvfb of the test's own, on a display number it picks itself: the tests see no window
// manager and no other client, whatever runs on the user's display.
struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N"
};
// `extraArgs` go to Xvfb after the test's own ("-extension", "GLX": a server without GLX).
bool StartXServer(XServer* server, const std::vector<std::string>& extraArgs = {});
void StopXServer(XServer* server);

bool ReadPng(const std::string& path, Picture* picture);

// The window's pixels via XGetImage; false when the window is gone or unmapped.
bool CaptureWindow(Display* display, Window window, Picture* picture);
// Only the given rectangle of the window.
bool CaptureArea(Display* display, Window window, int x, int y, int width, int height,
                 Picture* picture);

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

std::string Hex(Window window);

// GLX on Xvfb and OSMesa are both Mesa's llvmpipe and draw the same frame to the bit
// (measured: no channel of any pixel differs), so the pictures must be equal. A wrong size,
// angle or viewport differs in thousands of pixels.
inline constexpr int kScreenTolerance = 0;
inline constexpr long kStrayPixels = 0;

// The frame of the figure's cycle that a picture shows, and how far it is from it.
struct Match {
  int animationAngle = -1;
  Difference difference;
  bool good() const { return animationAngle >= 0 && difference.pixels <= kStrayPixels; }
};

// The ways XScreenSaver and its users name the window to draw into.
struct Naming {
  const char* label;
  bool decimal;        // -window-id in decimal, else in hex
  bool environment;    // XSCREENSAVER_WINDOW instead of -window-id
  bool root;           // and -root, as XScreenSaver starts its hacks
};
inline constexpr Naming kNamings[] = {
    {"-window-id decimal", true, false, false},
    {"-window-id hex", false, false, false},
    {"XSCREENSAVER_WINDOW", false, true, false},
    {"XSCREENSAVER_WINDOW with -root", true, true, true},
};

// Generous ends: the goal of 200 ms is printed, not timed here.
inline constexpr double kEndDeadlineMs = 2000;
inline constexpr double kFigureDeadlineMs = 10000;

// The real hack on a private X server: every test of a suite shares one server and one
// connection to it, and whatever a test starts or makes is ended after it.
class HackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A plain top-level window of the default visual, as XScreenSaver would give the hack.
  Window CreateHost(int width, int height);
  // One of the first visual of this depth and class, black. XScreenSaver's daemon gives its
  // hacks a depth-32 (ARGB) TrueColor window where no GL visual is set up for it. 0 when the
  // screen has no such visual.
  Window CreateHostOfVisual(int width, int height, int depth, int visualClass);
  void DestroyHost(Window w);

  // With `stopSignalsIgnored`, SIGTERM and SIGINT are ignored when it starts, as in a job a
  // shell starts in the background (an ignored signal stays ignored across exec).
  Spawned Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                bool stopSignalsIgnored = false);
  // The hack drawing into `w`, named the way `naming` says.
  Spawned StartIn(const Naming& naming, Window w, std::vector<std::string> args,
                  bool stopSignalsIgnored = false);

  // Waits until the window shows a fair part of the figure.
  bool WaitForFigure(Window w, Picture* picture);

  // quorlin1-snapshot's picture at this animation angle and size, made once per run.
  const Picture& Reference(int animationAngle, int width, int height);

  // The frame of the cycle of `step` from 0 that the picture shows best.
  Match MatchCycle(const Picture& picture, int step);

  // Captures until a frame of the cycle at the window's present size shows.
  Match WaitForCycleFrame(Window w, int step, int width, int height);

  bool Exists(Window w);
  // The server frees a client's windows when its connection closes, which it may notice a
  // little after the process has ended.
  bool WaitUntilGone(Window w);
  bool WaitForRootChildren(const std::vector<Window>& expected);
  // Moves the window so that the middle of a picture of the given size at its upper left
  // sits in the middle of the screen (only what is on the screen can be read back), then
  // counts the pixels there brighter than black, until some show or the deadline passes.
  long LitAroundPictureMiddle(Window w, int pictureWidth, int pictureHeight, double deadlineMs);

  // The first top-level window that is not in `before`, within the figure's deadline.
  Window WaitForNewWindow(const std::vector<Window>& before);

  static XServer server_;
  static Display* display_;
  static std::map<std::string, std::string> references_;
  std::vector<Spawned> spawned_;
  std::vector<Window> hosts_;
};

}  // namespace x11test
