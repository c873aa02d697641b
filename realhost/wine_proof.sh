#!/usr/bin/env bash
# Runs the proofs of the real-host build under Wine, headless, in a Wine
# prefix of its own under TMPDIR that is removed at the end:
#   tests/runtime_test.exe  the runtime: snprintf, new/delete, __chkstk, a
#                           DLL's start-up and shut-down order
# (the module itself runs in the stand-in host: .ci/shipped.sh). It prints one line per check and "N passed, M failed"; the script fails
# unless every program ran to that line with 0 failed and exit status 0.
#   realhost/wine_proof.sh BUILD [ARCH...]      ARCH: i686 (wine32), x86_64 (wine64)
# An architecture whose Wine loader is missing is reported as skipped.
set -euo pipefail
build="$(cd "$1" && pwd)"
shift
archs=("$@")
[ "${#archs[@]}" -gt 0 ] || archs=(i686 x86_64)

wine32="${QOR_WINE32:-}"
[ -n "$wine32" ] || { [ -x /usr/lib/wine/wine ] && wine32=/usr/lib/wine/wine; } || true
wine64="${QOR_WINE64:-}"
[ -n "$wine64" ] || wine64="$(command -v wine64 || true)"
[ -n "$wine64" ] || { [ -x /usr/lib/wine/wine64 ] && wine64=/usr/lib/wine/wine64; } || true

unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-realhost-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix" TMPDIR="$scratch/tmp"
mkdir -p "$WINEPREFIX" "$TMPDIR"
# A 64-bit prefix runs both kinds of program; without wine64 a 32-bit one.
if [ -n "$wine64" ]; then
  boot="$wine64"
  wineserver="$(dirname "$wine64")/wineserver"
else
  boot="$wine32"
  export WINEARCH=win32
  wineserver="$(dirname "${wine32:-/usr/lib/wine/wine}")/wineserver"
fi
cleanup() {
  if [ -x "$wineserver" ]; then "$wineserver" -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ -z "$boot" ]; then
  echo "skipped: no Wine loader (Debian packages wine64, wine32:i386)"
  exit 0
fi
echo "== Wine prefix $WINEPREFIX"
if ! "$boot" wineboot -i >"$scratch/boot.log" 2>&1; then
  cat "$scratch/boot.log" >&2
  echo "FAILED: wine could not make its prefix" >&2
  exit 1
fi

failures=0
# run_program LOADER FOLDER PROGRAM LABEL
run_program() {
  local loader="$1" folder="$2" program="$3" label="$4" status=0
  echo "== $label"
  (cd "$folder" && "$loader" "$program") >"$folder.out" 2>"$folder.err" </dev/null || status=$?
  cat "$folder.out"
  local last
  last="$(tr -d '\r' <"$folder.out" | tail -n 1)"
  if [ "$status" -ne 0 ] || ! [[ "$last" =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; then
    cat "$folder.err" >&2
    echo "FAILED: $label (exit status $status, last line \"$last\")" >&2
    failures=$((failures + 1))
  fi
}

for arch in "${archs[@]}"; do
  case "$arch" in
    i686) loader="$wine32" ;;
    x86_64) loader="$wine64" ;;
    *)
      echo "unknown architecture $arch" >&2
      exit 2
      ;;
  esac
  if [ -z "$loader" ]; then
    echo "skipped: $arch under Wine: no loader (Debian package $([ "$arch" = i686 ] && echo wine32:i386 || echo wine64))"
    continue
  fi
  out="$build/$arch"

  tests="$scratch/$arch-runtime"
  mkdir -p "$tests"
  cp "$out/tests/runtime_test.exe" "$out/tests/runtime_probe.dll" "$tests/"
  run_program "$loader" "$tests" runtime_test.exe "$arch: the runtime's checks (runtime_test.exe)"
done

if [ "$failures" -ne 0 ]; then
  echo "FAILED: $failures program(s) under Wine" >&2
  exit 1
fi
