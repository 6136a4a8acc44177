// What a value box of the settings dialog holds, as the number its slider takes: platform-free,
// so that any text at all can be tried on it.
#pragma once

// A whole decimal number, blanks around it and a minus sign allowed, brought into
// [low, high] (however many digits it has). False for any other text: the box then shows its
// slider's value again.
constexpr bool BoxNumber(const char* text, int low, int high, int* value) {
  while (*text == ' ') ++text;
  bool negative = *text == '-';
  if (negative) ++text;
  long long number = 0;
  int digits = 0;
  for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
    // Beyond the range's far end the digits that follow change nothing.
    if (number <= high) number = number * 10 + (*text - '0');
  }
  while (*text == ' ') ++text;
  if (digits == 0 || *text != '\0') return false;
  if (negative) number = -number;
  *value = number < low ? low : number > high ? high : static_cast<int>(number);
  return true;
}
