// This thread's message pump for tests: windows of the test (and windows of other processes
// that send to them) go on answering while a test waits.
#pragma once

#include <windows.h>

#include <functional>

// Dispatches every waiting message, then goes on for `ms` milliseconds, waiting for new
// ones in between. A WM_QUIT is taken from the queue, not dispatched: its code goes to
// `quitCode` where one is given. True when a WM_QUIT was taken.
bool Pump(DWORD ms, WPARAM* quitCode = nullptr);

// Pumps until `holds` is true or `timeoutMs` has passed; whether it held at the end
// (WaitUntil, pumping).
bool PumpUntil(const std::function<bool()>& holds, DWORD timeoutMs);
