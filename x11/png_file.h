// Writing the snapshot's PNG so that a failure never costs the file that was there: the
// picture goes to a temporary file in the target's folder, which replaces the target only
// once it is complete.
#pragma once

namespace x11 {

// `rgba` holds `height` rows of `width` pixels, bottom row first (as GL reads them); the
// file gets them top row first, without the alpha byte. 0 on success; 1 after a one-line
// error, with the target as it was and no temporary file left behind.
int WritePngFile(const char* program, const char* path, const unsigned char* rgba, int width,
                 int height);

}  // namespace x11
