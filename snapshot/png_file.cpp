/*
 * Encodes a bottom-up RGBA buffer as an 8-bit RGB PNG and reports a failure in one message.
 * WritePngFile opens the output, passes its stream to Encode, then finishes the output on success
 * or abandons it on failure. A PngTrouble carries the cause back from the libpng callback or the
 * finishing step, and WritePngFile picks its message from that.
 */
#include "snapshot/png_file.h"

#include "snapshot/output_file.h"
#include "unix/fail.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace snapshot {

namespace {

// libpng reports through these instead of printing its own lines: the program prints one.
struct PngTrouble {
  char message[128];
  int savedErrno;  // the write's errno (ENOSPC, EFBIG), kept before cleanup changes it
};

void OnPngError(png_structp png, png_const_charp message) {
  PngTrouble* trouble = static_cast<PngTrouble*>(png_get_error_ptr(png));
  trouble->savedErrno = errno;
  std::snprintf(trouble->message, sizeof trouble->message, "%s", message);
  // libpng must not get control back from its error handler, so this jumps to the setjmp in
  // Encode, which frees both structs.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// False with the reason in `trouble`.
bool Encode(std::FILE* file, const unsigned char* rgba, int width, int height,
            PngTrouble* trouble) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, trouble, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(trouble->message, sizeof trouble->message, "libpng cannot start");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_uint_32 w = static_cast<png_uint_32>(width);
  png_uint_32 h = static_cast<png_uint_32>(height);
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The alpha byte is dropped: the background is black, not transparent.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (png_uint_32 row = 0; row < h; ++row) {
    // The buffer's last row goes out first: with h = 3 the rows read are 2, 1, 0. The cast
    // precedes the products, so they are computed in size_t.
    png_write_row(png, rgba + static_cast<size_t>(h - 1 - row) * w * 4);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

int WritePngFile(const char* program, const char* path, const unsigned char* rgba, int width,
                 int height) {
  OutputFile output = {};
  if (!OpenOutput(program, path, &output)) return 1;
  PngTrouble trouble = {"", 0};
  if (!Encode(output.stream, rgba, width, height, &trouble)) {
    AbandonOutput(&output);
  } else if (FinishOutput(&output, &trouble.savedErrno)) {
    return 0;
  }
  // A nonzero errno names a system cause and takes precedence over the text in `message`.
  if (trouble.savedErrno != 0) {
    FailToWrite(program, path, std::strerror(trouble.savedErrno));
    return 1;
  }
  return unixfront::Fail(program, "cannot encode \"%s\": %s", unixfront::Shown(path).text,
                         trouble.message);
}

}  // namespace snapshot
