// A compositor that offers wp_fractional_scale_v1 and wp_viewporter: KWin nested on an Xvfb
// of the test's own, at scale 1.5. The client's picture is the output's real size (1536x1152
// pixels for 1024x768 units), not the 2048x1536 of the whole-number scale 2, and it is the
// snapshot's picture at that size.
#include "tests/unix/picture_support.h"
#include "tests/unix/process_support.h"
#include "tests/wayland/sway_support.h"
#include "tests/x11/hack_support.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kOutputWidth = 1536;  // 1024x768 units at 1.5
constexpr int kOutputHeight = 1152;
constexpr const char* kSocket = "quorlin1-kwin";

// The last wl_shm buffer the client made, from its protocol log: "WxH", or "".
std::string LastBufferSize(const std::string& log) {
  size_t at = log.rfind("create_buffer(");
  if (at == std::string::npos) return "";
  // create_buffer(new id wl_buffer@N, offset, width, height, stride, format)
  size_t comma = log.find(',', at);
  comma = log.find(',', comma + 1);
  int width = 0, height = 0;
  if (std::sscanf(log.c_str() + comma + 1, " %d, %d", &width, &height) != 2) return "";
  return std::to_string(width) + "x" + std::to_string(height);
}

class FractionalScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(unixtest::StartXServer(&xserver_, {"-screen", "0", "1600x1200x24"}));
    char folder[] = "/tmp/quorlin1-kwin-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtimeDir_ = folder;
    // The installed binary carries a file capability, which a container may refuse to
    // grant at exec; a copy carries none.
    std::string kwin = runtimeDir_ + "/kwin_wayland";
    unixtest::RunResult copied =
        unixtest::RunToEnd("/bin/cp", {unixtest::FindProgram("kwin_wayland"), kwin});
    ASSERT_EQ(copied.end.code, 0) << copied.err;
    kwin_ = unixtest::Spawn(kwin,
                            {"--x11-display", xserver_.display, "--scale=1.5", "--socket", kSocket},
                            {"XDG_RUNTIME_DIR=" + runtimeDir_}, {"WAYLAND_DISPLAY", "DISPLAY"});
    struct stat socket = {};
    bool ended = false;
    unixtest::WaitUntil(
        [&] {
          ended = unixtest::WaitForEnd(kwin_.pid, 0).ended;
          return ended || stat((runtimeDir_ + "/" + kSocket).c_str(), &socket) == 0;
        },
        waylandtest::kFigureDeadlineMs, 20);
    ASSERT_FALSE(ended) << unixtest::ReadFile(kwin_.stderrPath);
    ASSERT_EQ(stat((runtimeDir_ + "/" + kSocket).c_str(), &socket), 0) << "KWin did not start";
    display_ = XOpenDisplay(xserver_.display.c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (client_.pid > 0) unixtest::Reap(client_.pid);
    if (kwin_.pid > 0) unixtest::Reap(kwin_.pid);
    for (const Spawned* s : {&client_, &kwin_}) {
      std::remove(s->stdoutPath.c_str());
      std::remove(s->stderrPath.c_str());
    }
    unixtest::RunToEnd("/bin/rm", {"-rf", runtimeDir_});
    unixtest::StopXServer(&xserver_);
  }

  using Spawned = unixtest::Spawned;
  unixtest::XServer xserver_;
  std::string runtimeDir_;
  Spawned kwin_;
  Spawned client_;
  Display* display_ = nullptr;
};

TEST_F(FractionalScaleTest, PictureIsTheOutputsRealPixels) {
  // One frame a second from 0 in steps of 50: the screen shows one of eight known frames.
  client_ = unixtest::Spawn(QUORLIN_WAYLAND, {"-step", "50", "-delay", "1000000"},
                            {"XDG_RUNTIME_DIR=" + runtimeDir_,
                             std::string("WAYLAND_DISPLAY=") + kSocket, "WAYLAND_DEBUG=1"});
  std::string expected = std::to_string(kOutputWidth) + "x" + std::to_string(kOutputHeight);
  unixtest::WaitUntil(
      [&] { return LastBufferSize(unixtest::ReadFile(client_.stderrPath)) == expected; },
      waylandtest::kFigureDeadlineMs, 50);
  EXPECT_EQ(LastBufferSize(unixtest::ReadFile(client_.stderrPath)), expected);

  // KWin's window on the Xvfb shows its output at the output's pixels: one of the eight frames
  // of the snapshot at the output's size.
  unixtest::Match match = unixtest::WaitForCycleFrame(
      [this](unixtest::Picture* screen) {
        return x11test::CaptureArea(display_, DefaultRootWindow(display_), 0, 0, kOutputWidth,
                                    kOutputHeight, screen);
      },
      50, kOutputWidth, kOutputHeight, waylandtest::kFigureDeadlineMs);
  std::printf("KWin at 1.5: buffer %s, the frame of angle %d, %ld of its pixels differ\n",
              LastBufferSize(unixtest::ReadFile(client_.stderrPath)).c_str(), match.animationAngle,
              match.difference.pixels);
  EXPECT_TRUE(match.good());
}

}  // namespace
