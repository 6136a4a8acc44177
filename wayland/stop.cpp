#include "wayland/stop.h"

#include <signal.h>

namespace wayland {

void InstallStopHandlers() {
  // SIGTERM and SIGINT take their default action, as they end the X11 hack and XScreenSaver's
  // own hacks: at once, whatever Wayland or EGL call waits for the compositor, and the parent
  // (the idle daemon) sees the signal. Set, not inherited: a shell that started the client in
  // the background may have left them ignored. The compositor frees the surfaces and buffers
  // of a connection that closes.
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
}

}  // namespace wayland
