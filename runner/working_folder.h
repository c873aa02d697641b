// The fresh working folder of one run: a copy of the bundled examples with
// the built modules in modules/, removed at the end unless kept.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace qorsim {

struct FolderOptions {
  std::string installDir;    // where qorsim lies (InstallDir); its files are found by FindInstall
  bool crewAddon = true;     // copy modules/UMmu.dll
  std::string soundVariant;  // copy plugins/VARIANT/OrbiterSound.dll when set
  bool keep = false;         // leave the folder in place at the end
};

// A file of the folder that the run depends on, so that no script line may
// write over it.
struct RunFile {
  std::string path;  // absolute
  std::string what;  // what it is to the run, e.g. "the scenario of the run"
};

class WorkingFolder {
 public:
  WorkingFolder() = default;
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  bool Make(const FolderOptions& options, std::string* error);
  // Copies a file given on the command line into the folder under its own
  // name; `what` names it as a file of the run. A name the host would load
  // as a library is refused.
  bool Bring(const std::string& given, std::string* name_inside, std::string* error,
             const std::string& what = "a file given to the run");
  const std::string& Dir() const { return dir_; }
  // The crew add-on's files and the files brought in.
  const std::vector<RunFile>& RunFiles() const { return runFiles_; }

 private:
  std::string dir_;
  bool keep_ = false;
  std::vector<RunFile> runFiles_;
};

// A path of the folder as the host's Windows file system tells names apart:
// relative to the folder, links followed, every component in one letter case,
// without the trailing dots and blanks Windows drops and without a stream
// suffix (":name"). Two paths with one key are one file to the host.
std::string FolderKey(const std::string& folder, const std::string& path);
// What the host loads as a library from the path with this key: "the sound
// add-on", "a class module", or empty.
std::string LibraryAt(const std::string& key);

// What a path of the folder names, as a line that reads a file finds it.
enum class FileKind { File, Missing, Folder, Other, Unknown };
// `why` says what the system answered when the kind is Unknown.
FileKind KindOf(const std::string& path, std::string* why);
// Copies `from` to `to`, replacing a file there: copied beside it and
// renamed over it, as MinGW's copy_file will not replace a file on Windows.
void CopyOver(const std::string& from, const std::string& to, std::error_code* ec);
// The whole file; false with the system's reason when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* why);

// The folder that holds the running executable.
std::string InstallDir(const char* argv0);

// Where qorsim's own files lie. A build tree has them beside qorsim:
// modules/, plugins/VARIANT/ and examples/. An install keeps qorsim in bin/
// and them in lib/qorsim/ and share/qorsim/ (as the build configured the
// install's folders), found from bin/ by relative paths so that the tree
// runs wherever it is moved.
struct Install {
  std::string modules;   // the class modules, CLASS.dll
  std::string plugins;   // a folder per sound add-on variant
  std::string examples;  // what a working folder starts as; scenarios/ holds the bundled scenarios
};
// The build tree's layout when `installDir` has a modules/ folder, else the
// install's.
Install FindInstall(const std::string& installDir);

// The folders of plugins/ that hold a sound add-on, by name.
std::vector<std::string> SoundVariants(const Install& install);

// The bundled scenarios (the .scn files of examples/scenarios/), by name.
std::vector<std::string> BundledScenarios(const Install& install);
// The scenario a command line names: as given when the caller's folder has
// it, or when it is a path; else the bundled scenario of that name when
// there is one; else as given, for the run to tell it is missing.
std::string FindScenario(const std::string& given, const Install& install);

}  // namespace qorsim
