#include "x11/display.h"

#include "unix/fail.h"
#include "x11/hack.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace x11 {

namespace {

int xErrorCount = 0;
XErrorEvent lastXError = {};

int NoteXError(Display*, XErrorEvent* error) {
  ++xErrorCount;
  lastXError = *error;
  return 0;
}

int LostXServer(Display*) {
  unixfront::Fail(kProgram, "lost the connection to the X server");
  _exit(1);
}

// The screen as the name gives it (":0.2147483648"): Xlib reads it into an int, which wraps.
// Null where the name gives none in digits.
const char* ScreenAsWritten(const char* name) {
  const char* colon = std::strrchr(name, ':');
  if (colon == nullptr) return nullptr;
  const char* dot = std::strchr(colon, '.');
  if (dot == nullptr || dot[1] == '\0') return nullptr;
  for (const char* c = dot + 1; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return nullptr;
  }
  return dot + 1;
}

}  // namespace

Display* OpenHackDisplay(const char* name) {
  const char* shown = name != nullptr ? name : std::getenv("DISPLAY");
  if (shown == nullptr) shown = "";
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    unixfront::Fail(kProgram, "cannot open display \"%s\"", shown);
    return nullptr;
  }
  // Xlib takes the screen number of ":0.N" as given, whether or not the server has it, and
  // reads it into an int: ":0.4294967296" would be screen 0.
  int screen = DefaultScreen(display);
  const char* written = ScreenAsWritten(shown);
  bool wrapped = written != nullptr &&
                 std::strtoull(written, nullptr, 10) != static_cast<unsigned long long>(screen);
  if (screen < 0 || screen >= ScreenCount(display) || wrapped) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", screen);
    unixfront::Fail(kProgram, "display \"%s\" has no screen %s (it has %d)", shown,
                    written != nullptr ? written : number, ScreenCount(display));
    XCloseDisplay(display);
    return nullptr;
  }
  XSetErrorHandler(NoteXError);
  XSetIOErrorHandler(LostXServer);
  return display;
}

int XErrorCount() { return xErrorCount; }

int FailDrawingInto(Display* display, Window window) {
  char error[128] = "";
  XGetErrorText(display, lastXError.error_code, error, sizeof error);
  char code[16];
  std::snprintf(code, sizeof code, "%d", lastXError.request_code);
  char request[128] = "";
  XGetErrorDatabaseText(display, "XRequest", code, code, request, sizeof request);
  return unixfront::Fail(kProgram, "cannot draw into window 0x%lx: the X server answers %s in %s",
                         window, error, request);
}

bool WindowExists(Display* display, Window window, XWindowAttributes* attributes) {
  XSync(display, False);
  return XGetWindowAttributes(display, window, attributes) != 0;
}

}  // namespace x11
