#include "module/message_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "module/qor.h"

namespace {

// What the host's debug line holds, terminator included.
constexpr size_t kHostDebugLineSize = 256;

// What a print into the line left there: the whole text, or what was cut to
// fit, or nothing when the print failed (it leaves the line terminated).
int KeptLength(const MessageLine& line, int printed) {
  if (printed < 0) return static_cast<int>(std::strlen(line.Text()));
  return printed < kMessageLineSize ? printed : kMessageLineSize - 1;
}
}  // namespace

void SetMessage(QOR& base, const char* text) {
  const int printed = std::snprintf(base.message.text_, sizeof base.message.text_, "%s",
                                    text != nullptr ? text : "");
  base.message.length_ = KeptLength(base.message, printed);
}

void WriteMessage(QOR& base, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int printed = std::vsnprintf(base.message.text_, sizeof base.message.text_, format, args);
  va_end(args);
  base.message.length_ = KeptLength(base.message, printed);
}

void ShowMessageLine(QOR& base) {
  char* debugLine = oapiDebugString();
  if (debugLine == nullptr) return;
  // The host's line is shorter than the message line. This runs every frame
  // while the base has the focus: find the end and copy in one go.
  const size_t limit =
      (kHostDebugLineSize < kMessageLineSize ? kHostDebugLineSize : kMessageLineSize) - 1;
  const size_t kept = static_cast<size_t>(base.message.Length());
  const size_t length = kept < limit ? kept : limit;
  std::memcpy(debugLine, base.message.Text(), length);
  debugLine[length] = '\0';
}

void QOR::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {
  if (getfocus) return;
  char* debugLine = oapiDebugString();
  if (debugLine != nullptr) debugLine[0] = '\0';
}
