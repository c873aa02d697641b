#!/usr/bin/env bash
# One entry point for a newcomer: installs what the build needs (when run as
# root on Debian), builds, and runs the demo or the tests.
#   ./build.sh demo    build and run the demo in the stand-in host
#                      (./build.sh demo play: live play in the terminal)
#   ./build.sh test    build and run every test
#   ./build.sh test-quick  build and run every test but the soak (ctest -LE soak)
#   ./build.sh build   build only
#   ./build.sh bench   build and run the benchmarks (BENCHMARKS.md)
#   ./build.sh callgrind  build and count instructions per frame (BENCHMARKS.md)
#                      (both on the host that counts nothing, in build-yardstick)
#   ./build.sh release    build QOR.dll for the real host (32- and 64-bit) and
#                      pack build-realhost/QOR-VERSION-realhost.zip
# How many jobs the build and ctest run at once: ./build.sh -j N COMMAND, or
# QOR_JOBS=N ./build.sh COMMAND (-j wins); every core (nproc) when unset.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QOR_BUILD_DIR:-$here/build}"
# The figures are measured on a host that counts no calls (QOR_HOST_COUNTS=OFF).
yardstick="${QOR_YARDSTICK_BUILD_DIR:-$here/build-yardstick}"
usage="usage: $0 [-j N] demo|test|test-quick|build|setup|bench|callgrind|release"

# The jobs come before the command: what follows demo and bench is theirs.
jobs="${QOR_JOBS:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    -j | --jobs)
      [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
      jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    *) break ;;
  esac
done
jobs="${jobs:-$(nproc)}"
case "$jobs" in
  "" | *[!0-9]* | 0*)
    echo "$0: the jobs must be a whole number from 1, not '$jobs'" >&2
    echo "$usage" >&2
    exit 2 ;;
esac
# realhost/build.sh reads it too.
export QOR_JOBS="$jobs"
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev clang-format
  libncurses-dev valgrind tmux librsvg2-bin libpng-dev)

# With "demo": only what the demo and play need (no GoogleTest).
need_install() {
  command -v cmake >/dev/null || return 0
  command -v ninja >/dev/null || return 0
  command -v g++ >/dev/null || return 0
  [ "${1:-}" = demo ] && return 1
  [ -f /usr/include/gtest/gtest.h ] || return 0
  # What the picture and live-play tests need, so that none is skipped.
  command -v rsvg-convert >/dev/null || return 0
  command -v tmux >/dev/null || return 0
  [ -f /usr/include/png.h ] || return 0
  [ -f /usr/include/ncurses.h ] || return 0
  return 1
}

setup() {
  if need_install "${1:-}"; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
      apt-get update -qq
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}"
    else
      echo "missing build tools; install: ${packages[*]}" >&2
      exit 2
    fi
  fi
}

# With a target name, builds only that target and what it needs.
configure_and_build() {
  cmake -S "$here" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" -j "$jobs" ${1:+--target "$1"}
}

# The measuring build: only the benchmarks and what they run.
configure_and_build_yardstick() {
  cmake -S "$here" -B "$yardstick" -G Ninja -DQOR_HOST_COUNTS=OFF >/dev/null
  cmake --build "$yardstick" -j "$jobs" --target "$@"
}

case "${1:-demo}" in
  setup) setup ;;
  build) setup; configure_and_build ;;
  demo)
    # qorsim and the modules it runs are enough for the demo: no tests.
    setup demo; configure_and_build qorsim; shift || true
    # With no arguments qorsim tells its bundled demo; any arguments go to it.
    exec "$build/qorsim" "$@" ;;
  test)
    setup; configure_and_build
    echo "the soak takes about 30 s; ./build.sh test-quick (or ctest -LE soak) runs everything else"
    ctest --test-dir "$build" --output-on-failure -j "$jobs" ;;
  test-quick)
    setup; configure_and_build
    ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE soak ;;
  bench)
    # The per-frame budget in time (Google Benchmark); any arguments go to
    # qor_bench. See BENCHMARKS.md.
    setup; shift || true
    configure_and_build_yardstick all_modules
    if ! grep -q '^build qor_bench:' "$yardstick/build.ninja"; then
      echo "no benchmarks: Google Benchmark (libbenchmark-dev) was not found" >&2
      exit 2
    fi
    cmake --build "$yardstick" -j "$jobs" --target qor_bench
    exec "$yardstick/qor_bench" "$@" ;;
  callgrind)
    # The per-frame budget in instructions (valgrind); see BENCHMARKS.md.
    setup; shift || true
    configure_and_build_yardstick all_modules
    if grep -q '^build qor_frames:' "$yardstick/build.ninja"; then
      cmake --build "$yardstick" -j "$jobs" --target qor_frames
    fi
    exec "$here/bench/callgrind.sh" "$yardstick" "$@" ;;
  release)
    # Needs only the repository: the import check against the 2016 host's
    # export list runs when the list is there (QOR_HOST_EXPORTS, or the SDK
    # folder beside the project) and says so when it is not.
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null && ! command -v lld-link >/dev/null; then
      apt-get update -qq
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang lld llvm mingw-w64-common zip
    fi
    release_build="${QOR_REALHOST_BUILD_DIR:-$here/build-realhost}"
    "$here/realhost/build.sh" "$release_build"
    exec "$here/realhost/package.sh" "$release_build" ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
