// GL draws into a pixmap of the window's size, which is then copied into the window. A window
// that someone else owns may vanish in the middle of a frame; Mesa's software GLX then reads
// the geometry of a window that no longer exists and sizes its buffers from garbage (seen: a
// crash or seconds of clearing). The pixmap is ours and cannot vanish, and a copy into a
// missing window is only an X error.
#pragma once

#include "x11/hack.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11 {

// A single-buffered RGBA visual with a depth buffer whose pixels are laid out as `window`'s
// (TrueColor, the same depth and the same red, green and blue masks), so that the pixmap it
// draws into can be copied into a window of that visual; `window` itself where GLX draws with
// it. Null when the screen has none.
XVisualInfo* ChooseGlVisual(Display* display, int screen, const Visual* window, int depth);

// The one context for the life of the window, on hack->visual, and the largest picture it
// can draw (hack->largestSide). False after a one-line error.
bool StartGl(Hack* hack);

// A pixmap of the window's present size, current for the context. A window larger than GL
// can draw gets a picture of the largest size, in its upper left corner; the rest of the
// window keeps its background. False after a one-line error.
bool FollowWindowSize(Hack* hack);

// The pixmap's picture into the window, at its upper left corner; opaque in an ARGB window.
void CopyToWindow(Hack* hack);

void EndGl(Hack* hack);

}  // namespace x11
