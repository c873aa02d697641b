// The table of script lines: each command's name, the kinds of its
// arguments and its grammar; the checker that holds a line's arguments to
// their kinds; and the running of one checked line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "script.h"
#include "session.h"

namespace qorsim {

// Argument kinds of the command table, one letter per argument:
//   w word or quoted name   n number   t quoted text   s on|off   k key name
//   a any token; integers (decimal or 0x), each kind with its range:
//   i a 32-bit int   p a docking port (0-based)   o a 1-based index
//   c a COLORREF   m an animation number (1-based) or a part of the base by name
// A `?` after a letter makes that argument optional; a `*` repeats it.
struct Command {
  const char* name;     // one or two words: "run", "expect anim"
  const char* args;     // argument kinds
  const char* grammar;  // as the README shows it
  Outcome (*run)(Session&, const std::vector<Token>&);
  // Further checks of the arguments at parse time; null when the kinds suffice.
  bool (*check)(const std::vector<Token>&, std::string*);
};

const std::vector<Command>& Commands();

// The command a line names (its first one or two words), or null. `used`
// tells how many words the name took.
const Command* FindCommand(const std::vector<Token>& words, size_t* used);

// Checks a line's arguments against its command; the message has no location.
bool CheckArguments(const Command& command, const std::vector<Token>& args, std::string* error);

// Runs a parsed line. The transcript text says what happened in words.
Outcome RunLine(Session& session, const ScriptLine& line);

// A name for each of the base's animations (lifts, doors, hatches), beside
// the number the host counts it by: the N-th animation the base creates.
struct NamedAnimation {
  std::string name;
  int number;
};
const NamedAnimation* AnimationNamed(const std::string& name);  // null for no part of that name
std::string AnimationName(int number);                          // empty for none

}  // namespace qorsim
