// Where the snapshot's bytes go, so that writing never harms what the name points at. A name
// for one of the program's own open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, or a
// link to one) is written through that descriptor at its current position, as a shell's
// redirection left it: after what came before, appended where it was opened to append. A
// character device or a FIFO (a pipe, a terminal) is written through. A regular file, or a
// new name, gets a temporary file beside it, with a name no longer than the file's own, that
// replaces it whole only once complete, with the old file's mode; a symbolic link is followed
// and kept. Anything else (a directory, a socket, a link to nothing) is refused, as is a file
// the user may not write or one without any write permission (root is not stopped by
// permissions, a read-only mark is still respected). The temporary file is removed on every
// way out, SIGTERM, SIGINT and SIGHUP included; a file-size limit (ulimit -f) makes the write
// fail instead of killing the program.
#pragma once

#include <cstdio>

namespace x11 {

struct OutputFile {
  std::FILE* stream;  // where the bytes go
  bool replacing;     // a temporary file that FinishOutput renames over the target
};

// Opens the way to `path`. 0 on success; 1 after a one-line error, with nothing changed.
int OpenOutput(const char* program, const char* path, OutputFile* output);

// Flushes and closes the stream and, when replacing, puts the temporary file in the target's
// place. False with the failing call's errno in `savedErrno`, the target as it was and no
// temporary file left.
bool FinishOutput(OutputFile* output, int* savedErrno);

// Closes the stream and removes the temporary file: the target stays as it was.
void AbandonOutput(OutputFile* output);

// The one line for a target that cannot be written: "cannot write "PATH": REASON", a long
// path shortened in the middle so that the reason is always there. Returns 1.
int FailToWrite(const char* program, const char* path, const char* reason);

}  // namespace x11
