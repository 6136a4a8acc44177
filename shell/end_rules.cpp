#include "shell/end_rules.h"

#include "shell/saver.h"

namespace {

// The first six mouse-move messages are too early to count: a new window tends to
// receive a few moves of its own while the pointer still rests.
constexpr unsigned short kEarlyMouseMoves = 6;
// The pointer must leave its starting place by more than this in both directions.
constexpr short kMouseSlack = 3;

// The pointer at (x, y) in screen coordinates.
void ApplyMouseRule(int x, int y) {
  // Distances are kept in 16 bits.
  const int dx = saverState.cursorStart.x - x;
  const int dy = saverState.cursorStart.y - y;
  const short horizontal = static_cast<short>(dx < 0 ? -dx : dx);
  const short vertical = static_cast<short>(dy < 0 ? -dy : dy);

  ++saverState.mouseMoveCount;  // 16 bits: wraps from 65535 to 0
  if (saverState.mouseMoveCount > kEarlyMouseMoves && horizontal > kMouseSlack &&
      vertical > kMouseSlack) {
    PostClose();
  }
}

}  // namespace

void PostClose() { PostMessageA(saverState.saverWindow, WM_CLOSE, 0, 0); }

void ApplyEndRules(UINT message, LPARAM lParam, POINT clientOrigin) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      PostClose();
      break;
    case WM_MOUSEMOVE:
      // Each coordinate as an unsigned 16-bit number: a window of the saver covers its whole
      // monitor, so the pointer never lies left of or above its client area.
      ApplyMouseRule(clientOrigin.x + LOWORD(lParam), clientOrigin.y + HIWORD(lParam));
      break;
    default:
      break;
  }
}
