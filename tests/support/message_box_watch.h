// Watches, on a thread of its own, for message boxes shown by this process: records each
// one as it appears and presses its OK button, so that code showing a real MessageBoxA can
// run inside a test. One watch at a time.
#pragma once

#include <string>
#include <vector>

struct SeenMessageBox {
  std::string text;     // the message, as the ANSI entry points give it
  std::string caption;  // the title bar
  bool owned;           // it had an owner window
  int buttons;          // visible push buttons
  bool iconShown;       // the box showed an icon
};

// Starts watching; boxes already on screen are recorded too.
void StartMessageBoxWatch();

// Waits `settleMs` for boxes still to come, stops watching and returns what was seen,
// in the order the boxes appeared.
std::vector<SeenMessageBox> StopMessageBoxWatch(unsigned settleMs = 200);
