#!/usr/bin/env bash
# The real-host leg: QOR.dll in the real host's own ABI (Microsoft C++, 32-bit
# for the 2016 host, 64-bit beside it), built with clang and lld-link on the
# runtime of realhost/, from the same sources as every other build:
#   1. builds both DLLs and the runtime's tests;
#   2. checks each DLL's exports and imports against the 2016 host's exports;
#   3. runs the runtime's tests under Wine (32-bit Wine for i686, wine64 for
#      x86_64); the module itself runs the whole corpus in the stand-in host,
#      in the next leg (.ci/shipped.sh);
#   4. compiles every module source against the host's SDK headers
#      (QOR_HOST_SDK=DIR for another SDK folder), and proves every size,
#      offset and callback slot that crosses between host and module the
#      same in host/api as in the SDK, for both architectures;
#   5. packs the release archive.
#   .ci/realhost.sh        build folder build-realhost/ (QOR_REALHOST_BUILD_DIR)
# Needs: clang, lld, llvm, mingw-w64-common (MinGW-w64's C headers), zip;
# for step 3 wine64 and, after dpkg --add-architecture i386, wine32:i386.
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QOR_REALHOST_BUILD_DIR:-$here/build-realhost}"

for tool in clang++ lld-link llvm-dlltool llvm-lib llvm-nm llvm-readobj llvm-undname; do
  if ! command -v "$tool" >/dev/null; then
    missing "the real-host leg needs $tool (Debian packages clang, lld, llvm)"
  fi
done
if [ ! -f /usr/share/mingw-w64/include/windows.h ] && [ -z "${QOR_MINGW_INCLUDE:-}" ]; then
  missing "the real-host leg needs MinGW-w64's C headers (Debian package mingw-w64-common)"
fi

# Every process of the leg works in a temporary folder of its own.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-realhost.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"

echo "== build: both DLLs and the runtime's tests into $build"
"$here/realhost/build.sh" "$build"

for arch in i686 x86_64; do
  "$here/realhost/check_binary.sh" "$build" "$arch"
done

"$here/realhost/wine_proof.sh" "$build" i686 x86_64

sdk="${QOR_HOST_SDK:-$here/../shared/host-sdk/include}"
if [ -f "$sdk/OrbiterAPI.h" ]; then
  "$here/realhost/sdk_check.sh" "$sdk"
  echo "== every layout that crosses between host and module, against the SDK"
  "$here/realhost/layout_check.sh" "$sdk"
  echo "== the x86_64 QOR.dll imports the SDK's own names"
  "$here/realhost/x64_imports.sh" "$build" "$sdk"
elif [ "${CI:-}" = true ]; then
  echo "FAILED: no host SDK at $sdk to compile and lay out against (QOR_HOST_SDK=DIR)" >&2
  exit 1
else
  echo "skipped: the compile and the layouts against the host's SDK: no SDK at $sdk (QOR_HOST_SDK=DIR)"
fi

echo "== release archive"
"$here/realhost/package.sh" "$build"
for arch in i686 x86_64; do
  echo "$arch QOR.dll: $(stat -c %s "$build/$arch/Modules/QOR.dll") bytes"
done
