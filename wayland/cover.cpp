#include "wayland/cover.h"

#include "wayland/gl_target.h"
#include "wayland/picture_size.h"

#include "wayland/protocols/fractional-scale-v1-client-protocol.h"
#include "wayland/protocols/viewporter-client-protocol.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// The name that tells the compositor's rules what kind of layer this is.
constexpr const char* kLayerNamespace = "screensaver";

constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

void Resize(Output* output, int width, int height) {
  if (width <= 0 || height <= 0) return;
  output->width = width;
  output->height = height;
  // The whole surface is opaque: the compositor need not draw what lies under it.
  wl_region* opaque = wl_compositor_create_region(output->client->compositor);
  wl_region_add(opaque, 0, 0, width, height);
  wl_surface_set_opaque_region(output->surface, opaque);
  wl_region_destroy(opaque);
  Rescale(output);
}

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  Output* output = static_cast<Output*>(data);
  if (static_cast<int>(scale) == output->preferredScale120) return;
  output->preferredScale120 = static_cast<int>(scale);
  Rescale(output);
}

const wp_fractional_scale_v1_listener kFractionalScaleListener = {OnPreferredScale};

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                      uint32_t height) {
  Output* output = static_cast<Output*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  int fallbackWidth = output->modeWidth / output->scale;
  int fallbackHeight = output->modeHeight / output->scale;
  Resize(output, width > 0 ? static_cast<int>(width) : fallbackWidth,
         height > 0 ? static_cast<int>(height) : fallbackHeight);
}

// The compositor takes the layer away: its output goes, or is switched off while its
// wl_output stays. Such an output is covered again when it next describes itself (done).
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  Output* output = static_cast<Output*>(data);
  Uncover(output->client, output);
  output->closed = true;
}

const zwlr_layer_surface_v1_listener kLayerListener = {OnLayerConfigure, OnLayerClosed};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  Output* output = static_cast<Output*>(data);
  output->pendingWidth = width;
  output->pendingHeight = height;
}

// A window closed from outside (a compositor's close binding) ends the client as input does.
void OnToplevelClose(void* data, xdg_toplevel*) {
  static_cast<Output*>(data)->client->endAsked = true;
}

// Bounds and capabilities come from version 4 on, which is not bound: not due, but a
// compositor that sends them anyway must not find a null handler (libwayland aborts on one).
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose,
                                                 OnToplevelBounds, OnToplevelCapabilities};

void OnXdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  Output* output = static_cast<Output*>(data);
  xdg_surface_ack_configure(surface, serial);
  // 0 leaves the size to the client: the output's own.
  int width = output->pendingWidth > 0 ? output->pendingWidth : output->modeWidth / output->scale;
  int height =
      output->pendingHeight > 0 ? output->pendingHeight : output->modeHeight / output->scale;
  Resize(output, width, height);
}

const xdg_surface_listener kXdgSurfaceListener = {OnXdgConfigure};

void CoverWithLayer(Client* client, Output* output) {
  output->layer =
      zwlr_layer_shell_v1_get_layer_surface(client->layerShell, output->surface, output->output,
                                            ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayerNamespace);
  zwlr_layer_surface_v1_add_listener(output->layer, &kLayerListener, output);
  zwlr_layer_surface_v1_set_anchor(output->layer, kAllEdges);
  zwlr_layer_surface_v1_set_size(output->layer, 0, 0);
  // -1: over panels and bars too, not beside them.
  zwlr_layer_surface_v1_set_exclusive_zone(output->layer, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      output->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
}

void CoverWithWindow(Client* client, Output* output) {
  output->xdgSurface = xdg_wm_base_get_xdg_surface(client->wmBase, output->surface);
  xdg_surface_add_listener(output->xdgSurface, &kXdgSurfaceListener, output);
  output->toplevel = xdg_surface_get_toplevel(output->xdgSurface);
  xdg_toplevel_add_listener(output->toplevel, &kToplevelListener, output);
  xdg_toplevel_set_title(output->toplevel, "quorlin1");
  xdg_toplevel_set_app_id(output->toplevel, "quorlin1-wayland");
  xdg_toplevel_set_fullscreen(output->toplevel, output->output);
}

}  // namespace

void CoverOutput(Client* client, Output* output) {
  output->surface = wl_compositor_create_surface(client->compositor);
  if (client->viewporter != nullptr) {
    output->viewport = wp_viewporter_get_viewport(client->viewporter, output->surface);
  }
  if (client->fractionalScale != nullptr && output->viewport != nullptr) {
    output->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(
        client->fractionalScale, output->surface);
    wp_fractional_scale_v1_add_listener(output->fractional, &kFractionalScaleListener, output);
  }
  if (client->layerShell != nullptr) {
    CoverWithLayer(client, output);
  } else {
    CoverWithWindow(client, output);
  }
  // The first commit carries no picture: it asks for the first configure.
  wl_surface_commit(output->surface);
}

void Rescale(Output* output) {
  if (output->surface == nullptr || output->width <= 0) return;
  PictureSize size = PictureSizeOf(output->client, output);
  // The picture in the output's own pixels, shown at the surface's size: no blur.
  wl_surface_set_buffer_scale(output->surface, size.bufferScale);
  if (output->viewport != nullptr) {
    wp_viewport_set_destination(output->viewport, output->width, output->height);
  }
  output->pictureWidth = size.width;
  output->pictureHeight = size.height;
  output->stale = true;
  FollowSurfaceSize(output->client, output);
}

void Uncover(Client* client, Output* output) {
  EndSurfaceTarget(client, output);
  if (output->frame != nullptr) wl_callback_destroy(output->frame);
  if (output->fractional != nullptr) wp_fractional_scale_v1_destroy(output->fractional);
  if (output->viewport != nullptr) wp_viewport_destroy(output->viewport);
  if (output->layer != nullptr) zwlr_layer_surface_v1_destroy(output->layer);
  if (output->toplevel != nullptr) xdg_toplevel_destroy(output->toplevel);
  if (output->xdgSurface != nullptr) xdg_surface_destroy(output->xdgSurface);
  if (output->surface != nullptr) wl_surface_destroy(output->surface);
  output->frame = nullptr;
  output->fractional = nullptr;
  output->viewport = nullptr;
  output->preferredScale120 = 0;
  output->layer = nullptr;
  output->toplevel = nullptr;
  output->xdgSurface = nullptr;
  output->surface = nullptr;
  output->width = 0;
  output->height = 0;
}

}  // namespace wayland
