// The Wayland client's command line: the animation's options, as the hack takes them.
#pragma once

#include "unix/frame_options.h"

#include <cstddef>

namespace wayland {

// The animation's options, and one for the idle daemon.
struct ClientOptions : unixfront::AnimationOptions {
  bool background;  // go on in a process of its own once the first frame is shown
};

inline constexpr unixfront::OptionRow<ClientOptions> kClientOptions[] = {
    unixfront::DelayOption<ClientOptions>(),
    unixfront::StepOption<ClientOptions>(),
    unixfront::AngleOption<ClientOptions>(),
    unixfront::FpsOption<ClientOptions>(),
    // Not -detach: -d and -de, taken for -delay, would be ambiguous.
    unixfront::FlagOption<ClientOptions>("-background", &ClientOptions::background,
                                         "go on in the background once the first frame shows"),
    unixfront::HelpOption<ClientOptions>(),
    unixfront::VersionOption<ClientOptions>(),
};

// Parses argv[1..argc-1]. 0 on success; 1 with a one-line reason in `error` otherwise.
int ParseClientOptions(int argc, char** argv, ClientOptions* options, char* error,
                       size_t errorSize);

// The usage line and the option list, on stdout, for -help.
void PrintClientOptions();

}  // namespace wayland
