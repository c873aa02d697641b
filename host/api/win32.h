// The few Windows types and calls a vessel module uses. On Windows these are
// the real ones from <windows.h>; elsewhere host/win32 provides them.
#pragma once

#if defined(_WIN32)
// Keep <windows.h> from defining min and max over std::min and std::max.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The 16-bit pointer words "near" and "far" are empty macros there; free
// them for ordinary names, keeping FAR and NEAR for the Windows headers.
#undef near
#undef far
#undef NEAR
#undef FAR
#define NEAR
#define FAR
#else

#include <cstdint>

typedef int BOOL;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint32_t COLORREF;
typedef long LONG;
typedef unsigned char BYTE;
typedef char CHAR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HDC__* HDC;
typedef void (*FARPROC)();

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define WINAPI
#define APIENTRY

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

#if defined(WIN32STUB_BUILD)
#define WIN32STUB_API __attribute__((visibility("default")))
#else
#define WIN32STUB_API
#endif

extern "C" {
// Finds a module already loaded into the process by its file name; never loads one.
WIN32STUB_API HMODULE GetModuleHandleA(LPCSTR moduleName);
WIN32STUB_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
WIN32STUB_API BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm);
WIN32STUB_API COLORREF SetTextColor(HDC dc, COLORREF color);
WIN32STUB_API BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
}

#endif
