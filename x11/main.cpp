// quorlin1 on X11: the figure as an XScreenSaver hack. It draws into the window XScreenSaver
// names (-window-id, $XSCREENSAVER_WINDOW), into the root window (-root) or into a window of
// its own, with one GLX context for the life of the window. It ends with code 0 when the
// window is destroyed (and, in its own window, on a key or a button), with code 1 when it
// cannot draw, and by the signal on SIGTERM or SIGINT.
#include "unix/fail.h"
#include "unix/mesa_threads.h"
#include "unix/version.h"
#include "x11/display.h"
#include "x11/gl_target.h"
#include "x11/hack.h"
#include "x11/hack_options.h"
#include "x11/loop.h"
#include "x11/window.h"

#include <X11/Xlib.h>
#include <signal.h>

int main(int argc, char** argv) {
  // SIGTERM and SIGINT take their default action, as they end XScreenSaver's own hacks: at
  // once, even inside an X call that waits for a grabbed or stopped server, and the parent
  // sees the signal. The server frees what a closed connection held. Set, not assumed: a
  // shell starts a background job with SIGINT ignored.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);

  x11::HackOptions options = {};
  char error[256];
  if (x11::ParseHackOptions(argc, argv, &options, error, sizeof error) != 0) {
    return unixfront::Fail(x11::kProgram, "%s", error);
  }
  if (options.help) {
    x11::PrintHackOptions();
    return 0;
  }
  if (options.version) {
    unixfront::PrintVersion(x11::kProgram);
    return 0;
  }

  x11::Hack hack = {};
  hack.display = x11::OpenHackDisplay(options.display);
  if (hack.display == nullptr) return 1;
  // XScreenSaver starts a hack per screen, with that screen as the display's default.
  int screen = DefaultScreen(hack.display);
  unixfront::ChooseRasteriserThreads(DisplayWidth(hack.display, screen),
                                     DisplayHeight(hack.display, screen));

  int status = x11::ChooseWindow(&hack, options) ? x11::RunHack(&hack, options) : 1;
  x11::EndGl(&hack);
  x11::EndWindow(&hack);
  XSync(hack.display, False);
  XCloseDisplay(hack.display);
  return status;
}
