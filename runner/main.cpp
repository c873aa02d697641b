// qorsim: runs a scenario in the stand-in host, then a script of keys, frames
// and expectations, and prints what happened.
//   exit 0: every expectation held; 1: one failed; 2: usage, scenario or script error.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "demo.h"
#include "picture.h"
#include "play.h"
#include "script.h"
#include "termination.h"
#include "view.h"
#include "working_folder.h"
#include "world.h"

namespace fs = std::filesystem;
using qorsim::Outcome;

// The project's version, given by the build.
#ifndef QOR_VERSION
#define QOR_VERSION "0.0.0-unversioned"
#endif

namespace {

const char kUsage[] =
    "usage: qorsim [demo [--keep] [--picture FILE.svg]]\n"
    "       qorsim --version\n"
    "       qorsim play [SCENARIO] [--sound VARIANT] [--no-crew-addon]\n"
    "       qorsim run SCENARIO [--script FILE] [--step SECONDS] [--hud-font H W]\n"
    "                           [--sound VARIANT] [--no-crew-addon] [--keep]\n"
    "                           [--picture FILE.svg] [--out DIR]\n"
    "  qorsim alone, or qorsim demo, tells the bundled demo: a tour of the base.\n"
    "  play runs SCENARIO (the demo's when none is given) in real time in the\n"
    "  terminal, driven by the base's keys.\n"
    "  run runs SCENARIO in the stand-in host in a fresh working folder, then the script\n"
    "  (read from standard input when no --script is given), then stops.\n"
    "  --step SECONDS   frame length of run and frame (default 0.02)\n"
    "  --hud-font H W   height and average width of the HUD font in pixels (default 16 7)\n"
    "  --sound VARIANT  put the sound add-on variant VARIANT into the working folder\n"
    "  --no-crew-addon  leave the crew add-on's module modules/UMmu.dll out\n"
    "  --keep           keep the working folder and print its path\n"
    "  --out DIR        copy each file the script saves or draws into DIR (made if need be)\n"
    "  --picture FILE.svg  draw the base from above when the run ends (demo: at its end)\n";

enum Status { kHeld = 0, kFailed = 1, kError = 2 };

struct Options {
  std::string scenario, script;
  double step = 0.02;
  sim::HudFont font;
  std::string sound;
  bool crewAddon = true;
  bool keep = false;
  std::string picture;
  std::string out;  // where the script's saved files and pictures are copied
};

int Usage(const std::string& why) {
  std::cerr << "qorsim: " << why << "\n" << kUsage;
  return kError;
}

bool PositiveNumber(const char* s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s, &end);
  return *end == 0 && end != s && std::isfinite(*v) && *v > 0;
}

bool PositiveInt(const char* s, int* v) {
  char* end = nullptr;
  long n = std::strtol(s, &end, 10);
  if (*end != 0 || end == s || n <= 0 || n > 1000) return false;
  *v = static_cast<int>(n);
  return true;
}

bool SvgName(const std::string& f) {
  return f.size() > 4 && f.compare(f.size() - 4, 4, ".svg") == 0;
}

// Returns -1 when the options are good, else the exit status.
int ParseOptions(int argc, char** argv, Options* o) {
  if (argc < 2) return Usage("nothing to do");
  std::string verb = argv[1];
  if (verb == "--version" || verb == "version") {
    std::cout << "qorsim " << QOR_VERSION << "\n";
    return kHeld;
  }
  if (verb == "--help" || verb == "-h" || verb == "help") {
    std::cout << kUsage << "Script lines (# starts a comment):\n";
    for (const qorsim::Command& c : qorsim::Commands()) std::cout << "  " << c.grammar << "\n";
    return kHeld;
  }
  if (verb != "run") return Usage("unknown command '" + verb + "'");
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](int n) { return i + n < argc; };
    if (a == "--script" && value(1)) {
      o->script = argv[++i];
    } else if (a == "--step" && value(1)) {
      if (!PositiveNumber(argv[++i], &o->step)) return Usage("--step needs a positive number");
    } else if (a == "--hud-font" && value(2)) {
      if (!PositiveInt(argv[i + 1], &o->font.height) ||
          !PositiveInt(argv[i + 2], &o->font.aveCharWidth))
        return Usage("--hud-font needs two pixel counts from 1 to 1000");
      i += 2;
    } else if (a == "--sound" && value(1)) {
      o->sound = argv[++i];
      if (o->sound.empty() || o->sound.find('/') != std::string::npos || o->sound == "..")
        return Usage("--sound needs the name of a variant");
    } else if (a == "--no-crew-addon") {
      o->crewAddon = false;
    } else if (a == "--keep") {
      o->keep = true;
    } else if (a == "--out" && value(1)) {
      o->out = argv[++i];
      if (o->out.empty()) return Usage("--out needs a folder");
    } else if (a == "--picture" && value(1)) {
      o->picture = argv[++i];
      if (!SvgName(o->picture)) return Usage("--picture needs a file name ending in .svg");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option or missing value: " + a);
    } else if (o->scenario.empty()) {
      o->scenario = a;
    } else {
      return Usage("more than one scenario: " + a);
    }
  }
  if (o->scenario.empty()) return Usage("no scenario given");
  return -1;
}

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

// The host names the file it was given; the user knows it by the name they gave.
std::string Renamed(const std::string& message, const std::string& inside,
                    const std::string& given) {
  if (message.compare(0, inside.size(), inside) == 0 && message.size() > inside.size() &&
      message[inside.size()] == ':')
    return given + message.substr(inside.size());
  return message;
}

std::string VesselList() {
  sim::World& w = sim::World::Get();
  std::string list;
  for (OBJHANDLE h : w.Vessels())
    list += (list.empty() ? "" : ", ") + w.NameOf(h) + " (" + w.ClassOf(h) + ")";
  return list.empty() ? "no vessels" : list;
}

void Transcribe(const qorsim::ScriptLine& line, const Outcome& o) {
  std::printf("%4d  %s  =>  %s\n", line.number, line.source.c_str(),
              qorsim::Escaped(o.text).c_str());
  for (const std::string& d : o.detail) std::printf("        %s\n", d.c_str());
  std::fflush(stdout);
}

// Runs every line; stops at the first failed expectation or error.
int RunScript(qorsim::Session& session, const std::vector<qorsim::ScriptLine>& lines,
              const std::string& file) {
  int held = 0;
  for (const qorsim::ScriptLine& line : lines) {
    Outcome o = qorsim::RunLine(session, line);
    if (o.kind != Outcome::Done) o.text = qorsim::Escaped(o.text);
    if (o.kind == Outcome::Error) {
      std::printf("%4d  %s  =>  error: %s\n", line.number, line.source.c_str(), o.text.c_str());
      std::cerr << file << ":" << line.number << ": " << o.text << "\n";
      return kError;
    }
    if (o.kind == Outcome::Failed) {
      std::printf("%4d  %s  =>  FAILED: %s\n", line.number, line.source.c_str(), o.text.c_str());
      std::cerr << file << ":" << line.number << ": expectation failed: " << line.source << "\n"
                << "  " << o.text << "\n";
      return kFailed;
    }
    if (line.words[0].text == "expect") ++held;
    Transcribe(line, o);
  }
  std::printf("end of %s: %zu lines, %d expectations held, clock at %g s\n", file.c_str(),
              lines.size(), held, sim::World::Get().SimTime());
  return kHeld;
}

// Lines typed at a terminal: each runs as soon as it is complete; mistakes
// are reported and the session goes on.
int RunInteractive(qorsim::Session& session) {
  int status = kHeld;
  std::string raw;
  for (int number = 1;; ++number) {
    std::printf("qorsim> ");
    std::fflush(stdout);
    if (!std::getline(std::cin, raw)) break;
    qorsim::ScriptLine line;
    bool empty = false;
    std::string error;
    if (!qorsim::ParseLine(raw, number, &line, &empty, &error)) {
      std::cerr << "error: " << error << "\n";
      continue;
    }
    if (empty) continue;
    Outcome o = qorsim::RunLine(session, line);
    if (o.kind == Outcome::Done) {
      Transcribe(line, o);
    } else {
      if (o.kind == Outcome::Failed) status = kFailed;
      std::cerr << (o.kind == Outcome::Failed ? "FAILED: " : "error: ") << qorsim::Escaped(o.text)
                << "\n";
    }
  }
  std::printf("\n");
  return status;
}

int Run(const Options& o, const char* argv0) {
  // The script is read and checked before anything runs.
  std::string script_text, error;
  std::vector<qorsim::ScriptLine> lines;
  bool interactive = o.script.empty() && isatty(0);
  std::string script_name = o.script.empty() ? "<stdin>" : o.script;
  if (!o.script.empty() && !ReadFile(o.script, &script_text)) {
    std::cerr << o.script << ": cannot read the script\n";
    return kError;
  }
  if (o.script.empty() && !interactive) {
    std::ostringstream s;
    s << std::cin.rdbuf();
    script_text = s.str();
  }
  if (!interactive && !qorsim::ParseScript(script_text, script_name, &lines, &error)) {
    std::cerr << error << "\n";
    return kError;
  }

  qorsim::FolderOptions folder_options;
  folder_options.installDir = qorsim::InstallDir(argv0);
  folder_options.crewAddon = o.crewAddon;
  folder_options.soundVariant = o.sound;
  folder_options.keep = o.keep;
  std::string caller = fs::current_path().string();
  qorsim::WorkingFolder folder;
  if (!folder.Make(folder_options, &error)) {
    std::cerr << "qorsim: " << error << "\n";
    return kError;
  }
  // One file to the host's Windows folder whatever the letter case; asked
  // before either comes in, as where names are blind to case the second
  // would land on the first.
  const auto key = [&folder](const std::string& given) {
    const std::string name = fs::path(given).filename().string();
    return qorsim::FolderKey(folder.Dir(), (fs::path(folder.Dir()) / name).string());
  };
  if (!o.script.empty() && key(o.script) == key(o.scenario)) {
    std::cerr << "qorsim: the scenario and the script have the same file name "
              << fs::path(o.scenario).filename().string() << "\n";
    return kError;
  }
  std::string scenario_inside, script_inside;
  if (!folder.Bring(o.scenario, &scenario_inside, &error, "the scenario of the run") ||
      (!o.script.empty() &&
       !folder.Bring(o.script, &script_inside, &error, "the script being run"))) {
    std::cerr << "qorsim: " << error << "\n";
    return kError;
  }

  sim::World& world = sim::World::Get();
  int status = kError;
  if (!world.SetWorkingFolder(folder.Dir(), &error)) {
    std::cerr << "qorsim: " << error << "\n";
  } else if (!world.LoadScenario(scenario_inside, &error)) {
    std::cerr << Renamed(error, scenario_inside, o.scenario) << "\n";
  } else {
    // Lines the host does not know are told, and the run goes on.
    for (const std::string& w : world.TakeScenarioWarnings())
      std::cerr << "warning: " << Renamed(w, scenario_inside, o.scenario) << "\n";
    qorsim::Session session;
    session.step = o.step;
    session.font = o.font;
    session.folder = folder.Dir();
    session.runFiles = folder.RunFiles();
    if (!o.out.empty()) {
      // The caller names the folder from their own folder.
      fs::path out = fs::path(o.out).is_absolute() ? fs::path(o.out) : fs::path(caller) / o.out;
      std::error_code ec;
      fs::create_directories(out, ec);
      if (!fs::is_directory(out)) {
        std::cerr << "qorsim: --out " << o.out << ": cannot make the folder\n";
        world.Close();
        fs::current_path(caller, ec);
        return kError;
      }
      session.out = out.string();
      session.outGiven = o.out;
    }
    std::printf("qorsim: %s in a fresh working folder: %s; focus %s; frames of %g s\n",
                o.scenario.c_str(), VesselList().c_str(),
                world.Focus() ? world.NameOf(world.Focus()).c_str() : "none", o.step);
    if (o.keep) std::printf("qorsim: working folder %s (kept)\n", folder.Dir().c_str());
    // The set-up calls a vessel made to the sound add-on while loading come first.
    size_t loading_sounds = qorsim::TakeSounds(session).size();
    if (loading_sounds)
      std::printf("qorsim: %zu sound calls while loading, checked by expect sound\n",
                  loading_sounds);
    // The first line run may take long; the caller sees the run has begun.
    std::fflush(stdout);
    status = interactive ? RunInteractive(session) : RunScript(session, lines, script_name);
    if (!session.written.empty() && !o.keep && o.out.empty()) {
      std::string list;
      for (const std::string& f : session.written)
        if (list.find(" " + f + ",") == std::string::npos) list += " " + f + ",";
      list.pop_back();
      std::cerr << "qorsim: the files the script wrote (" << list.substr(1)
                << ") go with the working folder; --out DIR copies them there, --keep keeps "
                   "the folder\n";
    }
    if (!o.picture.empty() && status != kError) {
      // The caller names the file from their own folder.
      fs::path picture =
          fs::path(o.picture).is_absolute() ? fs::path(o.picture) : fs::path(caller) / o.picture;
      qorsim::BaseView view = qorsim::LookAtBase(o.font);
      if (qorsim::WritePicture(picture.string(), view, &error)) {
        std::printf("qorsim: picture of %s drawn to %s\n",
                    view.found ? view.name.c_str() : "the vessels", o.picture.c_str());
      } else {
        std::cerr << "qorsim: " << error << "\n";
        status = kError;
      }
    }
  }
  world.Close();
  std::error_code ec;
  fs::current_path(caller, ec);
  return status;
}

}  // namespace

// qorsim demo [--keep] [--picture FILE.svg]
static int Demo(int argc, char** argv) {
  qorsim::DemoOptions o;
  o.installDir = qorsim::InstallDir(argv[0]);
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--keep") {
      o.keep = true;
    } else if (a == "--picture" && i + 1 < argc && SvgName(argv[i + 1])) {
      o.picture = argv[++i];
    } else {
      return Usage("demo takes --keep and --picture FILE.svg, not " + a);
    }
  }
  return qorsim::RunDemo(o);
}

// qorsim play [SCENARIO] [--sound VARIANT] [--no-crew-addon]
static int Play(int argc, char** argv) {
  qorsim::PlayOptions o;
  o.installDir = qorsim::InstallDir(argv[0]);
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--sound" && i + 1 < argc) {
      o.sound = argv[++i];
      if (o.sound.empty() || o.sound.find('/') != std::string::npos || o.sound == "..")
        return Usage("--sound needs the name of a variant");
    } else if (a == "--no-crew-addon") {
      o.crewAddon = false;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option or missing value: " + a);
    } else if (o.scenario.empty()) {
      o.scenario = a;
    } else {
      return Usage("more than one scenario: " + a);
    }
  }
  return qorsim::RunPlay(o);
}

namespace {

int Dispatch(int argc, char** argv) {
  // No arguments: the demo, so that a newcomer sees the base at once.
  if (argc < 2) return Demo(argc, argv);
  std::string verb = argv[1];
  if (verb == "demo") return Demo(argc, argv);
  if (verb == "play") return Play(argc, argv);
  Options options;
  int status = ParseOptions(argc, argv, &options);
  if (status >= 0) return status;
  return Run(options, argv[0]);
}

}  // namespace

int main(int argc, char** argv) {
  qorsim::WatchTerminationSignals();
  // A file system refusal (no temporary folder, a path too long) is an
  // error of the run, not a crash.
  try {
    return Dispatch(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qorsim: %s\n", e.what());
    return 2;
  }
}
