#!/usr/bin/env bash
# Builds QOR.dll for the real host, in the host's own ABI (Microsoft C++),
# from the module's sources, with clang, lld-link, MinGW-w64's C headers and
# the runtime of realhost/runtime; no Microsoft library is used. For each of
# i686 (the 2016 host) and x86_64 it makes, under BUILD/ARCH/:
#   lib/*.lib          import libraries of msvcrt, kernel32, gdi32 and orbiter.exe
#   Modules/QOR.dll    the module, which .ci/shipped.sh runs in the stand-in
#                      host built for Windows
#   tests/             the runtime's own test program and DLL
#   realhost/build.sh [BUILD]         default BUILD: build-realhost/ of the tree
#   QOR_REALHOST_ARCHS="i686"         only these architectures
#   QOR_SOURCE_TREE=DIR               take qor/ and host/api/ from DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${1:-$root/build-realhost}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
archs="${QOR_REALHOST_ARCHS:-i686 x86_64}"
sources="$(cd "${QOR_SOURCE_TREE:-$root}" && pwd)"
exports_2016="${QOR_HOST_EXPORTS:-$root/../shared/host-sdk/exports.2016.txt}"
jobs="${QOR_JOBS:-$(nproc)}"

# shellcheck source=realhost/toolchain.sh
source "$here/toolchain.sh"

# compile OUT.obj SRC [FLAGS...]
compile() {
  local obj="$1" src="$2"
  shift 2
  mkdir -p "$(dirname "$obj")"
  if ! clang++ "${cxxflags[@]}" "$@" -c "$src" -o "$obj" 2>"$obj.log"; then
    echo "FAILED to compile $src" >&2
    cat "$obj.log" >&2
    return 1
  fi
  [ -s "$obj.log" ] && cat "$obj.log" >&2
  return 0
}

# Runs the queued compile commands, $jobs at a time; fails if any failed.
queue=()
run_queue() {
  local failed=0 running=0 cmd
  for cmd in "${queue[@]}"; do
    eval "$cmd" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  queue=()
  return "$failed"
}

enqueue() {
  local quoted
  printf -v quoted '%q ' "$@"
  queue+=("$quoted")
}

# import_lib DEF OUT.lib: i686's __stdcall names keep their @N in the object
# and lose it in the DLL (-k); x86_64 has no decoration at all.
import_lib() {
  local def="$1" out="$2"
  if [ "$machine" = x64 ]; then
    sed -E 's/^(  [A-Za-z_][A-Za-z0-9_]*)@[0-9]+/\1/' "$def" >"$out.def"
  else
    cp "$def" "$out.def"
  fi
  llvm-dlltool -m "$dlltool_machine" -d "$out.def" -l "$out" -k
}

link_dll() {
  local out="$1"
  shift
  lld-link /nologo /dll /machine:"$machine" /nodefaultlib /entry:_DllMainCRTStartup \
    /subsystem:windows /safeseh:no /opt:ref /opt:icf /out:"$out" "$@"
}

link_exe() {
  local out="$1"
  shift
  lld-link /nologo /machine:"$machine" /nodefaultlib /entry:mainCRTStartup \
    /subsystem:console /safeseh:no /opt:ref /out:"$out" "$@"
}

build_arch() {
  local arch="$1"
  arch_settings "$arch"
  local out="$build/$arch"
  local obj="$out/obj" lib="$out/lib"
  mkdir -p "$obj" "$lib" "$out/Modules" "$out/tests"
  echo "== $arch: compiling ($target)"

  local runtime_sources=(chkstk crt_tables heap snprintf)
  local src
  for src in "${runtime_sources[@]}" dll_entry exe_entry; do
    enqueue compile "$obj/runtime/$src.obj" "$here/runtime/$src.cpp"
  done
  local module_objs=()
  while IFS= read -r src; do
    local rel="${src#"$sources"/qor/}"
    local o="$obj/qor/${rel%.cpp}.obj"
    module_objs+=("$o")
    enqueue compile "$o" "$src" -I"$sources/qor" -I"$sources/host/api"
  done < <(find "$sources/qor" -name '*.cpp' | sort)
  for src in "$here"/tests/*.cpp; do
    enqueue compile "$obj/tests/$(basename "$src" .cpp).obj" "$src" -I"$here/runtime"
  done
  run_queue

  local runtime_objs=()
  for src in "${runtime_sources[@]}"; do runtime_objs+=("$obj/runtime/$src.obj"); done
  rm -f "$lib/realhost_rt.lib"
  llvm-lib /nologo /out:"$lib/realhost_rt.lib" "${runtime_objs[@]}"

  local def
  for def in "$here"/lib/*.def; do
    import_lib "$def" "$lib/$(basename "$def" .def).lib"
  done
  local system_libs=("$lib/msvcrt.lib" "$lib/kernel32.lib" "$lib/gdi32.lib")

  echo "== $arch: the host's import library from what the module needs"
  # The 2016 host is 32-bit; a 64-bit host's names are the SDK's (x64_imports.sh).
  local exports=-
  if [ "$arch" = i686 ] && [ -f "$exports_2016" ]; then
    exports="$exports_2016"
  elif [ "$arch" = i686 ]; then
    echo "note: no export list of the 2016 host at $exports_2016 (QOR_HOST_EXPORTS=FILE):" \
      "the i686 imports are NOT checked against the host's exports"
  fi
  "$here/host_imports.sh" "$arch" "$lib/orbiter.def" "$exports" "${system_libs[*]}" -- \
    "${module_objs[@]}" "${runtime_objs[@]}" "$obj/runtime/dll_entry.obj"
  llvm-dlltool -m "$dlltool_machine" -d "$lib/orbiter.def" -l "$lib/orbiter.lib"

  echo "== $arch: linking"
  link_dll "$out/Modules/QOR.dll" "$obj/runtime/dll_entry.obj" "${module_objs[@]}" \
    "$lib/realhost_rt.lib" "${system_libs[@]}" "$lib/orbiter.lib"
  link_dll "$out/tests/runtime_probe.dll" "$obj/runtime/dll_entry.obj" \
    "$obj/tests/runtime_probe_dll.obj" "$lib/realhost_rt.lib" "${system_libs[@]}"
  link_exe "$out/tests/runtime_test.exe" "$obj/runtime/exe_entry.obj" \
    "$obj/tests/runtime_test.obj" "$lib/realhost_rt.lib" "${system_libs[@]}"
  local f
  for f in "$out/Modules/QOR.dll"; do
    echo "built $f ($(stat -c %s "$f") bytes)"
  done
}

for arch in $archs; do build_arch "$arch"; done
