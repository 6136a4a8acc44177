#include "x11/window.h"

#include "unix/fail.h"
#include "x11/display.h"
#include "x11/gl_target.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace x11 {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// A window someone else made: GL draws into a pixmap of its depth, copied into it per frame.
int UseForeignWindow(Hack* hack, Window window, const char* name) {
  XWindowAttributes attributes;
  if (!WindowExists(hack->display, window, &attributes)) {
    return Fail(kHackProgram, "no window %s on this display", name);
  }
  hack->visual =
      ChooseGlVisual(hack->display, XScreenNumberOfScreen(attributes.screen), attributes.depth);
  if (hack->visual == nullptr) {
    return Fail(kHackProgram, "no RGBA OpenGL visual for the depth of window %s", name);
  }
  if (StartGl(hack) != 0) return 1;
  hack->window = window;
  hack->ownWindow = 0;
  hack->width = attributes.width;
  hack->height = attributes.height;
  // Resizes and the window's end reach us as ConfigureNotify and DestroyNotify.
  XSelectInput(hack->display, window, StructureNotifyMask | ExposureMask);
  return 0;
}

int CreateOwnWindow(Hack* hack, const char* geometry) {
  Display* display = hack->display;
  int screen = DefaultScreen(display);
  hack->visual = ChooseGlVisual(display, screen, DefaultDepth(display, screen));
  if (hack->visual == nullptr) {
    return Fail(kHackProgram, "no RGBA OpenGL visual with a depth buffer");
  }
  // GL's limit decides the largest window, so GL starts first.
  if (StartGl(hack) != 0) return 1;

  int x = 0;
  int y = 0;
  unsigned width = kDefaultWidth;
  unsigned height = kDefaultHeight;
  int flags = 0;
  if (geometry != nullptr) {
    flags = XParseGeometry(geometry, &x, &y, &width, &height);
    if (flags == 0 || width == 0 || height == 0) {
      return Fail(kHackProgram, "-geometry must look like WxH+X+Y, not \"%s\"", geometry);
    }
    unsigned largest = static_cast<unsigned>(hack->largestSide);
    if (width > largest || height > largest) {
      return Fail(kHackProgram, "-geometry %ux%u is larger than OpenGL draws here (%ux%u at most)",
                  width, height, largest, largest);
    }
    if (flags & XNegative) x += DisplayWidth(display, screen) - static_cast<int>(width);
    if (flags & YNegative) y += DisplayHeight(display, screen) - static_cast<int>(height);
  }

  Window root = RootWindow(display, screen);
  hack->colormap = XCreateColormap(display, root, hack->visual->visual, AllocNone);
  XSetWindowAttributes set;
  set.colormap = hack->colormap;
  set.background_pixel = BlackPixel(display, screen);
  set.border_pixel = 0;
  set.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask | ExposureMask;
  hack->window = XCreateWindow(display, root, x, y, width, height, 0, hack->visual->depth,
                               InputOutput, hack->visual->visual,
                               CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &set);
  hack->ownWindow = 1;
  hack->width = static_cast<int>(width);
  hack->height = static_cast<int>(height);

  XSizeHints hints;
  std::memset(&hints, 0, sizeof hints);
  hints.flags = ((flags & (XValue | YValue)) ? USPosition : PPosition) |
                ((flags & (WidthValue | HeightValue)) ? USSize : PSize);
  hints.x = x;
  hints.y = y;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display, hack->window, &hints);
  XStoreName(display, hack->window, kHackProgram);
  char resName[] = "quorlin1";
  char resClass[] = "Quorlin1";
  XClassHint classHint = {resName, resClass};
  XSetClassHint(display, hack->window, &classHint);
  hack->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, hack->window, &hack->deleteWindow, 1);
  XMapRaised(display, hack->window);
  return 0;
}

}  // namespace

int ChooseWindow(Hack* hack, const HackOptions& options) {
  unsigned long id = 0;
  if (options.windowId != nullptr) {
    if (ParseWindowId(options.windowId, &id) != 0) {
      return Fail(kHackProgram, "-window-id must be a window id (decimal or 0x hex), not \"%s\"",
                  options.windowId);
    }
    return UseForeignWindow(hack, id, options.windowId);
  }
  // XScreenSaver runs "quorlin1 -root" and names its own window in the environment.
  const char* envWindow = std::getenv("XSCREENSAVER_WINDOW");
  if (envWindow != nullptr && *envWindow != '\0') {
    if (ParseWindowId(envWindow, &id) != 0) {
      return Fail(kHackProgram,
                  "XSCREENSAVER_WINDOW must be a window id (decimal or 0x hex), not \"%s\"",
                  envWindow);
    }
    return UseForeignWindow(hack, id, envWindow);
  }
  if (options.root) {
    return UseForeignWindow(hack, DefaultRootWindow(hack->display), "root");
  }
  return CreateOwnWindow(hack, options.geometry);
}

void EndWindow(Hack* hack) {
  if (hack->ownWindow && hack->window != 0) XDestroyWindow(hack->display, hack->window);
  if (hack->colormap != 0) XFreeColormap(hack->display, hack->colormap);
  if (hack->visual != nullptr) XFree(hack->visual);
  hack->window = 0;
  hack->colormap = 0;
  hack->visual = nullptr;
}

}  // namespace x11
