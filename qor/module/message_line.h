// The base's one operator message. Every writer replaces it whole; the
// per-frame step shows it on the host's debug line while the base has the focus.
#pragma once

namespace qor {

#if defined(__GNUC__)
#define QOR_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOR_PRINTF_FORMAT(fmt, args)
#endif

class MessageLine {
 public:
  static constexpr int kSize = 1000;

  // A zero-terminated text, and its length.
  const char* Text() const { return text_; }
  int Length() const { return length_; }

  // Replaces the message by a fixed text (cut to what the line holds).
  void Set(const char* text);
  // Replaces the message by a printf-style text (cut to what the line holds).
  void Write(const char* format, ...) QOR_PRINTF_FORMAT(2, 3);
  // Copies the message, terminator included, into the host's debug line,
  // never past the end of what the host offers.
  void Show() const;
  // Empties the host's debug line: the base that showed it lost the focus.
  static void ClearHostLine();

 private:
  void Keep(int printed);
  char text_[kSize] = {};
  int length_ = 0;  // of text_, kept by its writers: the frame copies it without a search
};

}  // namespace qor
