// The window the hack draws into: the one XScreenSaver names (-window-id,
// $XSCREENSAVER_WINDOW), the root window (-root), or a window of its own (-geometry).
#pragma once

#include "x11/hack.h"
#include "x11/hack_options.h"

namespace x11 {

// Finds or makes the window and starts GL on a visual laid out as the window's. False after
// a one-line error (what was made is freed by EndWindow).
bool ChooseWindow(Hack* hack, const HackOptions& options);

// Destroys the window if it is the hack's own and still there, and frees its colormap and
// visual.
void EndWindow(Hack* hack);

}  // namespace x11
