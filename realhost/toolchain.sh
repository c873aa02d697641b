# The compiler settings of the real-host build, shared by build.sh and
# sdk_check.sh (sourced; sets mingw_include, warnings, and arch_settings).

# MinGW-w64's C headers; clang's own come with the compiler.
mingw_include="${QOR_MINGW_INCLUDE:-}"
if [ -z "$mingw_include" ]; then
  for d in /usr/share/mingw-w64/include /usr/x86_64-w64-mingw32/include /usr/i686-w64-mingw32/include; do
    if [ -f "$d/windows.h" ]; then
      mingw_include="$d"
      break
    fi
  done
fi
[ -n "$mingw_include" ] || {
  echo "FAILED: no MinGW-w64 C headers (windows.h) found" >&2
  exit 1
}

# The module's own warning set, as the main build has it; the MinGW headers
# come in as system headers.
warnings=(-Wall -Wextra -Wpedantic -Werror -Wshadow -Wno-unused-parameter -Wno-missing-braces)

arch_settings() {
  case "$1" in
    i686)
      target=i686-pc-windows-msvc machine=x86 dlltool_machine=i386
      arch_flags=(-D_X86_=1)
      ;;
    x86_64)
      target=x86_64-pc-windows-msvc machine=x64 dlltool_machine=i386:x86-64
      arch_flags=(-D_AMD64_=1)
      ;;
    *)
      echo "unknown architecture $1" >&2
      exit 2
      ;;
  esac
  # No exceptions, no RTTI, no stack cookies, no guarded statics (the host
  # calls a module from one thread): nothing of a Microsoft CRT is needed.
  # MinGW's inline stdio and math wrappers would call into MinGW's own
  # library; the runtime's names are used instead.
  cxxflags=(--target="$target" -std=c++17 -O2 -fms-extensions -fno-exceptions -fno-rtti
    -fno-threadsafe-statics -fno-stack-protector -fgnuc-version=4.2.1 "${arch_flags[@]}"
    -D__USE_MINGW_ANSI_STDIO=0 -D__CRT__NO_INLINE -DNOMINMAX -DWIN32_LEAN_AND_MEAN
    -I"$here/include" -isystem "$mingw_include" "${warnings[@]}")
}

# sdk_settings SDK SCRATCH, after arch_settings: sdk_flags, the module's flags
# for compiling against the SDK folder SDK instead of host/api: its headers as
# system headers, reached through realhost/sdk, with the min and max of
# <windows.h> that its inline code uses. The SDK includes its Lua headers as
# "lua\lua.h", a Windows path to a folder it may spell Lua: a stand-in in
# SCRATCH leads clang there.
sdk_settings() {
  local sdk="$1" scratch="$2" flag lua
  lua="$(find "$sdk" -maxdepth 2 -iname lua.h -path '*[Ll]ua/*' | head -n 1)"
  if [ -n "$lua" ]; then
    mkdir -p "$scratch/lua"
    printf '#include "%s"\n' "$lua" >"$scratch/lua/lua.h"
  fi
  sdk_flags=()
  for flag in "${cxxflags[@]}"; do
    [ "$flag" = -DNOMINMAX ] || sdk_flags+=("$flag")
  done
  sdk_flags+=(-I"$here/sdk" -I"$scratch" -isystem "$sdk")
}
