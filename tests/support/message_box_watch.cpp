/*
 * Finds message boxes by polling. The constructor starts a thread in Run, which lists the
 * process's visible top-level windows about every 10 ms and hands each to Visit; that records a
 * new message box and, if asked, presses OK. The records in boxes_ are shared with the test's
 * thread under mutex_, and readers get copies. Stop ends the loop through the atomic stop_ and
 * joins the thread.
 */
#include "tests/support/message_box_watch.h"

#include "tests/support/wait_until.h"

#include <algorithm>

namespace {

// The dialog manager's class, and the ids of a message box's text and icon controls.
constexpr char kDialogClass[] = "#32770";
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0x0440;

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

// Check boxes, radio buttons and group boxes are of class "Button" too, so the type bits of the
// style decide. `count` carries the address of an int.
BOOL CALLBACK CountPushButton(HWND child, LPARAM count) {
  const LONG kind = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
  if (lstrcmpiA(ClassOf(child).c_str(), "Button") == 0 && IsWindowVisible(child) &&
      (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)) {
    ++*reinterpret_cast<int*>(count);
  }
  return TRUE;
}

bool IconShown(HWND box) {
  const HWND icon = GetDlgItem(box, kIconId);
  if (icon == NULL || !IsWindowVisible(icon)) return false;
  // The box may belong to another process: never wait on it for long.
  DWORD_PTR shown = 0;
  SendMessageTimeoutA(icon, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 1000, &shown);
  return shown != 0;
}

}  // namespace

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

std::wstring WideTextOf(HWND window) {
  wchar_t text[1024] = {};
  // The size is in characters here, not bytes; longer text is cut to 1023 characters and the
  // terminator.
  GetWindowTextW(window, text, sizeof text / sizeof text[0]);
  return text;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  Collect collect{processId, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
  return collect.windows;
}

bool IsMessageBox(HWND window) {
  return ClassOf(window) == kDialogClass && GetDlgItem(window, kTextId) != NULL &&
         FindWindowExA(window, NULL, "msctls_trackbar32", NULL) == NULL;
}

// The thread may run before this constructor returns. That works because thread_ is the last
// member declared, so the mutex, the flag and the list already exist.
MessageBoxWatcher::MessageBoxWatcher(DWORD processId, bool dismiss)
    : processId_(processId), dismiss_(dismiss), thread_([this] { Run(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() { Stop(); }

std::vector<SeenBox> MessageBoxWatcher::Boxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

bool MessageBoxWatcher::WaitForBoxes(size_t count, DWORD timeoutMs) {
  return WaitUntil([this, count] { return Boxes().size() >= count; }, timeoutMs);
}

std::vector<SeenBox> MessageBoxWatcher::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop.
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
  }
  return Boxes();
}

void MessageBoxWatcher::Run() {
  while (!stop_) {
    for (HWND window : TopLevelWindowsOf(processId_)) Visit(window);
    Sleep(10);
  }
}

void MessageBoxWatcher::Visit(HWND window) {
  if (!IsMessageBox(window)) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A box stays on screen over several passes; matching by handle records it, and presses its
    // OK, once.
    const bool known = std::any_of(boxes_.begin(), boxes_.end(),
                                   [window](const SeenBox& box) { return box.window == window; });
    if (known) return;
  }
  const HWND message = GetDlgItem(window, kTextId);
  // Filled without the lock, so a slow answer from the box does not hold up Boxes(). Only the
  // watcher's thread adds records, so no duplicate can slip in between the two locked blocks.
  SeenBox box{
      window, TextOf(window), TextOf(message), WideTextOf(window), WideTextOf(message), false, 0,
      false,  false};
  box.owned = GetWindow(window, GW_OWNER) != NULL;
  EnumChildWindows(window, CountPushButton, reinterpret_cast<LPARAM>(&box.buttons));
  box.iconShown = IconShown(window);
  for (HWND other : TopLevelWindowsOf(processId_)) {
    if (ClassOf(other) == kDialogClass && !IsMessageBox(other)) box.otherDialogShown = true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    boxes_.push_back(box);
  }
  // Comes after the record is stored, so code released by the OK press can already find its box
  // there. The press is posted, not sent, so the watcher does not wait for it.
  if (dismiss_) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
  }
}
