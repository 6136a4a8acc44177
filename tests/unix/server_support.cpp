#include "tests/unix/server_support.h"

#include "tests/unix/process_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace unixtest {

namespace {

// How long a server may take to come up or to go: generous, for a loaded machine.
constexpr double kServerDeadlineMs = 20000;
constexpr double kServerEndMs = 5000;

// SIGCONT first: a test may have stopped it. SIGKILL if it does not go in time.
void EndServer(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGCONT);
  kill(pid, SIGTERM);
  if (!WaitForEnd(pid, kServerEndMs).ended) Reap(pid);
}

// The output's size; the outputs of `create_output` come up 1920x1080. Without a wallpaper
// program sway shows an empty output in its own grey.
constexpr const char* kSwayConfig =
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
    RunResult probe = RunToEnd(unshare, {"--user", "true"});
    return probe.end.exited && probe.end.code == 0;
  }();
  if (namespaces) return {unshare, "--user", sway, "-c", config};
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return {sway, "-c", config};
  if (chown(runtimeDir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return {sway, "-c", config};
  return {FindProgram("setpriv"),
          "--reuid=" + std::to_string(nobody->pw_uid),
          "--regid=" + std::to_string(nobody->pw_gid),
          "--clear-groups",
          sway,
          "-c",
          config};
}

// The options every private X server of the scripts and the tests starts with, from the one
// file that lists them.
std::vector<std::string> XServerOptions() {
  std::vector<std::string> options;
  std::ifstream file(QUORLIN_X_SERVER_OPTIONS);
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line[0] != '#') options.push_back(line);
  }
  return options;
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

bool StartXServer(XServer* server, const std::vector<std::string>& extraArgs) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  std::vector<std::string> args = {"Xvfb",    "-displayfd", std::to_string(pipeEnds[1]),
                                   "-screen", "0",          "1024x768x24"};
  const std::vector<std::string> common = XServerOptions();
  args.insert(args.end(), common.begin(), common.end());
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv = NullEnded(&args);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    // The server goes with the test, even when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  if (pid < 0) {
    close(pipeEnds[0]);
    return false;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  server->pid = pid;
  if (number.empty()) {
    StopXServer(server);
    return false;
  }
  server->display = ":" + number;
  return true;
}

void StopXServer(XServer* server) {
  EndServer(server->pid);
  server->pid = -1;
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
  std::ofstream(config) << kSwayConfig;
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
  Spawned spawned = Spawn(program, command, env, drop);
  sway->pid = spawned.pid;
  std::remove(spawned.stdoutPath.c_str());
  if (sway->pid <= 0) return false;
  bool ended = false;
  bool up = WaitUntil(
      [&] {
        sway->display = FindIn(sway->runtimeDir, "wayland-");
        std::string ipc = FindIn(sway->runtimeDir, "sway-ipc.");
        if (!sway->display.empty() && !ipc.empty()) {
          sway->ipc = sway->runtimeDir + "/" + ipc;
          return true;
        }
        ended = WaitForEnd(sway->pid, 0).ended;
        return ended;
      },
      kServerDeadlineMs, 20);
  if (ended) {
    std::fprintf(stderr, "sway ended: %s\n", ReadFile(spawned.stderrPath).c_str());
    sway->pid = -1;
  }
  std::remove(spawned.stderrPath.c_str());
  return up && !ended;
}

void StopSway(Sway* sway) {
  EndServer(sway->pid);
  sway->pid = -1;
  if (!sway->runtimeDir.empty()) RemoveFolder(sway->runtimeDir);
}

}  // namespace unixtest
