// The snapshot's command line: its option table and the picture's size.
#pragma once

#include "render/animation.h"
#include "unix/options.h"

namespace snapshot {

inline constexpr int kMaxSide = 4096;
inline constexpr const char* kDefaultSize = "640x480";

struct SnapshotOptions {
  double animationAngle;
  const char* size;  // -size text, or null for kDefaultSize
  bool help;
  bool version;
  const char* output;  // the one word without a leading '-'
};

// The same angles as the hack's frames show, fractions allowed between them.
inline constexpr unixfront::OptionRow<SnapshotOptions> kSnapshotOptions[] = {
    unixfront::DegreesOption("-angle", &SnapshotOptions::animationAngle, 0, animation::kLastAngle,
                             0, "animation angle in degrees"),
    unixfront::TextOption("-size", &SnapshotOptions::size,
                          "WxH in pixels, each 1 to 4096 (default 640x480)"),
    unixfront::FlagOption("-help", &SnapshotOptions::help, "print these options"),
    unixfront::FlagOption("-version", &SnapshotOptions::version, "print the version"),
};

// "WxH", each side a whole number from 1 to kMaxSide.
bool ParseSize(const char* text, long* width, long* height);

}  // namespace snapshot
