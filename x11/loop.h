// The frame loop: a frame when one is due, the window's events, and the wait between.
#pragma once

#include "x11/hack.h"
#include "x11/hack_options.h"

namespace x11 {

// Draws until the window ends the hack (0) or it cannot be drawn into (1 after a one-line
// error): the hack's exit code. The stop signals end the process from their handler instead.
int RunHack(Hack* hack, const HackOptions& options);

}  // namespace x11
