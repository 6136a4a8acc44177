#include "tests/x11/hack_support.h"

#include "render/animation.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace x11test {

namespace {

std::string TempPath(const char* what) {
  static int serial = 0;
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  return base + "/quorlin1-x11-test-" + std::to_string(getpid()) + "-" +
         std::to_string(++serial) + "-" + what;
}

bool Dropped(const std::string& entry, const std::vector<std::string>& dropEnv) {
  for (const std::string& name : dropEnv) {
    if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
  }
  return false;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The argv or envp of exec: pointers into `strings`, then a null.
std::vector<char*> NullEnded(std::vector<std::string>* strings) {
  std::vector<char*> pointers;
  for (std::string& s : *strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

double MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void SleepMs(double ms) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ms / 1000);
  ts.tv_nsec = static_cast<long>((ms - ts.tv_sec * 1000.0) * 1e6);
  nanosleep(&ts, nullptr);
}

Spawned Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv, const std::vector<std::string>& dropEnv) {
  Spawned spawned;
  spawned.stdoutPath = TempPath("out");
  spawned.stderrPath = TempPath("err");

  // A variable given in extraEnv replaces the test's own.
  std::vector<std::string> dropped = dropEnv;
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
  if (!result.end.ended) Reap(spawned.pid);
  result.out = ReadFile(spawned.stdoutPath);
  result.err = ReadFile(spawned.stderrPath);
  std::remove(spawned.stdoutPath.c_str());
  std::remove(spawned.stderrPath.c_str());
  return result;
}

bool ReadPng(const std::string& path, Picture* picture) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  bool ok = png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool CaptureWindow(Display* display, Window window, Picture* picture) {
  return CaptureArea(display, window, 0, 0, -1, -1, picture);
}

// A width or height of -1 stands for the window's own.
bool CaptureArea(Display* display, Window window, int x, int y, int width, int height,
                 Picture* picture) {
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

long CountDark(const Picture& picture, int level) {
  long count = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    if (picture.rgb[i] <= level && picture.rgb[i + 1] <= level && picture.rgb[i + 2] <= level) {
      ++count;
    }
  }
  return count;
}

Difference Compare(const Picture& a, const Picture& b, int tolerance) {
  Difference difference;
  if (a.width != b.width || a.height != b.height) {
    difference.largest = 255;
    difference.pixels = static_cast<long>(a.width) * a.height + 1;
    return difference;
  }
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(static_cast<int>(a.rgb[i + c]) - static_cast<int>(b.rgb[i + c]));
      if (d > worst) worst = d;
    }
    if (worst > difference.largest) difference.largest = worst;
    if (worst > tolerance) ++difference.pixels;
  }
  return difference;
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

// The output goes through pipes: files of its own would be held to the limit as well.
RunResult RunWithFileSizeLimit(const std::string& program, const std::vector<std::string>& args,
                               long bytes) {
  RunResult result;
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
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
    _exit(127);
  }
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

bool StartXServer(XServer* server, const std::vector<std::string>& extraArgs) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen",
                                   "0", "1024x768x24", "-nolisten", "tcp", "+extension", "GLX"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv = NullEnded(&args);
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
  if (WaitForEnd(server->pid, 5000).ended == false) Reap(server->pid);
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

void HackTest::SetUpTestSuite() {
  if (!StartXServer(&server_)) return;
  // The hacks the tests start inherit it.
  setenv("DISPLAY", server_.display.c_str(), 1);
  for (int attempt = 0; display_ == nullptr && attempt < 5; ++attempt) {
    display_ = XOpenDisplay(server_.display.c_str());
    if (display_ == nullptr) SleepMs(50);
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
  for (const Spawned& s : spawned_) {
    Reap(s.pid);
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

Spawned HackTest::Start(const std::vector<std::string>& args,
                        const std::vector<std::string>& env, bool stopSignalsIgnored) {
  Spawned s;
  if (stopSignalsIgnored) {
    std::vector<std::string> shellArgs = {"-c", "trap '' INT TERM; exec \"$0\" \"$@\"",
                                          QUORLIN_HACK};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    s = Spawn("/bin/sh", shellArgs, env);
  } else {
    s = Spawn(QUORLIN_HACK, args, env);
  }
  EXPECT_GT(s.pid, 0);
  spawned_.push_back(s);
  return s;
}

Spawned HackTest::StartIn(const Naming& naming, Window w, std::vector<std::string> args,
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

bool HackTest::WaitForFigure(Window w, Picture* picture) {
  double start = MonotonicMs();
  while (MonotonicMs() - start < kFigureDeadlineMs) {
    if (CaptureWindow(display_, w, picture)) {
      long area = static_cast<long>(picture->width) * picture->height;
      if (area - CountDark(*picture, 8) > area / 50) return true;
    }
    SleepMs(10);
  }
  return false;
}

const Picture& HackTest::Reference(int animationAngle, int width, int height) {
  static std::map<std::string, Picture> pictures;
  std::string key = std::to_string(animationAngle) + "@" + std::to_string(width) + "x" +
                    std::to_string(height);
  auto found = pictures.find(key);
  if (found != pictures.end()) return found->second;
  std::string path = ::testing::TempDir() + "quorlin1-reference-" + std::to_string(getpid()) +
                     "-" + key + ".png";
  references_[key] = path;
  RunResult run = RunToEnd(QUORLIN_SNAPSHOT,
                           {"-angle", std::to_string(animationAngle), "-size",
                            std::to_string(width) + "x" + std::to_string(height), path});
  EXPECT_EQ(run.end.code, 0) << run.err;
  Picture& picture = pictures[key];
  EXPECT_TRUE(ReadPng(path, &picture)) << path;
  return picture;
}

Match HackTest::MatchCycle(const Picture& picture, int step) {
  Match best;
  for (int angle = 0; angle <= animation::kLastAngle; angle += step) {
    Difference d = Compare(picture, Reference(angle, picture.width, picture.height),
                           kScreenTolerance);
    if (best.animationAngle < 0 || d.pixels < best.difference.pixels) {
      best.animationAngle = angle;
      best.difference = d;
    }
  }
  return best;
}

Match HackTest::WaitForCycleFrame(Window w, int step, int width, int height) {
  Match last;
  double start = MonotonicMs();
  while (MonotonicMs() - start < kFigureDeadlineMs) {
    Picture picture;
    if (CaptureWindow(display_, w, &picture) && picture.width == width &&
        picture.height == height) {
      last = MatchCycle(picture, step);
      if (last.good()) return last;
    }
    SleepMs(10);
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
  double start = MonotonicMs();
  while (Exists(w)) {
    if (MonotonicMs() - start > kEndDeadlineMs) return false;
    SleepMs(2);
  }
  return true;
}

bool HackTest::WaitForRootChildren(const std::vector<Window>& expected) {
  double start = MonotonicMs();
  while (RootChildren(display_) != expected) {
    if (MonotonicMs() - start > kEndDeadlineMs) return false;
    SleepMs(2);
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
  double start = MonotonicMs();
  long lit = 0;
  while (lit == 0 && MonotonicMs() - start < deadlineMs) {
    Picture view;
    if (CaptureArea(display_, w, x, y, width, height, &view)) {
      lit = static_cast<long>(view.width) * view.height - CountDark(view, 0);
    }
    if (lit == 0) SleepMs(50);
  }
  return lit;
}

Window HackTest::WaitForNewWindow(const std::vector<Window>& before) {
  double start = MonotonicMs();
  while (MonotonicMs() - start < kFigureDeadlineMs) {
    for (Window w : RootChildren(display_)) {
      if (std::find(before.begin(), before.end(), w) == before.end()) return w;
    }
    SleepMs(10);
  }
  return 0;
}

}  // namespace x11test
