// The WebGL 2 half of the GL subset (webgl2.js): what the browser's context does for it.
#pragma once

// One vertex as the shader takes it: clip position x, y, z, w, then red, green, blue.
inline constexpr int kFloatsPerVertex = 7;

extern "C" {

void WebglClear(float red, float green, float blue, float alpha, bool colour, bool depth);
void WebglSetDepthTest(bool enabled);
// `vertices` holds `vertexCount` vertices of kFloatsPerVertex floats, three to a triangle.
void WebglDrawTriangles(const float* vertices, int vertexCount);
}
