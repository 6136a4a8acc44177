// Pictures in the Unix front ends' tests: PNG files read back, dark pixels counted, two
// pictures compared, and what a screen shows matched against quorlin1-snapshot's frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace unixtest {

// An RGB picture, rows top to bottom, three bytes a pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  long translucent = 0;  // read from a depth-32 (ARGB) window: pixels whose alpha is not full
};

bool ReadPng(const std::string& path, Picture* picture);

// Pixels whose red, green and blue are all at most `level`.
long CountDark(const Picture& picture, int level = 0);

struct Difference {
  int largest = 0;  // largest difference of one channel
  long pixels = 0;  // pixels with any channel differing by more than `tolerance`
};
Difference Compare(const Picture& a, const Picture& b, int tolerance);

// GLX on Xvfb, EGL on a compositor and OSMesa are all Mesa's llvmpipe and draw the same frame
// to the bit (measured: no channel of any pixel differs), so a frame on the screen must equal
// the snapshot's. A wrong size, angle or viewport differs in thousands of pixels.
inline constexpr int kScreenTolerance = 0;
inline constexpr long kStrayPixels = 0;

// quorlin1-snapshot's picture at this animation angle and size, made once per test program.
const Picture& Reference(int animationAngle, int width, int height);

// The frame of the figure's cycle that a picture shows, and how far it is from it.
struct Match {
  int animationAngle = -1;
  Difference difference;
  int width = 0;  // the picture's size
  int height = 0;
  bool good() const { return animationAngle >= 0 && difference.pixels <= kStrayPixels; }
};

// The frame of the cycle of `step` from 0 that the picture shows best.
Match MatchCycle(const Picture& picture, int step);

// A picture of what a screen shows now; false when none could be taken.
using Capture = std::function<bool(Picture*)>;

// Takes pictures until one shows a fair part of the figure on its black (kept in `picture`),
// with `alsoShows` holding of it when given; false at the deadline.
bool WaitForFigure(const Capture& capture, Picture* picture, double deadlineMs,
                   const std::function<bool(const Picture&)>& alsoShows = nullptr);

// Takes pictures until one of `width` x `height` (0 x 0: of any size) shows a frame of the
// cycle of `step`; the last try's match when none has by the deadline.
Match WaitForCycleFrame(const Capture& capture, int step, int width, int height, double deadlineMs);

}  // namespace unixtest
