// quorlin1 in a window of its own: placed by -geometry, closed by a key, a button, the close
// box or SIGTERM, and deaf to other input.
#include "tests/x11/hack_support.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using unixtest::Ended;
using unixtest::kEndDeadlineMs;
using unixtest::Match;
using unixtest::Picture;
using unixtest::Spawned;
using x11test::HackTest;

using HackOwnWindowTest = HackTest;

// The cases share one path: start, compare one frame, check place, size and name, send the ending,
// then check how the process ended and that its window went.
TEST_F(HackOwnWindowTest, OwnWindowHonoursGeometryAndEndsOnKeyButtonOrClose) {
  enum class Ending { Key, Button, CloseBox, Term };
  struct Case {
    const char* label;
    const char* geometry;
    int x, y, width, height;
    Ending ending;
  };
  int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
  int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
  // Negative offsets in a geometry count from the right and bottom edges: on a screen 1000 pixels
  // wide, "240x180-0-0" puts the left edge at 1000 - 240 = 760. A null geometry passes no
  // -geometry, so that case checks the default size and place.
  const Case cases[] = {
      {"key", "200x150+30+40", 30, 40, 200, 150, Ending::Key},
      {"button", "240x180-0-0", screenWidth - 240, screenHeight - 180, 240, 180, Ending::Button},
      {"close box", "120x90+5+5", 5, 5, 120, 90, Ending::CloseBox},
      {"SIGTERM", nullptr, 0, 0, 640, 480, Ending::Term},
  };
  Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Must be taken before the start: WaitForNewWindow reports a root child that is not in this
    // list, and the end of the case compares against it again.
    std::vector<Window> before = x11test::RootChildren(display_);
    std::vector<std::string> args = {"-step", "50"};
    if (c.geometry != nullptr) {
      args.push_back("-geometry");
      args.push_back(c.geometry);
    }
    Spawned hack = Start(args);

    Window own = WaitForNewWindow(before);
    ASSERT_NE(own, 0u) << "no window of its own appeared";
    // The step of 50 is the one given by -step above; the two have to change together.
    Match frame = WaitForCycleFrame(own, 50, c.width, c.height);
    EXPECT_TRUE(frame.good()) << frame.difference.pixels << " pixels off";
    // The window was found among the root's children, so x and y, which are relative to the
    // parent, are positions on the screen.
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display_, own, &attributes), 0);
    EXPECT_EQ(attributes.x, c.x);
    EXPECT_EQ(attributes.y, c.y);
    EXPECT_EQ(attributes.width, c.width);
    EXPECT_EQ(attributes.height, c.height);
    char* name = nullptr;
    ASSERT_NE(XFetchName(display_, own, &name), 0);
    EXPECT_STREQ(name, "quorlin1");
    XFree(name);

    XEvent event = {};
    switch (c.ending) {
      case Ending::Key:
        event.xkey.type = KeyPress;
        event.xkey.window = own;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.keycode = XKeysymToKeycode(display_, XK_space);
        event.xkey.same_screen = True;
        // With propagation off, the server delivers this only to clients that selected key presses
        // on the window itself, so the case also needs the hack to have done that.
        XSendEvent(display_, own, False, KeyPressMask, &event);
        break;
      case Ending::Button:
        event.xbutton.type = ButtonPress;
        event.xbutton.window = own;
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display_, own, False, ButtonPressMask, &event);
        break;
      case Ending::CloseBox:
        event.xclient.type = ClientMessage;
        event.xclient.window = own;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        // An empty mask sends the message to the client that created the window, whatever events
        // it selected. This is how window managers ask a window to close.
        XSendEvent(display_, own, False, NoEventMask, &event);
        break;
      case Ending::Term:
        kill(hack.pid, SIGTERM);
        break;
    }
    // Pushes the event out of Xlib's buffer; without it the hack might never get the event while
    // the test waits for its end.
    XSync(display_, False);
    Ended end = unixtest::WaitForEnd(hack.pid, kEndDeadlineMs);
    std::printf("[ own window, %s ] ended %.1f ms after it\n", c.label, end.milliseconds);
    ASSERT_TRUE(end.ended);
    if (c.ending == Ending::Term) {
      EXPECT_EQ(end.signal, SIGTERM) << "exited with code " << end.code;
    } else {
      EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
      EXPECT_EQ(end.code, 0);
    }
    // On SIGTERM the server frees the window as the connection closes.
    EXPECT_TRUE(WaitUntilGone(own)) << "its own window must go with it";
    // The whole list is compared, so a second window left by the hack fails here even when the
    // first has gone.
    EXPECT_TRUE(WaitForRootChildren(before)) << "a window was left behind";
  }
}

TEST_F(HackOwnWindowTest, OwnWindowIgnoresInputItDoesNotEndOn) {
  // Key releases and pointer motion are not presses: the hack keeps drawing.
  std::vector<Window> before = x11test::RootChildren(display_);
  Spawned hack = Start({"-geometry", "160x120+0+0"});
  Window own = WaitForNewWindow(before);
  ASSERT_NE(own, 0u);
  Picture picture;
  ASSERT_TRUE(WaitForFigure(own, &picture));
  XEvent event = {};
  event.xkey.type = KeyRelease;
  event.xkey.window = own;
  event.xkey.same_screen = True;
  // Naming both masks gets the release to a hack that selected presses only. With the release mask
  // alone the server would drop it for such a hack, and the test would prove nothing.
  XSendEvent(display_, own, False, KeyReleaseMask | KeyPressMask, &event);
  XSync(display_, False);
  // The server has passed the release on before it answered the sync. The hack takes its
  // events before each frame: of two frames new since then, the second came after it had
  // taken the release, and it drew on.
  ASSERT_TRUE(x11test::CaptureWindow(display_, own, &picture));
  // Each pass starts from the picture the one before ended with, so two passes need two changes of
  // the picture.
  for (int frame = 0; frame < 2; ++frame) {
    Picture last = picture;
    EXPECT_TRUE(unixtest::WaitUntil(
        [&] { return x11test::CaptureWindow(display_, own, &picture) && picture.rgb != last.rgb; },
        x11test::kFigureDeadlineMs))
        << "no new frame after the release";
  }
  // A deadline of 0 asks only whether the hack has ended by now.
  EXPECT_FALSE(unixtest::WaitForEnd(hack.pid, 0).ended);
  EXPECT_EQ(unixtest::Stop(hack.pid).signal, SIGTERM);
}

}  // namespace
