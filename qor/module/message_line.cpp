#include "module/message_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "module/qor.h"

namespace {
// What the host's debug line holds, terminator included.
constexpr size_t kHostDebugLineSize = 256;
}  // namespace

char* MessageLine(QOR& base) { return base.messageLine; }

void SetMessage(QOR& base, const char* text) {
  std::snprintf(base.messageLine, sizeof(base.messageLine), "%s", text != nullptr ? text : "");
}

void WriteMessage(QOR& base, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(base.messageLine, sizeof(base.messageLine), format, args);
  va_end(args);
}

void ShowMessageLine(QOR& base) {
  char* debugLine = oapiDebugString();
  if (debugLine == nullptr) return;
  // The host's line is shorter than the message line. This runs every frame
  // while the base has the focus: find the end and copy in one go.
  const size_t limit =
      (kHostDebugLineSize < kMessageLineSize ? kHostDebugLineSize : kMessageLineSize) - 1;
  const void* end = std::memchr(base.messageLine, '\0', limit);
  const size_t length = end != nullptr
                            ? static_cast<size_t>(static_cast<const char*>(end) - base.messageLine)
                            : limit;
  std::memcpy(debugLine, base.messageLine, length);
  debugLine[length] = '\0';
}

void QOR::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {
  if (getfocus) return;
  char* debugLine = oapiDebugString();
  if (debugLine != nullptr) debugLine[0] = '\0';
}
