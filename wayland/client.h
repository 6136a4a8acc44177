// What the Wayland client holds for its life: the connection and the globals it binds, one
// GL context, and a record for each output it covers.
#pragma once

#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdint>

struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace wayland {

inline constexpr const char* kProgram = "quorlin1-wayland";

struct Client;

// One output and what covers it: a record allocated when the output comes and freed when it
// goes, in the client's list.
struct Output {
  Output* next;    // the client's next record
  Client* client;  // the one that holds it, for the callbacks
  uint32_t name;   // the registry's name of its wl_output
  wl_output* output;
  // As the output last described itself (at wl_output.done), and what comes before done.
  bool described;
  int scale;      // buffer pixels per surface unit, a whole number
  int modeWidth;  // its current mode: the output's own pixels
  int modeHeight;
  int transform;  // wl_output_transform: a quarter turn swaps the mode's sides
  int pendingScale;
  int pendingModeWidth;
  int pendingModeHeight;
  int pendingTransform;
  bool closed;  // the compositor took its layer surface; covered again at done
  wl_surface* surface;
  wp_viewport* viewport;               // where offered: the picture's size apart from the
  wp_fractional_scale_v1* fractional;  // surface's, and the scale the compositor prefers
  int preferredScale120;               // from wp_fractional_scale_v1, in 120ths; 0 until it says
  zwlr_layer_surface_v1* layer;        // layer-shell, or else
  xdg_surface* xdgSurface;             // xdg-shell full screen
  xdg_toplevel* toplevel;
  int pendingWidth;  // from xdg_toplevel.configure, applied with xdg_surface's
  int pendingHeight;
  int width;  // the surface's size in surface units; 0 until configured
  int height;
  int pictureWidth;  // the picture's size in pixels
  int pictureHeight;
  bool stale;          // configured or rescaled anew: its picture is drawn at once
  wl_callback* frame;  // asked with the last picture; until it comes, none is drawn
  wl_egl_window* eglWindow;
  EGLSurface eglSurface;
};

struct Client {
  wl_display* display;
  wl_registry* registry;
  wl_compositor* compositor;
  zwlr_layer_shell_v1* layerShell;  // null where the compositor offers none
  xdg_wm_base* wmBase;
  wp_viewporter* viewporter;                        // null where the compositor offers none
  wp_fractional_scale_manager_v1* fractionalScale;  // likewise
  wl_seat* seat;
  wl_keyboard* keyboard;
  wl_pointer* pointer;
  wl_touch* touch;
  bool pointerPlaced;  // the pointer's place on our surface is known
  wl_fixed_t pointerX;
  wl_fixed_t pointerY;
  EGLDisplay eglDisplay;
  EGLConfig eglConfig;
  EGLContext eglContext;
  int largestSide;  // the widest and tallest picture GL draws here
  bool covering;    // GL is ready: every output gets its surface as it comes
  bool endAsked;    // input (key, button, touch, motion) or a close ends the client
  Output* outputs;  // the first record of the list, the output that came last
};

}  // namespace wayland
