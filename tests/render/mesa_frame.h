// Frames drawn on real Mesa (OSMesa, llvmpipe), each on a context of its own made current
// on a buffer of the asked size, so that the viewport is the whole buffer.
#pragma once

#include <functional>
#include <vector>

struct Pixel {
  unsigned char r, g, b, a;
};

struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // bottom row first, as OpenGL leaves it
  std::vector<float> depth;         // window depth, 0 (near) to 1 (far), bottom row first
  Pixel At(int x, int yFromTop) const;
  float DepthAt(int x, int yFromTop) const;
};

// Draws with `draw` on a fresh context of a width x height window and returns the pixels.
Frame DrawOnFreshContext(int width, int height, const std::function<void()>& draw);

// A whole frame of the scene at the angle.
Frame SceneFrame(float angle, int width, int height);
