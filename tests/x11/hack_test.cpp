// quorlin1, the real hack on the X server of $DISPLAY (an Xvfb without a window manager):
// the window it is given, the window of its own, its ending, its refusals, and its pixels
// against quorlin1-snapshot's.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "tests/x11/support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using x11test::Ended;
using x11test::Picture;
using x11test::Spawned;

// GLX on Xvfb and OSMesa are both Mesa's llvmpipe and draw the same frame to the bit
// (measured: no channel of any pixel differs), so the pictures must be equal. A wrong size,
// angle or viewport differs in thousands of pixels.
constexpr int kScreenTolerance = 0;
// A picture counts as equal when no more than this many pixels lie beyond the tolerance. With both
// limits at 0, a single pixel that is one step off in one channel makes a mismatch.
constexpr long kStrayPixels = 0;
// Generous ends: the goal of 200 ms is printed, not timed here.
constexpr double kEndDeadlineMs = 2000;
// The wait loops look at this only between attempts, so a wait can overrun it by one capture and
// the comparisons that follow.
constexpr double kFigureDeadlineMs = 10000;

// Xlib's Window is an unsigned long, hence %lx. The longest result, 0x with 16 digits and the
// terminator, takes 19 of the 32 bytes. The refusal tests expect the hack to quote an id exactly
// in the form made here.
std::string Hex(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// The closest reference frame found so far. An angle of -1 means nothing has been compared yet,
// and good() tests for it first because a fresh Match would otherwise have no meaningful
// difference to judge.
struct Match {
  int angle = -1;
  x11test::Difference difference;
  bool good() const {
    return angle >= 0 && difference.pixels <= kStrayPixels;
  }
};

// The connection and the list of reference files are static and so shared by the tests of this
// class and of NamedWindowTest. The processes and windows are per test, since GoogleTest builds a
// new fixture object for each one, and TearDown clears them away.
class HackTest : public ::testing::Test {
 protected:
  // One connection for the whole run: Xvfb has been seen to refuse a connection opened by a
  // process right after it closed its previous one.
  static void SetUpTestSuite() {
    // Runs once for each suite that uses the fixture. The second suite finds display_ already set
    // and skips the loop. A first failure is retried up to five times with 50 ms after each, and
    // what remains null is reported by SetUp.
    for (int attempt = 0; display_ == nullptr && attempt < 5; ++attempt) {
      display_ = XOpenDisplay(nullptr);
      if (display_ == nullptr) x11test::SleepMs(50);
    }
  }
  static void TearDownTestSuite() {
    // Only the PNG files go. The decoded pictures stay in the static map inside Reference, so a
    // later suite can still use them without the files.
    for (auto& entry : references_) std::remove(entry.second.c_str());
    references_.clear();
  }

  void SetUp() override {
    // A failed ASSERT here skips the test body, yet GoogleTest still calls TearDown.
    ASSERT_NE(display_, nullptr) << "needs an X server in $DISPLAY (scripts/test.sh starts one)";
  }

  void TearDown() override {
    // Reached with a null display when SetUp has failed; the Xlib calls below would crash on it.
    if (display_ == nullptr) return;
    // A test that left at a failed ASSERT never got to its own kill and wait, so every process it
    // started is handed to Reap here before its two output files are deleted.
    for (const Spawned& s : spawned_) {
      x11test::Reap(s.pid);
      std::remove(s.stdoutPath.c_str());
      std::remove(s.stderrPath.c_str());
    }
    for (Window w : hosts_) {
      // Xlib's default handler ends the whole test process on a protocol error, and a host listed
      // here may already be gone. Errors arrive asynchronously, so the handler has to be in place
      // before the request is sent, and it stays in place afterwards.
      XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
      XDestroyWindow(display_, w);
    }
    // Sends the destroy requests and waits until the server has handled them, so the next test
    // does not find these windows among the root's children.
    XSync(display_, False);
  }

  // A plain top-level window of the default visual, as XScreenSaver would give the hack.
  Window CreateHost(int width, int height) {
    // The window sits at 0,0 with no border, so two hosts of one size cover each other exactly.
    // Its background is black, which means any bright pixel read back from it was drawn by
    // somebody else.
    Window root = DefaultRootWindow(display_);
    unsigned long black = BlackPixel(display_, DefaultScreen(display_));
    Window w = XCreateSimpleWindow(display_, root, 0, 0, width, height, 0, black, black);
    XMapWindow(display_, w);
    // The id is about to be passed to another process with a connection of its own. Without the
    // round trip the create request could still wait in this client's buffer, and the hack would
    // find no such window.
    XSync(display_, False);
    hosts_.push_back(w);
    return w;
  }

  // For hosts that must go during the test. The sync makes the window really gone on return, and
  // taking it off hosts_ keeps TearDown from destroying the same id a second time.
  void DestroyHost(Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
    hosts_.erase(std::remove(hosts_.begin(), hosts_.end(), w), hosts_.end());
  }

  // Keeps a copy of the record for TearDown, so a test may return at any point without cleaning up
  // by hand. A failed start is noted with EXPECT and the record is still returned, since ASSERT
  // cannot be used in a function that returns a value.
  Spawned Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Spawned s = x11test::Spawn(QUORLIN_HACK, args, env);
    EXPECT_GT(s.pid, 0);
    spawned_.push_back(s);
    return s;
  }

  // Waits until the window shows a fair part of the figure.
  bool WaitForFigure(Window w, Picture* picture) {
    // Polls every 10 ms, and a failed capture just counts as not yet. On success the caller's
    // picture holds the frame that passed; on a timeout it holds whatever the last attempt left
    // there.
    double start = x11test::MonotonicMs();
    while (x11test::MonotonicMs() - start < kFigureDeadlineMs) {
      if (x11test::CaptureWindow(display_, w, picture)) {
        long area = static_cast<long>(picture->width) * picture->height;
        // More than a fiftieth of the pixels must be other than dark. At 320x240 that is 76800 /
        // 50, so at least 1537 pixels.
        if (area - x11test::CountDark(*picture, 8) > area / 50) return true;
      }
      x11test::SleepMs(10);
    }
    return false;
  }

  // quorlin1-snapshot's picture at this angle and size, made once per run.
  const Picture& Reference(int angle, int width, int height) {
    // Kept for the life of the process. A std::map does not move its elements when others are
    // added, so the references returned earlier stay valid while further angles are rendered.
    static std::map<std::string, Picture> pictures;
    std::string key = std::to_string(angle) + "@" + std::to_string(width) + "x" +
                      std::to_string(height);
    auto found = pictures.find(key);
    if (found != pictures.end()) return found->second;
    std::string path = ::testing::TempDir() + "quorlin1-reference-" + std::to_string(getpid()) +
                       "-" + key + ".png";
    // Noted before the snapshot runs, so that a file left by a failed run is removed as well.
    references_[key] = path;
    x11test::RunResult run = x11test::RunToEnd(
        QUORLIN_SNAPSHOT, {"-angle", std::to_string(angle), "-size",
                           std::to_string(width) + "x" + std::to_string(height), path});
    EXPECT_EQ(run.end.code, 0) << run.err;
    // The entry is made before the file is read, so a picture that fails to load is cached too:
    // the failure is reported once, and later calls get the same entry without another run.
    Picture& picture = pictures[key];
    EXPECT_TRUE(x11test::ReadPng(path, &picture)) << path;
    return picture;
  }

  // The frame of the cycle of `step` from 0 that the picture shows best.
  Match MatchCycle(const Picture& picture, int step) {
    // Tries every angle from 0 in steps of `step` and keeps the one with the fewest differing
    // pixels. A step of 50 gives eight candidates, 0 to 350. The comparison is strict, so on a tie
    // the smaller angle stays. References are made at the picture's own size.
    Match best;
    for (int angle = 0; angle <= 355; angle += step) {
      x11test::Difference d =
          x11test::Compare(picture, Reference(angle, picture.width, picture.height),
                           kScreenTolerance);
      if (best.angle < 0 || d.pixels < best.difference.pixels) {
        best.angle = angle;
        best.difference = d;
      }
    }
    return best;
  }

  // Captures until a frame of the cycle at the window's present size shows.
  Match WaitForCycleFrame(Window w, int step, int width, int height) {
    // On a timeout the last comparison is returned for the failure message, or a Match with angle
    // -1 if no capture ever had the wanted size. Callers must therefore check good().
    Match last;
    double start = x11test::MonotonicMs();
    while (x11test::MonotonicMs() - start < kFigureDeadlineMs) {
      Picture picture;
      // Right after a resize the capture may still have the old size. Skipping it avoids rendering
      // a whole cycle of references for a size nobody asked about.
      if (x11test::CaptureWindow(display_, w, &picture) && picture.width == width &&
          picture.height == height) {
        last = MatchCycle(picture, step);
        if (last.good()) return last;
      }
      x11test::SleepMs(10);
    }
    return last;
  }

  bool Exists(Window w) {
    // Asking about a destroyed window raises BadWindow, which would end the test process under
    // Xlib's default handler. With the error swallowed, the call simply returns 0.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes;
    XSync(display_, False);
    return XGetWindowAttributes(display_, w, &attributes) != 0;
  }

  static Display* display_;
  // The PNG paths by angle and size, kept only so that the files can be deleted at the end of a
  // suite.
  static std::map<std::string, std::string> references_;
  // Everything Start has launched in this test, including processes that have already ended.
  std::vector<Spawned> spawned_;
  // The windows CreateHost made and DestroyHost has not yet taken away.
  std::vector<Window> hosts_;
};

Display* HackTest::display_ = nullptr;
std::map<std::string, std::string> HackTest::references_;

// The ways XScreenSaver and its users name the window to draw into.
struct Naming {
  const char* label;
  bool decimal;        // -window-id in decimal, else in hex
  bool environment;    // XSCREENSAVER_WINDOW instead of -window-id
  // Read by StartIn only when `environment` is set; on an entry that uses -window-id it would have
  // no effect.
  bool root;           // and -root, as XScreenSaver starts its hacks
};
// Tests pick entries by position: 0 and 3 for the stop signals, 1 wherever the naming does not
// matter. Append new entries at the end to leave those choices alone.
constexpr Naming kNamings[] = {
    {"-window-id decimal", true, false, false},
    {"-window-id hex", false, false, false},
    {"XSCREENSAVER_WINDOW", false, true, false},
    {"XSCREENSAVER_WINDOW with -root", true, true, true},
};

class NamedWindowTest : public HackTest {
 public:
  // Turns one entry of kNamings into a command line and environment. For window 0x200001 the first
  // entry gives -window-id 2097153, the third gives XSCREENSAVER_WINDOW=0x200001, and the fourth
  // gives the variable in decimal together with -root. `args` is taken by value because the naming
  // is appended to the test's own options.
  Spawned StartIn(const Naming& naming, Window w, std::vector<std::string> args) {
    std::string id = naming.decimal ? std::to_string(w) : Hex(w);
    std::vector<std::string> env;
    if (naming.environment) {
      env.push_back("XSCREENSAVER_WINDOW=" + id);
      if (naming.root) args.push_back("-root");
    } else {
      args.push_back("-window-id");
      args.push_back(id);
    }
    return Start(args, env);
  }
};

TEST_F(NamedWindowTest, FramesAppearInTheNamedWindowAndFollowItsResize) {
  for (const Naming& naming : kNamings) {
    SCOPED_TRACE(naming.label);
    Window host = CreateHost(320, 240);
    // Taken after the host is made, so the list compared at the end must still contain it and
    // nothing new.
    std::vector<Window> before = x11test::RootChildren(display_);
    Spawned hack = StartIn(naming, host, {"-step", "50"});

    Match first = WaitForCycleFrame(host, 50, 320, 240);
    ASSERT_TRUE(first.good()) << "best angle " << first.angle << ": " << first.difference.pixels
                              << " pixels off, largest " << first.difference.largest;
    // Frames go on: another angle of the cycle shows soon after.
    Match next;
    double start = x11test::MonotonicMs();
    // WaitForCycleFrame returns as soon as any frame matches, which may be the one already seen.
    // The loop therefore asks again until the angle changes or the deadline passes.
    do {
      next = WaitForCycleFrame(host, 50, 320, 240);
    } while (next.angle == first.angle && x11test::MonotonicMs() - start < kFigureDeadlineMs);
    EXPECT_TRUE(next.good());
    EXPECT_NE(next.angle, first.angle) << "the picture does not move on";

    // Both the size and the proportions change, from 4:3 to 20:9, so a hack that kept its old
    // viewport would match none of the references made at 400x180.
    XResizeWindow(display_, host, 400, 180);
    XSync(display_, False);
    Match resized = WaitForCycleFrame(host, 50, 400, 180);
    EXPECT_TRUE(resized.good()) << "after the resize: best angle " << resized.angle << ", "
                                << resized.difference.pixels << " pixels off";
    std::printf("[ %s ] frames at 320x240 (angles %d, %d), then at 400x180 (angle %d), "
                "largest channel difference from the snapshot %d\n",
                naming.label, first.angle, next.angle, resized.angle,
                std::max(first.difference.largest, resized.difference.largest));

    ASSERT_EQ(kill(hack.pid, SIGTERM), 0);
    Ended end = x11test::WaitForEnd(hack.pid, kEndDeadlineMs);
    ASSERT_TRUE(end.ended);
    // Ending by exit and being killed by the signal are told apart here: the hack has to catch
    // SIGTERM and return 0 by itself.
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(Exists(host)) << "the host's window belongs to the host";
    EXPECT_EQ(x11test::RootChildren(display_), before) << "a window was left behind";
    DestroyHost(host);
  }
}

TEST_F(NamedWindowTest, StopSignalsEndItWithCodeZeroAtOnce) {
  struct Case {
    const char* label;
    int signal;
    const char* delay;
  };
  // With one second between frames the signal must wake the wait, not wait it out; with no
  // delay at all it must still get through between frames.
  const Case cases[] = {{"SIGTERM", SIGTERM, "50000"},
                        {"SIGINT", SIGINT, "50000"},
                        {"SIGTERM between 1 s frames", SIGTERM, "1000000"},
                        {"SIGTERM with no delay", SIGTERM, "0"},
                        {"SIGINT with no delay", SIGINT, "0"}};
  // Two namings by five cases make ten runs, each with a new host and a new process.
  for (const Naming& naming : {kNamings[0], kNamings[3]}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(naming.label) + ", " + c.label);
      Window host = CreateHost(320, 240);
      std::vector<Window> before = x11test::RootChildren(display_);
      Spawned hack = StartIn(naming, host, {"-delay", c.delay});
      Picture picture;
      // The signal is sent only once the figure is visible, so the time measured is that of a
      // running hack, not of one still starting.
      ASSERT_TRUE(WaitForFigure(host, &picture));
      ASSERT_EQ(kill(hack.pid, c.signal), 0);
      Ended end = x11test::WaitForEnd(hack.pid, kEndDeadlineMs);
      std::printf("[ %s, %s ] ended %.1f ms after the signal (goal: 200 ms)\n", naming.label,
                  c.label, end.milliseconds);
      ASSERT_TRUE(end.ended);
      EXPECT_TRUE(end.exited) << "killed by the signal instead of ending";
      EXPECT_EQ(end.code, 0);
      // The limit lies below the one second between frames, while the wait above allows 2000 ms. A
      // hack that slept through its delay would so be seen to end and then fail here with its time
      // printed.
      EXPECT_LT(end.milliseconds, 800) << "far beyond the 200 ms goal";
      EXPECT_TRUE(Exists(host));
      EXPECT_EQ(x11test::RootChildren(display_), before);
      EXPECT_EQ(x11test::ReadFile(hack.stderrPath), "");
      DestroyHost(host);
    }
  }
}

TEST_F(NamedWindowTest, DestroyingTheWindowEndsItWithCodeZero) {
  for (const Naming& naming : kNamings) {
    for (const char* delay : {"50000", "1000000"}) {
      SCOPED_TRACE(std::string(naming.label) + ", delay " + delay);
      // Taken before the host is made, unlike in the signal tests, because here the host itself is
      // gone by the time the lists are compared.
      std::vector<Window> before = x11test::RootChildren(display_);
      Window host = CreateHost(320, 240);
      Spawned hack = StartIn(naming, host, {"-delay", delay});
      Picture picture;
      ASSERT_TRUE(WaitForFigure(host, &picture));
      DestroyHost(host);
      Ended end = x11test::WaitForEnd(hack.pid, kEndDeadlineMs);
      std::printf("[ %s, delay %s ] ended %.1f ms after its window was destroyed\n",
                  naming.label, delay, end.milliseconds);
      ASSERT_TRUE(end.ended);
      EXPECT_TRUE(end.exited);
      EXPECT_EQ(end.code, 0);
      EXPECT_EQ(x11test::RootChildren(display_), before);
    }
  }
}

TEST_F(NamedWindowTest, DestroyedWhileDrawingFastItStillEndsWithCodeZero) {
  // No delay at all: the window is likely gone in the middle of a frame, and the errors of
  // that frame must not end the hack any other way.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Window host = CreateHost(640, 480);
    Spawned hack = StartIn(kNamings[1], host, {"-delay", "0"});
    Picture picture;
    ASSERT_TRUE(WaitForFigure(host, &picture));
    // Waits 0, 7, 14, 21 and 28 ms in the five rounds, so the window disappears at different
    // points of the drawing.
    x11test::SleepMs(round * 7);
    DestroyHost(host);
    Ended end = x11test::WaitForEnd(hack.pid, kEndDeadlineMs);
    ASSERT_TRUE(end.ended);
    // An exit code means something only for a process that exited, so a death by signal is
    // reported on its own, with the signal's number.
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.code, 0) << x11test::ReadFile(hack.stderrPath);
  }
}

TEST_F(NamedWindowTest, OnScreenPixelsMatchTheSnapshotAtTheSameAngleAndSize) {
  struct Case {
    int angle;
    int width;
    int height;
  };
  // The shapes are 4:3, 16:9 and 5:4. A row of 250 pixels at three bytes each is 750 bytes, not a
  // multiple of four, so a mistake with row padding would skew that picture.
  const Case cases[] = {{90, 320, 240}, {180, 256, 144}, {270, 250, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle));
    Window host = CreateHost(c.width, c.height);
    // One frame a second: the first frame, at the asked angle, stays long enough to read.
    Spawned hack = StartIn(kNamings[1], host, {"-angle", std::to_string(c.angle), "-step", "10",
                                               "-delay", "1000000"});
    Picture screen;
    ASSERT_TRUE(WaitForFigure(host, &screen));
    const Picture& snapshot = Reference(c.angle, c.width, c.height);
    x11test::Difference d = x11test::Compare(screen, snapshot, kScreenTolerance);
    // Counted with no tolerance for the printed line, which so stays exact even if
    // kScreenTolerance is raised.
    x11test::Difference exact = x11test::Compare(screen, snapshot, 0);
    std::printf("[ angle %d at %dx%d ] on screen vs snapshot: largest channel difference %d, "
                "%ld pixels differ at all\n",
                c.angle, c.width, c.height, exact.largest, exact.pixels);
    EXPECT_LE(d.pixels, kStrayPixels);
    // And the snapshot of the next angle does not match: the comparison tells angles apart.
    x11test::Difference other =
        x11test::Compare(screen, Reference(c.angle + 10, c.width, c.height), kScreenTolerance);
    // Ten degrees is also the step the hack was started with, so this is the very frame it would
    // draw next. If it came within 1000 pixels, the equality above would prove little about the
    // angle.
    EXPECT_GT(other.pixels, 1000);
    kill(hack.pid, SIGTERM);
    EXPECT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
    DestroyHost(host);
  }
}

TEST_F(NamedWindowTest, FpsPrintsTheFrameRateOnceASecond) {
  Window host = CreateHost(320, 240);
  Spawned hack = StartIn(kNamings[1], host, {"-fps"});
  Picture picture;
  ASSERT_TRUE(WaitForFigure(host, &picture));
  // At one line a second about three lines are due in this time. The bounds of 2 and 5 below leave
  // room for the time before the figure was seen and for a slow machine.
  x11test::SleepMs(3300);
  kill(hack.pid, SIGTERM);
  ASSERT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
  std::string out = x11test::ReadFile(hack.stdoutPath);
  std::printf("-fps printed:\n%s", out.c_str());
  int lines = 0;
  size_t at = 0;
  while ((at = out.find("FPS: ", at)) != std::string::npos) {
    // Skips the five characters of the label; atof then reads the number and stops at the first
    // character that does not belong to it.
    double rate = std::atof(out.c_str() + at + 5);
    EXPECT_GT(rate, 1.0);
    EXPECT_LT(rate, 25.0) << "50 ms between frames allows 20 a second";
    ++lines;
    // Moves past this label, since find would otherwise return the same position for ever.
    at += 5;
  }
  EXPECT_GE(lines, 2);
  EXPECT_LE(lines, 5);
}

TEST_F(NamedWindowTest, FpsDrawsTheFrameRateAtTheLowerLeftOnly) {
  // The first frame, held for a second, is the figure at 90 degrees with the rate's text.
  Window host = CreateHost(320, 240);
  Spawned hack = StartIn(kNamings[1], host, {"-fps", "-angle", "90", "-delay", "1000000"});
  Picture screen;
  ASSERT_TRUE(WaitForFigure(host, &screen));
  const Picture& snapshot = Reference(90, 320, 240);
  // Every pixel that differs from the plain snapshot is counted by where it lies: those in the
  // corner must be the text, and elsewhere there may be none.
  long inside = 0;
  long outside = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Three bytes a pixel, rows from the top without padding. The pixel at x 8, y 220 starts at
      // (220 * 320 + 8) * 3 = 211224.
      size_t at = (static_cast<size_t>(y) * 320 + x) * 3;
      bool same = screen.rgb[at] == snapshot.rgb[at] && screen.rgb[at + 1] == snapshot.rgb[at + 1] &&
                  screen.rgb[at + 2] == snapshot.rgb[at + 2];
      if (same) continue;
      // One line of the 6x13 "fixed" font, 8 pixels in from the lower left corner.
      if (x < 8 + 6 * 12 && y >= 240 - 8 - 13) {
        // The corner is x below 80 and y from 219 down: twelve characters of 6 pixels after the
        // margin of 8, and one line of 13 above the lower margin. The margins themselves count as
        // inside too.
        ++inside;
      } else {
        ++outside;
      }
    }
  }
  std::printf("-fps text: %ld pixels in the lower left corner, %ld elsewhere\n", inside, outside);
  EXPECT_GT(inside, 20) << "no text drawn";
  EXPECT_EQ(outside, 0) << "the text must leave the figure alone";
  kill(hack.pid, SIGTERM);
  EXPECT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
}

TEST_F(NamedWindowTest, UncoveredPartIsDrawnAgainBeforeTheNextFrame) {
  // One frame a second: a part laid bare by another window must not stay black until then.
  Window host = CreateHost(320, 240);
  Spawned hack = StartIn(kNamings[1], host, {"-angle", "90", "-delay", "1000000"});
  Picture picture;
  ASSERT_TRUE(WaitForFigure(host, &picture));
  // Same place and size as the first host, so it hides the whole of it. Destroying it then exposes
  // the entire window, filled with its black background until the hack draws again.
  Window cover = CreateHost(320, 240);
  XRaiseWindow(display_, cover);
  XSync(display_, False);
  DestroyHost(cover);
  double start = x11test::MonotonicMs();
  bool shown = false;
  // The wait is well short of the second between frames, so a hack that redrew only with its next
  // frame would usually be too late.
  while (!shown && x11test::MonotonicMs() - start < 300) {
    if (x11test::CaptureWindow(display_, host, &picture)) {
      // The frame at 90 again, or, on a slow machine, already the next one at 100.
      shown = x11test::Compare(picture, Reference(90, 320, 240), 0).pixels == 0 ||
              x11test::Compare(picture, Reference(100, 320, 240), 0).pixels == 0;
    }
    if (!shown) x11test::SleepMs(5);
  }
  EXPECT_TRUE(shown) << "the uncovered window stays black";
  kill(hack.pid, SIGTERM);
  EXPECT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
}

TEST_F(HackTest, WithoutFpsNothingIsPrinted) {
  Window host = CreateHost(160, 120);
  Spawned hack = Start({"-window-id", Hex(host)});
  Picture picture;
  ASSERT_TRUE(WaitForFigure(host, &picture));
  // Longer than a second, so a rate printed once a second would have shown up in the output by
  // now.
  x11test::SleepMs(1200);
  kill(hack.pid, SIGTERM);
  ASSERT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
  EXPECT_EQ(x11test::ReadFile(hack.stdoutPath), "");
  EXPECT_EQ(x11test::ReadFile(hack.stderrPath), "");
}

TEST_F(HackTest, RootDrawsIntoTheRootWindow) {
  Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  // The root's size is the screen's, which depends on how the server was started, so it is asked
  // for and not assumed.
  XGetWindowAttributes(display_, root, &attributes);
  std::vector<Window> before = x11test::RootChildren(display_);
  Spawned hack = Start({"-root", "-step", "50"});
  Match frame = WaitForCycleFrame(root, 50, attributes.width, attributes.height);
  EXPECT_TRUE(frame.good()) << frame.difference.pixels << " pixels off";
  kill(hack.pid, SIGTERM);
  Ended end = x11test::WaitForEnd(hack.pid, kEndDeadlineMs);
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(x11test::RootChildren(display_), before);
  // Leave the root black for whoever comes next.
  XClearWindow(display_, root);
  XSync(display_, False);
}

// A window of its own: placed by -geometry, closed by a key, a button or the close box.
TEST_F(HackTest, OwnWindowHonoursGeometryAndEndsOnKeyButtonOrClose) {
  enum class Ending { Key, Button, CloseBox, Term };
  struct Case {
    const char* label;
    const char* geometry;
    int x, y, width, height;
    Ending ending;
  };
  // A negative offset in an X geometry counts from the right and bottom edges, so -0-0 puts the
  // window's far corner in the screen's. On a 1280x1024 screen a 240x180 window would be expected
  // at 1040,844.
  int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  const Case cases[] = {
      {"key", "200x150+30+40", 30, 40, 200, 150, Ending::Key},
      {"button", "240x180-0-0", screenWidth - 240, screenHeight - 180, 240, 180, Ending::Button},
      {"close box", "120x90+5+5", 5, 5, 120, 90, Ending::CloseBox},
      {"SIGTERM", nullptr, 0, 0, 640, 480, Ending::Term},
  };
  // Atoms are numbered by the server and are the same for all its clients, so the values obtained
  // here are those the hack compares with. False creates an atom that does not exist yet.
  Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Window> before = x11test::RootChildren(display_);
    std::vector<std::string> args = {"-step", "50"};
    if (c.geometry != nullptr) {
      args.push_back("-geometry");
      args.push_back(c.geometry);
    }
    Spawned hack = Start(args);

    // The hack does not tell its window's id, so it is found as the one top-level window that was
    // not there before the start. 0 is never a valid id and stands for not found yet.
    Window own = 0;
    double start = x11test::MonotonicMs();
    while (own == 0 && x11test::MonotonicMs() - start < kFigureDeadlineMs) {
      for (Window w : x11test::RootChildren(display_)) {
        if (std::find(before.begin(), before.end(), w) == before.end()) own = w;
      }
      if (own == 0) x11test::SleepMs(10);
    }
    ASSERT_NE(own, 0u) << "no window of its own appeared";
    Match frame = WaitForCycleFrame(own, 50, c.width, c.height);
    EXPECT_TRUE(frame.good()) << frame.difference.pixels << " pixels off";
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display_, own, &attributes), 0);
    // Positions are relative to the parent. With no window manager to put a frame around the
    // window, the parent is the root and these are screen coordinates.
    EXPECT_EQ(attributes.x, c.x);
    EXPECT_EQ(attributes.y, c.y);
    EXPECT_EQ(attributes.width, c.width);
    EXPECT_EQ(attributes.height, c.height);
    char* name = nullptr;
    ASSERT_NE(XFetchName(display_, own, &name), 0);
    EXPECT_STREQ(name, "quorlin1");
    XFree(name);

    XEvent event;
    // XEvent is a union of all event types; zeroing it leaves no stray values in the fields that
    // the cases below do not set.
    std::memset(&event, 0, sizeof event);
    switch (c.ending) {
      case Ending::Key:
        event.xkey.type = KeyPress;
        event.xkey.window = own;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.keycode = XKeysymToKeycode(display_, XK_space);
        event.xkey.same_screen = True;
        // With this mask the server delivers the event only to clients that selected key presses
        // on the window, so the hack must have asked for them to see it. The button case works the
        // same way.
        XSendEvent(display_, own, False, KeyPressMask, &event);
        break;
      case Ending::Button:
        event.xbutton.type = ButtonPress;
        event.xbutton.window = own;
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display_, own, False, ButtonPressMask, &event);
        break;
      case Ending::CloseBox:
        event.xclient.type = ClientMessage;
        event.xclient.window = own;
        event.xclient.message_type = protocols;
        // Format 32 means the data is read as longs, and the first of them carries the protocol's
        // atom.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        // With an empty mask the event goes to the client that created the window, which cannot
        // select ClientMessage events by a mask.
        XSendEvent(display_, own, False, NoEventMask, &event);
        break;
      case Ending::Term:
        kill(hack.pid, SIGTERM);
        break;
    }
    // XSendEvent only queues the event, and the wait below polls a process, not the connection.
    // Without the sync the event might never leave this client.
    XSync(display_, False);
    Ended end = x11test::WaitForEnd(hack.pid, kEndDeadlineMs);
    std::printf("[ own window, %s ] ended %.1f ms after it\n", c.label, end.milliseconds);
    ASSERT_TRUE(end.ended);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0);
    EXPECT_FALSE(Exists(own)) << "its own window must go with it";
    EXPECT_EQ(x11test::RootChildren(display_), before);
  }
}

TEST_F(HackTest, OwnWindowIgnoresInputItDoesNotEndOn) {
  // Key releases and pointer motion are not presses: the hack keeps drawing.
  std::vector<Window> before = x11test::RootChildren(display_);
  Spawned hack = Start({"-geometry", "160x120+0+0"});
  Window own = 0;
  double start = x11test::MonotonicMs();
  while (own == 0 && x11test::MonotonicMs() - start < kFigureDeadlineMs) {
    for (Window w : x11test::RootChildren(display_)) {
      if (std::find(before.begin(), before.end(), w) == before.end()) own = w;
    }
    x11test::SleepMs(10);
  }
  ASSERT_NE(own, 0u);
  Picture picture;
  ASSERT_TRUE(WaitForFigure(own, &picture));
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xkey.type = KeyRelease;
  event.xkey.window = own;
  event.xkey.same_screen = True;
  // Both masks are given so that the release also reaches a client that selected only key presses.
  // A hack that checked for any key event and not for its type would end here.
  XSendEvent(display_, own, False, KeyReleaseMask | KeyPressMask, &event);
  XSync(display_, False);
  // Success is the timeout: the process has to be still running after half a second.
  EXPECT_FALSE(x11test::WaitForEnd(hack.pid, 500).ended);
  kill(hack.pid, SIGTERM);
  EXPECT_EQ(x11test::WaitForEnd(hack.pid, kEndDeadlineMs).code, 0);
}

TEST_F(HackTest, BadOptionsAreRefusedWithOneLineAndNoWindow) {
  // An id that surely names no window: one of ours, destroyed.
  Window gone = CreateHost(10, 10);
  DestroyHost(gone);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    // Text that must occur somewhere in the one line on stderr. Some cases give only the start of
    // the message, so the rest of it is not checked for them.
    std::string mentions;
  };
  const Case cases[] = {
      {{"-step", "0"}, {}, "-step must be a whole number from 1 to 50, not \"0\""},
      {{"-step", "51"}, {}, "-step must be a whole number from 1 to 50, not \"51\""},
      {{"-step", "-3"}, {}, "-step must be a whole number from 1 to 50, not \"-3\""},
      {{"-step", "ten"}, {}, "-step must be a whole number from 1 to 50, not \"ten\""},
      {{"-delay", "-1"}, {}, "-delay must be a whole number from 0 to 1000000"},
      {{"-delay", "fast"}, {}, "-delay must be a whole number"},
      {{"-delay", "1000001"}, {}, "-delay must be a whole number"},
      {{"-window-id", Hex(gone)}, {}, "no window " + Hex(gone)},
      {{"-window-id", std::to_string(gone)}, {}, "no window " + std::to_string(gone)},
      {{"-window-id", "junk"}, {}, "-window-id must be a window id"},
      {{"-root"}, {"XSCREENSAVER_WINDOW=" + Hex(gone)}, "no window " + Hex(gone)},
      {{"-root"}, {"XSCREENSAVER_WINDOW=junk"}, "XSCREENSAVER_WINDOW must be a window id"},
      {{"-geometry", "junk"}, {}, "-geometry must look like WxH+X+Y"},
      {{"-geometry", "0x0"}, {}, "-geometry must look like WxH+X+Y"},
      {{"-display", ":987"}, {}, "cannot open display \":987\""},
      {{"-step"}, {}, "-step needs a value"},
      {{"-spin", "3"}, {}, "unknown option \"-spin\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()) +
                 (c.env.empty() ? "" : " with " + c.env[0]));
    std::vector<Window> before = x11test::RootChildren(display_);
    // Run to its end directly and not through Start, since a refusal needs no signal and the
    // output comes back in the result.
    x11test::RunResult run = x11test::RunToEnd(QUORLIN_HACK, c.args, c.env);
    ASSERT_TRUE(run.end.ended);
    EXPECT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, 1);
    // rfind with position 0 can match only at the very beginning, so this asks whether the line
    // starts with the program's name.
    EXPECT_EQ(run.err.rfind("quorlin1: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // Exactly one newline together with the prefix above means a single complete line, with no
    // usage text or second error after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(x11test::RootChildren(display_), before) << "a window was left behind";
  }
}

TEST_F(HackTest, HelpListsEveryOptionAndEndsWithZero) {
  x11test::RunResult run = x11test::RunToEnd(QUORLIN_HACK, {"-help"});
  EXPECT_EQ(run.end.code, 0);
  for (const char* name : {"-delay", "-step", "-angle", "-fps", "-root", "-window-id",
                           "-geometry", "-display"}) {
    // The help is looked for on stdout, whereas refusals are expected on stderr. An option added
    // to the hack has to be added to this list to be covered.
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  }
}

}  // namespace
