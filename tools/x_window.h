// A window of a chosen visual on an X server, as the X11 tests and the X11 bench make them for a
// program to draw into.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The default screen's visuals of that depth and class (free them with XFree), or null.
inline XVisualInfo* VisualsOf(Display* display, int depth, int visualClass, int* count) {
  XVisualInfo wanted = {};
  wanted.screen = DefaultScreen(display);
  wanted.depth = depth;
  wanted.c_class = visualClass;
  *count = 0;
  return XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted,
                        count);
}

// A black window at 0,0 of the root on `visual`, with a colormap of its own, mapped and known to
// the server when it returns.
inline Window CreateMappedWindow(Display* display, Visual* visual, int depth, int width,
                                 int height) {
  Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes = {};
  attributes.colormap = XCreateColormap(display, root, visual, AllocNone);
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  Window window = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, depth, InputOutput, visual,
                                CWColormap | CWBackPixel | CWBorderPixel, &attributes);
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}
