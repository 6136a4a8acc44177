/*
 * Dispatches the calling thread's messages for a set time, or, through WaitUntil, in 10 ms rounds
 * until a condition holds.
 */
#include "tests/support/pump.h"

#include "tests/support/wait_until.h"

bool Pump(DWORD ms, WPARAM* quitCode) {
  bool quitSeen = false;
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quitSeen = true;
        if (quitCode != nullptr) *quitCode = message.wParam;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Wakes on new input or after 5 ms to check the deadline; with `ms` 0 the queue is drained
    // once.
    if (ms > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
  return quitSeen;
}

bool PumpUntil(const std::function<bool()>& holds, DWORD timeoutMs) {
  return WaitUntil(holds, timeoutMs, WhileWaiting::Pump);
}
