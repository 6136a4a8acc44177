#include "shell/switches.h"

#include <cstdlib>
#include <cstring>

namespace {

struct SwitchMode {
  const char* text;
  short mode;  // 0 configure, 1 preview, 2 full screen
};

// Searched in this order, case-sensitive: every "c" before every "p", every "p" before
// every "s", whatever their place in the command line. Each switch sits beside its mode, so
// the two cannot drift apart.
constexpr SwitchMode kSwitches[] = {
    {"-c", 0}, {"-C", 0}, {"/c", 0}, {"/C", 0},  //
    {"-p", 1}, {"-P", 1}, {"/p", 1}, {"/P", 1},  //
    {"-s", 2}, {"-S", 2}, {"/s", 2}, {"/S", 2},
};

constexpr int kSwitchLength = 2;

}  // namespace

bool FindSaverSwitch(const char* commandLine, SaverSwitch* found) {
  for (const SwitchMode& entry : kSwitches) {
    const char* at = std::strstr(commandLine, entry.text);
    if (at == nullptr) {
      continue;
    }
    found->mode = entry.mode;
    // The handle follows the switch as a decimal number, blanks before it skipped; a colon or
    // any other character ends it. strtol, unlike atol, has an answer for a number too long
    // for a long: the largest (or smallest) one.
    found->handle = std::strtol(at + kSwitchLength, nullptr, 10);
    return true;
  }
  return false;
}
