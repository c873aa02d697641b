#!/usr/bin/env bash
# Writes the .def file of the host's import library: every name the objects
# need that neither they, nor the runtime, nor a system DLL define is a host
# export. Each must be one of the 2016 host's exports (compared by demangled
# signature, see signatures.sh); any that is not, or that is no host name
# at all, is listed and the script fails.
#   realhost/host_imports.sh ARCH OUT.def EXPORTS.txt SYSTEM_LIBS -- OBJECTS...
# SYSTEM_LIBS is a blank-separated list of import libraries.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
arch="$1" out="$2" exports="$3" system_libs="$4"
shift 4
[ "$1" = "--" ] && shift
nm="${LLVM_NM:-llvm-nm}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/host-imports.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

"$nm" --undefined-only --format=just-symbols "$@" | sort -u >"$scratch/undefined"
"$nm" --defined-only --format=just-symbols "$@" | sort -u >"$scratch/defined"
# shellcheck disable=SC2086
"$nm" --defined-only --format=just-symbols $system_libs 2>/dev/null | sort -u >"$scratch/system"
comm -23 "$scratch/undefined" "$scratch/defined" | comm -23 - "$scratch/system" \
  >"$scratch/needed"

# A host name is a C++ name, imported (__imp_) or called through a vtable.
sed 's/^__imp_//' "$scratch/needed" | sort -u >"$scratch/names"
grep -v '^?' "$scratch/names" >"$scratch/strays" || true
grep '^?' "$scratch/names" >"$scratch/host" || true

"$here/signatures.sh" "$arch" <"$scratch/host" >"$scratch/signatures"
missing=0
# EXPORTS.txt "-": a host of no export list (x86_64, whose hosts are built
# from the SDK: x64_imports.sh holds its names to the SDK's instead).
if [ "$exports" != - ]; then
  tr -d ' \t\r' <"$exports" | sort -u >"$scratch/known"
  while IFS=$'\t' read -r name signature; do
    if ! grep -qxF -- "$signature" "$scratch/known"; then
      echo "not exported by the 2016 host: $name ($signature)" >&2
      missing=$((missing + 1))
    fi
  done <"$scratch/signatures"
fi
while read -r name; do
  echo "defined nowhere (no runtime, system or host name): $name" >&2
  missing=$((missing + 1))
done <"$scratch/strays"
if [ "$missing" -ne 0 ]; then
  echo "FAILED: $missing name(s) the host's import library cannot provide" >&2
  exit 1
fi

{
  echo "LIBRARY orbiter.exe"
  echo "EXPORTS"
  while IFS=$'\t' read -r name signature; do
    # Tables and other data have no call thunk.
    case "$signature" in
      *"("*) echo "  $name" ;;
      *) echo "  $name DATA" ;;
    esac
  done <"$scratch/signatures"
} >"$out"
if [ "$exports" != - ]; then
  echo "host imports: $(grep -c '^  ' "$out") names, all exported by the 2016 host"
else
  echo "host imports: $(grep -c '^  ' "$out") names"
fi
