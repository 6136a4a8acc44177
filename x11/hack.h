// What the hack holds for the life of its window: the connection, the window it draws into,
// and the GL context with what it draws on: the window itself, or a pixmap copied into it.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

namespace x11 {

inline constexpr const char* kProgram = "quorlin1";

struct Hack {
  Display* display;
  Window window;      // 0 once it is gone
  bool ownWindow;     // created here: destroyed at the end, closed by a key or a button
  Colormap colormap;  // ours only with ownWindow
  // RGBA with depth: the window's own where GL draws straight into it, else single-buffered
  // with pixels laid out as the window's
  XVisualInfo* visual;
  bool direct;          // GL draws straight into the window, not through the pixmap
  bool doubleBuffered;  // direct: the frame is shown by a swap
  GLXContext context;
  int largestSide;  // the widest and tallest picture GL draws here
  Pixmap pixmap;    // what GL draws into otherwise: the window's size, up to largestSide
  GLXPixmap glxPixmap;
  GC copyGc;  // of the pixmap's depth: copies it into the window
  // Where the pixels have alpha bits: the pixmap read without them, so that it reaches the
  // window opaque (0 and null where they have none, or Render cannot).
  XRenderPictFormat* opaqueFormat;
  Picture pixmapPicture;
  Picture windowPicture;
  int pictureWidth;  // the frame's size: the window's, up to largestSide
  int pictureHeight;
  int width;  // the window's size, followed through ConfigureNotify
  int height;
  Atom deleteWindow;
  bool drawn;  // a whole frame has been drawn
};

}  // namespace x11
