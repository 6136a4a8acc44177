#include "tests/wayland/sway_support.h"

#include "render/animation.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace waylandtest {

namespace {

// The output's size; the outputs of `create_output` come up 1920x1080. Without a wallpaper
// program sway shows an empty output in its own grey.
constexpr const char* kConfig =
    "xwayland disable\n"
    "output HEADLESS-1 resolution 1024x768\n";

std::string FindIn(const std::string& dir, const std::string& prefix) {
  std::string found;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return found;
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) == 0 && name.find(".lock") == std::string::npos) {
      found = name;
    }
  }
  closedir(folder);
  return found;
}

void RemoveFolder(const std::string& dir) {
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return;
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
  }
  closedir(folder);
  rmdir(dir.c_str());
}

// sway refuses to run as root. In a user namespace without a mapping it is no longer root, and
// root's clients still reach its sockets. Where user namespaces are refused (in a chroot, in
// some containers), it runs as nobody instead, in a runtime folder of nobody's, which root's
// clients reach as well.
std::vector<std::string> SwayCommand(const std::string& runtimeDir, const std::string& config) {
  const std::string sway = FindProgram("sway");
  if (geteuid() != 0) return {sway, "-c", config};
  const std::string unshare = FindProgram("unshare");
  static const bool namespaces = [&unshare] {
    unixtest::RunResult probe = unixtest::RunToEnd(unshare, {"--user", "true"});
    return probe.end.exited && probe.end.code == 0;
  }();
  if (namespaces) return {unshare, "--user", sway, "-c", config};
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return {sway, "-c", config};
  if (chown(runtimeDir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return {sway, "-c", config};
  return {FindProgram("setpriv"), "--reuid=" + std::to_string(nobody->pw_uid),
          "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", sway, "-c", config};
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string candidate = list.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::vector<std::string> Sway::Environment() const {
  return {"XDG_RUNTIME_DIR=" + runtimeDir, "WAYLAND_DISPLAY=" + display, "SWAYSOCK=" + ipc};
}

bool StartSway(Sway* sway, const Sway* parent) {
  char folder[] = "/tmp/quorlin1-sway-XXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  sway->runtimeDir = folder;
  chmod(folder, 0700);
  std::string config = sway->runtimeDir + "/config";
  std::ofstream(config) << kConfig;
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + sway->runtimeDir,
                                  "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"};
  if (parent != nullptr) {
    // libwayland takes a socket's whole path as well as its name.
    env.push_back("WLR_BACKENDS=wayland");
    env.push_back("WAYLAND_DISPLAY=" + parent->runtimeDir + "/" + parent->display);
  } else {
    env.push_back("WLR_BACKENDS=headless");
  }
  std::vector<std::string> drop = {"WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "I3SOCK"};
  std::vector<std::string> command = SwayCommand(sway->runtimeDir, config);
  const std::string program = command.front();
  command.erase(command.begin());
  Spawned spawned = unixtest::Spawn(program, command, env, drop);
  sway->pid = spawned.pid;
  std::remove(spawned.stdoutPath.c_str());
  if (sway->pid <= 0) return false;
  double start = unixtest::MonotonicMs();
  while (unixtest::MonotonicMs() - start < 20000) {
    sway->display = FindIn(sway->runtimeDir, "wayland-");
    std::string ipc = FindIn(sway->runtimeDir, "sway-ipc.");
    if (!sway->display.empty() && !ipc.empty()) {
      sway->ipc = sway->runtimeDir + "/" + ipc;
      return true;
    }
    if (unixtest::WaitForEnd(sway->pid, 0).ended) {
      std::fprintf(stderr, "sway ended: %s\n", unixtest::ReadFile(spawned.stderrPath).c_str());
      sway->pid = -1;
      return false;
    }
    unixtest::SleepMs(20);
  }
  return false;
}

void StopSway(Sway* sway) {
  if (sway->pid > 0) {
    kill(sway->pid, SIGTERM);
    if (!unixtest::WaitForEnd(sway->pid, 5000).ended) unixtest::Reap(sway->pid);
  }
  sway->pid = -1;
  if (!sway->runtimeDir.empty()) RemoveFolder(sway->runtimeDir);
}

double DifferingShare(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1;
  return static_cast<double>(unixtest::Compare(a, b, tolerance).pixels) /
         (static_cast<double>(a.width) * a.height);
}

void SwayTest::SetUp() { ASSERT_TRUE(StartSway(&sway_)) << "headless sway did not start"; }

void SwayTest::TearDown() {
  for (const Spawned& s : spawned_) {
    unixtest::Reap(s.pid);
    std::remove(s.stdoutPath.c_str());
    std::remove(s.stderrPath.c_str());
  }
  StopSway(&nested_);
  StopSway(&sway_);
}

bool SwayTest::UseNestedSway() {
  if (!StartSway(&nested_, &sway_)) return false;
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

bool SwayTest::Screenshot(const std::string& output, Picture* picture) {
  std::string path = target_->runtimeDir + "/shot-" + output + ".png";
  std::vector<std::string> args = {"-o", output, path};
  if (!screenshotScale_.empty()) args.insert(args.begin(), {"-s", screenshotScale_});
  unixtest::RunResult grim = Run(FindProgram("grim"), args);
  bool ok = grim.end.exited && grim.end.code == 0 && unixtest::ReadPng(path, picture);
  std::remove(path.c_str());
  return ok;
}

namespace {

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

bool SwayTest::WaitForFigure(const std::string& output, Picture* picture) {
  double start = unixtest::MonotonicMs();
  while (unixtest::MonotonicMs() - start < kFigureDeadlineMs) {
    // The figure on its black: over a third black, over 5 % lit, sway's grey nowhere.
    if (Screenshot(output, picture)) {
      long total = static_cast<long>(picture->width) * picture->height;
      long dark = unixtest::CountDark(*picture, 0);
      if (total > 0 && dark > total / 3 && total - dark > total / 20 &&
          CountGround(*picture) == 0) {
        return true;
      }
    }
    unixtest::SleepMs(50);
  }
  return false;
}

bool SwayTest::WaitForUncovered(const std::string& output) {
  double start = unixtest::MonotonicMs();
  Picture picture;
  while (unixtest::MonotonicMs() - start < kFigureDeadlineMs) {
    if (Screenshot(output, &picture)) {
      long total = static_cast<long>(picture.width) * picture.height;
      if (total > 0 && CountGround(picture) == total) return true;
    }
    unixtest::SleepMs(50);
  }
  return false;
}

SwayTest::Match SwayTest::WaitForCycleFrame(const std::string& output, int step) {
  double start = unixtest::MonotonicMs();
  Match match;
  Picture picture;
  while (unixtest::MonotonicMs() - start < kFigureDeadlineMs) {
    if (WaitForFigure(output, &picture)) {
      match = MatchCycle(picture, step);
      match.width = picture.width;
      match.height = picture.height;
      if (match.share < kMostDifferingShare) return match;
    }
    unixtest::SleepMs(50);
  }
  return match;
}

const Picture& SwayTest::Reference(int animationAngle, int width, int height) {
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string key = std::to_string(animationAngle) + "@" + size;
  auto found = references_.find(key);
  if (found != references_.end()) return found->second;
  std::string path = sway_.runtimeDir + "/reference.png";
  unixtest::RunResult run = unixtest::RunToEnd(
      QUORLIN_SNAPSHOT, {"-angle", std::to_string(animationAngle), "-size", size, path});
  Picture& picture = references_[key];
  if (run.end.exited && run.end.code == 0) unixtest::ReadPng(path, &picture);
  std::remove(path.c_str());
  return picture;
}

SwayTest::Match SwayTest::MatchCycle(const Picture& picture, int step) {
  Match best;
  for (int angle = 0; angle <= animation::kLastAngle; angle += step) {
    double share =
        DifferingShare(picture, Reference(angle, picture.width, picture.height), kChannelTolerance);
    if (share < best.share) {
      best.share = share;
      best.animationAngle = angle;
    }
  }
  return best;
}

}  // namespace waylandtest
