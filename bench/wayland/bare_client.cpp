// The floor quorlin1-wayland is measured against: the least a Wayland client can do to show
// the same scene. One layer-shell surface on the first output, one EGL window of the size the
// compositor configures, the figure drawn through render/ every 50 ms and swapped without
// waiting; no options, no input, no frame callbacks, no scales. Runs until killed.
#include "render/animation.h"
#include "render/scene.h"

#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <poll.h>
#include <time.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Bare {
  wl_compositor* compositor;
  zwlr_layer_shell_v1* layerShell;
  wl_output* output;
  int width;
  int height;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  Bare* bare = static_cast<Bare*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    bare->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    bare->layerShell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && bare->output == nullptr) {
    bare->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                 uint32_t height) {
  Bare* bare = static_cast<Bare*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  bare->width = static_cast<int>(width);
  bare->height = static_cast<int>(height);
}

void OnClosed(void*, zwlr_layer_surface_v1*) { std::exit(0); }

const zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

int Fail(const char* what) {
  std::fprintf(stderr, "quorlin1-bare-wayland: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  // The Mesa setting quorlin1-wayland makes for itself.
  setenv("LP_NUM_THREADS", "0", 0);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Fail("no Wayland display");
  Bare bare = {};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &bare);
  wl_display_roundtrip(display);
  if (bare.compositor == nullptr || bare.layerShell == nullptr || bare.output == nullptr) {
    return Fail("no compositor, layer-shell or output");
  }
  wl_surface* surface = wl_compositor_create_surface(bare.compositor);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      bare.layerShell, surface, bare.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "bench");
  zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, &bare);
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  wl_surface_commit(surface);
  while (bare.width == 0 && wl_display_dispatch(display) >= 0) {
  }
  if (bare.width == 0) return Fail("no configure");

  EGLDisplay egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
  if (egl == EGL_NO_DISPLAY || !eglInitialize(egl, nullptr, nullptr)) return Fail("no EGL");
  eglBindAPI(EGL_OPENGL_API);
  // The client's choice: 8 bits a channel, no alpha, a depth buffer of 24 bits.
  // clang-format off
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                           EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                           EGL_ALPHA_SIZE, 0,
                           EGL_DEPTH_SIZE, 24,
                           EGL_NONE};
  // clang-format on
  // eglChooseConfig treats the sizes as least sizes and puts deeper colour first: the one
  // that has exactly these is picked from the list.
  EGLConfig configs[64];
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(egl, wanted, configs, 64, &count)) return Fail("no config");
  for (EGLint i = 0; i < count && config == nullptr; ++i) {
    EGLint alpha = -1, depth = -1, red = -1;
    eglGetConfigAttrib(egl, configs[i], EGL_ALPHA_SIZE, &alpha);
    eglGetConfigAttrib(egl, configs[i], EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(egl, configs[i], EGL_RED_SIZE, &red);
    if (alpha == 0 && depth == 24 && red == 8) config = configs[i];
  }
  if (config == nullptr) return Fail("no config");
  EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, nullptr);
  wl_egl_window* window = wl_egl_window_create(surface, bare.width, bare.height);
  EGLSurface target = eglCreatePlatformWindowSurface(egl, config, window, nullptr);
  if (context == EGL_NO_CONTEXT || target == EGL_NO_SURFACE ||
      !eglMakeCurrent(egl, target, target, context)) {
    return Fail("no GL context or surface");
  }
  eglSwapInterval(egl, 0);
  glViewport(0, 0, bare.width, bare.height);

  float angle = 0;
  timespec next = {};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    DrawScene(angle);
    eglSwapBuffers(egl, target);
    angle = animation::AdvanceAngle(angle, animation::kDefaultStep);
    if (wl_display_dispatch_pending(display) < 0 || wl_display_flush(display) < 0) return 0;
    next.tv_nsec += animation::kFrameIntervalMs * 1000000L;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    // The compositor's events (buffer releases) are read between frames, without waiting.
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    pollfd connection = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&connection, 1, 0) > 0) {
      if (wl_display_read_events(display) < 0) return 0;
    } else {
      wl_display_cancel_read(display);
    }
  }
}
