/*
 * Reads, replaces, empties and removes files by the names the host uses. Each public function maps
 * the name into a local buffer, fails if that cannot be done, and then calls helpers built on C
 * streams under Windows and on file descriptors elsewhere. Nothing is kept between calls, and a
 * file that was opened is closed before the call returns.
 */
#include "module/plain_file.h"

#include <cstdio>
#include <cstring>

#include "module/host_path.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qor {

namespace {

// Terminator included, so a mapped path has at most 511 characters.
constexpr size_t kPathSize = 512;

#if defined(_WIN32)

// The host's folders hold no pipes: a file name there is a file or nothing.
long ReadFrom(const char* path, unsigned char* bytes, size_t size, bool* more) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  // Takes effect only when it comes before the first read or write on the stream.
  std::setvbuf(f, nullptr, _IONBF, 0);
  const size_t got = std::fread(bytes, 1, size, f);
  // Trying one byte beyond the caller's size tells a full buffer from a longer file: with a size
  // of 100, a file of 100 bytes sets more to false and one of 101 to true.
  unsigned char extra = 0;
  *more = std::fread(&extra, 1, 1, f) == 1;
  std::fclose(f);
  return static_cast<long>(got);
}

bool WriteTo(const char* path, const unsigned char* bytes, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  std::setvbuf(f, nullptr, _IONBF, 0);
  const bool written = size == 0 || std::fwrite(bytes, 1, size, f) == size;
  // The close stands first so that && cannot skip it after a failed write, and because a failure
  // reported at closing also counts.
  return std::fclose(f) == 0 && written;
}

bool Empty(const char* path) { return WriteTo(path, nullptr, 0); }

#else

// Opened without waiting (a pipe with nobody at its other end would block),
// and kept only when it is a plain file.
int OpenPlain(const char* path, int flags) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  // Asks about the open descriptor, not the path, so what is checked is the very file that will be
  // used.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool ReadAll(int fd, unsigned char* bytes, size_t size, size_t* got) {
  *got = 0;
  // A read may return fewer bytes than asked for, so it is repeated until the buffer is full or 0
  // marks the end. An error discards the whole read.
  while (*got < size) {
    const ssize_t n = read(fd, bytes + *got, size - *got);
    if (n < 0) return false;
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return true;
}

long ReadFrom(const char* path, unsigned char* bytes, size_t size, bool* more) {
  const int fd = OpenPlain(path, O_RDONLY);
  if (fd < 0) return -1;
  size_t got = 0, extraGot = 0;
  unsigned char extra = 0;
  const bool ok = ReadAll(fd, bytes, size, &got) && ReadAll(fd, &extra, 1, &extraGot);
  close(fd);
  if (!ok) return -1;
  *more = extraGot == 1;
  return static_cast<long>(got);
}

bool WriteTo(const char* path, const unsigned char* bytes, size_t size) {
  const int fd = OpenPlain(path, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  // Cut here and not by a flag to open, so that nothing is truncated before OpenPlain has found a
  // plain file.
  bool ok = ftruncate(fd, 0) == 0;
  size_t done = 0;
  while (ok && done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    // A write may take only part of the bytes. Counting 0 as a failure keeps the loop from running
    // forever without progress.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && ok;
}

bool Empty(const char* path) {
  const int fd = OpenPlain(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, 0) == 0;
  return close(fd) == 0 && ok;
}

#endif

#if defined(_WIN32)
bool Missing(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return true;
  std::fclose(f);
  return false;
}

// Windows' C library has no look at a folder itself: it counts as there.
bool FolderThere(const char*) { return true; }
#else
// Looked at, not opened: whatever stands under the name counts.
bool Missing(const char* path) {
  // lstat does not follow a symbolic link, so a link whose target is gone still counts as being
  // there.
  struct stat st;
  return lstat(path, &st) != 0;
}

bool FolderThere(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;  // the working folder itself
  char folder[kPathSize];
  const size_t length = static_cast<size_t>(slash - path);
  // For config/a.cfg the length is 6 and the folder is config. A length of 0 means the only slash
  // leads the path, and the root folder counts as there.
  if (length == 0 || length >= sizeof folder) return length == 0;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  struct stat st;
  return stat(folder, &st) == 0 && S_ISDIR(st.st_mode);
}
#endif

}  // namespace

long ReadPlainFile(const char* hostName, unsigned char* bytes, size_t size, bool* more) {
  char path[kPathSize];
  bool extra = false;
  if (HostPath(hostName, path, sizeof path) == nullptr) return -1;
  const long got = ReadFrom(path, bytes, size, &extra);
  // Also set when the read failed, and then false; it stays untouched when the name could not be
  // mapped.
  if (more != nullptr) *more = extra;
  return got;
}

bool WritePlainFile(const char* hostName, const unsigned char* bytes, size_t size) {
  char path[kPathSize];
  return HostPath(hostName, path, sizeof path) != nullptr && WriteTo(path, bytes, size);
}

bool RemovePlainFile(const char* hostName) {
  char path[kPathSize];
  if (HostPath(hostName, path, sizeof path) == nullptr) return false;
  return std::remove(path) == 0 || Missing(path);
}

bool PlainFolderThere(const char* hostName) {
  char path[kPathSize];
  return HostPath(hostName, path, sizeof path) != nullptr && FolderThere(path);
}

bool EmptyPlainFile(const char* hostName) {
  char path[kPathSize];
  if (HostPath(hostName, path, sizeof path) == nullptr) return false;
  // Has to be asked first: outside Windows, Empty opens without creating and would report a
  // missing file as a failure.
  if (Missing(path)) return true;
  return Empty(path);
}

}  // namespace qor
