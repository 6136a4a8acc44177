// The saver window: its class, its two variants, the frame tick and the rules that end it.
#include "shell/window.h"

#include "render/animation.h"
#include "settings/store.h"
#include "shell/cover.h"
#include "shell/end_rules.h"
#include "shell/gl_target.h"
#include "shell/saver.h"
#include "shell/start_guard.h"

namespace {

constexpr char kWindowTitle[] = "Screen Saver";

constexpr UINT_PTR kFrameTimerId = 1;

constexpr DWORD kPreviewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
static_assert(kPreviewStyle == 0x56000000, "preview window style");
static_assert(kFullScreenStyle == 0x96000000, "full-screen window style");
static_assert(WS_EX_TOPMOST == 0x8, "full-screen extended style");

// The frame timer's tick comes only when no input and no posted message waits (those come
// first); other programs can post any number of ticks of its id ahead of the input.
// A tick with nothing behind it draws unless it comes less than half an interval after the last
// frame began (the timer's ticks come a whole interval apart, give or take its jitter); a tick
// with posted messages behind it is not the timer's and draws only a whole interval after it;
// with input waiting, no tick draws, so the input is read between frames.
constexpr DWORD kShortestTickGapMs = animation::kFrameIntervalMs / 2;
constexpr DWORD kPostedTickGapMs = animation::kFrameIntervalMs;

// When the last frame began; none yet until the first tick of a window.
struct FramePace {
  bool begun;
  DWORD lastFrameMs;
};

FramePace pace = {};

// At most one frame an interval, however many ticks arrive.
bool FrameIsDue() {
  const DWORD waiting = HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE));
  if ((waiting & QS_INPUT) != 0) {
    return false;
  }
  const DWORD gap = (waiting & QS_POSTMESSAGE) != 0 ? kPostedTickGapMs : kShortestTickGapMs;
  const DWORD now = GetTickCount();
  if (pace.begun && now - pace.lastFrameMs < gap) {
    return false;
  }
  pace.begun = true;
  pace.lastFrameMs = now;
  return true;
}

// The primary screen in pixels. No window of the saver is larger: OpenGL can always draw the
// display it draws to (its largest viewport is no smaller), and a window larger than the
// screen would cost a drawable of its whole size every frame for a picture mostly unseen.
SIZE ScreenSize() {
  HDC screen = GetDC(nullptr);
  const SIZE size = {GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
  ReleaseDC(nullptr, screen);
  return size;
}

// Bounded while still in full width, so that the 16-bit sizes never wrap.
short Bounded(LONG extent, LONG limit) {
  return static_cast<short>(extent < 0 ? 0 : (extent > limit ? limit : extent));
}

// Another program may move or resize the saver's window: full screen it goes on covering the
// screen, a preview stays within the screen's size.
void KeepToTheScreen(WINDOWPOS* position) {
  const SIZE screen = ScreenSize();
  if (saverState.mode == Preview) {
    position->cx = Bounded(position->cx, screen.cx);
    position->cy = Bounded(position->cy, screen.cy);
    return;
  }
  position->x = 0;
  position->y = 0;
  position->cx = screen.cx;
  position->cy = screen.cy;
}

// The primary screen as it is now, after a change of the display, and every other monitor.
void CoverTheDesktopAgain() {
  const SIZE screen = ScreenSize();
  SetWindowPos(saverState.saverWindow, HWND_TOPMOST, 0, 0, screen.cx, screen.cy, SWP_NOACTIVATE);
  CoverOtherMonitors();
}

LRESULT HandleCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  saverState.saverWindow = hwnd;
  LeaveStartGuard();  // this window now marks the running saver
  pace = {};

  HDC hdc = GetDC(saverState.saverWindow);
  SetupPixelFormat(hdc);  // a failure has shown its message; the window goes on without frames
  ReleaseDC(saverState.saverWindow, hdc);

  if (saverState.mode != Preview) {
    CoverOtherMonitors();  // black until the first tick, as this window is
  }

  if (LoadSettings() == 0) {
    return 1;  // no timer and no cursor handling; creation still completes
  }

  saverState.frameTimer = SetTimer(hwnd, kFrameTimerId, animation::kFrameIntervalMs, nullptr);

  if (saverState.mode != Preview) {
    GetCursorPos(&saverState.cursorStart);
    ShowCursor(FALSE);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void HandleTick() {
  // A host that is no longer a window (its process killed from outside, say) takes the
  // preview with it, rather than leaving it to run on unseen.
  if (saverState.mode == Preview && !IsWindow(saverState.hostWindow)) {
    PostClose();
    return;
  }
  if (!FrameIsDue()) {
    return;
  }
  // Every monitor shows the same frame: the other monitors' are drawn first and shown at
  // once after the saver window's.
  DrawCovers(saverState.animationAngle);
  HDC hdc = GetDC(saverState.saverWindow);
  RenderFrame(saverState.animationAngle, hdc);
  ShowCovers();
  saverState.animationAngle =
      animation::AdvanceAngle(saverState.animationAngle, saverState.settings.rotationStep);
  ReleaseDC(saverState.saverWindow, hdc);
}

// The message-only parent would make a window that nothing shows and no input reaches,
// which as a top-level window of the class would also block every later full-screen start;
// a preview needs a real window other than the desktop to lie in.
bool CanHoldSaver(int preview) {
  if (saverState.hostWindow == HWND_MESSAGE) {
    return false;
  }
  return !preview ||
         (IsWindow(saverState.hostWindow) && saverState.hostWindow != GetDesktopWindow());
}

}  // namespace

static LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

int CreateSaverWindow(int preview) {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = SaverWindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = saverState.instance;
  windowClass.hIcon = nullptr;  // the icon group is for the program file, not the class
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kSaverClassName;
  if (RegisterClassA(&windowClass) == 0) {
    return 1;
  }

  if (!CanHoldSaver(preview)) {
    return 1;
  }

  saverState.windowX = 0;
  saverState.windowY = 0;
  DWORD exStyle;
  DWORD style;
  if (preview) {
    exStyle = 0;
    style = kPreviewStyle;
    // The whole host window with its frame, not its client area: the child is clipped there.
    RECT host = {};
    GetWindowRect(saverState.hostWindow, &host);
    const SIZE screen = ScreenSize();
    saverState.windowWidth = Bounded(host.right - host.left, screen.cx);
    saverState.windowHeight = Bounded(host.bottom - host.top, screen.cy);
  } else {
    exStyle = WS_EX_TOPMOST;
    style = kFullScreenStyle;
    const SIZE screen = ScreenSize();
    saverState.windowWidth = static_cast<short>(screen.cx);
    saverState.windowHeight = static_cast<short>(screen.cy);
  }

  HWND window = CreateWindowExA(exStyle, kSaverClassName, kWindowTitle, style, saverState.windowX,
                                saverState.windowY, saverState.windowWidth, saverState.windowHeight,
                                saverState.hostWindow, nullptr, saverState.instance, nullptr);
  return window == nullptr ? 1 : 0;
}

static LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool preview = saverState.mode == Preview;
  switch (message) {
    case WM_CREATE:
      return HandleCreate(hwnd, message, wParam, lParam);

    case WM_DESTROY:
      // Shown again in both variants, also where it was never hidden.
      KillTimer(hwnd, saverState.frameTimer);
      ShowCursor(TRUE);
      PostQuitMessage(0);
      return 0;

    case WM_NCDESTROY:
      // Where the host's process is killed, Wine destroys this child on its behalf and
      // sends it only this last message: the program still ends with its window.
      PostQuitMessage(0);
      break;

    case WM_SYSCOMMAND:
      return 0;  // no window menu, no close command, no other screen saver

    case WM_TIMER:
      // Timers of other ids, posted by other programs say, draw nothing.
      if (wParam == kFrameTimerId) {
        HandleTick();
      }
      break;

    case WM_WINDOWPOSCHANGING:
      KeepToTheScreen(reinterpret_cast<WINDOWPOS*>(lParam));
      break;

    case WM_DISPLAYCHANGE:
      // A monitor added, removed or resized: covered again, or let go.
      if (!preview) {
        CoverTheDesktopAgain();
      }
      break;

    default:
      // The full-screen window starts at the screen's origin, where client and screen
      // coordinates agree.
      if (!preview) {
        ApplyEndRules(message, lParam, POINT{0, 0});
      }
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
