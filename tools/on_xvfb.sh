#!/usr/bin/env bash
# Runs a command on an Xvfb of its own, started (on a free display) and ended (by its pid) the
# one way scripts/common.sh starts it, for programs not written in shell: the Firefox tests.
# Exits with the command's status.
#   on_xvfb.sh WxHxD COMMAND [ARGUMENT...]
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
size="$1"
shift
start_xvfb "$size" || exit 1
trap stop_xvfb EXIT
"$@"
status=$?
exit "$status"
