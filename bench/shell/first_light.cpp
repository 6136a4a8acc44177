// How long a program takes from its start to its first picture on the screen, read back from
// the X server: waits until the area is black, starts the command, reads the area of the root
// window until it shows the picture (lit: that share of its pixels brighter than black; white:
// that share white), prints the milliseconds, then ends the program by SIGTERM. The same
// measure for every program and every state of Wine (scripts/bench-shell.sh startup).
// Usage: first_light lit|white WxH+X+Y SHARE COMMAND [ARGS...]
#include "bench/clock.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kDeadlineSeconds = 60;

int Refuse(const char* why) {
  std::fprintf(stderr, "first_light: %s\n", why);
  return 2;
}

struct Area {
  int x, y;
  unsigned width, height;
};

// The share of the area's pixels that are lit (any channel above 8 of 255) or white.
double Share(Display* display, const Area& area, bool white) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, area.width,
                            area.height, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  const unsigned long rgb = image->red_mask | image->green_mask | image->blue_mask;
  long counted = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y) & rgb;
      if (white) {
        counted += pixel == rgb;
      } else {
        counted += (pixel & 0xf0f0f0) != 0 || (pixel & 0x0f0f0f) > 0x080808;
      }
    }
  }
  double share = static_cast<double>(counted) / (static_cast<double>(image->width) * image->height);
  XDestroyImage(image);
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  Area area = {};
  int flags = argc >= 5 ? XParseGeometry(argv[2], &area.x, &area.y, &area.width, &area.height) : 0;
  bool white = argc >= 5 && std::strcmp(argv[1], "white") == 0;
  if (argc < 5 || (!white && std::strcmp(argv[1], "lit") != 0) ||
      (flags & (WidthValue | HeightValue)) != (WidthValue | HeightValue)) {
    return Refuse("usage: first_light lit|white WxH+X+Y SHARE COMMAND [ARGS...]");
  }
  double wanted = std::atof(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Refuse("cannot open the display");

  // The previous program's window may still be going.
  double waited = SecondsNow();
  while (Share(display, area, false) > 0.001) {
    if (SecondsNow() - waited > 10) return Refuse("the area is not black before the start");
    usleep(20000);
  }
  double start = SecondsNow();
  pid_t program = fork();
  if (program == 0) {
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  if (program < 0) return Refuse("cannot start the program");
  double shown = -1;
  while (SecondsNow() - start < kDeadlineSeconds) {
    if (Share(display, area, white) >= wanted) {
      shown = SecondsNow() - start;
      break;
    }
    if (waitpid(program, nullptr, WNOHANG) == program) return Refuse("the program ended");
  }
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  XCloseDisplay(display);
  if (shown < 0) return Refuse("nothing showed within the deadline");
  std::printf("%.1f\n", shown * 1000);
  return 0;
}
