#include "x11/display.h"

#include "unix/fail.h"
#include "x11/hack.h"

#include <unistd.h>

#include <cstdlib>

namespace x11 {

namespace {

int xErrorCount = 0;

int NoteXError(Display*, XErrorEvent*) {
  ++xErrorCount;
  return 0;
}

int LostXServer(Display*) {
  Fail(kHackProgram, "lost the connection to the X server");
  _exit(1);
}

}  // namespace

Display* OpenHackDisplay(const char* name) {
  const char* shown = name != nullptr ? name : std::getenv("DISPLAY");
  if (shown == nullptr) shown = "";
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    Fail(kHackProgram, "cannot open display \"%s\"", shown);
    return nullptr;
  }
  // Xlib takes the screen number of ":0.N" as given, whether or not the server has it.
  if (DefaultScreen(display) < 0 || DefaultScreen(display) >= ScreenCount(display)) {
    Fail(kHackProgram, "display \"%s\" has no screen %d (it has %d)", shown,
         DefaultScreen(display), ScreenCount(display));
    XCloseDisplay(display);
    return nullptr;
  }
  XSetErrorHandler(NoteXError);
  XSetIOErrorHandler(LostXServer);
  return display;
}

int XErrorCount() { return xErrorCount; }

int WindowExists(Display* display, Window window, XWindowAttributes* attributes) {
  XSync(display, False);
  return XGetWindowAttributes(display, window, attributes) != 0;
}

}  // namespace x11
