#include "tools/screen_capture.h"

std::vector<DWORD> CaptureDC(HDC source, const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return {};
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HDC memory = CreateCompatibleDC(source);
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, area.left, area.top, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const DWORD*>(bits);
  std::vector<DWORD> pixels(first, first + static_cast<size_t>(width) * height);
  for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

std::vector<DWORD> CaptureScreen(const RECT& area) { return CaptureClient(nullptr, area); }

std::vector<DWORD> CaptureClient(HWND window, const RECT& area) {
  const HDC source = GetDC(window);
  std::vector<DWORD> pixels = CaptureDC(source, area);
  ReleaseDC(window, source);
  return pixels;
}

RECT ScreenRect() {
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

double LitShare(const std::vector<DWORD>& pixels) {
  size_t lit = 0;
  for (DWORD pixel : pixels) lit += pixel != 0;
  return pixels.empty() ? 0.0 : static_cast<double>(lit) / pixels.size();
}
