// Waiting for a picture: a test that reads the screen after an event takes screenshots until
// one shows what it looks for, or a deadline passes, and then judges the last one.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/support/pump.h"
#include "tools/screen_capture.h"

// Screenshots of `area` until `shows` (a test of the pixels) holds for one or `timeoutMs` has
// passed, this thread's windows answering in between; the last one taken.
template <typename Shows>
std::vector<DWORD> WaitForScreen(const RECT& area, DWORD timeoutMs, Shows shows) {
  const DWORD start = GetTickCount();
  std::vector<DWORD> picture = CaptureScreen(area);
  while (!shows(picture) && GetTickCount() - start < timeoutMs) {
    Pump(20);
    picture = CaptureScreen(area);
  }
  return picture;
}
