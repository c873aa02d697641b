#!/usr/bin/env bash
# Compiles every source of the module against a host SDK folder instead of
# host/api/, for the host's ABI (clang, i686 Microsoft C++): the SDK's
# headers as system headers, the module's code with the build's warnings as
# errors. Nothing is linked. Names every file that fails with its first
# errors, and exits 1 if any did. Then lists the host calls whose names, as
# the SDK declares them, the 2016 host does not export (the SDK is of a later
# release); that list is information, not a failure.
#   realhost/sdk_check.sh [SDK_INCLUDE_DIR]     or QOR_HOST_SDK=DIR
# Default: the host's published SDK in shared/host-sdk/include beside the tree.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
sdk="${1:-${QOR_HOST_SDK:-$root/../shared/host-sdk/include}}"
arch="${QOR_SDK_ARCH:-i686}"
sources="$(cd "${QOR_SOURCE_TREE:-$root}" && pwd)"
if [ ! -f "$sdk/OrbiterAPI.h" ] || [ ! -f "$sdk/VesselAPI.h" ]; then
  echo "FAILED: $sdk holds no host SDK (OrbiterAPI.h, VesselAPI.h)" >&2
  exit 1
fi
sdk="$(cd "$sdk" && pwd)"

# shellcheck source=realhost/toolchain.sh
source "$here/toolchain.sh"
arch_settings "$arch"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-sdk.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
sdk_settings "$sdk" "$scratch"

echo "== the module's sources against $sdk ($target)"
total=0
failed=0
while IFS= read -r src; do
  total=$((total + 1))
  rel="${src#"$sources"/}"
  obj="$scratch/obj/$(tr / _ <<<"${rel%.cpp}").obj"
  mkdir -p "$scratch/obj"
  if clang++ "${sdk_flags[@]}" -I"$sources/qor" \
    -c "$src" -o "$obj" 2>"$scratch/errors"; then
    echo "ok      $rel"
  else
    failed=$((failed + 1))
    echo "FAILED  $rel: $(grep -c 'error:' "$scratch/errors") error(s)"
    grep -m 5 'error:' "$scratch/errors" | sed 's/^/          /'
  fi
done < <(find "$sources/qor" -name '*.cpp' | sort)
echo "$((total - failed)) of $total sources compile against the SDK"
[ "$failed" -eq 0 ] || exit 1

exports_2016="${QOR_HOST_EXPORTS:-$root/../shared/host-sdk/exports.2016.txt}"
if [ -f "$exports_2016" ]; then
  tr -d ' \t\r' <"$exports_2016" | sort -u >"$scratch/known"
  llvm-nm --undefined-only --format=just-symbols "$scratch"/obj/*.obj | sed -n 's/^__imp_\(?.*\)/\1/p' |
    sort -u | "$here/signatures.sh" "$arch" >"$scratch/host"
  differ=0
  while IFS=$'\t' read -r name signature; do
    if ! grep -qxF -- "$signature" "$scratch/known"; then
      echo "as the SDK declares it, not exported by the 2016 host: $name ($signature)"
      differ=$((differ + 1))
    fi
  done <"$scratch/host"
  echo "$(($(grep -c . <"$scratch/host") - differ)) of $(grep -c . <"$scratch/host") host calls as the SDK declares them are 2016 exports"
fi
