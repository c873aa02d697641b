// Small bounded text helpers of the crew code: every copy is cut to its
// buffer, every length is counted only as far as the caller allows.
#pragma once

#include <cstddef>

namespace qor {

// Length of s, counted up to max + 1 at most (so "longer than max" shows).
inline size_t CrewTextLength(const char* s, size_t max) {
  size_t n = 0;
  while (n <= max && s[n] != '\0') ++n;
  return n;
}

// Copies at most max characters of src into dst (size bytes), always terminated.
inline void CrewCopyText(char* dst, size_t size, const char* src, size_t max) {
  if (size == 0) return;
  size_t n = 0;
  if (src != nullptr) {
    while (n < max && n + 1 < size && src[n] != '\0') {
      dst[n] = src[n];
      ++n;
    }
  }
  dst[n] = '\0';
}

// Appends at most max characters of src to the text in dst, always terminated.
inline void CrewAppendText(char* dst, size_t size, const char* src, size_t max) {
  size_t used = CrewTextLength(dst, size);
  if (used >= size) return;
  CrewCopyText(dst + used, size - used, src, max);
}

inline char CrewUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool CrewIsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether text begins with the first N characters of prefix, letter case
// counting; with N counting prefix's terminator, whether the texts are the
// same. The arrival scan asks it of every vessel: unrolled, each character of
// a constant prefix a comparison with a constant, and no read past the
// first character that differs.
template <size_t N, size_t I = 0>
inline bool CrewStartsWith(const char* text, const char* prefix) {
  if constexpr (I == N) {
    return true;
  } else {
    return text[I] == prefix[I] && CrewStartsWith<N, I + 1>(text, prefix);
  }
}

inline char CrewLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool CrewIsAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A role travels inside a scenario line's crew token: control characters
// would break or end the line there, and '-' would split the token's fields.
// They become '_', which the token carries as it is.
inline void CrewCleanRole(char* role) {
  for (char* c = role; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u == 0x7F || *c == '-') *c = '_';
  }
}

// Compares two zero-terminated texts without regard to ASCII letter case.
inline bool CrewSameNameNoCase(const char* a, const char* b) {
  for (size_t i = 0;; ++i) {
    if (CrewLower(a[i]) != CrewLower(b[i])) return false;
    if (a[i] == '\0') return true;
  }
}

}  // namespace qor
