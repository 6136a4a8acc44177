#include "wayland/background.h"

#include "unix/fail.h"
#include "wayland/client.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wayland {

namespace {

// The client's end of the pipe the started process waits on; -1 once it has been told.
int gFirstFrameEnd = -1;

// The started process ends as the client did before its first frame: with its code, or by its
// signal.
[[noreturn]] void EndAsTheClient(pid_t client) {
  int status = 0;
  while (waitpid(client, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

bool GoToBackground() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    unixfront::Fail(kProgram, "cannot go on in the background: %s", strerror(errno));
    return false;
  }
  pid_t client = fork();
  if (client < 0) {
    unixfront::Fail(kProgram, "cannot go on in the background: %s", strerror(errno));
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (client == 0) {
    close(ends[0]);
    setsid();  // not in the daemon's process group any more
    gFirstFrameEnd = ends[1];
    return true;
  }
  close(ends[1]);
  char shown = 0;
  ssize_t got = 0;
  do {
    got = read(ends[0], &shown, 1);
  } while (got < 0 && errno == EINTR);
  // A byte: the first frame is shown. The end of the pipe without one: the client ended first.
  if (got == 1) _exit(0);
  EndAsTheClient(client);
}

void ReportFirstFrame(wl_display* display) {
  if (gFirstFrameEnd < 0) return;
  wl_display_flush(display);
  const char shown = 1;
  while (write(gFirstFrameEnd, &shown, 1) < 0 && errno == EINTR) {
  }
  close(gFirstFrameEnd);
  gFirstFrameEnd = -1;
}

}  // namespace wayland
