#include "tests/support/message_box_watch.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The dialog manager's class, and the ids of a message box's text and icon controls.
constexpr char kDialogClass[] = "#32770";
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0x0440;

std::thread watcher;
std::atomic<bool> watching{false};
std::mutex seenLock;
std::vector<SeenMessageBox> seen;
std::set<HWND> handled;

BOOL CALLBACK CountButton(HWND child, LPARAM count) {
  char className[32] = "";
  GetClassNameA(child, className, sizeof(className));
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  const LONG kind = style & BS_TYPEMASK;
  if (lstrcmpiA(className, "Button") == 0 && IsWindowVisible(child) &&
      (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)) {
    ++*reinterpret_cast<int*>(count);
  }
  return TRUE;
}

BOOL CALLBACK Inspect(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = "";
  GetClassNameA(window, className, sizeof(className));
  if (process != GetCurrentProcessId() || lstrcmpA(className, kDialogClass) != 0 ||
      !IsWindowVisible(window) || handled.count(window) != 0) {
    return TRUE;
  }
  handled.insert(window);
  SeenMessageBox box;
  char text[512] = "";
  GetDlgItemTextA(window, kTextId, text, sizeof(text));
  box.text = text;
  GetWindowTextA(window, text, sizeof(text));
  box.caption = text;
  box.owned = GetWindow(window, GW_OWNER) != NULL;
  box.buttons = 0;
  EnumChildWindows(window, CountButton, reinterpret_cast<LPARAM>(&box.buttons));
  const HWND icon = GetDlgItem(window, kIconId);
  box.iconShown =
      icon != NULL && IsWindowVisible(icon) && SendMessageA(icon, STM_GETICON, 0, 0) != 0;
  {
    std::lock_guard<std::mutex> guard(seenLock);
    seen.push_back(box);
  }
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
  return TRUE;
}

void Watch() {
  while (watching) {
    EnumWindows(Inspect, 0);
    Sleep(10);
  }
}

}  // namespace

void StartMessageBoxWatch() {
  seen.clear();
  handled.clear();
  watching = true;
  watcher = std::thread(Watch);
}

std::vector<SeenMessageBox> StopMessageBoxWatch(unsigned settleMs) {
  Sleep(settleMs);
  watching = false;
  if (watcher.joinable()) watcher.join();
  std::lock_guard<std::mutex> guard(seenLock);
  return seen;
}
