// The base's one operator message. Every writer replaces it whole; the
// per-frame step shows it on the host's debug line while the base has the focus.
#pragma once

class QOR;

#if defined(__GNUC__)
#define QOR_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOR_PRINTF_FORMAT(fmt, args)
#endif

// The message line for reading and writing: kMessageLineSize bytes.
char* MessageLine(QOR& base);
// Replaces the message by a fixed text (cut to what the line holds).
void SetMessage(QOR& base, const char* text);
// Replaces the message by a printf-style text (cut to what the line holds).
void WriteMessage(QOR& base, const char* format, ...) QOR_PRINTF_FORMAT(2, 3);
// Copies the message, terminator included, into the host's debug line, never
// past the end of what the host offers.
void ShowMessageLine(QOR& base);
