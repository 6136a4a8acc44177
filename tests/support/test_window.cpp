#include "tests/support/test_window.h"

#include "tests/support/pump.h"

TestWindow::TestWindow(int x, int y, int width, int height, DWORD style, int stockBrush) {
  static int serial = 0;
  const std::string className = "quorlin.test.window." + std::to_string(++serial);
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(stockBrush));
  windowClass.lpszClassName = className.c_str();
  RegisterClassA(&windowClass);
  window_ = CreateWindowExA(0, className.c_str(), "test window", style | WS_VISIBLE, x, y, width, height, nullptr,
                            nullptr, windowClass.hInstance, nullptr);
  Pump(150);
}

TestWindow::~TestWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  Pump(20);
}
