#!/usr/bin/env bash
# One entry point for a newcomer: installs what the build needs (when run as
# root on Debian), builds, and runs the demo or the tests.
#   ./build.sh demo    build and run the demo in the stand-in host
#   ./build.sh test    build and run every test
#   ./build.sh build   build only
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QOR_BUILD_DIR:-$here/build}"
packages=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev clang-format)

need_install() {
  command -v cmake >/dev/null || return 0
  command -v ninja >/dev/null || return 0
  command -v g++ >/dev/null || return 0
  [ -f /usr/include/gtest/gtest.h ] || return 0
  return 1
}

setup() {
  if need_install; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
      apt-get update -qq
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}"
    else
      echo "missing build tools; install: ${packages[*]}" >&2
      exit 2
    fi
  fi
}

configure_and_build() {
  cmake -S "$here" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-demo}" in
  setup) setup ;;
  build) setup; configure_and_build ;;
  demo)
    setup; configure_and_build; shift || true
    if [ $# -eq 0 ]; then
      # The bundled demo: the base and its visitors, driven by a short script.
      set -- run "$here/examples/scenarios/visitors.scn" --script "$here/examples/scripts/demo.qs"
    fi
    exec "$build/qorsim" "$@" ;;
  test) setup; configure_and_build; ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ;;
  *) echo "usage: $0 demo|test|build|setup" >&2; exit 2 ;;
esac
