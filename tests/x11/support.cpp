/*
 * Runs programs with their output sent to temporary files, and reads pictures from PNG files and X
 * windows to compare them. A started program is followed by its pid: it is waited for up to a
 * deadline and, if still running then, killed and collected; RunToEnd goes through that whole
 * sequence and removes the output files. Both picture readers fill the same layout, three bytes a
 * pixel in rows without padding, which the counting and comparing functions rely on. The X
 * functions work on the caller's connection and sync it first, so that requests already made have
 * taken effect.
 */
#include "tests/x11/support.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace x11test {

namespace {

// Only makes up a name, such as /tmp/quorlin1-x11-test-812-1-out; the pid and the serial number
// keep names apart between processes and calls.
std::string TempPath(const char* what) {
  static int serial = 0;
  const char* dir = std::getenv("TMPDIR");
  std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  return base + "/quorlin1-x11-test-" + std::to_string(getpid()) + "-" +
         std::to_string(++serial) + "-" + what;
}

bool Dropped(const std::string& entry, const std::vector<std::string>& dropEnv) {
  for (const std::string& name : dropEnv) {
    // The '=' is part of the comparison, so dropping DISPLAY leaves a variable such as
    // DISPLAY_NUMBER alone.
    if (entry.compare(0, name.size() + 1, name + "=") == 0) return true;
  }
  return false;
}

// Xlib's default handler would end the whole test process on an error.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

double MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void SleepMs(double ms) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ms / 1000);
  // What the whole seconds leave over, in nanoseconds: 1500 ms gives 1 s and 500000000 ns.
  ts.tv_nsec = static_cast<long>((ms - ts.tv_sec * 1000.0) * 1e6);
  nanosleep(&ts, nullptr);
}

Spawned Spawn(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv, const std::vector<std::string>& dropEnv) {
  Spawned spawned;
  spawned.stdoutPath = TempPath("out");
  spawned.stderrPath = TempPath("err");

  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (!Dropped(entry, dropEnv)) envStrings.push_back(entry);
  }
  // Additions replace nothing: to change an inherited variable its name must be in `dropEnv` too,
  // or the program receives both entries.
  for (const std::string& entry : extraEnv) envStrings.push_back(entry);
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, because a growing vector moves its strings.
  // The arguments below follow the same order.
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings;
  argStrings.push_back(program);
  for (const std::string& a : args) argStrings.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, spawned.stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, spawned.stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so `program` must be a path. When it fails, `pid` keeps its
  // initial value.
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
    // Polls without blocking, at least once even for a deadline of 0. Success also collects the
    // process, after which its pid may be reused and must not be passed to Reap.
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

void Reap(pid_t pid) {
  // To kill and waitpid, 0 and negative numbers mean groups of processes.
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
  // `end.ended` stays false after the kill, which is how a caller recognises a timeout.
  if (!result.end.ended) Reap(spawned.pid);
  result.out = ReadFile(spawned.stdoutPath);
  result.err = ReadFile(spawned.stderrPath);
  std::remove(spawned.stdoutPath.c_str());
  std::remove(spawned.stderrPath.c_str());
  return result;
}

bool ReadPng(const std::string& path, Picture* picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set before the size is computed, as PNG_IMAGE_SIZE depends on it; libpng converts other pixel
  // formats to this one.
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  bool ok = png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool CaptureWindow(Display* display, Window window, Picture* picture) {
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
  XWindowAttributes attributes;
  XImage* image = nullptr;
  if (XGetWindowAttributes(display, window, &attributes) != 0 &&
      attributes.map_state == IsViewable) {
    image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                      ZPixmap);
  }
  // Brings in any errors of the requests above while they are still ignored; the window may vanish
  // between the two calls.
  XSync(display, False);
  XSetErrorHandler(previous);
  if (image == nullptr) return false;
  picture->width = image->width;
  picture->height = image->height;
  picture->rgb.assign(static_cast<size_t>(image->width) * image->height * 3, 0);
  // TrueColor 24-bit: 8 bits a channel under the image's masks.
  auto shiftOf = [](unsigned long mask) {
    // Counts the zero bits below the mask: 0xff0000 gives 16. A mask of 0 gives 0 rather than
    // looping forever.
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
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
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
    // One more than the picture has pixels, so a wrong size counts as worse than any difference in
    // content: 4x2 gives 9.
    difference.pixels = static_cast<long>(a.width) * a.height + 1;
    return difference;
  }
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(static_cast<int>(a.rgb[i + c]) - static_cast<int>(b.rgb[i + c]));
      if (d > worst) worst = d;
    }
    // `largest` ignores the tolerance: a pixel off by 5 at tolerance 5 raises it but is not
    // counted.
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
    // XQueryTree lists windows from bottom to top, so restacking alone changes the result.
    windows.assign(children, children + count);
    if (children != nullptr) XFree(children);
  }
  return windows;
}

}  // namespace x11test
