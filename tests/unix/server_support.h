// The servers the Unix front ends' tests run on, each a private one of the test's own: an
// Xvfb on a display number it picks itself, a headless or nested sway with its own runtime
// folder. Each is ended by its own pid, never by name: other tests' servers run beside it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace unixtest {

// A program's path from $PATH ("" when absent).
std::string FindProgram(const std::string& name);

// An Xvfb of 1024x768x24 with GLX: the tests see no window manager and no other client,
// whatever runs on the user's display.
struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N"
};
// `extraArgs` go to Xvfb after the test's own ("-extension", "GLX": a server without GLX; a
// later "-screen" replaces the size).
bool StartXServer(XServer* server, const std::vector<std::string>& extraArgs = {});
void StopXServer(XServer* server);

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

}  // namespace unixtest
