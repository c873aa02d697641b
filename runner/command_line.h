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

enum class Action { kDemo, kPlay, kRun, kScenarios, kHelp, kVersion, kMan, kRefuse };

struct CommandLine {
  Action action = Action::kDemo;
  Options options;
  std::string refusal;  // with kRefuse: why, as qorsim tells it
};

// `words` are the arguments after the program's name. No words is the demo.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

std::string UsageText();    // the synopsis, what each sub-command does, the flags
std::string HelpText();     // the usage, the grammar of each script line, the exit statuses
std::string VersionText();  // "qorsim 1.0.0\n"
// The help as a manual page (roff, man(7)): qorsim.1.
std::string ManPage();

// What qorsim says and ends with for a line that needs nothing but the
// table: the help, the version or the manual page on `out`, or a refusal
// (its reason, and where the usage is told) on `err`. Any other action is
// not answered here: kError, and nothing said.
ExitStatus Answer(const CommandLine& line, std::ostream& out, std::ostream& err);

// qorsim scenarios: the bundled scenarios of the install in `installDir`,
// a line each: its name, then where it lies.
ExitStatus ListScenarios(const std::string& installDir, std::ostream& out, std::ostream& err);

}  // namespace qorsim
