// A real saver window of the class "saver.gwp" in this process, made by CreateSaverWindow
// from a fresh SaverState, and the means to drive it and watch what it does.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "shell/saver.h"
#include "tests/support/settings_key.h"

// The cursor's display counter of this thread (ShowCursor returns the new counter).
int CursorCounter();

class SaverWindowFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the saver window as WinMain would in `mode`; fails the test when it does not exist.
  HWND Create(SaverMode mode, HWND host = nullptr);
  // A top-level window with a frame, as the display settings' preview host would be.
  HWND CreateHost(int x, int y, int width, int height);

  // Sends one message through the platform to the saver window.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // A WM_CLOSE addressed to the saver window waits in the queue.
  bool ClosePosted();
  // Dispatches every waiting message for `ms` milliseconds; true once WM_QUIT was seen.
  bool Pump(DWORD ms);
  // Pumps until `holds` is true or `timeoutMs` has passed; whether it held at the end.
  bool PumpUntil(const std::function<bool()>& holds, DWORD timeoutMs);
  // The saver window has been destroyed and the quit message with code 0 has come (waited for
  // a while: the end goes through messages of the queue).
  bool Ended();

  HWND window_ = nullptr;
  HWND host_ = nullptr;
  bool quitSeen_ = false;
  WPARAM quitCode_ = 0xDEAD;
};
