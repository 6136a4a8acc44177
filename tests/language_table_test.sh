#!/usr/bin/env bash
# docs/languages.md is what scripts/language-table.sh makes from the language files today: a text
# mended in res/lang/ or the desktop entry without the table made again fails here.
#   language_table_test.sh <source dir>
set -u
source="$1"
if diff -u "$source/docs/languages.md" <(bash "$source/scripts/language-table.sh" -); then
  echo "ok:   docs/languages.md holds every language's texts as the files give them"
else
  echo "FAIL: docs/languages.md differs from the language files; run scripts/language-table.sh"
  exit 1
fi
