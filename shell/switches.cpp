#include "shell/switches.h"

#include <cstdlib>
#include <cstring>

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

bool FindSaverSwitch(const char* commandLine, SaverSwitch* found) {
  for (int entry = 0; entry < kSwitchCount; ++entry) {
    const char* at = std::strstr(commandLine, kSwitchTexts[entry]);
    if (at == nullptr) {
      continue;
    }
    found->mode = kSwitchModes[entry];
    // The handle follows the switch as a decimal number, blanks before it skipped; a colon or
    // any other character ends it. strtol, unlike atol, has an answer for a number too long
    // for a long: the largest (or smallest) one.
    found->handle = std::strtol(at + kSwitchLength, nullptr, 10);
    return true;
  }
  return false;
}
