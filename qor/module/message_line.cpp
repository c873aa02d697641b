#include "module/message_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "hostapi.h"

namespace qor {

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

void MessageLine::ClearHostLine() {
  char* debugLine = oapiDebugString();
  if (debugLine != nullptr) debugLine[0] = '\0';
}

}  // namespace qor
