// What the Wayland client holds for its life: the connection and the globals it binds, one
// GL context, and one surface for each output it covers.
#pragma once

#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdint>

struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace wayland {

inline constexpr const char* kProgram = "quorlin1-wayland";

// Outputs beyond this many stay uncovered.
inline constexpr int kMaxOutputs = 16;

// One output and what covers it. A surface is drawn once its first configure has come.
struct Client;

struct Output {
  bool used;
  Client* client;              // the one that holds it, for the callbacks
  uint32_t name;               // the registry's name of its wl_output
  wl_output* output;
  int scale;                   // buffer pixels per surface unit
  int modeWidth;               // its current mode, for a shell that leaves the size to us
  int modeHeight;
  wl_surface* surface;
  zwlr_layer_surface_v1* layer;   // layer-shell, or else
  xdg_surface* xdgSurface;        // xdg-shell full screen
  xdg_toplevel* toplevel;
  int pendingWidth;            // from xdg_toplevel.configure, applied with xdg_surface's
  int pendingHeight;
  int width;                   // the surface's size in surface units; 0 until configured
  int height;
  bool stale;                  // configured anew: its picture is drawn at once
  wl_egl_window* eglWindow;
  EGLSurface eglSurface;
};

struct Client {
  wl_display* display;
  wl_registry* registry;
  wl_compositor* compositor;
  zwlr_layer_shell_v1* layerShell;  // null where the compositor offers none
  xdg_wm_base* wmBase;
  wl_seat* seat;
  wl_keyboard* keyboard;
  wl_pointer* pointer;
  wl_touch* touch;
  bool pointerPlaced;          // the pointer's place on our surface is known
  wl_fixed_t pointerX;
  wl_fixed_t pointerY;
  EGLDisplay eglDisplay;
  EGLConfig eglConfig;
  EGLContext eglContext;
  int largestSide;             // the widest and tallest picture GL draws here
  bool covering;               // GL is ready: every output gets its surface as it comes
  bool inputSeen;              // a key, a button, a touch or a motion ends the client
  Output outputs[kMaxOutputs];
};

}  // namespace wayland
