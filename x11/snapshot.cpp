// quorlin1-snapshot: one frame of the figure at a given angle and size, drawn offscreen by
// Mesa's OSMesa (no display needed) and written as an RGB PNG.
//   quorlin1-snapshot [-angle A] [-size WxH] FILE.png
#include "render/scene.h"
#include "x11/options.h"

#include <GL/osmesa.h>
#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kProgram = "quorlin1-snapshot";
// Bounds both the -size values and the static buffer below: 4096 x 4096 x 4 bytes is 64 MiB. The
// help text and the -size error spell the number out, so they have to change with it.
constexpr int kMaxSide = 4096;

// The frame's pixels live in static storage: no heap of our own, and the pages of a small
// frame are the only ones ever touched.
unsigned char pixels[kMaxSide * kMaxSide * 4];

struct SnapshotOptions {
  double angle;
  long width;
  long height;
  const char* output;
};

enum class SnapshotKind { Angle, Size };

struct SnapshotOption {
  const char* name;
  SnapshotKind kind;
  const char* help;
};

constexpr SnapshotOption kSnapshotOptions[] = {
    {"-angle", SnapshotKind::Angle, "animation angle in degrees, 0 to 360 (default 0)"},
    {"-size", SnapshotKind::Size, "WxH in pixels, each 1 to 4096 (default 640x480)"},
};

// `format` must hold exactly one %s, which takes `value`. The result is 1 so that a caller can
// report and fail in a single return.
int Fail(const char* format, const char* value) {
  std::fprintf(stderr, "%s: ", kProgram);
  std::fprintf(stderr, format, value);
  std::fputc('\n', stderr);
  return 1;
}

int ParseAngle(const char* text, double* angle) {
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  errno = 0;
  double parsed = std::strtod(text, &end);
  // The whole text must be a number: "90deg" stops at 'd' and is refused. The finite test is what
  // catches "nan", since a NaN compares false with both bounds in the range check that follows.
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed)) return 1;
  if (parsed < 0.0 || parsed > 360.0) return 1;
  *angle = parsed;
  return 0;
}

int ParseSize(const char* text, long* width, long* height) {
  char widthText[16];
  const char* cross = std::strchr(text, 'x');
  // The width may have at most 15 characters, which leaves room in the buffer for the terminator.
  if (cross == nullptr || cross - text >= static_cast<long>(sizeof widthText)) return 1;
  std::memcpy(widthText, text, static_cast<size_t>(cross - text));
  widthText[cross - text] = '\0';
  // Signs are refused here for both sides, so "+640x480" and "640x-480" fail before any number is
  // read.
  if (widthText[0] == '-' || widthText[0] == '+' || cross[1] == '-' || cross[1] == '+') return 1;
  if (x11::ParseWholeNumber(widthText, 1, kMaxSide, width) != 0) return 1;
  return x11::ParseWholeNumber(cross + 1, 1, kMaxSide, height);
}

// Fills in the defaults, then lets the arguments override them, so a repeated option takes its
// last value while a second file name is an error. Returns 1 after a message, and also when no
// file is named, which prints the usage.
int ParseSnapshotOptions(int argc, char** argv, SnapshotOptions* options) {
  options->angle = 0.0;
  options->width = 640;
  options->height = 480;
  options->output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') {
      if (options->output != nullptr) return Fail("one output file only, not also \"%s\"", arg);
      options->output = arg;
      continue;
    }
    // Two dashes work as one: "--size" is looked up as "-size". Messages about an unknown option
    // use argv[i], which still has the spelling the user typed.
    if (arg[1] == '-') ++arg;
    const SnapshotOption* option = nullptr;
    for (const SnapshotOption& candidate : kSnapshotOptions) {
      if (std::strcmp(candidate.name, arg) == 0) option = &candidate;
    }
    if (option == nullptr) return Fail("unknown option \"%s\"", argv[i]);
    if (i + 1 >= argc) return Fail("%s needs a value", option->name);
    // The next argument is the value whatever it looks like, so "-angle -5" is reported as a bad
    // angle and not as an unknown option.
    const char* value = argv[++i];
    if (option->kind == SnapshotKind::Angle && ParseAngle(value, &options->angle) != 0) {
      return Fail("-angle must be a number of degrees from 0 to 360, not \"%s\"", value);
    }
    if (option->kind == SnapshotKind::Size &&
        ParseSize(value, &options->width, &options->height) != 0) {
      return Fail("-size must be WxH with each side from 1 to 4096, not \"%s\"", value);
    }
  }
  if (options->output == nullptr) {
    std::fprintf(stderr, "usage: %s [options] FILE.png\n", kProgram);
    for (const SnapshotOption& option : kSnapshotOptions) {
      std::fprintf(stderr, "  %-8s %s\n", option.name, option.help);
    }
    return 1;
  }
  return 0;
}

// Draws into the static pixel buffer, which outlives the context; the context can therefore be
// destroyed here and the picture encoded afterwards.
int RenderSnapshot(const SnapshotOptions& options) {
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (context == nullptr) return Fail("%s", "OSMesa cannot create a context");
  int width = static_cast<int>(options.width);
  int height = static_cast<int>(options.height);
  if (!OSMesaMakeCurrent(context, pixels, GL_UNSIGNED_BYTE, width, height)) {
    OSMesaDestroyContext(context);
    return Fail("%s", "OSMesa cannot make its context current");
  }
  // The same steps as the on-screen hack: the viewport is the whole picture.
  glViewport(0, 0, width, height);
  DrawScene(static_cast<float>(options.angle));
  // Drawing has to be complete in the buffer before the context lets go of it.
  glFinish();
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(context);
  return 0;
}

// OSMesa's rows run bottom to top; PNG's top to bottom. The alpha byte is dropped: the
// background is black, not transparent.
int WritePng(const SnapshotOptions& options) {
  std::FILE* file = std::fopen(options.output, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "%s: cannot write \"%s\": %s\n", kProgram, options.output,
                 std::strerror(errno));
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null `info` ends the test before setjmp, because `png` may then be null too. Any later
  // libpng error jumps back to this line and takes the same cleanup path, which relies on `file`,
  // `png` and `info` keeping their values while rows are written.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return Fail("cannot encode \"%s\"", options.output);
  }
  png_uint_32 width = static_cast<png_uint_32>(options.width);
  png_uint_32 height = static_cast<png_uint_32>(options.height);
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The header declares three bytes a pixel but the rows hold four; this makes libpng skip the
  // fourth.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (png_uint_32 row = 0; row < height; ++row) {
    // At 640x480, row 0 starts at byte 479 * 640 * 4 = 1226240, the last row in the buffer. The
    // cast makes the product a size_t.
    png_write_row(png, pixels + static_cast<size_t>(height - 1 - row) * width * 4);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here.
  if (std::fclose(file) != 0) {
    return Fail("cannot finish \"%s\"", options.output);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SnapshotOptions options;
  // The output is opened only after the options are accepted and the frame is drawn, so a failure
  // in either step leaves an existing file untouched.
  if (ParseSnapshotOptions(argc, argv, &options) != 0) return 1;
  if (RenderSnapshot(options) != 0) return 1;
  return WritePng(options);
}
