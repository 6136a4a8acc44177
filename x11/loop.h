// The frame loop: a frame when one is due, the window's events, and the wait between.
#pragma once

#include "x11/hack.h"
#include "x11/hack_options.h"

namespace x11 {

// Draws until the window ends the hack (0) or a frame cannot be drawn (1 after a one-line
// error). The stop signals end the process from their handler instead.
int RunHack(Hack* hack, const HackOptions& options);

}  // namespace x11
