/*
 * Carries one scenario run from options to exit status. Script text from a file or a pipe is
 * parsed whole before the stage is made, while a terminal gets a prompt that parses line by line.
 * Both ways hand each line to RunLine with the same Session, which holds the step, the folders and
 * the list of written files. After the last line come a note on files about to go with the working
 * folder and, if asked for, the picture, whose failure can still change the status.
 */
#include "run_scenario.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "commands.h"
#include "line_table.h"
#include "picture.h"
#include "script.h"
#include "session.h"
#include "stage.h"
#include "view.h"
#include "world.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are. False means the file could not be opened, and the text
// is then left alone; an empty file gives true and an empty text.
bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

std::string VesselList() {
  sim::World& w = sim::World::Get();
  std::string list;
  for (OBJHANDLE h : w.Vessels())
    list += (list.empty() ? "" : ", ") + w.NameOf(h) + " (" + w.ClassOf(h) + ")";
  return list.empty() ? "no vessels" : list;
}

// Escapes the outcome's text itself, so callers pass it raw; detail lines are printed as they
// come. The flush shows each result before the next line starts, however long that one takes.
void Transcribe(const ScriptLine& line, const Outcome& o) {
  std::printf("%4d  %s  =>  %s\n", line.number, line.source.c_str(), Escaped(o.text).c_str());
  for (const std::string& d : o.detail) std::printf("        %s\n", d.c_str());
  std::fflush(stdout);
}

// Runs every line; stops at the first failed expectation or error.
ExitStatus RunScript(Session& session, const std::vector<ScriptLine>& lines,
                     const std::string& file) {
  int held = 0;
  for (const ScriptLine& line : lines) {
    Outcome o = RunLine(session, line);
    // Done texts are left raw here because Transcribe escapes them; doing it for every kind would
    // escape those twice.
    if (o.kind != Outcome::Done) o.text = Escaped(o.text);
    if (o.kind == Outcome::Error) {
      std::printf("%4d  %s  =>  error: %s\n", line.number, line.source.c_str(), o.text.c_str());
      std::cerr << file << ":" << line.number << ": " << o.text << "\n";
      return ExitStatus::kError;
    }
    if (o.kind == Outcome::Failed) {
      std::printf("%4d  %s  =>  FAILED: %s\n", line.number, line.source.c_str(), o.text.c_str());
      std::cerr << file << ":" << line.number << ": expectation failed: " << line.source << "\n"
                << "  " << o.text << "\n";
      return ExitStatus::kFailed;
    }
    // A failed expectation has already returned above, so an expect line that gets here has held.
    if (line.words[0].text == "expect") ++held;
    Transcribe(line, o);
  }
  std::printf("end of %s: %zu lines, %d expectations held, clock at %g s\n", file.c_str(),
              lines.size(), held, sim::World::Get().SimTime());
  return ExitStatus::kDone;
}

// Lines typed at a terminal: each runs as soon as it is complete; mistakes
// are reported and the session goes on. Only a failed expectation sets the
// status.
ExitStatus RunInteractive(Session& session) {
  // Once set to failed, the status stays so, whatever later lines do; errors leave it as it was.
  ExitStatus status = ExitStatus::kDone;
  std::string raw;
  // The number goes up with each prompt, blank and malformed lines included, so it counts lines
  // typed, not lines run.
  for (int number = 1;; ++number) {
    std::printf("qorsim> ");
    std::fflush(stdout);
    if (!std::getline(std::cin, raw)) break;
    ScriptLine line;
    bool empty = false;
    std::string error;
    if (!ParseLine(raw, number, &line, &empty, &error)) {
      std::cerr << "error: " << error << "\n";
      continue;
    }
    if (empty) continue;
    Outcome o = RunLine(session, line);
    if (o.kind == Outcome::Done) {
      Transcribe(line, o);
    } else {
      if (o.kind == Outcome::Failed) status = ExitStatus::kFailed;
      std::cerr << (o.kind == Outcome::Failed ? "FAILED: " : "error: ") << Escaped(o.text) << "\n";
    }
  }
  // End of input leaves the cursor behind the prompt; this ends that line.
  std::printf("\n");
  return status;
}

}  // namespace

ExitStatus RunScenario(const Options& o, const std::string& installDir) {
  // The script is read and checked before anything runs.
  std::string script_text, error;
  std::vector<ScriptLine> lines;
  // There are three sources: a named file, a terminal on standard input when no script is named,
  // or else standard input read to its end as one script.
  bool interactive = o.script.empty() && isatty(0);
  std::string script_name = o.script.empty() ? "<stdin>" : o.script;
  if (!o.script.empty() && !ReadFile(o.script, &script_text)) {
    std::cerr << o.script << ": cannot read the script\n";
    return ExitStatus::kError;
  }
  if (o.script.empty() && !interactive) {
    std::ostringstream s;
    s << std::cin.rdbuf();
    script_text = s.str();
  }
  if (!interactive && !ParseScript(script_text, script_name, &lines, &error)) {
    std::cerr << error << "\n";
    return ExitStatus::kError;
  }

  FolderOptions folder_options;
  folder_options.installDir = installDir;
  folder_options.crewAddon = o.crewAddon;
  folder_options.soundVariant = o.sound;
  folder_options.keep = o.keep;
  Stage stage({"qorsim: ", true});
  // The order matters, and || stops at the first step that fails, so nothing is opened unless the
  // folder was made and the scenario brought in.
  if (!stage.Make(folder_options) || !stage.Bring(o.scenario, o.script) || !stage.Open())
    return ExitStatus::kError;
  // Lines the host does not know are told, and the run goes on.
  stage.TellWarnings();

  sim::World& world = sim::World::Get();
  Session session;
  session.step = o.step;
  session.font = o.font;
  session.folder = stage.Dir();
  session.runFiles = stage.Folder().RunFiles();
  if (!o.out.empty()) {
    // The caller names the folder from their own folder.
    fs::path out =
        fs::path(o.out).is_absolute() ? fs::path(o.out) : fs::path(stage.Caller()) / o.out;
    // The error code only keeps create_directories from throwing. The test that follows decides: a
    // folder that already exists is fine, a plain file of that name is not.
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!fs::is_directory(out)) {
      std::cerr << "qorsim: --out " << o.out << ": cannot make the folder\n";
      return ExitStatus::kError;
    }
    session.out = out.string();
    session.outGiven = o.out;
  }
  std::printf("qorsim: %s in a fresh working folder: %s; focus %s; frames of %g s\n",
              o.scenario.c_str(), VesselList().c_str(),
              world.Focus() ? world.NameOf(world.Focus()).c_str() : "none", o.step);
  if (o.keep) std::printf("qorsim: working folder %s (kept)\n", stage.Dir().c_str());
  // The set-up calls a vessel made to the sound add-on while loading come first.
  size_t loading_sounds = TakeSounds(session).size();
  if (loading_sounds)
    std::printf("qorsim: %zu sound calls while loading, checked by expect sound\n", loading_sounds);
  // The first line run may take long; the caller sees the run has begun.
  std::fflush(stdout);
  ExitStatus status =
      interactive ? RunInteractive(session) : RunScript(session, lines, script_name);
  // Needed only when the files would be lost: with --keep the folder stays, and with --out they
  // have been given another place.
  if (!session.written.empty() && !o.keep && o.out.empty()) {
    // Each name is stored as " name,", so the search matches whole entries: "a.txt" is not found
    // in " data.txt,". Writing a, b, a gives " a, b,"; dropping the last comma and the leading
    // space leaves "a, b". The list cannot be empty at pop_back, since at least one file was
    // written.
    std::string list;
    for (const std::string& f : session.written)
      if (list.find(" " + f + ",") == std::string::npos) list += " " + f + ",";
    list.pop_back();
    std::cerr << "qorsim: the files the script wrote (" << list.substr(1)
              << ") go with the working folder; --out DIR copies them there, --keep keeps "
                 "the folder\n";
  }
  // A failed expectation still gets its picture, showing the state the run stopped in; an error
  // does not.
  if (!o.picture.empty() && status != ExitStatus::kError) {
    // The caller names the file from their own folder.
    fs::path picture = fs::path(o.picture).is_absolute() ? fs::path(o.picture)
                                                         : fs::path(stage.Caller()) / o.picture;
    BaseView view = LookAtBase(o.font);
    if (WritePicture(picture.string(), view, &error)) {
      std::printf("qorsim: picture of %s drawn to %s\n",
                  view.found ? view.name.c_str() : "the vessels", o.picture.c_str());
    } else {
      std::cerr << "qorsim: " << error << "\n";
      // This replaces even a failed status, so a caller who sees an error cannot tell from it
      // alone whether the expectations held.
      status = ExitStatus::kError;
    }
  }
  return status;
}

}  // namespace qorsim
