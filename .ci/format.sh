#!/usr/bin/env bash
# CI leg: every tracked C++ source and header is as clang-format (with the
# .clang-format at the top) writes it. Lists the files that differ and fails;
# `clang-format -i FILE` mends one.
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  missing "the format check needs clang-format (package clang-format)"
fi

count="$(git ls-files -- '*.cpp' '*.h' | wc -l)"
# A file deleted in the working tree but still in the index is not looked at.
differ="$(git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -r -P "$(nproc)" -I{} sh -c \
    '[ ! -f "$1" ] || clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || printf "%s\n" "$1"' \
    sh {} |
  sort)"

if [ -n "$differ" ]; then
  echo "$(wc -l <<<"$differ") of $count files are not as $(clang-format --version) writes them:"
  sed 's/^/  /' <<<"$differ"
  exit 1
fi
echo "all $count files are as $(clang-format --version) writes them"
