// quorlin1-snapshot: one frame of the figure at a given animation angle and size, drawn
// offscreen by Mesa's OSMesa (no display needed) and written as an RGB PNG.
//   quorlin1-snapshot [-angle A] [-size WxH] FILE.png
#include "render/animation.h"
#include "render/scene.h"
#include "snapshot/png_file.h"
#include "unix/fail.h"
#include "unix/options.h"
#include "unix/version.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kProgram = "quorlin1-snapshot";
constexpr int kMaxSide = 4096;
constexpr const char* kDefaultSize = "640x480";

// The frame's pixels live in static storage: no heap of our own, and the pages of a small
// frame are the only ones ever touched.
unsigned char pixels[kMaxSide * kMaxSide * 4];

struct SnapshotOptions {
  double animationAngle;
  const char* size;  // -size text, or null for kDefaultSize
  bool help;
  bool version;
  const char* output;  // the one word without a leading '-'
};

// The same angles as the hack's frames show, fractions allowed between them.
constexpr unixfront::OptionRow<SnapshotOptions> kSnapshotOptions[] = {
    unixfront::DegreesOption("-angle", &SnapshotOptions::animationAngle, 0, animation::kLastAngle,
                             0, "animation angle in degrees"),
    unixfront::TextOption("-size", &SnapshotOptions::size,
                          "WxH in pixels, each 1 to 4096 (default 640x480)"),
    unixfront::FlagOption("-help", &SnapshotOptions::help, "print these options"),
    unixfront::FlagOption("-version", &SnapshotOptions::version, "print the version"),
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: %s [options] FILE.png\n", kProgram);
  unixfront::PrintOptions(out, kSnapshotOptions);
}

// "WxH", each side a whole number from 1 to kMaxSide without a sign.
bool ParseSize(const char* text, long* width, long* height) {
  char widthText[16];
  const char* cross = std::strchr(text, 'x');
  if (cross == nullptr || cross - text >= static_cast<long>(sizeof widthText)) return false;
  std::memcpy(widthText, text, static_cast<size_t>(cross - text));
  widthText[cross - text] = '\0';
  if (widthText[0] == '-' || widthText[0] == '+' || cross[1] == '-' || cross[1] == '+') {
    return false;
  }
  return unixfront::ParseWholeNumber(widthText, 1, kMaxSide, width) &&
         unixfront::ParseWholeNumber(cross + 1, 1, kMaxSide, height);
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
  SnapshotOptions options;
  char error[256];
  const unixfront::Operand<SnapshotOptions> output = {&SnapshotOptions::output,
                                                      "one output file only"};
  if (unixfront::ParseOptions(kSnapshotOptions, output, argc, argv, &options, error,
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
  const char* size = options.size != nullptr ? options.size : kDefaultSize;
  long width = 0;
  long height = 0;
  if (!ParseSize(size, &width, &height)) {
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
