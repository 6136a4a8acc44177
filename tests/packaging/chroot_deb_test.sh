#!/usr/bin/env bash
# The source package as Debian's builders build it: in a clean bookworm chroot that mmdebstrap
# makes (--variant=buildd: the essential packages, apt and build-essential) from this machine's
# own apt sources, with only the Build-Depends installed, built by a user who is not root and
# without a network, once with its tests and once with the nocheck profile. The package it gives
# must be byte for byte the one the project builds. Then the
# autopkgtest (debian/tests) runs against that package in another such chroot, as Debian's CI
# runs it. Everything, the chroots and the downloads among them, stays in the work folder.
#   chroot_deb_test.sh <source dir> <built package.deb> <work dir>
set -u
source_dir="$1" built="$2" work="$3"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/same_bytes.sh"

rm -rf "$work"
mkdir -p "$work/tmp"
# Absolute: the testbed's tools take no other.
work="$(cd "$work" && pwd)" built="$(cd "$(dirname "$built")" && pwd)/$(basename "$built")"
export TMPDIR="$work/tmp"
started=$SECONDS
took() { echo "   ($(($SECONDS - $1)) s)"; }

version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)"
name="$(basename "$built")"

echo "-- the source package"
bash "$source_dir/packaging/copy-sources.sh" "$source_dir" "$work/quorlin1-$version"
if ! (cd "$work" && dpkg-source -b "quorlin1-$version") >"$work/dpkg-source.log" 2>&1; then
  cat "$work/dpkg-source.log"
  fail "dpkg-source -b makes the source package"
  finish
fi
dsc="quorlin1_$version.dsc"
pass "dpkg-source -b makes $dsc"
# Every tag, down to the pedantic and experimental ones, fails (the binary package's are
# deb_test's).
lintian_output="$(lintian -I -E --pedantic "$work/$dsc" 2>&1 |
  grep -v '^running with root privileges')"
[ -n "$lintian_output" ] && printf '%s\n' "$lintian_output"
check "lintian -I -E --pedantic reports no tag on the source package" test -z "$lintian_output"

# This machine's apt sources, and the settings apt reaches them with (a mirror that serves a
# fixed date needs its Valid-Until not checked).
mirrors=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
            /etc/apt/sources.list.d/*.sources; do
  if [ -f "$file" ] && grep -Eq '^[[:space:]]*(deb|Types:)' "$file"; then mirrors+=("$file"); fi
done
apt_options=()
while IFS= read -r line; do apt_options+=(--aptopt="$line"); done < <(
  apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy) ')
chroot_of() {  # chroot_of <target> <mmdebstrap options...>
  local target="$1"; shift
  mmdebstrap --variant=buildd --mode=root "${apt_options[@]}" "$@" bookworm "$target" \
    "${mirrors[@]}"
}

# build_in_chroot <folder> [nocheck]: the source package built as sbuild builds it, in a fresh
# chroot, by a user of its own with a home that is not there and no network, the Build-Depends
# installed by apt from the .dsc; the package lands in $work/<folder>, the log in <folder>.log.
# With nocheck, the build profile that leaves the tests' Build-Depends out, and the option.
build_in_chroot() {
  local out="$work/$1" profile="${2:-}" options="parallel=4"
  mkdir -p "$out"
  [ -z "$profile" ] || options="$options $profile"
  chroot_of /dev/null \
    --customize-hook='mkdir -p "$1/build"' \
    --customize-hook="copy-in $work/$dsc $work/quorlin1_$version.tar.xz /build" \
    --customize-hook="chroot \"\$1\" apt-get build-dep -y --no-install-recommends \
      ${profile:+-P $profile} /build/$dsc" \
    --customize-hook='chroot "$1" useradd --no-create-home --home-dir /nonexistent builder' \
    --customize-hook='chroot "$1" chown -R builder: /build' \
    --customize-hook="chroot \"\$1\" unshare --net runuser -u builder -- env HOME=/nonexistent \
      DEB_BUILD_OPTIONS='$options' DEB_BUILD_PROFILES='$profile' sh -ec 'cd /build &&
      dpkg-source -x $dsc && cd quorlin1-$version && dpkg-buildpackage -us -uc -b'" \
    --customize-hook="copy-out /build/$name $out" \
    >"$out.log" 2>&1
}

echo "-- built in a clean chroot"
mark=$SECONDS
# The build without the tests, and so without GoogleTest and XScreenSaver, at the same time.
build_in_chroot nocheck nocheck &
nocheck_pid=$!
build_log="$work/out.log"
if build_in_chroot out; then
  pass "dpkg-buildpackage succeeds in a buildd chroot with only the Build-Depends"
else
  tail -n 40 "$build_log"
  fail "dpkg-buildpackage succeeds in a buildd chroot with only the Build-Depends"
fi
if wait "$nocheck_pid"; then
  pass "and with the nocheck profile, without the tests' Build-Depends"
else
  tail -n 40 "$work/nocheck.log"
  fail "and with the nocheck profile, without the tests' Build-Depends"
fi
took "$mark"
[ -f "$work/out/$name" ] || finish
tests_line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$build_log")"
echo "   build-time tests: $tests_line"
check "the build ran its tests" test -n "$tests_line"

# The project's package, then the chroot's.
if ! same_bytes "$built" "$work/out/$name"; then
  failures=$((failures + 1))
  diff <(dpkg-deb -I "$built"; dpkg-deb -c "$built") \
       <(dpkg-deb -I "$work/out/$name"; dpkg-deb -c "$work/out/$name")
fi
check "the nocheck build's package is the same bytes" cmp -s "$work/nocheck/$name" "$built"
check "that build installed neither GoogleTest nor XScreenSaver" eval \
  '! grep -Eq "^Setting up (googletest|xscreensaver) " "$work/nocheck.log"'

echo "-- the autopkgtest in a clean chroot"
mark=$SECONDS
testbed="$work/testbed.tar"
if ! chroot_of "$testbed" >"$work/testbed.log" 2>&1; then
  tail -n 20 "$work/testbed.log"
  fail "mmdebstrap makes the testbed"
  finish
fi
# The package the project ships, with the tests of its source package; apt reads its lists
# first (--apt-upgrade), as Debian's CI has it do.
autopkgtest --apt-upgrade --no-built-binaries --output-dir "$work/autopkgtest" \
  "$built" "$work/$dsc" -- unshare --tarball "$testbed" --unpack-dir "$work/testbed" \
  >"$work/autopkgtest.log" 2>&1
status=$?
took "$mark"
summary="$(cat "$work/autopkgtest/summary" 2>/dev/null)"
printf '%s\n' "$summary" | sed 's/^/   /'
echo "   their checks: $(grep -c '^ok: ' "$work/autopkgtest.log") passed," \
     "$(grep -c '^FAIL: ' "$work/autopkgtest.log") failed"
check "autopkgtest passes every test (exit code $status)" test "$status" -eq 0
check "it ran the three tests" test "$(printf '%s\n' "$summary" | grep -c ' PASS')" -eq 3
[ "$status" -eq 0 ] || tail -n 60 "$work/autopkgtest.log"

echo "   the whole test: $((SECONDS - started)) s"
# The chroots and the downloads go; the logs stay.
rm -rf "$work/tmp" "$work/testbed" "$testbed"
finish
