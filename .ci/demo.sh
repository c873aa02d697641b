#!/usr/bin/env bash
# CI leg: the demo, live play and the picture as a newcomer meets them. The
# README's first command must tell the whole demo with exit status 0; then
# the CTest label demo runs, whose play tests drive qorsim play under tmux
# and whose picture test looks at the drawing through rsvg-convert.
# Debian packages: libncurses-dev tmux librsvg2-bin libpng-dev.
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
cd "$(dirname "$0")/.."
for tool in tmux rsvg-convert; do
  if ! command -v "$tool" >/dev/null; then
    missing "$tool is missing (apt-get install tmux librsvg2-bin libpng-dev libncurses-dev)"
  fi
done
build="${QOR_BUILD_DIR:-$PWD/build}"
export QOR_BUILD_DIR="$build"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
./build.sh demo >"$out"
last="$(tail -n 1 "$out")"
case "$last" in
  "demo done:"*"exit status 0") echo "demo: $last" ;;
  *) echo "the demo did not end as it should: $last" >&2; exit 1 ;;
esac
# Play must be built here: it refuses a non-terminal, rather than being absent.
if "$build/qorsim" play </dev/null 2>&1 >/dev/null | grep -q "not built"; then
  echo "qorsim was built without play: is libncurses-dev installed?" >&2
  exit 1
fi
ctest --test-dir "$build" -L demo --output-on-failure -j "$(nproc)"
