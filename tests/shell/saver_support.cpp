/*
 * Runs a real saver window inside the test process and observes how it ends. SetUp resets the
 * global saverState and the quit record, Create hands mode and host to CreateSaverWindow through
 * saverState, and Send and Pump then drive the window. Pump is where a quit message is noted, and
 * Ended reads that note, so messages must go through the fixture's Pump.
 */
#include "tests/shell/saver_support.h"

#include "shell/window.h"
#include "tests/support/pump.h"
#include "tests/support/wait_until.h"

namespace {

constexpr char kHostClass[] = "quorlin.test.host";
constexpr DWORD kEndMs = 5000;

}  // namespace

// There is no call that just reads the counter, so it is raised and lowered again: from 0, the
// first call returns 1 and the result is 0.
int CursorCounter() {
  const int shown = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return shown - 1;
}

void SaverWindowFixture::SetUp() {
  // Each test is a fresh process as far as the saver can tell.
  saverState = SaverState{};
  window_ = nullptr;
  host_ = nullptr;
  quitSeen_ = false;
  // Any value but 0, the code that Ended looks for.
  quitCode_ = 0xDEAD;
  saverState.instance = GetModuleHandleA(nullptr);
  WNDCLASSA hostClass = {};
  hostClass.lpfnWndProc = DefWindowProcA;
  hostClass.hInstance = saverState.instance;
  hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  hostClass.lpszClassName = kHostClass;
  RegisterClassA(&hostClass);
}

void SaverWindowFixture::TearDown() {
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  if (host_ != nullptr && IsWindow(host_)) DestroyWindow(host_);
  // Takes a leftover quit message off the thread's queue, which the next test shares.
  Pump(0);
  // The saver registers its class once per process; each test starts without it.
  UnregisterClassA("saver.gwp", saverState.instance);
  UnregisterClassA(kHostClass, saverState.instance);
}

HWND SaverWindowFixture::CreateHost(int x, int y, int width, int height) {
  host_ = CreateWindowExA(0, kHostClass, "preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                          width, height, nullptr, nullptr, saverState.instance, nullptr);
  Pump(0);
  return host_;
}

HWND SaverWindowFixture::Create(SaverMode mode, HWND host) {
  saverState.mode = mode;
  saverState.hostWindow = host;
  EXPECT_EQ(CreateSaverWindow(mode == Preview ? 1 : 0), 0);
  window_ = saverState.saverWindow;
  EXPECT_TRUE(window_ != nullptr && IsWindow(window_));
  return window_;
}

LRESULT SaverWindowFixture::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window_, message, wParam, lParam);
}

bool SaverWindowFixture::ClosePosted() {
  MSG message;
  return PeekMessageA(&message, window_, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != 0;
}

bool SaverWindowFixture::Pump(DWORD ms) {
  WPARAM code = 0;
  // The note stays set: once a quit was seen, later calls return true as well.
  if (::Pump(ms, &code)) {
    quitSeen_ = true;
    quitCode_ = code;
  }
  return quitSeen_;
}

bool SaverWindowFixture::PumpUntil(const std::function<bool()>& holds, DWORD timeoutMs) {
  // The fixture's own pump, which keeps the quit message's code.
  return WaitUntil(holds, timeoutMs, [this] { Pump(10); });
}

bool SaverWindowFixture::Ended() {
  const auto ended = [this] { return !IsWindow(window_) && quitSeen_ && quitCode_ == 0; };
  Pump(0);
  return PumpUntil(ended, kEndMs);
}
