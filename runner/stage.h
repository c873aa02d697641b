// The life of one run in the stand-in host, as run, demo and play share it:
// the fresh working folder, the files brought or carried into it, the world
// entered there and the scenario loaded, each step's failure told in the
// command's voice. However the run ends (done, an error, an early return, an
// exception) the stage closes the world, which unloads the modules so that
// their files can go on Windows, and enters the caller's folder again before
// the working folder is removed.
#pragma once

#include <string>

#include "working_folder.h"

namespace qorsim {

class Stage {
 public:
  // How a command tells what went wrong on its stage.
  struct Voice {
    std::string prefix;  // starts each message: "qorsim: ", "qorsim demo: "
    // The scenario's own errors and warnings name it as the caller gave it,
    // first and without the prefix, as a compiler names a file
    // ("scn/bad.scn:4: ..."); else they come after the prefix and name it as
    // it lies in the folder.
    bool scenarioAsGiven = false;
  };

  // Notes the caller's folder: the current one.
  explicit Stage(Voice voice);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Each step below returns false, having told why, when it cannot be done.

  bool Make(const FolderOptions& options);
  // Brings the scenario the caller named into the folder, and the script
  // when one is named, under their own names: two names the host's folder
  // would take for one file are refused before either comes in.
  bool Bring(const std::string& scenario, const std::string& script = "");
  // Enters the folder and loads the scenario: the one brought in, else the
  // one carried with CarryScenario.
  bool Open();

  // Writes a file the command carries with it into the folder; false, not
  // told, when it cannot.
  bool Carry(const std::string& name, const char* text) const;
  // The same, for the scenario Open loads.
  bool CarryScenario(const std::string& name, const char* text);

  // Tells the lines of the loaded scenario that meant nothing to the host.
  void TellWarnings();
  // Tells a message in the command's voice.
  void Tell(const std::string& message) const;

  const std::string& Caller() const { return caller_; }  // the caller's folder
  const std::string& Dir() const { return folder_.Dir(); }
  const WorkingFolder& Folder() const { return folder_; }

 private:
  // A message of the host about the scenario, naming the file as the caller knows it.
  std::string AsGiven(const std::string& message) const;

  Voice voice_;
  std::string caller_;
  bool entered_ = false;
  std::string scenarioGiven_, scenarioInside_;
  // Removed as the members go, after the destructor's body has closed the
  // world and left the folder.
  WorkingFolder folder_;
};

}  // namespace qorsim
