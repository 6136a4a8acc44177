// What the page's script calls: the next frame of the animation, a still of one angle, the
// step and the frame rate's limits. The figure and the animation rule are the shared ones.
#include "render/animation.h"
#include "render/scene.h"
#include "web/gl_subset.h"

#include <emscripten/emscripten.h>

namespace {

// The page lets the frame rate be chosen; the saver's own 20 a second is the default.
constexpr int kMinFramesPerSecond = 1;
constexpr int kMaxFramesPerSecond = 60;
constexpr int kDefaultFramesPerSecond = 1000 / animation::kFrameIntervalMs;
static_assert(kDefaultFramesPerSecond >= kMinFramesPerSecond &&
                  kDefaultFramesPerSecond <= kMaxFramesPerSecond,
              "the default is offered");

struct PageState {
  float animationAngle = 0;
  int rotationStep = animation::kDefaultStep;
};

PageState page = {};

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

extern "C" {

// Draws the frame of the current angle into the page's context, then moves the angle on.
EMSCRIPTEN_KEEPALIVE void DrawNextFrame() {
  StartFreshContext();
  DrawScene(page.animationAngle);
  page.animationAngle = animation::AdvanceAngle(page.animationAngle, page.rotationStep);
}

EMSCRIPTEN_KEEPALIVE void DrawStill(float angle) {
  StartFreshContext();
  DrawScene(angle);
}

// The angle the next frame shows.
EMSCRIPTEN_KEEPALIVE float NextAngle() { return page.animationAngle; }

// Takes the step into the settings' range and returns the step now in use.
EMSCRIPTEN_KEEPALIVE int SetRotationStep(int step) {
  page.rotationStep = Clamp(step, animation::kMinStep, animation::kMaxStep);
  return page.rotationStep;
}

EMSCRIPTEN_KEEPALIVE int RotationStep() { return page.rotationStep; }
EMSCRIPTEN_KEEPALIVE int MinRotationStep() { return animation::kMinStep; }
EMSCRIPTEN_KEEPALIVE int MaxRotationStep() { return animation::kMaxStep; }
EMSCRIPTEN_KEEPALIVE int DefaultRotationStep() { return animation::kDefaultStep; }
EMSCRIPTEN_KEEPALIVE int LastAngle() { return animation::kLastAngle; }
EMSCRIPTEN_KEEPALIVE int MinFramesPerSecond() { return kMinFramesPerSecond; }
EMSCRIPTEN_KEEPALIVE int MaxFramesPerSecond() { return kMaxFramesPerSecond; }
EMSCRIPTEN_KEEPALIVE int DefaultFramesPerSecond() { return kDefaultFramesPerSecond; }

}  // extern "C"
