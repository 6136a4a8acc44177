// Other programs drive the real quorlin1.scr: forged timer messages, resizes of the full-screen
// window, a preview host far larger than the screen. The saver goes on answering and drawing
// and ends with 0 as always. (The size it keeps is the window tests' rule, tests/shell.)
#include "tests/e2e/e2e_support.h"
#include "tests/support/pump.h"
#include "tests/support/test_window.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kStartMs = 20000;  // a cold Wine start can take a while
constexpr DWORD kEndMs = 10000;

// Timer messages posted as fast as another program can, ahead of any input in the saver's queue:
// a key behind them still ends it. (How many frames such ticks draw is the window tests' rule,
// tests/shell; the figure is printed here.)
TEST(OutsideTest, ForgedTimerMessagesCannotHoldTheSaverAKeyStillEndsIt) {
  const struct {
    const char* name;
    UINT_PTR firstId;
    UINT_PTR lastId;
    int repeats;
  } storms[] = {
      {"5000 timers the saver never set", 2, 5001, 1},
      {"10 000 ticks of the frame timer's own id", 1, 1, 10000},
  };
  for (const auto& storm : storms) {
    SCOPED_TRACE(storm.name);
    SetCursorPos(400, 300);
    SaverProcess saver("/s", /*traceFrames=*/true);
    HWND window = WaitForFullScreenSaver(saver, kStartMs);
    ASSERT_NE(window, nullptr);
    const int before = saver.FramesDrawn();
    const DWORD start = GetTickCount();
    for (int repeat = 0; repeat < storm.repeats; ++repeat) {
      for (UINT_PTR id = storm.firstId; id <= storm.lastId; ++id) {
        PostMessageA(window, WM_TIMER, id, 0);
      }
    }
    SendKey('A');
    ASSERT_TRUE(saver.WaitForExit(kEndMs)) << "the key did not end it";
    EXPECT_EQ(saver.ExitCode(), 0u);
    const DWORD elapsed = GetTickCount() - start;
    const int frames = saver.FramesDrawn() - before;
    std::printf("%s: %d frames drawn from the first posted tick to the end, %lu ms\n", storm.name,
                frames, static_cast<unsigned long>(elapsed));
  }
}

TEST(OutsideTest, FullScreenWindowGoesOnDrawingAndAnsweringWhateverSizeItIsGiven) {
  const struct {
    const char* name;
    int x, y, width, height;
  } resizes[] = {
      {"32767 by 32767", 0, 0, 32767, 32767},
      {"0 by 0", 0, 0, 0, 0},
      {"moved and small", 200, 100, 300, 200},
      {"negative", -50, -50, -100, -100},
  };
  SetCursorPos(400, 300);
  SaverProcess saver("/s", /*traceFrames=*/true);
  HWND window = WaitForFullScreenSaver(saver, kStartMs);
  ASSERT_NE(window, nullptr);
  for (const auto& resize : resizes) {
    SCOPED_TRACE(resize.name);
    SetWindowPos(window, nullptr, resize.x, resize.y, resize.width, resize.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(saver.WaitForFrames(saver.FramesDrawn(), 5, kStartMs)) << "it goes on drawing";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0);
  }
  ASSERT_TRUE(saver.Running());
  SendKey('A');
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

TEST(OutsideTest, PreviewInAHostOf32767By32767DrawsAndEndsWithItsHost) {
  TestWindow host(0, 0, 32767, 32767, WS_POPUP, BLACK_BRUSH);
  RECT hostRect = {};
  GetWindowRect(host.handle(), &hostRect);
  ASSERT_EQ(hostRect.right - hostRect.left, 32767);
  ASSERT_EQ(hostRect.bottom - hostRect.top, 32767);

  SaverProcess saver("/p " + host.decimal(), /*traceFrames=*/true);
  HWND child = nullptr;
  WaitUntil(
      [&] {
        child = FindWindowExA(host.handle(), nullptr, "saver.gwp", nullptr);
        return child != nullptr || !saver.Running();
      },
      kStartMs, WhileWaiting::Pump);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(saver.WaitForFrames(saver.FramesDrawn(), 5, kStartMs)) << "it goes on drawing";
  EXPECT_TRUE(saver.Running());

  DestroyWindow(host.handle());
  ASSERT_TRUE(saver.WaitForExit(kEndMs));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

}  // namespace
