/*
 * Parsing and help both work from the one table kHackOptions, so an option added there reaches
 * both; a window id stays text until ParseWindowId checks it and turns it into a number.
 */
#include "x11/hack_options.h"

#include "x11/hack.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace x11 {

int ParseHackOptions(int argc, char** argv, HackOptions* options, char* error, size_t errorSize) {
  return unixfront::ParseOptions(kHackOptions, unixfront::Operand<HackOptions>{}, argc, argv,
                                 options, error, errorSize);
}

// On failure *id is left as it was.
bool ParseWindowId(const char* text, unsigned long* id) {
  if (text == nullptr || *text == '\0') return false;
  int base = 10;
  const char* digits = text;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text + 2;
  }
  // Digits only: no sign, no blanks, no octal guess for a leading 0.
  if (*digits == '\0') return false;
  for (const char* p = digits; *p != '\0'; ++p) {
    bool ok = (*p >= '0' && *p <= '9') ||
              (base == 16 && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')));
    if (!ok) return false;
  }
  // strtoull reports overflow through errno but never clears it, so a stale error would reject a
  // good id.
  errno = 0;
  // The prefix is already skipped: "0x1A" is read as "1A" in base 16, giving 26, while "010" gives
  // 10.
  unsigned long long parsed = std::strtoull(digits, nullptr, base);
  // X resource ids are 29-bit values in 32-bit fields.
  if (errno != 0 || parsed == 0 || parsed > 0xFFFFFFFFull) return false;
  *id = static_cast<unsigned long>(parsed);
  return true;
}

void PrintHackOptions() {
  std::printf("usage: %s [options]\n", kProgram);
  unixfront::PrintOptions(stdout, kHackOptions);
}

}  // namespace x11
