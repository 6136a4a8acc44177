// The saver window: full screen or inside the preview host; frames on a 50 ms timer.
#pragma once

#include <windows.h>

// The saver window's class; a top-level window of it marks a running full-screen saver.
inline constexpr char kSaverClassName[] = "saver.gwp";

int CreateSaverWindow(int preview);  // 0 when the window exists, 1 on failure
