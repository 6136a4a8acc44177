#include "wayland/gl_target.h"

#include "render/scene.h"
#include "unix/fail.h"
#include "unix/fps_text.h"
#include "unix/gl_setup.h"

#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstring>

namespace wayland {

namespace {

// What Mesa's software rasteriser draws at most, if the context cannot be asked.
constexpr int kFallbackLargestSide = 8192;

bool HasExtension(EGLDisplay display, const char* name) {
  const char* list = eglQueryString(display, EGL_EXTENSIONS);
  if (list == nullptr) return false;
  size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

// An opaque picture of 8 bits a channel (no alpha, so the compositor shows nothing through
// the black; no 10-bit channels, whose rounding differs from the snapshots' in one step)
// and then the depth buffer the figure prefers.
bool ChooseConfig(EGLDisplay display, EGLConfig* chosen) {
  // clang-format off
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                           EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                           EGL_DEPTH_SIZE, unixfront::kLeastDepthBits,
                           EGL_NONE};
  // clang-format on
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, wanted, configs, 64, &count)) return false;
  int bestScore = -1;
  for (EGLint i = 0; i < count; ++i) {
    EGLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
    eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
    eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
    eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &alpha);
    eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(display, configs[i], EGL_STENCIL_SIZE, &stencil);
    bool eightBits = red == 8 && green == 8 && blue == 8;
    int colour = (eightBits ? 2 : 0) + (alpha == 0 ? 1 : 0);
    int score = colour * unixfront::kDepthBufferRanks + unixfront::DepthBufferRank(depth, stencil);
    if (score > bestScore) {
      bestScore = score;
      *chosen = configs[i];
    }
  }
  return bestScore >= 0;
}

const char* StartGlSteps(Client* client) {
  client->eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, client->display, nullptr);
  if (client->eglDisplay == EGL_NO_DISPLAY) return "no EGL display for Wayland";
  if (!eglInitialize(client->eglDisplay, nullptr, nullptr)) return "EGL cannot be initialised";
  if (!eglBindAPI(EGL_OPENGL_API)) return "EGL offers no OpenGL";
  if (!ChooseConfig(client->eglDisplay, &client->eglConfig)) {
    return "EGL offers no OpenGL window config with a depth buffer";
  }
  // No attributes: OpenGL 1.0 and up in the compatibility profile, which the fixed-function
  // drawing needs.
  client->eglContext =
      eglCreateContext(client->eglDisplay, client->eglConfig, EGL_NO_CONTEXT, nullptr);
  if (client->eglContext == EGL_NO_CONTEXT) return "cannot create an OpenGL context";
  client->largestSide = kFallbackLargestSide;
  if (HasExtension(client->eglDisplay, "EGL_KHR_surfaceless_context") &&
      eglMakeCurrent(client->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, client->eglContext)) {
    int side = unixfront::LargestViewportSide();
    if (side > 0) client->largestSide = side;
  }
  return nullptr;
}

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  wl_callback_destroy(callback);
  static_cast<Output*>(data)->frame = nullptr;
}

const wl_callback_listener kFrameListener = {OnFrameDone};

}  // namespace

bool StartGl(Client* client) {
  const char* failure = StartGlSteps(client);
  if (failure == nullptr) return true;
  unixfront::Fail(kProgram, "%s (EGL error 0x%04x)", failure, static_cast<unsigned>(eglGetError()));
  return false;
}

void FollowSurfaceSize(Client* client, Output* output) {
  int width = output->pictureWidth;
  int height = output->pictureHeight;
  if (output->eglWindow != nullptr) {
    wl_egl_window_resize(output->eglWindow, width, height, 0, 0);
    return;
  }
  output->eglWindow = wl_egl_window_create(output->surface, width, height);
  if (output->eglWindow == nullptr) return;
  output->eglSurface = eglCreatePlatformWindowSurface(client->eglDisplay, client->eglConfig,
                                                      output->eglWindow, nullptr);
  if (output->eglSurface == EGL_NO_SURFACE) return;
  // The frame loop waits for each surface's frame callback itself, without blocking the
  // other surfaces: a swap never waits.
  if (eglMakeCurrent(client->eglDisplay, output->eglSurface, output->eglSurface,
                     client->eglContext)) {
    eglSwapInterval(client->eglDisplay, 0);
  }
}

bool DrawOn(Client* client, Output* output, float animationAngle, const char* fpsText) {
  if (output->eglSurface == EGL_NO_SURFACE) return true;
  // With one output the surface stays current from frame to frame; it is made current again
  // only after another one was.
  if (eglGetCurrentSurface(EGL_DRAW) != output->eglSurface &&
      !eglMakeCurrent(client->eglDisplay, output->eglSurface, output->eglSurface,
                      client->eglContext)) {
    unixfront::Fail(kProgram, "cannot draw on the surface of an output (EGL error 0x%04x)",
                    static_cast<unsigned>(eglGetError()));
    return false;
  }
  // One context for every surface, so the viewport must follow each picture itself.
  glViewport(0, 0, output->pictureWidth, output->pictureHeight);
  DrawScene(animationAngle);
  if (fpsText != nullptr) {
    unixfront::DrawFpsText(fpsText, output->pictureWidth, output->pictureHeight);
  }
  // Asked before the swap, whose commit carries it: the compositor answers once it has shown
  // the picture and wants the next, and not while the output is off or the surface hidden.
  if (output->frame == nullptr) {
    output->frame = wl_surface_frame(output->surface);
    wl_callback_add_listener(output->frame, &kFrameListener, output);
  }
  return eglSwapBuffers(client->eglDisplay, output->eglSurface) == EGL_TRUE;
}

void EndSurfaceTarget(Client* client, Output* output) {
  if (output->eglSurface != EGL_NO_SURFACE) {
    eglMakeCurrent(client->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(client->eglDisplay, output->eglSurface);
  }
  if (output->eglWindow != nullptr) wl_egl_window_destroy(output->eglWindow);
  output->eglSurface = EGL_NO_SURFACE;
  output->eglWindow = nullptr;
}

void EndGl(Client* client) {
  if (client->eglDisplay == EGL_NO_DISPLAY) return;
  eglMakeCurrent(client->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (client->eglContext != EGL_NO_CONTEXT) {
    eglDestroyContext(client->eglDisplay, client->eglContext);
  }
  eglTerminate(client->eglDisplay);
  client->eglContext = EGL_NO_CONTEXT;
  client->eglDisplay = EGL_NO_DISPLAY;
}

}  // namespace wayland
