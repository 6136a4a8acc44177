#include "x11/loop.h"

#include "render/scene.h"
#include "unix/fps_text.h"
#include "unix/frame_clock.h"
#include "x11/display.h"
#include "x11/gl_target.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

namespace x11 {

namespace {

// What the queued events ask for.
struct Events {
  bool destroyed;  // the window's DestroyNotify came
  bool endAsked;   // a key, a button or the close box of a window of our own
  bool redraw;     // part of the window drawn straight into was laid bare
};

Events TakeEvents(Hack* hack) {
  Events events = {};
  while (XPending(hack->display) > 0) {
    XEvent event;
    XNextEvent(hack->display, &event);
    switch (event.type) {
      case ConfigureNotify:
        if (event.xconfigure.window == hack->window) {
          hack->width = event.xconfigure.width;
          hack->height = event.xconfigure.height;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == hack->window) events.destroyed = true;
        break;
      case KeyPress:
      case ButtonPress:
        if (hack->ownWindow) events.endAsked = true;
        break;
      case Expose:
        // With long delays a covered part would otherwise stay empty until the next frame.
        if (event.xexpose.window == hack->window && event.xexpose.count == 0 && hack->drawn) {
          if (hack->direct) {
            events.redraw = true;  // GL keeps no copy: the frame is drawn again
          } else {
            CopyToWindow(hack);
          }
        }
        break;
      case ClientMessage:
        if (hack->ownWindow && static_cast<Atom>(event.xclient.data.l[0]) == hack->deleteWindow) {
          events.endAsked = true;
        }
        break;
      default:
        break;
    }
  }
  return events;
}

enum class WindowState { Drawable, Gone, Refused };

// The one place that decides the window is gone: its DestroyNotify came, or an X error came
// back and the server no longer has it (a window destroyed by its owner shows up first as an
// error on one of our requests). An error on a window that still exists means the server
// refuses what the hack draws there, which would leave it black.
WindowState CheckWindow(Hack* hack, bool destroyed, int* seenErrors) {
  if (!destroyed) {
    if (XErrorCount() == *seenErrors) return WindowState::Drawable;
    *seenErrors = XErrorCount();
    XWindowAttributes attributes;
    if (WindowExists(hack->display, hack->window, &attributes)) return WindowState::Refused;
  }
  hack->window = 0;
  return WindowState::Gone;
}

// `fpsText`: null without -fps.
bool DrawFrame(Hack* hack, float animationAngle, const char* fpsText) {
  FrameTarget target = PrepareFrame(hack);
  if (target != FrameTarget::Ready) return target == FrameTarget::WindowGone;
  // One context for the whole run, so the viewport must follow the picture itself.
  glViewport(0, 0, hack->pictureWidth, hack->pictureHeight);
  DrawScene(animationAngle);
  if (fpsText != nullptr) unixfront::DrawFpsText(fpsText, hack->pictureWidth, hack->pictureHeight);
  ShowFrame(hack);
  return true;
}

// Sends what is queued and sleeps until the next frame is due or the server sends an event.
void WaitForFrameOrEvent(Display* display, const unixfront::FrameClock& clock) {
  XFlush(display);
  timespec timeout = unixfront::TimeoutUntil(clock.nextFrameNs, unixfront::NowNs());
  if (XEventsQueued(display, QueuedAlready) > 0) timeout = {};
  pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  // The wait comes after every frame, even with no delay at all, so that the server's events
  // are read between frames.
  ppoll(&connection, 1, &timeout, nullptr);
}

}  // namespace

int RunHack(Hack* hack, const HackOptions& options) {
  unixfront::FrameClock clock = unixfront::StartFrameClock(options, unixfront::NowNs());
  // Every error since the start counts: one before the first frame refuses it just as well.
  int seenErrors = 0;
  int status = 0;
  for (;;) {
    Events events = TakeEvents(hack);
    WindowState state = CheckWindow(hack, events.destroyed, &seenErrors);
    if (state == WindowState::Gone || events.endAsked) break;
    if (state == WindowState::Refused) {
      status = FailDrawingInto(hack->display, hack->window);
      break;
    }
    if (events.redraw &&
        !DrawFrame(hack, clock.shownAngle, options.fps ? clock.fpsText : nullptr)) {
      status = 1;
      break;
    }
    long long now = unixfront::NowNs();
    if (unixfront::FrameDue(clock, now)) {
      if (!DrawFrame(hack, clock.animationAngle, options.fps ? clock.fpsText : nullptr)) {
        status = 1;
        break;
      }
      unixfront::EndFrame(&clock, now);
    }
    WaitForFrameOrEvent(hack->display, clock);
  }
  return status;
}

}  // namespace x11
