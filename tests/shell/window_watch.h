// Watches real message boxes and dialogs from a second thread, of this process or another.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenBox {
  HWND window;
  std::string caption;  // code page 932, as the program passed it
  std::string text;
};

// Records every message box of one process as it appears and, unless told otherwise,
// presses its OK button so that the code that showed it goes on.
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(DWORD processId = GetCurrentProcessId(), bool dismiss = true);
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  std::vector<SeenBox> Boxes();
  // Waits until at least `count` boxes were seen; false on timeout.
  bool WaitForBoxes(size_t count, DWORD timeoutMs);

 private:
  void Run();
  static BOOL CALLBACK Visit(HWND window, LPARAM self);

  DWORD processId_;
  bool dismiss_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<SeenBox> boxes_;
  std::thread thread_;
};

// The visible top-level windows of a process (of any class).
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
std::string ClassOf(HWND window);
std::string TextOf(HWND window);
