/*
 * Turns the key names of script lines into scan codes and modifier flags, and the flags into a
 * keyboard state. ParseKey strips the modifier prefixes, gives what is left to KeyCode, and builds
 * the name to show from both results. FillKeyboardState then needs just the flags.
 */
#include "keys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorsim {

namespace {

// Scan codes of the letters, row by row of the keyboard.
struct LetterRow {
  const char* letters;
  // A letter's code is this plus its place in the row: K is at index 7 of ASDFGHJKL, so 0x1E + 7 =
  // 0x25.
  DWORD first;
};
const LetterRow kLetterRows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};

bool TakePrefix(std::string* text, const char* prefix) {
  size_t n = std::strlen(prefix);
  // A text that is nothing but the prefix is left whole, so a key name always remains after it.
  // The prefix itself must be given in lower case, as only the text is lowered.
  if (text->size() <= n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>((*text)[i])) != prefix[i]) return false;
  text->erase(0, n);
  return true;
}

bool KeyCode(const std::string& name, DWORD* code) {
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= '1' && c <= '9') {
      *code = OAPI_KEY_1 + static_cast<DWORD>(c - '1');
      return true;
    }
    if (c == '0') {
      *code = OAPI_KEY_0;
      return true;
    }
    for (const LetterRow& row : kLetterRows) {
      const char* at = std::strchr(row.letters, c);
      // strchr also finds the terminating zero of the row, so a zero character has to be ruled
      // out.
      if (c != 0 && at) {
        *code = row.first + static_cast<DWORD>(at - row.letters);
        return true;
      }
    }
    return false;
  }
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "esc") {
    *code = OAPI_KEY_ESCAPE;
    return true;
  }
  // One or two hexadecimal digits after 0x keep the code within 0 to 0xFF.
  if (lower.size() >= 3 && lower.size() <= 4 && lower[0] == '0' && lower[1] == 'x') {
    for (size_t i = 2; i < lower.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(lower[i]))) return false;
    *code = static_cast<DWORD>(std::strtoul(lower.c_str() + 2, nullptr, 16));
    return true;
  }
  return false;
}

}  // namespace

bool ParseKey(const std::string& text, KeyPress* key, std::string* error) {
  KeyPress k;
  std::string rest = text;
  // Going round until no prefix is taken lets them come in any order or twice; shift+ctrl+k is
  // still shown as ctrl+shift+K (0x25).
  for (bool more = true; more;) {
    more = false;
    if (TakePrefix(&rest, "ctrl+")) more = k.ctrl = true;
    if (TakePrefix(&rest, "shift+")) more = k.shift = true;
    if (TakePrefix(&rest, "alt+")) more = k.alt = true;
  }
  if (!KeyCode(rest, &k.code)) {
    *error =
        "unknown key '" + text + "' (Esc, a digit, a letter or 0xNN, with ctrl+, shift+ or alt+)";
    return false;
  }
  std::string shown;
  if (k.ctrl) shown += "ctrl+";
  if (k.shift) shown += "shift+";
  if (k.alt) shown += "alt+";
  shown +=
      rest.size() == 1
          ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))))
          : rest;
  char code[16];
  std::snprintf(code, sizeof code, " (0x%02X)", static_cast<unsigned>(k.code));
  k.name = shown + code;
  *key = k;
  return true;
}

void FillKeyboardState(const KeyPress& key, char state[256]) {
  std::memset(state, 0, 256);
  const char down = static_cast<char>(0x80);
  // The left-hand modifier stands for either side, and the entry of the key itself stays zero.
  if (key.ctrl) state[OAPI_KEY_LCONTROL] = down;
  if (key.shift) state[OAPI_KEY_LSHIFT] = down;
  if (key.alt) state[OAPI_KEY_LALT] = down;
}

}  // namespace qorsim
