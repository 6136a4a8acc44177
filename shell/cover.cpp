// The covering windows of the monitors beside the primary one: topmost popups without a cursor,
// sized from their monitor's rectangle in physical pixels (the program is per-monitor DPI aware),
// owned by the saver window, which draws on them and which they close.
#include "shell/cover.h"

#include "render/scene.h"
#include "shell/end_rules.h"
#include "shell/gl_target.h"
#include "shell/saver.h"

#include <windows.h>
#include <GL/gl.h>

namespace {

// Not the saver window's class: a second start looks for that one alone.
constexpr char kCoverClassName[] = "quorlin1.cover";

constexpr DWORD kCoverStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Never the active window, so that keys keep going to the saver window.
constexpr DWORD kCoverExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// With the primary screen, sixteen monitors; any beyond are left uncovered.
constexpr int kMaxCovers = 15;

struct Cover {
  HWND window;
  RECT monitor;  // virtual-screen coordinates, negative left of or above the primary screen
};

struct Covers {
  Cover cover[kMaxCovers];
  int count;
};

Covers covers = {};

// The covering windows' one rendering context, made at their first frame and deleted with the
// last of them, and the windows whose frame it has drawn in this tick (from DrawCovers to
// ShowCovers). A context made for every tick costs more than drawing several monitors' pixels;
// the saver window's own frame still comes on a context of its own.
struct CoverFrames {
  HGLRC context;
  HWND drawn[kMaxCovers];
  int count;
};

CoverFrames frames = {};

struct Monitors {
  RECT rect[kMaxCovers];
  int count;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

BOOL CALLBACK AddOtherMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* monitors = reinterpret_cast<Monitors*>(data);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0 &&
      monitors->count < kMaxCovers) {
    monitors->rect[monitors->count++] = info.rcMonitor;
  }
  return TRUE;
}

Cover* CoverOf(HWND window) {
  for (int i = 0; i < covers.count; ++i) {
    if (covers.cover[i].window == window) {
      return &covers.cover[i];
    }
  }
  return nullptr;
}

void Forget(HWND window) {
  for (int i = 0; i < covers.count; ++i) {
    if (covers.cover[i].window == window) {
      covers.cover[i] = covers.cover[--covers.count];
      break;
    }
  }
  if (covers.count == 0 && frames.context != nullptr) {
    wglDeleteContext(frames.context);  // never current between ticks
    frames.context = nullptr;
  }
}

// Another program may move or resize a covering window: it goes on covering its monitor.
void KeepToTheMonitor(HWND window, WINDOWPOS* position) {
  const Cover* cover = CoverOf(window);
  if (cover == nullptr) {
    return;  // still being created, at its monitor's rectangle
  }
  position->x = cover->monitor.left;
  position->y = cover->monitor.top;
  position->cx = cover->monitor.right - cover->monitor.left;
  position->cy = cover->monitor.bottom - cover->monitor.top;
}

LRESULT CALLBACK CoverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      HDC hdc = GetDC(hwnd);
      SetupPixelFormat(hdc);  // a failure has shown its message; this monitor stays black
      ReleaseDC(hwnd, hdc);
      break;
    }

    case WM_NCDESTROY:
      Forget(hwnd);
      break;

    case WM_CLOSE:  // one monitor never ends alone: the whole saver does
      PostClose();
      return 0;

    case WM_SYSCOMMAND:
    case WM_TIMER:  // the saver window's tick draws here; no other tick does
      return 0;

    case WM_WINDOWPOSCHANGING:
      KeepToTheMonitor(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
      break;

    default:
      if (const Cover* cover = CoverOf(hwnd)) {
        ApplyEndRules(message, lParam, POINT{cover->monitor.left, cover->monitor.top});
      }
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterCoverClass() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CoverWindowProc;
  windowClass.hInstance = saverState.instance;
  windowClass.hCursor = nullptr;  // the cursor stays hidden over every monitor
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kCoverClassName;
  RegisterClassA(&windowClass);  // once a process; a second time it is there already
}

void CoverMonitor(const RECT& monitor) {
  if (covers.count == kMaxCovers) {
    return;
  }
  const int width = monitor.right - monitor.left;
  const int height = monitor.bottom - monitor.top;
  HWND window =
      CreateWindowExA(kCoverExStyle, kCoverClassName, "", kCoverStyle, monitor.left, monitor.top,
                      width, height, saverState.saverWindow, nullptr, saverState.instance, nullptr);
  if (window == nullptr) {
    return;
  }
  covers.cover[covers.count++] = {window, monitor};
  SetWindowPos(window, HWND_TOPMOST, monitor.left, monitor.top, width, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

}  // namespace

void CoverOtherMonitors() {
  Monitors monitors = {};
  EnumDisplayMonitors(nullptr, nullptr, AddOtherMonitor, reinterpret_cast<LPARAM>(&monitors));

  for (int i = covers.count - 1; i >= 0; --i) {
    bool stays = false;
    for (int m = 0; m < monitors.count; ++m) {
      stays = stays || SameRect(covers.cover[i].monitor, monitors.rect[m]);
    }
    if (!stays) {
      DestroyWindow(covers.cover[i].window);  // forgotten as it goes
    }
  }

  RegisterCoverClass();
  for (int m = 0; m < monitors.count; ++m) {
    bool covered = false;
    for (int i = 0; i < covers.count; ++i) {
      covered = covered || SameRect(covers.cover[i].monitor, monitors.rect[m]);
    }
    if (!covered) {
      CoverMonitor(monitors.rect[m]);
    }
  }
}

// The frames of one tick, on the covering windows' context made current on each window in
// turn, its viewport set to the window's client area. They wait in the back buffers until
// ShowCovers.
void DrawCovers(float angle) {
  frames.count = 0;
  for (int i = 0; i < covers.count; ++i) {
    HDC hdc = GetDC(covers.cover[i].window);
    if (frames.context == nullptr) {
      frames.context = wglCreateContext(hdc);
    }
    RECT client = {};
    GetClientRect(covers.cover[i].window, &client);
    if (frames.context != nullptr && wglMakeCurrent(hdc, frames.context)) {
      glViewport(0, 0, client.right, client.bottom);
      DrawScene(angle);
      glFinish();  // drawn now, so that showing it costs only the copy to the screen
      frames.drawn[frames.count++] = covers.cover[i].window;
    }
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(covers.cover[i].window, hdc);
  }
}

// Every covering window's frame at once, right after the saver window's own: the monitors
// change together.
void ShowCovers() {
  if (frames.count == 0) {
    return;
  }
  HDC first = GetDC(frames.drawn[0]);
  if (wglMakeCurrent(first, frames.context)) {
    SwapBuffers(first);
    for (int i = 1; i < frames.count; ++i) {
      HDC hdc = GetDC(frames.drawn[i]);
      SwapBuffers(hdc);
      ReleaseDC(frames.drawn[i], hdc);
    }
  }
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(frames.drawn[0], first);
  frames.count = 0;
}
