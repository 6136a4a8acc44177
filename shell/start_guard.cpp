#include "shell/start_guard.h"

#include <windows.h>

namespace {

constexpr wchar_t kGuardName[] = L"quorlin1.fullscreen";
// A real start holds the guard only until its window exists (a few milliseconds, a second on
// a loaded machine); only a program squatting the name keeps it longer.
constexpr DWORD kGuardWaitMs = 3000;

HANDLE heldGuard = nullptr;

}  // namespace

void EnterStartGuard() {
  // Null where the name is taken by another kind of object or refused to this user.
  const HANDLE guard = CreateMutexW(nullptr, FALSE, kGuardName);
  if (guard == nullptr) {
    return;
  }
  const DWORD waited = WaitForSingleObject(guard, kGuardWaitMs);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    heldGuard = guard;
    return;
  }
  CloseHandle(guard);
}

void LeaveStartGuard() {
  if (heldGuard == nullptr) {
    return;
  }
  ReleaseMutex(heldGuard);
  CloseHandle(heldGuard);
  heldGuard = nullptr;
}
