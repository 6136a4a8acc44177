#include "x11/gl_target.h"

#include "unix/fail.h"
#include "unix/gl_setup.h"

#include <GL/gl.h>
#include <X11/extensions/Xrender.h>

namespace x11 {

namespace {

// X sizes are 16-bit: no pixmap is wider than this, whatever GL says.
constexpr int kLargestXSide = 32767;

// The depth buffer that resolves nearly touching faces as the snapshots do: a window's own
// visual must have it for GL to draw there straight.
constexpr int kWindowDepthBits = 24;

void FreePixmap(Hack* hack) {
  if (hack->pixmapPicture != 0) XRenderFreePicture(hack->display, hack->pixmapPicture);
  hack->pixmapPicture = 0;
  if (hack->glxPixmap != 0) {
    glXMakeCurrent(hack->display, None, nullptr);
    glXDestroyGLXPixmap(hack->display, hack->glxPixmap);
  }
  if (hack->pixmap != 0) XFreePixmap(hack->display, hack->pixmap);
  hack->glxPixmap = 0;
  hack->pixmap = 0;
  hack->drawn = false;
}

// Bits of a pixel beyond red, green and blue: in a depth-32 (ARGB) visual its alpha, which a
// compositing manager blends by.
bool HasAlphaBits(const XVisualInfo& info) {
  unsigned long all = info.depth >= 32 ? 0xfffffffful : (1ul << info.depth) - 1;
  return (all & ~(info.red_mask | info.green_mask | info.blue_mask)) != 0;
}

// A channel's mask as Render states it: a shift and the bits above it.
void ChannelOf(unsigned long mask, short* shift, short* bits) {
  *shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++*shift;
  }
  *bits = static_cast<short>(mask);
}

// The frames clear the alpha to 0, and they must reach an ARGB window opaque. Render reads
// the pixmap through a format of its depth and colours without alpha, which gives every
// pixel full alpha on the way into the window, for the cost of a plain copy. Null where the
// pixels have no alpha bits or the server has no such format (or no Render).
XRenderPictFormat* OpaqueFormat(Display* display, const XVisualInfo& info) {
  int event = 0, error = 0;
  if (!HasAlphaBits(info) || !XRenderQueryExtension(display, &event, &error) ||
      XRenderFindVisualFormat(display, info.visual) == nullptr) {
    return nullptr;
  }
  XRenderPictFormat wanted = {};
  wanted.type = PictTypeDirect;
  wanted.depth = info.depth;
  ChannelOf(info.red_mask, &wanted.direct.red, &wanted.direct.redMask);
  ChannelOf(info.green_mask, &wanted.direct.green, &wanted.direct.greenMask);
  ChannelOf(info.blue_mask, &wanted.direct.blue, &wanted.direct.blueMask);
  constexpr unsigned long kFields = PictFormatType | PictFormatDepth | PictFormatRed |
                                    PictFormatRedMask | PictFormatGreen | PictFormatGreenMask |
                                    PictFormatBlue | PictFormatBlueMask | PictFormatAlphaMask;
  return XRenderFindFormat(display, kFields, &wanted, 0);
}

bool MakePixmap(Hack* hack, int width, int height) {
  FreePixmap(hack);
  Display* display = hack->display;
  hack->pixmap = XCreatePixmap(display, RootWindow(display, hack->visual->screen),
                               static_cast<unsigned>(width), static_cast<unsigned>(height),
                               static_cast<unsigned>(hack->visual->depth));
  hack->glxPixmap = glXCreateGLXPixmap(display, hack->visual, hack->pixmap);
  hack->pictureWidth = width;
  hack->pictureHeight = height;
  if (hack->glxPixmap == 0 || !glXMakeCurrent(display, hack->glxPixmap, hack->context)) {
    unixfront::Fail(kProgram, "cannot draw into a pixmap of %dx%d with OpenGL", width, height);
    return false;
  }
  // A GC draws only on drawables of the depth it was made for: the pixmap's, which is the
  // window's (a depth-32 window refuses a copy through a GC of the root's 24).
  if (hack->copyGc == nullptr) hack->copyGc = XCreateGC(display, hack->pixmap, 0, nullptr);
  if (hack->opaqueFormat != nullptr) {
    hack->pixmapPicture =
        XRenderCreatePicture(display, hack->pixmap, hack->opaqueFormat, 0, nullptr);
  } else if (HasAlphaBits(*hack->visual)) {
    // No way to read the picture as opaque: GL makes its alpha opaque once per pixmap and
    // then leaves it alone (the frames clear it to 0), at the cost of llvmpipe's slow path.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  }
  return true;
}

// Red, green and blue where `window` has them, so that a copy keeps the colours.
bool SameLayout(const XVisualInfo& info, const Visual* window) {
  if (window == nullptr) return true;
  return info.red_mask == window->red_mask && info.green_mask == window->green_mask &&
         info.blue_mask == window->blue_mask;
}

// Mesa's software GLX asks the window's size at the first drawing after a frame is shown, and
// a window gone by then gives it garbage for a size (seen: a crash, or seconds of clearing).
// With the server grabbed for those few requests the window cannot go between the check and
// the question; a window gone later costs only an X error on the copy. False when it is gone.
bool MeasureWindow(Hack* hack) {
  Display* display = hack->display;
  XGrabServer(display);
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  bool there = XGetGeometry(display, hack->window, &root, &x, &y, &width, &height, &border, &depth);
  if (there && glXGetCurrentDrawable() != hack->window) {
    there = glXMakeCurrent(display, hack->window, hack->context);
  }
  // A clear of nothing is drawing enough for Mesa to ask now.
  if (there) glClear(0);
  XUngrabServer(display);
  XFlush(display);
  return there;
}

// From drawing straight into the window to drawing through a pixmap laid out as it: another
// visual, and so another context.
bool DrawThroughPixmap(Hack* hack) {
  XVisualInfo* visual = ChooseGlVisual(hack->display, hack->visual->screen, hack->visual->visual,
                                       hack->visual->depth);
  if (visual == nullptr) {
    unixfront::Fail(kProgram, "no OpenGL visual draws like window 0x%lx (TrueColor, depth %d)",
                    hack->window, hack->visual->depth);
    return false;
  }
  EndGl(hack);
  XFree(hack->visual);
  hack->visual = visual;
  hack->direct = false;
  return StartGl(hack);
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
  int bestScore = -1;
  for (int i = 0; i < count; ++i) {
    int gl = 0, rgba = 0, doubled = 1, depthBits = 0, stencil = 0;
    glXGetConfig(display, &list[i], GLX_USE_GL, &gl);
    glXGetConfig(display, &list[i], GLX_RGBA, &rgba);
    glXGetConfig(display, &list[i], GLX_DOUBLEBUFFER, &doubled);
    glXGetConfig(display, &list[i], GLX_DEPTH_SIZE, &depthBits);
    glXGetConfig(display, &list[i], GLX_STENCIL_SIZE, &stencil);
    if (!gl || !rgba || doubled || depthBits < unixfront::kLeastDepthBits ||
        !SameLayout(list[i], window)) {
      continue;
    }
    // The depth buffer the figure prefers; then the window's own visual.
    bool windowsOwn = window != nullptr && list[i].visualid == window->visualid;
    int score = unixfront::DepthBufferRank(depthBits, stencil) * 2 + (windowsOwn ? 1 : 0);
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

XVisualInfo* WindowGlVisual(Display* display, const Visual* window) {
  XVisualInfo wanted = {};
  wanted.visualid = XVisualIDFromVisual(const_cast<Visual*>(window));
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  if (info == nullptr) return nullptr;
  int gl = 0, rgba = 0, depthBits = 0;
  glXGetConfig(display, info, GLX_USE_GL, &gl);
  glXGetConfig(display, info, GLX_RGBA, &rgba);
  glXGetConfig(display, info, GLX_DEPTH_SIZE, &depthBits);
  // The depth the snapshots resolve nearly touching faces with; and no alpha, which the frames
  // clear to 0 and which would leave an ARGB window see-through.
  if (gl && rgba && depthBits == kWindowDepthBits && !HasAlphaBits(*info)) {
    return info;
  }
  XFree(info);
  return nullptr;
}

bool StartGl(Hack* hack) {
  hack->context = glXCreateContext(hack->display, hack->visual, nullptr, True);
  if (hack->context == nullptr) {
    hack->context = glXCreateContext(hack->display, hack->visual, nullptr, False);
  }
  if (hack->context == nullptr) {
    unixfront::Fail(kProgram, "cannot create an OpenGL context");
    return false;
  }
  int doubled = 0;
  glXGetConfig(hack->display, hack->visual, GLX_DOUBLEBUFFER, &doubled);
  hack->doubleBuffered = doubled != 0;
  hack->opaqueFormat = OpaqueFormat(hack->display, *hack->visual);
  // A tiny pixmap first, to ask the context what it can draw.
  if (!MakePixmap(hack, 1, 1)) return false;
  int side = unixfront::LargestViewportSide();
  if (side <= 0) {
    unixfront::Fail(kProgram, "OpenGL gives no viewport size");
    return false;
  }
  hack->largestSide = side < kLargestXSide ? side : kLargestXSide;
  return true;
}

FrameTarget PrepareFrame(Hack* hack) {
  if (hack->direct && (hack->width > hack->largestSide || hack->height > hack->largestSide)) {
    // Larger than GL draws: the largest picture, through a pixmap, from now on.
    if (!DrawThroughPixmap(hack)) return FrameTarget::Failed;
  }
  int width = hack->width < hack->largestSide ? hack->width : hack->largestSide;
  int height = hack->height < hack->largestSide ? hack->height : hack->largestSide;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (hack->direct) {
    hack->pictureWidth = width;
    hack->pictureHeight = height;
    return MeasureWindow(hack) ? FrameTarget::Ready : FrameTarget::WindowGone;
  }
  if (hack->pixmap != 0 && hack->pictureWidth == width && hack->pictureHeight == height) {
    return FrameTarget::Ready;
  }
  return MakePixmap(hack, width, height) ? FrameTarget::Ready : FrameTarget::Failed;
}

void ShowFrame(Hack* hack) {
  if (!hack->direct) {
    glFinish();
    CopyToWindow(hack);
  } else if (hack->doubleBuffered) {
    glXSwapBuffers(hack->display, hack->window);
  } else {
    glFinish();
  }
  hack->drawn = true;
}

void CopyToWindow(Hack* hack) {
  if (hack->pixmapPicture == 0) {
    XCopyArea(hack->display, hack->pixmap, hack->window, hack->copyGc, 0, 0,
              static_cast<unsigned>(hack->pictureWidth), static_cast<unsigned>(hack->pictureHeight),
              0, 0);
    return;
  }
  if (hack->windowPicture == 0) {
    // The window as its own visual lays it out, which the GL visual's is.
    hack->windowPicture = XRenderCreatePicture(
        hack->display, hack->window, XRenderFindVisualFormat(hack->display, hack->visual->visual),
        0, nullptr);
  }
  XRenderComposite(hack->display, PictOpSrc, hack->pixmapPicture, None, hack->windowPicture, 0, 0,
                   0, 0, 0, 0, static_cast<unsigned>(hack->pictureWidth),
                   static_cast<unsigned>(hack->pictureHeight));
}

void EndGl(Hack* hack) {
  FreePixmap(hack);
  // A window's pictures go with the window.
  if (hack->windowPicture != 0 && hack->window != 0) {
    XRenderFreePicture(hack->display, hack->windowPicture);
  }
  hack->windowPicture = 0;
  if (hack->context != nullptr) {
    glXMakeCurrent(hack->display, None, nullptr);
    glXDestroyContext(hack->display, hack->context);
  }
  if (hack->copyGc != nullptr) XFreeGC(hack->display, hack->copyGc);
  hack->context = nullptr;
  hack->copyGc = nullptr;
}

}  // namespace x11
