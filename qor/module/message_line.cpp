#include "module/message_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "module/qor.h"

namespace {
// What the host's debug line holds, terminator included.
constexpr size_t kHostDebugLineSize = 256;
}  // namespace

void SetMessage(QOR& base, const char* text) {
  std::snprintf(base.message.text_, sizeof base.message.text_, "%s", text != nullptr ? text : "");
}

void WriteMessage(QOR& base, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(base.message.text_, sizeof base.message.text_, format, args);
  va_end(args);
}

void ShowMessageLine(QOR& base) {
  char* debugLine = oapiDebugString();
  if (debugLine == nullptr) return;
  // The host's line is shorter than the message line. This runs every frame
  // while the base has the focus: find the end and copy in one go.
  const size_t limit =
      (kHostDebugLineSize < kMessageLineSize ? kHostDebugLineSize : kMessageLineSize) - 1;
  const char* text = base.message.Text();
  const void* end = std::memchr(text, '\0', limit);
  const size_t length =
      end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
  std::memcpy(debugLine, text, length);
  debugLine[length] = '\0';
}

void QOR::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {
  if (getfocus) return;
  char* debugLine = oapiDebugString();
  if (debugLine != nullptr) debugLine[0] = '\0';
}
