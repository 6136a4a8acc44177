// quorlin1 on X11: the figure as an XScreenSaver hack. It draws into the window XScreenSaver
// names (-window-id, $XSCREENSAVER_WINDOW), into the root window (-root) or into a window of
// its own, with one GLX context for the life of the window, and ends with code 0 on SIGTERM,
// SIGINT or the window's destruction (and, in its own window, on a key or a button).
//
// GL draws into a pixmap of the window's size, which is then copied into the window. A window
// that someone else owns may vanish in the middle of a frame; Mesa's software GLX then reads
// the geometry of a window that no longer exists and sizes its buffers from garbage (seen: a
// crash or seconds of clearing). The pixmap is ours and cannot vanish, and a copy into a
// missing window is only an X error.
#include "render/scene.h"
#include "x11/options.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kProgram = "quorlin1";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr long long kSecond = 1000000000LL;

volatile sig_atomic_t stopRequested = 0;

void NoteStopSignal(int) { stopRequested = 1; }

// X errors arrive late and out of line (a window destroyed by its owner shows up as BadWindow
// or BadDrawable on our next request). The handler only counts them; the loop then asks the
// server whether the window still exists.
int xErrorCount = 0;

int NoteXError(Display*, XErrorEvent*) {
  ++xErrorCount;
  return 0;
}

int LostXServer(Display*) {
  std::fprintf(stderr, "%s: lost the connection to the X server\n", kProgram);
  _exit(1);
}

// Everything the hack holds, for the life of the window.
struct Hack {
  Display* display;
  Window window;
  int ownWindow;         // created here: destroyed at the end, closed by a key or a button
  Colormap colormap;     // ours only with ownWindow
  XVisualInfo* visual;   // single-buffered RGBA with depth, from Xlib, freed with XFree
  GLXContext context;
  Pixmap pixmap;         // what GL draws into, the window's size
  GLXPixmap glxPixmap;
  GC copyGc;             // copies the pixmap into the window
  int pixmapWidth;
  int pixmapHeight;
  int width;             // the window's size, followed through ConfigureNotify
  int height;
  Atom deleteWindow;
  XFontStruct* font;     // -fps: the text of the frame rate, from Xlib
  GLuint fontLists;      // one display list per printable character of the font
  int drawn;             // the pixmap holds a whole frame
};

int Fail(const char* format, const char* value) {
  std::fprintf(stderr, "%s: ", kProgram);
  std::fprintf(stderr, format, value);
  std::fputc('\n', stderr);
  return 1;
}

long long Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * kSecond + ts.tv_nsec;
}

int WindowExists(Display* display, Window window, XWindowAttributes* attributes) {
  XSync(display, False);
  return XGetWindowAttributes(display, window, attributes) != 0;
}

// A single-buffered RGBA visual with a depth buffer and the given depth, so that the pixmap
// it draws into can be copied into a window of that depth. A depth buffer of exactly 24 bits
// is preferred: it resolves faces that nearly touch the way OSMesa's snapshots do.
XVisualInfo* ChooseGlVisual(Display* display, int screen, int depth) {
  XVisualInfo wanted;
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
    if (!gl || !rgba || doubled || depthBits < 16) continue;
    int score = (depthBits == 24 ? 4 : depthBits > 24 ? 2 : 1) * 2 + (stencil == 0 ? 1 : 0);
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

// A window someone else made: GL draws into a pixmap of its depth, copied into it per frame.
int UseForeignWindow(Hack* hack, Window window, const char* name) {
  XWindowAttributes attributes;
  if (!WindowExists(hack->display, window, &attributes)) {
    return Fail("no window %s on this display", name);
  }
  hack->visual =
      ChooseGlVisual(hack->display, XScreenNumberOfScreen(attributes.screen), attributes.depth);
  if (hack->visual == nullptr) {
    return Fail("no RGBA OpenGL visual for the depth of window %s", name);
  }
  hack->window = window;
  hack->ownWindow = 0;
  hack->width = attributes.width;
  hack->height = attributes.height;
  // Resizes and the window's end reach us as ConfigureNotify and DestroyNotify.
  XSelectInput(hack->display, window, StructureNotifyMask | ExposureMask);
  return 0;
}

int CreateOwnWindow(Hack* hack, const char* geometry) {
  Display* display = hack->display;
  int screen = DefaultScreen(display);
  int x = 0;
  int y = 0;
  unsigned width = kDefaultWidth;
  unsigned height = kDefaultHeight;
  int flags = 0;
  if (geometry != nullptr) {
    flags = XParseGeometry(geometry, &x, &y, &width, &height);
    if (flags == 0 || width == 0 || height == 0 || width > 32767 || height > 32767) {
      return Fail("-geometry must look like WxH+X+Y, not \"%s\"", geometry);
    }
    if (flags & XNegative) x += DisplayWidth(display, screen) - static_cast<int>(width);
    if (flags & YNegative) y += DisplayHeight(display, screen) - static_cast<int>(height);
  }

  hack->visual = ChooseGlVisual(display, screen, DefaultDepth(display, screen));
  if (hack->visual == nullptr) return Fail("%s", "no RGBA OpenGL visual with a depth buffer");

  Window root = RootWindow(display, screen);
  hack->colormap = XCreateColormap(display, root, hack->visual->visual, AllocNone);
  XSetWindowAttributes set;
  set.colormap = hack->colormap;
  set.background_pixel = BlackPixel(display, screen);
  set.border_pixel = 0;
  set.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask | ExposureMask;
  hack->window = XCreateWindow(display, root, x, y, width, height, 0, hack->visual->depth,
                               InputOutput, hack->visual->visual,
                               CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &set);
  hack->ownWindow = 1;
  hack->width = static_cast<int>(width);
  hack->height = static_cast<int>(height);

  XSizeHints hints;
  std::memset(&hints, 0, sizeof hints);
  hints.flags = ((flags & (XValue | YValue)) ? USPosition : PPosition) |
                ((flags & (WidthValue | HeightValue)) ? USSize : PSize);
  hints.x = x;
  hints.y = y;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display, hack->window, &hints);
  XStoreName(display, hack->window, kProgram);
  char resName[] = "quorlin1";
  char resClass[] = "Quorlin1";
  XClassHint classHint = {resName, resClass};
  XSetClassHint(display, hack->window, &classHint);
  hack->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, hack->window, &hack->deleteWindow, 1);
  XMapRaised(display, hack->window);
  return 0;
}

int ChooseWindow(Hack* hack, const x11::HackOptions& options) {
  const char* envWindow = std::getenv("XSCREENSAVER_WINDOW");
  unsigned long id = 0;
  if (options.windowId != nullptr) {
    if (x11::ParseWindowId(options.windowId, &id) != 0) {
      return Fail("-window-id must be a window id (decimal or 0x hex), not \"%s\"",
                  options.windowId);
    }
    return UseForeignWindow(hack, id, options.windowId);
  }
  // XScreenSaver runs "quorlin1 -root" and names its own window in the environment.
  if (envWindow != nullptr && *envWindow != '\0') {
    if (x11::ParseWindowId(envWindow, &id) != 0) {
      return Fail("XSCREENSAVER_WINDOW must be a window id (decimal or 0x hex), not \"%s\"",
                  envWindow);
    }
    return UseForeignWindow(hack, id, envWindow);
  }
  if (options.root) {
    return UseForeignWindow(hack, DefaultRootWindow(hack->display), "root");
  }
  return CreateOwnWindow(hack, options.geometry);
}

void FreePixmap(Hack* hack) {
  if (hack->glxPixmap != 0) {
    glXMakeCurrent(hack->display, None, nullptr);
    glXDestroyGLXPixmap(hack->display, hack->glxPixmap);
  }
  if (hack->pixmap != 0) XFreePixmap(hack->display, hack->pixmap);
  hack->glxPixmap = 0;
  hack->pixmap = 0;
  hack->drawn = 0;
}

// A pixmap of the window's present size, current for the one context. 0 on success.
int FollowWindowSize(Hack* hack) {
  if (hack->pixmap != 0 && hack->pixmapWidth == hack->width &&
      hack->pixmapHeight == hack->height) {
    return 0;
  }
  FreePixmap(hack);
  Display* display = hack->display;
  hack->pixmap = XCreatePixmap(display, RootWindow(display, hack->visual->screen),
                               static_cast<unsigned>(hack->width),
                               static_cast<unsigned>(hack->height),
                               static_cast<unsigned>(hack->visual->depth));
  hack->glxPixmap = glXCreateGLXPixmap(display, hack->visual, hack->pixmap);
  hack->pixmapWidth = hack->width;
  hack->pixmapHeight = hack->height;
  if (hack->glxPixmap == 0 || !glXMakeCurrent(display, hack->glxPixmap, hack->context)) {
    return Fail("%s", "cannot draw into a pixmap with OpenGL");
  }
  return 0;
}

// XScreenSaver's hacks draw their frame rate into the picture, at the lower left.
void LoadOverlayFont(Hack* hack) {
  hack->font = XLoadQueryFont(hack->display, "fixed");
  if (hack->font == nullptr) return;
  hack->fontLists = glGenLists(96);
  if (hack->fontLists != 0) glXUseXFont(hack->font->fid, 32, 96, static_cast<int>(hack->fontLists));
}

void DrawOverlay(Hack* hack, const char* text) {
  if (hack->fontLists == 0) return;
  // The scene sets both matrices again at the start of every frame.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, hack->width, 0, hack->height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 1, 1);
  glRasterPos2i(8, 8 + hack->font->descent);
  glListBase(hack->fontLists - 32);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

void CopyToWindow(Hack* hack) {
  XCopyArea(hack->display, hack->pixmap, hack->window, hack->copyGc, 0, 0,
            static_cast<unsigned>(hack->pixmapWidth), static_cast<unsigned>(hack->pixmapHeight),
            0, 0);
}

int StartGl(Hack* hack) {
  hack->context = glXCreateContext(hack->display, hack->visual, nullptr, True);
  if (hack->context == nullptr) {
    hack->context = glXCreateContext(hack->display, hack->visual, nullptr, False);
  }
  if (hack->context == nullptr) return Fail("%s", "cannot create an OpenGL context");
  hack->copyGc = XCreateGC(hack->display, RootWindow(hack->display, hack->visual->screen), 0,
                           nullptr);
  return FollowWindowSize(hack);
}

// Takes every queued event; 1 when the hack should end.
int HandleEvents(Hack* hack) {
  int end = 0;
  while (XPending(hack->display) > 0) {
    XEvent event;
    XNextEvent(hack->display, &event);
    switch (event.type) {
      case ConfigureNotify:
        if (event.xconfigure.window == hack->window) {
          hack->width = event.xconfigure.width;
          hack->height = event.xconfigure.height;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == hack->window) {
          hack->window = 0;
          end = 1;
        }
        break;
      case KeyPress:
      case ButtonPress:
        if (hack->ownWindow) end = 1;
        break;
      case Expose:
        // With long delays a covered part would otherwise stay empty until the next frame.
        if (event.xexpose.window == hack->window && event.xexpose.count == 0 && hack->drawn) {
          CopyToWindow(hack);
        }
        break;
      case ClientMessage:
        if (hack->ownWindow &&
            static_cast<Atom>(event.xclient.data.l[0]) == hack->deleteWindow) {
          end = 1;
        }
        break;
      default:
        break;
    }
  }
  return end;
}

int DrawFrame(Hack* hack, float angle, const char* overlay) {
  if (FollowWindowSize(hack) != 0) return 1;
  // One context for the whole run, so the viewport must follow the window itself.
  glViewport(0, 0, hack->width, hack->height);
  DrawScene(angle);
  if (overlay != nullptr) DrawOverlay(hack, overlay);
  glFinish();
  hack->drawn = 1;
  CopyToWindow(hack);
  return 0;
}

void EndHack(Hack* hack) {
  if (hack->fontLists != 0) glDeleteLists(hack->fontLists, 96);
  if (hack->font != nullptr) XFreeFont(hack->display, hack->font);
  FreePixmap(hack);
  if (hack->context != nullptr) {
    glXMakeCurrent(hack->display, None, nullptr);
    glXDestroyContext(hack->display, hack->context);
  }
  if (hack->copyGc != nullptr) XFreeGC(hack->display, hack->copyGc);
  if (hack->ownWindow && hack->window != 0) XDestroyWindow(hack->display, hack->window);
  if (hack->colormap != 0) XFreeColormap(hack->display, hack->colormap);
  if (hack->visual != nullptr) XFree(hack->visual);
  XSync(hack->display, False);
  XCloseDisplay(hack->display);
}

int Run(Hack* hack, const x11::HackOptions& options, const sigset_t* waitMask) {
  float angle = static_cast<float>(options.startAngle);
  long long delay = static_cast<long long>(options.delay) * 1000;
  long long nextFrame = Now();
  // The rate counts the frames after the first of each second, over the time they took.
  long long fpsStart = nextFrame;
  int fpsFrames = -1;
  char fpsText[32] = "FPS: -";
  if (options.fps) LoadOverlayFont(hack);
  int seenErrors = xErrorCount;
  XWindowAttributes attributes;
  for (;;) {
    if (HandleEvents(hack) || stopRequested) return 0;
    if (xErrorCount != seenErrors) {
      seenErrors = xErrorCount;
      if (!WindowExists(hack->display, hack->window, &attributes)) {
        hack->window = 0;
        return 0;
      }
    }
    long long now = Now();
    if (now >= nextFrame) {
      if (DrawFrame(hack, angle, options.fps ? fpsText : nullptr) != 0) return 1;
      angle = x11::AdvanceAngle(angle, options.step);
      // Frames keep the rhythm of a timer; a late frame does not cause a burst of frames.
      nextFrame += delay;
      if (nextFrame < now) nextFrame = now;
      if (options.fps) {
        if (fpsFrames < 0) fpsStart = now;
        ++fpsFrames;
        long long spent = now - fpsStart;
        if (spent >= kSecond) {
          std::snprintf(fpsText, sizeof fpsText, "FPS: %.1f",
                        fpsFrames * static_cast<double>(kSecond) / spent);
          std::printf("%s\n", fpsText);
          std::fflush(stdout);
          fpsFrames = 0;
          fpsStart = now;
        }
      }
    }
    XFlush(hack->display);
    long long wait = nextFrame - Now();
    if (wait < 0 || XEventsQueued(hack->display, QueuedAlready) > 0) wait = 0;
    timespec timeout = {static_cast<time_t>(wait / kSecond), static_cast<long>(wait % kSecond)};
    pollfd connection = {ConnectionNumber(hack->display), POLLIN, 0};
    // The stop signals are blocked everywhere but here, so one cannot slip in between the
    // check above and the wait. The wait comes after every frame, even with no delay at all,
    // since only here can a pending signal arrive.
    ppoll(&connection, 1, &timeout, waitMask);
  }
}

}  // namespace

int main(int argc, char** argv) {
  x11::HackOptions options;
  char error[256];
  if (x11::ParseHackOptions(argc, argv, &options, error, sizeof error) != 0) {
    return Fail("%s", error);
  }
  if (options.help) {
    x11::PrintHackOptions(kProgram);
    return 0;
  }

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  // Mesa's software rasteriser hands each frame to a thread per core by default; for eight
  // boxes the hand-over costs more than it saves (measured at 1024x768, 20 frames a second:
  // about 190 CPU ms a second with threads, 80 without). A value the user set stays.
  setenv("LP_NUM_THREADS", "0", 0);

  Hack hack;
  std::memset(&hack, 0, sizeof hack);
  hack.display = XOpenDisplay(options.display);
  if (hack.display == nullptr) {
    const char* name = options.display != nullptr ? options.display : std::getenv("DISPLAY");
    return Fail("cannot open display \"%s\"", name != nullptr ? name : "");
  }
  XSetErrorHandler(NoteXError);
  XSetIOErrorHandler(LostXServer);

  if (ChooseWindow(&hack, options) != 0 || StartGl(&hack) != 0) {
    EndHack(&hack);
    return 1;
  }

  sigset_t stopSignals;
  sigset_t waitMask;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);

  int status = Run(&hack, options, &waitMask);
  EndHack(&hack);
  return status;
}
