// The hack's connection to the X server, and the errors that come back on it.
#pragma once

#include <X11/Xlib.h>

namespace x11 {

// Opens `name` (null: $DISPLAY) and checks that its screen exists. Null after a one-line
// error otherwise.
Display* OpenHackDisplay(const char* name);

// X errors arrive late and out of line (a window destroyed by its owner shows up as
// BadWindow or BadDrawable on a later request). They are only counted, the last one kept;
// the caller then asks the server whether its window still exists. A lost connection ends
// the hack with code 1.
int XErrorCount();

// The window exists but the server refused a request on it: the one-line error that names the
// last X error ("BadMatch (invalid parameter attributes) in X_CopyArea"), and 1.
int FailDrawingInto(Display* display, Window window);

// After every earlier request has reached the server: whether the window exists.
bool WindowExists(Display* display, Window window, XWindowAttributes* attributes);

}  // namespace x11
