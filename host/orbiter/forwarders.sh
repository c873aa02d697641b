#!/usr/bin/env bash
# Writes the .def file of the stand-in host's orbiter.exe for a module of the
# Microsoft ABI: each host name the module imports from orbiter.exe, under
# its own decorated name, forwarded to the stand-in host's function of the
# same signature in HOST.dll (GNU ABI, MinGW). A name with no such function
# is listed and the script fails.
#   host/orbiter/forwarders.sh ARCH MODULE.dll HOST.dll OUT.def
set -euo pipefail
arch="$1" module="$2" host="$3" out="$4"
readobj="${LLVM_READOBJ:-llvm-readobj}"
undname="${LLVM_UNDNAME:-llvm-undname}"
objdump="${MINGW_OBJDUMP:-$arch-w64-mingw32-objdump}"
filt="${CXXFILT:-c++filt}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/forwarders.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

# One signature for both manglings: the qualified name, its parameters and
# its qualifiers, without return type, calling convention, access, class
# keys, pointer sizes or blanks.
normalise() {
  sed -E -e 's/^(public|protected|private): //' -e 's/^(virtual|static) //' \
    -e 's/^.*(__cdecl|__thiscall|__stdcall|__fastcall) //' \
    -e 's/\b(class|struct|union|enum) //g' -e 's/ __ptr64//g' -e 's/\(void\)/()/' -e 's/[ \t]+//g'
}

"$readobj" --coff-imports "$module" |
  awk '/^ *Name: /{dll=$2} /^ *Symbol: /{ if (tolower(dll) == "orbiter.exe") print $2 }' |
  sort -u >"$scratch/msvc"
"$objdump" -p "$host" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^\s*\[ *[0-9]*\] //p' >"$scratch/gnu"

"$undname" <"$scratch/msvc" 2>/dev/null | awk 'BEGIN { RS = ""; FS = "\n" } { print $2 }' |
  normalise >"$scratch/msvc.sig"
"$filt" -n <"$scratch/gnu" | normalise >"$scratch/gnu.sig"
paste "$scratch/gnu.sig" "$scratch/gnu" | sort -t$'\t' -k1,1 -u >"$scratch/gnu.map"

host_name="$(basename "$host" .dll)"
missing=0
{
  echo "LIBRARY orbiter.exe"
  echo "EXPORTS"
  while IFS=$'\t' read -r name signature; do
    target="$(awk -F'\t' -v s="$signature" '$1 == s { print $2; exit }' "$scratch/gnu.map")"
    if [ -z "$target" ]; then
      echo "no function of the stand-in host for $name ($signature)" >&2
      missing=$((missing + 1))
      continue
    fi
    echo "  $name=$host_name.$target"
  done < <(paste "$scratch/msvc" "$scratch/msvc.sig")
} >"$out"
if [ "$missing" -ne 0 ]; then
  echo "FAILED: $missing host name(s) the stand-in host does not provide" >&2
  exit 1
fi
echo "orbiter.exe: $(grep -c '=' "$out") names forwarded to $(basename "$host")"
