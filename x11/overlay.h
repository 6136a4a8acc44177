// Text over the picture, as XScreenSaver's hacks draw their frame rate: X's "fixed" font at
// the lower left.
#pragma once

#include <GL/gl.h>
#include <X11/Xlib.h>

namespace x11 {

struct Overlay {
  XFontStruct* font;  // from Xlib
  GLuint lists;       // one display list per printable character of the font
};

// Needs the context current. Without the font the overlay draws nothing.
Overlay LoadOverlay(Display* display);

// Over the frame just drawn, in a picture of `width` x `height`.
void DrawOverlay(const Overlay& overlay, int width, int height, const char* text);

void FreeOverlay(Display* display, Overlay* overlay);

}  // namespace x11
