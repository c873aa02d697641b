/*
 * Records the call stack of each heap allocation made between Arm and Disarm, then sorts the
 * allocations by the binary that asked for them. The replaced C and C++ allocation functions call
 * Note, which only stores raw return addresses in static records. Turning addresses into owners
 * waits for Disarm, which walks each stack outwards from the probe. The memory itself comes from
 * the C library's own entry points, so an operator new does not pass through the malloc defined
 * here and is counted once.
 */
#include "heap_probe.h"

#include <dlfcn.h>
#include <unwind.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace heapprobe {
namespace {

constexpr int kMaxRecords = 8192;
constexpr int kMaxFrames = 40;

struct Record {
  int frames;
  void* pc[kMaxFrames];
};

// Static storage: the probe itself must never allocate.
Record g_records[kMaxRecords];
int g_count = 0;
bool g_armed = false;
bool g_inside = false;

// Called once per stack frame, innermost first; any result but _URC_NO_REASON ends the walk, so
// callers beyond kMaxFrames are dropped.
_Unwind_Reason_Code Collect(struct _Unwind_Context* context, void* arg) {
  Record* r = static_cast<Record*>(arg);
  if (r->frames >= kMaxFrames) return _URC_END_OF_STACK;
  r->pc[r->frames++] = reinterpret_cast<void*>(_Unwind_GetIP(context));
  return _URC_NO_REASON;
}

void Note() {
  if (!g_armed || g_inside) return;
  // If the unwinder allocates, the nested Note returns at once instead of recursing into the same
  // record.
  g_inside = true;
  if (g_count < kMaxRecords) {
    Record& r = g_records[g_count];
    r.frames = 0;
    _Unwind_Backtrace(Collect, &r);
  }
  // Counts on when the records are full: 8200 allocations leave 8192 stacks and 8 unsorted.
  ++g_count;
  g_inside = false;
}

// The unwinder sets itself up on first use; that happens here, unarmed.
struct Primer {
  Primer() {
    // A record on the stack, so priming leaves g_records and g_count untouched.
    Record r;
    r.frames = 0;
    _Unwind_Backtrace(Collect, &r);
  }
} g_primer;

enum class Owner { Probe, Library, Module, Other };

bool EndsWith(const char* s, const char* tail) {
  const size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// Matched as substrings, so a version suffix as in "/libc.so.6" still fits.
const char* const kLibraries[] = {"/libc.so",  "/libstdc++.so",  "/libgcc_s.so", "/libm.so",
                                  "/ld-linux", "/libpthread.so", "/libdl.so"};

Owner OwnerOf(void* pc) {
  // The load base of the binary holding Note; all code linked into that binary counts as Probe.
  static const void* const probeBase = [] {
    Dl_info self;
    return dladdr(reinterpret_cast<void*>(&Note), &self) != 0 ? self.dli_fbase : nullptr;
  }();
  Dl_info info;
  // The return address may be one past the call: look at the call itself.
  if (dladdr(static_cast<char*>(pc) - 1, &info) == 0 || info.dli_fname == nullptr)
    return Owner::Other;
  if (info.dli_fbase == probeBase) return Owner::Probe;
  for (const char* lib : kLibraries) {
    if (std::strstr(info.dli_fname, lib) != nullptr) return Owner::Library;
  }
  return EndsWith(info.dli_fname, "/QOR.dll") ? Owner::Module : Owner::Other;
}

}  // namespace

void Arm() {
  // Resetting the count is enough, since Note clears the frame count of each record it reuses.
  g_count = 0;
  g_armed = true;
}

Tally Disarm() {
  // Disarmed before sorting, so that nothing the lookups allocate can change g_count during the
  // loop.
  g_armed = false;
  Tally t;
  t.total = g_count;
  for (int i = 0; i < g_count; ++i) {
    if (i >= kMaxRecords) {
      ++t.unsorted;
      continue;
    }
    const Record& r = g_records[i];
    // Past the probe's own frames: the first caller decides, unless it is
    // the C or C++ library, which allocates on someone's behalf.
    int k = 0;
    while (k < r.frames && OwnerOf(r.pc[k]) == Owner::Probe) ++k;
    bool viaLibrary = false;
    while (k < r.frames && OwnerOf(r.pc[k]) == Owner::Library) {
      viaLibrary = true;
      ++k;
    }
    // Probe, Library, Module gives moduleViaLibrary; Probe, Module gives module; a stack that runs
    // out first counts as other.
    if (k < r.frames && OwnerOf(r.pc[k]) == Owner::Module) {
      ++(viaLibrary ? t.moduleViaLibrary : t.module);
    } else {
      ++t.other;
    }
  }
  return t;
}

}  // namespace heapprobe

// ---------------------------------------------------------------- the C allocator

extern "C" {

void* malloc(size_t size) {
  heapprobe::Note();
  return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
  heapprobe::Note();
  return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size) {
  // A resize counts as one allocation, even when the block shrinks.
  heapprobe::Note();
  return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

}  // extern "C"

// ---------------------------------------------------------------- the C++ allocator

namespace {

void* Allocate(size_t size) {
  heapprobe::Note();
  // malloc(0) may return null, which the throwing operators would take for exhausted memory.
  return __libc_malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(size_t size, std::align_val_t align) {
  heapprobe::Note();
  const size_t a = static_cast<size_t>(align);
  // Rounds the size up to a multiple of the alignment: 40 bytes at 32 become 71 / 32 * 32 = 64.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

void* operator new(size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(size_t size, std::align_val_t align) {
  void* p = AllocateAligned(size, align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size, std::align_val_t align) {
  void* p = AllocateAligned(size, align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}

void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
// Blocks from aligned_alloc go back through the ordinary free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(p);
}
