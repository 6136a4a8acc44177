#!/usr/bin/env bash
# Every C++ file reads as the root's .clang-format says: a file that clang-format would change
# fails here, named with its first differing line, so formatting stays a habit and not a pass.
#   format_test.sh <source dir>
set -eu
source="$1"
cd "$source"
[ -f .clang-format ] || { echo "FAIL: no .clang-format in $source"; exit 1; }
files=()
while IFS= read -r -d '' file; do
  files+=("$file")
done < <(find . \( -path ./build -o -path ./dist -o -path ./.git \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
echo "clang-format $(clang-format --version | sed 's/.*version //'), ${#files[@]} files"
if [ "${#files[@]}" -eq 0 ]; then
  echo "FAIL: no C++ file found under $source"
  exit 1
fi
if clang-format --dry-run -Werror --style=file "${files[@]}"; then
  echo "ok:   every file is formatted"
else
  echo "FAIL: the files above are not formatted; run: clang-format -i <file>"
  exit 1
fi
