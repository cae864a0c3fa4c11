#!/usr/bin/env bash
# Fails, listing the files, when a C++ source differs from what the committed .clang-format
# gives. `scripts/check-format.sh --fix` formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "--fix" ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 -n 16 -P "$jobs" clang-format -i
  exit 0
fi
# clang-format exits non-zero on every file that differs; the list is what counts here.
bad=$(git ls-files -z '*.cpp' '*.h' |
      { xargs -0 -n 16 -P "$jobs" clang-format --dry-run --Werror 2>&1 || true; } |
      sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "These files are not formatted as .clang-format says (scripts/check-format.sh --fix):"
  printf '  %s\n' $bad
  exit 1
fi
