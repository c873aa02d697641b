// A qorsim script: lines of words and quoted texts, checked against the
// command table before anything runs.
#pragma once

#include <string>
#include <vector>

namespace qorsim {

struct Token {
  std::string text;     // the word, or the quoted text with its escapes resolved
  bool quoted = false;  // written in double quotes
};

struct ScriptLine {
  int number = 0;            // 1-based line of the script file
  std::string source;        // the line as written, comment and outer blanks removed
  std::vector<Token> words;  // the command's words and its arguments
};

// Splits one line into tokens. `#` outside double quotes starts a comment;
// inside quotes, \" and \\ stand for " and \. Returns false with a message on
// an unterminated text or an unknown escape.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* comment_free,
              std::string* error);

// Reads a whole script: every non-empty line is tokenized and checked against
// the command table. A UTF-8 byte-order mark at its start is skipped. On
// errors the message has one line "FILE:LINE: ..." for each bad line.
bool ParseScript(const std::string& text, const std::string& file_name,
                 std::vector<ScriptLine>* lines, std::string* error);

// Checks one line against the command table; the message has no location.
bool ParseLine(const std::string& line, int number, ScriptLine* out, bool* empty,
               std::string* error);

// The text with each control character as \xNN, so that a stray byte of a
// script shows where it is.
std::string Escaped(const std::string& text);

}  // namespace qorsim
