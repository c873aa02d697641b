/*
 * Copies a file name into the caller's buffer, turning backslashes into slashes except on Windows.
 */
#include "module/host_path.h"

namespace qor {

const char* HostPath(const char* name, char* buf, size_t size) {
  if (name == nullptr || buf == nullptr || size == 0) return nullptr;
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    // Leaves room for the terminator: a size of 4 takes three characters and refuses four.
    if (i + 1 >= size) {
      buf[0] = '\0';
      return nullptr;
    }
#if defined(_WIN32)
    buf[i] = name[i];
#else
    buf[i] = name[i] == '\\' ? '/' : name[i];
#endif
  }
  buf[i] = '\0';
  return buf;
}

}  // namespace qor
