/*
 * Creates a visible window and pumps messages until sampled screen pixels have the colour of its
 * background brush or five seconds have passed. The constructor registers a new window class,
 * reads the colour from the stock brush and polls the pixel check through PumpUntil, whose pumping
 * lets the window paint meanwhile. The destructor destroys the window if it still exists and
 * drains the messages left in the queue.
 */
#include "tests/support/test_window.h"

#include "tests/support/pump.h"

namespace {

constexpr DWORD kMappedMs = 5000;

// The screen shows the window's ground at its visible client area's corners and middle: the
// X server has mapped it.
bool ShowsOnScreen(HWND window, COLORREF ground) {
  RECT client = {};
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // The virtual screen spans all monitors and may start at negative coordinates, so its origin is
  // asked for, not taken as 0, 0.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const RECT screen = {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  RECT visible = {};
  if (!IntersectRect(&visible, &client, &screen)) return true;  // nothing of it to see
  // A RECT's right and bottom lie one past its last pixel, hence the - 1: a visible span from 0 to
  // 100 is sampled at 0, 50 and 99.
  const POINT points[] = {{visible.left, visible.top},
                          {visible.right - 1, visible.top},
                          {visible.left, visible.bottom - 1},
                          {visible.right - 1, visible.bottom - 1},
                          {(visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2}};
  HDC hdc = GetDC(nullptr);
  bool shows = true;
  for (const POINT& point : points) shows = shows && GetPixel(hdc, point.x, point.y) == ground;
  ReleaseDC(nullptr, hdc);
  return shows;
}

}  // namespace

TestWindow::TestWindow(int x, int y, int width, int height, DWORD style, int stockBrush) {
  static int serial = 0;
  // The serial number keeps class names distinct within the process, because registering a name
  // that is already taken fails.
  const std::string className = "quorlin.test.window." + std::to_string(++serial);
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(stockBrush));
  windowClass.lpszClassName = className.c_str();
  RegisterClassA(&windowClass);
  window_ = CreateWindowExA(0, className.c_str(), "test window", style | WS_VISIBLE, x, y, width,
                            height, nullptr, nullptr, windowClass.hInstance, nullptr);
  UpdateWindow(window_);
  LOGBRUSH brush = {};
  GetObjectA(windowClass.hbrBackground, sizeof brush, &brush);
  // Not a failure when late: a test that reads the screen checks there what it needs.
  PumpUntil([this, &brush] { return ShowsOnScreen(window_, brush.lbColor); }, kMappedMs);
}

TestWindow::~TestWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  Pump(0);
}
