// The base's one operator message. Every writer replaces it whole; the
// per-frame step shows it on the host's debug line while the base has the focus.
#pragma once

#include <cstddef>
#include <cstring>

#include "hostapi.h"

namespace qor {

#if defined(__GNUC__)
#define QOR_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOR_PRINTF_FORMAT(fmt, args)
#endif

class MessageLine {
 public:
  static constexpr int kSize = 1000;
  // What the host's debug line holds, terminator included.
  static constexpr size_t kHostDebugLineSize = 256;

  // A zero-terminated text, and its length.
  const char* Text() const { return text_; }
  int Length() const { return length_; }

  // Replaces the message by a fixed text (cut to what the line holds).
  void Set(const char* text);
  // Replaces the message by a printf-style text (cut to what the line holds).
  void Write(const char* format, ...) QOR_PRINTF_FORMAT(2, 3);
  // Copies the message, terminator included, into the host's debug line,
  // never past the end of what the host offers. Every frame while the base
  // has the focus: no search for the end, one copy.
  void Show() const {
    char* debugLine = oapiDebugString();
    if (debugLine == nullptr) return;
    constexpr size_t kLimit = (kHostDebugLineSize < kSize ? kHostDebugLineSize : kSize) - 1;
    const size_t kept = static_cast<size_t>(length_);
    const size_t length = kept < kLimit ? kept : kLimit;
    // Most messages are short: a copy of a fixed size, what follows the
    // terminator included, costs less than one of the message's own length.
    constexpr size_t kShort = 128;
    static_assert(kShort <= kLimit && kShort <= static_cast<size_t>(kSize), "both lines hold it");
    if (length < kShort) {
      std::memcpy(debugLine, text_, kShort);
    } else {
      std::memcpy(debugLine, text_, length);
    }
    debugLine[length] = '\0';
  }
  // Empties the host's debug line: the base that showed it lost the focus.
  static void ClearHostLine();

 private:
  void Keep(int printed);
  char text_[kSize] = {};
  int length_ = 0;  // of text_, kept by its writers: the frame copies it without a search
};

}  // namespace qor
