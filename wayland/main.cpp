// quorlin1-wayland: the figure as a Wayland screen saver, for an idle daemon to start
// (swayidle -w timeout 300 'quorlin1-wayland -background'). It covers every output above all
// windows (a layer-shell overlay, or a full-screen window where the compositor has no
// layer-shell), and ends with code 0 on the first input and when the compositor goes away, and
// by the signal on SIGTERM or SIGINT.
#include "unix/fail.h"
#include "unix/mesa_threads.h"
#include "unix/version.h"
#include "wayland/background.h"
#include "wayland/client.h"
#include "wayland/client_options.h"
#include "wayland/connection_end.h"
#include "wayland/gl_target.h"
#include "wayland/globals.h"
#include "wayland/loop.h"
#include "wayland/stop.h"

#include <cstdlib>
#include <cstring>

namespace {

// In static storage: the callbacks hold pointers into it for the client's whole life.
wayland::Client gClient = {};

}  // namespace

int main(int argc, char** argv) {
  unixfront::FailWhenMemoryRunsOut(wayland::kProgram);
  wayland::InstallStopHandlers();

  wayland::ClientOptions options;
  char error[256];
  if (wayland::ParseClientOptions(argc, argv, &options, error, sizeof error) != 0) {
    return unixfront::Fail(wayland::kProgram, "%s", error);
  }
  if (options.help) {
    wayland::PrintClientOptions();
    return 0;
  }
  if (options.version) {
    unixfront::PrintVersion(wayland::kProgram);
    return 0;
  }

  if (options.background && !wayland::GoToBackground()) return 1;
  unixfront::ChooseOneRasteriserThread();

  wayland::KeepLibraryMessages();
  wayland::Client* client = &gClient;
  client->display = wl_display_connect(nullptr);
  if (client->display == nullptr) {
    // libwayland takes an inherited socket before any name, as the idle daemon may hand one.
    const char* socket = std::getenv("WAYLAND_SOCKET");
    if (socket != nullptr) {
      return unixfront::Fail(wayland::kProgram,
                             "cannot connect through the inherited socket "
                             "WAYLAND_SOCKET=\"%s\"%s%s",
                             socket, *wayland::LibraryReason() ? ": " : "",
                             wayland::LibraryReason());
    }
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return unixfront::Fail(wayland::kProgram, "cannot connect to the Wayland display \"%s\"%s%s",
                           name != nullptr ? name : "wayland-0",
                           *wayland::LibraryReason() ? ": " : "", wayland::LibraryReason());
  }
  int status = 1;
  if (wayland::BindGlobals(client) && wayland::StartGl(client)) {
    client->covering = true;
    status = wayland::RunClient(client, options);
  }
  wayland::ReleaseGlobals(client);
  wayland::EndGl(client);
  wl_display_disconnect(client->display);
  return status;
}
