#include "x11/gl_target.h"

#include "unix/fail.h"

#include <GL/gl.h>

namespace x11 {

namespace {

// X sizes are 16-bit: no pixmap is wider than this, whatever GL says.
constexpr int kLargestXSide = 32767;

void FreePixmap(Hack* hack) {
  if (hack->glxPixmap != 0) {
    glXMakeCurrent(hack->display, None, nullptr);
    glXDestroyGLXPixmap(hack->display, hack->glxPixmap);
  }
  if (hack->pixmap != 0) XFreePixmap(hack->display, hack->pixmap);
  hack->glxPixmap = 0;
  hack->pixmap = 0;
  hack->drawn = false;
}

bool MakePixmap(Hack* hack, int width, int height) {
  FreePixmap(hack);
  Display* display = hack->display;
  hack->pixmap = XCreatePixmap(display, RootWindow(display, hack->visual->screen),
                               static_cast<unsigned>(width), static_cast<unsigned>(height),
                               static_cast<unsigned>(hack->visual->depth));
  hack->glxPixmap = glXCreateGLXPixmap(display, hack->visual, hack->pixmap);
  hack->pixmapWidth = width;
  hack->pixmapHeight = height;
  if (hack->glxPixmap == 0 || !glXMakeCurrent(display, hack->glxPixmap, hack->context)) {
    unixfront::Fail(kHackProgram, "cannot draw into a pixmap of %dx%d with OpenGL", width, height);
    return false;
  }
  // A GC draws only on drawables of the depth it was made for: the pixmap's, which is the
  // window's (a depth-32 window refuses a copy through a GC of the root's 24).
  if (hack->copyGc == nullptr) hack->copyGc = XCreateGC(display, hack->pixmap, 0, nullptr);
  // In a depth-32 (ARGB) window the bits beyond red, green and blue are its alpha, which a
  // compositing manager blends by: the picture is made opaque once, and the frames, which
  // clear to an alpha of 0, leave it alone. Without alpha bits this does nothing.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  return true;
}

// Red, green and blue where `window` has them, so that a copy keeps the colours.
bool SameLayout(const XVisualInfo& info, const Visual* window) {
  if (window == nullptr) return true;
  return info.red_mask == window->red_mask && info.green_mask == window->green_mask &&
         info.blue_mask == window->blue_mask;
}

}  // namespace

XVisualInfo* ChooseGlVisual(Display* display, int screen, const Visual* window, int depth) {
  XVisualInfo wanted = {};
  wanted.screen = screen;
  wanted.depth = depth;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* list = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask,
                                     &wanted, &count);
  int best = -1;
  int bestScore = 0;
  for (int i = 0; i < count; ++i) {
    int gl = 0, rgba = 0, doubled = 1, depthBits = 0, stencil = 0;
    glXGetConfig(display, &list[i], GLX_USE_GL, &gl);
    glXGetConfig(display, &list[i], GLX_RGBA, &rgba);
    glXGetConfig(display, &list[i], GLX_DOUBLEBUFFER, &doubled);
    glXGetConfig(display, &list[i], GLX_DEPTH_SIZE, &depthBits);
    glXGetConfig(display, &list[i], GLX_STENCIL_SIZE, &stencil);
    if (!gl || !rgba || doubled || depthBits < 16 || !SameLayout(list[i], window)) continue;
    // A depth buffer of exactly 24 bits resolves faces that nearly touch the way OSMesa's
    // snapshots do; then no stencil; then the window's own visual.
    int depthScore = depthBits == 24 ? 4 : depthBits > 24 ? 2 : 1;
    bool windowsOwn = window != nullptr && list[i].visualid == window->visualid;
    int score = depthScore * 4 + (stencil == 0 ? 2 : 0) + (windowsOwn ? 1 : 0);
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  XVisualInfo* found = nullptr;
  if (best >= 0) {
    wanted.visualid = list[best].visualid;
    found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
  }
  if (list != nullptr) XFree(list);
  return found;
}

bool StartGl(Hack* hack) {
  hack->context = glXCreateContext(hack->display, hack->visual, nullptr, True);
  if (hack->context == nullptr) {
    hack->context = glXCreateContext(hack->display, hack->visual, nullptr, False);
  }
  if (hack->context == nullptr) {
    unixfront::Fail(kHackProgram, "cannot create an OpenGL context");
    return false;
  }
  // A tiny pixmap first, to ask the context what it can draw. Mesa's software rasteriser
  // crashes in its generated code on a viewport beyond its limit instead of refusing it.
  if (!MakePixmap(hack, 1, 1)) return false;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  int side = viewport[0] < viewport[1] ? viewport[0] : viewport[1];
  if (side <= 0) {
    unixfront::Fail(kHackProgram, "OpenGL gives no viewport size");
    return false;
  }
  hack->largestSide = side < kLargestXSide ? side : kLargestXSide;
  return true;
}

bool FollowWindowSize(Hack* hack) {
  int width = hack->width < hack->largestSide ? hack->width : hack->largestSide;
  int height = hack->height < hack->largestSide ? hack->height : hack->largestSide;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (hack->pixmap != 0 && hack->pixmapWidth == width && hack->pixmapHeight == height) return true;
  return MakePixmap(hack, width, height);
}

void CopyToWindow(Hack* hack) {
  XCopyArea(hack->display, hack->pixmap, hack->window, hack->copyGc, 0, 0,
            static_cast<unsigned>(hack->pixmapWidth), static_cast<unsigned>(hack->pixmapHeight),
            0, 0);
}

void EndGl(Hack* hack) {
  FreePixmap(hack);
  if (hack->context != nullptr) {
    glXMakeCurrent(hack->display, None, nullptr);
    glXDestroyContext(hack->display, hack->context);
  }
  if (hack->copyGc != nullptr) XFreeGC(hack->display, hack->copyGc);
  hack->context = nullptr;
  hack->copyGc = nullptr;
}

}  // namespace x11
