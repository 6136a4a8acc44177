// The screen-saver switches: which mode, and for a preview the host window's handle.
#include "shell/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/saver.h"

namespace {

struct SwitchMode {
  const char* text;
  SaverMode mode;
};

// Searched in this order, case-sensitive: every "c" before every "p", every "p" before
// every "s", whatever their place in the command line. Each switch sits beside its mode, so
// the two cannot drift apart.
constexpr SwitchMode kSwitches[] = {
    {"-c", Configure},  {"-C", Configure},  {"/c", Configure},  {"/C", Configure},
    {"-p", Preview},    {"-P", Preview},    {"/p", Preview},    {"/P", Preview},
    {"-s", FullScreen}, {"-S", FullScreen}, {"/s", FullScreen}, {"/S", FullScreen},
};

constexpr int kSwitchLength = 2;

}  // namespace

int ParseCommandLine(const char* commandLine) {
  saverState.hostWindow = nullptr;
  if (lstrlenA(commandLine) == 0) {
    saverState.mode = Configure;
    return 0;
  }
  for (const SwitchMode& entry : kSwitches) {
    const char* found = std::strstr(commandLine, entry.text);
    if (found == nullptr) {
      continue;
    }
    saverState.mode = entry.mode;
    // The handle follows the switch as a decimal number; a colon or any other character ends it.
    const long number = std::atol(found + kSwitchLength);
    saverState.hostWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(number));
    if (number == 0) {
      saverState.hostWindow = GetForegroundWindow();
    }
    return 0;
  }
  return 1;
}
