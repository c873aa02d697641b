// qorsim's command line: its sub-commands and their flags, in one table from
// which both the parsing and the usage text are made.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "exit_status.h"
#include "world.h"

namespace qorsim {

// What a command line can set; each sub-command reads its own.
struct Options {
  std::string scenario;  // as the caller named it; play: empty for the demo's
  std::string script;    // run: empty to read standard input
  double step = 0.02;    // run: seconds of a frame
  sim::HudFont font;
  std::string sound;  // a sound add-on variant, or empty
  bool crewAddon = true;
  bool keep = false;
  std::string picture;  // an .svg path, or empty
  std::string out;      // run: where the script's saved files and pictures are copied
};

enum class Action { kDemo, kPlay, kRun, kHelp, kVersion, kRefuse };

struct CommandLine {
  Action action = Action::kDemo;
  Options options;
  std::string refusal;  // with kRefuse: why, as qorsim tells it before the usage
};

// `words` are the arguments after the program's name. No words is the demo.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

std::string UsageText();    // as a refused line and the help show it
std::string HelpText();     // the usage, then the grammar of each script line
std::string VersionText();  // "qorsim 1.0.0\n"

// What qorsim says and ends with for a line that runs nothing: the help or
// the version on `out`, or a refusal (its reason, then the usage) on `err`.
// Any other action is not answered here: kError, and nothing said.
ExitStatus Answer(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace qorsim
