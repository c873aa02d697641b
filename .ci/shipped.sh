#!/usr/bin/env bash
# The corpus on the bytes we ship: the i686 QOR.dll of the real host's ABI
# (Microsoft C++, built by realhost/build.sh) loaded by the stand-in host and
# qorsim built for 32-bit Windows (MinGW-w64), through orbiter.exe, whose
# exports are the real host's decorated names. Under 32-bit Wine it runs the
# demo and every registered script, and the demo and each script must give
# the same transcript as the Linux build, but for the wall-clock time.
#   .ci/shipped.sh     build folders build-realhost/ (QOR_REALHOST_BUILD_DIR,
#                      reused when it holds the DLL) and build-shipped/
#                      (QOR_SHIPPED_BUILD_DIR); the Linux qorsim of build/
#                      (QOR_BUILD_DIR), built when missing
# Needs: g++-mingw-w64-i686, wine32:i386, clang, lld, llvm, mingw-w64-common,
# fonts-liberation, cmake, ninja-build. Without CI=true a missing tool skips
# the leg; under CI it fails it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
realhost="${QOR_REALHOST_BUILD_DIR:-$here/build-realhost}"
build="${QOR_SHIPPED_BUILD_DIR:-$here/build-shipped}"
linux="${QOR_BUILD_DIR:-$here/build}"

missing() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: the shipped-module leg needs $1" >&2
    exit 1
  fi
  echo "skipped: the shipped-module leg needs $1"
  exit 0
}
command -v i686-w64-mingw32-g++ >/dev/null || missing "i686-w64-mingw32-g++ (g++-mingw-w64-i686)"
wine=/usr/lib/wine/wine
[ -x "$wine" ] || wine="$(command -v wine || true)"
[ -n "$wine" ] || missing "32-bit Wine (wine32:i386)"
for tool in clang++ lld-link llvm-readobj llvm-undname cmake ninja; do
  command -v "$tool" >/dev/null || missing "$tool"
done

module="$realhost/i686/Modules/QOR.dll"
if [ ! -f "$module" ]; then
  echo "== the i686 QOR.dll of the real host's ABI into $realhost"
  QOR_REALHOST_ARCHS=i686 "$here/realhost/build.sh" "$realhost"
fi
if [ ! -x "$linux/qorsim" ]; then
  echo "== the Linux qorsim into $linux"
  cmake -S "$here" -B "$linux" -G Ninja >/dev/null
  cmake --build "$linux" -j "$(nproc)" --target qorsim
fi

echo "== the stand-in host and qorsim for 32-bit Windows, with that QOR.dll, into $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DQOR_MINGW_ARCH=i686 -DQOR_WINE="$wine" -DQOR_MSVC_MODULE="$module" >/dev/null
cmake --build "$build" -j "$(nproc)"
if ! cmp -s "$module" "$build/modules/QOR.dll"; then
  echo "FAILED: $build/modules/QOR.dll is not the shipped DLL" >&2
  exit 1
fi
if ! llvm-readobj --coff-imports "$build/modules/QOR.dll" | grep -q 'Name: orbiter.exe'; then
  echo "FAILED: the shipped QOR.dll does not import from orbiter.exe" >&2
  exit 1
fi

unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-shipped.XXXXXX")"
export WINEPREFIX="$scratch/prefix" TMPDIR="$scratch/tmp" WINEARCH=win32
mkdir -p "$WINEPREFIX" "$TMPDIR"
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver || true)"
cleanup() {
  if [ -n "$wineserver" ]; then "$wineserver" -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -n "$wineserver" ]; then "$wineserver" -p || true; fi
if ! "$wine" wineboot -i >"$scratch/boot.log" 2>&1; then
  cat "$scratch/boot.log" >&2
  echo "FAILED: wine could not make its prefix" >&2
  exit 1
fi

echo "== every registered script, by qorsim.exe under 32-bit Wine"
ctest --test-dir "$build" -L windows --output-on-failure -j "$(nproc)"

echo "== the same transcripts as on Linux"
# The wall-clock time of a run is the one thing a transcript may differ in.
clean() { tr -d '\r' | sed -E 's/ in [0-9.]+ s; exit status/ in (time) s; exit status/'; }
differ=0
compare() {
  local what="$1"
  shift
  (cd "$here" && "$linux/qorsim" "$@" 2>&1 | clean >"$scratch/linux.txt") || true
  (cd "$here" && "$wine" "$build/qorsim.exe" "$@" 2>&1 | clean >"$scratch/windows.txt") || true
  if ! diff -u "$scratch/linux.txt" "$scratch/windows.txt" >"$scratch/diff.txt"; then
    echo "DIFFERS: $what"
    head -40 "$scratch/diff.txt"
    differ=$((differ + 1))
  fi
}
compare "the demo"
runs=0
for script in "$here"/tests/scripts/*.qs "$here"/tests/windows/*.qs; do
  while IFS= read -r run; do
    # shellcheck disable=SC2086
    compare "${script#"$here"/}: qorsim run $run" run $run --script "${script#"$here"/}"
    runs=$((runs + 1))
  done < <(sed -n '/^[^#]/q; s/^# qorsim: run //p' "$script")
done
if [ "$differ" -ne 0 ]; then
  echo "FAILED: $differ of $((runs + 1)) transcripts differ from Linux" >&2
  exit 1
fi
echo "the demo and $runs script runs: the same transcripts as on Linux"
