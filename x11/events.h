// The X events of the hack's window: its size, its end, and (in a window of its own) the
// key, the button and the close box that end it.
#pragma once

#include "x11/hack.h"

namespace x11 {

// Takes every queued event; 1 when the hack should end.
int HandleEvents(Hack* hack);

}  // namespace x11
