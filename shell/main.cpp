// The program's entry: one full-screen saver at a time, the switches, then the dialog or the
// saver window with the program's only message loop.
#include <windows.h>
#include <commctrl.h>

#include "res/resource.h"
#include "settings/dialog.h"
#include "shell/command_line.h"
#include "shell/saver.h"
#include "shell/window.h"

namespace {

constexpr char kCreateFailedText[] = "ウィンドウが作成できません";
constexpr char kPreviewFailedCaption[] = "初期化エラー１";
constexpr char kFullScreenFailedCaption[] = "初期化エラー２";

// Held by the full-screen saver for its life (the system releases it when the process
// ends). Two starts at the same moment both pass the window check before either window
// exists; only the one that creates the mutex goes on.
constexpr char kFullScreenMutexName[] = "quorlin1.fullscreen";

bool ClaimFullScreen() {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kFullScreenMutexName);
  return mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine, int /*showCommand*/) {
  saverState.instance = instance;

  // Only top-level windows are found: a running full-screen saver blocks the start,
  // a preview (a child window) and an open settings dialog do not.
  if (FindWindowA(kSaverClassName, nullptr) != nullptr) {
    return 0;
  }
  if (ParseCommandLine(commandLine) != 0) {
    return 0;
  }

  switch (saverState.mode) {
    case Configure:
      InitCommonControls();  // the sliders are trackbars
      DialogBoxParamA(saverState.instance, MAKEINTRESOURCEA(IDD_SETTINGS), nullptr, SettingsDialogProc, 0);
      return 0;
    case Preview:
      if (CreateSaverWindow(1) != 0) {
        MessageBoxA(nullptr, kCreateFailedText, kPreviewFailedCaption, MB_OK);
        return 0;
      }
      break;
    case FullScreen:
      if (!ClaimFullScreen()) {
        return 0;
      }
      if (CreateSaverWindow(0) != 0) {
        MessageBoxA(nullptr, kCreateFailedText, kFullScreenFailedCaption, MB_OK);
        return 0;
      }
      break;
  }

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
