// qorsim's command line as the parser reads it: what each sub-command takes,
// what it refuses and why, and what qorsim then says and ends with.
#include "command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "line_table.h"

namespace {

using qorsim::Action;
using qorsim::CommandLine;
using qorsim::ExitStatus;
using qorsim::Options;

// The words of a command line, split at blanks; '' stands for an empty word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w == "''" ? "" : w);
  return words;
}

CommandLine Parse(const std::string& line) { return qorsim::ParseCommandLine(Words(line)); }

const char* ActionName(Action a) {
  switch (a) {
    case Action::kDemo:
      return "demo";
    case Action::kPlay:
      return "play";
    case Action::kRun:
      return "run";
    case Action::kScenarios:
      return "scenarios";
    case Action::kHelp:
      return "help";
    case Action::kVersion:
      return "version";
    case Action::kMan:
      return "man";
    case Action::kRefuse:
      return "refuse";
  }
  return "?";
}

// The options that differ from a fresh Options, so that a case names only
// what its line sets.
std::string Set(const Options& o) {
  const Options d;
  std::ostringstream s;
  if (o.scenario != d.scenario) s << " scenario=" << o.scenario;
  if (o.script != d.script) s << " script=" << o.script;
  if (o.step != d.step) s << " step=" << o.step;
  if (o.font.height != d.font.height || o.font.aveCharWidth != d.font.aveCharWidth)
    s << " font=" << o.font.height << "x" << o.font.aveCharWidth;
  if (o.sound != d.sound) s << " sound=" << o.sound;
  if (o.crewAddon != d.crewAddon) s << " crewAddon=" << o.crewAddon;
  if (o.keep != d.keep) s << " keep=" << o.keep;
  if (o.picture != d.picture) s << " picture=" << o.picture;
  if (o.out != d.out) s << " out=" << o.out;
  return s.str().empty() ? "" : s.str().substr(1);
}

TEST(CommandLine, EachSubCommandTakesItsFlagsAndOperand) {
  struct Case {
    const char* line;
    Action action;
    const char* set;
  } cases[] = {
      // No words at all: the demo, so that a newcomer sees the base at once.
      {"", Action::kDemo, ""},
      {"demo", Action::kDemo, ""},
      {"demo --keep --picture end.svg", Action::kDemo, "keep=1 picture=end.svg"},
      {"demo --picture end.svg --keep --keep", Action::kDemo, "keep=1 picture=end.svg"},
      {"run s.scn", Action::kRun, "scenario=s.scn"},
      {"run s.scn --script t.qs --step 0.05 --hud-font 20 9 --sound full --no-crew-addon --keep "
       "--picture p.svg --out saved",
       Action::kRun,
       "scenario=s.scn script=t.qs step=0.05 font=20x9 sound=full crewAddon=0 keep=1 "
       "picture=p.svg out=saved"},
      // The scenario may stand anywhere among the flags.
      {"run --script t.qs s.scn", Action::kRun, "scenario=s.scn script=t.qs"},
      // A later flag wins.
      {"run s.scn --script a.qs --script b.qs --step 1 --step 2", Action::kRun,
       "scenario=s.scn script=b.qs step=2"},
      // The ends of the ranges.
      {"run s.scn --hud-font 1 1000 --step 1e-3", Action::kRun,
       "scenario=s.scn step=0.001 font=1x1000"},
      // A lone dash is a file name, not a flag; an empty word is no scenario.
      {"run -", Action::kRun, "scenario=-"},
      {"run '' s.scn", Action::kRun, "scenario=s.scn"},
      // A flag's value is taken as it is, even when it looks like a flag.
      {"run s.scn --script --keep", Action::kRun, "scenario=s.scn script=--keep"},
      {"play", Action::kPlay, ""},
      {"play base.scn --sound full --no-crew-addon", Action::kPlay,
       "scenario=base.scn sound=full crewAddon=0"},
      {"--version", Action::kVersion, ""},
      {"version", Action::kVersion, ""},
      {"--help", Action::kHelp, ""},
      {"-h", Action::kHelp, ""},
      {"help", Action::kHelp, ""},
      {"--man", Action::kMan, ""},
      {"scenarios", Action::kScenarios, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine line = Parse(c.line);
    EXPECT_STREQ(ActionName(line.action), ActionName(c.action)) << line.refusal;
    EXPECT_EQ(Set(line.options), c.set);
    EXPECT_EQ(line.refusal, "");
  }
}

// A refusal is short: what was wrong, and where the usage is told.
TEST(CommandLine, RefusedLinesSayWhyAndPointAtTheHelpAndEndWithStatusTwo) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"fly x", "unknown command 'fly'"},
      {"''", "unknown command ''"},
      {"--bogus", "unknown command '--bogus'"},
      {"--script s.qs run s.scn", "unknown command '--script'"},
      {"run", "no scenario given"},
      {"run --script s.qs", "no scenario given"},
      {"run ''", "no scenario given"},
      {"run s.scn other.scn", "more than one scenario: other.scn"},
      {"run s.scn --bogus", "unknown option or missing value: --bogus"},
      {"run s.scn --keep --no-crew-addon --bogus", "unknown option or missing value: --bogus"},
      // A flag without its values is unknown to the line.
      {"run s.scn --step", "unknown option or missing value: --step"},
      {"run s.scn --hud-font 16", "unknown option or missing value: --hud-font"},
      {"run s.scn --script", "unknown option or missing value: --script"},
      {"run s.scn --out", "unknown option or missing value: --out"},
      {"run s.scn --picture", "unknown option or missing value: --picture"},
      {"run s.scn --step 0", "--step needs a positive number"},
      {"run s.scn --step -1", "--step needs a positive number"},
      {"run s.scn --step abc", "--step needs a positive number"},
      {"run s.scn --step 2s", "--step needs a positive number"},
      {"run s.scn --step inf", "--step needs a positive number"},
      {"run s.scn --step nan", "--step needs a positive number"},
      {"run s.scn --step ''", "--step needs a positive number"},
      {"run s.scn --hud-font 0 7", "--hud-font needs two pixel counts from 1 to 1000"},
      {"run s.scn --hud-font 16 1001", "--hud-font needs two pixel counts from 1 to 1000"},
      {"run s.scn --hud-font 16 x", "--hud-font needs two pixel counts from 1 to 1000"},
      {"run s.scn --hud-font 16.5 7", "--hud-font needs two pixel counts from 1 to 1000"},
      {"run s.scn --sound ''", "--sound needs the name of a variant"},
      {"run s.scn --sound a/b", "--sound needs the name of a variant"},
      {"run s.scn --sound ..", "--sound needs the name of a variant"},
      {"run s.scn --out ''", "--out needs a folder"},
      {"run s.scn --picture x.png", "--picture needs a file name ending in .svg"},
      {"run s.scn --picture .svg", "--picture needs a file name ending in .svg"},
      {"play a.scn b.scn", "more than one scenario: b.scn"},
      {"play --bogus", "unknown option or missing value: --bogus"},
      {"play --sound", "unknown option or missing value: --sound"},
      {"play --sound ..", "--sound needs the name of a variant"},
      // run's flags are not play's.
      {"play --keep", "unknown option or missing value: --keep"},
      {"play --step 1", "unknown option or missing value: --step"},
      // The demo takes no operand, and tells what it does take.
      {"demo extra", "demo takes --keep and --picture FILE.svg, not extra"},
      {"demo --bogus", "demo takes --keep and --picture FILE.svg, not --bogus"},
      {"demo --no-crew-addon", "demo takes --keep and --picture FILE.svg, not --no-crew-addon"},
      {"demo --picture", "demo takes --keep and --picture FILE.svg, not --picture"},
      {"demo --picture end.png", "demo takes --keep and --picture FILE.svg, not --picture"},
      {"demo --picture end.svg extra", "demo takes --keep and --picture FILE.svg, not extra"},
      // Nor do the answers, however they are named; the word refused is the
      // first one too many.
      {"--version extra", "--version takes no arguments, not extra"},
      {"version --bogus", "version takes no arguments, not --bogus"},
      {"--version run", "--version takes no arguments, not run"},
      {"--help extra", "--help takes no arguments, not extra"},
      {"--help --bogus extra", "--help takes no arguments, not --bogus"},
      {"-h run", "-h takes no arguments, not run"},
      {"help ''", "help takes no arguments, not ''"},
      {"demo ''", "demo takes --keep and --picture FILE.svg, not ''"},
      {"--man qorsim.1", "--man takes no arguments, not qorsim.1"},
      {"scenarios base.scn", "scenarios takes no arguments, not base.scn"},
      {"scenarios --keep", "scenarios takes no arguments, not --keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CommandLine line = Parse(c.line);
    EXPECT_STREQ(ActionName(line.action), "refuse");
    EXPECT_EQ(line.refusal, c.why);
    std::ostringstream out, err;
    EXPECT_EQ(qorsim::Code(qorsim::Answer(line, out, err)), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "qorsim: " + std::string(c.why) + "\ntry 'qorsim --help'\n");
  }
}

TEST(CommandLine, HelpAndVersionAreToldOnStandardOutputWithStatusZero) {
  std::ostringstream out, err;
  EXPECT_EQ(qorsim::Code(qorsim::Answer(Parse("--help"), out, err)), 0);
  std::string script_lines = "Script lines (# starts a comment):\n";
  for (const qorsim::Command& c : qorsim::Commands())
    script_lines += "  " + std::string(c.grammar) + "\n";
  // The statuses a caller sees, by number.
  const std::string statuses =
      "Exit statuses:\n"
      "  0      every expectation held, or the demo, play, help or listing ended well\n"
      "  1      an expectation failed\n"
      "  2      a usage error, or an error of the scenario, the script or the file system\n"
      "  128+N  ended by termination signal N (Ctrl+C is 2), as a shell tells it\n";
  EXPECT_EQ(out.str(), qorsim::UsageText() + script_lines + statuses);
  EXPECT_NE(out.str().find("\n  expect anim VESSEL N|PART VALUE\n"), std::string::npos);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(qorsim::Code(ExitStatus::kFailed), 1);
  EXPECT_EQ(qorsim::Code(ExitStatus::kError), 2);
  EXPECT_EQ(qorsim::Code(ExitStatus::kSignalBase), 128);

  std::ostringstream version, none;
  EXPECT_EQ(qorsim::Code(qorsim::Answer(Parse("version"), version, none)), 0);
  EXPECT_EQ(version.str(), "qorsim " QOR_VERSION "\n");
  EXPECT_EQ(none.str(), "");

  // A line that runs something is not answered.
  std::ostringstream run_out, run_err;
  EXPECT_EQ(qorsim::Code(qorsim::Answer(Parse("run s.scn"), run_out, run_err)), 2);
  EXPECT_EQ(run_out.str() + run_err.str(), "");
}

// The usage a person reads, to the byte: the synopsis wrapped under run's
// first flag, each flag's help in a column.
TEST(CommandLine, UsageTextIsTheOnePeopleKnow) {
  EXPECT_EQ(qorsim::UsageText(),
            "usage: qorsim [demo [--keep] [--picture FILE.svg]]\n"
            "       qorsim --version\n"
            "       qorsim --man\n"
            "       qorsim scenarios\n"
            "       qorsim play [SCENARIO] [--sound VARIANT] [--no-crew-addon]\n"
            "       qorsim run SCENARIO [--script FILE] [--step SECONDS] [--hud-font H W]\n"
            "                           [--sound VARIANT] [--no-crew-addon] [--keep]\n"
            "                           [--picture FILE.svg] [--out DIR]\n"
            "  qorsim alone, or qorsim demo, tells the bundled demo: a tour of the base.\n"
            "  --man writes this help as a manual page, qorsim.1, on standard output.\n"
            "  scenarios lists the bundled scenarios: run and play find SCENARIO among them\n"
            "  by its name when the caller's folder has no file of that name.\n"
            "  play runs SCENARIO (the demo's when none is given) in real time in the\n"
            "  terminal, driven by the base's keys.\n"
            "  run runs SCENARIO in the stand-in host in a fresh working folder, then the "
            "script\n"
            "  (read from standard input when no --script is given), then stops.\n"
            "  --step SECONDS   frame length of run and frame (default 0.02)\n"
            "  --hud-font H W   height and average width of the HUD font in pixels (default "
            "16 7)\n"
            "  --sound VARIANT  put the sound add-on variant VARIANT into the working folder\n"
            "  --no-crew-addon  leave the crew add-on's module modules/UMmu.dll out\n"
            "  --keep           keep the working folder and print its path\n"
            "  --out DIR        copy each file the script saves or draws into DIR (made if "
            "need be)\n"
            "  --picture FILE.svg  draw the base from above when the run ends (demo: at its "
            "end)\n");
}

// The usage and the parser come from one table: every flag the synopsis
// shows for a sub-command is taken by it, with values of the kinds it names,
// and every flag it does not show is refused.
TEST(CommandLine, SubCommandsTakeExactlyTheFlagsTheirSynopsisShows) {
  const std::vector<std::pair<std::string, std::string>> samples = {
      {"FILE", "t.qs"},    {"SECONDS", "0.5"}, {"H W", "20 9"},
      {"VARIANT", "full"}, {"DIR", "saved"},   {"FILE.svg", "p.svg"}};
  struct Shown {
    std::string command, operand;
    std::vector<std::string> flags;  // as shown: "--step SECONDS"
  };
  std::vector<Shown> shown;
  std::vector<std::string> every_flag;
  // The synopsis is the rows before the first paragraph, which is indented
  // by two blanks.
  const auto paragraph = [](const std::string& row) {
    return row.size() > 2 && row.compare(0, 2, "  ") == 0 && row[2] != ' ';
  };
  std::istringstream usage(qorsim::UsageText());
  for (std::string row; std::getline(usage, row) && !paragraph(row);) {
    const size_t named = row.find("qorsim ");
    if (named != std::string::npos) {
      std::istringstream words(row.substr(named + 7));
      std::string command, operand;
      words >> command >> operand;
      if (command[0] == '[') command = command.substr(1);
      shown.push_back({command, operand == "SCENARIO" ? "s.scn" : "", {}});
    }
    for (size_t at = row.find("[--"); at != std::string::npos; at = row.find("[--", at + 1)) {
      const std::string item = row.substr(at + 1, row.find(']', at) - at - 1);
      shown.back().flags.push_back(item);
      every_flag.push_back(item);
    }
  }
  // demo, --version, --man, scenarios, play, run
  ASSERT_EQ(shown.size(), 6u) << qorsim::UsageText();
  for (const Shown& s : shown) {
    const std::string bare = s.command + " " + s.operand;
    for (const std::string& flag : every_flag) {
      const size_t blank = flag.find(' ');
      std::string line = bare + " " + flag.substr(0, blank);
      for (const auto& sample : samples)
        if (blank != std::string::npos && sample.first == flag.substr(blank + 1))
          line += " " + sample.second;
      SCOPED_TRACE(line);
      const bool listed = std::find(s.flags.begin(), s.flags.end(), flag) != s.flags.end();
      const CommandLine parsed = Parse(line);
      EXPECT_EQ(parsed.action == Action::kRefuse, !listed) << parsed.refusal;
      // A flag taken sets something.
      if (listed) {
        EXPECT_NE(Set(parsed.options), Set(Parse(bare).options));
      }
    }
  }
}

// What a reader of the manual page sees of a line of it: the fonts gone,
// the escapes read.
std::string Plain(const std::string& roff) {
  std::string text;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] != '\\') {
      text += roff[i];
      continue;
    }
    const char escape = i + 1 < roff.size() ? roff[++i] : '\0';
    if (escape == 'f') {
      ++i;  // \fB, \fI, \fR
    } else if (escape == '-' || escape == ' ') {
      text += escape;
    } else if (escape == 'e') {
      text += '\\';
    } else if (escape != '&') {
      ADD_FAILURE() << "an escape the test does not read: \\" << escape << " in " << roff;
    }
  }
  return text;
}

// The parts of the help that the manual page tells again, as text: each
// synopsis whole, unwrapped; the paragraphs, their words joined; each flag
// with its help; each script line; each exit status with its meaning.
struct Told {
  std::vector<std::string> synopses;
  std::string paragraphs;
  std::vector<std::pair<std::string, std::string>> flags, statuses;
  std::vector<std::string> scriptLines;
};

void Join(std::string* text, const std::string& words) {
  *text += (text->empty() || words.empty() ? "" : " ") + words;
}

// "--step SECONDS   frame length ..." split at its run of blanks.
std::pair<std::string, std::string> Columns(const std::string& row) {
  const size_t gap = row.find("  ");
  return {row.substr(0, gap), row.substr(row.find_first_not_of(' ', gap))};
}

Told FromHelp(const std::string& help) {
  Told told;
  std::istringstream in(help);
  enum { kSynopsis, kUsage, kScript, kStatus } part = kSynopsis;
  for (std::string row; std::getline(in, row);) {
    if (row == "Script lines (# starts a comment):") {
      part = kScript;
    } else if (row == "Exit statuses:") {
      part = kStatus;
    } else if (part == kSynopsis && row.rfind("usage: ", 0) == 0) {
      told.synopses.push_back(row.substr(7));
    } else if (part == kSynopsis && row.rfind("       qorsim ", 0) == 0) {
      told.synopses.push_back(row.substr(7));
    } else if (part == kSynopsis && row.rfind("        ", 0) == 0) {
      Join(&told.synopses.back(), row.substr(row.find_first_not_of(' ')));
    } else if (part == kScript) {
      told.scriptLines.push_back(row.substr(2));
    } else if (part == kStatus) {
      told.statuses.push_back(Columns(row.substr(2)));
    } else {
      // The paragraphs, then the flags: a flag's row sets its help apart by
      // two blanks or more.
      part = kUsage;
      const std::string text = row.substr(2);
      if (text.rfind("--", 0) == 0 && text.find("  ") != std::string::npos)
        told.flags.push_back(Columns(text));
      else
        Join(&told.paragraphs, text);
    }
  }
  return told;
}

Told FromManPage(const std::string& page) {
  Told told;
  std::istringstream in(page);
  std::string section, request;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0) {
      section = line.substr(4);
      request.clear();
      continue;
    }
    if (line.rfind(".SY ", 0) == 0) {
      told.synopses.push_back(line.substr(4));
      continue;
    }
    if (line[0] == '.') {
      request = line;
      continue;
    }
    const std::string text = Plain(line);
    if (section == "SYNOPSIS") {
      Join(&told.synopses.back(), text);
    } else if (section == "DESCRIPTION") {
      Join(&told.paragraphs, text);
    } else if (section == "OPTIONS" || section == "EXIT STATUS") {
      auto& pairs = section == "OPTIONS" ? told.flags : told.statuses;
      if (request == ".TP")
        pairs.push_back({text, ""});
      else
        Join(&pairs.back().second, text);
      request.clear();
    } else if (section == "SCRIPT LINES" && request == ".nf") {
      told.scriptLines.push_back(text);
    }
  }
  return told;
}

// The manual page is made from the table the help is made from: it tells
// the same sub-commands with the same flags, the same flags with the same
// help, the same script lines and exit statuses.
TEST(CommandLine, ManPageTellsWhatTheHelpTells) {
  std::ostringstream page, err;
  EXPECT_EQ(qorsim::Code(qorsim::Answer(Parse("--man"), page, err)), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(page.str(), qorsim::ManPage());
  EXPECT_EQ(page.str().rfind(".TH QORSIM 1 ", 0), 0u) << page.str();

  const Told help = FromHelp(qorsim::HelpText()), man = FromManPage(page.str());
  EXPECT_EQ(man.synopses, help.synopses);
  EXPECT_EQ(man.paragraphs, help.paragraphs);
  EXPECT_EQ(man.flags, help.flags);
  EXPECT_EQ(man.scriptLines, help.scriptLines);
  EXPECT_EQ(man.statuses, help.statuses);
  // What the help tells is all there, so that the comparison compares.
  EXPECT_EQ(help.synopses.size(), 6u);
  EXPECT_EQ(help.synopses.back(),
            "qorsim run SCENARIO [--script FILE] [--step SECONDS] [--hud-font H W] [--sound "
            "VARIANT] [--no-crew-addon] [--keep] [--picture FILE.svg] [--out DIR]");
  EXPECT_EQ(help.flags.size(), 7u);
  EXPECT_EQ(help.scriptLines.size(), qorsim::Commands().size());
  EXPECT_EQ(help.statuses.size(), 4u);
  EXPECT_NE(help.paragraphs.find("tells the bundled demo"), std::string::npos);
}

}  // namespace
