// The benches' clock: a monotonic one, in seconds or milliseconds (the performance counter on
// Windows, CLOCK_MONOTONIC elsewhere).
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

inline double SecondsNow() {
#ifdef _WIN32
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
#else
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

inline double MillisecondsNow() { return SecondsNow() * 1000.0; }
