// The hack's command line: the options XScreenSaver and its settings file give it.
#pragma once

#include "unix/frame_options.h"

namespace x11 {

// Values after parsing, every field at its table default unless given: the animation's options,
// as every animating front end takes them, and the hack's own.
struct HackOptions : unixfront::AnimationOptions {
  bool root;             // draw into the root window
  const char* windowId;  // -window-id text, or null
  const char* geometry;  // -geometry text for a window of our own, or null
  const char* display;   // -display name, or null for $DISPLAY
};

using HackOption = unixfront::OptionRow<HackOptions>;

inline constexpr HackOption kHackOptions[] = {
    unixfront::DelayOption<HackOptions>(),
    unixfront::StepOption<HackOptions>(),
    unixfront::AngleOption<HackOptions>(),
    unixfront::FpsOption<HackOptions>(),
    unixfront::FlagOption("-root", &HackOptions::root,
                          "draw into the root window (or $XSCREENSAVER_WINDOW when set)"),
    unixfront::TextOption("-window-id", &HackOptions::windowId,
                          "draw into this window (decimal or 0x hex)"),
    unixfront::TextOption("-geometry", &HackOptions::geometry, "WxH+X+Y of a window of its own"),
    unixfront::TextOption("-display", &HackOptions::display,
                          "X display to use instead of $DISPLAY"),
    unixfront::HelpOption<HackOptions>(),
    unixfront::VersionOption<HackOptions>(),
};

// Parses argv[1..argc-1]. 0 on success; 1 with a one-line reason in `error` otherwise.
int ParseHackOptions(int argc, char** argv, HackOptions* options, char* error, size_t errorSize);

// An X window id, decimal or 0x hex, nonzero and at most 32 bits. False when the text is none.
bool ParseWindowId(const char* text, unsigned long* id);

// The usage line and the option list, on stdout, for -help.
void PrintHackOptions();

}  // namespace x11
