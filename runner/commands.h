// The script commands of qorsim: one table, one function per command.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "script.h"
#include "working_folder.h"
#include "world.h"

namespace qorsim {

// What the runner knows across lines of one run.
struct Session {
  double step = 0.02;                // default frame length, seconds
  sim::HudFont font;                 // font of the HUD surface
  std::string folder;                // the working folder (absolute)
  std::deque<std::string> sounds;    // sound add-on calls not yet checked
  std::vector<RunFile> runFiles;     // files of the folder no line may write over
  std::string out;                   // --out: where saved files and pictures are copied (absolute)
  std::string outGiven;              // the same as the caller named it
  std::vector<std::string> written;  // saved files and pictures, as the script named them
};

// The result of one command.
struct Outcome {
  enum Kind { Done, Failed, Error };
  Kind kind = Done;
  std::string text;                 // for the transcript, or what failed and why
  std::vector<std::string> detail;  // further transcript lines (print output)
};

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

// Sound add-on calls made since the last look; they join the unchecked ones.
std::vector<std::string> TakeSounds(Session& session);

// Runs a parsed line. The transcript text says what happened in words.
Outcome RunLine(Session& session, const ScriptLine& line);

}  // namespace qorsim
