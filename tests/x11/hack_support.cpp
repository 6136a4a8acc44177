/*
 * Runs the hack on a private X server and reads the pictures it draws back from its windows. The
 * server and one connection to it are static and serve the whole suite, while hosts_ and spawned_
 * record what a single test made, so that TearDown can end and remove it. StartSuiteServer has to
 * come first: without a connection SetUp fails the test. A test then makes a host window, starts
 * the hack in it with StartIn and polls it, with CaptureArea supplying the pictures that the
 * waiting helpers judge.
 */
#include "tests/x11/hack_support.h"

#include "tools/x_window.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

namespace x11test {

namespace {

// Xlib's default handler ends the process on an error such as BadWindow; with this one the failed
// call just returns its failure value.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool CaptureWindow(Display* display, Window window, unixtest::Picture* picture) {
  return CaptureArea(display, window, 0, 0, -1, -1, picture);
}

// A width or height of -1 stands for the window's own.
bool CaptureArea(Display* display, Window window, int x, int y, int width, int height,
                 unixtest::Picture* picture) {
  // Errors of requests sent earlier arrive here, while the previous handler is still the one to
  // get them.
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  // XGetImage gives BadMatch for a window that is not viewable, so an unmapped one counts as a
  // failed capture. The window may still vanish between the two calls, which the ignoring handler
  // covers.
  if (XGetWindowAttributes(display, window, &attributes) != 0 &&
      attributes.map_state == IsViewable) {
    image = XGetImage(
        display, window, x, y, static_cast<unsigned>(width < 0 ? attributes.width : width),
        static_cast<unsigned>(height < 0 ? attributes.height : height), AllPlanes, ZPixmap);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  if (image == nullptr) return false;
  picture->width = image->width;
  picture->height = image->height;
  picture->rgb.assign(static_cast<size_t>(image->width) * image->height * 3, 0);
  // TrueColor 24-bit: 8 bits a channel under the image's masks.
  auto shiftOf = [](unsigned long mask) {
    // Counts the zero bits below the mask: 0xff0000 gives 16, 0xff00 gives 8 and 0xff gives 0. The
    // test for a zero mask keeps the loop from running forever.
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return shift;
  };
  int redShift = shiftOf(image->red_mask);
  int greenShift = shiftOf(image->green_mask);
  int blueShift = shiftOf(image->blue_mask);
  // In a depth-32 picture the bits beyond red, green and blue are the alpha.
  unsigned long alphaMask = 0;
  if (image->depth == 32) {
    // With the masks 0xff0000, 0xff00 and 0xff this leaves 0xff000000. At other depths the mask
    // stays 0, and no pixel can then count as translucent.
    alphaMask = 0xfffffffful & ~(image->red_mask | image->green_mask | image->blue_mask);
  }
  picture->translucent = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      if ((pixel & alphaMask) != alphaMask) ++picture->translucent;
      // Rows are packed with no padding: in a picture 320 wide, pixel (5, 2) starts at byte (2 *
      // 320 + 5) * 3 = 1935.
      unsigned char* out = &picture->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
      out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> redShift);
      out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> greenShift);
      out[2] = static_cast<unsigned char>((pixel & image->blue_mask) >> blueShift);
    }
  }
  XDestroyImage(image);
  return true;
}

// The list is in stacking order, bottom first, so two lists compare equal only if the order
// matches too. It is empty if the query fails.
std::vector<Window> RootChildren(Display* display) {
  std::vector<Window> windows;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XSync(display, False);
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    windows.assign(children, children + count);
    if (children != nullptr) XFree(children);
  }
  return windows;
}

std::string Hex(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

unixtest::XServer HackTest::server_;
Display* HackTest::display_ = nullptr;

void HackTest::StartSuiteServer(const std::vector<std::string>& extraArgs) {
  if (!unixtest::StartXServer(&server_, extraArgs)) return;
  // The hacks the tests start inherit it.
  setenv("DISPLAY", server_.display.c_str(), 1);
  // Tries every 50 ms for up to 250 ms; if no try succeeds, display_ stays null.
  unixtest::WaitUntil([] { return (display_ = XOpenDisplay(server_.display.c_str())) != nullptr; },
                      250, 50);
}

void HackTest::TearDownTestSuite() {
  // The connection closes before its server stops, as Xlib ends the process when it finds a
  // connection broken.
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  unixtest::StopXServer(&server_);
}

void HackTest::SetUp() { ASSERT_NE(display_, nullptr) << "cannot start a private Xvfb"; }

void HackTest::TearDown() {
  // googletest runs TearDown even after a fatal failure in SetUp, so the connection may be null
  // here.
  if (display_ == nullptr) return;
  for (const unixtest::Spawned& s : spawned_) {
    unixtest::Reap(s.pid);
    std::remove(s.stdoutPath.c_str());
    std::remove(s.stderrPath.c_str());
  }
  XSetErrorHandler(IgnoreXError);
  for (Window w : hosts_) XDestroyWindow(display_, w);
  XSync(display_, False);
}

Window HackTest::CreateHost(int width, int height) {
  Window root = DefaultRootWindow(display_);
  unsigned long black = BlackPixel(display_, DefaultScreen(display_));
  Window w = XCreateSimpleWindow(display_, root, 0, 0, width, height, 0, black, black);
  XMapWindow(display_, w);
  XSync(display_, False);
  hosts_.push_back(w);
  return w;
}

Window HackTest::CreateHostOfVisual(int width, int height, int depth, int visualClass) {
  int count = 0;
  XVisualInfo* visuals = VisualsOf(display_, depth, visualClass, &count);
  if (visuals == nullptr) return 0;
  Window w = CreateMappedWindow(display_, visuals[0].visual, depth, width, height);
  XFree(visuals);
  hosts_.push_back(w);
  return w;
}

void HackTest::DestroyHost(Window w) {
  XDestroyWindow(display_, w);
  XSync(display_, False);
  // Forgotten here, so that TearDown does not destroy the same window again.
  hosts_.erase(std::remove(hosts_.begin(), hosts_.end(), w), hosts_.end());
}

unixtest::Spawned HackTest::Start(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, bool stopSignalsIgnored) {
  unixtest::Spawned s;
  if (stopSignalsIgnored) {
    // Ignored signals stay ignored across exec, and exec keeps the process id, so s.pid is the
    // hack itself and not a shell around it. The program's path becomes $0 and the options "$@",
    // which passes them on unsplit.
    std::vector<std::string> shellArgs = {"-c", "trap '' INT TERM; exec \"$0\" \"$@\"",
                                          QUORLIN_HACK};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    s = unixtest::Spawn("/bin/sh", shellArgs, env);
  } else {
    s = unixtest::Spawn(QUORLIN_HACK, args, env);
  }
  EXPECT_GT(s.pid, 0);
  spawned_.push_back(s);
  return s;
}

unixtest::Spawned HackTest::StartIn(const Naming& naming, Window w, std::vector<std::string> args,
                                    bool stopSignalsIgnored) {
  std::string id = naming.decimal ? std::to_string(w) : Hex(w);
  std::vector<std::string> env;
  // The id goes either into the environment, with -root added if the naming asks for it, or after
  // -window-id; naming.root has no effect in the second case.
  if (naming.environment) {
    env.push_back("XSCREENSAVER_WINDOW=" + id);
    if (naming.root) args.push_back("-root");
  } else {
    args.push_back("-window-id");
    args.push_back(id);
  }
  return Start(args, env, stopSignalsIgnored);
}

unixtest::Capture HackTest::CaptureOf(Window w) {
  return [w](unixtest::Picture* picture) { return CaptureWindow(display_, w, picture); };
}

bool HackTest::WaitForFigure(Window w, unixtest::Picture* picture) {
  return unixtest::WaitForFigure(CaptureOf(w), picture, kFigureDeadlineMs);
}

unixtest::Match HackTest::WaitForCycleFrame(Window w, int step, int width, int height) {
  return unixtest::WaitForCycleFrame(CaptureOf(w), step, width, height, kFigureDeadlineMs);
}

bool HackTest::Exists(Window w) {
  XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  XSync(display_, False);
  return XGetWindowAttributes(display_, w, &attributes) != 0;
}

bool HackTest::WaitUntilGone(Window w) {
  return unixtest::WaitUntil([&] { return !Exists(w); }, unixtest::kEndDeadlineMs, 2);
}

bool HackTest::WaitForRootChildren(const std::vector<Window>& expected) {
  return unixtest::WaitUntil([&] { return RootChildren(display_) == expected; },
                             unixtest::kEndDeadlineMs, 2);
}

long HackTest::LitAroundPictureMiddle(Window w, int pictureWidth, int pictureHeight,
                                      double deadlineMs) {
  int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  // XGetImage needs the whole area on the screen, so the window is moved until the middle of its
  // picture is there. On a 1280x1024 screen a 16384x64 picture gives x = 8192 - 640 = 7552 and y =
  // 0, and the area read is 1280x64.
  int x = std::max(0, pictureWidth / 2 - screenWidth / 2);
  int y = std::max(0, pictureHeight / 2 - screenHeight / 2);
  XMoveWindow(display_, w, -x, -y);
  XSync(display_, False);
  int width = std::min(screenWidth, pictureWidth);
  int height = std::min(screenHeight, pictureHeight);
  long lit = 0;
  unixtest::WaitUntil(
      [&] {
        unixtest::Picture view;
        if (CaptureArea(display_, w, x, y, width, height, &view)) {
          lit = static_cast<long>(view.width) * view.height - unixtest::CountDark(view, 0);
        }
        return lit > 0;
      },
      deadlineMs, 50);
  return lit;
}

// The list must be taken before the hack starts, or its window may already be in it. The result is
// 0 if no new window comes in time.
Window HackTest::WaitForNewWindow(const std::vector<Window>& before) {
  Window found = 0;
  unixtest::WaitUntil(
      [&] {
        for (Window w : RootChildren(display_)) {
          if (std::find(before.begin(), before.end(), w) == before.end()) {
            found = w;
            break;
          }
        }
        return found != 0;
      },
      kFigureDeadlineMs, 10);
  return found;
}

}  // namespace x11test
