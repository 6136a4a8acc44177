// quorlin1.scr on a desktop of several monitors (Xinerama heads of an Xephyr under Wine, laid
// out by the script that runs this test): every monitor shows the frame of the stored angle at
// its own size, and input on any of them ends the one saver with 0.
#include "tests/e2e/e2e_support.h"
#include "tests/support/message_box_watch.h"
#include "tests/support/pump.h"
#include "tests/support/screen_wait.h"
#include "tests/support/settings_key.h"
#include "tests/support/test_window.h"
#include "tools/screen_capture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 20000;  // a cold Wine start can take a while
constexpr DWORD kEndMs = 10000;
constexpr DWORD kFrameMs = 10000;  // for the first frames to reach every monitor

// Wine's WGL on Xephyr's GLX and OSMesa are both Mesa's llvmpipe and draw the same frame to the
// bit (measured on every layout here: no channel of any pixel differs). A wrong size, angle or
// viewport differs in thousands of pixels.
constexpr int kChannelTolerance = 0;
constexpr long kStrayPixels = 0;

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  auto* list = reinterpret_cast<std::vector<RECT>*>(data);
  // The primary one first.
  if (info.dwFlags & MONITORINFOF_PRIMARY) {
    list->insert(list->begin(), info.rcMonitor);
  } else {
    list->push_back(info.rcMonitor);
  }
  return TRUE;
}

std::vector<RECT> Monitors() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

std::string Describe(const RECT& r) {
  return std::to_string(Width(r)) + "x" + std::to_string(Height(r)) + " at (" +
         std::to_string(r.left) + ", " + std::to_string(r.top) + ")";
}

// The OSMesa frame of angle 0 at that size, as the script left it: raw RGB, top row first.
std::vector<unsigned char> Reference(int width, int height) {
  const char* folder = std::getenv("QUORLIN_REFERENCES");
  std::vector<unsigned char> rgb;
  if (folder == nullptr) return rgb;
  const std::string path = WindowsPathOf(std::string(folder) + "/frame-0-" + std::to_string(width) +
                                         "x" + std::to_string(height) + ".rgb");
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return rgb;
  rgb.resize(static_cast<size_t>(width) * height * 3);
  const size_t got = std::fread(rgb.data(), 1, rgb.size(), file);
  std::fclose(file);
  if (got != rgb.size()) rgb.clear();
  return rgb;
}

struct Difference {
  int largest = 0;  // of one channel
  long pixels = 0;  // with a channel off by more than the tolerance
};

Difference Compare(const std::vector<DWORD>& screen, const std::vector<unsigned char>& rgb) {
  Difference d;
  if (rgb.size() != screen.size() * 3) {
    d.largest = 255;
    d.pixels = static_cast<long>(screen.size());
    return d;
  }
  for (size_t i = 0; i < screen.size(); ++i) {
    const int channels[3] = {static_cast<int>(screen[i] >> 16 & 0xFF),
                             static_cast<int>(screen[i] >> 8 & 0xFF),
                             static_cast<int>(screen[i] & 0xFF)};
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int off = std::abs(channels[c] - rgb[i * 3 + c]);
      worst = off > worst ? off : worst;
    }
    d.largest = worst > d.largest ? worst : d.largest;
    d.pixels += worst > kChannelTolerance;
  }
  return d;
}

// Waits until the monitor's part of the screen shows the reference; the last difference seen.
Difference WaitForReference(const RECT& monitor) {
  const std::vector<unsigned char> reference = Reference(Width(monitor), Height(monitor));
  EXPECT_FALSE(reference.empty()) << "no reference frame for " << Describe(monitor);
  Difference last;
  const DWORD start = GetTickCount();
  do {
    last = Compare(CaptureScreen(monitor), reference);
    if (last.pixels <= kStrayPixels) break;
    Pump(50);
  } while (GetTickCount() - start < kFrameMs);
  return last;
}

// The pointer to a point of the virtual screen, as a mouse moves it.
void MovePointerTo(int x, int y) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = ((x - left) * 65536 + width / 2) / width;
  input.mi.dy = ((y - top) * 65536 + height / 2) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &input, sizeof(INPUT));
}

void Click() {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The covering windows of the saver's process: its top-level windows of their class.
std::vector<HWND> CoversOf(DWORD processId) {
  std::vector<HWND> covers;
  for (HWND window : TopLevelWindowsOf(processId)) {
    if (ClassOf(window) == "quorlin1.cover" && IsWindowVisible(window)) covers.push_back(window);
  }
  return covers;
}

class MonitorsTest : public testing::Test {
 protected:
  void SetUp() override {
    monitors_ = Monitors();
    const char* expected = std::getenv("QUORLIN_MONITORS");
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(monitors_.size(), static_cast<size_t>(std::atoi(expected)))
        << "Wine does not see the desktop's monitors";
    ASSERT_TRUE(step_.SetDword(0));  // every frame at angle 0
  }

  // Starts "/s" with the pointer resting at `pointer` and waits for every window of it and for
  // the program to wait for input.
  HWND Start(SaverProcess& saver, POINT pointer) {
    EXPECT_TRUE(RestPointerAt(pointer.x, pointer.y, kStartMs));
    EXPECT_TRUE(saver.started());
    HWND window = saver.WaitForTopLevelWindow("saver.gwp", kStartMs);
    EXPECT_NE(window, nullptr);
    const DWORD start = GetTickCount();
    while (CoversOf(saver.id()).size() + 1 < monitors_.size() &&
           GetTickCount() - start < kStartMs) {
      Pump(20);
    }
    EXPECT_TRUE(saver.WaitForIdle(kStartMs));
    return window;
  }

  void ExpectEndsWithZero(SaverProcess& saver) {
    ASSERT_TRUE(saver.WaitForExit(kEndMs));
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(FindWindowA("saver.gwp", nullptr), nullptr);
    EXPECT_EQ(FindWindowA("quorlin1.cover", nullptr), nullptr);
  }

  std::vector<RECT> monitors_;
  settings_test::RegistryValueGuard step_{"angle"};
};

TEST_F(MonitorsTest, EveryMonitorShowsTheFrameOfTheAngleAtItsOwnSizeAndAKeyEndsIt) {
  // White windows over every monitor: what the saver must hide.
  std::vector<std::unique_ptr<TestWindow>> desktop;
  for (const RECT& m : monitors_) {
    desktop.push_back(std::make_unique<TestWindow>(m.left, m.top, Width(m), Height(m), WS_POPUP));
  }
  const auto white = [](const std::vector<DWORD>& pixels) { return LitShare(pixels) > 0.99; };
  for (const RECT& m : monitors_) {
    ASSERT_TRUE(white(WaitForScreen(m, kStartMs, white))) << Describe(m);
  }

  SaverProcess saver("/s");
  HWND window = Start(saver, CentreOf(monitors_[0]));
  ASSERT_NE(window, nullptr);
  RECT rect = {};
  GetWindowRect(window, &rect);
  EXPECT_EQ(Describe(rect), Describe(monitors_[0])) << "the saver window covers the primary screen";

  const std::vector<HWND> covers = CoversOf(saver.id());
  ASSERT_EQ(covers.size() + 1, monitors_.size());
  for (size_t i = 1; i < monitors_.size(); ++i) {
    SCOPED_TRACE(Describe(monitors_[i]));
    bool covered = false;
    for (HWND cover : covers) {
      GetWindowRect(cover, &rect);
      if (Describe(rect) != Describe(monitors_[i])) continue;
      covered = true;
      EXPECT_TRUE(GetWindowLongA(cover, GWL_EXSTYLE) & WS_EX_TOPMOST);
      EXPECT_EQ(GetWindow(cover, GW_OWNER), window);
    }
    EXPECT_TRUE(covered);
  }

  for (size_t i = 0; i < monitors_.size(); ++i) {
    const Difference d = WaitForReference(monitors_[i]);
    std::printf(
        "monitor %zu, %s: %ld pixels differ from the OSMesa frame by more than %d, the "
        "largest channel difference %d\n",
        i + 1, Describe(monitors_[i]).c_str(), d.pixels, kChannelTolerance, d.largest);
    EXPECT_LE(d.pixels, kStrayPixels) << Describe(monitors_[i]);
  }
  EXPECT_FALSE(CursorShowing());

  SendKey('A');
  ExpectEndsWithZero(saver);
  EXPECT_TRUE(CursorShowing());
}

TEST_F(MonitorsTest, MovesOnAnotherMonitorFollowTheMouseRuleInScreenCoordinates) {
  // The pointer starts on the last monitor and stays there: small moves do not end the saver,
  // more than 3 pixels both ways after the first six messages does.
  const RECT other = monitors_.back();
  const POINT start = CentreOf(other);
  SaverProcess saver("/s", /*traceFrames=*/true);
  ASSERT_NE(Start(saver, start), nullptr);
  for (int i = 0; i < 12; ++i) {
    MovePointerTo(start.x + (i % 2 == 0 ? 3 : -3), start.y + i % 2);
    Pump(20);
  }
  for (int i = 0; i < 12; ++i) {
    MovePointerTo(start.x, start.y + 20 + i);  // straight down
    Pump(20);
  }
  EXPECT_TRUE(saver.WaitForInputRead(kFrameMs));
  POINT at = {};
  GetCursorPos(&at);
  EXPECT_EQ(MonitorFromPoint(at, MONITOR_DEFAULTTONULL),
            MonitorFromPoint(start, MONITOR_DEFAULTTONULL));
  ASSERT_TRUE(saver.Running()) << "a move within the rule's slack ended it";

  // Far moves again and again until it ends, however many of them the system merges.
  const DWORD farFrom = GetTickCount();
  for (int i = 0; saver.Running() && GetTickCount() - farFrom < kEndMs; ++i) {
    MovePointerTo(start.x + 30 + i % 10, start.y + 30 + i % 10);
    Pump(20);
  }
  ExpectEndsWithZero(saver);
}

TEST_F(MonitorsTest, AClickOnAnotherMonitorEndsIt) {
  SaverProcess saver("/s");
  ASSERT_NE(Start(saver, CentreOf(monitors_.back())), nullptr);
  Click();
  ExpectEndsWithZero(saver);
}

TEST_F(MonitorsTest, CoveringWindowsHoldForgedMessagesAndResizesAndASecondStartEndsAtOnce) {
  SaverProcess saver("/s", /*traceFrames=*/true);
  HWND window = Start(saver, CentreOf(monitors_[0]));
  ASSERT_NE(window, nullptr);
  const std::vector<HWND> covers = CoversOf(saver.id());
  ASSERT_EQ(covers.size() + 1, monitors_.size());

  for (HWND cover : covers) {
    RECT before = {};
    GetWindowRect(cover, &before);
    SetWindowPos(cover, nullptr, 10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageA(cover, WM_SYSCOMMAND, SC_CLOSE, 0);
    for (UINT_PTR id = 0; id < 100; ++id) PostMessageA(cover, WM_TIMER, id, 0);
    // Frames come once the posted messages ahead of the timer's have been read.
    EXPECT_TRUE(saver.WaitForInputRead(kFrameMs));
    RECT after = {};
    GetWindowRect(cover, &after);
    EXPECT_EQ(Describe(after), Describe(before));
    EXPECT_TRUE(IsWindow(cover));
  }

  // A change of the display that leaves the monitors as they are keeps the same windows.
  PostMessageA(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(Width(monitors_[0]), Height(monitors_[0])));
  EXPECT_TRUE(saver.WaitForInputRead(kFrameMs));
  EXPECT_EQ(CoversOf(saver.id()), covers);

  // Frames go on (each on the saver window's context of its own).
  const int before = saver.FramesDrawn();
  EXPECT_TRUE(saver.WaitForFrames(before, 5, kFrameMs));

  SaverProcess second("/s");
  ASSERT_TRUE(second.WaitForExit(kStartMs));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_TRUE(saver.Running());

  // A close addressed to any one of its windows ends the whole saver.
  PostMessageA(covers.empty() ? window : covers.back(), WM_CLOSE, 0, 0);
  ExpectEndsWithZero(saver);
}

// The part of `pixels` (an area whose top left corner is `origin`, `stride` pixels wide) that a
// monitor shows.
std::vector<DWORD> PartOf(const std::vector<DWORD>& pixels, POINT origin, int stride,
                          const RECT& monitor) {
  std::vector<DWORD> part;
  part.reserve(static_cast<size_t>(Width(monitor)) * Height(monitor));
  for (int y = monitor.top; y < monitor.bottom; ++y) {
    const size_t row = static_cast<size_t>(y - origin.y) * stride + (monitor.left - origin.x);
    part.insert(part.end(), pixels.begin() + row, pixels.begin() + row + Width(monitor));
  }
  return part;
}

// Monitors of one size show the same picture whenever they show the same angle. Every
// monitor's frame of a tick is shown at once, yet Wine puts each window's picture to the X
// server on its own, waiting for each, so a shot that falls in that millisecond may still
// catch one monitor a frame ahead: a shot of the whole desktop now and then, never one in
// eight (a covering window drawn after the saver window's frame disagrees in every second).
TEST_F(MonitorsTest, MonitorsOfOneSizeShowTheSameAngleInEveryScreenshot) {
  std::vector<RECT> alike;
  for (const RECT& m : monitors_) {
    if (Width(m) == Width(monitors_[0]) && Height(m) == Height(monitors_[0])) alike.push_back(m);
  }
  if (alike.size() < 2) GTEST_SKIP() << "no other monitor of the primary screen's size";
  ASSERT_TRUE(step_.SetDword(10));
  SaverProcess saver("/s", /*traceFrames=*/true);
  ASSERT_NE(Start(saver, CentreOf(monitors_[0])), nullptr);
  ASSERT_TRUE(saver.WaitForFrames(0, 4, kFrameMs));

  const RECT desktop = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  constexpr int kShots = 40;
  int changes = 0;
  int disagreeing = 0;
  std::vector<DWORD> last;
  for (int shot = 0; shot < kShots; ++shot) {
    const std::vector<DWORD> screen = CaptureScreen(desktop);
    const std::vector<DWORD> first =
        PartOf(screen, POINT{desktop.left, desktop.top}, Width(desktop), alike[0]);
    EXPECT_GT(LitShare(first), 0.01) << "shot " << shot << ": no figure on the primary screen";
    bool agree = true;
    for (size_t i = 1; i < alike.size(); ++i) {
      if (PartOf(screen, POINT{desktop.left, desktop.top}, Width(desktop), alike[i]) != first) {
        std::printf("shot %d: %s shows another frame than %s\n", shot, Describe(alike[i]).c_str(),
                    Describe(alike[0]).c_str());
        agree = false;
      }
    }
    disagreeing += !agree;
    changes += !last.empty() && last != first;
    last = first;
    // Shots 17 ms apart fall at every point of the 50 ms between two frames.
    Pump(17);
  }
  std::printf("%d of %d shots caught the monitors showing different frames\n", disagreeing, kShots);
  EXPECT_LT(disagreeing, kShots / 8);
  EXPECT_GT(changes, kShots / 4) << "the figure hardly turned between the shots";
  SendKey('A');
  ExpectEndsWithZero(saver);
}

// The display's size as ChangeDisplaySettingsEx sets it; true when it took.
bool ChangeDisplayTo(int width, int height) {
  DEVMODEW mode = {};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  return ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr) ==
         DISP_CHANGE_SUCCESSFUL;
}

// A display whose size changes while the saver runs (Wine's virtual desktop, the one layout
// whose size can change): the saver covers it again at each new size and goes on drawing there.
TEST_F(MonitorsTest, ADisplayChangeIsCoveredAgainAtItsNewSize) {
  const char* modes = std::getenv("QUORLIN_MODES");
  ASSERT_TRUE(modes != nullptr && *modes != '\0') << "no display modes to change to";
  const RECT original = monitors_[0];
  std::vector<RECT> sizes;
  int width = 0, height = 0, used = 0;
  for (const char* at = modes; std::sscanf(at, "%dx%d%n", &width, &height, &used) == 2;
       at += used) {
    sizes.push_back(RECT{0, 0, width, height});
  }
  sizes.push_back(original);

  SaverProcess saver("/s");
  HWND window = Start(saver, CentreOf(original));
  ASSERT_NE(window, nullptr);
  for (const RECT& size : sizes) {
    SCOPED_TRACE(Describe(size));
    ASSERT_TRUE(ChangeDisplayTo(Width(size), Height(size)));
    RECT rect = {};
    const DWORD start = GetTickCount();
    do {
      Pump(50);
      GetWindowRect(window, &rect);
    } while (Describe(rect) != Describe(size) && GetTickCount() - start < kFrameMs);
    EXPECT_EQ(Describe(rect), Describe(size)) << "the saver window after the change";
    const Difference d = WaitForReference(size);
    std::printf("after a change of the display to %s: %ld pixels differ from the OSMesa frame\n",
                Describe(size).c_str(), d.pixels);
    EXPECT_LE(d.pixels, kStrayPixels);
    EXPECT_TRUE(saver.Running());
  }
  SendKey('A');
  ExpectEndsWithZero(saver);
}

}  // namespace
