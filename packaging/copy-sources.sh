#!/usr/bin/env bash
# Copies the project's sources into a folder, as a source package holds them: the files git
# knows of, committed or not (ignored ones, the build trees among them, are not), or everything
# but the build trees where the sources are not a git checkout.
#   copy-sources.sh <source root> <folder>
set -euo pipefail
source_root="$1" tree="$2"
mkdir -p "$tree"
if git -C "$source_root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source_root" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      # A file deleted but not yet committed as deleted is listed and is no source.
      if [ -e "$source_root/$file" ] || [ -L "$source_root/$file" ]; then printf '%s\0' "$file"; fi
    done |
    tar -C "$source_root" --null --no-recursion -T - -cf - | tar -C "$tree" -xf -
else
  tar -C "$source_root" --exclude=./build --exclude=./dist -cf - . | tar -C "$tree" -xf -
fi
