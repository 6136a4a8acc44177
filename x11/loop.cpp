#include "x11/loop.h"

#include "render/animation.h"
#include "render/scene.h"
#include "x11/display.h"
#include "x11/events.h"
#include "x11/frame_rate.h"
#include "x11/gl_target.h"
#include "x11/overlay.h"
#include "x11/pacing.h"

#include <GL/gl.h>

namespace x11 {

namespace {

int DrawFrame(Hack* hack, float animationAngle, const Overlay* overlay, const char* text) {
  if (FollowWindowSize(hack) != 0) return 1;
  // One context for the whole run, so the viewport must follow the picture itself.
  glViewport(0, 0, hack->pixmapWidth, hack->pixmapHeight);
  DrawScene(animationAngle);
  if (overlay != nullptr) DrawOverlay(*overlay, hack->pixmapWidth, hack->pixmapHeight, text);
  glFinish();
  hack->drawn = 1;
  CopyToWindow(hack);
  return 0;
}

// A window destroyed by its owner shows up first as an X error on one of our requests.
int WindowWasDestroyed(Hack* hack, int* seenErrors) {
  if (XErrorCount() == *seenErrors) return 0;
  *seenErrors = XErrorCount();
  XWindowAttributes attributes;
  if (WindowExists(hack->display, hack->window, &attributes)) return 0;
  hack->window = 0;
  return 1;
}

}  // namespace

int RunHack(Hack* hack, const HackOptions& options) {
  float animationAngle = static_cast<float>(options.firstAnimationAngle);
  Pacing pacing = StartPacing(options.delay);
  FrameRate rate = StartFrameRate();
  Overlay overlay = {nullptr, 0};
  if (options.fps) overlay = LoadOverlay(hack->display);
  int seenErrors = XErrorCount();
  int status = 0;
  for (;;) {
    if (HandleEvents(hack) || WindowWasDestroyed(hack, &seenErrors)) break;
    long long now = NowNs();
    if (FrameDue(pacing, now)) {
      if (DrawFrame(hack, animationAngle, options.fps ? &overlay : nullptr, rate.text) != 0) {
        status = 1;
        break;
      }
      animationAngle = animation::AdvanceAngle(animationAngle, options.rotationStep);
      ScheduleNextFrame(&pacing, now);
      if (options.fps) CountFrame(&rate, now);
    }
    WaitForFrameOrEvent(hack->display, pacing);
  }
  FreeOverlay(hack->display, &overlay);
  return status;
}

}  // namespace x11
