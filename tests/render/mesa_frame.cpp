/*
 * Renders a drawing function off screen and hands back its colour and depth buffers; Frame then
 * looks pixels up by a row counted from the top.
 */
#include "tests/render/mesa_frame.h"

#include "render/scene.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

Pixel Frame::At(int x, int yFromTop) const {
  // Rows are stored bottom first, so the row is flipped: with height 4, yFromTop 0 reads stored
  // row 3.
  const unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

float Frame::DepthAt(int x, int yFromTop) const {
  return depth[static_cast<size_t>(height - 1 - yFromTop) * width + x];
}

Frame DrawOnFreshContext(int width, int height, const std::function<void()>& draw) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.rgba.assign(static_cast<size_t>(width) * height * 4, 0x5a);  // not black: must be cleared
  const OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  EXPECT_NE(context, nullptr);
  if (context == nullptr) return frame;
  EXPECT_TRUE(OSMesaMakeCurrent(context, frame.rgba.data(), GL_UNSIGNED_BYTE, width, height));
  draw();
  glFinish();
  frame.depth.resize(static_cast<size_t>(width) * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Depth is not in the buffer given to OSMesa, so it is read back while the context is still
  // current.
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());
  OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(context);
  return frame;
}

Frame SceneFrame(float angle, int width, int height) {
  return DrawOnFreshContext(width, height, [angle] { DrawScene(angle); });
}
