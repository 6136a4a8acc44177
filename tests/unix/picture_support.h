// Pictures in the Unix front ends' tests: PNG files read back, dark pixels counted, two
// pictures compared.
#pragma once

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

}  // namespace unixtest
