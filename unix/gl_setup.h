// What both Unix front ends choose and ask when they set GL up: the depth buffer they prefer
// and the largest picture the context draws.
#pragma once

namespace unixfront {

// The smallest depth buffer that keeps the boxes' faces apart.
inline constexpr int kLeastDepthBits = 16;

// How well a depth buffer of `depthBits` with `stencilBits` of stencil suits the figure, from
// 0 up to kDepthBufferRanks - 1, the best: exactly 24 bits of depth first, which resolves faces
// that nearly touch the way OSMesa's snapshots do; then more bits, then fewer; and for each,
// no stencil before some.
inline constexpr int kDepthBufferRanks = 6;
constexpr int DepthBufferRank(int depthBits, int stencilBits) {
  int depth = depthBits == 24 ? 2 : depthBits > 24 ? 1 : 0;
  return depth * 2 + (stencilBits == 0 ? 1 : 0);
}

// The widest and tallest viewport the current context draws, or 0 when it gives none. Asked
// rather than assumed: Mesa's software rasteriser crashes in its generated code on a viewport
// beyond its limit instead of refusing it.
int LargestViewportSide();

}  // namespace unixfront
