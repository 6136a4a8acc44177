// Waiting for a picture: a test that reads the screen after an event takes screenshots until
// one shows what it looks for, or a deadline passes, and then judges the last one.
#pragma once

#include <windows.h>

#include <vector>

#include "tests/support/wait_until.h"
#include "tools/screen_capture.h"

// Screenshots of `area` until `shows` (a test of the pixels) holds for one or `timeoutMs` has
// passed, this thread's windows answering in between; the last one taken.
template <typename Shows>
std::vector<DWORD> WaitForScreen(const RECT& area, DWORD timeoutMs, Shows shows) {
  std::vector<DWORD> picture;
  WaitUntil(
      [&] {
        picture = CaptureScreen(area);
        return shows(picture);
      },
      timeoutMs, WhileWaiting::Pump);
  return picture;
}
