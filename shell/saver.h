// The process-wide state of the saver: one record in static storage, zero at start.
#pragma once

#include <windows.h>

enum SaverMode : short {
  Configure = 0,
  Preview = 1,
  FullScreen = 2,
};

struct SaverSettings {
  short timerInterval;  // registry value "timer"
  short rotationStep;   // registry value "angle"
};

struct SaverState {
  HINSTANCE instance;
  SaverMode mode;
  HWND hostWindow;  // from the command line, or the foreground window
  HWND saverWindow;
  short windowX;
  short windowY;
  short windowWidth;
  short windowHeight;
  UINT_PTR frameTimer;
  SaverSettings settings;
  float animationAngle;  // degrees
  POINT cursorStart;     // screen coordinates
  unsigned short mouseMoveCount;
};

extern SaverState saverState;
