// The Wayland client's command line: the animation's options, as the hack takes them.
#pragma once

#include "unix/frame_options.h"

#include <cstddef>

namespace wayland {

// The animation's options and no others.
using ClientOptions = unixfront::AnimationOptions;

inline constexpr unixfront::OptionRow<ClientOptions> kClientOptions[] = {
    unixfront::DelayOption<ClientOptions>(), unixfront::StepOption<ClientOptions>(),
    unixfront::AngleOption<ClientOptions>(), unixfront::FpsOption<ClientOptions>(),
    unixfront::HelpOption<ClientOptions>(),  unixfront::VersionOption<ClientOptions>(),
};

// Parses argv[1..argc-1]. 0 on success; 1 with a one-line reason in `error` otherwise.
int ParseClientOptions(int argc, char** argv, ClientOptions* options, char* error,
                       size_t errorSize);

// The usage line and the option list, on stdout, for -help.
void PrintClientOptions();

}  // namespace wayland
