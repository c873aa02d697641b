#!/usr/bin/env bash
# The Windows leg: cross-builds the module (QOR.dll), the stand-in host
# (qorhost.dll and its import library), the add-on stand-ins and qorsim.exe
# with MinGW-w64, checks what QOR.dll exports, and runs the chosen end-to-end
# scripts with the Windows qorsim under Wine: headless, in a Wine prefix of
# its own that is removed at the end.
#   .ci/windows.sh            build folder build-windows/ (QOR_WINDOWS_BUILD_DIR)
# Needs: g++-mingw-w64-x86-64, wine64, fonts-liberation, cmake, ninja-build.
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QOR_WINDOWS_BUILD_DIR:-$here/build-windows}"
mingw=x86_64-w64-mingw32

if ! command -v "$mingw-g++" >/dev/null; then
  missing "the Windows leg needs $mingw-g++ (Debian package g++-mingw-w64-x86-64)"
fi
wine="$(command -v wine64 || true)"
# Debian's wine64 keeps its loader out of PATH.
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
if [ -z "$wine" ]; then
  missing "the Windows leg needs wine64 (Debian package wine64)"
fi
objdump="$(command -v "$mingw-objdump" || true)"
if [ -z "$objdump" ]; then
  missing "the Windows leg needs $mingw-objdump (Debian package binutils-mingw-w64-x86-64)"
fi

# GDI under Wine draws with the system's fonts (fontconfig): without any,
# the HUD has no real font to measure.
if command -v fc-list >/dev/null && [ -z "$(fc-list : family | head -n 1)" ]; then
  echo "FAILED: no fonts for Wine's GDI; install fonts-liberation" >&2
  exit 1
fi

# The module's sources are compiled against the host's published SDK too,
# when its folder lies beside the project (QOR_HOST_SDK overrides).
sdk="${QOR_HOST_SDK:-$here/../shared/host-sdk/include}"
sdk_option=()
if [ -f "$sdk/Orbitersdk.h" ]; then
  sdk_option=(-DQOR_HOST_SDK="$(cd "$sdk" && pwd)")
else
  echo "note: no SDK folder at $sdk: the module is not compiled against the host's SDK here"
fi

# <windows.h> renames every function of the Windows API that has an ANSI and
# a wide form (FormatMessage becomes FormatMessageA): one of ours under such
# a name is renamed too, silently, wherever the header comes first. None of
# our names may be one; Windows calls name their A form themselves.
echo "== no name of ours is a Windows A/W macro"
headers_dir="$("$mingw-g++" -print-sysroot 2>/dev/null)/include"
[ -d "$headers_dir" ] || headers_dir=/usr/share/mingw-w64/include
macros="$(grep -ho '#define \([A-Za-z0-9_]*\) __MINGW_NAME_AW(\1)' "$headers_dir"/*.h | awk '{print $2}' | sort -u)"
if [ -z "$macros" ]; then
  echo "FAILED: found no A/W macros in $headers_dir" >&2
  exit 1
fi
ours="$(cd "$here" && grep -rhoE '\b[A-Za-z_][A-Za-z0-9_]*\b' qor host/api host/sim host/win32 host/peers runner \
  --include='*.cpp' --include='*.h' | sort -u)"
clashes="$(comm -12 <(echo "$macros") <(echo "$ours"))"
if [ -n "$clashes" ]; then
  echo "FAILED: these names of ours are Windows macros: $(echo $clashes)" >&2
  (cd "$here" && grep -rnwE "$(echo $clashes | tr ' ' '|')" qor host runner --include='*.cpp' --include='*.h') >&2
  exit 1
fi
echo "none of $(echo "$macros" | wc -l) A/W macros is a name of ours"

echo "== Windows build: MinGW-w64 into $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
  -DQOR_WINE="$wine" "${sdk_option[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

echo "== QOR.dll exports exactly the three entry points"
module="$build/modules/QOR.dll"
headers="$("$objdump" -p "$module")"
exports="$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
echo "exports: $exports"
if [ "$exports" != "GetModuleVersion ovcExit ovcInit " ]; then
  echo "FAILED: QOR.dll must export exactly GetModuleVersion, ovcExit and ovcInit" >&2
  exit 1
fi
# The module takes the host calls from the host's DLL, as from a real host.
if ! grep -q 'DLL Name: qorhost.dll' <<<"$headers"; then
  echo "FAILED: QOR.dll does not import from qorhost.dll" >&2
  exit 1
fi

# Wine without a display, in a prefix of its own; its server's socket folder
# (under TMPDIR) goes with it.
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix" TMPDIR="$scratch/tmp"
mkdir -p "$WINEPREFIX" "$TMPDIR"
wineserver="$(dirname "$wine")/wineserver"
cleanup() {
  if [ -x "$wineserver" ]; then "$wineserver" -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
echo "== Wine prefix $WINEPREFIX"
# One server for every test, kept until the end; the prefix is made once
# before the tests start, so that parallel tests do not race to make it.
if [ -x "$wineserver" ]; then "$wineserver" -p || true; fi
if ! "$wine" wineboot -i >"$scratch/boot.log" 2>&1; then
  cat "$scratch/boot.log" >&2
  echo "FAILED: wine could not make its prefix" >&2
  exit 1
fi

echo "== The chosen scripts, run by qorsim.exe under Wine"
ctest --test-dir "$build" -L windows --output-on-failure -j "$(nproc)"
