// Every form of new and delete, on msvcrt's heap. Without exceptions a failed
// plain new cannot throw: it ends the process, as an unhandled bad_alloc would;
// so does a delete of a block new did not hand out.
#include <stdlib.h>

#include <new>

namespace std {
const nothrow_t nothrow{};
}  // namespace std

namespace {

// Each block carries a mark before it: a delete of anything new did not hand
// out (a pointer into an object, say, deleted through a base that is not at
// its start) ends the process at once instead of corrupting the heap.
constexpr std::size_t kHeader = 16;  // keeps the alignment malloc gave
constexpr unsigned kLive = 0x514f5248u;
constexpr unsigned kFreed = 0x46524545u;

void* Allocate(std::size_t size) {
  if (size > static_cast<std::size_t>(-1) - kHeader) return nullptr;
  unsigned char* raw = static_cast<unsigned char*>(malloc(size + kHeader));
  if (raw == nullptr) return nullptr;
  *reinterpret_cast<unsigned*>(raw) = kLive;
  return raw + kHeader;
}

void* AllocateOrAbort(std::size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) abort();
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
  unsigned* mark = reinterpret_cast<unsigned*>(raw);
  if (*mark != kLive) abort();
  *mark = kFreed;
  free(raw);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrAbort(size); }
void* operator new[](std::size_t size) { return AllocateOrAbort(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
