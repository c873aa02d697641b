// The fresh working folder of one run: a copy of the bundled examples with
// the built modules in modules/, removed at the end unless kept.
#pragma once

#include <string>

namespace qorsim {

struct FolderOptions {
  std::string installDir;    // where qorsim lies, with modules/, examples/, plugins/
  bool crewAddon = true;     // copy modules/UMmu.dll
  std::string soundVariant;  // copy plugins/VARIANT/OrbiterSound.dll when set
  bool keep = false;         // leave the folder in place at the end
};

class WorkingFolder {
 public:
  WorkingFolder() = default;
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  bool Make(const FolderOptions& options, std::string* error);
  // Copies a file given on the command line into the folder under its own name.
  bool Bring(const std::string& given, std::string* name_inside, std::string* error);
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  bool keep_ = false;
};

// The folder that holds the running executable.
std::string InstallDir(const char* argv0);

}  // namespace qorsim
