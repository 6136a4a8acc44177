#include "tests/x11/hack_support.h"

#include "render/animation.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace x11test {

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool CaptureWindow(Display* display, Window window, unixtest::Picture* picture) {
  return CaptureArea(display, window, 0, 0, -1, -1, picture);
}

// A width or height of -1 stands for the window's own.
bool CaptureArea(Display* display, Window window, int x, int y, int width, int height,
                 unixtest::Picture* picture) {
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes) != 0 &&
      attributes.map_state == IsViewable) {
    image = XGetImage(display, window, x, y,
                      static_cast<unsigned>(width < 0 ? attributes.width : width),
                      static_cast<unsigned>(height < 0 ? attributes.height : height), AllPlanes,
                      ZPixmap);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  if (image == nullptr) return false;
  picture->width = image->width;
  picture->height = image->height;
  picture->rgb.assign(static_cast<size_t>(image->width) * image->height * 3, 0);
  // TrueColor 24-bit: 8 bits a channel under the image's masks.
  auto shiftOf = [](unsigned long mask) {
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
    alphaMask = 0xfffffffful & ~(image->red_mask | image->green_mask | image->blue_mask);
  }
  picture->translucent = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      if ((pixel & alphaMask) != alphaMask) ++picture->translucent;
      unsigned char* out = &picture->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
      out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> redShift);
      out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> greenShift);
      out[2] = static_cast<unsigned char>((pixel & image->blue_mask) >> blueShift);
    }
  }
  XDestroyImage(image);
  return true;
}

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

bool StartXServer(XServer* server, const std::vector<std::string>& extraArgs) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen",
                                   "0", "1024x768x24", "-nolisten", "tcp", "+extension", "GLX"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv = unixtest::NullEnded(&args);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    // The server goes with the test, even when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return false;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  server->pid = pid;
  if (number.empty()) {
    StopXServer(server);
    return false;
  }
  server->display = ":" + number;
  return true;
}

void StopXServer(XServer* server) {
  if (server->pid <= 0) return;
  kill(server->pid, SIGCONT);
  kill(server->pid, SIGTERM);
  if (unixtest::WaitForEnd(server->pid, 5000).ended == false) unixtest::Reap(server->pid);
  server->pid = -1;
}

std::string Hex(Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

XServer HackTest::server_;
Display* HackTest::display_ = nullptr;
std::map<std::string, std::string> HackTest::references_;

void HackTest::StartSuiteServer(const std::vector<std::string>& extraArgs) {
  if (!StartXServer(&server_, extraArgs)) return;
  // The hacks the tests start inherit it.
  setenv("DISPLAY", server_.display.c_str(), 1);
  for (int attempt = 0; display_ == nullptr && attempt < 5; ++attempt) {
    display_ = XOpenDisplay(server_.display.c_str());
    if (display_ == nullptr) unixtest::SleepMs(50);
  }
}

void HackTest::TearDownTestSuite() {
  for (auto& entry : references_) std::remove(entry.second.c_str());
  references_.clear();
  if (display_ != nullptr) XCloseDisplay(display_);
  display_ = nullptr;
  StopXServer(&server_);
}

void HackTest::SetUp() {
  ASSERT_NE(display_, nullptr) << "cannot start a private Xvfb";
}

void HackTest::TearDown() {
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
  XVisualInfo wanted = {};
  wanted.screen = DefaultScreen(display_);
  wanted.depth = depth;
  wanted.c_class = visualClass;
  int count = 0;
  XVisualInfo* visuals = XGetVisualInfo(
      display_, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
  if (visuals == nullptr) return 0;
  Window root = DefaultRootWindow(display_);
  XSetWindowAttributes attributes = {};
  attributes.colormap = XCreateColormap(display_, root, visuals[0].visual, AllocNone);
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  Window w = XCreateWindow(display_, root, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, depth, InputOutput,
                           visuals[0].visual, CWColormap | CWBackPixel | CWBorderPixel,
                           &attributes);
  XFree(visuals);
  XMapWindow(display_, w);
  XSync(display_, False);
  hosts_.push_back(w);
  return w;
}

void HackTest::DestroyHost(Window w) {
  XDestroyWindow(display_, w);
  XSync(display_, False);
  hosts_.erase(std::remove(hosts_.begin(), hosts_.end(), w), hosts_.end());
}

unixtest::Spawned HackTest::Start(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, bool stopSignalsIgnored) {
  unixtest::Spawned s;
  if (stopSignalsIgnored) {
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
  if (naming.environment) {
    env.push_back("XSCREENSAVER_WINDOW=" + id);
    if (naming.root) args.push_back("-root");
  } else {
    args.push_back("-window-id");
    args.push_back(id);
  }
  return Start(args, env, stopSignalsIgnored);
}

bool HackTest::WaitForFigure(Window w, unixtest::Picture* picture) {
  double start = unixtest::MonotonicMs();
  while (unixtest::MonotonicMs() - start < kFigureDeadlineMs) {
    if (CaptureWindow(display_, w, picture)) {
      long area = static_cast<long>(picture->width) * picture->height;
      if (area - unixtest::CountDark(*picture, 8) > area / 50) return true;
    }
    unixtest::SleepMs(10);
  }
  return false;
}

const unixtest::Picture& HackTest::Reference(int animationAngle, int width, int height) {
  static std::map<std::string, unixtest::Picture> pictures;
  std::string key = std::to_string(animationAngle) + "@" + std::to_string(width) + "x" +
                    std::to_string(height);
  auto found = pictures.find(key);
  if (found != pictures.end()) return found->second;
  std::string path = ::testing::TempDir() + "quorlin1-reference-" + std::to_string(getpid()) +
                     "-" + key + ".png";
  references_[key] = path;
  unixtest::RunResult run = unixtest::RunToEnd(
      QUORLIN_SNAPSHOT, {"-angle", std::to_string(animationAngle), "-size",
                         std::to_string(width) + "x" + std::to_string(height), path});
  EXPECT_EQ(run.end.code, 0) << run.err;
  unixtest::Picture& picture = pictures[key];
  EXPECT_TRUE(unixtest::ReadPng(path, &picture)) << path;
  return picture;
}

Match HackTest::MatchCycle(const unixtest::Picture& picture, int step) {
  Match best;
  for (int angle = 0; angle <= animation::kLastAngle; angle += step) {
    unixtest::Difference d = unixtest::Compare(
        picture, Reference(angle, picture.width, picture.height), kScreenTolerance);
    if (best.animationAngle < 0 || d.pixels < best.difference.pixels) {
      best.animationAngle = angle;
      best.difference = d;
    }
  }
  return best;
}

Match HackTest::WaitForCycleFrame(Window w, int step, int width, int height) {
  Match last;
  double start = unixtest::MonotonicMs();
  while (unixtest::MonotonicMs() - start < kFigureDeadlineMs) {
    unixtest::Picture picture;
    if (CaptureWindow(display_, w, &picture) && picture.width == width &&
        picture.height == height) {
      last = MatchCycle(picture, step);
      if (last.good()) return last;
    }
    unixtest::SleepMs(10);
  }
  return last;
}

bool HackTest::Exists(Window w) {
  XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  XSync(display_, False);
  return XGetWindowAttributes(display_, w, &attributes) != 0;
}

bool HackTest::WaitUntilGone(Window w) {
  double start = unixtest::MonotonicMs();
  while (Exists(w)) {
    if (unixtest::MonotonicMs() - start > unixtest::kEndDeadlineMs) return false;
    unixtest::SleepMs(2);
  }
  return true;
}

bool HackTest::WaitForRootChildren(const std::vector<Window>& expected) {
  double start = unixtest::MonotonicMs();
  while (RootChildren(display_) != expected) {
    if (unixtest::MonotonicMs() - start > unixtest::kEndDeadlineMs) return false;
    unixtest::SleepMs(2);
  }
  return true;
}

long HackTest::LitAroundPictureMiddle(Window w, int pictureWidth, int pictureHeight,
                                     double deadlineMs) {
  int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  int x = std::max(0, pictureWidth / 2 - screenWidth / 2);
  int y = std::max(0, pictureHeight / 2 - screenHeight / 2);
  XMoveWindow(display_, w, -x, -y);
  XSync(display_, False);
  int width = std::min(screenWidth, pictureWidth);
  int height = std::min(screenHeight, pictureHeight);
  double start = unixtest::MonotonicMs();
  long lit = 0;
  while (lit == 0 && unixtest::MonotonicMs() - start < deadlineMs) {
    unixtest::Picture view;
    if (CaptureArea(display_, w, x, y, width, height, &view)) {
      lit = static_cast<long>(view.width) * view.height - unixtest::CountDark(view, 0);
    }
    if (lit == 0) unixtest::SleepMs(50);
  }
  return lit;
}

Window HackTest::WaitForNewWindow(const std::vector<Window>& before) {
  double start = unixtest::MonotonicMs();
  while (unixtest::MonotonicMs() - start < kFigureDeadlineMs) {
    for (Window w : RootChildren(display_)) {
      if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    }
    unixtest::SleepMs(10);
  }
  return 0;
}

}  // namespace x11test
