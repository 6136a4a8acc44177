// Watches real message boxes from a second thread, of this process or another, and the small
// window helpers it is built on.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenBox {
  HWND window;
  std::string caption;       // the title bar, in the system's code page
  std::string text;          // the message, in the system's code page
  std::wstring wideCaption;  // both as UTF-16, as they read on any code page
  std::wstring wideText;
  bool owned;             // it had an owner window
  int buttons;            // visible push buttons
  bool iconShown;         // the box showed an icon
  bool otherDialogShown;  // a dialog of the process that is no message box was on screen
};

// Records every message box of one process as it appears (boxes already on screen too) and,
// unless told otherwise, presses its OK button so that the code that showed it goes on.
// A message box is a dialog with the message's static (id 0xFFFF) and no slider; other
// dialogs, such as the settings dialog, are left alone.
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(DWORD processId = GetCurrentProcessId(), bool dismiss = true);
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  // What was seen so far, in the order the boxes appeared.
  std::vector<SeenBox> Boxes();
  // Waits until at least `count` boxes were seen; false on timeout.
  bool WaitForBoxes(size_t count, DWORD timeoutMs = 10000);
  // Stops watching and returns what was seen; a box still expected is waited for with
  // WaitForBoxes first.
  std::vector<SeenBox> Stop();

 private:
  void Run();
  void Visit(HWND window);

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
std::wstring WideTextOf(HWND window);
// A dialog that is a message box (see MessageBoxWatcher).
bool IsMessageBox(HWND window);
