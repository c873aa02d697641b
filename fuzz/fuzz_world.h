// What the fuzz targets share: a working folder of their own with the built
// modules and the bundled examples, every vessel class loaded before the
// fuzzing starts (so that its coverage counters count from the first input),
// a failure that the fuzzer takes for a crash, and a reader that takes an
// input apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "world.h"

namespace fuzz {

// Makes a fresh working folder under TMPDIR (removed at exit) with the
// modules QOR, UMmu and Visitor, makes it the host's working folder and loads
// the classes named. Stops the process when that fails.
void SetUpWorld(std::initializer_list<const char*> classes);

// Files of the working folder, named with '/'.
void WriteFile(const std::string& rel, const std::string& content);
void RemoveFile(const std::string& rel);
bool FileExists(const std::string& rel);
std::string Path(const std::string& rel);

// A vessel as a scenario block would make it; null when the host refuses.
OBJHANDLE Make(const std::string& name, const std::string& className,
               const std::vector<std::string>& lines);

// Reports what broke and aborts, which the fuzzer records as a crash.
[[noreturn]] void Fail(const char* check, const std::string& detail);

// Takes an input apart front to back; once it is used up every read gives 0
// or the empty text.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  double Double();  // eight raw bytes: any double, NaN and infinities included
  std::string Bytes(size_t n);
  std::string Rest() { return Bytes(size_ - (at_ < size_ ? at_ : size_)); }
  // One of the n entries of a table.
  template <class T, size_t N>
  const T& Pick(const T (&table)[N]) {
    return table[Byte() % N];
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                     \
  do {                                                    \
    if (!(condition)) ::fuzz::Fail(#condition, (detail)); \
  } while (false)
