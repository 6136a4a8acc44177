/*
 * Steers Mesa through the process environment; setenv's last argument, 0, leaves an existing value
 * alone.
 */
#include "unix/mesa_threads.h"

#include <cstdlib>

namespace unixfront {

void ChooseRasteriserThreads(int screenWidth, int screenHeight) {
  // Widened first, so the product cannot overflow int.
  long long pixels = static_cast<long long>(screenWidth) * screenHeight;
  if (pixels <= kOneThreadPixels) ChooseOneRasteriserThread();
}

void ChooseOneRasteriserThread() { setenv("LP_NUM_THREADS", "0", 0); }

}  // namespace unixfront
