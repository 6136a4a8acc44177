// How many threads Mesa's software rasteriser (llvmpipe) draws with. By default it hands each
// frame to a thread per core; for eight boxes the hand-over costs more than it saves
// (measured at 1024x768, 20 frames a second: about twice the CPU with threads), and one
// thread keeps the rhythm up to 3840x2160. On a larger screen one thread cannot (7680x4320:
// 5.6 frames a second), and the threads are left to Mesa.
#pragma once

namespace unixfront {

// The largest screen, in pixels, that one rasteriser thread draws 20 times a second.
inline constexpr long long kOneThreadPixels = 3840LL * 2160LL;

// Sets LP_NUM_THREADS to 0 (draw on the calling thread) for a screen of this size up to
// kOneThreadPixels. Called before the first GL call, since Mesa reads it once; a value the
// user set stays.
void ChooseRasteriserThreads(int screenWidth, int screenHeight);

// The same before any screen's size is known (a Wayland client learns its outputs' only after
// GL has started, and they come and go): one thread, as for a screen up to kOneThreadPixels.
void ChooseOneRasteriserThread();

}  // namespace unixfront
