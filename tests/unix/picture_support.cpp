#include "tests/unix/picture_support.h"

#include <png.h>

#include <cstdlib>

namespace unixtest {

bool ReadPng(const std::string& path, Picture* picture) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  bool ok = png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

long CountDark(const Picture& picture, int level) {
  long count = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    if (picture.rgb[i] <= level && picture.rgb[i + 1] <= level && picture.rgb[i + 2] <= level) {
      ++count;
    }
  }
  return count;
}

Difference Compare(const Picture& a, const Picture& b, int tolerance) {
  Difference difference;
  if (a.width != b.width || a.height != b.height) {
    difference.largest = 255;
    difference.pixels = static_cast<long>(a.width) * a.height + 1;
    return difference;
  }
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(static_cast<int>(a.rgb[i + c]) - static_cast<int>(b.rgb[i + c]));
      if (d > worst) worst = d;
    }
    if (worst > difference.largest) difference.largest = worst;
    if (worst > tolerance) ++difference.pixels;
  }
  return difference;
}

}  // namespace unixtest
