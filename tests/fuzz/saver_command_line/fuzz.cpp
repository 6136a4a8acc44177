// The saver's command line as Windows hands it over (everything after the program's name):
// whatever the text, the switch found is the first of the search order that the text holds.
#include "shell/switches.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The mode the search order gives: every "c" before every "p", every "p" before every "s".
int ExpectedMode(const char* line) {
  const char letters[] = {'c', 'p', 's'};
  for (int mode = 0; mode < 3; ++mode) {
    for (char dash : {'-', '/'}) {
      for (char letter : {letters[mode], static_cast<char>(letters[mode] - 'a' + 'A')}) {
        const char spelled[] = {dash, letter, '\0'};
        if (std::strstr(line, spelled) != nullptr) return mode;
      }
    }
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The command line is a C string: it ends at the first NUL.
  std::string line(reinterpret_cast<const char*>(data), size);
  line.resize(std::strlen(line.c_str()));
  SaverSwitch found = {-1, -1};
  bool any = FindSaverSwitch(line.c_str(), &found);
  int expected = ExpectedMode(line.c_str());
  if (any != (expected >= 0)) std::abort();
  if (any && found.mode != expected) std::abort();
  return 0;
}
