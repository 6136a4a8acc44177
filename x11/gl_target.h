// GL draws straight into the window where the window's own visual is a GL visual without
// alpha bits: the X server then only takes the picture in, as it does from any GL program.
// Otherwise it draws into a pixmap of the window's size, which is then copied into the window
// (opaque in an ARGB window). A window that someone else owns may vanish in the middle of a
// frame; Mesa's software GLX would then read the geometry of a window that no longer exists
// and size its buffers from garbage (seen: a crash or seconds of clearing), so it asks with the
// server grabbed; the pixmap is ours and cannot vanish. A copy into a missing window is only an
// X error.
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

// The window's own visual where GL can draw straight into it (RGBA with the depth buffer the
// figure wants, no alpha bits); null otherwise.
XVisualInfo* WindowGlVisual(Display* display, const Visual* window);

// The one context for the life of the window, on hack->visual, and the largest picture it
// can draw (hack->largestSide). False after a one-line error.
bool StartGl(Hack* hack);

enum class FrameTarget { Ready, WindowGone, Failed };

// What the next frame is drawn on made current at the window's present size: the window, or a
// pixmap of its size. A window larger than GL can draw gets a picture of the largest size,
// drawn through a pixmap, in its upper left corner; the rest of the window keeps its
// background. Failed after a one-line error; WindowGone when there is no window to draw on.
FrameTarget PrepareFrame(Hack* hack);

// The frame drawn shows in the window.
void ShowFrame(Hack* hack);

// The pixmap's picture into the window, at its upper left corner; opaque in an ARGB window.
void CopyToWindow(Hack* hack);

void EndGl(Hack* hack);

}  // namespace x11
