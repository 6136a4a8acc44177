// How large the picture on an output's surface is: the output's own pixels, never more.
#pragma once

#include "wayland/client.h"

namespace wayland {

struct PictureSize {
  int width;  // pixels
  int height;
  int bufferScale;  // what wl_surface.set_buffer_scale is given
};

// For the surface's present size. Where the compositor offers wp_viewporter the picture is
// drawn at the scale it prefers (wp_fractional_scale_v1 where offered, else the output's
// whole-number scale) and shown at the surface's size, and it is never larger than the
// output's current mode: an output scaled below 1 gets its own pixels, not the surface's
// many more units. Elsewhere it is the surface's size times the whole-number scale.
PictureSize PictureSizeOf(const Client* client, const Output* output);

}  // namespace wayland
