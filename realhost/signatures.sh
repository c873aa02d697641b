#!/usr/bin/env bash
# Reads Microsoft-mangled names, one a line, and prints each as
#   NAME <tab> SIGNATURE
# where SIGNATURE is its demangled form with every blank removed, so that it
# compares with a line of the host's export list however that was spaced.
# For x86_64 a member function's __cdecl is written as i686's __thiscall, so
# that the 64-bit names compare with the 32-bit host's list too.
#   realhost/signatures.sh i686|x86_64 < names
set -euo pipefail
arch="$1"
undname="${LLVM_UNDNAME:-llvm-undname}"

names="$(cat)"
[ -n "$names" ] || exit 0
# llvm-undname prints each name, its demangled form and a blank line.
"$undname" <<<"$names" 2>/dev/null | awk -v arch="$arch" '
  BEGIN { RS = ""; FS = "\n" }
  {
    sig = $2
    if (NF < 2 || sig == "" || sig ~ /^error:/) sig = "?"
    if (arch == "x86_64" && sig ~ /^(public|protected|private): / && sig !~ /: static /)
      sub(/__cdecl/, "__thiscall", sig)
    gsub(/[ \t]+/, "", sig)
    print $1 "\t" sig
  }'
