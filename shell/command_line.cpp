// The screen-saver switches: which mode, and for a preview the host window's handle.
#include "shell/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/saver.h"

namespace {

// Searched in this order, case-sensitive: every "c" before every "p", every "p" before
// every "s", whatever their place in the command line.
constexpr int kSwitchCount = 12;
constexpr const char* kSwitchTexts[kSwitchCount] = {
    "-c", "-C", "/c", "/C", "-p", "-P", "/p", "/P", "-s", "-S", "/s", "/S",
};
constexpr short kSwitchModes[kSwitchCount] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
static_assert(sizeof kSwitchTexts / sizeof kSwitchTexts[0] ==
                  sizeof kSwitchModes / sizeof kSwitchModes[0],
              "one mode per switch text");

constexpr int kSwitchLength = 2;

}  // namespace

int ParseCommandLine(const char* commandLine) {
  saverState.hostWindow = nullptr;
  if (lstrlenA(commandLine) == 0) {
    saverState.mode = Configure;
    return 0;
  }
  for (int entry = 0; entry < kSwitchCount; ++entry) {
    const char* found = std::strstr(commandLine, kSwitchTexts[entry]);
    if (found == nullptr) {
      continue;
    }
    saverState.mode = static_cast<SaverMode>(kSwitchModes[entry]);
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
