// Command lines in XScreenSaver's style, for every Unix front end: single-dash options
// ("--name" as well), any unique prefix of a name ("-del" for "-delay"), each option a row
// of a constexpr table that gives its field, its range and its default.
#pragma once

#include <cstddef>
#include <cstdio>

namespace unixfront {

enum class OptionKind {
  Flag,     // no value: sets its field
  Whole,    // a whole decimal number in [low, high]
  Degrees,  // a decimal number of degrees in [low, high], fractions allowed
  Text,     // kept as given and checked where it is used
};

template <typename Values>
struct OptionRow {
  const char* name;
  OptionKind kind;
  bool Values::*flag;         // Flag
  int Values::*whole;         // Whole
  double Values::*degrees;    // Degrees
  const char* Values::*text;  // Text
  int low;
  int high;
  int fallback;  // Text options start as null
  const char* help;
};

template <typename Values>
constexpr OptionRow<Values> FlagOption(const char* name, bool Values::*field, const char* help) {
  return {name, OptionKind::Flag, field, nullptr, nullptr, nullptr, 0, 1, 0, help};
}
template <typename Values>
constexpr OptionRow<Values> WholeOption(const char* name, int Values::*field, int low, int high,
                                        int fallback, const char* help) {
  return {name, OptionKind::Whole, nullptr, field, nullptr, nullptr, low, high, fallback, help};
}
template <typename Values>
constexpr OptionRow<Values> DegreesOption(const char* name, double Values::*field, int low,
                                          int high, int fallback, const char* help) {
  return {name, OptionKind::Degrees, nullptr, nullptr, field, nullptr, low, high, fallback, help};
}
template <typename Values>
constexpr OptionRow<Values> TextOption(const char* name, const char* Values::*field,
                                       const char* help) {
  return {name, OptionKind::Text, nullptr, nullptr, nullptr, field, 0, 0, 0, help};
}

// How a command-line word names an option.
enum class Naming {
  Unnamed,  // not at all
  Prefix,   // by a prefix of at least one letter ("-st")
  Exact,    // exactly ("-step", "--step")
};
Naming NamesOption(const char* word, const char* name);

// A whole decimal number in [low, high], nothing else in the text. False for any other text.
bool ParseWholeNumber(const char* text, long low, long high, long* value);

// A finite decimal number in [low, high], nothing else in the text. False for any other text.
bool ParseDegrees(const char* text, double low, double high, double* value);

// The value of a Whole or Degrees option into `whole` or `degrees`. False with a one-line
// reason in `error`.
bool ReadNumber(OptionKind kind, const char* name, int low, int high, const char* text, int* whole,
                double* degrees, char* error, size_t errorSize);

// "  -name VALUE   help (low to high, default n)", the names in one column.
void PrintOptionLine(std::FILE* out, const char* name, OptionKind kind, int low, int high,
                     int fallback, const char* help);

// The row that `word` names: the exact name, else the one name it is a prefix of. Null with
// a one-line reason in `error` for an unknown or an ambiguous word.
template <typename Values, size_t Rows>
const OptionRow<Values>* FindOption(const OptionRow<Values> (&table)[Rows], const char* word,
                                    char* error, size_t errorSize) {
  const OptionRow<Values>* found = nullptr;
  int prefixes = 0;
  for (const OptionRow<Values>& row : table) {
    Naming naming = NamesOption(word, row.name);
    if (naming == Naming::Exact) return &row;
    if (naming == Naming::Prefix) {
      found = &row;
      ++prefixes;
    }
  }
  if (prefixes == 1) return found;
  if (prefixes == 0) {
    std::snprintf(error, errorSize, "unknown option \"%s\" (try -help)", word);
    return nullptr;
  }
  int at = std::snprintf(error, errorSize, "ambiguous option \"%s\": it may be any of", word);
  for (const OptionRow<Values>& row : table) {
    bool room = at > 0 && static_cast<size_t>(at) < errorSize;
    if (room && NamesOption(word, row.name) == Naming::Prefix) {
      at += std::snprintf(error + at, errorSize - at, " %s", row.name);
    }
  }
  return nullptr;
}

// The one word without a leading '-' that a command line may hold (an output file, say): its
// field, and the program's own words for a second one ("one output file only"), which the
// refusal follows with that word. An Operand of none ({}) takes no such word.
template <typename Values>
struct Operand {
  const char* Values::*field;
  const char* onlyOne;
};

// Parses argv[1..argc-1] into `values`, every field starting at its default. A word without
// a leading '-' goes to the operand's field. 0 on success; 1 with a one-line reason in `error`.
template <typename Values, size_t Rows>
int ParseOptions(const OptionRow<Values> (&table)[Rows], Operand<Values> operandRule, int argc,
                 char** argv, Values* values, char* error, size_t errorSize) {
  const char* Values::*operand = operandRule.field;
  for (const OptionRow<Values>& row : table) {
    if (row.flag != nullptr) values->*row.flag = false;
    if (row.whole != nullptr) values->*row.whole = row.fallback;
    if (row.degrees != nullptr) values->*row.degrees = row.fallback;
    if (row.text != nullptr) values->*row.text = nullptr;
  }
  if (operand != nullptr) values->*operand = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (operand != nullptr && word[0] != '-') {
      if (values->*operand != nullptr) {
        std::snprintf(error, errorSize, "%s, not also \"%s\"", operandRule.onlyOne, word);
        return 1;
      }
      values->*operand = word;
      continue;
    }
    const OptionRow<Values>* row = FindOption(table, word, error, errorSize);
    if (row == nullptr) return 1;
    if (row->kind == OptionKind::Flag) {
      values->*row->flag = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::snprintf(error, errorSize, "%s needs a value", row->name);
      return 1;
    }
    const char* value = argv[++i];
    if (row->kind == OptionKind::Text) {
      values->*row->text = value;
      continue;
    }
    int whole = 0;
    double degrees = 0;
    if (!ReadNumber(row->kind, row->name, row->low, row->high, value, &whole, &degrees, error,
                    errorSize)) {
      return 1;
    }
    if (row->whole != nullptr) values->*row->whole = whole;
    if (row->degrees != nullptr) values->*row->degrees = degrees;
  }
  return 0;
}

// One line per option, for -help, on `out`.
template <typename Values, size_t Rows>
void PrintOptions(std::FILE* out, const OptionRow<Values> (&table)[Rows]) {
  for (const OptionRow<Values>& row : table) {
    PrintOptionLine(out, row.name, row.kind, row.low, row.high, row.fallback, row.help);
  }
}

}  // namespace unixfront
