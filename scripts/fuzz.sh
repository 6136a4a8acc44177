#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (10 unless given) and prints, per target, how many
# inputs it ran and the code it reached (libFuzzer's edges and features). Each target starts
# from its seed corpus in tests/fuzz/NAME/corpus, every seed run first, and grows a working
# corpus of its own in build/fuzz/corpus/NAME; an input that fails is kept in
# build/fuzz/findings/NAME/ and named. The fuzz folders that bring a runner of their own
# (tests/fuzz/NAME/run.sh SECONDS) are run as well. Exit code 1 when any target found
# anything.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-10}"
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number, not \"$seconds\"" >&2; exit 2 ;;
esac

build_preset fuzz >/dev/null
out="$(build_dir fuzz)"
# Files a target writes (the snapshot's pictures) go to memory where there is a tmpfs: their
# flushes to disk would cost more than the rest of a run.
scratch="$out"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
status=0
for folder in "$root"/tests/fuzz/*/; do
  name="$(basename "$folder")"
  if [ -x "$folder/run.sh" ]; then
    "$folder/run.sh" "$seconds" || status=1
    continue
  fi
  target="$out/tests/fuzz/fuzz_$name"
  [ -d "$folder/corpus" ] && [ -x "$target" ] || continue
  corpus="$out/corpus/$name"
  findings="$out/findings/$name"
  log="$out/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # A target's own libFuzzer options, with their reasons, in tests/fuzz/NAME/flags.
  flags=()
  [ -f "$folder/flags" ] && read -r -a flags <<<"$(grep -v '^#' "$folder/flags" | tr '\n' ' ')"
  # Without leak checks after each input, none at the end either (the sanitizer's own).
  leaks="${ASAN_OPTIONS:-}"
  case " ${flags[*]} " in *" -detect_leaks=0 "*) leaks="${leaks:+$leaks:}detect_leaks=0" ;; esac
  # stderr of the code under test (its one-line refusals) goes nowhere; libFuzzer's own
  # report and any sanitizer's still reach the log. Leaks are checked at each input's end.
  if (cd "$corpus" && TMPDIR="$scratch" ASAN_OPTIONS="$leaks" "$target" \
      -max_total_time="$seconds" -close_fd_mask=2 -print_final_stats=1 -detect_leaks=1 \
      -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" "${flags[@]}" "$corpus" "$folder/corpus") >"$log" 2>&1; then
    result=ok
  else
    result="FAILED, see $log"
    status=1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  edges="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
  features="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
  echo "$name: executions ${runs:-0}, coverage ${edges:-0} edges ${features:-0} features, $result"
  for found in "$findings"/*; do
    [ -e "$found" ] && echo "$name: finding $found"
  done
done
exit "$status"
