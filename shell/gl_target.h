// How a frame reaches a window: its pixel format, and one rendering context per frame.
#pragma once

#include <windows.h>

int SetupPixelFormat(HDC hdc);  // 1 when set, 0 after a failure (a message was shown)
void RenderFrame(float angle, HDC hdc);
