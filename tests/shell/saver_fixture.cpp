/*
 * Drives a real saver window inside the test process and puts registry values back after use.
 * SetUp resets the global saverState and registers a host class; Create fills in mode and host,
 * then takes the window that CreateSaverWindow left in saverState. Send goes straight to that
 * window, while Pump empties the thread's queue and records WM_QUIT in the fields that Ended
 * reads.
 */
#include "tests/shell/saver_fixture.h"

#include "shell/window.h"

namespace {

constexpr char kKeyPath[] = "Control Panel\\ScreenSaver\\quorlin1";
constexpr char kHostClass[] = "quorlin.test.host";

}  // namespace

// ShowCursor can only be read by changing it, so the count is raised and lowered again: at 0 the
// first call returns 1 and the result is 0.
int CursorCounter() {
  const int shown = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return shown - 1;
}

RegistryValueGuard::RegistryValueGuard(const char* name) : name_(name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  DWORD size = 0;
  // With no buffer the query yields only type and size; the second query fetches the bytes.
  if (RegQueryValueExA(key, name, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
    data_.resize(size);
    existed_ = RegQueryValueExA(key, name, nullptr, &type_, data_.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
}

RegistryValueGuard::~RegistryValueGuard() {
  HKEY key;
  // Creates the key if needed, so a saved value can be written back even when the key has gone
  // meanwhile.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  if (existed_) {
    RegSetValueExA(key, name_.c_str(), 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
  } else {
    // The value was not read at construction, so whatever a test stored under the name is removed.
    RegDeleteValueA(key, name_.c_str());
  }
  RegCloseKey(key);
}

void RegistryValueGuard::SetDword(DWORD value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name_.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

void SaverWindowFixture::SetUp() {
  // Each test is a fresh process as far as the saver can tell.
  saverState = SaverState{};
  window_ = nullptr;
  host_ = nullptr;
  quitSeen_ = false;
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
  // Dispatches what the destruction left behind and takes out a pending WM_QUIT, which would
  // otherwise reach the next test. The windows go first because a class with open windows cannot
  // be unregistered.
  Pump(0);
  // The saver registers its class once per process; each test starts without it.
  UnregisterClassA("saver.gwp", saverState.instance);
  UnregisterClassA(kHostClass, saverState.instance);
}

HWND SaverWindowFixture::CreateHost(int x, int y, int width, int height) {
  host_ = CreateWindowExA(0, kHostClass, "preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height,
                          nullptr, nullptr, saverState.instance, nullptr);
  Pump(50);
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
  // PM_NOREMOVE leaves the WM_CLOSE queued, so a later Pump still delivers it.
  return PeekMessageA(&message, window_, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != 0;
}

bool SaverWindowFixture::Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  // The body runs at least once, so Pump(0) drains the queue without waiting.
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quitSeen_ = true;
        quitCode_ = message.wParam;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Sleeps until a message arrives, at most 5 ms, so that the deadline is checked without
    // spinning.
    if (ms > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
  return quitSeen_;
}

bool SaverWindowFixture::Ended() {
  Pump(30);
  return !IsWindow(window_) && quitSeen_ && quitCode_ == 0;
}
