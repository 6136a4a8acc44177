#include "tests/support/wait_until.h"

#include "tests/support/pump.h"

bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs,
               const std::function<void()>& meanwhile) {
  const DWORD start = GetTickCount();
  while (!holds()) {
    // The last look comes after the deadline, so a condition met while the waiter was
    // descheduled still counts.
    if (GetTickCount() - start >= timeoutMs) return holds();
    meanwhile();
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs, WhileWaiting meanwhile) {
  if (meanwhile == WhileWaiting::Pump) return WaitUntil(holds, timeoutMs, [] { Pump(10); });
  return WaitUntil(holds, timeoutMs, [] { ::Sleep(10); });
}
