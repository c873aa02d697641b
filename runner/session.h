// What a script line works with: the run's state across lines, and the
// result of one line.
#pragma once

#include <deque>
#include <string>
#include <vector>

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

inline Outcome Done(const std::string& text) { return {Outcome::Done, text, {}}; }
inline Outcome Failed(const std::string& text) { return {Outcome::Failed, text, {}}; }
inline Outcome Error(const std::string& text) { return {Outcome::Error, text, {}}; }
// An expectation: "ok, " and what was seen when it held, else why not.
inline Outcome Check(bool held, const std::string& ok, const std::string& failed) {
  return held ? Done("ok, " + ok) : Failed(failed);
}

}  // namespace qorsim
