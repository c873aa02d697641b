#!/usr/bin/env bash
# Lays out the release as the host's folders and packs it into
# BUILD/QOR-realhost.zip (or .tar.gz where zip is missing):
#   Modules/QOR.dll  Config/Vessels/QOR.cfg  INSTALL.txt  x64/Modules/QOR.dll
# Checks what went in: the entries, and that each DLL is of its architecture.
#   realhost/package.sh BUILD
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "$1" && pwd)"
stage="$build/release"
rm -rf "$stage"
mkdir -p "$stage/Modules" "$stage/Config/Vessels" "$stage/x64/Modules"
cp "$build/i686/Modules/QOR.dll" "$stage/Modules/"
cp "$build/x86_64/Modules/QOR.dll" "$stage/x64/Modules/"
cp "$here/release/QOR.cfg" "$stage/Config/Vessels/"
cp "$here/release/INSTALL.txt" "$stage/"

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

expected="Config/Vessels/QOR.cfg INSTALL.txt Modules/QOR.dll x64/Modules/QOR.dll "
if command -v zip >/dev/null; then
  archive="$build/QOR-realhost.zip"
  rm -f "$archive"
  (cd "$stage" && zip -q -X -r "$archive" Modules Config x64 INSTALL.txt)
  listed="$(zip -sf "$archive" | sed -n 's/^  \(.*[^/]\)$/\1/p' | sort | tr '\n' ' ')"
else
  archive="$build/QOR-realhost.tar.gz"
  tar -C "$stage" -czf "$archive" Modules Config x64 INSTALL.txt
  listed="$(tar -tzf "$archive" | grep -v '/$' | sort | tr '\n' ' ')"
fi
if [ "$listed" != "$expected" ]; then
  echo "FAILED: the archive holds: $listed" >&2
  exit 1
fi
echo "release: $archive ($(stat -c %s "$archive") bytes): $listed"
