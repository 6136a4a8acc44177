// The real path under Wine: a window's pixel format, a frame per call on a context of its
// own, read back from the window, and the messages of a failed pixel format.
#include "shell/gl_target.h"

#include "tests/support/iat_patch.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/pump.h"
#include "tests/support/test_window.h"
#include "tests/support/unmanaged_windows.h"
#include "tools/screen_capture.h"

#include <windows.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Before the first window: no 2-second wait for a window manager at each window's end.
const bool windowsUnmanaged = LeaveWindowsUnmanaged();

// All three colour bytes are equal, so the value is the same whether red or blue comes first.
constexpr COLORREF kWhite = 0xFFFFFF;

// A top-level popup like the full-screen saver's, mapped on the X server before use.
constexpr DWORD kPopup = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Gives back what SetupPixelFormat returned: 1 for success, 0 for failure. The device context can
// go at once because a pixel format belongs to the window, so a later GetDC on the same window
// finds it still set.
int SetupPixelFormatOf(HWND window) {
  const HDC hdc = GetDC(window);
  const int result = SetupPixelFormat(hdc);
  ReleaseDC(window, hdc);
  return result;
}

// As the saver window does on a tick: a device context for this call alone.
void RenderFrameInto(HWND window, float angle) {
  const HDC hdc = GetDC(window);
  RenderFrame(angle, hdc);
  ReleaseDC(window, hdc);
}

// The window's client area as the screen shows it, 0x00RRGGBB, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  // No bounds check: callers keep x below width and y below height. In a 400 pixel wide picture
  // At(200, 150) reads index 150 * 400 + 200 = 60200.
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Red sits in the high byte here, the reverse of a GDI COLORREF, so GetRValue would return blue.
  static int Red(COLORREF c) { return (c >> 16) & 0xFF; }
  static int Green(COLORREF c) { return (c >> 8) & 0xFF; }
  static int Blue(COLORREF c) { return c & 0xFF; }
};

// A client rectangle starts at (0, 0), so its right and bottom are the width and height. At relies
// on CaptureClient giving one pixel for each position in that rectangle.
Picture ReadWindow(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  Picture picture;
  picture.width = client.right;
  picture.height = client.bottom;
  picture.pixels = CaptureClient(hwnd, client);
  return picture;
}

// Leaves room for shading in the red but hardly any for the other two. 0xC80000 (red 200) passes;
// black fails on red and white fails on green, so neither background of these tests counts as
// cube.
bool IsCubeRed(COLORREF c) {
  return Picture::Red(c) >= 150 && Picture::Green(c) < 16 && Picture::Blue(c) < 16;
}

// At half turn the tumbling cube shows a red square face centred on the scene origin.
void ExpectHalfTurnFrame(const Picture& picture, const std::string& what) {
  // Every window size used with this check is even, so the middle lies on the edge between two
  // pixels and (cx, cy) is the one right of and below it: (200, 150) for 400x300.
  const int cx = picture.width / 2, cy = picture.height / 2;
  EXPECT_TRUE(IsCubeRed(picture.At(cx, cy))) << what << std::hex << picture.At(cx, cy);
  // The bounds grow outwards from the centre and stop at the first pixel that is not cube red, so
  // they describe the unbroken run through the middle. Red elsewhere in the picture does not widen
  // them.
  int left = cx, right = cx, top = cy, bottom = cy;
  while (right + 1 < picture.width && IsCubeRed(picture.At(right + 1, cy))) ++right;
  while (top > 0 && IsCubeRed(picture.At(cx, top - 1))) --top;
  while (bottom + 1 < picture.height && IsCubeRed(picture.At(cx, bottom + 1))) ++bottom;
  left = cx - (right - cx);
  // The face's middle is the window's middle, vertically; its half width is the camera's.
  EXPECT_NEAR((top + bottom + 1) / 2.0, picture.height / 2.0, 1.0) << what;
  // Scales with the window's width alone: the factors before the width come to about 0.1447, which
  // gives 28.9 pixels at width 400, 23.2 at 320 and 34.7 at 480, whatever the height.
  const double halfWidth = 1.7320508 / 1.33 * 0.35 / 3.15 * picture.width / 2;
  // The half pixel moves from the left edge of the last red pixel to its middle. At width 400 an
  // edge at 228.9 makes 228 the last red column, and 228 + 0.5 - 200 = 28.5 lies within the
  // tolerance.
  EXPECT_NEAR(right + 0.5 - cx, halfWidth, 1.5) << what;
  EXPECT_GE(left, 0);
  // The right part of the view is background at every angle.
  int stray = 0;
  for (int y = 0; y < picture.height; ++y) {
    // Starts at column 280 of 400, well clear of the face's edge near 229. Each pixel that is not
    // exactly black adds one.
    for (int x = picture.width * 7 / 10; x < picture.width; ++x) stray += picture.At(x, y) != 0;
  }
  EXPECT_EQ(stray, 0) << what;
}

// Counts whatever is not exactly black, so it measures the drawing only on a black background.
int CountColoured(const Picture& picture) {
  int coloured = 0;
  for (COLORREF c : picture.pixels) coloured += c != 0;
  return coloured;
}

TEST(FramePresentation, WindowWithThePixelFormatShowsAFrameAfterEachCall) {
  EXPECT_TRUE(windowsUnmanaged);
  TestWindow window(0, 0, 400, 300, kPopup, BLACK_BRUSH);
  MessageBoxWatcher watcher;
  ASSERT_EQ(SetupPixelFormatOf(window.handle()), 1);
  // This picture is the reference for the two later frames, so it is read before anything else is
  // drawn.
  RenderFrameInto(window.handle(), 180);
  const Picture halfTurn = ReadWindow(window.handle());
  // RenderFrame must leave the thread as it found it. A context still current here would outlive
  // the device context that RenderFrameInto has just released.
  EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(NULL));
  EXPECT_EQ(wglGetCurrentDC(), static_cast<HDC>(NULL));
  ExpectHalfTurnFrame(halfTurn, "half turn");
  // At least a twentieth of the window, 6000 of 120000 pixels, has to be lit.
  EXPECT_GT(CountColoured(halfTurn), 400 * 300 / 20);

  RenderFrameInto(window.handle(), 0);
  const Picture rest = ReadWindow(window.handle());
  EXPECT_NE(rest.pixels, halfTurn.pixels) << "each call shows a new frame";
  EXPECT_GT(CountColoured(rest), 400 * 300 / 20);

  // Going back to the first angle after a different one shows that a frame depends on its angle
  // alone; anything carried over from the frame at 0 would break the exact comparison.
  RenderFrameInto(window.handle(), 180);
  EXPECT_EQ(ReadWindow(window.handle()).pixels, halfTurn.pixels) << "same angle, same picture";
  EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(NULL));
  EXPECT_TRUE(watcher.Stop().empty());
}

TEST(FramePresentation, NextFrameFillsTheClientAreaAfterAResize) {
  TestWindow window(0, 0, 320, 240, kPopup, BLACK_BRUSH);
  ASSERT_EQ(SetupPixelFormatOf(window.handle()), 1);
  RenderFrameInto(window.handle(), 180);
  ExpectHalfTurnFrame(ReadWindow(window.handle()), "320x240");
  // SWP_NOMOVE makes the two zeros for the position count for nothing. The pixel format is not set
  // again, as it stays with the window through a resize.
  SetWindowPos(window.handle(), NULL, 0, 0, 480, 200, SWP_NOZORDER | SWP_NOMOVE);
  Pump(150);
  RenderFrameInto(window.handle(), 180);
  const Picture resized = ReadWindow(window.handle());
  ASSERT_EQ(resized.width, 480);
  ASSERT_EQ(resized.height, 200);
  // A frame still laid out for 320 pixels would have a half width of 23.2 instead of 34.7, far
  // outside the tolerance of 1.5.
  ExpectHalfTurnFrame(resized, "480x200");
}

TEST(FramePresentation, WindowWithoutPixelFormatDrawsNothingShowsNothingLeavesNoContext) {
  TestWindow window(0, 0, 320, 240, kPopup, WHITE_BRUSH);
  MessageBoxWatcher watcher;
  // Five calls, at angles 180 down to 140, so that something left behind by one failed frame would
  // show in the next. The brush is white because a mere clear to black would then be seen too.
  for (int call = 0; call < 5; ++call) {
    RenderFrameInto(window.handle(), 180.0f - call * 10);
    EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(NULL)) << "call " << call;
    const Picture picture = ReadWindow(window.handle());
    int notWhite = 0;
    for (COLORREF c : picture.pixels) notWhite += c != kWhite;
    EXPECT_EQ(notWhite, 0) << "call " << call;
  }
  // A frame that cannot be drawn has to fail silently: a message here would come back on each tick
  // of a saver.
  EXPECT_TRUE(watcher.Stop().empty());
}

// Spies in the executable's imports: they see what the drawing passes, and can refuse.
struct PixelFormatCalls {
  int chooseCalls = 0, setCalls = 0, chosenIndex = 0, setIndex = 0;
  // Copies taken during the call, because the caller's descriptor may be gone by the time a test
  // looks.
  PIXELFORMATDESCRIPTOR chosen{}, set{};
  // Kept for comparison only; the tests do not read through these addresses.
  const PIXELFORMATDESCRIPTOR* chosenAddress = nullptr;
  const PIXELFORMATDESCRIPTOR* setAddress = nullptr;
  // A set flag makes the spy report failure without reaching the real function, so the window
  // stays without a format.
  bool refuseChoose = false, refuseSet = false;
  decltype(&ChoosePixelFormat) realChoose = nullptr;
  decltype(&SetPixelFormat) realSet = nullptr;
} pixelFormatCalls;

// Records the descriptor before passing it on. A refusal returns 0, which is how ChoosePixelFormat
// itself reports failure, and that 0 is recorded as the chosen index.
int WINAPI SpyChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor) {
  auto& calls = pixelFormatCalls;
  ++calls.chooseCalls;
  calls.chosen = *descriptor;
  calls.chosenAddress = descriptor;
  calls.chosenIndex = calls.refuseChoose ? 0 : calls.realChoose(hdc, descriptor);
  return calls.chosenIndex;
}

// Counts and records a refused call as well, so a test can tell "tried and failed" (setCalls 1)
// from "not tried" (0).
BOOL WINAPI SpySetPixelFormat(HDC hdc, int index, const PIXELFORMATDESCRIPTOR* descriptor) {
  auto& calls = pixelFormatCalls;
  ++calls.setCalls;
  calls.set = *descriptor;
  calls.setAddress = descriptor;
  calls.setIndex = index;
  return calls.refuseSet ? FALSE : calls.realSet(hdc, index, descriptor);
}

// Puts both spies in place for one test. The patches are members, so they are made before SetUp
// runs and undone when the fixture is destroyed, also after a failed assertion.
class PixelFormatSpy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is global and outlives each fixture, so it is cleared first; clearing it after
    // the next lines would wipe the pointers through which the spies forward.
    pixelFormatCalls = PixelFormatCalls{};
    pixelFormatCalls.realChoose =
        reinterpret_cast<decltype(&ChoosePixelFormat)>(choose_.original());
    pixelFormatCalls.realSet = reinterpret_cast<decltype(&SetPixelFormat)>(set_.original());
    // A null original means the import was not patched. A fatal failure in SetUp keeps the test
    // body from running with spies that have nothing to call.
    ASSERT_NE(pixelFormatCalls.realChoose, nullptr);
    ASSERT_NE(pixelFormatCalls.realSet, nullptr);
  }

 private:
  const ScopedImportPatch choose_{"gdi32.dll", "ChoosePixelFormat",
                                  reinterpret_cast<void*>(SpyChoosePixelFormat)};
  const ScopedImportPatch set_{"gdi32.dll", "SetPixelFormat",
                               reinterpret_cast<void*>(SpySetPixelFormat)};
};

TEST_F(PixelFormatSpy, DescriptorAsksForDoubleBufferedRgbaWithDepthFieldByField) {
  TestWindow window(0, 0, 200, 150, kPopup, BLACK_BRUSH);
  ASSERT_EQ(SetupPixelFormatOf(window.handle()), 1);
  const auto& calls = pixelFormatCalls;
  ASSERT_EQ(calls.chooseCalls, 1);
  ASSERT_EQ(calls.setCalls, 1);
  const PIXELFORMATDESCRIPTOR& d = calls.chosen;
  EXPECT_EQ(d.nSize, 40);
  EXPECT_EQ(d.nVersion, 1);
  // PFD_DOUBLEBUFFER (0x01), PFD_DRAW_TO_WINDOW (0x04) and PFD_SUPPORT_OPENGL (0x20).
  EXPECT_EQ(d.dwFlags, 0x25u);
  EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
  EXPECT_EQ(d.cColorBits, 24);
  // The byte fields that must stay zero, gathered so that one loop checks them. A failure prints
  // the position in this list: 13 is cStencilBits, 15 is iLayerType.
  const BYTE zeros[] = {d.cRedBits,        d.cRedShift,     d.cGreenBits,      d.cGreenShift,
                        d.cBlueBits,       d.cBlueShift,    d.cAlphaBits,      d.cAlphaShift,
                        d.cAccumBits,      d.cAccumRedBits, d.cAccumGreenBits, d.cAccumBlueBits,
                        d.cAccumAlphaBits, d.cStencilBits,  d.cAuxBuffers,     d.iLayerType,
                        d.bReserved};
  for (size_t i = 0; i < sizeof(zeros); ++i) EXPECT_EQ(zeros[i], 0) << "byte field " << i;
  EXPECT_EQ(d.cDepthBits, 32);
  EXPECT_EQ(d.dwLayerMask, 0u);
  EXPECT_EQ(d.dwVisibleMask, 0u);
  EXPECT_EQ(d.dwDamageMask, 0u);
  // The same descriptor and the chosen index go to SetPixelFormat, and the window keeps it.
  EXPECT_EQ(calls.setAddress, calls.chosenAddress);
  // The same address alone would not show a descriptor altered between the two calls; comparing
  // the copies does.
  EXPECT_EQ(std::memcmp(&calls.set, &calls.chosen, sizeof(PIXELFORMATDESCRIPTOR)), 0);
  EXPECT_EQ(calls.setIndex, calls.chosenIndex);
  const HDC hdc = GetDC(window.handle());
  EXPECT_EQ(GetPixelFormat(hdc), calls.chosenIndex);
  ReleaseDC(window.handle(), hdc);
}

// Asks the platform for the title it gives a box without a caption, since that text depends on the
// system's language. MessageBoxA blocks until the box is answered, so the watcher has to be
// running first.
std::string DefaultMessageBoxCaption() {
  MessageBoxWatcher watcher;
  MessageBoxA(NULL, "reference", NULL, MB_OK);
  const auto boxes = watcher.Stop();
  return boxes.size() == 1 ? boxes[0].caption : "(none)";
}

// Each failure shows its own one box, with no owner, the system's title, an OK button and
// no icon; the result is 0. Provoked for real where the platform refuses, else by the spy.
TEST_F(PixelFormatSpy, FailedPixelFormatShowsItsOneMessageAndReturnsZero) {
  enum class Provoke { MemoryDevice, RefuseChoose, OtherFormatFirst, RefuseSet };
  struct Case {
    const char* name;
    Provoke provoke;
    const char* message;
    // 0 where choosing already fails, since SetPixelFormat must not be tried without an index.
    int setCalls;
  };
  const Case cases[] = {
      {"ChoosePixelFormat finds nothing for a memory device", Provoke::MemoryDevice,
       "ChoosePixelFormat Failed", 0},
      {"ChoosePixelFormat fails on a window", Provoke::RefuseChoose, "ChoosePixelFormat Failed", 0},
      {"SetPixelFormat refused: the window holds another format", Provoke::OtherFormatFirst,
       "SetPixelFormat Failed", 1},
      {"SetPixelFormat fails on a window", Provoke::RefuseSet, "SetPixelFormat Failed", 1},
  };
  const std::string defaultCaption = DefaultMessageBoxCaption();
  ASSERT_NE(defaultCaption, "(none)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp ran once for the whole test, so the counters and flags are set anew for each case.
    pixelFormatCalls.chooseCalls = pixelFormatCalls.setCalls = 0;
    pixelFormatCalls.refuseChoose = c.provoke == Provoke::RefuseChoose;
    pixelFormatCalls.refuseSet = c.provoke == Provoke::RefuseSet;
    // A new window for each case, because a window's pixel format can be set only once.
    TestWindow window(0, 0, 200, 150, kPopup, WHITE_BRUSH);
    HDC hdc = GetDC(window.handle());
    if (c.provoke == Provoke::OtherFormatFirst) {
      // A single-buffered format, set behind the drawing's back; a window keeps its first.
      PIXELFORMATDESCRIPTOR other;
      int index = 1;
      // Indices start at 1 and DescribePixelFormat returns 0 past the last one. If no format fits,
      // the index left over is invalid and the assertion below stops the test.
      for (; DescribePixelFormat(hdc, index, sizeof(other), &other) != 0; ++index) {
        if ((other.dwFlags & PFD_SUPPORT_OPENGL) && !(other.dwFlags & PFD_DOUBLEBUFFER)) break;
      }
      // Goes straight to the real function, so this call does not count in setCalls.
      ASSERT_TRUE(pixelFormatCalls.realSet(hdc, index, &other));
    }
    HDC memory = NULL;
    if (c.provoke == Provoke::MemoryDevice) memory = CreateCompatibleDC(hdc);

    MessageBoxWatcher watcher;
    EXPECT_EQ(SetupPixelFormat(memory != NULL ? memory : hdc), 0);
    const auto boxes = watcher.Stop();
    // Both device contexts go before the checks, because a failed ASSERT_EQ below returns from the
    // test at once.
    if (memory != NULL) DeleteDC(memory);
    ReleaseDC(window.handle(), hdc);

    EXPECT_EQ(pixelFormatCalls.chooseCalls, 1);
    EXPECT_EQ(pixelFormatCalls.setCalls, c.setCalls);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, defaultCaption);
    EXPECT_FALSE(boxes[0].owned);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_FALSE(boxes[0].iconShown);

    // A window whose format was never set draws nothing afterwards.
    if (c.provoke == Provoke::RefuseChoose || c.provoke == Provoke::RefuseSet) {
      // The case with another format is left out: its window does have a format, so a context
      // could be made for it.
      RenderFrameInto(window.handle(), 180);
      EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(NULL));
      int notWhite = 0;
      for (COLORREF pixel : ReadWindow(window.handle()).pixels) notWhite += pixel != kWhite;
      EXPECT_EQ(notWhite, 0);
    }
  }
}

// What RenderFrame does with its context, as the executable's WGL imports see it.
struct ContextCalls {
  std::vector<std::string> log;
  // The latest result of wglCreateContext; the other spies compare against it to name a context
  // that is not this frame's own.
  HGLRC created = NULL;
  bool refuseMakeCurrent = false;
  decltype(&wglCreateContext) realCreate = nullptr;
  decltype(&wglMakeCurrent) realMakeCurrent = nullptr;
  decltype(&wglDeleteContext) realDelete = nullptr;
  decltype(&SwapBuffers) realSwap = nullptr;
} contextCalls;

HGLRC WINAPI SpyCreateContext(HDC hdc) {
  contextCalls.created = contextCalls.realCreate(hdc);
  contextCalls.log.push_back(contextCalls.created != NULL ? "create" : "create failed");
  return contextCalls.created;
}

BOOL WINAPI SpyMakeCurrent(HDC hdc, HGLRC context) {
  // Releasing comes first and is passed on even while refuseMakeCurrent is set, so a refusal
  // affects only the attempt to make a context current.
  if (context == NULL) {
    contextCalls.log.push_back(hdc == NULL ? "release" : "release with a device");
    return contextCalls.realMakeCurrent(hdc, context);
  }
  // Adds an extra entry and carries on; the longer log then differs from the expected one.
  if (context != contextCalls.created)
    contextCalls.log.push_back("make current: a foreign context");
  if (contextCalls.refuseMakeCurrent) {
    contextCalls.log.push_back("make current failed");
    return FALSE;
  }
  contextCalls.log.push_back("make current");
  return contextCalls.realMakeCurrent(hdc, context);
}

BOOL WINAPI SpyDeleteContext(HGLRC context) {
  contextCalls.log.push_back(context == contextCalls.created ? "delete"
                                                             : "delete: a foreign context");
  return contextCalls.realDelete(context);
}

BOOL WINAPI SpySwapBuffers(HDC hdc) {
  // The swap has to come while the frame's context is still current, so the log tells whether the
  // release came too early.
  contextCalls.log.push_back(wglGetCurrentContext() == contextCalls.created ? "swap"
                                                                            : "swap: not current");
  return contextCalls.realSwap(hdc);
}

TEST(FramePresentation, EachFrameOwnsOneContextFromCreationToDeletionOnEveryPath) {
  auto& calls = contextCalls;
  const ScopedImportPatch create("opengl32.dll", "wglCreateContext",
                                 reinterpret_cast<void*>(SpyCreateContext));
  const ScopedImportPatch makeCurrent("opengl32.dll", "wglMakeCurrent",
                                      reinterpret_cast<void*>(SpyMakeCurrent));
  const ScopedImportPatch remove("opengl32.dll", "wglDeleteContext",
                                 reinterpret_cast<void*>(SpyDeleteContext));
  const ScopedImportPatch swap("gdi32.dll", "SwapBuffers", reinterpret_cast<void*>(SpySwapBuffers));
  // The spies forward through these pointers, so all four are filled before the first frame is
  // drawn.
  calls.realCreate = reinterpret_cast<decltype(&wglCreateContext)>(create.original());
  calls.realMakeCurrent = reinterpret_cast<decltype(&wglMakeCurrent)>(makeCurrent.original());
  calls.realDelete = reinterpret_cast<decltype(&wglDeleteContext)>(remove.original());
  calls.realSwap = reinterpret_cast<decltype(&SwapBuffers)>(swap.original());
  ASSERT_NE(calls.realCreate, nullptr);
  ASSERT_NE(calls.realMakeCurrent, nullptr);
  ASSERT_NE(calls.realDelete, nullptr);
  ASSERT_NE(calls.realSwap, nullptr);

  struct Case {
    const char* name;
    bool pixelFormat, refuseMakeCurrent;
    std::vector<std::string> expected;
    bool draws;
  };
  // The release is expected on every path, even when no context was made. The delete is expected
  // only after a successful create, as there is otherwise nothing to delete.
  const Case cases[] = {
      {"a window with its format",
       true,
       false,
       {"create", "make current", "swap", "release", "delete"},
       true},
      {"no format: no context can be made", false, false, {"create failed", "release"}, false},
      {"the context cannot be made current",
       true,
       true,
       {"create", "make current failed", "release", "delete"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window(0, 0, 200, 150, kPopup, WHITE_BRUSH);
    if (c.pixelFormat) {
      ASSERT_EQ(SetupPixelFormatOf(window.handle()), 1);
    }
    // Cleared after the pixel format is set, so the log holds the calls of this one frame.
    calls.log.clear();
    calls.created = NULL;
    calls.refuseMakeCurrent = c.refuseMakeCurrent;
    RenderFrameInto(window.handle(), 180);
    EXPECT_EQ(calls.log, c.expected);
    EXPECT_EQ(wglGetCurrentContext(), static_cast<HGLRC>(NULL));
    const Picture picture = ReadWindow(window.handle());
    // (100, 75) is the middle of the 200x150 window, where the half-turn face lies. An undrawn
    // window is white there, and white is not cube red.
    EXPECT_EQ(IsCubeRed(picture.At(100, 75)), c.draws);
  }
}

}  // namespace
