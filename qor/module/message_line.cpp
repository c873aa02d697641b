#include "module/message_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "hostapi.h"

namespace qor {

namespace {

// What the host's debug line holds, terminator included.
constexpr size_t kHostDebugLineSize = 256;

}  // namespace

// What a print into the line left there: the whole text, or what was cut to
// fit, or nothing when the print failed (it leaves the line terminated).
void MessageLine::Keep(int printed) {
  if (printed < 0) {
    length_ = static_cast<int>(std::strlen(text_));
  } else {
    length_ = printed < kSize ? printed : kSize - 1;
  }
}

void MessageLine::Set(const char* text) {
  Keep(std::snprintf(text_, sizeof text_, "%s", text != nullptr ? text : ""));
}

void MessageLine::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int printed = std::vsnprintf(text_, sizeof text_, format, args);
  va_end(args);
  Keep(printed);
}

void MessageLine::Show() const {
  char* debugLine = oapiDebugString();
  if (debugLine == nullptr) return;
  // The host's line is shorter than the message line. This runs every frame
  // while the base has the focus: no search for the end, one copy.
  const size_t limit = (kHostDebugLineSize < kSize ? kHostDebugLineSize : kSize) - 1;
  const size_t kept = static_cast<size_t>(length_);
  const size_t length = kept < limit ? kept : limit;
  std::memcpy(debugLine, text_, length);
  debugLine[length] = '\0';
}

void MessageLine::ClearHostLine() {
  char* debugLine = oapiDebugString();
  if (debugLine != nullptr) debugLine[0] = '\0';
}

}  // namespace qor
