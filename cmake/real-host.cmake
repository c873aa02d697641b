# The module for the real host: the host's own ABI (Microsoft C++) with
# clang and lld-link, over MinGW-w64's C headers and the runtime of
# realhost/runtime, no Microsoft library. 32-bit by default (the 2016 host),
# 64-bit with -DQOR_REAL_HOST_ARCH=x86_64:
#   cmake -S . -B build-realhost/i686 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/real-host.cmake
# Only the module and the runtime's tests build in such a tree (realhost/).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT QOR_REAL_HOST_ARCH)
  set(QOR_REAL_HOST_ARCH i686)
endif()
set(QOR_REAL_HOST_ARCH ${QOR_REAL_HOST_ARCH} CACHE STRING "i686 or x86_64")
if(QOR_REAL_HOST_ARCH STREQUAL "i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
else()
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
endif()
set(QOR_REAL_HOST ON CACHE BOOL "build the module for the real host" FORCE)

find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-14 REQUIRED)
set(CMAKE_CXX_COMPILER_TARGET ${QOR_REAL_HOST_ARCH}-pc-windows-msvc)
find_program(CMAKE_LINKER NAMES lld-link lld-link-14 REQUIRED)
# No C runtime of Microsoft's: nothing to link for the compiler's checks, no
# runtime-library flags, no default libraries.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_MSVC_RUNTIME_LIBRARY "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
