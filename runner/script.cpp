/*
 * Turns script text into checked command lines. ParseScript cuts the text into lines and hands
 * each to ParseLine, which splits it with Tokenize, looks up the leading words in the command
 * table and checks the rest as arguments. Nothing is remembered between calls: results go out
 * through the pointers, and false means the error text says why.
 */
#include "script.h"

#include <cstdio>
#include <sstream>

#include "line_table.h"

namespace qorsim {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

// On an error the tokens read so far stay in the list and comment_free is not written; it may also
// be null. Messages quote the line raw, and ParseLine escapes them.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* comment_free,
              std::string* error) {
  tokens->clear();
  size_t i = 0, end = line.size();
  while (i < line.size()) {
    char c = line[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    // Tested only where a token could start: a#b is one word, while a #b is the word a and a
    // comment.
    if (c == '#') {
      end = i;
      break;
    }
    Token token;
    if (c == '"') {
      token.quoted = true;
      size_t start = i++;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // A backslash that ends the line leaves the text open, which is told below as not
          // closed.
          if (i >= line.size()) break;
          char e = line[i++];
          if (e != '"' && e != '\\') {
            *error =
                std::string("unknown escape \\") + e + " in a quoted text (only \\\" and \\\\)";
            return false;
          }
          token.text += e;
        } else {
          token.text += q;
        }
      }
      if (!closed) {
        *error = "a quoted text is not closed: " + line.substr(start);
        return false;
      }
      // Refuses "a"b instead of reading two tokens; "a"#b passes, and the next turn takes the
      // comment.
      if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        *error = "a quoted text must be followed by a blank";
        return false;
      }
    } else {
      while (i < line.size() && !IsBlank(line[i])) {
        if (line[i] == '"') {
          *error = "a double quote inside a word: " + line.substr(i);
          return false;
        }
        token.text += line[i++];
      }
    }
    // An empty quoted text still counts as an argument, since its token is added with no
    // characters.
    tokens->push_back(token);
  }
  if (comment_free) *comment_free = Trim(line.substr(0, end));
  return true;
}

std::string Escaped(const std::string& text) {
  std::string shown;
  for (char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the test below as control
    // characters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      shown += buf;
    } else {
      shown += c;
    }
  }
  return shown;
}

bool ParseLine(const std::string& line, int number, ScriptLine* out, bool* empty,
               std::string* error) {
  out->number = number;
  if (!Tokenize(line, &out->words, &out->source, error)) {
    *error = Escaped(*error);
    return false;
  }
  out->source = Escaped(out->source);
  *empty = out->words.empty();
  if (*empty) return true;
  size_t used = 0;
  const Command* command = FindCommand(out->words, &used);
  if (!command) {
    const Token& first = out->words[0];
    if (out->words.size() > 1 && (first.text == "expect" || first.text == "print"))
      *error = Escaped("unknown line '" + first.text + " " + out->words[1].text + "'");
    else
      *error = Escaped("unknown line '" + first.text + "'");
    return false;
  }
  // FindCommand sets used to the number of words the command's name takes; the arguments start
  // after them.
  std::vector<Token> args(out->words.begin() + static_cast<long>(used), out->words.end());
  std::string why;
  if (!CheckArguments(*command, args, &why)) {
    *error = Escaped(why) + " (expected: " + command->grammar + ")";
    return false;
  }
  return true;
}

bool ParseScript(const std::string& text, const std::string& file_name,
                 std::vector<ScriptLine>* lines, std::string* error) {
  lines->clear();
  error->clear();
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  // A text shorter than three bytes compares unequal, so substr(3) never starts past its end.
  const bool marked = text.compare(0, 3, kByteOrderMark) == 0;
  std::istringstream in(marked ? text.substr(3) : text);
  std::string raw;
  int number = 0;
  // Every bad line is told at once, so that one pass mends them all.
  while (std::getline(in, raw)) {
    ++number;
    ScriptLine line;
    bool empty = false;
    std::string why;
    if (!ParseLine(raw, number, &line, &empty, &why)) {
      *error +=
          (error->empty() ? "" : "\n") + file_name + ":" + std::to_string(number) + ": " + why;
      continue;
    }
    if (!empty) lines->push_back(line);
  }
  if (error->empty()) return true;
  // One bad line empties the whole result, so a caller never gets part of a script.
  lines->clear();
  return false;
}

}  // namespace qorsim
