// The least a GLX program does to show the figure: one context on the window's own visual,
// made current on the window, the scene drawn and swapped every 50 ms. The floor the hack is
// measured against (scripts/bench-unix.sh); it ends by SIGTERM.
// Usage: bare_glx -window-id ID
#include "render/animation.h"
#include "render/scene.h"
#include "unix/mesa_threads.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Refuse(const char* why) {
  std::fprintf(stderr, "bare_glx: %s\n", why);
  return 1;
}

void AddMilliseconds(timespec* at, long milliseconds) {
  at->tv_nsec += milliseconds * 1000000L;
  while (at->tv_nsec >= 1000000000L) {
    at->tv_nsec -= 1000000000L;
    ++at->tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "-window-id") != 0) {
    return Refuse("usage: bare_glx -window-id ID");
  }
  Window window = std::strtoul(argv[2], nullptr, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Refuse("cannot open the display");
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return Refuse("no such window");
  // The same Mesa settings as the hack's.
  unixfront::ChooseRasteriserThreads(DisplayWidth(display, DefaultScreen(display)),
                                     DisplayHeight(display, DefaultScreen(display)));

  XVisualInfo wanted = {};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int count = 0;
  XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (visual == nullptr) return Refuse("the window's visual is unknown");
  int doubled = 0;
  glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubled);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  if (context == nullptr || !glXMakeCurrent(display, window, context)) {
    return Refuse("cannot draw on the window's visual with OpenGL");
  }
  glViewport(0, 0, attributes.width, attributes.height);

  float angle = 0;
  timespec due;
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (;;) {
    DrawScene(angle);
    if (doubled) {
      glXSwapBuffers(display, window);
    } else {
      glFinish();
    }
    angle = animation::AdvanceAngle(angle, animation::kDefaultStep);
    AddMilliseconds(&due, animation::kFrameIntervalMs);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
  }
}
