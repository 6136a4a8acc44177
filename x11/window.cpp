/*
 * Picks the X window that the hack draws into and gets GL running on a visual that suits it.
 * ChooseWindow either adopts a window that already exists or creates one, and both ways fill the
 * same Hack fields: visual, window, ownWindow, width, height and `direct`, which tells whether GL
 * draws straight into the window or by way of a pixmap. In both, the visual is chosen first and GL
 * started on it before hack->window is set. A failure returns false with whatever was made so far
 * still recorded in Hack, and EndWindow releases it from there.
 */
#include "x11/window.h"

#include "unix/fail.h"
#include "x11/display.h"
#include "x11/gl_target.h"

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace x11 {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Names a visual class for the refusal message in UseForeignWindow.
const char* ClassName(int visualClass) {
  switch (visualClass) {
    case StaticGray:
      return "StaticGray";
    case GrayScale:
      return "GrayScale";
    case StaticColor:
      return "StaticColor";
    case PseudoColor:
      return "PseudoColor";
    case TrueColor:
      return "TrueColor";
    case DirectColor:
      return "DirectColor";
    default:
      return "unknown";
  }
}

// A window someone else made: GL draws straight into it where its visual is one of GL's, and
// otherwise (XScreenSaver's is depth 32, ARGB, where no GL visual is set up for it) into a
// pixmap laid out as its visual, copied into it per frame.
bool UseForeignWindow(Hack* hack, Window window, const char* name) {
  XWindowAttributes attributes;
  if (!WindowExists(hack->display, window, &attributes)) {
    unixfront::Fail(kProgram, "no window %s on this display", name);
    return false;
  }
  if (attributes.c_class == InputOnly) {
    unixfront::Fail(kProgram, "window %s is InputOnly: nothing can be drawn in it", name);
    return false;
  }
  // This is the class of the visual, unlike attributes.c_class above, which tells InputOutput from
  // InputOnly.
  if (attributes.visual->c_class != TrueColor) {
    unixfront::Fail(kProgram,
                    "window %s has a %s visual of depth %d; OpenGL draws here on TrueColor only",
                    name, ClassName(attributes.visual->c_class), attributes.depth);
    return false;
  }
  hack->visual = WindowGlVisual(hack->display, attributes.visual);
  hack->direct = hack->visual != nullptr;
  if (!hack->direct) {
    // The window may lie on a screen other than the display's default, so the screen number comes
    // from its attributes.
    hack->visual = ChooseGlVisual(hack->display, XScreenNumberOfScreen(attributes.screen),
                                  attributes.visual, attributes.depth);
  }
  if (hack->visual == nullptr) {
    unixfront::Fail(kProgram, "no OpenGL visual draws like window %s (TrueColor, depth %d)", name,
                    attributes.depth);
    return false;
  }
  if (!StartGl(hack)) return false;
  hack->window = window;
  // Keeps EndWindow from destroying a window that belongs to another client.
  hack->ownWindow = false;
  hack->width = attributes.width;
  hack->height = attributes.height;
  // Resizes and the window's end reach us as ConfigureNotify and DestroyNotify.
  XSelectInput(hack->display, window, StructureNotifyMask | ExposureMask);
  return true;
}

// XParseGeometry reads a size into an int, which wraps beyond 2^31 ("4294967297x1" comes back
// as 1x1): the width and height as written, a value beyond `limit` as limit + 1.
unsigned long ReadSide(const char** at, unsigned long limit) {
  unsigned long value = 0;
  for (; **at >= '0' && **at <= '9'; ++*at) {
    value = value * 10 + static_cast<unsigned long>(**at - '0');
    // Once too large, the value stays at limit + 1 however many digits follow, so it cannot
    // overflow. With a limit of 16384, "4294967297" reaches 42949 at its fifth digit, becomes
    // 16385, and each later digit brings it back to 16385.
    if (value > limit) value = limit + 1;
  }
  return value;
}

// Reads just the size part, in the order XParseGeometry does. A side that is not written keeps the
// caller's value: "x300" sets the height alone, and "+5+5" sets neither.
void SizeAsWritten(const char* geometry, unsigned long limit, unsigned long* width,
                   unsigned long* height) {
  const char* at = geometry;
  // XParseGeometry accepts a leading '=', so it has to be skipped here too, or the size after it
  // would go unchecked.
  if (*at == '=') ++at;
  if (*at >= '0' && *at <= '9') *width = ReadSide(&at, limit);
  if (*at == 'x' || *at == 'X') {
    ++at;
    if (*at >= '0' && *at <= '9') *height = ReadSide(&at, limit);
  }
}

bool CreateOwnWindow(Hack* hack, const char* geometry) {
  Display* display = hack->display;
  int screen = DefaultScreen(display);
  hack->visual = ChooseGlVisual(display, screen, nullptr, DefaultDepth(display, screen));
  if (hack->visual == nullptr) {
    unixfront::Fail(kProgram, "no RGBA OpenGL visual with a depth buffer");
    return false;
  }
  // GL's limit decides the largest window, so GL starts first.
  if (!StartGl(hack)) return false;

  int x = 0;
  int y = 0;
  unsigned width = kDefaultWidth;
  unsigned height = kDefaultHeight;
  int flags = 0;
  if (geometry != nullptr) {
    // Parts missing from the text leave their variables alone, so "+5+5" keeps the default size.
    // The returned flags tell which parts were given; 0 means that none were.
    flags = XParseGeometry(geometry, &x, &y, &width, &height);
    if (flags == 0 || width == 0 || height == 0) {
      unixfront::Fail(kProgram, "-geometry must look like WxH+X+Y, not \"%s\"", geometry);
      return false;
    }
    unsigned long largest = static_cast<unsigned long>(hack->largestSide);
    unsigned long writtenWidth = width;
    unsigned long writtenHeight = height;
    SizeAsWritten(geometry, largest, &writtenWidth, &writtenHeight);
    if (writtenWidth > largest || writtenHeight > largest) {
      unixfront::Fail(kProgram, "-geometry %s is larger than OpenGL draws here (%lux%lu at most)",
                      geometry, largest, largest);
      return false;
    }
    // A negative x counts from the right edge of the screen: on a display 1920 wide,
    // "640x480-10+0" gives x = -10 + 1920 - 640 = 1270. The cast is safe only after the check
    // against `largest`.
    if (flags & XNegative) x += DisplayWidth(display, screen) - static_cast<int>(width);
    if (flags & YNegative) y += DisplayHeight(display, screen) - static_cast<int>(height);
  }

  Window root = RootWindow(display, screen);
  hack->colormap = XCreateColormap(display, root, hack->visual->visual, AllocNone);
  XSetWindowAttributes set = {};
  // The visual may differ from the root's, and then a colormap or border inherited from the parent
  // would make XCreateWindow fail with BadMatch. Both are therefore set explicitly, even though
  // the border is 0 wide.
  set.colormap = hack->colormap;
  set.background_pixel = BlackPixel(display, screen);
  set.border_pixel = 0;
  set.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask | ExposureMask;
  hack->window = XCreateWindow(display, root, x, y, width, height, 0, hack->visual->depth,
                               InputOutput, hack->visual->visual,
                               CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &set);
  hack->ownWindow = true;
  // Made on GL's visual: GL draws straight into it unless that has alpha bits.
  XVisualInfo* own = WindowGlVisual(display, hack->visual->visual);
  hack->direct = own != nullptr;
  // Only whether a visual was found matters here; hack->visual remains the one GL was started on.
  if (own != nullptr) XFree(own);
  hack->width = static_cast<int>(width);
  hack->height = static_cast<int>(height);

  XSizeHints hints = {};
  // Window managers tend to honour a position or size marked as the user's (US) more than one
  // marked as the program's (P). "800x600" yields USSize with PPosition.
  hints.flags = ((flags & (XValue | YValue)) ? USPosition : PPosition) |
                ((flags & (WidthValue | HeightValue)) ? USSize : PSize);
  hints.x = x;
  hints.y = y;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display, hack->window, &hints);
  XStoreName(display, hack->window, kProgram);
  // XClassHint takes non-const char pointers, hence local arrays instead of string literals.
  char resName[] = "quorlin1";
  char resClass[] = "Quorlin1";
  XClassHint classHint = {resName, resClass};
  XSetClassHint(display, hack->window, &classHint);
  hack->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // With this protocol set, closing the window arrives as a ClientMessage; without it the window
  // manager may simply cut the connection.
  XSetWMProtocols(display, hack->window, &hack->deleteWindow, 1);
  // Mapped last, so that the window manager finds the hints, name, class and protocols already in
  // place.
  XMapRaised(display, hack->window);
  return true;
}

}  // namespace

// The first source present wins: -window-id, then XSCREENSAVER_WINDOW, then -root, then a new
// window. The environment variable counts even without -root, and -geometry matters only for a new
// window.
bool ChooseWindow(Hack* hack, const HackOptions& options) {
  if (!glXQueryExtension(hack->display, nullptr, nullptr)) {
    unixfront::Fail(kProgram, "the X server has no GLX: OpenGL cannot draw on it");
    return false;
  }
  unsigned long id = 0;
  if (options.windowId != nullptr) {
    if (!ParseWindowId(options.windowId, &id)) {
      unixfront::Fail(kProgram, "-window-id must be a window id (decimal or 0x hex), not \"%s\"",
                      options.windowId);
      return false;
    }
    return UseForeignWindow(hack, id, options.windowId);
  }
  // XScreenSaver runs "quorlin1 -root" and names its own window in the environment.
  const char* envWindow = std::getenv("XSCREENSAVER_WINDOW");
  // A variable that is set but empty counts as unset.
  if (envWindow != nullptr && *envWindow != '\0') {
    if (!ParseWindowId(envWindow, &id)) {
      unixfront::Fail(kProgram,
                      "XSCREENSAVER_WINDOW must be a window id (decimal or 0x hex), not \"%s\"",
                      envWindow);
      return false;
    }
    return UseForeignWindow(hack, id, envWindow);
  }
  if (options.root) {
    return UseForeignWindow(hack, DefaultRootWindow(hack->display), "root");
  }
  return CreateOwnWindow(hack, options.geometry);
}

// Each resource is tested before release and its field cleared afterwards, so this works after a
// ChooseWindow that failed halfway, and a second call does nothing. It relies on the fields being
// zero or null until they are filled. The window goes before the colormap it uses.
void EndWindow(Hack* hack) {
  if (hack->ownWindow && hack->window != 0) XDestroyWindow(hack->display, hack->window);
  if (hack->colormap != 0) XFreeColormap(hack->display, hack->colormap);
  if (hack->visual != nullptr) XFree(hack->visual);
  hack->window = 0;
  hack->colormap = 0;
  hack->visual = nullptr;
}

}  // namespace x11
