// The hack's option table read by one loop; the numbers are checked here, the window id and
// the geometry where the display is known.
#include "x11/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace x11 {

const HackOption* FindHackOption(const char* name) {
  // XScreenSaver's hacks take "--name" as well as "-name".
  if (name[0] == '-' && name[1] == '-') ++name;
  for (const HackOption& option : kHackOptions) {
    if (std::strcmp(option.name, name) == 0) return &option;
  }
  return nullptr;
}

int ParseWholeNumber(const char* text, long low, long high, long* value) {
  if (text == nullptr || *text == '\0') return 1;
  // strtol would skip leading blanks; a value with blanks is not a number here.
  if (!(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'))) return 1;
  char* end = nullptr;
  errno = 0;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return 1;
  if (parsed < low || parsed > high) return 1;
  *value = parsed;
  return 0;
}

int ParseWindowId(const char* text, unsigned long* id) {
  if (text == nullptr || *text == '\0') return 1;
  int base = 10;
  const char* digits = text;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text + 2;
  }
  // Digits only: no sign, no blanks, no octal guess for a leading 0.
  if (*digits == '\0') return 1;
  for (const char* p = digits; *p != '\0'; ++p) {
    bool ok = (*p >= '0' && *p <= '9') ||
              (base == 16 && ((*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')));
    if (!ok) return 1;
  }
  errno = 0;
  unsigned long long parsed = std::strtoull(digits, nullptr, base);
  // X resource ids are 29-bit values in 32-bit fields.
  if (errno != 0 || parsed == 0 || parsed > 0xFFFFFFFFull) return 1;
  *id = static_cast<unsigned long>(parsed);
  return 0;
}

int ParseHackOptions(int argc, char** argv, HackOptions* options, char* error, size_t errorSize) {
  for (const HackOption& option : kHackOptions) {
    if (option.number != nullptr) options->*option.number = option.fallback;
    if (option.text != nullptr) options->*option.text = nullptr;
  }
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const HackOption* option = FindHackOption(arg);
    if (option == nullptr) {
      std::snprintf(error, errorSize, "unknown option \"%s\" (try -help)", arg);
      return 1;
    }
    if (option->kind == OptionKind::Flag) {
      options->*option->number = 1;
      continue;
    }
    if (i + 1 >= argc) {
      std::snprintf(error, errorSize, "%s needs a value", option->name);
      return 1;
    }
    const char* value = argv[++i];
    if (option->kind == OptionKind::Text) {
      options->*option->text = value;
      continue;
    }
    long number = 0;
    if (ParseWholeNumber(value, option->low, option->high, &number) != 0) {
      std::snprintf(error, errorSize, "%s must be a whole number from %d to %d, not \"%s\"",
                    option->name, option->low, option->high, value);
      return 1;
    }
    options->*option->number = static_cast<int>(number);
  }
  return 0;
}

void PrintHackOptions(const char* program) {
  std::printf("usage: %s [options]\n", program);
  for (const HackOption& option : kHackOptions) {
    const char* value = option.kind == OptionKind::Flag ? "" : " VALUE";
    std::printf("  %s%-*s %s\n", option.name, static_cast<int>(16 - std::strlen(option.name)),
                value, option.help);
  }
}

float AdvanceAngle(float angle, int step) {
  angle += static_cast<float>(step);
  if (angle > 355.0f || angle < 0.0f) angle = 0.0f;
  return angle;
}

}  // namespace x11
