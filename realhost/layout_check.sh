#!/usr/bin/env bash
# Proves that host/api lays out everything that crosses between host and
# module exactly as the host's SDK does, for the host's own ABI (Microsoft
# C++, i686 and x86_64): every size, alignment and field offset, and the slot
# of every VESSEL2 callback, from one table (layout_table.cpp) compiled once
# against each header set; and that the stand-in host's GNU build (MinGW-w64,
# when its compiler is there) lays the same data out as the module does.
# Lists every entry that differs and exits 1 if any does.
#   realhost/layout_check.sh [SDK_INCLUDE_DIR]     or QOR_HOST_SDK=DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
sdk="${1:-${QOR_HOST_SDK:-$root/../shared/host-sdk/include}}"
sources="$(cd "${QOR_SOURCE_TREE:-$root}" && pwd)"
if [ ! -f "$sdk/OrbiterAPI.h" ]; then
  echo "FAILED: $sdk holds no host SDK (OrbiterAPI.h)" >&2
  exit 1
fi
sdk="$(cd "$sdk" && pwd)"

# shellcheck source=realhost/toolchain.sh
source "$here/toolchain.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-layout.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# The table's entries from an assembly file: "name value", one a line.
entries() {
  awk '
    match($0, /^_?qor_(layout|slot)_[A-Za-z0-9_]+:/) { name = substr($0, RSTART, RLENGTH - 1); sub(/^_/, "", name); next }
    name != "" && $1 ~ /^\.(long|quad|zero|space)$/ {
      value = ($1 == ".zero" || $1 == ".space") ? 0 : $2
      print name, value; name = ""
    }' "$1" | sort
}

differ=0
compare() {
  local what="$1" a="$2" b="$3"
  if [ "$(wc -l <"$a")" -lt 60 ]; then
    echo "FAILED: $what: the table holds $(wc -l <"$a") entries" >&2
    exit 1
  fi
  if diff "$a" "$b" >"$scratch/diff"; then
    echo "ok      $what: $(wc -l <"$a") entries alike"
  else
    echo "DIFFERS $what:"
    sed 's/^/          /' "$scratch/diff"
    differ=$((differ + 1))
  fi
}

for arch in i686 x86_64; do
  arch_settings "$arch"
  sdk_settings "$sdk" "$scratch"
  clang++ "${cxxflags[@]}" -I"$sources/host/api" -S "$here/layout_table.cpp" -o "$scratch/api-$arch.s"
  clang++ "${sdk_flags[@]}" -S "$here/layout_table.cpp" -o "$scratch/sdk-$arch.s"
  entries "$scratch/api-$arch.s" >"$scratch/api-$arch"
  entries "$scratch/sdk-$arch.s" >"$scratch/sdk-$arch"
  compare "$arch host/api against the SDK ($target)" "$scratch/api-$arch" "$scratch/sdk-$arch"

  # The stand-in host (GNU ABI) reads the module's records: the same data
  # layout. Callback slots are called through the module's own table.
  gxx="$arch-w64-mingw32-g++"
  if command -v "$gxx" >/dev/null; then
    "$gxx" -std=c++17 -O2 "${warnings[@]}" -I"$sources/host/api" -S "$here/layout_table.cpp" \
      -o "$scratch/gnu-$arch.s"
    entries "$scratch/gnu-$arch.s" | grep -v '^qor_slot_' >"$scratch/gnu-$arch"
    grep -v '^qor_slot_' "$scratch/api-$arch" >"$scratch/api-data-$arch"
    compare "$arch the stand-in host's data ($gxx) against the module's" \
      "$scratch/api-data-$arch" "$scratch/gnu-$arch"
  else
    echo "note: no $gxx: the stand-in host's $arch layout is not compared"
  fi
done
[ "$differ" -eq 0 ] || {
  echo "FAILED: $differ layout(s) differ" >&2
  exit 1
}
echo "every layout alike"
