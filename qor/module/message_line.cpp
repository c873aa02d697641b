#include "module/message_line.h"

#include <cstdarg>
#include <cstdio>

#include "module/qor.h"

char* MessageLine(QOR& base) { return base.messageLine; }

void SetMessage(QOR& base, const char* text) {
  std::snprintf(base.messageLine, sizeof(base.messageLine), "%s", text != nullptr ? text : "");
}

void FormatMessage(QOR& base, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(base.messageLine, sizeof(base.messageLine), format, args);
  va_end(args);
}

void ShowMessageLine(QOR& base) {
  char* debugLine = oapiDebugString();
  if (debugLine == nullptr) return;
  // The host's line is shorter than the message line.
  int i = 0;
  for (; i < OAPI_DEBUGSTRING_SIZE - 1 && i < kMessageLineSize - 1 && base.messageLine[i] != '\0';
       ++i) {
    debugLine[i] = base.messageLine[i];
  }
  debugLine[i] = '\0';
}

void QOR::clbkFocusChanged(bool getfocus, OBJHANDLE hNewVessel, OBJHANDLE hOldVessel) {
  if (getfocus) return;
  char* debugLine = oapiDebugString();
  if (debugLine != nullptr) debugLine[0] = '\0';
}
