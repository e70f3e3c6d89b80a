#!/usr/bin/env bash
# Formats every C and C++ source of the repository with clang-format, following the
# .clang-format of its folder (the installer's folders indent by two, the rest by four).
#   scripts/format.sh           formats the files in place
#   scripts/format.sh --check   changes nothing; lists the files that are not formatted and fails;
#                               then checks the order of the include blocks (scripts/check_includes.py)
# One version of clang-format for everybody: another version formats some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=clang-format-14
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# Written by a tool (diagram/werkzeug) and kept as the tool writes it.
generated='^diagram/saettigungstabellen_daten\.cpp$'
mapfile -t files < <(git ls-files -- '*.c' '*.h' '*.cpp' '*.hpp' | grep -Ev "$generated")

case "${1:-}" in
  "")
    printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$(nproc)" "$clang_format" -i
    ;;
  --check)
    unformatted=$(printf '%s\0' "${files[@]}" |
      xargs -0 -n 1 -P "$(nproc)" sh -c '"$0" --dry-run -Werror "$1" 2>/dev/null || echo "$1"' "$clang_format" |
      sort)
    status=0
    if [ -n "$unformatted" ]; then
      echo "Not formatted (scripts/format.sh formats them):" >&2
      echo "$unformatted" >&2
      status=1
    else
      echo "All ${#files[@]} C and C++ sources are formatted."
    fi
    # clang-format sorts within a block but never moves an include between blocks: that is
    # left to the author, and this check names the file and line where a block is wrong.
    python3 scripts/check_includes.py "${files[@]}" || status=1
    exit $status
    ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac
