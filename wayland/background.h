// -background: the client goes on in a process of its own once its first frame is shown, and the
// process the idle daemon started ends with 0 then. A daemon that waits for each command
// (swayidle -w) thus reaches its next step, the screens' power going off say, while the figure
// still shows. Until that first frame, whatever ends the client ends the started process alike:
// its one-line message, its code.
#pragma once

#include <wayland-client.h>

namespace wayland {

// Before the connection is made: the started process waits here for the first frame and ends;
// the client goes on in a new session. false after a one-line error.
bool GoToBackground();

// The first frame is drawn (its commit sent on `display`): the started process may end with 0.
// Nothing without -background, and nothing after the first time.
void ReportFirstFrame(wl_display* display);

}  // namespace wayland
