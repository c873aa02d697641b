// The Windows calls the module makes, from <windows.h> (see hostapi.h here).
#pragma once

#include <windows.h>

// The 16-bit pointer words are empty macros there; the module uses the
// names near and far for its own things.
#undef near
#undef far

// The host's SDK uses the min and max that Microsoft's <windows.h> defines
// for C++ too; MinGW's defines them for C only.
#if !defined(NOMINMAX)
#ifndef max
#define max(a, b) (((a) > (b)) ? (a) : (b))
#endif
#ifndef min
#define min(a, b) (((a) < (b)) ? (a) : (b))
#endif
#endif
