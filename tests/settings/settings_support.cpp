/*
 * Finds the settings dialog among the top-level windows by process, window class and slider child,
 * and hands polling to the shared wait; a search before the dialog exists gives null, so callers
 * repeat it inside WaitFor.
 */
#include "tests/settings/settings_support.h"

#include <cstring>

#include "tests/support/wait_until.h"

namespace settings_test {

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  return WaitUntil(condition, timeoutMs);
}

namespace {

bool IsOwnDialog(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32];
  return process == GetCurrentProcessId() && GetClassNameA(window, className, sizeof className) &&
         std::strcmp(className, "#32770") == 0;
}

// Message boxes share the "#32770" class, so the slider child tells the settings dialog from them.
bool HoldsSliders(HWND dialog) {
  return FindWindowExA(dialog, NULL, "msctls_trackbar32", NULL) != NULL;
}

BOOL CALLBACK FindSettingsDialogProc(HWND window, LPARAM found) {
  if (IsOwnDialog(window) && HoldsSliders(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindSettingsDialog() {
  HWND found = NULL;
  EnumWindows(FindSettingsDialogProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace settings_test
