#include "wayland/loop.h"

#include "render/animation.h"
#include "unix/fail.h"
#include "unix/frame_rate.h"
#include "unix/pacing.h"
#include "wayland/gl_target.h"

#include <errno.h>
#include <poll.h>
#include <time.h>

namespace wayland {

namespace {

// The connection ended. A compositor that goes away (its end of the socket closes) is a
// normal end; a protocol error is the client's fault and a failure.
int ConnectionEnd(Client* client) {
  int error = wl_display_get_error(client->display);
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    uint32_t code = wl_display_get_protocol_error(client->display, &interface, &id);
    return unixfront::Fail(kProgram, "the compositor refused a request: error %u on %s", code,
                           interface != nullptr ? interface->name : "an object");
  }
  return 0;
}

// Reads what the compositor sent, waiting at most until `untilNs`. false when the
// connection has ended.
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
  long long wait = untilNs - unixfront::NowNs();
  if (wait < 0 || client->inputSeen) wait = 0;
  timespec timeout = {static_cast<time_t>(wait / unixfront::kSecondNs),
                      static_cast<long>(wait % unixfront::kSecondNs)};
  pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
  int ready = ppoll(&connection, 1, &timeout, nullptr);
  if (ready > 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

}  // namespace

int RunClient(Client* client, const ClientOptions& options) {
  float animationAngle = static_cast<float>(options.firstAnimationAngle);
  float shownAngle = animationAngle;  // the frame the covered outputs show
  unixfront::Pacing pacing = unixfront::StartPacing(options.delay);
  unixfront::FrameRate rate = unixfront::StartFrameRate();
  for (;;) {
    if (!ReadEvents(client, pacing.nextFrameNs)) return ConnectionEnd(client);
    if (client->inputSeen) return 0;
    long long now = unixfront::NowNs();
    bool due = unixfront::FrameDue(pacing, now);
    for (Output& output : client->outputs) {
      // A surface just configured shows the present frame at once, not at the next one.
      if (!output.used || output.surface == nullptr || !(due || output.stale)) continue;
      output.stale = false;
      if (!DrawOn(client, &output, due ? animationAngle : shownAngle,
                  options.fps ? rate.text : nullptr)) {
        if (wl_display_get_error(client->display) != 0) return ConnectionEnd(client);
        return 1;
      }
    }
    if (!due) continue;
    shownAngle = animationAngle;
    animationAngle = animation::AdvanceAngle(animationAngle, options.rotationStep);
    unixfront::ScheduleNextFrame(&pacing, now);
    if (options.fps) unixfront::CountFrame(&rate, now);
  }
}

}  // namespace wayland
