/*
 * Reads PNG files into RGB pictures, compares them channel by channel, and finds which frame of
 * the animation a captured picture shows. Both waits call the given capture repeatedly through
 * WaitUntil; WaitForCycleFrame passes pictures of the wanted size to MatchCycle, which compares
 * them with one reference per angle. References come from running the snapshot program and stay in
 * a map until the process ends.
 */
#include "tests/unix/picture_support.h"

#include "render/animation.h"
#include "tests/unix/process_support.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace unixtest {

bool ReadPng(const std::string& path, Picture* picture) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  // The size follows from the format set above: three bytes a pixel without row padding, so 1024 x
  // 768 needs 2359296 bytes.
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
    // One more than the picture has pixels, so a wrong size ranks behind every frame of the right
    // size: 4 x 2 gives 9, while eight differing pixels give 8.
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

const Picture& Reference(int animationAngle, int width, int height) {
  static std::map<std::string, Picture> pictures;
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string key = std::to_string(animationAngle) + "@" + size;
  auto found = pictures.find(key);
  if (found != pictures.end()) return found->second;
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                     "/quorlin1-reference-" + std::to_string(getpid()) + "-" + key + ".png";
  RunResult run =
      RunToEnd(QUORLIN_SNAPSHOT, {"-angle", std::to_string(animationAngle), "-size", size, path});
  // The entry is made before the run is judged, so a failed run is remembered too and not
  // repeated. Map entries do not move, which keeps references returned earlier valid.
  Picture& picture = pictures[key];
  if (!run.end.exited || run.end.code != 0 || !ReadPng(path, &picture)) {
    std::fprintf(stderr, "no reference picture %s: %s\n", key.c_str(), run.err.c_str());
  }
  std::remove(path.c_str());
  return picture;
}

Match MatchCycle(const Picture& picture, int step) {
  Match best;
  best.width = picture.width;
  best.height = picture.height;
  for (int angle = 0; angle <= animation::kLastAngle; angle += step) {
    Difference d =
        Compare(picture, Reference(angle, picture.width, picture.height), kScreenTolerance);
    // The negative angle lets the first frame in whatever its count; of equal counts the lowest
    // angle stays.
    if (best.animationAngle < 0 || d.pixels < best.difference.pixels) {
      best.animationAngle = angle;
      best.difference = d;
    }
  }
  return best;
}

bool WaitForFigure(const Capture& capture, Picture* picture, double deadlineMs,
                   const std::function<bool(const Picture&)>& alsoShows) {
  return WaitUntil(
      [&] {
        if (!capture(picture)) return false;
        // Over a third black and over 2 % lit: the figure drawn, not a window still empty.
        long area = static_cast<long>(picture->width) * picture->height;
        // For 1024 x 768 that is more than 262144 pixels of pure black and more than 15728 with a
        // channel above 8.
        bool figure = area > 0 && CountDark(*picture, 0) > area / 3 &&
                      area - CountDark(*picture, 8) > area / 50;
        return figure && (alsoShows == nullptr || alsoShows(*picture));
      },
      deadlineMs, 10);
}

Match WaitForCycleFrame(const Capture& capture, int step, int width, int height,
                        double deadlineMs) {
  Match last;
  WaitUntil(
      [&] {
        Picture picture;
        if (!capture(&picture)) return false;
        // A picture of another size is not matched, so `last` keeps the previous match, or its
        // angle of -1 if there was none.
        if (width > 0 && (picture.width != width || picture.height != height)) return false;
        last = MatchCycle(picture, step);
        return last.good();
      },
      deadlineMs, 10);
  return last;
}

}  // namespace unixtest
