// Key names of qorsim scripts: Esc, a digit, a letter or a scan code 0xNN,
// with optional ctrl+, shift+ and alt+ prefixes.
#pragma once

#include <string>

#include "hostapi.h"

namespace qorsim {

struct KeyPress {
  DWORD code = 0;  // DirectInput scan code
  bool ctrl = false, shift = false, alt = false;
  std::string name;  // as the transcript shows it, e.g. "ctrl+K (0x25)"
};

bool ParseKey(const std::string& text, KeyPress* key, std::string* error);

// The host's 256-byte keyboard state with the modifiers of `key` held down.
void FillKeyboardState(const KeyPress& key, char state[256]);

}  // namespace qorsim
