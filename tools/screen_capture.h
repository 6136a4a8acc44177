// Pixels as the screen shows them, read back through GDI (BitBlt into a 32-bit DIB section).
#pragma once

#include <windows.h>

#include <vector>

// The area of `source` (a device context, the screen's or a window's), as 0x00RRGGBB pixels,
// top row first.
std::vector<DWORD> CaptureDC(HDC source, const RECT& area);
// The area of the screen, and of a window's client area (in client coordinates).
std::vector<DWORD> CaptureScreen(const RECT& area);
std::vector<DWORD> CaptureClient(HWND window, const RECT& area);

// The whole primary screen.
RECT ScreenRect();

// The share of the pixels that are not black; 0 for none.
double LitShare(const std::vector<DWORD>& pixels);
