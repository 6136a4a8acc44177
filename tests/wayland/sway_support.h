// Helpers of the Wayland tests: a headless sway of each test's own (as root in a user
// namespace, since sway will not run as root), screenshots of its outputs with grim, input
// from wtype and the test pointer, and the client started and waited on.
#pragma once

#include "tests/unix/picture_support.h"
#include "tests/unix/process_support.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace waylandtest {

using unixtest::Ended;
using unixtest::Picture;
using unixtest::Spawned;

// A program's path from $PATH ("" when absent).
std::string FindProgram(const std::string& name);

// A headless sway with one output of 1024x768, its own runtime folder and sockets; or, given
// a parent, a sway whose outputs are windows on the parent's (WL-1, and more from
// `create_output`), each of which goes when its window is closed.
struct Sway {
  pid_t pid = -1;
  std::string runtimeDir;
  std::string display;  // the Wayland socket's name
  std::string ipc;      // the IPC socket's path
  // What a client of this sway needs in its environment.
  std::vector<std::string> Environment() const;
};
bool StartSway(Sway* sway, const Sway* parent = nullptr);
void StopSway(Sway* sway);

// The share of pixels of `a` that differ from `b` in any channel by more than the tolerance.
double DifferingShare(const Picture& a, const Picture& b, int tolerance);

// How long the figure may take to show: generous, for a loaded machine.
inline constexpr double kFigureDeadlineMs = 20000;
// Differences of EGL's picture from OSMesa's: the share of pixels, and the channel steps
// that count as the same (none: both are llvmpipe).
inline constexpr double kMostDifferingShare = 0.005;
inline constexpr int kChannelTolerance = 0;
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

  // grim's picture of one output; false when grim fails.
  bool Screenshot(const std::string& output, Picture* picture);
  // Screenshots until the output shows the figure (a fair part of it lit).
  bool WaitForFigure(const std::string& output, Picture* picture);
  // Screenshots until the output shows sway's own grey all over: nothing covers it.
  bool WaitForUncovered(const std::string& output);

  // quorlin1-snapshot's picture at this angle and size.
  const Picture& Reference(int animationAngle, int width, int height);
  // The frame of the cycle of `step` from 0 that the picture shows best: its angle and share.
  struct Match {
    int animationAngle = -1;
    double share = 1;
    int width = 0;
    int height = 0;
  };
  Match MatchCycle(const Picture& picture, int step);
  // Screenshots until the output shows a frame of the cycle (the last try's match if none).
  Match WaitForCycleFrame(const std::string& output, int step);

  Sway sway_;
  Sway nested_;
  Sway* target_ = &sway_;  // the sway the client runs on
  // grim's -s: the screenshots' pixels per unit of the output's layout ("": grim's choice,
  // which is never below 1).
  std::string screenshotScale_;
  std::vector<Spawned> spawned_;
  std::map<std::string, Picture> references_;
};

}  // namespace waylandtest
