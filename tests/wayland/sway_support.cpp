/*
 * Runs the sway, the client and the helper programs of a test, and judges outputs from
 * screenshots. Whatever starts a program takes its environment from target_, so UseNestedSway has
 * to come before the client is started. Processes left running are recorded in spawned_, which
 * TearDown empties of life before it stops the compositors. The waits all poll through Screenshot.
 */
#include "tests/wayland/sway_support.h"

#include <cstdio>

namespace waylandtest {

namespace {

// A pixel counts only when all three of its bytes equal kGround; an empty picture gives 0.
long CountGround(const Picture& picture) {
  long count = 0;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    if (picture.rgb[i] == kGround && picture.rgb[i + 1] == kGround &&
        picture.rgb[i + 2] == kGround) {
      ++count;
    }
  }
  return count;
}

}  // namespace

void SwayTest::SetUp() {
  ASSERT_TRUE(unixtest::StartSway(&sway_)) << "headless sway did not start";
}

void SwayTest::TearDown() {
  for (const Spawned& s : spawned_) {
    unixtest::Reap(s.pid);
    std::remove(s.stdoutPath.c_str());
    std::remove(s.stderrPath.c_str());
  }
  // The nested sway goes first, because its outputs are windows on sway_.
  unixtest::StopSway(&nested_);
  unixtest::StopSway(&sway_);
}

bool SwayTest::UseNestedSway() {
  // On failure target_ still points at sway_.
  if (!unixtest::StartSway(&nested_, &sway_)) return false;
  target_ = &nested_;
  return true;
}

Spawned SwayTest::StartClient(const std::vector<std::string>& args,
                              const std::vector<std::string>& env) {
  std::vector<std::string> all = target_->Environment();
  all.insert(all.end(), env.begin(), env.end());
  Spawned spawned = unixtest::Spawn(QUORLIN_WAYLAND, args, all);
  spawned_.push_back(spawned);
  return spawned;
}

unixtest::RunResult SwayTest::Run(const std::string& program,
                                  const std::vector<std::string>& args) {
  return unixtest::RunToEnd(program, args, target_->Environment());
}

Spawned SwayTest::Begin(const std::string& program, const std::vector<std::string>& args) {
  Spawned spawned = unixtest::Spawn(program, args, target_->Environment());
  spawned_.push_back(spawned);
  return spawned;
}

// A new device reaches the client only once the client has bound it, however long that takes:
// the same device gives its input again until the test ends it.
Spawned SwayTest::BeginInput(const std::string& kind) {
  const std::string every = std::to_string(kInputEveryMs);
  if (kind != "key") return Begin(QUORLIN_TEST_POINTER, {kind, every});
  // wtype types on one keyboard of its own: a key, a pause, the key again, to the deadline.
  std::vector<std::string> args;
  // With 20000 ms and a key every 50 ms this makes 400 rounds of four arguments.
  for (double ms = 0; ms < kInputDeadlineMs; ms += kInputEveryMs) {
    args.insert(args.end(), {"-k", "space", "-s", every});
  }
  return Begin(unixtest::FindProgram("wtype"), args);
}

bool SwayTest::Screenshot(const std::string& output, Picture* picture) {
  std::string path = target_->runtimeDir + "/shot-" + output + ".png";
  std::vector<std::string> args = {"-o", output, path};
  // Put in front, so that the path stays the last argument: -s 0.5 -o HEADLESS-1 path.
  if (!screenshotScale_.empty()) args.insert(args.begin(), {"-s", screenshotScale_});
  unixtest::RunResult grim = Run(unixtest::FindProgram("grim"), args);
  bool ok = grim.end.exited && grim.end.code == 0 && unixtest::ReadPng(path, picture);
  std::remove(path.c_str());
  return ok;
}

bool SwayTest::WaitForFigure(const std::string& output, Picture* picture) {
  // One grey pixel is enough to reject a picture, so a partly covered output keeps the wait going.
  return unixtest::WaitForFigure([&](Picture* p) { return Screenshot(output, p); }, picture,
                                 kFigureDeadlineMs,
                                 [](const Picture& p) { return CountGround(p) == 0; });
}

bool SwayTest::WaitForUncovered(const std::string& output) {
  return unixtest::WaitUntil(
      [&] {
        Picture picture;
        long total = 0;
        // After a failed screenshot total stays 0, and the test for total > 0 keeps 0 grey pixels
        // of 0 from passing as uncovered. At 1024x768 all 786432 pixels must be grey.
        if (Screenshot(output, &picture)) total = static_cast<long>(picture.width) * picture.height;
        return total > 0 && CountGround(picture) == total;
      },
      kFigureDeadlineMs, 50);
}

Match SwayTest::WaitForCycleFrame(const std::string& output, int step) {
  return unixtest::WaitForCycleFrame([&](Picture* p) { return Screenshot(output, p); }, step, 0, 0,
                                     kFigureDeadlineMs);
}

}  // namespace waylandtest
