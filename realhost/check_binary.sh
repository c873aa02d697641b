#!/usr/bin/env bash
# Checks the built QOR.dll of one architecture as the real host will meet it:
#  - it exports exactly ovcInit, ovcExit and GetModuleVersion;
#  - it imports only from orbiter.exe and the system DLLs msvcrt, kernel32,
#    gdi32 and user32; for i686 every orbiter.exe import is an export of the
#    2016 host (by demangled signature, exports.2016.txt; x86_64's are held to
#    the SDK by x64_imports.sh), every system import one of the names
#    realhost/lib/*.def declares;
#  - atexit is its own: global destructors must run when the host unloads
#    the module, not at the end of the process;
# Lists every name that fails and exits 1; prints a summary otherwise.
#   realhost/check_binary.sh BUILD ARCH
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$1" arch="$2"
exports_2016="${QOR_HOST_EXPORTS:-$root/../shared/host-sdk/exports.2016.txt}"
readobj="${LLVM_READOBJ:-llvm-readobj}"
module="$build/$arch/Modules/QOR.dll"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/qor-check.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
tr -d ' \t\r' <"$exports_2016" | sort -u >"$scratch/known"
problems=0
problem() {
  echo "  $*" >&2
  problems=$((problems + 1))
}

# Named exports of a PE file, one a line.
named_exports() {
  "$readobj" --coff-exports "$1" | sed -n 's/^  Name: \(..*\)$/\1/p' | sort
}

# "DLL<tab>name" for every import of a PE file.
imports() {
  "$readobj" --coff-imports "$1" | awk '
    /^  Name: / { dll = tolower($2) }
    /^  Symbol: / { print dll "\t" $2 }'
}

echo "== $arch: QOR.dll exports"
named_exports "$module" >"$scratch/exports"
echo "exports: $(tr '\n' ' ' <"$scratch/exports")"
if [ "$(tr '\n' ' ' <"$scratch/exports")" != "GetModuleVersion ovcExit ovcInit " ]; then
  problem "QOR.dll must export exactly GetModuleVersion, ovcExit and ovcInit"
fi

echo "== $arch: QOR.dll imports"
imports "$module" >"$scratch/imports"
cut -f2 <"$scratch/imports" | grep -c . >/dev/null || problem "QOR.dll imports nothing: not a module of this build"
summary=""
for dll in $(cut -f1 <"$scratch/imports" | sort -u); do
  n="$(awk -F'\t' -v d="$dll" '$1 == d' "$scratch/imports" | grep -c .)"
  summary+="$n from $dll, "
  case "$dll" in
    orbiter.exe)
      awk -F'\t' '$1 == "orbiter.exe" { print $2 }' "$scratch/imports" |
        "$here/signatures.sh" "$arch" >"$scratch/host"
      # The 2016 host is 32-bit: a 64-bit host is built from the SDK, whose
      # names x64_imports.sh holds the x86_64 DLL to.
      if [ "$arch" = i686 ]; then
        while IFS=$'\t' read -r name signature; do
          grep -qxF -- "$signature" "$scratch/known" ||
            problem "import from orbiter.exe not exported by the 2016 host: $name ($signature)"
        done <"$scratch/host"
      fi
      ;;
    msvcrt.dll | kernel32.dll | gdi32.dll | user32.dll)
      def="$here/lib/${dll%.dll}.def"
      while read -r name; do
        if ! sed -n 's/^  \([^ ;]*\).*/\1/p' "$def" | sed 's/@[0-9]*$//' | grep -qxF -- "$name"; then
          problem "import from $dll that realhost/lib/${dll%.dll}.def does not declare: $name"
        fi
      done < <(awk -F'\t' -v d="$dll" '$1 == d { print $2 }' "$scratch/imports")
      ;;
    *)
      problem "import from a DLL the host's machine need not have: $dll"
      ;;
  esac
done
echo "imports: ${summary%, }"
if awk -F'\t' '$2 == "atexit" || $2 == "_onexit"' "$scratch/imports" | grep -q .; then
  problem "QOR.dll registers its destructors with the C library's atexit"
fi
# The two calls whose later SDK headers return a const handle.
if [ "$arch" = i686 ] && [ -s "$scratch/host" ]; then
  for call in 'VESSEL::GetHandle(void)' 'oapiLoadMeshGlobal(char const *)'; do
    line="$(grep -F -- "$(tr -d ' ' <<<"$call")" "$scratch/host" | head -n 1 || true)"
    if [ -n "$line" ]; then
      echo "as the 2016 host exports it: $(cut -f2 <<<"$line")"
    fi
  done
fi

if [ "$problems" -ne 0 ]; then
  echo "FAILED: $problems problem(s) with $module" >&2
  exit 1
fi
echo "QOR.dll ($arch): exports and imports as the real host needs them"
