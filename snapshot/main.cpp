// quorlin1-snapshot: one frame of the figure at a given animation angle and size, drawn
// offscreen by Mesa's OSMesa (no display needed) and written as an RGB PNG.
//   quorlin1-snapshot [-angle A] [-size WxH] FILE.png
#include "render/scene.h"
#include "snapshot/png_file.h"
#include "snapshot/snapshot_options.h"
#include "unix/fail.h"
#include "unix/version.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <cstring>

namespace {

using snapshot::kMaxSide;
using snapshot::SnapshotOptions;

constexpr const char* kProgram = "quorlin1-snapshot";
// The frame's pixels live in static storage: no heap of our own, and the pages of a small
// frame are the only ones ever touched.
unsigned char pixels[kMaxSide * kMaxSide * 4];

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: %s [options] FILE.png\n", kProgram);
  unixfront::PrintOptions(out, snapshot::kSnapshotOptions);
}

// The frame into `pixels`. False after a one-line error.
bool RenderSnapshot(double animationAngle, int width, int height) {
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (context == nullptr) {
    unixfront::Fail(kProgram, "OSMesa cannot create a context");
    return false;
  }
  if (!OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, width, height)) {
    OSMesaDestroyContext(context);
    unixfront::Fail(kProgram, "OSMesa cannot make its context current");
    return false;
  }
  // The same steps as the on-screen hack: the viewport is the whole picture.
  glViewport(0, 0, width, height);
  DrawScene(static_cast<float>(animationAngle));
  glFinish();
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(context);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unixfront::FailWhenMemoryRunsOut(kProgram);
  SnapshotOptions options;
  char error[256];
  const unixfront::Operand<SnapshotOptions> output = {&SnapshotOptions::output,
                                                      "one output file only"};
  if (unixfront::ParseOptions(snapshot::kSnapshotOptions, output, argc, argv, &options, error,
                              sizeof error) != 0) {
    return unixfront::Fail(kProgram, "%s", error);
  }
  if (options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (options.version) {
    unixfront::PrintVersion(kProgram);
    return 0;
  }
  // The size first: in "-size o.png" the file name was taken as the size, which is the
  // mistake to name.
  const char* size = options.size != nullptr ? options.size : snapshot::kDefaultSize;
  long width = 0;
  long height = 0;
  if (!snapshot::ParseSize(size, &width, &height)) {
    return unixfront::Fail(kProgram, "-size must be WxH with each side from 1 to %d, not \"%s\"",
                           kMaxSide, size);
  }
  if (options.output == nullptr) {
    PrintUsage(stderr);
    return 1;
  }
  if (!RenderSnapshot(options.animationAngle, static_cast<int>(width), static_cast<int>(height))) {
    return 1;
  }
  return snapshot::WritePngFile(kProgram, options.output, pixels, static_cast<int>(width),
                                static_cast<int>(height));
}
