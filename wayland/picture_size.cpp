#include "wayland/picture_size.h"

namespace wayland {

namespace {

// wp_fractional_scale_v1 gives scales in 120ths.
constexpr int kScaleDenominator = 120;

long long AtMost(long long side, int limit) { return limit > 0 && side > limit ? limit : side; }

// A quarter turn of the output (90 or 270 degrees, flipped or not) lays its mode on its side.
bool QuarterTurned(int transform) { return (transform & 1) != 0; }

}  // namespace

PictureSize PictureSizeOf(const Client* client, const Output* output) {
  long long width = static_cast<long long>(output->width) * output->scale;
  long long height = static_cast<long long>(output->height) * output->scale;
  PictureSize size = {0, 0, output->scale};
  if (output->viewport != nullptr) {
    size.bufferScale = 1;
    if (output->preferredScale120 > 0) {
      // Rounded half up, as the protocol asks.
      width = (static_cast<long long>(output->width) * output->preferredScale120 +
               kScaleDenominator / 2) /
              kScaleDenominator;
      height = (static_cast<long long>(output->height) * output->preferredScale120 +
                kScaleDenominator / 2) /
               kScaleDenominator;
    }
    bool turned = QuarterTurned(output->transform);
    width = AtMost(width, turned ? output->modeHeight : output->modeWidth);
    height = AtMost(height, turned ? output->modeWidth : output->modeHeight);
  }
  // Mesa's software rasteriser crashes in its generated code on a viewport beyond its limit
  // instead of refusing it, so pictures stay within what the context says it draws.
  size.width = static_cast<int>(AtMost(width, client->largestSide));
  size.height = static_cast<int>(AtMost(height, client->largestSide));
  if (size.width < 1) size.width = 1;
  if (size.height < 1) size.height = 1;
  return size;
}

}  // namespace wayland
