/*
 * Polls the top-level windows from a background thread and lists the message boxes one process
 * shows. Run enumerates, pausing 10 ms between passes; Visit filters and records; callers get
 * copies through Boxes. The mutex guards the list, which both threads use.
 */
#include "tests/shell/window_watch.h"

#include <algorithm>

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

namespace {

struct Collect {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  auto* collect = reinterpret_cast<Collect*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == collect->processId && IsWindowVisible(window)) collect->windows.push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  Collect collect{processId, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
  return collect.windows;
}

// thread_ is declared last in the class, so the flag, mutex and list exist before Run uses them.
MessageBoxWatcher::MessageBoxWatcher(DWORD processId, bool dismiss)
    : processId_(processId), dismiss_(dismiss), thread_([this] { Run(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<SeenBox> MessageBoxWatcher::Boxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

bool MessageBoxWatcher::WaitForBoxes(size_t count, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  while (GetTickCount() - start < timeoutMs) {
    if (Boxes().size() >= count) return true;
    Sleep(10);
  }
  // Counts boxes recorded during the last sleep, and is the only check when timeoutMs is 0.
  return Boxes().size() >= count;
}

void MessageBoxWatcher::Run() {
  while (!stop_) {
    EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
    Sleep(10);
  }
}

BOOL CALLBACK MessageBoxWatcher::Visit(HWND window, LPARAM data) {
  auto* self = reinterpret_cast<MessageBoxWatcher*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != self->processId_ || !IsWindowVisible(window) || ClassOf(window) != "#32770") return TRUE;
  // A message box has a static text control with the id 0xFFFF and no dialog resource.
  HWND textControl = GetDlgItem(window, 0xFFFF);
  if (textControl == nullptr) return TRUE;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    // An open box turns up again on later passes; matching its handle avoids a second entry and
    // click.
    const bool known = std::any_of(self->boxes_.begin(), self->boxes_.end(),
                                   [window](const SeenBox& box) { return box.window == window; });
    if (known) return TRUE;
    self->boxes_.push_back(SeenBox{window, TextOf(window), TextOf(textControl)});
  }
  // Posted, not sent, so the watcher never waits for the box's thread.
  if (self->dismiss_) PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return TRUE;
}
