// The one deadline loop of the Windows tests: every wait for a condition goes through it.
#pragma once

#include <windows.h>

#include <functional>

// What the waiting thread does between two looks at the condition.
enum class WhileWaiting {
  Sleep,  // nothing: the condition changes in another thread or process
  Pump,   // dispatches this thread's messages, so its windows go on answering
};

// Looks at `holds` until it is true or `timeoutMs` has passed; whether it held at the last look.
bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs,
               WhileWaiting meanwhile = WhileWaiting::Sleep);
// The same with a step of the caller's own between two looks (a pump that keeps a quit
// message, a wait on a handle).
bool WaitUntil(const std::function<bool()>& holds, DWORD timeoutMs,
               const std::function<void()>& meanwhile);
