// What the client shows on a real compositor: the OSMesa snapshot's picture on every output,
// through layer-shell and through the xdg-shell fallback, and outputs that come and go.
#include "tests/wayland/sway_support.h"

#include <string>

namespace {

using unixtest::Match;
using unixtest::Picture;
using unixtest::Spawned;
using waylandtest::SwayTest;

// One frame a second from 0 in steps of 50: a screenshot shows one of eight known frames.
const std::vector<std::string> kSlowCycle = {"-step", "50", "-delay", "1000000"};
constexpr int kSlowStep = 50;

class PictureTest : public SwayTest {
 protected:
  // The output shows a frame of the slow cycle, at the output's whole size.
  void ExpectCycleFrame(const std::string& output, int width, int height) {
    Match match = WaitForCycleFrame(output, kSlowStep);
    EXPECT_EQ(match.width, width) << output;
    EXPECT_EQ(match.height, height) << output;
    std::printf("%s: the frame of angle %d, %ld of its pixels differ from the snapshot\n",
                output.c_str(), match.animationAngle, match.difference.pixels);
    EXPECT_TRUE(match.good()) << output;
  }
};

TEST_F(PictureTest, LayerSurfaceShowsTheSnapshotsPicture) {
  StartClient(kSlowCycle);
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
}

TEST_F(PictureTest, FullScreenWindowShowsItWithoutLayerShell) {
  StartClient(kSlowCycle, {"QUORLIN1_WAYLAND_NO_LAYER_SHELL=1"});
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
}

TEST_F(PictureTest, EveryOutputIsCoveredAlsoOneThatComesLater) {
  StartClient(kSlowCycle);
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
  std::string swaymsg = unixtest::FindProgram("swaymsg");
  unixtest::RunResult created = Run(swaymsg, {"create_output"});
  ASSERT_EQ(created.end.code, 0) << created.err;
  ExpectCycleFrame("HEADLESS-2", 1920, 1080);
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
}

TEST_F(PictureTest, OutputThatGoesIsLetGoAndOneThatComesIsCovered) {
  // A sway whose outputs are windows on the test's own: closing a window removes that output.
  ASSERT_TRUE(UseNestedSway());
  std::string swaymsg = unixtest::FindProgram("swaymsg");
  ASSERT_EQ(Run(swaymsg, {"create_output"}).end.code, 0);
  Spawned client = StartClient(kSlowCycle);
  for (const char* output : {"WL-1", "WL-2"}) {
    Match match = WaitForCycleFrame(output, kSlowStep);
    std::printf("%s (%dx%d): %ld of the pixels differ\n", output, match.width, match.height,
                match.difference.pixels);
    EXPECT_TRUE(match.good()) << output;
  }

  unixtest::RunResult closed =
      unixtest::RunToEnd(swaymsg, {"[title=\"wlroots - WL-2\"] kill"}, sway_.Environment());
  ASSERT_EQ(closed.end.code, 0) << closed.err;
  Picture gone;
  ASSERT_TRUE(unixtest::WaitUntil([&] { return !Screenshot("WL-2", &gone); },
                                  waylandtest::kFigureDeadlineMs, 50))
      << "WL-2 is still there";
  ASSERT_EQ(Run(swaymsg, {"create_output"}).end.code, 0);
  // The client goes on, on the output that stayed and on the one that came.
  for (const char* output : {"WL-1", "WL-3"}) {
    Match match = WaitForCycleFrame(output, kSlowStep);
    EXPECT_TRUE(match.good()) << output;
  }
  EXPECT_FALSE(unixtest::WaitForEnd(client.pid, 0).ended) << unixtest::ReadFile(client.stderrPath);
}

TEST_F(PictureTest, ScaledOutputGetsAPictureOfItsOwnPixels) {
  StartClient(kSlowCycle);
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
  // Half the surface units, the same pixels: the picture is drawn at the output's pixels, not
  // enlarged from a picture of half the size.
  std::string swaymsg = unixtest::FindProgram("swaymsg");
  ASSERT_EQ(Run(swaymsg, {"output", "HEADLESS-1", "scale", "2"}).end.code, 0);
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
}

// The client's largest resident memory so far, in KiB (VmHWM).
long PeakMemoryKib(pid_t pid) {
  std::string status = unixtest::ReadFile("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find("VmHWM:");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

// Below 1 an output has fewer pixels than its surface has units: the picture is the output's
// own pixels (its mode), never the units, and shows as it does at scale 1.
TEST_F(PictureTest, OutputScaledBelowOneGetsNoMoreThanItsPixels) {
  Spawned client = StartClient(kSlowCycle);
  ExpectCycleFrame("HEADLESS-1", 1024, 768);
  std::string swaymsg = unixtest::FindProgram("swaymsg");
  for (const char* scale : {"0.5", "0.25", "0.1", "0.05", "0.01"}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(Run(swaymsg, {"output", "HEADLESS-1", "scale", scale}).end.code, 0);
    screenshotScale_ = scale;
    ExpectCycleFrame("HEADLESS-1", 1024, 768);
    // A picture of 1024x768 takes a few MiB a buffer; the surface's units at 0.01 would take
    // gigabytes.
    long peak = PeakMemoryKib(client.pid);
    std::printf("scale %s: the client's peak memory %ld KiB\n", scale, peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 256 * 1024);
  }
}

// More outputs than any fixed table would hold are all covered.
TEST_F(PictureTest, EveryOneOfManyOutputsIsCovered) {
  constexpr int kOutputs = 20;
  std::string swaymsg = unixtest::FindProgram("swaymsg");
  // Small ones, so that twenty pictures cost little.
  for (int n = 2; n <= kOutputs; ++n) {
    ASSERT_EQ(Run(swaymsg, {"create_output"}).end.code, 0);
    std::string name = "HEADLESS-" + std::to_string(n);
    ASSERT_EQ(Run(swaymsg, {"output", name, "resolution", "320x240"}).end.code, 0);
  }
  StartClient(kSlowCycle);
  for (int n = 1; n <= kOutputs; ++n) {
    std::string name = "HEADLESS-" + std::to_string(n);
    Picture picture;
    EXPECT_TRUE(WaitForFigure(name, &picture)) << name;
  }
  // And those that come after the client has started.
  for (int n = kOutputs + 1; n <= kOutputs + 2; ++n) {
    ASSERT_EQ(Run(swaymsg, {"create_output"}).end.code, 0);
    Picture picture;
    EXPECT_TRUE(WaitForFigure("HEADLESS-" + std::to_string(n), &picture)) << n;
  }
}

TEST_F(PictureTest, FpsDrawsTheFrameRateAtTheLowerLeftOnly) {
  // One frame a second in steps of 50 from 100: the frame of 100 degrees comes back every 8 s.
  StartClient({"-fps", "-angle", "100", "-step", "50", "-delay", "1000000"});
  const Picture& snapshot = Reference(100, 1024, 768);
  long inside = 0;
  long outside = -1;
  bool figure = true;
  Picture screen;
  unixtest::WaitUntil(
      [&] {
        figure = WaitForFigure("HEADLESS-1", &screen) && screen.rgb.size() == snapshot.rgb.size();
        if (!figure) return true;  // nothing to wait for
        inside = 0;
        outside = 0;
        for (int y = 0; y < 768; ++y) {
          for (int x = 0; x < 1024; ++x) {
            size_t at = (static_cast<size_t>(y) * 1024 + x) * 3;
            if (screen.rgb[at] == snapshot.rgb[at] && screen.rgb[at + 1] == snapshot.rgb[at + 1] &&
                screen.rgb[at + 2] == snapshot.rgb[at + 2]) {
              continue;
            }
            // One line of 5x7 characters 6 pixels apart, 8 pixels in from the lower left corner.
            if (x < 8 + 6 * 12 && y >= 768 - 8 - 7) {
              ++inside;
            } else {
              ++outside;
            }
          }
        }
        return outside == 0;
      },
      waylandtest::kFigureDeadlineMs, 0);
  ASSERT_TRUE(figure) << "no figure of the screen's size on HEADLESS-1";
  std::printf("-fps text: %ld pixels in the lower left corner, %ld elsewhere\n", inside, outside);
  EXPECT_GT(inside, 20) << "no text drawn";
  EXPECT_EQ(outside, 0) << "the text must leave the figure alone";
}

}  // namespace
