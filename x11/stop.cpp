#include "x11/stop.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace x11 {

namespace {

// XScreenSaver stops a hack with SIGTERM and expects it gone at once. The hack may be inside
// an X call that waits for a grabbed or stopped server, so the handler does not return to
// it: _exit is async-signal-safe, and the server frees the window, the pixmap and the
// context of a connection that closes.
void EndAtOnce(int) { _exit(0); }

}  // namespace

void InstallStopHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = EndAtOnce;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace x11
