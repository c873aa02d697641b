#!/usr/bin/env bash
# Lays out the release as the host's folders and packs it into
# BUILD/QOR-VERSION-realhost.zip (or .tar.gz where zip is missing), VERSION
# the project's (CMakeLists.txt):
#   Modules/QOR.dll                 the 32-bit module, for the 2016 host
#   Config/Vessels/QOR.cfg          the vessel class
#   Scenarios/QOR/QOR base.scn      a base with two crew and a ship on pad 1
#   INSTALL.txt  KEYS.txt           what goes where, and the base's keys
#   x64/...                         the same tree for a 64-bit host
# Text files get Windows line endings. Checks what went in: the entries, the
# line endings, and that each DLL is of its architecture.
#   realhost/package.sh BUILD
set -euo pipefail
export LC_ALL=C
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"
stage="$build/release"
version="$(sed -n 's/^project(qor VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")"
[ -n "$version" ] || {
  echo "FAILED: no project version in CMakeLists.txt" >&2
  exit 1
}
rm -rf "$stage"
# One host tree: a module, its class file and the ready scenario.
lay_out() {
  local root="$1" dll="$2"
  mkdir -p "$root/Modules" "$root/Config/Vessels" "$root/Scenarios/QOR"
  cp "$dll" "$root/Modules/QOR.dll"
  sed 's/$/\r/' "$here/release/QOR.cfg" >"$root/Config/Vessels/QOR.cfg"
  sed 's/$/\r/' "$here/release/Scenarios/QOR/QOR base.scn" >"$root/Scenarios/QOR/QOR base.scn"
}
lay_out "$stage" "$build/i686/Modules/QOR.dll"
lay_out "$stage/x64" "$build/x86_64/Modules/QOR.dll"
for text in INSTALL.txt KEYS.txt; do
  sed "s/VERSION/$version/; s/\$/\r/" "$here/release/$text" >"$stage/$text"
done
# Every text file in Windows' own line endings, and nothing else.
while IFS= read -r -d '' f; do
  if grep -q $'[^\r]$' "$f" || grep -q $'^$' "$f"; then
    echo "FAILED: ${f#"$stage"/} has a line without a carriage return" >&2
    exit 1
  fi
done < <(find "$stage" -type f \( -name '*.txt' -o -name '*.cfg' -o -name '*.scn' \) -print0)

# Each DLL must be of the machine its folder says.
machine() { llvm-readobj --file-headers "$1" | sed -n 's/^  Machine: \([A-Z0-9_]*\).*/\1/p'; }
[ "$(machine "$stage/Modules/QOR.dll")" = IMAGE_FILE_MACHINE_I386 ] || {
  echo "FAILED: Modules/QOR.dll is not a 32-bit x86 DLL" >&2
  exit 1
}
[ "$(machine "$stage/x64/Modules/QOR.dll")" = IMAGE_FILE_MACHINE_AMD64 ] || {
  echo "FAILED: x64/Modules/QOR.dll is not a 64-bit x86 DLL" >&2
  exit 1
}

expected="Config/Vessels/QOR.cfg INSTALL.txt KEYS.txt Modules/QOR.dll Scenarios/QOR/QOR base.scn"
expected+=" x64/Config/Vessels/QOR.cfg x64/Modules/QOR.dll x64/Scenarios/QOR/QOR base.scn "
name="QOR-$version-realhost"
if command -v zip >/dev/null; then
  archive="$build/$name.zip"
  rm -f "$archive"
  (cd "$stage" && zip -q -X -r "$archive" Modules Config Scenarios x64 INSTALL.txt KEYS.txt)
  listed="$(zip -sf "$archive" | sed -n 's/^  \(.*[^/]\)$/\1/p' | sort | tr '\n' ' ')"
else
  archive="$build/$name.tar.gz"
  tar -C "$stage" -czf "$archive" Modules Config Scenarios x64 INSTALL.txt KEYS.txt
  listed="$(tar -tzf "$archive" | grep -v '/$' | sort | tr '\n' ' ')"
fi
if [ "$listed" != "$expected" ]; then
  echo "FAILED: the archive holds: $listed" >&2
  exit 1
fi
echo "release: $archive ($(stat -c %s "$archive") bytes): $listed"
