#include "wayland/stop.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace wayland {

namespace {

// An idle daemon stops its saver with SIGTERM and expects it gone at once. The client may
// be inside a Wayland or EGL call that waits for the compositor, so the handler does not
// return to it: _exit is async-signal-safe, and the compositor frees the surfaces and
// buffers of a connection that closes.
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

}  // namespace wayland
