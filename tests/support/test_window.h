// A test's own top-level window: a plain one to draw into, one that the full-screen saver
// must cover, or the framed host of a preview.
#pragma once

#include <windows.h>

#include <string>

class TestWindow {
 public:
  // Shown at once, on a class of its own with the given stock brush, and waited for (for a
  // while) until the screen shows its ground: mapped on the X server before use.
  TestWindow(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW,
             int stockBrush = WHITE_BRUSH);
  ~TestWindow();  // destroys it unless the test already has
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND handle() const { return window_; }
  // The handle as the command line of a preview names it.
  std::string decimal() const { return std::to_string(reinterpret_cast<UINT_PTR>(window_)); }

 private:
  HWND window_ = nullptr;
};
