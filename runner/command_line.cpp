/*
 * Turns the caller's words into an action with its options, and writes the texts that describe
 * them: usage, help, manual page, version and scenario list. Constant tables of flags,
 * sub-commands and exit statuses drive both sides, so the parser and the pages agree as long as a
 * change is made in the tables. Parsing prints nothing: a bad line comes back as a refusal with
 * its reason, which Answer later writes to the error stream. Answer settles the actions that need
 * only text; the demo, play, run and the listing are left to its caller.
 */
#include "command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "format.h"
#include "line_table.h"
#include "working_folder.h"

// The project's version, given by the build.
#ifndef QOR_VERSION
#define QOR_VERSION "0.0.0-unversioned"
#endif
// The install's folders under its prefix, for the manual page.
#ifndef QOR_INSTALL_PKGLIBDIR
#define QOR_INSTALL_PKGLIBDIR "lib/qorsim"
#endif
#ifndef QOR_INSTALL_PKGDATADIR
#define QOR_INSTALL_PKGDATADIR "share/qorsim"
#endif
#ifndef QOR_INSTALL_DOCDIR
#define QOR_INSTALL_DOCDIR "share/doc/qorsim"
#endif

namespace qorsim {

namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::string>;

// The whole string must be a number: "0.02s" stops strtod at the 's', and an empty string leaves
// end at its start. "inf" and "nan" do parse, hence isfinite. *v is overwritten even when the
// result is false.
bool PositiveNumber(const std::string& s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return *end == 0 && end != s.c_str() && std::isfinite(*v) && *v > 0;
}

// Accepts 1 to 1000 and leaves *v alone otherwise. A number too long for strtol comes back as the
// largest or smallest long, so the range test refuses it too, and the narrowing to int cannot lose
// anything.
bool PositiveInt(const std::string& s, int* v) {
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (*end != 0 || end == s.c_str() || n <= 0 || n > 1000) return false;
  *v = static_cast<int>(n);
  return true;
}

// One flag: its name, then as many values as `values` has words.
struct Flag {
  const char* name;    // "--step"
  const char* values;  // as the usage names them: "SECONDS", "H W"; "" for a switch
  const char* help;    // its line of the usage; null for none
  // Takes the values into the options; false when they will not do, and
  // then "NAME needs NEEDS" says why.
  bool (*take)(const Values& values, Options* options);
  // May be null only where take cannot return false, since ParseCommandLine appends it to a
  // string.
  const char* needs;
};

// In the order of the usage's lines. --script has none: run's paragraph
// tells it.
const Flag kFlags[] = {
    {"--step", "SECONDS", "frame length of run and frame (default 0.02)",
     [](const Values& v, Options* o) { return PositiveNumber(v[0], &o->step); },
     "a positive number"},
    {"--hud-font", "H W", "height and average width of the HUD font in pixels (default 16 7)",
     [](const Values& v, Options* o) {
       // A good height is stored even when the width then fails. That does no harm: the refusal is
       // a new CommandLine, and these options are dropped with the old one.
       return PositiveInt(v[0], &o->font.height) && PositiveInt(v[1], &o->font.aveCharWidth);
     },
     "two pixel counts from 1 to 1000"},
    {"--sound", "VARIANT", "put the sound add-on variant VARIANT into the working folder",
     [](const Values& v, Options* o) {
       o->sound = v[0];
       // A variant is a folder of plugins/, never a path out of it.
       return !o->sound.empty() && o->sound.find('/') == std::string::npos && o->sound != "..";
     },
     "the name of a variant"},
    {"--no-crew-addon", "", "leave the crew add-on's module modules/UMmu.dll out",
     [](const Values&, Options* o) {
       o->crewAddon = false;
       return true;
     },
     nullptr},
    {"--keep", "", "keep the working folder and print its path",
     [](const Values&, Options* o) {
       o->keep = true;
       return true;
     },
     nullptr},
    {"--out", "DIR", "copy each file the script saves or draws into DIR (made if need be)",
     [](const Values& v, Options* o) {
       o->out = v[0];
       return !o->out.empty();
     },
     "a folder"},
    {"--picture", "FILE.svg", "draw the base from above when the run ends (demo: at its end)",
     [](const Values& v, Options* o) {
       o->picture = v[0];
       // The value is stored before it is judged; a false result makes the parser discard all the
       // options.
       return IsSvgName(o->picture);
     },
     "a file name ending in .svg"},
    {"--script", "FILE", nullptr,
     [](const Values& v, Options* o) {
       // Just notes the name; nothing is opened during parsing.
       o->script = v[0];
       return true;
     },
     nullptr},
};

// What a sub-command takes besides its flags.
enum class Operand {
  // It also decides the wording: a bad value given to such a sub-command is answered with the list
  // of what it takes, not with the flag's needs.
  kNone,           // nothing: any other word is refused, with what it does take
  kScenario,       // SCENARIO
  kMaybeScenario,  // [SCENARIO]
};

// One row serves the parser, the usage and the manual page. A new sub-command needs its row here
// and, for a new Action, a case in Answer.
struct SubCommand {
  Action action;
  std::vector<const char*> names;  // the usage shows the first
  Operand operand;
  // Each name must also stand in kFlags: FlagNamed ends the process on one that does not.
  std::vector<const char*> flags;  // in the usage's order
  bool inSynopsis;
  const char* about;  // its paragraph of the usage, lines without their indent; null for none
};

// The first is what qorsim alone does. The help is the usage itself, and not
// in its synopsis.
const SubCommand kSubCommands[] = {
    {Action::kDemo,
     {"demo"},
     Operand::kNone,
     {"--keep", "--picture"},
     true,
     "qorsim alone, or qorsim demo, tells the bundled demo: a tour of the base.\n"},
    {Action::kVersion, {"--version", "version"}, Operand::kNone, {}, true, nullptr},
    {Action::kMan,
     {"--man"},
     Operand::kNone,
     {},
     true,
     "--man writes this help as a manual page, qorsim.1, on standard output.\n"},
    {Action::kScenarios,
     {"scenarios"},
     Operand::kNone,
     {},
     true,
     "scenarios lists the bundled scenarios: run and play find SCENARIO among them\n"
     "by its name when the caller's folder has no file of that name.\n"},
    {Action::kPlay,
     {"play"},
     Operand::kMaybeScenario,
     {"--sound", "--no-crew-addon"},
     true,
     "play runs SCENARIO (the demo's when none is given) in real time in the\n"
     "terminal, driven by the base's keys.\n"},
    {Action::kRun,
     {"run"},
     Operand::kScenario,
     {"--script", "--step", "--hud-font", "--sound", "--no-crew-addon", "--keep", "--picture",
      "--out"},
     true,
     "run runs SCENARIO in the stand-in host in a fresh working folder, then the script\n"
     "(read from standard input when no --script is given), then stops.\n"},
    {Action::kHelp, {"--help", "-h", "help"}, Operand::kNone, {}, false, nullptr},
};

// The statuses qorsim ends with, as the help names them.
struct Status {
  ExitStatus status;
  const char* suffix;   // after the number: "+N" for a signal's
  const char* meaning;  // its line of the help
};

// The help and the manual page list these in this order.
const Status kStatuses[] = {
    {ExitStatus::kDone, "",
     "every expectation held, or the demo, play, help or listing ended well"},
    {ExitStatus::kFailed, "", "an expectation failed"},
    {ExitStatus::kError, "",
     "a usage error, or an error of the scenario, the script or the file system"},
    {ExitStatus::kSignalBase, "+N",
     "ended by termination signal N (Ctrl+C is 2), as a shell tells it"},
};

constexpr size_t kStatusColumn = 5;  // a status's meaning starts two blanks past this

std::string StatusCode(const Status& s) { return std::to_string(Code(s.status)) + s.suffix; }

// A line of exactly this many characters is still left whole.
constexpr size_t kSynopsisWidth = 80;  // a synopsis line wraps before this column
constexpr size_t kFlagColumn = 15;     // a flag's help starts two blanks past this

// For names from the tables, or words Takes has already accepted. A caller's unchecked word would
// reach the abort. The reference stays valid, as the table is static.
const Flag& FlagNamed(const std::string& name) {
  for (const Flag& f : kFlags)
    if (name == f.name) return f;
  std::abort();  // a sub-command names a flag the table lacks
}

// Counts the places where a word begins: "H W" gives 2, "FILE.svg" 1 and "" 0. p[-1] is read only
// past the first character.
size_t ValueCount(const Flag& f) {
  size_t n = 0;
  for (const char* p = f.values; *p; ++p)
    if (*p != ' ' && (p == f.values || p[-1] == ' ')) ++n;
  return n;
}

std::string Synopsis(const Flag& f) {
  return std::string(f.name) + (*f.values ? " " : "") + f.values;
}

// Exact, case-sensitive match over all the names, so "--version" and "-h" are sub-commands here
// and not flags. Null when nothing matches.
const SubCommand* SubCommandNamed(const std::string& word) {
  for (const SubCommand& c : kSubCommands)
    for (const char* name : c.names)
      if (word == name) return &c;
  return nullptr;
}

// Keeps one sub-command's flags from another: --step belongs to run, so after play it counts as an
// unknown option.
bool Takes(const SubCommand& c, const std::string& word) {
  for (const char* name : c.flags)
    if (word == name) return true;
  return false;
}

// "demo takes --keep and --picture FILE.svg, not WORD", the sub-command
// named as the caller named it.
std::string TakesOnly(const SubCommand& c, const std::string& named, const std::string& word) {
  // The test for the first item comes before the one for the last, so a single flag gets no "and"
  // before it.
  std::string list;
  for (size_t i = 0; i < c.flags.size(); ++i)
    list += (i == 0                    ? ""
             : i + 1 == c.flags.size() ? " and "
                                       : ", ") +
            Synopsis(FlagNamed(c.flags[i]));
  // An empty word is shown as '' so that the message does not end in nothing.
  return named + " takes " + (list.empty() ? "no arguments" : list) + ", not " +
         (word.empty() ? "''" : word);
}

// Starts from a fresh CommandLine, so no half-read options travel with a refusal.
CommandLine Refused(const std::string& why) {
  CommandLine line;
  line.action = Action::kRefuse;
  line.refusal = why;
  return line;
}

// "qorsim run SCENARIO [--script FILE] ...", wrapped under the first flag.
std::string SynopsisLine(const SubCommand& c, bool first) {
  // The first line is put in brackets as a whole, because qorsim without words means the same.
  std::string line =
      std::string(first ? "usage: " : "       ") + "qorsim " + (first ? "[" : "") + c.names[0];
  if (c.operand == Operand::kScenario) line += " SCENARIO";
  if (c.operand == Operand::kMaybeScenario) line += " [SCENARIO]";
  // The column where the first flag's bracket starts. "usage: qorsim [demo" has 19 characters, so
  // it is 20; a continuation line gets 19 blanks, and the blank before the item makes up the rest.
  const size_t indent = line.size() + 1;
  std::string text;
  for (const char* name : c.flags) {
    const std::string item = "[" + Synopsis(FlagNamed(name)) + "]";
    // For run, the line reaches 76 characters with --hud-font, and --sound would make it 94, so it
    // wraps there. The second test holds back the break while the line has no flag yet; otherwise
    // an overlong item would leave an empty line before it.
    if (line.size() + 1 + item.size() > kSynopsisWidth && line.size() > indent) {
      text += line + "\n";
      line = std::string(indent - 1, ' ');
    }
    line += " " + item;
  }
  return text + line + (first ? "]" : "") + "\n";
}

// Text as roff sets it: backslashes and dashes as themselves, and no line
// taken for a request.
std::string Roff(const std::string& text) {
  std::string r;
  // The text counts as starting a line, since callers often put it right after a newline.
  bool line_start = true;
  for (char c : text) {
    // \& prints nothing but moves the dot or quote off the line's start, where roff would read it
    // as a request.
    if (line_start && (c == '.' || c == '\'')) r += "\\&";
    r += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    line_start = c == '\n';
  }
  return r;
}

// Escapes the text itself, so callers pass it plain; escaping it twice would print the
// backslashes.
std::string Bold(const std::string& text) { return "\\fB" + Roff(text) + "\\fR"; }

// Values stay on one line with their flag.
std::string Italic(const std::string& text) {
  std::string r = Roff(text);
  for (size_t at = r.find(' '); at != std::string::npos; at = r.find(' ', at + 2))
    r.replace(at, 1, "\\ ");
  return "\\fI" + r + "\\fR";
}

// Joins name and value with an unbreakable blank, so troff cannot part them at a line's end.
std::string ManFlag(const Flag& f) {
  return Bold(f.name) + (*f.values ? "\\ " + Italic(f.values) : "");
}

// The synopsis line of a sub-command, as SynopsisLine has it; .SY wraps it
// under its first word.
std::string ManSynopsis(const SubCommand& c, bool first) {
  // Brackets and order must follow SynopsisLine, which builds the same line for the terminal; the
  // two are kept alike by hand.
  std::string line = ".SY qorsim\n" + std::string(first ? "[" : "") + Bold(c.names[0]);
  if (c.operand == Operand::kScenario) line += " " + Italic("SCENARIO");
  if (c.operand == Operand::kMaybeScenario) line += " [" + Italic("SCENARIO") + "]";
  for (const char* name : c.flags) line += " [" + ManFlag(FlagNamed(name)) + "]";
  return line + (first ? "]" : "") + "\n";
}

}  // namespace

// Reads the first word as the sub-command and the rest as its flags and operand, in any order.
// Stops at the first word that will not do; a flag given twice keeps the later value.
CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  // No words at all means the table's first row, so the demo has to stay first.
  const SubCommand* command = words.empty() ? &kSubCommands[0] : SubCommandNamed(words[0]);
  if (!command) return Refused("unknown command '" + words[0] + "'");
  // Refusals repeat the caller's own spelling, such as "-h", rather than the row's first name.
  const std::string named = words.empty() ? command->names[0] : words[0];
  CommandLine line;
  line.action = command->action;
  Options& o = line.options;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Null for a word this sub-command does not take, even when another one does.
    const Flag* flag = Takes(*command, word) ? &FlagNamed(word) : nullptr;
    const size_t n = flag ? ValueCount(*flag) : 0;
    // All n values must still follow. For "run a --step", i is 2, n is 1 and there are 3 words: 3
    // < 3 fails, and the word falls through to the refusals below. Values are not inspected for a
    // leading dash, so "--step --keep" hands "--keep" to take, which rejects it.
    if (flag && i + n < words.size()) {
      Values values;
      for (size_t k = 1; k <= n; ++k) values.push_back(words[i + k]);
      if (!flag->take(values, &o))
        return Refused(command->operand == Operand::kNone
                           ? TakesOnly(*command, named, word)
                           : std::string(flag->name) + " needs " + flag->needs);
      // Skips the values; the loop's own step then passes the flag.
      i += n;
    } else if (command->operand == Operand::kNone) {
      // Also reached by a known flag that lacks its value, as in "demo --picture".
      return Refused(TakesOnly(*command, named, word));
    } else if (word.size() > 1 && word[0] == '-') {
      return Refused("unknown option or missing value: " + word);
    } else if (o.scenario.empty()) {
      o.scenario = word;
    } else {
      return Refused("more than one scenario: " + word);
    }
  }
  // With an optional operand the empty name is left in place, for whoever runs the action to fill
  // in.
  if (command->operand == Operand::kScenario && o.scenario.empty())
    return Refused("no scenario given");
  return line;
}

std::string UsageText() {
  std::string text;
  bool first = true;
  for (const SubCommand& c : kSubCommands) {
    if (!c.inSynopsis) continue;
    text += SynopsisLine(c, first);
    // Cleared only after a line was written, so a hidden row at the top would not use up the
    // "usage: " prefix.
    first = false;
  }
  for (const SubCommand& c : kSubCommands) {
    std::istringstream about(c.about ? c.about : "");
    // Split into lines to indent each one; the newline that ends a paragraph adds no blank line.
    for (std::string l; std::getline(about, l);) text += "  " + l + "\n";
  }
  for (const Flag& f : kFlags) {
    if (!f.help) continue;
    std::string named = Synopsis(f);
    // Pads and never cuts: "--step SECONDS" has 14 characters and gains one, while the longer
    // "--picture FILE.svg" pushes its help to the right.
    if (named.size() < kFlagColumn) named.resize(kFlagColumn, ' ');
    text += "  " + named + "  " + f.help + "\n";
  }
  return text;
}

// The script lines come from Commands(), as they do in ManPage, so both show the same grammar.
std::string HelpText() {
  std::string text = UsageText() + "Script lines (# starts a comment):\n";
  for (const Command& c : Commands()) text += std::string("  ") + c.grammar + "\n";
  text += "Exit statuses:\n";
  for (const Status& s : kStatuses) {
    std::string code = StatusCode(s);
    if (code.size() < kStatusColumn) code.resize(kStatusColumn, ' ');
    text += "  " + code + "  " + s.meaning + "\n";
  }
  return text;
}

// Joined by the compiler from adjacent literals, so QOR_VERSION must be defined as a quoted
// string.
std::string VersionText() { return "qorsim " QOR_VERSION "\n"; }

// Builds roff source from the same tables as HelpText. Requests count only at the start of a line,
// so each piece must end in a newline before the next one begins.
std::string ManPage() {
  std::string page = ".TH QORSIM 1 \"\" \"qorsim " QOR_VERSION
                     "\" \"User Commands\"\n"
                     // Set ragged, unbroken: names and paths stay whole.
                     ".nh\n.ad l\n"
                     ".SH NAME\n"
                     "qorsim \\- the QOR base in a stand-in host\n"
                     ".SH SYNOPSIS\n";
  bool first = true;
  for (const SubCommand& c : kSubCommands) {
    if (!c.inSynopsis) continue;
    page += ManSynopsis(c, first);
    first = false;
  }
  // .YS closes the block that the .SY lines opened, before the running text starts.
  page += ".YS\n.SH DESCRIPTION\n";
  for (const SubCommand& c : kSubCommands)
    if (c.about) page += ".PP\n" + Roff(c.about);
  page += ".SH OPTIONS\n";
  for (const Flag& f : kFlags)
    if (f.help) page += ".TP\n" + ManFlag(f) + "\n" + Roff(f.help) + "\n";
  // .nf keeps each grammar line on a line of its own; .fi further down must turn filling on again
  // for the sections after it.
  page += ".SH SCRIPT LINES\n# starts a comment.\n.PP\n.RS\n.nf\n";
  for (const Command& c : Commands()) page += Roff(c.grammar) + "\n";
  page += ".fi\n.RE\n.SH EXIT STATUS\n";
  for (const Status& s : kStatuses)
    page += ".TP\n" + Bold(StatusCode(s)) + "\n" + Roff(s.meaning) + "\n";
  // Made strings first, because two literals cannot be joined with +.
  const std::string lib = QOR_INSTALL_PKGLIBDIR, data = QOR_INSTALL_PKGDATADIR;
  page += ".SH FILES\n" +
          Roff(
              "qorsim finds its files from the folder it lies in: beside it in a build tree "
              "(modules/, plugins/VARIANT/, examples/), else in its install, under the prefix:\n") +
          ".TP\n" + Italic(lib + "/modules/") + "\n" +
          Roff("the class modules, copied into each working folder\n") + ".TP\n" +
          Italic(lib + "/plugins/VARIANT/OrbiterSound.dll") + "\n" +
          Roff("the sound add-on's variants, for --sound VARIANT\n") + ".TP\n" +
          Italic(data + "/examples/") + "\n" +
          Roff("what each working folder starts as; its scenarios/ holds the bundled scenarios\n") +
          ".TP\n" + Italic(std::string(QOR_INSTALL_DOCDIR) + "/README.md") + "\n" +
          Roff("the documentation, with its docs/\n") +
          ".SH ENVIRONMENT\n"
          ".TP\n" +
          Bold("TMPDIR") + "\n" + Roff("where each run makes its working folder, qorsim-XXXXXX\n");
  return page;
}

// Writes the answer for actions that need nothing but text. A refusal goes to err, so out stays
// empty for a caller that reads it through a pipe.
ExitStatus Answer(const CommandLine& line, std::ostream& out, std::ostream& err) {
  switch (line.action) {
    case Action::kHelp:
      out << HelpText();
      return ExitStatus::kDone;
    case Action::kVersion:
      out << VersionText();
      return ExitStatus::kDone;
    case Action::kMan:
      out << ManPage();
      return ExitStatus::kDone;
    case Action::kRefuse:
      err << "qorsim: " << line.refusal << "\ntry 'qorsim --help'\n";
      return ExitStatus::kError;
    case Action::kDemo:
    case Action::kPlay:
    case Action::kRun:
    case Action::kScenarios:
      // These need more than text: nothing is written, and the error status below is not a verdict
      // on them. The caller has to handle them itself.
      break;
  }
  return ExitStatus::kError;
}

ExitStatus ListScenarios(const std::string& installDir, std::ostream& out, std::ostream& err) {
  const Install install = FindInstall(installDir);
  const std::string folder = (fs::path(install.examples) / "scenarios").string();
  std::error_code ec;
  // The error_code form does not throw: a folder that cannot be examined is reported like a
  // missing one.
  if (!fs::is_directory(folder, ec)) {
    err << "qorsim: no bundled scenarios: no folder " << folder << "\n";
    return ExitStatus::kError;
  }
  const std::vector<std::string> names = BundledScenarios(install);
  size_t width = 0;
  // The longest name sets the column and gets two blanks after it. As width is the maximum, the
  // subtraction below cannot wrap. With no names nothing is printed, and the status is still
  // kDone.
  for (const std::string& name : names) width = std::max(width, name.size());
  for (const std::string& name : names)
    out << name << std::string(width - name.size() + 2, ' ') << (fs::path(folder) / name).string()
        << "\n";
  return ExitStatus::kDone;
}

}  // namespace qorsim
