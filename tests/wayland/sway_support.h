// Helpers of the Wayland tests: a headless sway of each test's own, screenshots of its
// outputs with grim, input from wtype and the test pointer, and the client started and
// waited on.
#pragma once

#include "tests/unix/picture_support.h"
#include "tests/unix/process_support.h"
#include "tests/unix/server_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace waylandtest {

using unixtest::Ended;
using unixtest::Match;
using unixtest::Picture;
using unixtest::Spawned;

// How long the figure may take to show: generous, for a loaded machine.
inline constexpr double kFigureDeadlineMs = 20000;
// How long a new input device may take to reach the client while the test gives input again
// and again: generous, for a loaded machine.
inline constexpr double kInputDeadlineMs = 20000;
// How often the test gives that input again.
inline constexpr int kInputEveryMs = 50;
// sway's grey on an output that nothing covers.
inline constexpr int kGround = 0x3f;

// One sway for each test; the client and helpers a test starts are ended after it.
class SwayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The client with these options, and the environment entries added.
  Spawned StartClient(const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {});
  // From here on the client, the helpers and the screenshots use a sway whose outputs are
  // windows on the test's own.
  bool UseNestedSway();
  // A helper program on this sway, run to its end.
  unixtest::RunResult Run(const std::string& program, const std::vector<std::string>& args);
  // A helper program on this sway, left running (ended after the test).
  Spawned Begin(const std::string& program, const std::vector<std::string>& args);
  // Input given again and again, every kInputEveryMs, until the helper is ended: "key",
  // "move" or "button".
  Spawned BeginInput(const std::string& kind);

  // grim's picture of one output; false when grim fails.
  bool Screenshot(const std::string& output, Picture* picture);
  // Screenshots until the output shows the figure (a fair part of it lit, sway's grey nowhere).
  bool WaitForFigure(const std::string& output, Picture* picture);
  // Screenshots until the output shows sway's own grey all over: nothing covers it.
  bool WaitForUncovered(const std::string& output);
  // Screenshots until the output shows a frame of the cycle (the last try's match if none).
  Match WaitForCycleFrame(const std::string& output, int step);
  static const Picture& Reference(int animationAngle, int width, int height) {
    return unixtest::Reference(animationAngle, width, height);
  }

  unixtest::Sway sway_;
  unixtest::Sway nested_;
  unixtest::Sway* target_ = &sway_;  // the sway the client runs on
  // grim's -s: the screenshots' pixels per unit of the output's layout ("": grim's choice,
  // which is never below 1).
  std::string screenshotScale_;
  std::vector<Spawned> spawned_;
};

}  // namespace waylandtest
