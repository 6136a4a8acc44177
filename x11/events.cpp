/*
 * Empties the X queue into the shared Hack: size and window loss are only noted for later calls,
 * while an Expose is answered at once from the pixmap.
 */
#include "x11/events.h"

#include "x11/gl_target.h"

namespace x11 {

int HandleEvents(Hack* hack) {
  int end = 0;
  while (XPending(hack->display) > 0) {
    XEvent event;
    XNextEvent(hack->display, &event);
    switch (event.type) {
      case ConfigureNotify:
        if (event.xconfigure.window == hack->window) {
          // FollowWindowSize compares this with the pixmap's size and replaces the pixmap.
          hack->width = event.xconfigure.width;
          hack->height = event.xconfigure.height;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == hack->window) {
          // Zero keeps EndGl from freeing a window picture that went with its window.
          hack->window = 0;
          end = 1;
        }
        break;
      case KeyPress:
      case ButtonPress:
        if (hack->ownWindow) end = 1;
        break;
      // Count 0 marks the last Expose of a run, so one copy serves them all.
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

}  // namespace x11
