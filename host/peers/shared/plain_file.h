// The exchange files as the add-ons open them: plain files only, and never in
// a way that could wait (a pipe put in their place would hold up the frame).
// Header only: each add-on is a module of its own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace peerfile {

#if defined(_WIN32)

// Reads at most size bytes; the count, or -1 without a plain file. `more`:
// the file goes on past them.
inline long Read(const char* path, unsigned char* bytes, size_t size, bool* more) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  std::setvbuf(f, nullptr, _IONBF, 0);
  const size_t got = std::fread(bytes, 1, size, f);
  unsigned char extra = 0;
  *more = std::fread(&extra, 1, 1, f) == 1;
  std::fclose(f);
  return static_cast<long>(got);
}

inline bool Write(const char* path, const unsigned char* bytes, size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  std::setvbuf(f, nullptr, _IONBF, 0);
  const bool written = size == 0 || std::fwrite(bytes, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

inline bool Empty(const char* path) { return Write(path, nullptr, 0); }

// Whether the folder a path lies in is there; Windows' C library cannot
// look at a folder itself, so it counts as there.
inline bool FolderThere(const char*) { return true; }

#else

inline int OpenPlain(const char* path, int flags) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

inline long Read(const char* path, unsigned char* bytes, size_t size, bool* more) {
  const int fd = OpenPlain(path, O_RDONLY);
  if (fd < 0) return -1;
  size_t got = 0;
  ssize_t n = 1;
  while (got < size && (n = read(fd, bytes + got, size - got)) > 0) got += static_cast<size_t>(n);
  unsigned char extra = 0;
  const ssize_t last = n < 0 ? -1 : read(fd, &extra, 1);
  close(fd);
  if (n < 0 || last < 0) return -1;
  *more = last == 1;
  return static_cast<long>(got);
}

inline bool Write(const char* path, const unsigned char* bytes, size_t size) {
  const int fd = OpenPlain(path, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, 0) == 0;
  size_t done = 0;
  while (ok && done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && ok;
}

inline bool Empty(const char* path) {
  const int fd = OpenPlain(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, 0) == 0;
  return close(fd) == 0 && ok;
}

// Whether the folder a path lies in is there: without it a file is out of
// reach, not gone.
inline bool FolderThere(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;
  std::string folder(path, static_cast<size_t>(slash - path));
  struct stat st;
  return folder.empty() || (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

#endif

// Takes a record out for good: removed, or emptied where nothing may be
// removed. False while the file still holds its bytes.
inline bool Consume(const char* path) {
  if (std::remove(path) == 0) return true;
  unsigned char probe = 0;
  bool more = false;
  return Empty(path) && Read(path, &probe, 1, &more) == 0;
}

}  // namespace peerfile
