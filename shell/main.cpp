// The program's entry: one full-screen saver at a time, the switches, then the dialog or the
// saver window with the program's only message loop.
#include "res/messages.h"
#include "settings/dialog.h"
#include "shell/command_line.h"
#include "shell/saver.h"
#include "shell/start_guard.h"
#include "shell/window.h"

#include <windows.h>
#include <commctrl.h>

namespace {

bool SaverRunning() { return FindWindowA(kSaverClassName, nullptr) != nullptr; }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int /*showCommand*/) {
  saverState.instance = instance;

  // Only top-level windows are found: a running full-screen saver blocks the start,
  // a preview (a child window) and an open settings dialog do not.
  if (SaverRunning()) {
    return 0;
  }
  if (ParseCommandLine(commandLine) != 0) {
    return 0;
  }

  switch (saverState.mode) {
    case Configure:
      InitCommonControls();  // the sliders are trackbars
      OpenSettingsDialog(saverState.instance);
      return 0;
    case Preview:
      if (CreateSaverWindow(1) != 0) {
        ShowMessage(Message::PreviewCreationFailed);
        return 0;
      }
      break;
    case FullScreen: {
      // Two starts at the same moment both pass the check above before either window exists;
      // under the guard, the second one finds the first one's window.
      EnterStartGuard();
      if (SaverRunning()) {
        LeaveStartGuard();
        return 0;
      }
      const int created = CreateSaverWindow(0);
      LeaveStartGuard();
      if (created != 0) {
        ShowMessage(Message::FullScreenCreationFailed);
        return 0;
      }
      break;
    }
  }

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
