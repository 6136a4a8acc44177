#!/usr/bin/env python3
"""The last step of a release: puts the finished folder in the output's place in one step, then
removes what was there, then lists the release. release.sh runs it in its own process (exec), so
that at no instant is there no output: the kernel swaps the two names at once (renameat2 with
RENAME_EXCHANGE), and where there was no output the new folder takes the name only if it is
still free (RENAME_NOREPLACE). Killed at any moment, the output is the old release whole or the
new one whole; the next release removes what is left beside it.

    swap_in.py <finished folder> <output> <file of the release>...
"""
import ctypes
import os
import shutil
import sys

AT_FDCWD = -100
RENAME_NOREPLACE = 1
RENAME_EXCHANGE = 2

stage, output, files = sys.argv[1], sys.argv[2], sys.argv[3:]


def fail(reason):
    shutil.rmtree(stage, ignore_errors=True)
    print(f"release: failed; {output} is as it was ({reason})", file=sys.stderr)
    sys.exit(1)


libc = ctypes.CDLL(None, use_errno=True)
had_output = os.path.lexists(output)
flags = RENAME_EXCHANGE if had_output else RENAME_NOREPLACE
if libc.renameat2(AT_FDCWD, os.fsencode(stage), AT_FDCWD, os.fsencode(output), flags) != 0:
    error = ctypes.get_errno()
    fail(f"it could not be replaced in one step: {os.strerror(error)}")

# The old output now has the finished folder's name. A link is only a name: it goes, never
# what it points to.
if had_output:
    try:
        if os.path.islink(stage) or not os.path.isdir(stage):
            os.unlink(stage)
        else:
            shutil.rmtree(stage)
    except FileNotFoundError:
        pass  # another release removed it as a dead run's leftover

print(f"release: {output}")
for name in files:
    print(f"  {os.path.getsize(os.path.join(output, name)):10d}  {name}")
