#!/usr/bin/env bash
# No 64-bit host of 2016 exists: 64-bit hosts are built from the published
# SDK, so the x86_64 QOR.dll must import exactly the names its headers
# declare. Compiles every module source for x86_64 against the SDK and
# compares the host names the objects import with those of the objects built
# against host/api (in BUILD/x86_64 of realhost/build.sh). Lists every
# name found on one side only and exits 1 if there is any.
#   realhost/x64_imports.sh BUILD [SDK_INCLUDE_DIR]     or QOR_HOST_SDK=DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$(cd "$1" && pwd)"
sdk="${2:-${QOR_HOST_SDK:-$root/../shared/host-sdk/include}}"
sources="$(cd "${QOR_SOURCE_TREE:-$root}" && pwd)"
[ -f "$sdk/OrbiterAPI.h" ] || {
  echo "FAILED: $sdk holds no host SDK (OrbiterAPI.h)" >&2
  exit 1
}
sdk="$(cd "$sdk" && pwd)"
api_objs="$build/x86_64/realhost/CMakeFiles/QOR_objects.dir"
[ -d "$api_objs" ] || {
  echo "FAILED: no x86_64 objects in $api_objs (run realhost/build.sh first)" >&2
  exit 1
}

# shellcheck source=realhost/toolchain.sh
source "$here/toolchain.sh"
arch_settings x86_64
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-x64-imports.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
sdk_settings "$sdk" "$scratch"

pids=()
while IFS= read -r src; do
  rel="${src#"$sources"/qor/}"
  obj="$scratch/obj/$(tr / _ <<<"${rel%.cpp}").obj"
  mkdir -p "$scratch/obj"
  clang++ "${sdk_flags[@]}" -I"$sources/qor" \
    -c "$src" -o "$obj" &
  pids+=($!)
done < <(find "$sources/qor" -name '*.cpp' | sort)
for pid in "${pids[@]}"; do wait "$pid"; done

host_names() { llvm-nm --undefined-only --format=just-symbols "$@" | sed -n 's/^__imp_\(?.*\)/\1/p' | sort -u; }
host_names "$scratch"/obj/*.obj >"$scratch/sdk"
host_names $(find "$api_objs" -name '*.obj') >"$scratch/api"
if diff "$scratch/api" "$scratch/sdk" >"$scratch/diff"; then
  echo "x86_64: the $(wc -l <"$scratch/api") host names QOR.dll imports are the SDK's own"
  exit 0
fi
echo "FAILED: the x86_64 QOR.dll imports names its SDK does not declare (<) or misses its own (>):" >&2
while read -r mark name; do
  case "$mark" in
    "<" | ">") printf '  %s %s\n      %s\n' "$mark" "$name" "$(llvm-undname "$name" 2>/dev/null | sed -n 2p)" >&2 ;;
  esac
done <"$scratch/diff"
exit 1
