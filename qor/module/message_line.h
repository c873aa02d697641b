// The base's one operator message. Every writer replaces it whole; the
// per-frame step shows it on the host's debug line while the base has the focus.
#pragma once

class QOR;

constexpr int kMessageLineSize = 1000;

// The base's one operator message, a zero-terminated text. Only the message
// functions below write it; every writer replaces it whole.
class MessageLine {
 public:
  const char* Text() const { return text_; }
  int Length() const { return length_; }

 private:
  friend void SetMessage(QOR& base, const char* text);
  friend void WriteMessage(QOR& base, const char* format, ...);
  char text_[kMessageLineSize] = {};
  int length_ = 0;  // of text_, kept by its writers: the frame copies it without a search
};

#if defined(__GNUC__)
#define QOR_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOR_PRINTF_FORMAT(fmt, args)
#endif

// Replaces the message by a fixed text (cut to what the line holds).
void SetMessage(QOR& base, const char* text);
// Replaces the message by a printf-style text (cut to what the line holds).
void WriteMessage(QOR& base, const char* format, ...) QOR_PRINTF_FORMAT(2, 3);
// Copies the message, terminator included, into the host's debug line, never
// past the end of what the host offers.
void ShowMessageLine(QOR& base);
