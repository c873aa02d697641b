// The initialiser and terminator tables. The linker sorts the sections of
// one group by the name after '$', so the A and Z markers here enclose what
// every object put between them; it may pad between contributions with
// zeros, hence the null checks.
#include "crt_tables.h"

#include <stdlib.h>

typedef void(__cdecl* CrtFunction)(void);
typedef int(__cdecl* CrtCheckedFunction)(void);

#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
#pragma section(".CRT$XPA", long, read)
#pragma section(".CRT$XPZ", long, read)
#pragma section(".CRT$XTA", long, read)
#pragma section(".CRT$XTZ", long, read)

namespace {

__declspec(allocate(".CRT$XIA")) const CrtCheckedFunction cInitFirst[1] = {nullptr};
__declspec(allocate(".CRT$XIZ")) const CrtCheckedFunction cInitEnd[1] = {nullptr};
__declspec(allocate(".CRT$XCA")) const CrtFunction cxxInitFirst[1] = {nullptr};
__declspec(allocate(".CRT$XCZ")) const CrtFunction cxxInitEnd[1] = {nullptr};
__declspec(allocate(".CRT$XPA")) const CrtFunction preTermFirst[1] = {nullptr};
__declspec(allocate(".CRT$XPZ")) const CrtFunction preTermEnd[1] = {nullptr};
__declspec(allocate(".CRT$XTA")) const CrtFunction termFirst[1] = {nullptr};
__declspec(allocate(".CRT$XTZ")) const CrtFunction termEnd[1] = {nullptr};

// The table runs from one marker to the other across objects; the compiler
// must not reason about it from the one-element arrays it sees here.
template <typename T>
T* Opaque(T* p) {
  __asm__ volatile("" : "+r"(p));
  return p;
}

void RunTable(const CrtFunction* first, const CrtFunction* end) {
  for (const CrtFunction* p = Opaque(first); p < Opaque(end); ++p) {
    if (*p != nullptr) (*p)();
  }
}

CrtFunction* exitList = nullptr;
size_t exitCount = 0;
size_t exitCapacity = 0;

}  // namespace

// Global destructors are registered here; they belong to this binary and run
// when it is unloaded, not at the end of the process.
extern "C" int __cdecl atexit(CrtFunction function) {
  if (function == nullptr) return -1;
  if (exitCount == exitCapacity) {
    const size_t capacity = exitCapacity == 0 ? 32 : exitCapacity * 2;
    void* grown = realloc(exitList, capacity * sizeof(CrtFunction));
    if (grown == nullptr) return -1;
    exitList = static_cast<CrtFunction*>(grown);
    exitCapacity = capacity;
  }
  exitList[exitCount++] = function;
  return 0;
}

// The compiler's marker that floating point is used; the value is the
// traditional one.
extern "C" int _fltused = 0x9875;

namespace realhost {

bool RunInitializers() {
  for (const CrtCheckedFunction* p = Opaque(cInitFirst); p < Opaque(cInitEnd); ++p) {
    if (*p != nullptr && (*p)() != 0) return false;
  }
  RunTable(cxxInitFirst, cxxInitEnd);
  return true;
}

void RunTerminators() {
  // A destructor may register more; take them from the end until none is left.
  while (exitCount > 0) {
    CrtFunction function = exitList[--exitCount];
    function();
  }
  free(exitList);
  exitList = nullptr;
  exitCapacity = 0;
  RunTable(preTermFirst, preTermEnd);
  RunTable(termFirst, termEnd);
}

}  // namespace realhost
