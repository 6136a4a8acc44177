#include "wayland/loop.h"

#include "unix/fail.h"
#include "unix/frame_clock.h"
#include "wayland/background.h"
#include "wayland/connection_end.h"
#include "wayland/gl_target.h"
#include "wayland/globals.h"

#include <errno.h>
#include <poll.h>
#include <time.h>

namespace wayland {

namespace {

// No deadline: the wait lasts until the compositor sends something.
constexpr long long kForever = -1;

// The connection ended. A compositor that goes away (its end of the socket closes) is a
// normal end; a protocol error is the client's fault and a failure.
int ConnectionEnd(Client* client) {
  char protocolError[640];
  if (DescribeProtocolError(client->display, protocolError, sizeof protocolError)) {
    return unixfront::Fail(kProgram, "the compositor ended the connection: %s", protocolError);
  }
  return 0;
}

// Reads what the compositor sent, waiting at most until `untilNs` (kForever: for as long as
// it takes). false when the connection has ended.
bool ReadEvents(Client* client, long long untilNs) {
  wl_display* display = client->display;
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  // A full socket (EAGAIN) is sent on after the wait; any other failure is a lost connection.
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  timespec timeout = {};
  timespec* limit = nullptr;
  if (untilNs != kForever || client->endAsked) {
    if (!client->endAsked) timeout = unixfront::TimeoutUntil(untilNs, unixfront::NowNs());
    limit = &timeout;
  }
  pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
  int ready = ppoll(&connection, 1, limit, nullptr);
  if (ready > 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

// A surface the next frame may be drawn on: configured, and its last picture shown.
bool Ready(const Output& output) {
  return output.eglSurface != EGL_NO_SURFACE && output.frame == nullptr;
}

bool AnyReady(const Client* client) {
  for (const Output* output = client->outputs; output != nullptr; output = output->next) {
    if (Ready(*output)) return true;
  }
  return false;
}

int Serve(Client* client, unixfront::FrameClock* clock, bool fps) {
  for (;;) {
    // Nothing to wake for while no surface may be drawn: the compositor's frame callback or
    // configure is what comes next.
    long long until = AnyReady(client) ? clock->nextFrameNs : kForever;
    if (!ReadEvents(client, until)) return ConnectionEnd(client);
    if (client->endAsked) return 0;
    long long now = unixfront::NowNs();
    bool due = unixfront::FrameDue(*clock, now) && AnyReady(client);
    // Time goes on while no output shows the figure (off, hidden).
    if (due) unixfront::PassOverMissedFrames(clock, now);
    for (Output* output = client->outputs; output != nullptr; output = output->next) {
      // A surface just configured shows the present frame at once, not at the next one.
      bool fresh = output->stale && output->eglSurface != EGL_NO_SURFACE;
      bool draw = (due && Ready(*output)) || fresh;
      if (!draw) continue;
      output->stale = false;
      if (!DrawOn(client, output, due ? clock->animationAngle : clock->shownAngle,
                  fps ? clock->fpsText : nullptr)) {
        if (wl_display_get_error(client->display) != 0) return ConnectionEnd(client);
        return 1;
      }
      ReportFirstFrame(client->display);
    }
    if (due) unixfront::EndFrame(clock, now);
  }
}

}  // namespace

int RunClient(Client* client, const ClientOptions& options) {
  unixfront::FrameClock clock = unixfront::StartFrameClock(options, unixfront::NowNs());
  return Serve(client, &clock, options.fps);
}

}  // namespace wayland
