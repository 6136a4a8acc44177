/*
 * Matches command-line words against option names, turns value texts into numbers and prints the
 * help lines. A number's text passes a strict spelling check before strtol or strtod converts it,
 * and its range is tested last. ReadNumber picks the parser by the option's kind and, on refusal,
 * writes the reason into the caller's buffer.
 */
#include "unix/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace unixfront {

Naming NamesOption(const char* word, const char* name) {
  // XScreenSaver's hacks take "--name" as well as "-name".
  if (word[0] == '-' && word[1] == '-') ++word;
  // A bare "--" has become "-" by now and is refused with it: a lone dash would be a prefix of
  // every name.
  if (word[0] != '-' || word[1] == '\0') return Naming::Unnamed;
  if (std::strcmp(word, name) == 0) return Naming::Exact;
  // "-st" compares three characters with "-step"; a word longer than the name differs at the
  // name's end.
  return std::strncmp(word, name, std::strlen(word)) == 0 ? Naming::Prefix : Naming::Unnamed;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The one spelling of a number on every front end's command line: an optional minus sign and
// decimal digits, with `fractions` a point and more digits as well ("12", "-3", "2.5", ".5",
// "5."). No plus sign, blank, hex, exponent, "inf" or "nan": strtol and strtod would take each.
bool IsDecimalText(const char* text, bool fractions) {
  if (text == nullptr) return false;
  if (*text == '-') ++text;
  int digits = 0;
  while (IsDigit(*text)) ++text, ++digits;
  if (fractions && *text == '.') {
    ++text;
    while (IsDigit(*text)) ++text, ++digits;
  }
  // At least one digit is required, so "", "-" and "." fail.
  return digits > 0 && *text == '\0';
}

}  // namespace

bool ParseWholeNumber(const char* text, long low, long high, long* value) {
  if (!IsDecimalText(text, false)) return false;
  char* end = nullptr;
  // strtol reports overflow through errno and never clears it, so an older error would refuse a
  // good number.
  errno = 0;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

bool ParseDegrees(const char* text, double low, double high, double* value) {
  if (!IsDecimalText(text, true)) return false;
  char* end = nullptr;
  errno = 0;
  double parsed = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed)) return false;
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

bool ReadNumber(OptionKind kind, const char* name, int low, int high, const char* text, int* whole,
                double* degrees, char* error, size_t errorSize) {
  if (kind == OptionKind::Degrees) {
    if (ParseDegrees(text, low, high, degrees)) return true;
    std::snprintf(error, errorSize, "%s must be a number of degrees from %d to %d, not \"%s\"",
                  name, low, high, text);
    return false;
  }
  long number = 0;
  if (ParseWholeNumber(text, low, high, &number)) {
    *whole = static_cast<int>(number);
    return true;
  }
  std::snprintf(error, errorSize, "%s must be a whole number from %d to %d, not \"%s\"", name, low,
                high, text);
  return false;
}

void PrintOptionLine(std::FILE* out, const char* name, OptionKind kind, int low, int high,
                     int fallback, const char* help) {
  const char* value = kind == OptionKind::Flag ? "" : " VALUE";
  // The value word is padded to what the name leaves of 16 columns: "-delay" takes 6, " VALUE"
  // gets 10.
  std::fprintf(out, "  %s%-*s %s", name, static_cast<int>(16 - std::strlen(name)), value, help);
  if (kind == OptionKind::Whole || kind == OptionKind::Degrees) {
    std::fprintf(out, " (%d to %d, default %d)", low, high, fallback);
  }
  std::fputc('\n', out);
}

}  // namespace unixfront
