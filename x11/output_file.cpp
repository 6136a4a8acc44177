#include "x11/output_file.h"

#include "unix/fail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace x11 {

namespace {

// One output at a time: the target as resolved and its temporary file live in static storage,
// where the signal handler finds them.
char target[PATH_MAX];
char temporary[PATH_MAX + 16];
volatile sig_atomic_t temporaryExists = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Removes the temporary file, then lets the signal end the program as it would have.
void RemoveTemporaryAndEnd(int signalNumber) {
  if (temporaryExists) unlink(temporary);
  raise(signalNumber);  // delivered with the default action once the handler returns
}

void WatchEndingSignals() {
  for (int signalNumber : kEndingSignals) {
    struct sigaction old = {};
    sigaction(signalNumber, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // nohup, a background job: it stays ignored
    struct sigaction action = {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
  }
}

// Holds the ending signals back while the temporary file is made or renamed, so that the
// handler never sees a file that exists without the flag saying so, or the other way round.
void HoldEndingSignals(bool hold) {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kEndingSignals) sigaddset(&set, signalNumber);
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// `path` with its last part replaced by ".NAME.XXXXXX", for mkstemp.
bool MakeTemporaryPath(const char* path) {
  const char* slash = std::strrchr(path, '/');
  size_t folder = slash != nullptr ? static_cast<size_t>(slash - path + 1) : 0;
  int written = std::snprintf(temporary, sizeof temporary, "%.*s.%s.XXXXXX",
                              static_cast<int>(folder), path, path + folder);
  return written > 0 && static_cast<size_t>(written) < sizeof temporary;
}

// A file that the user may write: permissions allow it and some write bit is set.
int RefuseUnwritable(const char* program, const char* path, const struct stat& info) {
  if (access(path, W_OK) != 0) {
    return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(errno));
  }
  if ((info.st_mode & 0222) == 0) {
    return unixfront::Fail(program, "cannot write \"%s\": the file is read-only", path);
  }
  return 0;
}

int OpenThrough(const char* program, const char* path, OutputFile* output) {
  int descriptor = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(errno));
  }
  output->stream = fdopen(descriptor, "wb");
  if (output->stream == nullptr) {
    int saved = errno;
    close(descriptor);
    return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(saved));
  }
  output->replacing = false;
  return 0;
}

// `existing` is null for a new name.
int OpenReplacement(const char* program, const char* path, const struct stat* existing,
                    OutputFile* output) {
  if (!MakeTemporaryPath(target)) {
    return unixfront::Fail(program, "cannot write \"%s\": the name is too long", path);
  }
  WatchEndingSignals();
  HoldEndingSignals(true);
  int descriptor = mkstemp(temporary);
  int saved = errno;
  temporaryExists = descriptor >= 0;
  HoldEndingSignals(false);
  if (descriptor < 0) {
    return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(saved));
  }
  if (existing != nullptr) {
    // Root writing another user's picture leaves it theirs; anyone else cannot give a file
    // away, and the picture is then theirs, as a copy would be.
    if (existing->st_uid != geteuid() || existing->st_gid != getegid()) {
      if (fchown(descriptor, existing->st_uid, existing->st_gid) != 0) errno = 0;
    }
    fchmod(descriptor, existing->st_mode & 0777);
  } else {
    // As a file that fopen makes: 0666 less the umask.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
  }
  output->stream = fdopen(descriptor, "wb");
  if (output->stream == nullptr) {
    saved = errno;
    close(descriptor);
    output->replacing = true;
    AbandonOutput(output);
    return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(saved));
  }
  output->replacing = true;
  return 0;
}

}  // namespace

int OpenOutput(const char* program, const char* path, OutputFile* output) {
  *output = {};
  // Beyond a file-size limit the write then fails with EFBIG, which is reported and cleaned
  // up, instead of SIGXFSZ ending the program on the spot.
  signal(SIGXFSZ, SIG_IGN);
  size_t length = std::strlen(path);
  struct stat info = {};
  if (stat(path, &info) != 0) {
    int saved = errno;
    struct stat link = {};
    if (saved == ENOENT && lstat(path, &link) == 0) {
      return unixfront::Fail(program, "cannot write \"%s\": it is a symbolic link to nothing",
                             path);
    }
    if (saved != ENOENT) {
      return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(saved));
    }
    if (length == 0) return unixfront::Fail(program, "cannot write \"\": the name is empty");
    if (path[length - 1] == '/') {
      return unixfront::Fail(program, "cannot write \"%s\": that names a directory, not a file",
                             path);
    }
    if (length >= sizeof target) {
      return unixfront::Fail(program, "cannot write \"%s\": the name is too long", path);
    }
    std::memcpy(target, path, length + 1);
    return OpenReplacement(program, path, nullptr, output);
  }
  if (S_ISDIR(info.st_mode)) {
    return unixfront::Fail(program, "cannot write \"%s\": it is a directory; name a file in it",
                           path);
  }
  if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    return unixfront::Fail(
        program, "cannot write \"%s\": it is not a regular file, a character device or a FIFO",
        path);
  }
  if (RefuseUnwritable(program, path, info) != 0) return 1;
  if (!S_ISREG(info.st_mode)) return OpenThrough(program, path, output);
  // The file a symbolic link names is replaced, and the link kept.
  if (realpath(path, target) == nullptr) {
    return unixfront::Fail(program, "cannot write \"%s\": %s", path, std::strerror(errno));
  }
  return OpenReplacement(program, path, &info, output);
}

bool FinishOutput(OutputFile* output, int* savedErrno) {
  // A full disk may show only when the buffer is flushed, at fclose.
  bool written = std::fflush(output->stream) == 0;
  if (!written) *savedErrno = errno;
  if (std::fclose(output->stream) != 0 && written) {
    written = false;
    *savedErrno = errno;
  }
  output->stream = nullptr;
  if (!output->replacing) return written;
  HoldEndingSignals(true);
  if (written && std::rename(temporary, target) != 0) {
    written = false;
    *savedErrno = errno;
  }
  if (!written) unlink(temporary);
  temporaryExists = 0;
  HoldEndingSignals(false);
  output->replacing = false;
  return written;
}

void AbandonOutput(OutputFile* output) {
  if (output->stream != nullptr) std::fclose(output->stream);
  output->stream = nullptr;
  if (!output->replacing) return;
  HoldEndingSignals(true);
  unlink(temporary);
  temporaryExists = 0;
  HoldEndingSignals(false);
  output->replacing = false;
}

}  // namespace x11
