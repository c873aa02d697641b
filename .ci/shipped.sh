#!/usr/bin/env bash
# The corpus on the bytes we ship: the QOR.dll of the real host's ABI
# (Microsoft C++, built by realhost/build.sh), i686 and x86_64, each loaded by
# the stand-in host and qorsim built for Windows of its architecture
# (MinGW-w64), through orbiter.exe, whose exports are the real host's
# decorated names. Under Wine (32-bit, and wine64) each runs the demo and
# every registered script, and the demo and each script must give the same
# transcript as the Linux build, but for the wall-clock time; and the Linux
# tests that start qorsim as a process pass on qorsim.exe.
#   .ci/shipped.sh     build folders build-realhost/ (QOR_REALHOST_BUILD_DIR,
#                      reused when it holds the DLLs) and build-shipped/ARCH/
#                      (QOR_SHIPPED_BUILD_DIR); the Linux qorsim of build/
#                      (QOR_BUILD_DIR), built when missing;
#                      QOR_SHIPPED_ARCHS="i686" for one architecture
# Needs: g++-mingw-w64-i686, g++-mingw-w64-x86-64, wine32:i386, wine64,
# clang, lld, llvm, mingw-w64-common, fonts-liberation, cmake, ninja-build.
# Without CI=true a missing tool skips the leg; under CI it fails it.
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
realhost="${QOR_REALHOST_BUILD_DIR:-$here/build-realhost}"
builds="${QOR_SHIPPED_BUILD_DIR:-$here/build-shipped}"
linux="${QOR_BUILD_DIR:-$here/build}"
archs="${QOR_SHIPPED_ARCHS:-i686 x86_64}"

for tool in clang++ lld-link llvm-readobj llvm-undname cmake ninja; do
  command -v "$tool" >/dev/null || missing "the shipped-module leg needs $tool"
done
wine_of() {
  local name="$1"
  if [ -x "/usr/lib/wine/$name" ]; then echo "/usr/lib/wine/$name"; else command -v "$name" || true; fi
}
for arch in $archs; do
  command -v "$arch-w64-mingw32-g++" >/dev/null || missing "the shipped-module leg needs $arch-w64-mingw32-g++ (g++-mingw-w64-${arch//_/-})"
  case "$arch" in
    i686) [ -n "$(wine_of wine)" ] || missing "the shipped-module leg needs 32-bit Wine (wine32:i386)" ;;
    x86_64) [ -n "$(wine_of wine64)" ] || missing "the shipped-module leg needs wine64" ;;
  esac
done

# The Linux qorsim gives the transcripts to compare with; the Linux test
# programs that start qorsim as a process start the Windows one too.
echo "== the Linux qorsim and its process tests into $linux"
[ -f "$linux/CMakeCache.txt" ] || cmake -S "$here" -B "$linux" -G Ninja >/dev/null
cmake --build "$linux" -j "$(nproc)" --target qorsim test_runner test_demo

unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-shipped.XXXXXX")"
export TMPDIR="$scratch/tmp"
mkdir -p "$TMPDIR"
servers=()
cleanup() {
  local server
  for server in "${servers[@]}"; do "$server" -k >/dev/null 2>&1 || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# The wall-clock time of a run is the one thing a transcript may differ in.
clean() { tr -d '\r' | sed -E 's/ in [0-9.]+ s; exit status/ in (time) s; exit status/'; }

run_arch() {
  local arch="$1" build="$builds/$1" module="$realhost/$1/Modules/QOR.dll" wine
  if [ ! -f "$module" ]; then
    echo "== $arch: the QOR.dll of the real host's ABI into $realhost"
    QOR_REALHOST_ARCHS="$arch" "$here/realhost/build.sh" "$realhost"
  fi
  if [ "$arch" = i686 ]; then wine="$(wine_of wine)"; else wine="$(wine_of wine64)"; fi

  echo "== $arch: the stand-in host and qorsim for Windows, with that QOR.dll, into $build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DQOR_MINGW_ARCH="$arch" -DQOR_WINE="$wine" -DQOR_MSVC_MODULE="$module" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  if ! cmp -s "$module" "$build/modules/QOR.dll"; then
    echo "FAILED: $build/modules/QOR.dll is not the shipped DLL" >&2
    exit 1
  fi
  if ! llvm-readobj --coff-imports "$build/modules/QOR.dll" | grep -q 'Name: orbiter.exe'; then
    echo "FAILED: the shipped QOR.dll does not import from orbiter.exe" >&2
    exit 1
  fi

  # A prefix of its own, made before the tests start so that they do not
  # race to make it.
  export WINEPREFIX="$scratch/prefix-$arch"
  if [ "$arch" = i686 ]; then export WINEARCH=win32; else unset WINEARCH; fi
  mkdir -p "$WINEPREFIX"
  local server
  server="$(dirname "$wine")/wineserver"
  [ -x "$server" ] || server="$(command -v wineserver || true)"
  if [ -n "$server" ]; then
    servers+=("$server")
    "$server" -p || true
  fi
  if ! "$wine" wineboot -i >"$scratch/boot-$arch.log" 2>&1; then
    cat "$scratch/boot-$arch.log" >&2
    echo "FAILED: wine could not make its prefix" >&2
    exit 1
  fi
  # The prefix's own TEMP and TMP would win over those a test gives each run
  # (WINETEMP and WINETMP, which Wine passes on as TEMP and TMP).
  local key value
  for key in 'HKCU\Environment' 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment'; do
    for value in TEMP TMP; do "$wine" reg delete "$key" /v "$value" /f >/dev/null 2>&1 || true; done
  done

  echo "== $arch: every registered script, by qorsim.exe under Wine"
  ctest --test-dir "$build" -L windows --output-on-failure -j "$(nproc)"

  echo "== $arch: the same transcripts as on Linux"
  local differ=0 runs=0 script run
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
  for script in "$here"/tests/scripts/*.qs "$here"/tests/windows/*.qs; do
    while IFS= read -r run; do
      # shellcheck disable=SC2086
      compare "${script#"$here"/}: qorsim run $run" run $run --script "${script#"$here"/}"
      runs=$((runs + 1))
    done < <(sed -n '/^[^#]/q; s/^# qorsim: run //p' "$script")
  done
  if [ "$differ" -ne 0 ]; then
    echo "FAILED: $arch: $differ of $((runs + 1)) transcripts differ from Linux" >&2
    exit 1
  fi
  echo "$arch: the demo and $runs script runs, the same transcripts as on Linux"

  # Only these may skip, each saying why: live play and the README's tour of
  # it (play has no Windows build), and the POSIX signals test.
  echo "== $arch: the tests that start qorsim as a process, on qorsim.exe under Wine"
  local suite skipped
  for suite in "$linux/tests/runner/test_runner" "$linux/tests/demo/test_demo"; do
    QOR_QORSIM="$build/qorsim.exe" QOR_QORSIM_LAUNCHER="$wine" "$suite" >"$scratch/suite.log" 2>&1 || {
      cat "$scratch/suite.log" >&2
      echo "FAILED: $arch: ${suite##*/} on qorsim.exe" >&2
      exit 1
    }
    grep -E '^\[  PASSED  \] [0-9]+ tests?\.' "$scratch/suite.log" | sed "s|^|${suite##*/}: |"
    skipped="$(sed -n 's/^\[  SKIPPED \] \([A-Za-z_.]*\)$/\1/p' "$scratch/suite.log")"
    [ -z "$skipped" ] || echo "${suite##*/}: skipped" "${skipped//$'\n'/ }"
    if [ -n "$skipped" ] && grep -vqE '^(Play\..*|ReadmeTour\..*|Runner\.TerminationSignalsRemoveTheWorkingFolder)$' <<<"$skipped"; then
      echo "FAILED: $arch: ${suite##*/} skipped tests that must run on Windows" >&2
      exit 1
    fi
  done
}

for arch in $archs; do run_arch "$arch"; done
