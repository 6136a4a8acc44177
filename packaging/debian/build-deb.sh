#!/usr/bin/env bash
# Builds the Debian package of the X11 hack and the Wayland client from a native build tree:
#   build-deb.sh <native build dir> <version> <output .deb>
# The files come from the build's install rules (prefix /usr), the manual pages among them;
# the copyright file and the changelog from packaging/debian. Same tree, same package: every
# time stamp is the changelog's date unless SOURCE_DATE_EPOCH says otherwise, and owners are root.
set -euo pipefail
build="$1" version="$2" output="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$here/changelog" -STimestamp)}"
changelog_version="$(dpkg-parsechangelog -l "$here/changelog" -SVersion)"
if [ "$changelog_version" != "$version" ]; then
  echo "build-deb: the changelog is at $changelog_version, the project at $version" >&2
  exit 1
fi

umask 022
work="$build/deb"
# dpkg-shlibdeps looks for debian/control above the package's tree.
stage="$work/debian/quorlin1"
rm -rf "$work"
mkdir -p "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >/dev/null

# The manual pages come with the install; Debian keeps them compressed.
man6="$stage/usr/share/man/man6"
doc="$stage/usr/share/doc/quorlin1"
install -d "$doc"
install -m 644 "$here/copyright" "$doc/copyright"
# A package whose version has no Debian revision is native: its changelog is changelog.gz.
install -m 644 "$here/changelog" "$doc/changelog"
gzip -9n "$man6"/*.6 "$man6"/*.6x "$doc/changelog"

# The libraries the programs link, as dpkg-shlibdeps finds them (it knows the package's
# tree by its DEBIAN folder, and the package by debian/control above it).
mkdir -p "$stage/DEBIAN"
printf 'Source: quorlin1\n\nPackage: quorlin1\nArchitecture: any\n' >"$work/debian/control"
depends="$(cd "$work" && dpkg-shlibdeps -O \
  -edebian/quorlin1/usr/libexec/xscreensaver/quorlin1 -edebian/quorlin1/usr/bin/quorlin1-snapshot \
  -edebian/quorlin1/usr/bin/quorlin1-wayland |
  sed -n 's/^shlibs:Depends=//p')"

find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/usr/libexec/xscreensaver/quorlin1" "$stage/usr/bin/"*

(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
installed_size="$(du -sk --apparent-size "$stage/usr" | cut -f1)"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$(dpkg --print-architecture)/" \
    -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
    "$here/control.in" >"$stage/DEBIAN/control"
chmod 644 "$stage/DEBIAN/md5sums" "$stage/DEBIAN/control"

find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$stage" "$output" >/dev/null
echo "build-deb: $output"
