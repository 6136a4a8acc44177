// The snapshot's picture as a PNG file, written where x11/output_file.h says: through an
// open descriptor, a device or a FIFO, or replacing a regular file whole.
#pragma once

namespace x11 {

// `rgba` holds `height` rows of `width` pixels, bottom row first (as GL reads them); the
// file gets them top row first, without the alpha byte. 0 on success; 1 after a one-line
// error, with the target as it was and no temporary file left behind.
int WritePngFile(const char* program, const char* path, const unsigned char* rgba, int width,
                 int height);

}  // namespace x11
