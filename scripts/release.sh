#!/usr/bin/env bash
# Builds what a user downloads, in build trees made afresh from the presets (no tests), and
# writes dist/ (or the folder given):
#   quorlin1.scr                      the screen saver itself
#   quorlin1-<version>-setup.exe      its Windows installer
#   quorlin1_<version>_<arch>.deb     the Debian package of the X11 hack
#   quorlin1-<version>-web.zip        the web page's folder quorlin1-<version>-web/ (index.html,
#                                     sw.js and the files with hashed names)
#   LICENSE                           the licence they are released under
#   SHA256SUMS                        over the others
#   release.sh [folder]
# The version is the CMake project version. The same sources give the same files
# (SOURCE_DATE_EPOCH defaults to the package changelog's date).
#
# Never half a release, never what is not a release: the output is replaced only where it is a
# previous release (a folder holding exactly the files its SHA256SUMS names), an empty folder or
# nothing; anything else (a file, a folder holding anything more, the source tree or a folder
# holding it, the home folder, /) is refused in one line and left alone. A link named as the
# output is itself the output, and nothing is done through it. The files are made in a fresh
# folder beside the old one, which takes its place in one step (swap_in.py) once every file is
# made, signed where asked and checked: killed at any moment, the output is the old release or
# the new one, whole. A run that fails leaves the output as it was and says so; a run ended by a
# signal ends its builds with it; what a killed run left beside the output the next run removes.
# One run at a time in a clone (the build trees are shared): a second one refuses.
#
# Signing (Authenticode, SHA-256, with osslsigncode) of quorlin1.scr, the uninstaller and the
# installer, for whoever holds the certificate; without these the files are unsigned:
#   QUORLIN_SIGN_CERT            the certificate file, PEM (the chain may follow it)
#   QUORLIN_SIGN_KEY             its private key file, PEM
#   QUORLIN_SIGN_PASSWORD_FILE   the file holding the key's password, if it has one
#   QUORLIN_SIGN_CHAIN           the issuing CA's certificates, PEM, for a certificate that is
#                                not self-signed: embedded, and each signature checked against it
#   QUORLIN_SIGN_TIMESTAMP       an RFC 3161 timestamp server's address, if one is to countersign
# Relative file names are the caller's, from where the command was typed. Refused before
# anything is built: a name that is no regular file of a few kilobytes (a FIFO or a device would
# hold the release for ever), a certificate that is not valid now, not for code signing or not
# the key's, and signing material Windows distrusts (check-signer.sh).
# A signature records when it was made: signed files differ from one run to the next unless
# SOURCE_DATE_EPOCH is set, no timestamp server is named and the key is RSA (an ECDSA signature
# is new each time).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# -- The output, as named: its folder made absolute before anything changes the working
# directory, its own name kept, so that a link named as the output is the link itself.
output_name() {
  local name="$1" parent
  while [ "${#name}" -gt 1 ] && [ "${name%/}" != "$name" ]; do name="${name%/}"; done
  case "$(basename -- "$name")" in
    . | .. | /) realpath -m -- "$name" ;;
    *)
      parent="$(realpath -m -- "$(dirname -- "$name")")"
      echo "${parent%/}/$(basename -- "$name")"
      ;;
  esac
}
dist="$(output_name "${1:-$root/dist}")"
source_tree="$(cd "$root" && pwd -P)"

# within DIR FOLDER: FOLDER is DIR or holds it.
within() {
  case "$1/" in "${2%/}"/*) return 0 ;; *) return 1 ;; esac
}

# output_fault: why the output may not be replaced, in a few words; nothing when it may (it is
# missing, a link, an empty folder or a previous release whose files match its SHA256SUMS).
output_fault() {
  local physical entry kind name line
  local -A named=()
  if [ -L "$dist" ] || [ ! -e "$dist" ]; then return 0; fi
  if [ ! -d "$dist" ]; then echo "it is a file, not a folder"; return 0; fi
  physical="$(realpath -- "$dist")"
  if [ "$physical" = / ]; then echo "it is /"; return 0; fi
  if [ "$physical" = "$source_tree" ]; then echo "it is the source tree"; return 0; fi
  if within "$source_tree" "$physical"; then echo "it holds the source tree"; return 0; fi
  if [ -n "${HOME:-}" ] && [ -d "$HOME" ]; then
    if [ "$physical" = "$(realpath -- "$HOME")" ]; then echo "it is the home folder"; return 0; fi
    if within "$(realpath -- "$HOME")" "$physical"; then
      echo "it holds the home folder"
      return 0
    fi
  fi
  [ -n "$(find "$dist" -mindepth 1 -maxdepth 1 -print -quit)" ] || return 0
  if [ -L "$dist/SHA256SUMS" ] || [ ! -f "$dist/SHA256SUMS" ]; then
    echo "it holds files and no SHA256SUMS, so it is no release"
    return 0
  fi
  local summed='^[0-9a-f]{64} [ *]([^/]+)$'
  while IFS= read -r line; do
    if [[ ! "$line" =~ $summed ]]; then
      echo "its SHA256SUMS is not a release's"
      return 0
    fi
    named["${BASH_REMATCH[1]}"]=1
  done <"$dist/SHA256SUMS"
  while IFS= read -r -d '' entry; do
    kind="${entry%% *}" name="${entry#* }"
    if [ "$name" != SHA256SUMS ] && { [ -z "${named[$name]:-}" ] || [ "$kind" != f ]; }; then
      echo "it holds '$name', which is no file of the release its SHA256SUMS names"
      return 0
    fi
  done < <(find "$dist" -mindepth 1 -maxdepth 1 -printf '%y %f\0')
  if ! (cd "$dist" && sha256sum --quiet --strict -c SHA256SUMS >/dev/null 2>&1); then
    echo "its files do not match its SHA256SUMS"
  fi
}
fault="$(output_fault)"
if [ -n "$fault" ]; then
  echo "release: '$dist' is not a release to replace: $fault; nothing was changed" >&2
  exit 1
fi

stage=""
files=()
signalled=""
failure_reason=""
release="$root/build/release"

# end_children: the child the script waits for, and all it started, end now. Each is stopped
# before its own children are gathered, so that none starts another meanwhile.
running=""
end_children() {
  local queue=() more=() stopped=() pid task
  [ -z "$running" ] || queue=("$running")
  while [ "${#queue[@]}" -gt 0 ]; do
    pid="${queue[0]}"
    queue=("${queue[@]:1}")
    kill -STOP "$pid" 2>/dev/null || continue
    stopped+=("$pid")
    for task in /proc/"$pid"/task/*/children; do
      [ -e "$task" ] || continue
      read -r -a more <"$task" || true
      queue+=("${more[@]}")
    done
  done
  [ "${#stopped[@]}" -eq 0 ] || kill -KILL "${stopped[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  running=""
}
# Any end of the script is a failure: on success it has become swap_in.py.
on_exit() {
  end_children
  [ -z "$stage" ] || rm -rf -- "$stage"
  if [ -n "$signalled" ]; then
    echo "release: ended by SIG$signalled; $dist is as it was" >&2
    exit $((128 + $(kill -l "$signalled")))
  fi
  if [ -z "$failure_reason" ] && [ -s "${QUORLIN_SIGN_FAILURE:-}" ]; then
    failure_reason="$(tail -n 1 -- "$QUORLIN_SIGN_FAILURE")"
  fi
  echo "release: failed; $dist is as it was${failure_reason:+ ($failure_reason)}" >&2
  exit 1
}
unset QUORLIN_SIGN_FAILURE
trap on_exit EXIT
signals=(INT TERM HUP QUIT)
for signal in "${signals[@]}"; do
  # shellcheck disable=SC2064
  trap "signalled=$signal; exit" "$signal"
done

# run COMMAND...: a child the script waits for so that a signal interrupts the wait (bash runs
# a trap only once a foreground child has ended): ended by a signal, the script ends it too.
run() {
  local status=0
  "$@" &
  running=$!
  wait "$running" || status=$?
  running=""
  return "$status"
}

# -- Signing material, refused in one line before anything is built.
# A certificate, a key, a chain or a password takes a few kilobytes; a FIFO, a device or a huge
# file would hold openssl for ever.
file_limit=$((1024 * 1024))
signing=false
if [ -n "${QUORLIN_SIGN_CERT:-}${QUORLIN_SIGN_KEY:-}" ]; then
  signing=true
  for name in QUORLIN_SIGN_CERT QUORLIN_SIGN_KEY QUORLIN_SIGN_PASSWORD_FILE QUORLIN_SIGN_CHAIN; do
    [ -n "${!name:-}" ] || continue
    if [ ! -e "${!name}" ] || { [ -f "${!name}" ] && [ ! -r "${!name}" ]; }; then
      echo "release: $name names no readable file ('${!name}')" >&2
      exit 1
    fi
    if [ ! -f "${!name}" ]; then
      echo "release: $name names no regular file ('${!name}' is a $(stat -L -c %F -- "${!name}"))" >&2
      exit 1
    fi
    size="$(stat -L -c %s -- "${!name}")"
    if [ "$size" -gt "$file_limit" ]; then
      echo "release: $name names a file of $size bytes ('${!name}'); certificates, keys and" \
           "passwords take a few kilobytes, at most $file_limit bytes" >&2
      exit 1
    fi
    export "$name=$(realpath -m -- "${!name}")"
  done
  if [ -z "${QUORLIN_SIGN_CERT:-}" ] || [ -z "${QUORLIN_SIGN_KEY:-}" ]; then
    echo "release: signing needs both QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY" >&2
    exit 1
  fi
fi
run "$root/scripts/setup.sh"
if $signing; then run "$root/packaging/windows/check-signer.sh"; fi

# -- One run at a time in this clone: the build trees are shared. The lock is held by every
# process of the run, so a run whose builds still go on holds it too.
mkdir -p "$root/build"
exec {clone_lock}>>"$root/build/release.lock"
if ! flock -n "$clone_lock"; then
  echo "release: another release is being made from $root; try again once it has ended" >&2
  exit 1
fi

cd "$root"
# The output and what a run leaves beside it are no sources, wherever they are in the tree.
not_sources=()
if within "$dist" "$source_tree"; then
  relative="${dist#"$source_tree"/}" beside="$(dirname -- "$relative")/"
  [ "$beside" != ./ ] || beside=""
  not_sources=(":(exclude,literal)$relative" ":(exclude)$beside.$(basename -- "$dist").new.*")
fi
if [ -n "$(git status --porcelain -- . "${not_sources[@]}" 2>/dev/null)" ]; then
  echo "release: note: the working tree has changes that are not committed; they are built too" >&2
fi

# -- The new release is made beside the old one, on the same file system, so that one rename
# puts it in place. Its folder is locked while the run lives: a folder of this name beside the
# output that nobody locks is a dead run's, and goes.
parent="$(dirname -- "$dist")" base="$(basename -- "$dist")"
mkdir -p -- "$parent"
folder_mode="$(printf '%o' $((0777 & ~$(umask))))" file_mode="$(printf '%o' $((0666 & ~$(umask))))"
for attempt in 1 2 3; do
  stage="$(mktemp -d -- "$parent/.$base.new.XXXXXX")"
  exec {stage_lock}<"$stage"
  # Another run may have taken the new folder for a dead one's between its making and its lock.
  if flock -n "$stage_lock" && [ "$stage" -ef "/proc/self/fd/$stage_lock" ]; then break; fi
  exec {stage_lock}<&-
  [ "$attempt" -lt 3 ] || { failure_reason="could not lock a new folder beside it"; exit 1; }
done
chmod "$folder_mode" -- "$stage"
for left in "$parent/.$base.new."??????; do
  [ "$left" != "$stage" ] || continue
  if [ -L "$left" ]; then
    rm -f -- "$left"  # an old output that was a link: only the link goes
  elif [ -d "$left" ] && exec {left_lock}<"$left"; then
    if flock -n "$left_lock"; then
      rm -rf -- "$left"
      echo "release: removed $left, which a run that did not end left"
    fi
    exec {left_lock}<&-
  fi
done

sign_options=()
if $signing; then
  # The build reads the names from its environment (sign.sh): they reach the signing step
  # exactly as given, whatever characters they hold. What makes a signature fail, sign.sh
  # writes in one line for the last line of the run.
  export QUORLIN_SIGN_TIMESTAMP="${QUORLIN_SIGN_TIMESTAMP:-}"
  sign_options=(-DQUORLIN_SIGN=ON)
  timestamped="${QUORLIN_SIGN_TIMESTAMP:+, timestamped by $QUORLIN_SIGN_TIMESTAMP}"
  echo "release: signing with $QUORLIN_SIGN_CERT$timestamped"
else
  unset QUORLIN_SIGN_TIMESTAMP
  echo "release: unsigned (QUORLIN_SIGN_CERT and QUORLIN_SIGN_KEY name no certificate and key)"
fi

rm -rf "$release"
mkdir -p "$release"
if $signing; then export QUORLIN_SIGN_FAILURE="$release/sign-failure"; fi
ship() {  # ship <file> [name]: one file of the release, into the new folder
  local name="${2:-$(basename "$1")}"
  cp -- "$1" "$stage/$name"
  chmod "$file_mode" -- "$stage/$name"
  files+=("$name")
}

# -- The Windows files: the .scr (the signed copy when signing, the one the installer holds)
# and its installer.
run cmake --preset win32 -S "$root" -B "$release/win32" -DBUILD_TESTING=OFF "${sign_options[@]}" \
      >/dev/null
run cmake --build "$release/win32" --target quorlin1 installer
version="$(project_version "$release/win32")"
ship "$(cache_value "$release/win32" QUORLIN_SHIPPED_SCR)" quorlin1.scr
ship "$release/win32/quorlin1-$version-setup.exe"

# -- The Debian package as the tests check it: dpkg-buildpackage from debian/ on a copy of the
# sources, with Debian's own flags and stripping.
run bash "$root/packaging/build-deb.sh" "$root" "$release/native"
ship "$release/native/quorlin1_${version}_$(dpkg --print-architecture).deb"

# -- The web page: the folder a static host serves, as one zip with the same bytes from the
# same sources (every file with the release's date, SOURCE_DATE_EPOCH or the changelog's; fixed
# order, no extra fields).
run cmake --preset web -S "$root" -B "$release/web" -DBUILD_TESTING=OFF >/dev/null
run cmake --build "$release/web" --target web_zip
ship "$release/web/quorlin1-$version-web.zip"

ship "$root/LICENSE"
(cd "$stage" && sha256sum -- "${files[@]}" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
chmod "$file_mode" -- "$stage/SHA256SUMS"

# -- In place in one step. The output may have changed while the files were made: it is looked
# at again, just before.
fault="$(output_fault)"
if [ -n "$fault" ]; then
  echo "release: '$dist' is not a release to replace: $fault; nothing was changed" >&2
  exit 1
fi
trap - EXIT "${signals[@]}"
exec python3 "$root/scripts/swap_in.py" "$stage" "$dist" "${files[@]}" SHA256SUMS
