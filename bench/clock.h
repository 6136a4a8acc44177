// The benches' clock: the performance counter, in seconds or milliseconds.
#pragma once

#include <windows.h>

inline double SecondsNow() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double MillisecondsNow() { return SecondsNow() * 1000.0; }
