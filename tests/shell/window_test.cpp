// The saver window in this process: its class and variants, the input that ends it, the
// frame tick and its angles, the cursor, and a settings key that cannot be opened.
#include <gtest/gtest.h>
#include <windows.h>
#include <GL/gl.h>

#include <string>
#include <vector>

#include "render/animation.h"
#include "render/scene.h"
#include "shell/saver.h"
#include "shell/window.h"
#include "tests/shell/saver_support.h"
#include "tests/support/expected_texts.h"
#include "tests/support/gl_readback.h"
#include "tests/support/iat_patch.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/pump.h"
#include "tests/support/screen_wait.h"
#include "tests/support/unmanaged_windows.h"
#include "tools/screen_capture.h"

namespace {

// Without a window manager on the test's X server, Wine would wait for one each time a
// window of this executable goes away.
const bool kUnmanaged = LeaveWindowsUnmanaged();

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// A tick of the frame timer as the timer gives them: a whole interval after the last one, with
// no other message waiting (a tick much sooner, or one ahead of other messages, draws nothing).
// The test has killed the window's own timer, whose ticks would take the frames.
void SendFrameTick(HWND window) {
  Sleep(animation::kFrameIntervalMs);
  Pump(0);
  SendMessageA(window, WM_TIMER, 1, 0);
}

class SaverWindowTest : public SaverWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kUnmanaged);
    SaverWindowFixture::SetUp();
  }
};

// ---- The class and the two variants ----------------------------------------------------

TEST_F(SaverWindowTest, FullScreenWindowIsATopmostPopupCoveringTheScreen) {
  HDC screen = GetDC(nullptr);
  const int width = GetDeviceCaps(screen, HORZRES);
  const int height = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);

  HWND owner = CreateHost(50, 50, 200, 150);
  HWND window = Create(FullScreen, owner);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, width);
  EXPECT_EQ(rect.bottom, height);
  EXPECT_EQ(saverState.windowWidth, width);
  EXPECT_EQ(saverState.windowHeight, height);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), 0x96000000u);
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_EQ(GetParent(window), owner);  // for a popup, the owner
  EXPECT_EQ(TextOf(window), "Screen Saver");

  // The class as registered.
  EXPECT_EQ(ClassOf(window), "saver.gwp");
  EXPECT_EQ(GetClassLongA(window, GCL_STYLE), static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(GetClassLongPtrA(window, GCLP_HICON), 0);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR)),
            LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND)),
            GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(GetClassLongA(window, GCL_CBWNDEXTRA), 0u);
  EXPECT_EQ(GetClassLongA(window, GCL_CBCLSEXTRA), 0u);

  // Creation gave it a pixel format and the frame timer.
  HDC hdc = GetDC(window);
  EXPECT_NE(GetPixelFormat(hdc), 0);
  ReleaseDC(window, hdc);
  EXPECT_EQ(saverState.frameTimer, 1u);
}

TEST_F(SaverWindowTest, FullScreenWithoutHostHasNoOwner) {
  HWND window = Create(FullScreen, nullptr);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
}

TEST_F(SaverWindowTest, PreviewIsAChildAtTheHostsClientOriginWithTheHostsWindowSize) {
  HWND host = CreateHost(120, 90, 320, 240);
  HWND window = Create(Preview, host);
  EXPECT_EQ(GetParent(window), host);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), 0x56000000u);
  EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

  RECT hostRect;
  GetWindowRect(host, &hostRect);
  POINT clientOrigin = {0, 0};
  ClientToScreen(host, &clientOrigin);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, clientOrigin.x);
  EXPECT_EQ(rect.top, clientOrigin.y);
  // The host's whole window with its frame: the child reaches past the client area.
  EXPECT_EQ(rect.right - rect.left, hostRect.right - hostRect.left);
  EXPECT_EQ(rect.bottom - rect.top, hostRect.bottom - hostRect.top);
  RECT client;
  GetClientRect(host, &client);
  EXPECT_GT(rect.right - rect.left, client.right);
}

SIZE Screen() {
  const RECT screen = ScreenRect();
  return SIZE{screen.right, screen.bottom};
}

TEST_F(SaverWindowTest, PreviewInAHostLargerThanTheScreenIsNoLargerThanTheScreen) {
  // Sizes held in 16 bits must not wrap: 65736 would be 200 and 40000 negative.
  const SIZE screen = Screen();
  const struct {
    int width, height;
  } hosts[] = {{32767, 32767}, {40000, 300}, {65536 + 200, 65536 + 150}, {screen.cx + 1, 100}};
  for (const auto& size : hosts) {
    SCOPED_TRACE(testing::Message() << "host of " << size.width << " x " << size.height);
    TearDown();
    SetUp();
    // A frameless host, whose size the system does not bound by the screen's.
    host_ =
        CreateWindowExA(0, "quorlin.test.host", "preview host", WS_POPUP | WS_VISIBLE, 0, 0,
                        size.width, size.height, nullptr, nullptr, saverState.instance, nullptr);
    ASSERT_NE(host_, nullptr);
    RECT hostRect;
    GetWindowRect(host_, &hostRect);
    HWND window = Create(Preview, host_);
    RECT rect;
    GetWindowRect(window, &rect);
    const LONG hostWidth = hostRect.right - hostRect.left;
    const LONG hostHeight = hostRect.bottom - hostRect.top;
    EXPECT_EQ(rect.right - rect.left, hostWidth < screen.cx ? hostWidth : screen.cx);
    EXPECT_EQ(rect.bottom - rect.top, hostHeight < screen.cy ? hostHeight : screen.cy);
    EXPECT_EQ(saverState.windowWidth, rect.right - rect.left);
    EXPECT_EQ(saverState.windowHeight, rect.bottom - rect.top);
  }
}

TEST_F(SaverWindowTest, ResizedFromOutsideFullScreenKeepsTheScreenAPreviewStaysWithinIt) {
  const SIZE screen = Screen();
  const struct {
    int x, y, width, height;
    bool fullScreenOnly;  // a negative size, as another program may give the saver
  } resizes[] = {{0, 0, 32767, 32767, false},
                 {0, 0, 0, 0, false},
                 {100, 50, 300, 200, false},
                 {0, 0, screen.cx * 2, 100, false},
                 {-50, -50, -100, -100, true}};
  for (SaverMode mode : {FullScreen, Preview}) {
    for (const auto& resize : resizes) {
      if (mode == Preview && resize.fullScreenOnly) continue;
      SCOPED_TRACE(testing::Message() << (mode == Preview ? "preview" : "full screen")
                                      << " resized to " << resize.width << " x " << resize.height);
      TearDown();
      SetUp();
      HWND window = Create(mode, mode == Preview ? CreateHost(100, 100, 320, 240) : nullptr);
      SetWindowPos(window, nullptr, resize.x, resize.y, resize.width, resize.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      RECT rect;
      GetWindowRect(window, &rect);
      if (mode == FullScreen) {
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, screen.cx);
        EXPECT_EQ(rect.bottom, screen.cy);
      } else {
        EXPECT_EQ(rect.right - rect.left, resize.width < screen.cx ? resize.width : screen.cx);
        EXPECT_EQ(rect.bottom - rect.top, resize.height < screen.cy ? resize.height : screen.cy);
      }
    }
  }
}

TEST_F(SaverWindowTest, CreationFailsWhenTheHostNamesNoWindow) {
  saverState.mode = Preview;
  saverState.hostWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0));
  EXPECT_EQ(CreateSaverWindow(1), 1);
  EXPECT_EQ(saverState.saverWindow, nullptr);
}

TEST_F(SaverWindowTest, CreationFailsForTheMessageOnlyParentAndTheDesktop) {
  // Neither would give a window on screen that input reaches.
  const struct {
    const char* name;
    SaverMode mode;
    HWND host;
  } cases[] = {
      {"preview in the message-only parent", Preview, HWND_MESSAGE},
      {"preview in the desktop", Preview, GetDesktopWindow()},
      {"full screen owned by the message-only parent", FullScreen, HWND_MESSAGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    saverState.mode = c.mode;
    saverState.hostWindow = c.host;
    EXPECT_EQ(CreateSaverWindow(c.mode == Preview ? 1 : 0), 1);
    EXPECT_EQ(saverState.saverWindow, nullptr);
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, "saver.gwp", nullptr), nullptr);
  }
}

TEST_F(SaverWindowTest, CreationFailsWhenTheClassCannotBeRegistered) {
  WNDCLASSA taken = {};
  taken.lpfnWndProc = DefWindowProcA;
  taken.hInstance = saverState.instance;
  taken.lpszClassName = "saver.gwp";
  ASSERT_NE(RegisterClassA(&taken), 0);
  saverState.mode = FullScreen;
  EXPECT_EQ(CreateSaverWindow(0), 1);
  EXPECT_EQ(saverState.saverWindow, nullptr);
  EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);
}

// ---- Input -----------------------------------------------------------------------------

struct InputCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool closesFullScreen;
};

const InputCase kInputs[] = {
    {"key", WM_KEYDOWN, 'A', 0x001E0001, true},
    {"Alt key", WM_SYSKEYDOWN, 'X', 0x202D0001, true},
    {"Alt alone", WM_SYSKEYDOWN, VK_MENU, 0x20380001, true},
    {"left button", WM_LBUTTONDOWN, MK_LBUTTON, 0, true},
    {"right button", WM_RBUTTONDOWN, MK_RBUTTON, 0, true},
    {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, 0, false},
    {"left release", WM_LBUTTONUP, 0, 0, false},
    {"right release", WM_RBUTTONUP, 0, 0, false},
    {"middle release", WM_MBUTTONUP, 0, 0, false},
    {"key release", WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001), false},
    {"Alt key release", WM_SYSKEYUP, 'X', static_cast<LPARAM>(0xE02D0001), false},
    {"character", WM_CHAR, 'a', 0x001E0001, false},
    {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, false},
    {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, 0, false},
    {"close command", WM_SYSCOMMAND, SC_CLOSE, 0, false},
    {"screen saver command", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
    {"window menu command", WM_SYSCOMMAND, SC_KEYMENU, ' ', false},
};

TEST_F(SaverWindowTest, KeysAndLeftOrRightButtonCloseFullScreenOtherInputDoesNot) {
  for (const InputCase& input : kInputs) {
    SCOPED_TRACE(input.name);
    TearDown();
    SetUp();
    Create(FullScreen);
    Send(input.message, input.wParam, input.lParam);
    EXPECT_EQ(ClosePosted(), input.closesFullScreen);
    if (input.closesFullScreen) {
      EXPECT_TRUE(Ended());
    } else {
      Pump(0);  // what the input set going has run
      EXPECT_TRUE(IsWindow(window_));
      EXPECT_FALSE(quitSeen_);
    }
  }
}

TEST_F(SaverWindowTest, NoInputClosesThePreview) {
  HWND host = CreateHost(100, 100, 240, 180);
  Create(Preview, host);
  for (const InputCase& input : kInputs) {
    SCOPED_TRACE(input.name);
    Send(input.message, input.wParam, input.lParam);
    EXPECT_FALSE(ClosePosted());
  }
  for (int move = 0; move < 20; ++move) Send(WM_MOUSEMOVE, 0, At(200 + move * 10, 150 + move * 10));
  EXPECT_FALSE(ClosePosted());
  Pump(0);
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(saverState.mouseMoveCount, 0);  // not even counted
}

TEST_F(SaverWindowTest, WmCloseFromOutsideEndsBothVariants) {
  Create(FullScreen);
  Send(WM_CLOSE);
  EXPECT_TRUE(Ended());

  TearDown();
  SetUp();
  HWND host = CreateHost(100, 100, 240, 180);
  Create(Preview, host);
  Send(WM_SYSCOMMAND, SC_CLOSE);
  Pump(0);
  EXPECT_TRUE(IsWindow(window_));
  Send(WM_CLOSE);
  EXPECT_TRUE(Ended());
}

TEST_F(SaverWindowTest, PreviewEndsWhenItsHostIsDestroyed) {
  HWND host = CreateHost(100, 100, 240, 180);
  Create(Preview, host);
  DestroyWindow(host);
  EXPECT_TRUE(Ended());
}

TEST_F(SaverWindowTest, PreviewClosesOnATickOnceItsHostIsNoLongerAWindow) {
  HWND host = CreateHost(100, 100, 240, 180);
  Create(Preview, host);
  // The test gives the one tick itself: the frame timer's own could come first on a slow machine.
  KillTimer(window_, saverState.frameTimer);
  // The host goes while the child lives on: its parent is gone before its own end.
  SetParent(window_, nullptr);
  DestroyWindow(host);
  Pump(0);
  ASSERT_TRUE(IsWindow(window_));
  Send(WM_TIMER, 1);
  EXPECT_TRUE(ClosePosted());
  EXPECT_TRUE(Ended());
}

TEST_F(SaverWindowTest, PreviewTicksGoOnWhileItsHostIsAWindow) {
  HWND host = CreateHost(100, 100, 240, 180);
  Create(Preview, host);
  for (int tick = 0; tick < 3; ++tick) Send(WM_TIMER, 1);
  EXPECT_FALSE(ClosePosted());
  EXPECT_GT(saverState.animationAngle, 0.0f);
}

// ---- The mouse rule --------------------------------------------------------------------

class MouseRuleTest : public SaverWindowFixture {
 protected:
  static constexpr int kStartX = 300;
  static constexpr int kStartY = 200;

  void CreateAtRest() {
    SetCursorPos(kStartX, kStartY);
    Create(FullScreen);
    ASSERT_EQ(saverState.cursorStart.x, kStartX);
    ASSERT_EQ(saverState.cursorStart.y, kStartY);
  }
  void MoveBy(int dx, int dy) { Send(WM_MOUSEMOVE, 0, At(kStartX + dx, kStartY + dy)); }
};

TEST_F(MouseRuleTest, MouseRuleIgnoresFirstSixMovesHoweverFar) {
  CreateAtRest();
  const int distant[][2] = {{500, 500}, {-300, -200}, {700, 1}, {4, 4}, {10, 10}, {-100, 400}};
  for (const auto& move : distant) {
    MoveBy(move[0], move[1]);
    EXPECT_FALSE(ClosePosted());
  }
  EXPECT_EQ(saverState.mouseMoveCount, 6);
  MoveBy(10, 10);
  EXPECT_TRUE(ClosePosted());
  EXPECT_TRUE(Ended());
}

TEST_F(MouseRuleTest, FromTheSeventhMoveOnlyMoreThanThreePixelsBothWaysCloses) {
  struct Case {
    int dx, dy;
    bool closes;
  } const cases[] = {
      {10, 10, true},  {4, 4, true},    {-4, -4, true},   {-10, 10, true},  {10, -10, true},
      {3, 10, false},  {10, 3, false},  {-3, -10, false}, {3, 3, false},    {0, 0, false},
      {100, 0, false}, {0, 100, false}, {-100, 0, false}, {0, -100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seventh move by (" << c.dx << ", " << c.dy << ")");
    TearDown();
    SetUp();
    CreateAtRest();
    for (int i = 0; i < 6; ++i) MoveBy(0, 0);
    ASSERT_FALSE(ClosePosted());
    MoveBy(c.dx, c.dy);
    EXPECT_EQ(ClosePosted(), c.closes);
    if (c.closes) {
      EXPECT_TRUE(Ended());
    }
  }
}

TEST_F(MouseRuleTest, DistancesAreSixteenBitSigned) {
  // The pointer's coordinates are unsigned 16-bit: left of and above the start by the whole
  // 16-bit range the distance is 65235, which held in 16 signed bits is negative, not far.
  CreateAtRest();
  for (int i = 0; i < 6; ++i) MoveBy(0, 0);
  Send(WM_MOUSEMOVE, 0, At(0xFFFF, 0xFFFF));
  EXPECT_FALSE(ClosePosted());
  Send(WM_MOUSEMOVE, 0, At(0, 0));  // 300 and 200 away: far
  EXPECT_TRUE(ClosePosted());
}

TEST_F(MouseRuleTest, CountWrapsAtTheSixtyFiveThousandFiveHundredThirtySixthMove) {
  CreateAtRest();
  for (int i = 0; i < 65535; ++i) MoveBy(1, 1);  // counted, never far enough
  ASSERT_FALSE(ClosePosted());
  ASSERT_EQ(saverState.mouseMoveCount, 65535);
  for (int early = 0; early < 7; ++early) {  // the wrapping move and six more
    MoveBy(50, 50);
    EXPECT_FALSE(ClosePosted()) << "move " << early << " after the wrap";
  }
  EXPECT_EQ(saverState.mouseMoveCount, 6);
  MoveBy(50, 50);
  EXPECT_TRUE(ClosePosted());
  EXPECT_TRUE(Ended());
}

// ---- The frame tick and the angle ------------------------------------------------------

// The angles that `frames` ticks show (each frame draws the angle before its advance).
std::vector<float> ShownAngles(HWND window, int frames) {
  KillTimer(window, saverState.frameTimer);
  std::vector<float> shown;
  for (int i = 0; i < frames; ++i) {
    shown.push_back(saverState.animationAngle);
    SendFrameTick(window);
  }
  return shown;
}

TEST_F(SaverWindowTest, TheStoredStepReachesTheFrameTick) {
  settings_test::RegistryValueGuard angle("angle");
  ASSERT_TRUE(angle.SetDword(7));
  HWND window = Create(FullScreen);
  // Each tick of the frame timer draws the angle, then moves it on by the registry's step.
  EXPECT_EQ(ShownAngles(window, 4), (std::vector<float>{0.0f, 7.0f, 14.0f, 21.0f}));
}

// The intervals the saver window asked SetTimer for, through the test executable's own import.
using SetTimerFunction = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
SetTimerFunction originalSetTimer = nullptr;
std::vector<UINT> requestedIntervals;

UINT_PTR WINAPI RecordThenSetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  requestedIntervals.push_back(elapse);
  return originalSetTimer(window, id, elapse, proc);
}

// The stored "timer" is shown and stored again by the dialog, but frames come every 50 ms
// whatever it holds.
TEST_F(SaverWindowTest, TheStoredTimerIntervalDoesNotPaceTheFrames) {
  for (DWORD stored : {DWORD{1}, DWORD{25}, DWORD{100}}) {
    SCOPED_TRACE(stored);
    settings_test::RegistryValueGuard timer("timer");
    ASSERT_TRUE(timer.SetDword(stored));
    requestedIntervals.clear();
    {
      ScopedImportPatch record("user32.dll", "SetTimer",
                               reinterpret_cast<void*>(RecordThenSetTimer));
      ASSERT_TRUE(record.patched());
      originalSetTimer = reinterpret_cast<SetTimerFunction>(record.original());
      Create(FullScreen);
    }
    EXPECT_EQ(saverState.settings.timerInterval, static_cast<short>(stored)) << "read, not used";
    EXPECT_EQ(requestedIntervals, std::vector<UINT>{animation::kFrameIntervalMs});
    DestroyWindow(window_);
    Pump(0);
    UnregisterClassA(kSaverClassName, saverState.instance);
  }
}

TEST_F(SaverWindowTest, AStepNegativeInSixteenBitsShowsAngleZeroInEveryFrame) {
  // 0xFFFB is 65531 as a DWORD but -5 as the 16-bit setting: it falls below 0 and starts again
  // at 0, so the figure never slides out of view.
  settings_test::RegistryValueGuard angle("angle");
  ASSERT_TRUE(angle.SetDword(0xFFFB));
  HWND window = Create(FullScreen);
  for (float shown : ShownAngles(window, 10)) ASSERT_EQ(shown, 0.0f);
}

TEST_F(SaverWindowTest, OnlyTheFrameTimerDrawsTimersOfOtherIdsDoNothing) {
  settings_test::RegistryValueGuard angle("angle");
  ASSERT_TRUE(angle.SetDword(10));
  HWND window = Create(FullScreen);
  KillTimer(window, saverState.frameTimer);
  for (WPARAM id : {WPARAM{0}, WPARAM{2}, WPARAM{0x1234}, ~WPARAM{0}})
    SendMessageA(window, WM_TIMER, id, 0);
  EXPECT_EQ(saverState.animationAngle, 0.0f);
  SendFrameTick(window);
  EXPECT_EQ(saverState.animationAngle, 10.0f);
}

// Ticks of the frame timer's own id from elsewhere: at most one frame an interval however many
// arrive, so the input behind them is read; one tick an interval, as the timer gives them,
// draws every frame.
TEST_F(SaverWindowTest, AtMostOneFrameAnIntervalHoweverManyTicksArrive) {
  settings_test::RegistryValueGuard angle("angle");
  ASSERT_TRUE(angle.SetDword(10));
  HWND window = Create(FullScreen);
  KillTimer(window, saverState.frameTimer);  // the test gives every tick itself
  Pump(0);
  for (int i = 1; i <= 10; ++i) {
    Sleep(animation::kFrameIntervalMs);
    PostMessageA(window, WM_TIMER, 1, 0);
    Pump(0);
    ASSERT_EQ(saverState.animationAngle, 10.0f * i) << "tick " << i;
  }

  const struct {
    const char* name;
    int ticks;
    bool posted;
  } storms[] = {
      {"ticks sent right after a frame", 20, false},
      {"1000 ticks posted at once", 1000, true},
  };
  for (const auto& storm : storms) {
    SCOPED_TRACE(storm.name);
    SendFrameTick(window);
    const float afterFrame = saverState.animationAngle;
    const DWORD start = GetTickCount();
    for (int i = 0; i < storm.ticks; ++i) {
      if (storm.posted) {
        PostMessageA(window, WM_TIMER, 1, 0);
      } else {
        SendMessageA(window, WM_TIMER, 1, 0);
      }
    }
    Pump(0);
    const DWORD elapsed = GetTickCount() - start;
    const float frames = (saverState.animationAngle - afterFrame) / 10.0f;
    // A tick draws only half an interval or more after the last frame began; a frame slower
    // than that (a loaded machine) may take its turn at the next tick.
    EXPECT_LE(frames, elapsed / (animation::kFrameIntervalMs / 2) + 1) << elapsed << " ms";
  }

  // A key behind 10 000 posted ticks still closes the window.
  for (int i = 0; i < 10000; ++i) PostMessageA(window, WM_TIMER, 1, 0);
  PostMessageA(window, WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(Ended());
}

TEST_F(SaverWindowTest, TimerTicksDrawFramesOnTheScreen) {
  settings_test::RegistryValueGuard angle("angle");
  ASSERT_TRUE(angle.SetDword(10));
  Create(FullScreen);
  // The ticks move the angle on, and their frames come on the screen.
  EXPECT_TRUE(PumpUntil([] { return saverState.animationAngle >= 30.0f; }, 10000));
  const auto lit = [](const std::vector<DWORD>& pixels) { return LitShare(pixels) > 0.05; };
  EXPECT_TRUE(lit(WaitForScreen(ScreenRect(), 10000, lit)));
}

// The share of lit pixels in the preview window's buffer, read with a context of its own on
// the window's pixel format; `drawFirst` draws the scene into the back buffer before reading.
double PreviewBufferLitShare(HWND window, GLenum buffer, bool drawFirst, bool* cornerBlack) {
  HDC hdc = GetDC(window);
  HGLRC context = wglCreateContext(hdc);
  if (context == nullptr || !wglMakeCurrent(hdc, context)) {
    ReleaseDC(window, hdc);
    return -1.0;
  }
  RECT client;
  GetClientRect(window, &client);
  if (drawFirst) DrawScene(0.0f);
  const BufferReadback readback = ReadCurrentBuffer(buffer, client.right, client.bottom);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  ReleaseDC(window, hdc);
  *cornerBlack = readback.cornerBlack;
  return readback.litShare;
}

using SwapBuffersFunction = BOOL(WINAPI*)(HDC);
SwapBuffersFunction originalSwapBuffers = nullptr;
int swapsSeen = 0;
double litBeforeSwap = 0.0;
bool cornerBlackBeforeSwap = false;

// Reads the current context's back buffer (the frame just drawn), then swaps as asked.
BOOL WINAPI ReadThenSwap(HDC hdc) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const BufferReadback readback = ReadCurrentBuffer(GL_BACK, viewport[2], viewport[3]);
  litBeforeSwap = readback.litShare;
  cornerBlackBeforeSwap = readback.cornerBlack;
  ++swapsSeen;
  return originalSwapBuffers(hdc);
}

TEST_F(SaverWindowTest, PreviewTickDrawsTheFrameIntoThePreviewWindowsBackBuffer) {
  // Wine does not put OpenGL drawn into a child window on the screen, so the frame is read
  // back from the preview window's own buffers, with its own pixel format.
  HWND host = CreateHost(100, 100, 320, 240);
  HWND window = Create(Preview, host);
  HDC hdc = GetDC(window);
  ASSERT_NE(GetPixelFormat(hdc), 0);
  ReleaseDC(window, hdc);

  bool cornerBlack = false;
  const double drawn = PreviewBufferLitShare(window, GL_BACK, true, &cornerBlack);
  EXPECT_GT(drawn, 0.05);
  EXPECT_LT(drawn, 0.8);
  EXPECT_TRUE(cornerBlack);  // black where the figure is absent

  // A real tick of the preview: what it drew is read from the back buffer just before its
  // swap, through the test executable's own import of SwapBuffers.
  {
    ScopedImportPatch readBeforeSwap("gdi32.dll", "SwapBuffers",
                                     reinterpret_cast<void*>(ReadThenSwap));
    ASSERT_TRUE(readBeforeSwap.patched());
    originalSwapBuffers = reinterpret_cast<SwapBuffersFunction>(readBeforeSwap.original());
    swapsSeen = 0;
    KillTimer(window, saverState.frameTimer);
    SendFrameTick(window);
    SendFrameTick(window);
  }
  EXPECT_EQ(swapsSeen, 2);
  EXPECT_GT(litBeforeSwap, 0.05);
  EXPECT_LT(litBeforeSwap, 0.8);
  EXPECT_TRUE(cornerBlackBeforeSwap);
}

// ---- The cursor ------------------------------------------------------------------------

TEST_F(SaverWindowTest, CursorHiddenFromCreationToDestructionOutsidePreview) {
  settings_test::RegistryValueGuard angle("angle");
  ASSERT_TRUE(angle.SetDword(10));
  const int before = CursorCounter();
  Create(FullScreen);
  EXPECT_EQ(CursorCounter(), before - 1);
  // Still hidden once the frame timer has drawn frames.
  EXPECT_TRUE(PumpUntil([] { return saverState.animationAngle >= 20.0f; }, 5000));
  EXPECT_EQ(CursorCounter(), before - 1);
  Send(WM_KEYDOWN, 'A', 0);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(CursorCounter(), before);
}

TEST_F(SaverWindowTest, PreviewNeverHidesTheCursor) {
  const int before = CursorCounter();
  HWND host = CreateHost(100, 100, 240, 180);
  Create(Preview, host);
  EXPECT_EQ(CursorCounter(), before);
  EXPECT_EQ(saverState.cursorStart.x, 0);
  EXPECT_EQ(saverState.cursorStart.y, 0);
  Send(WM_CLOSE);
  ASSERT_TRUE(Ended());
  // Shown again on destruction in both variants, also where it was never hidden.
  EXPECT_EQ(CursorCounter(), before + 1);
  ShowCursor(FALSE);
}

// ---- A settings key that cannot be opened ----------------------------------------------

LONG WINAPI RefuseKey(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                      LPDWORD) {
  return ERROR_ACCESS_DENIED;
}

TEST_F(SaverWindowTest, UnopenableSettingsKeyShowsOneMessageAndLeavesAStillBlackWindow) {
  const int cursorBefore = CursorCounter();
  saverState.settings.rotationStep = 10;  // would move the angle if a tick came
  {
    ScopedImportPatch refuse("advapi32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(RefuseKey));
    ASSERT_TRUE(refuse.patched());
    MessageBoxWatcher watcher;
    Create(FullScreen);
    ASSERT_TRUE(watcher.WaitForBoxes(1, 5000));
    // The window painted black, its messages read, and no second message.
    const auto black = [](const std::vector<DWORD>& pixels) { return LitShare(pixels) < 0.001; };
    WaitForScreen(ScreenRect(), 5000, black);
    const std::vector<SeenBox> boxes = watcher.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].wideText, expected::ReadingFailed().text);
    EXPECT_EQ(boxes[0].wideCaption, expected::ReadingFailed().caption);
  }
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(saverState.frameTimer, 0u);
  EXPECT_FALSE(KillTimer(window_, 1));  // no timer was started
  EXPECT_EQ(saverState.animationAngle, 0.0f);
  EXPECT_LT(LitShare(CaptureScreen(ScreenRect())), 0.001);  // black, without frames
  EXPECT_EQ(CursorCounter(), cursorBefore);                 // neither recorded nor hidden
  EXPECT_EQ(saverState.cursorStart.x, 0);
  EXPECT_EQ(saverState.cursorStart.y, 0);

  Send(WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(Ended());
  ShowCursor(FALSE);  // the destruction showed it once more than it was hidden
}

}  // namespace
