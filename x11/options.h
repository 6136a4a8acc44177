// The hack's command line, XScreenSaver style: single-dash options read from one table.
#pragma once

#include <cstddef>

namespace x11 {

// Values after parsing; every field starts at its table default.
struct HackOptions {
  int delay;               // microseconds from one frame's start to the next
  int step;                // degrees the angle grows after each frame
  int startAngle;          // angle of the first frame
  int fps;                 // 1: print the frame rate once a second
  int root;                // 1: draw into the root window
  int help;                // 1: print the options and end
  const char* windowId;    // -window-id text, or null
  const char* geometry;    // -geometry text for a window of our own, or null
  const char* display;     // -display name, or null for $DISPLAY
};

enum class OptionKind { Flag, Number, Text };

// One option: a flag sets its field to 1, a number is a whole decimal number in [low, high],
// a text is kept as given (checked where it is used).
struct HackOption {
  const char* name;
  OptionKind kind;
  int HackOptions::*number;
  const char* HackOptions::*text;
  int low;
  int high;
  int fallback;
  const char* help;
};

inline constexpr HackOption kHackOptions[] = {
    {"-delay", OptionKind::Number, &HackOptions::delay, nullptr, 0, 1000000, 50000,
     "microseconds between frames (0 to 1000000, default 50000)"},
    {"-step", OptionKind::Number, &HackOptions::step, nullptr, 1, 50, 10,
     "degrees the figure moves on per frame (1 to 50, default 10)"},
    {"-angle", OptionKind::Number, &HackOptions::startAngle, nullptr, 0, 355, 0,
     "angle of the first frame (0 to 355, default 0)"},
    {"-fps", OptionKind::Flag, &HackOptions::fps, nullptr, 0, 1, 0,
     "show the frame rate at the lower left, and print it on stdout once a second"},
    {"-root", OptionKind::Flag, &HackOptions::root, nullptr, 0, 1, 0,
     "draw into the root window (or $XSCREENSAVER_WINDOW when set)"},
    {"-window-id", OptionKind::Text, nullptr, &HackOptions::windowId, 0, 0, 0,
     "draw into this window (decimal or 0x hex)"},
    {"-geometry", OptionKind::Text, nullptr, &HackOptions::geometry, 0, 0, 0,
     "WxH+X+Y of a window of its own"},
    {"-display", OptionKind::Text, nullptr, &HackOptions::display, 0, 0, 0,
     "X display to use instead of $DISPLAY"},
    {"-help", OptionKind::Flag, &HackOptions::help, nullptr, 0, 1, 0, "print these options"},
};

// Looks an option up by name ("-step"); "--step" is taken as "-step". Null when unknown.
const HackOption* FindHackOption(const char* name);

// Parses argv[1..argc-1]. 0 on success; 1 with a one-line reason in `error` otherwise.
int ParseHackOptions(int argc, char** argv, HackOptions* options, char* error, size_t errorSize);

// A whole decimal number in [low, high], nothing else in the text. 0 on success.
int ParseWholeNumber(const char* text, long low, long high, long* value);

// An X window id, decimal or 0x hex, nonzero and at most 32 bits. 0 on success.
int ParseWindowId(const char* text, unsigned long* id);

// Writes the option list, one line each, for -help.
void PrintHackOptions(const char* program);

// The angle of the next frame: grows by `step`, back to 0 above 355 and below 0.
float AdvanceAngle(float angle, int step);

}  // namespace x11
