# Cross build for Windows with Debian's MinGW-w64: 64-bit by default
# (g++-mingw-w64-x86-64), 32-bit with -DQOR_MINGW_ARCH=i686 (g++-mingw-w64-i686):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The Windows programs run under Wine when one is found (wine64, or wine for
# 32-bit): CTest starts them through it.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT QOR_MINGW_ARCH)
  set(QOR_MINGW_ARCH x86_64)
endif()
set(QOR_MINGW_ARCH ${QOR_MINGW_ARCH} CACHE STRING "x86_64 or i686")
set(CMAKE_SYSTEM_PROCESSOR ${QOR_MINGW_ARCH})
if(QOR_MINGW_ARCH STREQUAL "i686")
  # Doubles in SSE2 registers, as the 64-bit builds and the module's own
  # build compute them, not in the x87's wider ones.
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
endif()

set(QOR_MINGW_PREFIX ${QOR_MINGW_ARCH}-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${QOR_MINGW_PREFIX}-gcc-win32 ${QOR_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QOR_MINGW_PREFIX}-g++-win32 ${QOR_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QOR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each binary carries its own C++ runtime, as a module handed to a host must:
# nothing beyond the system's own DLLs and the host has to be found beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

if(QOR_MINGW_ARCH STREQUAL "i686")
  find_program(QOR_WINE NAMES wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
else()
  find_program(QOR_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
endif()
if(QOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QOR_WINE})
endif()
