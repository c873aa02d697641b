// Heap allocations of the process, told apart by who asked for them. This
// executable replaces malloc, calloc, realloc and every operator new; the
// modules the host loads are shared objects and reach those same functions
// through the process's symbol lookup, so their allocations pass here too.
// While armed, each allocation's call stack is kept; Disarm sorts them.
#pragma once

namespace heapprobe {

struct Tally {
  int total = 0;
  // The module QOR's own code called an allocation function.
  int module = 0;
  // The module called the C or C++ library (a file stream, a string
  // function), which allocated on its behalf.
  int moduleViaLibrary = 0;
  // Anyone else: the host, the other modules, the test.
  int other = 0;
  // Allocations beyond what the probe can keep; they make a tally unusable.
  int unsorted = 0;

  int ByModule() const { return module + moduleViaLibrary; }
};

void Arm();
Tally Disarm();

}  // namespace heapprobe
