#include "wayland/loop.h"

#include "render/animation.h"
#include "unix/fail.h"
#include "unix/frame_rate.h"
#include "unix/pacing.h"
#include "wayland/gl_target.h"
#include "wayland/globals.h"

#include <errno.h>
#include <poll.h>
#include <time.h>

namespace wayland {

namespace {

// What the frames have reached, kept apart from any stack frame of the loop.
struct Frames {
  const ClientOptions* options;
  float animationAngle;  // the next frame's
  float shownAngle;      // the frame the covered outputs show
  unixfront::Pacing pacing;
  unixfront::FrameRate rate;
};

// No deadline: the wait lasts until the compositor sends something.
constexpr long long kForever = -1;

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
  if (untilNs != kForever || client->inputSeen) {
    long long wait = untilNs - unixfront::NowNs();
    if (wait < 0 || client->inputSeen) wait = 0;
    timeout = {static_cast<time_t>(wait / unixfront::kSecondNs),
               static_cast<long>(wait % unixfront::kSecondNs)};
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
  return output.used && output.eglSurface != EGL_NO_SURFACE && output.frame == nullptr;
}

bool AnyReady(const Client* client) {
  for (const Output* output = client->outputs; output != nullptr; output = output->next) {
    if (Ready(*output)) return true;
  }
  return false;
}

// The angle `frames` frames on. Time goes on while no output shows the figure (off, hidden),
// and the cycle from 0 repeats, so whole cycles are skipped.
float AngleAfter(float animationAngle, int rotationStep, long long frames) {
  for (; frames > 0 && animationAngle != 0.0f; --frames) {
    animationAngle = animation::AdvanceAngle(animationAngle, rotationStep);
  }
  long long cycle = 0;
  float angle = 0.0f;
  do {
    angle = animation::AdvanceAngle(angle, rotationStep);
    ++cycle;
  } while (angle != 0.0f);
  for (frames %= cycle; frames > 0; --frames) {
    animationAngle = animation::AdvanceAngle(animationAngle, rotationStep);
  }
  return animationAngle;
}

int Serve(Client* client, Frames* frames);

// Outputs came while every record held one: one more record in this stack frame for each,
// then the outputs asked for again, and the loop goes on above them. A record lasts until the
// loop ends, and is used again when its output goes.
int ServeWithMoreRecords(Client* client, Frames* frames, int more) {
  Output record = {};
  record.next = client->outputs;
  client->outputs = &record;
  int status = 0;
  if (more > 1) {
    status = ServeWithMoreRecords(client, frames, more - 1);
  } else {
    AskForOutputsAgain(client);
    status = Serve(client, frames);
  }
  // Records go in the order they came, so this one is first in the list again.
  ReleaseOutputRecord(client, &record);
  client->outputs = record.next;
  return status;
}

int Serve(Client* client, Frames* frames) {
  const ClientOptions& options = *frames->options;
  for (;;) {
    if (client->outputsMissed > 0) {
      return ServeWithMoreRecords(client, frames, client->outputsMissed);
    }
    // Nothing to wake for while no surface may be drawn: the compositor's frame callback or
    // configure is what comes next.
    long long until = AnyReady(client) ? frames->pacing.nextFrameNs : kForever;
    if (!ReadEvents(client, until)) return ConnectionEnd(client);
    if (client->inputSeen) return 0;
    long long now = unixfront::NowNs();
    bool due = unixfront::FrameDue(frames->pacing, now) && AnyReady(client);
    if (due && frames->pacing.delayNs > 0) {
      // Frames that fell due while nothing could be drawn are passed over, not drawn late.
      long long late = (now - frames->pacing.nextFrameNs) / frames->pacing.delayNs;
      frames->animationAngle = AngleAfter(frames->animationAngle, options.rotationStep, late);
      frames->pacing.nextFrameNs += late * frames->pacing.delayNs;
    }
    for (Output* output = client->outputs; output != nullptr; output = output->next) {
      // A surface just configured shows the present frame at once, not at the next one.
      bool fresh = output->stale && output->eglSurface != EGL_NO_SURFACE;
      bool draw = (due && Ready(*output)) || fresh;
      if (!output->used || !draw) continue;
      output->stale = false;
      if (!DrawOn(client, output, due ? frames->animationAngle : frames->shownAngle,
                  options.fps ? frames->rate.text : nullptr)) {
        if (wl_display_get_error(client->display) != 0) return ConnectionEnd(client);
        return 1;
      }
    }
    if (!due) continue;
    frames->shownAngle = frames->animationAngle;
    frames->animationAngle =
        animation::AdvanceAngle(frames->animationAngle, options.rotationStep);
    unixfront::ScheduleNextFrame(&frames->pacing, now);
    if (options.fps) unixfront::CountFrame(&frames->rate, now);
  }
}

}  // namespace

int RunClient(Client* client, const ClientOptions& options) {
  Frames frames = {};
  frames.options = &options;
  frames.animationAngle = static_cast<float>(options.firstAnimationAngle);
  frames.shownAngle = frames.animationAngle;
  frames.pacing = unixfront::StartPacing(options.delay);
  frames.rate = unixfront::StartFrameRate();
  return Serve(client, &frames);
}

}  // namespace wayland
