// C99 snprintf on msvcrt: _vscprintf measures the whole text, _vsnprintf
// writes what fits, and the terminator is always ours.
#include <cstdio>

namespace std {

int vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
  va_list measuring;
  va_copy(measuring, args);
  const int length = _vscprintf(format, measuring);
  va_end(measuring);
  if (length < 0) {
    if (size > 0) buffer[0] = '\0';
    return length;
  }
  if (size == 0) return length;
  const size_t room = size - 1;
  const size_t written = static_cast<size_t>(length) < room ? static_cast<size_t>(length) : room;
  if (written > 0) _vsnprintf(buffer, written, format, args);
  buffer[written] = '\0';
  return length;
}

int snprintf(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

}  // namespace std
