#include "snapshot/output_file.h"

#include "unix/fail.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace snapshot {

namespace {

// As the kernel follows them before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kTemporaryAttempts = 100;
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomCharacters = 6;

// One output at a time, in static storage, where the signal handler finds it: the target with
// its links followed, the folder that holds it (open, so that the temporary file and the
// rename are named relative to it and a path of any legal length fits), and the temporary
// file's name in that folder.
char target[PATH_MAX];
int folder = -1;
char temporary[NAME_MAX + 1];
volatile sig_atomic_t temporaryExists = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Removes the temporary file, then lets the signal end the program as it would have.
void RemoveTemporaryAndEnd(int signalNumber) {
  if (temporaryExists) unlinkat(folder, temporary, 0);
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

// How much of `path` is its folder, the last slash included; 0 for a bare name.
size_t FolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<size_t>(slash - path + 1) : 0;
}

// The number N when `path` names an entry of this process's own descriptor folder,
// /proc/PID/fd (what /dev/fd and /proc/self/fd lead to) or the main thread's
// /proc/PID/task/PID/fd (/proc/thread-self/fd); -1 otherwise.
int OwnDescriptorNumber(const char* path) {
  size_t folderLength = FolderLength(path);
  const char* name = path + folderLength;
  int number = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || c - name >= 9) return -1;
    number = number * 10 + (*c - '0');
  }
  // The kernel knows no entry "01": only the number as it writes it.
  if (*name == '\0' || (name[0] == '0' && name[1] != '\0')) return -1;
  char folderPath[PATH_MAX];
  if (folderLength == 0) {
    std::memcpy(folderPath, ".", 2);
  } else {
    std::memcpy(folderPath, path, folderLength);
    folderPath[folderLength] = '\0';
  }
  // A folder whose real path cannot be had (too long, missing) is not a descriptor folder.
  char real[PATH_MAX];
  if (realpath(folderPath, real) == nullptr) return -1;
  char own[64];
  std::snprintf(own, sizeof own, "/proc/%d/fd", static_cast<int>(getpid()));
  if (std::strcmp(real, own) == 0) return number;
  std::snprintf(own, sizeof own, "/proc/%d/task/%d/fd", static_cast<int>(getpid()),
                static_cast<int>(getpid()));
  return std::strcmp(real, own) == 0 ? number : -1;
}

// Follows the symbolic links of `path`'s last part into `target`, as the kernel would, but
// stops at an entry of the program's own descriptor folder: its number goes to `descriptor`
// (-1 when there is none). The folders on the way are left to the kernel. 0, or the errno
// that stopped it.
int FollowLinks(const char* path, int* descriptor) {
  *descriptor = -1;
  size_t length = std::strlen(path);
  if (length >= sizeof target) return ENAMETOOLONG;
  std::memcpy(target, path, length + 1);
  for (int hops = 0;; ++hops) {
    *descriptor = OwnDescriptorNumber(target);
    if (*descriptor >= 0) return 0;
    struct stat info = {};
    if (lstat(target, &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    if (hops == kMaxLinks) return ELOOP;
    char text[PATH_MAX];
    ssize_t read = readlink(target, text, sizeof text);
    if (read < 0) return errno;
    size_t textLength = static_cast<size_t>(read);
    if (textLength >= sizeof text) return ENAMETOOLONG;
    text[textLength] = '\0';
    size_t kept = text[0] == '/' ? 0 : FolderLength(target);
    if (kept + textLength >= sizeof target) return ENAMETOOLONG;
    std::memcpy(target + kept, text, textLength + 1);
  }
}

// True after the one-line refusal of a file that the user may not write: no write bit is set
// (said so to root and to any user alike) or permissions forbid it.
bool RefuseUnwritable(const char* program, const char* path, const struct stat& info) {
  const char* reason = nullptr;
  if ((info.st_mode & 0222) == 0) {
    reason = "the file is read-only";
  } else if (access(path, W_OK) != 0) {
    reason = std::strerror(errno);
  }
  if (reason != nullptr) FailToWrite(program, path, reason);
  return reason != nullptr;
}

bool StreamThrough(const char* program, const char* path, int descriptor, OutputFile* output) {
  output->stream = fdopen(descriptor, "wb");
  if (output->stream == nullptr) {
    int saved = errno;
    close(descriptor);
    return FailToWrite(program, path, std::strerror(saved));
  }
  output->replacing = false;
  return true;
}

// The descriptor itself, not the file opened again: that would start at its beginning and
// lose what the shell wrote before, or the appending.
bool OpenDescriptor(const char* program, const char* path, int descriptor, OutputFile* output) {
  int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return FailToWrite(program, path, std::strerror(errno));
  if ((flags & O_ACCMODE) == O_RDONLY) {
    return FailToWrite(program, path, "it is open for reading only");
  }
  int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return FailToWrite(program, path, std::strerror(errno));
  return StreamThrough(program, path, copy, output);
}

bool OpenThrough(const char* program, const char* path, OutputFile* output) {
  int descriptor = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return FailToWrite(program, path, std::strerror(errno));
  return StreamThrough(program, path, descriptor, output);
}

// ".NAME.XXXXXX" with NAME cut from its end so that the whole is no longer than the target's
// own name (9 characters at the least): wherever the target's name fits, so does this.
void NameTemporary(const char* name) {
  constexpr size_t kAdded = 2 + kRandomCharacters;  // the two dots and the random part
  size_t length = strnlen(name, NAME_MAX);
  size_t kept = length > kAdded + 1 ? length - kAdded : 1;
  temporary[0] = '.';
  std::memcpy(temporary + 1, name, kept);
  temporary[1 + kept] = '.';
  unsigned char random[kRandomCharacters] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Early in a boot, before the kernel has its randomness: another name on each attempt.
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    for (size_t i = 0; i < sizeof random; ++i) {
      random[i] = static_cast<unsigned char>((now.tv_nsec >> (5 * i)) ^ getpid());
    }
  }
  char* at = temporary + 2 + kept;
  for (unsigned char byte : random) *at++ = kNameCharacters[byte % (sizeof kNameCharacters - 1)];
  *at = '\0';
}

// A new file in the folder, held for the ending signals. The descriptor, or -1 with errno set.
int CreateTemporary(const char* name) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    NameTemporary(name);
    HoldEndingSignals(true);
    int descriptor =
        openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    int saved = errno;
    temporaryExists = descriptor >= 0;
    HoldEndingSignals(false);
    if (descriptor >= 0 || saved != EEXIST) {
      errno = saved;
      return descriptor;
    }
  }
  errno = EEXIST;
  return -1;
}

void CloseFolder() {
  if (folder >= 0) close(folder);
  folder = -1;
}

// `target` is the file to replace, or a new name; `existing` is null for a new name.
bool OpenReplacement(const char* program, const char* path, const struct stat* existing,
                     OutputFile* output) {
  size_t folderLength = FolderLength(target);
  const char* name = target + folderLength;
  if (folderLength == 0) {
    folder = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  } else {
    char folderPath[PATH_MAX];
    std::memcpy(folderPath, target, folderLength);
    folderPath[folderLength] = '\0';
    folder = open(folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (folder < 0) return FailToWrite(program, path, std::strerror(errno));
  WatchEndingSignals();
  int descriptor = CreateTemporary(name);
  if (descriptor < 0) {
    int saved = errno;
    CloseFolder();
    return FailToWrite(program, path, std::strerror(saved));
  }
  mode_t mode = 0;
  if (existing != nullptr) {
    if (existing->st_uid != geteuid() || existing->st_gid != getegid()) {
      if (fchown(descriptor, existing->st_uid, existing->st_gid) != 0) {
        // Root writing another user's picture leaves it theirs. Anyone else may not give a
        // file away (EPERM); the picture is then theirs, as a copy they made would be, and the
        // write goes on.
      }
    }
    mode = existing->st_mode & 0777;
  } else {
    // As a file that fopen makes: 0666 less the umask.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(descriptor, mode) != 0) {
    // Refused only by a file system without Unix modes (vfat, say), which shows every file,
    // the old one too, with its mount's mode: the write goes on.
  }
  output->replacing = true;
  output->stream = fdopen(descriptor, "wb");
  if (output->stream == nullptr) {
    int saved = errno;
    close(descriptor);
    AbandonOutput(output);
    return FailToWrite(program, path, std::strerror(saved));
  }
  return true;
}

}  // namespace

bool FailToWrite(const char* program, const char* path, const char* reason) {
  unixfront::Fail(program, "cannot write \"%s\": %s", unixfront::Shown(path).text, reason);
  return false;
}

bool OpenOutput(const char* program, const char* path, OutputFile* output) {
  *output = {};
  // Beyond a file-size limit the write then fails with EFBIG, which is reported and cleaned
  // up, instead of SIGXFSZ ending the program on the spot.
  signal(SIGXFSZ, SIG_IGN);
  if (*path == '\0') {
    unixfront::Fail(program, "cannot write \"\": the name is empty");
    return false;
  }
  int descriptor = -1;
  int trouble = FollowLinks(path, &descriptor);
  if (trouble != 0) return FailToWrite(program, path, std::strerror(trouble));
  if (descriptor >= 0) return OpenDescriptor(program, path, descriptor, output);
  struct stat info = {};
  if (stat(path, &info) != 0) {
    int saved = errno;
    struct stat link = {};
    if (saved == ENOENT && lstat(path, &link) == 0) {
      return FailToWrite(program, path, "it is a symbolic link to nothing");
    }
    if (saved != ENOENT) return FailToWrite(program, path, std::strerror(saved));
    if (path[std::strlen(path) - 1] == '/') {
      return FailToWrite(program, path, "that names a directory, not a file");
    }
    return OpenReplacement(program, path, nullptr, output);
  }
  if (S_ISDIR(info.st_mode)) {
    return FailToWrite(program, path, "it is a directory; name a file in it");
  }
  if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
    return FailToWrite(program, path, "it is not a regular file, a character device or a FIFO");
  }
  if (RefuseUnwritable(program, path, info)) return false;
  if (!S_ISREG(info.st_mode)) return OpenThrough(program, path, output);
  // The file a symbolic link names is replaced, and the link kept.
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
  const char* name = target + FolderLength(target);
  HoldEndingSignals(true);
  if (written && renameat(folder, temporary, folder, name) != 0) {
    written = false;
    *savedErrno = errno;
  }
  if (!written) unlinkat(folder, temporary, 0);
  temporaryExists = 0;
  HoldEndingSignals(false);
  CloseFolder();
  output->replacing = false;
  return written;
}

void AbandonOutput(OutputFile* output) {
  if (output->stream != nullptr) std::fclose(output->stream);
  output->stream = nullptr;
  if (!output->replacing) return;
  HoldEndingSignals(true);
  unlinkat(folder, temporary, 0);
  temporaryExists = 0;
  HoldEndingSignals(false);
  CloseFolder();
  output->replacing = false;
}

}  // namespace snapshot
