#!/usr/bin/env bash
# Builds QOR.dll for the real host, in the host's own ABI (Microsoft C++),
# with CMake (cmake/real-host.cmake, realhost/CMakeLists.txt) from the
# module's own source list, for each of i686 (the 2016 host) and x86_64,
# into BUILD/ARCH/:
#   Modules/QOR.dll    the module, which .ci/shipped.sh runs in the stand-in
#                      host built for Windows
#   tests/             the runtime's own test program and DLL
#   lib/               the import libraries, orbiter.exe's made from what the
#                      module needs
#   realhost/build.sh [BUILD]         default BUILD: build-realhost/ of the tree
#   QOR_REALHOST_ARCHS="i686"         only these architectures
#   QOR_HOST_EXPORTS=FILE             the 2016 host's export list (default: the
#                                     SDK folder beside the project; without
#                                     it the i686 imports are not checked)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build-realhost}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
archs="${QOR_REALHOST_ARCHS:-i686 x86_64}"
jobs="${QOR_JOBS:-$(nproc)}"
exports=()
[ -n "${QOR_HOST_EXPORTS:-}" ] && exports=(-DQOR_HOST_EXPORTS="$QOR_HOST_EXPORTS")

for arch in $archs; do
  echo "== $arch: configuring into $build/$arch"
  cmake -S "$root" -B "$build/$arch" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/real-host.cmake" \
    -DQOR_REAL_HOST_ARCH="$arch" "${exports[@]}" | grep -v '^-- \(Configuring\|Generating\|Build files\)' || true
  echo "== $arch: building"
  cmake --build "$build/$arch" -j "$jobs"
  echo "built $build/$arch/Modules/QOR.dll ($(stat -c %s "$build/$arch/Modules/QOR.dll") bytes)"
done
